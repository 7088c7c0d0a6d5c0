#include "engine/shaders/CMaterialBank.h"

#include <cstring>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTextureReader.h"

namespace vexa {

namespace {

constexpr std::uint16_t kBankAllocTag = 6;
constexpr std::uint32_t kBankMagic = 0x534C4342;    // "BCLS"
constexpr std::uint32_t kBankVersion = 0x30303031;  // "1000"

std::uint32_t bankWord(const std::uint8_t* p, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, p + at, 4);
    return v;
}

std::uint64_t bankRound16(std::uint64_t n) { return (n + 15) & ~std::uint64_t(15); }

}  // namespace

CMaterialBank* CMaterialBank::Read(const std::uint8_t* data, std::size_t size, bool names, CGraphicsDevice* device,
                                   IMemoryAllocator* allocator) {
    if (!data || size < kHeaderSize) return nullptr;
    if (bankWord(data, 0) != kBankMagic || bankWord(data, 4) != kBankVersion) return nullptr;
    const std::uint64_t n = bankWord(data, 12);
    if (n == 0) return nullptr;
    const std::uint64_t recordsEnd = bankWord(data, 16);
    const std::uint64_t nameSize = bankWord(data, 20);
    const std::uint64_t textureStart = bankWord(data, 24);
    // The records, then the names, then the gap up to the texture must all
    // lie in the bytes given; the texture starts where the skip lands.
    const std::uint64_t recordsAt = kHeaderSize;
    const std::uint64_t afterRecords = recordsAt + n * kRecordSize;
    if (afterRecords > size) return nullptr;
    if (textureStart < recordsEnd) return nullptr;
    const std::uint64_t gap = textureStart - recordsEnd;
    const bool readNames = names && nameSize != 0;
    if (readNames && (nameSize > gap || afterRecords + nameSize > size)) return nullptr;
    const std::uint64_t textureAt = afterRecords + gap;
    if (textureAt >= size) return nullptr;

    // Every record's name starts after the previous one's terminator, all
    // within the name block.
    std::uint64_t nameOffsets = 0;
    const auto* block = reinterpret_cast<const char*>(data + afterRecords);
    if (readNames) {
        std::uint64_t at = 0;
        for (std::uint64_t k = 0; k < n; ++k) {
            const void* end = std::memchr(block + at, 0, std::size_t(nameSize - at));
            if (!end) return nullptr;
            at = std::uint64_t(static_cast<const char*>(end) - block) + 1;
            if (k + 1 < n && at >= nameSize) return nullptr;
        }
        nameOffsets = 1;
    }

    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    if (!allocator) return nullptr;
    const std::uint64_t objectBytes = bankRound16(sizeof(CMaterialBank));
    const std::uint64_t recordBytes = bankRound16(n * sizeof(S_MATERIAL_BANK_RECORD));
    const std::uint64_t total = objectBytes + recordBytes + (readNames ? nameSize : 0);
    const AllocInfo info{kBankAllocTag, 0, nullptr};
    auto* memory = static_cast<std::uint8_t*>(allocator->Alloc(total, &info));
    if (!memory) return nullptr;
    auto* bank = new (memory) CMaterialBank();
    bank->allocator_ = allocator;
    bank->count_ = std::uint32_t(n);
    bank->records_ = reinterpret_cast<S_MATERIAL_BANK_RECORD*>(memory + objectBytes);
    std::uint64_t nameAt = 0;
    for (std::uint64_t k = 0; k < n; ++k) {
        const std::uint8_t* r = data + recordsAt + k * kRecordSize;
        S_MATERIAL_BANK_RECORD& out = bank->records_[k];
        for (int c = 0; c < 3; ++c) out.scale[c] = bankWord(r, 4 + 4 * c);
        std::memcpy(out.offset, r + 16, 16);
        std::memcpy(out.size, r + 32, 16);
        std::memcpy(out.ambient, r + 80, 16);
        out.nameOffset = std::uint32_t(nameAt);
        if (nameOffsets) nameAt += std::strlen(block + nameAt) + 1;
    }
    if (readNames) {
        char* copy = reinterpret_cast<char*>(memory + objectBytes + recordBytes);
        std::memcpy(copy, block, std::size_t(nameSize));
        bank->names_ = copy;
        bank->nameBytes_ = std::uint32_t(nameSize);
    }
    if (device) {
        CMemoryInputStream stream;
        stream.Open(data, textureAt, size - textureAt);
        bank->texture_ = device->CreateTextureFromStream(&stream, size - textureAt);
        if (!bank->texture_ || bank->texture_->Count() == 0 || !bank->texture_->Desc(0)) {
            bank->Destroy();
            return nullptr;
        }
    }
    return bank;
}

CMaterialBank::~CMaterialBank() {
    if (texture_) texture_->Release();
    texture_ = nullptr;
}

void CMaterialBank::Destroy() {
    IMemoryAllocator* allocator = allocator_;
    this->~CMaterialBank();
    allocator->Free(this);
}

std::uint64_t CMaterialBank::TextureView() const {
    const S_TEXTURE_DESC* d = texture_ ? texture_->Desc(0) : nullptr;
    return d ? reinterpret_cast<std::uint64_t>(&d->body) : 0;
}

const char* CMaterialBank::Name(std::uint32_t i) const {
    return names_ && i < count_ ? names_ + records_[i].nameOffset : nullptr;
}

std::uint32_t CMaterialBank::NameLength(std::uint32_t i) const {
    if (!Name(i)) return 0;
    if (i + 1 < count_) return records_[i + 1].nameOffset - records_[i].nameOffset - 1;
    return std::uint32_t(std::strlen(Name(i)));
}

const S_MATERIAL_BANK_RECORD* CMaterialBank::FindRecord(const char* name) const {
    const std::uint32_t i = FindIndex(name);
    return i == 0xFFFFFFFFu ? nullptr : &records_[i];
}

std::uint32_t CMaterialBank::FindIndex(const char* name) const {
    if (!names_ || !name) return 0xFFFFFFFFu;
    for (std::uint32_t i = 0; i < count_; ++i)
        if (std::strcmp(Name(i), name) == 0) return i;
    return 0xFFFFFFFFu;
}

}  // namespace vexa
