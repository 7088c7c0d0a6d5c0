#pragma once
// Command words of the display list: one opcode enum shared by the recorder,
// the dispatcher and the shader core. A command is a header word (opcode in
// bits 0-15, operands in bits 16-31: A = 16-23, B = 24-31, C = 16-31)
// followed by payload words; a 64-bit value takes two words, low first.
#include <cstddef>
#include <cstdint>

namespace vexa {

enum class DisplayListOpcode : uint16_t {
    BeginFrame = 0,
    EndFrame = 1,
    PushRenderTargets = 2,
    PopRenderTargets = 3,
    Clear = 4,
    SetViewports = 5,
    DepthWriteEnable = 6,
    ColorWriteMask = 7,
    MultisampleEnable = 8,
    AntialiasedLineEnable = 9,
    BlendValue = 10,
    BlendEnable = 11,
    FillMode = 12,
    VertexShader = 13,
    PixelShader = 14,
    GeometryShader = 15,
    HullShader = 16,
    DomainShader = 17,
    ComputeShader = 18,
    ScissorEnable = 19,
    ScissorRects = 20,
    DepthTestEnable = 21,
    DepthFunction = 22,
    AlphaTestEnable = 23,
    AlphaTestFunction = 24,
    StencilEnable = 25,
    StencilFunction = 26,
    StencilOperations = 27,
    StencilWriteMask = 28,
    CullMode = 29,
    Texture = 30,
    OutputAccessView = 31,
    ComputeAccessView = 32,
    BufferView = 33,
    DepthBiasEnable = 34,
    DepthBias = 35,
    ClipPlaneEnables = 36,
    ClipPlane = 37,
    PointSpriteEnable = 38,
    PointSize = 39,
    VertexBuffer = 40,
    IndexBuffer = 41,
    VertexDeclaration = 42,
    StreamOutTarget = 43,
    ConstantBuffer = 44,
    Draw = 45,
    DrawIndexed = 46,
    DrawIndexedInstancedWhole = 47,
    DrawIndexedInstanced = 48,
    DrawInstanced = 49,
    DrawInstancedIndirect = 50,
    DrawAuto = 51,
    DrawUserPrimitives = 52,
    RaiseFlag = 53,
    LowerFlag = 54,
    Dispatch = 55,
    // Inline constants and constant arrays share one stage order: vertex,
    // pixel, geometry, hull, domain, compute.
    VertexConstants = 56,
    PixelConstants = 57,
    GeometryConstants = 58,
    HullConstants = 59,
    DomainConstants = 60,
    ComputeConstants = 61,
    VertexConstantArray = 62,
    PixelConstantArray = 63,
    GeometryConstantArray = 64,
    HullConstantArray = 65,
    DomainConstantArray = 66,
    ComputeConstantArray = 67,
    BeginImmediate = 68,
    EndImmediate = 69,
    ImmediatePixelShader = 70,
    ImmediateVertexShader = 71,
    DrawPrimitiveBuffer = 72,
    ImmediateRectangle = 73,
    ImmediateQuad = 74,
    ImmediateQuadColours = 75,
    ImmediateTriangle = 76,
    ImmediateTriangleColours = 77,
    ImmediateLine = 78,
    CopyToTarget = 79,
    CopyResource = 80,
    EventsEnable = 81,
    BeginEvent = 82,
    EndEvent = 83,
    WrapMarker = 84,
    ListStart = 85,
    RunOnContext = 86,
    SkippedEvent = 87,
    AlphaToCoverage = 88,
    SamplerBatchOpen = 89,
    SamplerBatchClose = 90,
    SamplerAddress = 91,
    SamplerFilter = 92,
    SamplerLodBias = 93,
    SamplerMinLod = 94,
    SamplerAnisotropy = 95,
    EndQuery = 96,
    EndQuery2 = 97,
    ImmediateScale = 98,
    FlushImmediate = 99,
    ImmediateConstant = 100,
    TextureViewUncached = 101,
    DrawIndexedInstancedIndirect = 102,
    Query = 103,
    CopyToBackBuffer = 104,
};

constexpr uint32_t kDisplayListOpcodeCount = 105;

// Shader stage of inline constants (56-61) and constant arrays (62-67), as
// the device's stage index (0 vertex, 1 hull, 2 domain, 3 geometry, 4 pixel,
// 5 compute).
constexpr uint32_t kConstantOpcodeStage[6] = {0, 4, 3, 1, 2, 5};

constexpr uint32_t CommandHeader(DisplayListOpcode op, uint32_t operands = 0) {
    return uint32_t(op) | operands << 16;
}
constexpr uint32_t CommandHeaderAB(DisplayListOpcode op, uint32_t a, uint32_t b) {
    return uint32_t(op) | (a & 0xFF) << 16 | (b & 0xFF) << 24;
}
constexpr DisplayListOpcode CommandOpcode(uint32_t header) { return DisplayListOpcode(header & 0xFFFF); }
constexpr uint32_t CommandA(uint32_t header) { return (header >> 16) & 0xFF; }
constexpr uint32_t CommandB(uint32_t header) { return header >> 24; }
constexpr uint32_t CommandC(uint32_t header) { return header >> 16; }

// Words of the command that starts at `words` (header included), reading
// only its header and, for the counted commands, their count words; 0 for an
// opcode outside the table or a command that does not fit in `available`.
size_t CommandLength(const uint32_t* words, size_t available);

}  // namespace vexa
