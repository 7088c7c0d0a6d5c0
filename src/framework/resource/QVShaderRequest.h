#pragma once
// The argument block of a queued shader creation: a header word and 8-byte
// argument slots (slot 0 is the header's own). The queue operation packs it,
// the resource manager copies it with the request, and the creation callback
// decodes it on the load channel.
//
// Header bits: 0-7 block size in bytes; 8 create every device program at
// once; 9-11 slot of the graphics device; 12-14 slot of the allocator; 15-17
// number of extra parameter tables; 18-20 slot of the first table; 21-23
// slot of the cascade shadow mapper; 24-26 slot of a render context to share.
// A slot number of 0 means the argument is absent.
#include <cstdint>

namespace vexa {
class CGraphicsDevice;
class CShaderContext;
class CShaderParameterSet;
class CShadowMapper;
class IMemoryAllocator;
}  // namespace vexa

namespace brisal {

struct QVShaderRequest {
    static constexpr std::uint32_t kMaxTables = 7;
    static constexpr std::uint32_t kMaxSlots = 1 + 4 + kMaxTables;

    std::uint64_t slots[kMaxSlots] = {};

    struct Arguments {
        bool createPrograms = true;
        vexa::CGraphicsDevice* device = nullptr;
        vexa::IMemoryAllocator* allocator = nullptr;
        vexa::CShadowMapper* mapper = nullptr;
        vexa::CShaderContext* context = nullptr;
        std::uint32_t tableCount = 0;
        vexa::CShaderParameterSet* tables[kMaxTables] = {};
    };

    // Fills the slots in the order device, shadow mapper, allocator, tables
    // (absent arguments take none); returns the block size, 0 when more than
    // kMaxTables tables are given. The shared context is never packed.
    std::uint32_t pack(const Arguments& args);
    // Reads a block back; false when it is shorter than its header says or
    // a slot number points outside it.
    static bool unpack(const void* block, std::uint32_t size, Arguments& out);
};

}  // namespace brisal
