#include "framework/resource/QVShaderRequest.h"

#include <cstring>

namespace brisal {

namespace {

template <class P>
std::uint64_t shaderRequestBits(P* pointer) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &pointer, sizeof pointer);
    return bits;
}

template <class P>
P* shaderRequestPointer(std::uint64_t bits) {
    P* pointer = nullptr;
    std::memcpy(&pointer, &bits, sizeof pointer);
    return pointer;
}

std::uint32_t shaderRequestField(std::uint32_t header, int shift) { return (header >> shift) & 7u; }

}  // namespace

std::uint32_t QVShaderRequest::pack(const Arguments& args) {
    if (args.tableCount > kMaxTables) return 0;
    for (std::uint64_t& s : slots) s = 0;
    std::uint32_t header = args.createPrograms ? 1u << 8 : 0u;
    std::uint32_t next = 1;
    if (args.device) {
        header |= next << 9;
        slots[next++] = shaderRequestBits(args.device);
    }
    if (args.mapper) {
        header |= next << 21;
        slots[next++] = shaderRequestBits(args.mapper);
    }
    if (args.allocator) {
        header |= next << 12;
        slots[next++] = shaderRequestBits(args.allocator);
    }
    if (args.tableCount) {
        header |= args.tableCount << 15 | next << 18;
        for (std::uint32_t i = 0; i < args.tableCount; ++i) slots[next++] = shaderRequestBits(args.tables[i]);
    }
    const std::uint32_t size = next * 8;
    header |= size;
    slots[0] = header;
    return size;
}

bool QVShaderRequest::unpack(const void* block, std::uint32_t size, Arguments& out) {
    out = Arguments{};
    if (!block || size < 8 || size > sizeof(slots)) return false;
    std::uint64_t words[kMaxSlots] = {};
    std::memcpy(words, block, size);
    const std::uint32_t header = std::uint32_t(words[0]);
    const std::uint32_t stated = header & 0xFFu;
    if (stated < 8 || stated > size || stated % 8) return false;
    const std::uint32_t count = stated / 8;
    const auto slotOf = [&](int shift, std::uint32_t& slot) {
        slot = shaderRequestField(header, shift);
        return slot < count;
    };
    std::uint32_t device, allocator, mapper, context, first;
    if (!slotOf(9, device) || !slotOf(12, allocator) || !slotOf(21, mapper) || !slotOf(24, context) ||
        !slotOf(18, first))
        return false;
    out.createPrograms = (header >> 8) & 1u;
    out.tableCount = shaderRequestField(header, 15);
    if (out.tableCount && (first == 0 || first + out.tableCount > count)) return false;
    if (device) out.device = shaderRequestPointer<vexa::CGraphicsDevice>(words[device]);
    if (allocator) out.allocator = shaderRequestPointer<vexa::IMemoryAllocator>(words[allocator]);
    if (mapper) out.mapper = shaderRequestPointer<vexa::CShadowMapper>(words[mapper]);
    if (context) out.context = shaderRequestPointer<vexa::CShaderContext>(words[context]);
    for (std::uint32_t i = 0; i < out.tableCount; ++i)
        out.tables[i] = shaderRequestPointer<vexa::CShaderParameterSet>(words[first + i]);
    return true;
}

}  // namespace brisal
