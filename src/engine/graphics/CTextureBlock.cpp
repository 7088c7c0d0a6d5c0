#include "engine/graphics/CTextureBlock.h"

#include <mutex>
#include <new>

#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTextureReader.h"
#include "engine/graphics/DeviceObjectState.h"

namespace vexa {

namespace {

void* allocate(size_t bytes) { return ::operator new(bytes, std::align_val_t(16), std::nothrow); }
void deallocate(void* p) { ::operator delete(p, std::align_val_t(16)); }

}  // namespace

// ---- block ----

CTextureBlock::CTextureBlock(CGraphicsDevice* device, uint32_t count, uint64_t extraBytes)
    : device_(device), count_(count), extraBytes_(extraBytes) {
    for (uint32_t i = 0; i < count; ++i) new (&bodies()[i]) CTextureBody();
}

CTextureBlock::~CTextureBlock() {
    for (uint32_t i = 0; i < count_; ++i) {
        bodies()[i].ReleaseAll();
        bodies()[i].~CTextureBody();
    }
}

void CTextureBlock::Destroy() { device_->DestroyTextureBlock(this); }

CTextureBlock* CGraphicsDevice::CreateTextureBlock(uint32_t count, uint64_t extraBytes) {
    const uint64_t bytes = uint64_t(sizeof(CTextureBlock)) + uint64_t(count) * sizeof(CTextureBody) + extraBytes;
    if (extraBytes > (uint64_t(1) << 40) || bytes != size_t(bytes)) return nullptr;
    void* memory = allocate(size_t(bytes));
    if (!memory) return nullptr;
    auto* block = new (memory) CTextureBlock(this, count, extraBytes);
    SDeviceObjectState& s = ObjectState();
    std::lock_guard<std::mutex> guard(s.blockMutex);
    block->next_ = s.textureBlocks;
    s.textureBlocks = block;
    return block;
}

uint32_t CGraphicsDevice::TextureBlockCount() const {
    if (!objectState_) return 0;
    std::lock_guard<std::mutex> guard(objectState_->blockMutex);
    uint32_t n = 0;
    for (const CTextureBlock* b = objectState_->textureBlocks; b; b = b->next_) ++n;
    return n;
}

void CGraphicsDevice::DestroyTextureBlock(CTextureBlock* block) {
    if (!block) return;
    {
        SDeviceObjectState& s = ObjectState();
        std::lock_guard<std::mutex> guard(s.blockMutex);
        for (CTextureBlock** p = &s.textureBlocks; *p; p = &(*p)->next_)
            if (*p == block) {
                *p = block->next_;
                break;
            }
    }
    block->~CTextureBlock();
    deallocate(block);
}

// ---- list ----

CTextureList::CTextureList(CGraphicsDevice* device, CTextureBlock* block, uint32_t count, uint64_t byteSize)
    : device_(device), block_(block), byteSize_(byteSize), count_(count) {
    for (uint32_t i = 0; i < count; ++i) entries()[i] = nullptr;
    if (block_) LockedAddRef(block_);
}

CTextureList::~CTextureList() {
    if (block_) LockedRelease(block_);
}

void CTextureList::Destroy() { device_->DestroyTextureList(this); }

CTextureList* CGraphicsDevice::CreateTextureList(uint32_t count) {
    void* memory = allocate(sizeof(CTextureList) + size_t(count) * sizeof(CTextureBody*));
    return memory ? new (memory) CTextureList(this, nullptr, count, 0) : nullptr;
}

CTextureList* CGraphicsDevice::CreateTextureListOver(CTextureBlock* block) {
    if (!block) return nullptr;
    uint64_t bytes = 0;
    for (uint32_t i = 0; i < block->count(); ++i) bytes += block->body(i)->GetByteSize(0);
    void* memory = allocate(sizeof(CTextureList) + size_t(block->count()) * sizeof(CTextureBody*));
    if (!memory) return nullptr;
    auto* list = new (memory) CTextureList(this, block, block->count(), bytes);
    for (uint32_t i = 0; i < block->count(); ++i) list->setEntry(i, block->body(i));
    if (bytes) AddUsage(DeviceUsage::StaticTexture, int64_t(bytes));
    return list;
}

CTextureList* CTextureList::Clone(const CTextureList& source) {
    void* memory = allocate(sizeof(CTextureList) + size_t(source.count_) * sizeof(CTextureBody*));
    if (!memory) return nullptr;
    auto* list = new (memory) CTextureList(source.device_, source.block_, source.count_, 0);
    for (uint32_t i = 0; i < source.count_; ++i) list->setEntry(i, source.entry(i));
    return list;
}

void CGraphicsDevice::DestroyTextureList(CTextureList* list) {
    if (!list) return;
    if (list->byteSize_) AddUsage(DeviceUsage::StaticTexture, -int64_t(list->byteSize_));
    list->~CTextureList();
    deallocate(list);
}

// ---- description arrays of texture files ----

uint32_t CGraphicsDevice::TextureDescArrayCount() const {
    if (!objectState_) return 0;
    std::lock_guard<std::mutex> guard(objectState_->blockMutex);
    return uint32_t(objectState_->descArrays.size());
}

void CGraphicsDevice::LinkTextureDescArray(CTextureDescArray* array) {
    SDeviceObjectState& state = ObjectState();
    std::lock_guard<std::mutex> guard(state.blockMutex);
    state.descArrays.push_back(array);
}

void CGraphicsDevice::UnlinkTextureDescArray(CTextureDescArray* array) {
    SDeviceObjectState& state = ObjectState();
    std::lock_guard<std::mutex> guard(state.blockMutex);
    std::erase(state.descArrays, array);
}

}  // namespace vexa
