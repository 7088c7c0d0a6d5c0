#include "engine/shader/CShaderTypeTable.h"

#include <cstring>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderProgram.h"

namespace vexa {

namespace {

constexpr std::uint16_t kAllocTagShaderTypes = 6;

std::uint8_t gCounter = 0;

std::uint32_t builtinCounter(void*, CShader*) { return gCounter++; }

DrawNumberCallback gCallback = builtinCounter;
void* gUserData = nullptr;

}  // namespace

std::uint32_t NextDrawNumber(CShader* shader) { return gCallback(gUserData, shader); }

void GetDrawNumberCallback(DrawNumberCallback* callback, void** userData) {
    if (callback) *callback = gCallback;
    if (userData) *userData = gUserData;
}

void SetDrawNumberCallback(DrawNumberCallback callback, void* userData) {
    gCallback = callback ? callback : builtinCounter;
    gUserData = callback ? userData : nullptr;
}

CShaderTypeTable& CShaderTypeTable::Global() {
    static CShaderTypeTable table;
    return table;
}

bool CShaderTypeTable::Allocate(std::uint32_t capacity, IMemoryAllocator* allocator) {
    if (records_) return false;
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    if (!allocator) return false;
    const AllocInfo info{kAllocTagShaderTypes, 0, nullptr};
    const std::uint64_t bytes = std::uint64_t(capacity ? capacity : 1) * sizeof(Record);
    void* block = allocator->Alloc(bytes, &info);
    if (!block) return false;
    std::memset(block, 0, bytes);
    records_ = static_cast<Record*>(block);
    allocator_ = allocator;
    capacity_ = capacity;
    count_ = 0;
    return true;
}

void CShaderTypeTable::Free() {
    if (records_ && allocator_) allocator_->Free(records_);
    records_ = nullptr;
    allocator_ = nullptr;
    capacity_ = 0;
    // A reloaded table starts empty, so no lookup reaches past the new
    // capacity.
    count_ = 0;
}

CShaderTypeTable::Record* CShaderTypeTable::Add(std::uint32_t type) {
    if (type == 0 || Find(type)) return nullptr;
    for (std::uint32_t i = 0; i < capacity_; ++i)
        if (records_[i].type == 0) {
            records_[i].type = type;
            if (count_ < capacity_) ++count_;
            return &records_[i];
        }
    return nullptr;
}

CShaderTypeTable::Record* CShaderTypeTable::Find(std::uint32_t type) {
    for (std::uint32_t i = 0; i < count_ && i < capacity_; ++i)
        if (records_[i].type == type) return &records_[i];
    return nullptr;
}

CShaderTypeTable::Record* CShaderTypeTable::GetAt(std::uint32_t index) {
    return index < count_ && index < capacity_ ? &records_[index] : nullptr;
}

const S_SHADER_ACCESSORY_DESC* FindGBufferLayout(const CShaderProgram* program) {
    return CShaderPropertyTable::FindGroup(program, "GBufferLayout");
}

std::uint32_t GetMaterialTableSlot(const CShaderProgram* program) {
    const S_SHADER_PROGRAM_PROPERTY* p = CShaderPropertyTable::Find(FindGBufferLayout(program), "MaterialTableSlot");
    return p ? p->value : 0xFFFFFFFFu;
}

CGpuBuffer* CreateMaterialTableBuffer(CGraphicsDevice* device, std::uint32_t entries, const CShaderProgram* program,
                                      std::uint32_t usage, std::uint32_t bindFlags) {
    constexpr std::uint32_t kEntryFormat = 24;
    if (!device || !FindGBufferLayout(program) || entries == 0 || entries > 0x3FFFFFFFu) return nullptr;
    return device->CreateBuffer(nullptr, entries * 4, kEntryFormat, usage, bindFlags, false);
}

bool SetMaterialTableEntry(std::uint32_t* table, std::uint32_t count, std::uint32_t index, std::uint8_t b0,
                           std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    if (!table || index >= count) return false;
    table[index] = std::uint32_t(b0) | std::uint32_t(b1) << 8 | std::uint32_t(b2) << 16 | std::uint32_t(b3) << 24;
    return true;
}

}  // namespace vexa
