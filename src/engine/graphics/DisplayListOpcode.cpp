#include "engine/graphics/DisplayListOpcode.h"

namespace vexa {

namespace {

// Fixed lengths by opcode; 0 marks the counted commands worked out below.
constexpr uint8_t kFixedLength[kDisplayListOpcodeCount] = {
    3, 2, 0, 2,  3,  0,  1,  1,  1, 1,   // 0-9
    2, 1, 1, 3,  3,  3,  3,  3,  3, 1,   // 10-19
    0, 1, 1, 1,  1,  1,  2,  2,  1, 1,   // 20-29
    5, 3, 3, 3,  1,  3,  2,  5,  1, 2,   // 30-39
    4, 3, 3, 4,  0,  3,  3,  2,  4, 5,   // 40-49
    4, 1, 0, 1,  1,  4,  0,  0,  0, 0,   // 50-59
    0, 0, 0, 0,  0,  0,  0,  0,  1, 1,   // 60-69
    3, 3, 5, 11, 19, 22, 15, 17, 7, 11,  // 70-79
    5, 1, 0, 1,  2,  1,  5,  0,  1, 1,   // 80-89
    1, 2, 2, 2,  2,  2,  3,  3,  3, 1,   // 90-99
    5, 3, 4, 3,  11,                     // 100-104
};

constexpr uint32_t kConstantBufferDataBit = 1u << 28;

}  // namespace

size_t CommandLength(const uint32_t* words, size_t available) {
    if (!words || available == 0) return 0;
    const uint32_t header = words[0];
    const uint32_t op = header & 0xFFFF;
    if (op >= kDisplayListOpcodeCount) return 0;
    size_t length = kFixedLength[op];
    const uint32_t c = CommandC(header);
    switch (DisplayListOpcode(op)) {
        case DisplayListOpcode::PushRenderTargets: {
            if (available < 2) return 0;
            const uint32_t w = words[1];
            length = 6 + 2 * size_t(w & 0xFF) + (((w >> 8) & 0xFF) == 0 ? 8 : 0);
            break;
        }
        case DisplayListOpcode::SetViewports:
            length = 1 + 6 * size_t(c);
            break;
        case DisplayListOpcode::ScissorRects:
            length = 1 + 4 * size_t(c);
            break;
        case DisplayListOpcode::ConstantBuffer:
            // Inline bytes follow only with the data bit; their size is the
            // buffer's, which the header cannot tell.
            if (header & kConstantBufferDataBit) return 0;
            length = 3;
            break;
        case DisplayListOpcode::DrawUserPrimitives: {
            if (available < 2) return 0;
            const uint64_t bytes = uint64_t(words[1]) * CommandB(header);
            length = 2 + size_t((bytes + 3) / 4);
            break;
        }
        case DisplayListOpcode::VertexConstants:
        case DisplayListOpcode::PixelConstants:
        case DisplayListOpcode::GeometryConstants:
        case DisplayListOpcode::HullConstants:
        case DisplayListOpcode::DomainConstants:
        case DisplayListOpcode::ComputeConstants:
            length = 2 + size_t(c);
            break;
        case DisplayListOpcode::VertexConstantArray:
        case DisplayListOpcode::PixelConstantArray:
        case DisplayListOpcode::GeometryConstantArray:
        case DisplayListOpcode::HullConstantArray:
        case DisplayListOpcode::DomainConstantArray:
        case DisplayListOpcode::ComputeConstantArray: {
            if (available < 3) return 0;
            const uint64_t bytes = uint64_t(words[2] >> 16) * CommandA(header);
            length = 3 + size_t((bytes + 3) / 4);
            break;
        }
        case DisplayListOpcode::BeginEvent:
            length = 2 + size_t(c);
            break;
        case DisplayListOpcode::SkippedEvent:
            length = 1 + size_t(c);
            break;
        default:
            break;
    }
    return length <= available ? length : 0;
}

}  // namespace vexa
