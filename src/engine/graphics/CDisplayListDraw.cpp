// Recording and playing of shader stages, bindings, draws and immediate
// drawing.
#include <algorithm>
#include <cstring>

#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/DisplayListWords.h"
#include "engine/graphics/CGpuBuffer.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/graphics/Default2DStates.h"
#include "engine/graphics/DisplayListOpcode.h"

namespace vexa {

namespace {

using Op = DisplayListOpcode;
constexpr uint32_t kConstantData = 1u << 28;
constexpr uint32_t kPerInstance = 1u << 21;

using dlword::bits;
using dlword::pointerAt;
using dlword::putPointer;
using dlword::real;
void reals(const uint32_t* w, float* out, uint32_t n) { std::memcpy(out, w, 4 * n); }

}  // namespace

// ---- recording ----

#define RECORD_IF_CHANGED(call, ...)            \
    do {                                        \
        const uint64_t before = stateVersion(); \
        CRenderContext::call;                   \
        if (stateVersion() != before) {         \
            __VA_ARGS__;                        \
        }                                       \
    } while (0)

#define RECORD_SHADER(Name, Type, OpName)   \
    void CDisplayList::Name(Type* shader) { \
        RECORD_IF_CHANGED(Name(shader), {   \
            uint32_t* w = Emit(3);          \
            w[0] = uint32_t(Op::OpName);    \
            putPointer(w + 1, shader);      \
        });                                 \
    }
RECORD_SHADER(SetVertexShader, CVertexShader, VertexShader)
RECORD_SHADER(SetPixelShader, CPixelShader, PixelShader)
RECORD_SHADER(SetGeometryShader, CGeometryShader, GeometryShader)
RECORD_SHADER(SetHullShader, CHullShader, HullShader)
RECORD_SHADER(SetDomainShader, CDomainShader, DomainShader)
RECORD_SHADER(SetComputeShader, CComputeShader, ComputeShader)
#undef RECORD_SHADER

void CDisplayList::SetVertexBuffer(uint32_t slot, CVertexBuffer* buffer, uint32_t stride, uint32_t offset) {
    if (slot >= 32) return;
    const bool instanced = buffer && buffer->perVertex == 0;
    RECORD_IF_CHANGED(SetVertexBuffer(slot, buffer, stride, offset, instanced ? 0u : 1u), {
        uint32_t* w = Emit(4);
        w[0] =
            uint32_t(Op::VertexBuffer) | slot << 16 | (instanced ? kPerInstance : 0u) | (stride & 0xFF) << 24;
        w[1] = offset;
        putPointer(w + 2, buffer);
    });
}

void CDisplayList::SetIndexBuffer(CIndexBuffer* buffer) {
    RECORD_IF_CHANGED(SetIndexBuffer(buffer), {
        uint32_t* w = Emit(3);
        w[0] = uint32_t(Op::IndexBuffer);
        putPointer(w + 1, buffer);
    });
}

void CDisplayList::SetVertexDeclaration(CVertexDeclaration* declaration) {
    RECORD_IF_CHANGED(SetVertexDeclaration(declaration), {
        uint32_t* w = Emit(3);
        w[0] = uint32_t(Op::VertexDeclaration);
        putPointer(w + 1, declaration);
    });
}

void CDisplayList::SetStreamOutTarget(uint32_t slot, CVertexBuffer* buffer, uint32_t offset) {
    RECORD_IF_CHANGED(SetStreamOutTarget(slot, buffer, offset), {
        uint32_t* w = Emit(4);
        w[0] = CommandHeader(Op::StreamOutTarget, slot);
        w[1] = offset;
        putPointer(w + 2, buffer);
    });
}

void CDisplayList::SetConstantBuffer(uint32_t stage, uint32_t slot, CConstantBuffer* buffer) {
    if (stage >= 6 || slot >= 14) return;
    // Unchanged contents need no data; the binding itself is always
    // recorded, as the executor compares it again.
    const bool send = buffer && buffer->updateCount() != buffer->sentCount;
    const uint32_t dataWords = send ? uint32_t((buffer->size() + 3) / 4) : 0u;
    uint32_t* w = Emit(3 + dataWords);
    w[0] = uint32_t(Op::ConstantBuffer) | slot << 16 | stage << 24 | (send ? kConstantData : 0u);
    putPointer(w + 1, buffer);
    if (send) {
        w[2 + dataWords] = 0;  // the last word's padding
        std::memcpy(w + 3, buffer->cpuCopy(), size_t(buffer->size()));
        buffer->sentCount = buffer->updateCount();
    }
    CRenderContext::SetConstantBuffer(stage, slot, buffer);
}

void CDisplayList::SetBufferView(uint32_t stage, uint32_t slot, CGpuBuffer* buffer) {
    RECORD_IF_CHANGED(SetBufferView(stage, slot, buffer), {
        uint32_t* w = Emit(3);
        w[0] = CommandHeaderAB(Op::BufferView, stage, slot);
        putPointer(w + 1, buffer);
    });
}

void CDisplayList::SetRenderTargetUAV(uint32_t slot, platform::GpuView* view) {
    RECORD_IF_CHANGED(SetRenderTargetUAV(slot, view), {
        uint32_t* w = Emit(3);
        w[0] = CommandHeader(Op::OutputAccessView, slot);
        putPointer(w + 1, view);
    });
}

void CDisplayList::SetComputeUAV(uint32_t slot, platform::GpuView* view) {
    if (slot >= 8) return;
    uint32_t* w = Emit(3);
    w[0] = CommandHeader(Op::ComputeAccessView, slot);
    putPointer(w + 1, view);
}

void CDisplayList::CopyBuffer(CGpuBuffer* destination, CGpuBuffer* source) {
    uint32_t* w = Emit(5);
    w[0] = uint32_t(Op::CopyResource);
    putPointer(w + 1, destination);
    putPointer(w + 3, source);
}

void CDisplayList::DrawIndexed(uint32_t type, uint32_t startIndex, uint32_t indexCount) {
    uint32_t* w = Emit(3);
    w[0] = CommandHeader(Op::DrawIndexed, type);
    w[1] = startIndex;
    w[2] = indexCount;
    Heavy();
}

void CDisplayList::DrawIndexedInstancedAll(uint32_t type, uint32_t instances) {
    Emit2(CommandHeader(Op::DrawIndexedInstancedWhole, type), instances);
}

void CDisplayList::DrawIndexedInstanced(uint32_t type, uint32_t startIndex, uint32_t indicesPerInstance,
                                        uint32_t instances) {
    uint32_t* w = Emit(4);
    w[0] = CommandHeader(Op::DrawIndexedInstanced, type);
    w[1] = startIndex;
    w[2] = indicesPerInstance;
    w[3] = instances;
}

void CDisplayList::DrawIndexedInstancedCounted(uint32_t type, uint32_t startIndex, uint32_t indicesPerInstance,
                                               uint32_t instances) {
    DrawIndexedInstanced(type, startIndex, indicesPerInstance, instances);
    Heavy();
}

void CDisplayList::DrawInstanced(uint32_t type, uint32_t verticesPerInstance, uint32_t instances,
                                 uint32_t startVertex, uint32_t startInstance) {
    uint32_t* w = Emit(5);
    w[0] = CommandHeader(Op::DrawInstanced, type);
    w[1] = verticesPerInstance;
    w[2] = instances;
    w[3] = startVertex;
    w[4] = startInstance;
}

void CDisplayList::DrawInstancedIndirect(uint32_t type, CGpuBuffer* arguments, uint32_t offset) {
    uint32_t* w = Emit(4);
    w[0] = CommandHeader(Op::DrawInstancedIndirect, type);
    w[1] = offset;
    putPointer(w + 2, arguments);
}

void CDisplayList::DrawIndexedInstancedIndirect(uint32_t type, CGpuBuffer* arguments, uint32_t offset) {
    uint32_t* w = Emit(4);
    w[0] = CommandHeader(Op::DrawIndexedInstancedIndirect, type);
    w[1] = offset;
    putPointer(w + 2, arguments);
}

void CDisplayList::DrawAuto(uint32_t type) { Emit1(CommandHeader(Op::DrawAuto, type)); }

uint32_t CDisplayList::DrawUserPrimitives(uint32_t type, uint32_t vertexCount, const void* data,
                                          uint32_t stride) {
    const uint64_t bytes = uint64_t(vertexCount) * stride;
    const uint64_t words = (bytes + 3) / 4;
    // The command must fit in the reserve a hand-over keeps free.
    if (!data || stride > 255 || type > 255 || bytes == 0 || words + 2 > reserve_ / 2) return 0;
    uint32_t* w = Emit(uint32_t(2 + words));
    w[0] = CommandHeaderAB(Op::DrawUserPrimitives, type, stride);
    w[1] = vertexCount;
    w[1 + words] = 0;
    std::memcpy(w + 2, data, size_t(bytes));
    return uint32_t(bytes);
}

void CDisplayList::DrawPrimitiveList(CVertexList* list, uint32_t start, uint32_t count) {
    uint32_t* w = Emit(5);
    w[0] = uint32_t(Op::DrawPrimitiveBuffer);
    w[1] = start;
    w[2] = count;
    putPointer(w + 3, list);
}

void CDisplayList::Dispatch(uint32_t x, uint32_t y, uint32_t z) {
    uint32_t* w = Emit(4);
    w[0] = uint32_t(Op::Dispatch);
    w[1] = x;
    w[2] = y;
    w[3] = z;
    Heavy();
}

void CDisplayList::OpenPassScope() {
    if (passScopeOpen()) return;
    SetPassScope(true);
    Emit1(uint32_t(Op::RaiseFlag));
}

void CDisplayList::ClosePassScope() {
    if (!passScopeOpen()) return;
    SetPassScope(false);
    Emit1(uint32_t(Op::LowerFlag));
}

void CDisplayList::SetGeometryShaderInt(uint32_t value) {
    RECORD_IF_CHANGED(SetGeometryShaderInt(value),
                      Emit1(CommandHeader(Op::PointSpriteEnable, value & 0xFFFF)));
}

void CDisplayList::SetGeometryShaderFloat(float value) {
    RECORD_IF_CHANGED(SetGeometryShaderFloat(value), Emit2(uint32_t(Op::PointSize), bits(value)));
}

void CDisplayList::ResetRenderStates() {
    applyDefault2DStates(*this);
    SetImmediatePixelMode(4, nullptr);
}

bool CDisplayList::BeginImmediate() {
    CRenderContext::BeginImmediate();
    Emit1(uint32_t(Op::BeginImmediate));
    return true;
}

void CDisplayList::EndImmediate() {
    if (!isImmediate()) return;
    CRenderContext::EndImmediate();
    Emit1(uint32_t(Op::EndImmediate));
}

void CDisplayList::SetImmediateVertexShader(CVertexShader* shader) {
    RECORD_IF_CHANGED(SetImmediateVertexShader(shader), {
        uint32_t* w = Emit(3);
        w[0] = uint32_t(Op::ImmediateVertexShader);
        putPointer(w + 1, shader);
    });
}

void CDisplayList::SetImmediatePixelMode(uint32_t mode, CPixelShader* custom) {
    RECORD_IF_CHANGED(SetImmediatePixelMode(mode, custom), {
        uint32_t* w = Emit(3);
        w[0] = CommandHeader(Op::ImmediatePixelShader, mode);
        putPointer(w + 1, custom);
    });
}

void CDisplayList::SetImmediatePixelScale(float sx, float sy) {
    RECORD_IF_CHANGED(SetImmediatePixelScale(sx, sy), {
        uint32_t* w = Emit(3);
        w[0] = uint32_t(Op::ImmediateScale);
        w[1] = bits(sx);
        w[2] = bits(sy);
    });
}

void CDisplayList::SetImmediateColor(const float color[4]) {
    RECORD_IF_CHANGED(SetImmediateColor(color), {
        uint32_t* w = Emit(5);
        w[0] = uint32_t(Op::ImmediateConstant);
        for (int i = 0; i < 4; ++i) w[1 + i] = bits(color[i]);
    });
}

#undef RECORD_IF_CHANGED

void CDisplayList::FlushImmediate() { Emit1(uint32_t(Op::FlushImmediate)); }

void CDisplayList::BeginSamplerChanges(uint32_t stage) {
    Emit1(CommandHeaderAB(Op::SamplerBatchOpen, stage, 0));
}
void CDisplayList::EndSamplerChanges(uint32_t stage) {
    Emit1(CommandHeaderAB(Op::SamplerBatchClose, stage, 0));
}
void CDisplayList::SetSamplerAddress(uint32_t stage, uint32_t u, uint32_t v, uint32_t w) {
    Emit2(CommandHeaderAB(Op::SamplerAddress, stage, 0), (u & 15) | (v & 15) << 4 | (w & 15) << 8);
}
void CDisplayList::SetSamplerFilter(uint32_t stage, uint32_t magnification, uint32_t minification,
                                    uint32_t mip) {
    Emit2(CommandHeaderAB(Op::SamplerFilter, stage, 0),
          (magnification & 15) | (minification & 15) << 4 | (mip & 15) << 8);
}
void CDisplayList::SetSamplerLodBias(uint32_t stage, float bias) {
    Emit2(CommandHeaderAB(Op::SamplerLodBias, stage, 0), bits(bias));
}
void CDisplayList::SetSamplerMinLod(uint32_t stage, uint32_t level) {
    Emit2(CommandHeaderAB(Op::SamplerMinLod, stage, 0), level);
}
void CDisplayList::SetSamplerAnisotropy(uint32_t stage, uint32_t index) {
    Emit2(CommandHeaderAB(Op::SamplerAnisotropy, stage, 0), index);
}

void CDisplayList::EmitImmediate(uint32_t opcode, const float* values, uint32_t valueCount,
                                 const uint32_t* colors, uint32_t colorCount, float z) {
    uint32_t* w = Emit(2 + valueCount + colorCount);
    w[0] = opcode;
    std::memcpy(w + 1, values, 4 * valueCount);
    std::memcpy(w + 1 + valueCount, colors, 4 * colorCount);
    w[1 + valueCount + colorCount] = bits(z);
    Heavy();
}

void CDisplayList::DrawImmediateRect(const float rect[4], const float uvRect[4], uint32_t color, float z) {
    float v[8];
    std::memcpy(v, rect, 16);
    std::memcpy(v + 4, uvRect, 16);
    EmitImmediate(uint32_t(Op::ImmediateRectangle), v, 8, &color, 1, z);
}

void CDisplayList::DrawImmediateRectInt(const int32_t rect[4], const float uvRect[4], uint32_t color,
                                        float z) {
    const float r[4] = {float(rect[0]), float(rect[1]), float(rect[2]), float(rect[3])};
    DrawImmediateRect(r, uvRect, color, z);
}

void CDisplayList::DrawImmediateQuad(const float positions[8], const float uvs[8], uint32_t color, float z) {
    float v[16];
    std::memcpy(v, positions, 32);
    std::memcpy(v + 8, uvs, 32);
    EmitImmediate(uint32_t(Op::ImmediateQuad), v, 16, &color, 1, z);
}

void CDisplayList::DrawImmediateQuadInt(const int32_t positions[8], const float uvs[8], uint32_t color,
                                        float z) {
    float p[8];
    for (int i = 0; i < 8; ++i) p[i] = float(positions[i]);
    DrawImmediateQuad(p, uvs, color, z);
}

void CDisplayList::DrawImmediateQuadColors(const float positions[8], const float uvs[8],
                                           const uint32_t colors[4], float z) {
    float v[16];
    std::memcpy(v, positions, 32);
    std::memcpy(v + 8, uvs, 32);
    EmitImmediate(uint32_t(Op::ImmediateQuadColours), v, 16, colors, 4, z);
}

void CDisplayList::DrawImmediateQuadColorsInt(const int32_t positions[8], const float uvs[8],
                                              const uint32_t colors[4], float z) {
    float p[8];
    for (int i = 0; i < 8; ++i) p[i] = float(positions[i]);
    DrawImmediateQuadColors(p, uvs, colors, z);
}

void CDisplayList::DrawImmediateTriangle(const float positions[6], const float uvs[6], uint32_t color,
                                         float z) {
    float v[12];
    std::memcpy(v, positions, 24);
    std::memcpy(v + 6, uvs, 24);
    EmitImmediate(uint32_t(Op::ImmediateTriangle), v, 12, &color, 1, z);
}

void CDisplayList::DrawImmediateTriangleInt(const int32_t positions[6], const float uvs[6], uint32_t color,
                                            float z) {
    float p[6];
    for (int i = 0; i < 6; ++i) p[i] = float(positions[i]);
    DrawImmediateTriangle(p, uvs, color, z);
}

void CDisplayList::DrawImmediateTriangleColors(const float positions[6], const float uvs[6],
                                               const uint32_t colors[3], float z) {
    float v[12];
    std::memcpy(v, positions, 24);
    std::memcpy(v + 6, uvs, 24);
    EmitImmediate(uint32_t(Op::ImmediateTriangleColours), v, 12, colors, 3, z);
}

void CDisplayList::DrawImmediateTriangleColorsInt(const int32_t positions[6], const float uvs[6],
                                                  const uint32_t colors[3], float z) {
    float p[6];
    for (int i = 0; i < 6; ++i) p[i] = float(positions[i]);
    DrawImmediateTriangleColors(p, uvs, colors, z);
}

void CDisplayList::DrawImmediateLine(float x1, float y1, float x2, float y2, uint32_t color, float z) {
    const float v[4] = {x1, y1, x2, y2};
    EmitImmediate(uint32_t(Op::ImmediateLine), v, 4, &color, 1, z);
}

// ---- playing ----

size_t CDisplayList::ObjectCommandLength(const uint32_t* w, size_t available) {
    if (available < 3 || CommandOpcode(w[0]) != Op::ConstantBuffer || !(w[0] & kConstantData)) return 0;
    const CConstantBuffer* buffer = pointerAt<CConstantBuffer>(w + 1);
    if (!buffer) return 0;
    const size_t length = 3 + size_t((buffer->size() + 3) / 4);
    return length <= available ? length : 0;
}

bool CDisplayList::PlayObjectCommand(CRenderContext& c, const uint32_t* w) {
    const uint32_t h = w[0];
    switch (CommandOpcode(h)) {
        case Op::VertexShader:
            c.SetVertexShader(pointerAt<CVertexShader>(w + 1));
            return true;
        case Op::PixelShader:
            c.SetPixelShader(pointerAt<CPixelShader>(w + 1));
            return true;
        case Op::GeometryShader:
            c.SetGeometryShader(pointerAt<CGeometryShader>(w + 1));
            return true;
        case Op::HullShader:
            c.SetHullShader(pointerAt<CHullShader>(w + 1));
            return true;
        case Op::DomainShader:
            c.SetDomainShader(pointerAt<CDomainShader>(w + 1));
            return true;
        case Op::ComputeShader:
            c.SetComputeShader(pointerAt<CComputeShader>(w + 1));
            return true;
        case Op::OutputAccessView:
            c.SetRenderTargetUAV(CommandC(h), pointerAt<platform::GpuView>(w + 1));
            return true;
        case Op::ComputeAccessView:
            c.SetComputeUAV(CommandC(h), pointerAt<platform::GpuView>(w + 1));
            return true;
        case Op::BufferView:
            c.SetBufferView(CommandA(h), CommandB(h), pointerAt<CGpuBuffer>(w + 1));
            return true;
        case Op::VertexBuffer:
            c.SetVertexBuffer((h >> 16) & 31, pointerAt<CVertexBuffer>(w + 2), CommandB(h), w[1],
                              (h & kPerInstance) ? 0u : 1u);
            return true;
        case Op::IndexBuffer:
            c.SetIndexBuffer(pointerAt<CIndexBuffer>(w + 1));
            return true;
        case Op::VertexDeclaration:
            c.SetVertexDeclaration(pointerAt<CVertexDeclaration>(w + 1));
            return true;
        case Op::StreamOutTarget:
            c.SetStreamOutTarget(CommandC(h), pointerAt<CVertexBuffer>(w + 2), w[1]);
            return true;
        case Op::ConstantBuffer:
            c.SetConstantBuffer((h >> 24) & 15, CommandA(h), pointerAt<CConstantBuffer>(w + 1),
                                (h & kConstantData) ? w + 3 : nullptr);
            return true;
        case Op::DrawIndexed:
            c.DrawIndexed(CommandC(h), w[1], w[2]);
            return true;
        case Op::DrawIndexedInstancedWhole:
            c.DrawIndexedInstancedAll(CommandC(h), w[1]);
            return true;
        case Op::DrawIndexedInstanced:
            c.DrawIndexedInstanced(CommandC(h), w[1], w[2], w[3]);
            return true;
        case Op::DrawInstanced:
            c.DrawInstanced(CommandC(h), w[1], w[2], w[3], w[4]);
            return true;
        case Op::DrawInstancedIndirect:
            c.DrawInstancedIndirect(CommandC(h), pointerAt<CGpuBuffer>(w + 2), w[1]);
            return true;
        case Op::DrawIndexedInstancedIndirect:
            c.DrawIndexedInstancedIndirect(CommandC(h), pointerAt<CGpuBuffer>(w + 2), w[1]);
            return true;
        case Op::DrawAuto:
            c.DrawAuto(CommandC(h));
            return true;
        case Op::DrawUserPrimitives:
            c.DrawUserPrimitives(CommandA(h), w[1], w + 2, CommandB(h));
            return true;
        case Op::Dispatch:
            c.Dispatch(w[1], w[2], w[3]);
            return true;
        case Op::SamplerBatchOpen:
            c.BeginSamplerChanges(CommandA(h));
            return true;
        case Op::SamplerBatchClose:
            c.EndSamplerChanges(CommandA(h));
            return true;
        case Op::SamplerAddress:
            c.SetSamplerAddress(CommandA(h), w[1] & 15, (w[1] >> 4) & 15, (w[1] >> 8) & 15);
            return true;
        case Op::SamplerFilter:
            c.SetSamplerFilter(CommandA(h), w[1] & 15, (w[1] >> 4) & 15, (w[1] >> 8) & 15);
            return true;
        case Op::SamplerLodBias:
            c.SetSamplerLodBias(CommandA(h), real(w[1]));
            return true;
        case Op::SamplerMinLod:
            c.SetSamplerMinLod(CommandA(h), w[1]);
            return true;
        case Op::SamplerAnisotropy:
            c.SetSamplerAnisotropy(CommandA(h), w[1]);
            return true;
        case Op::PointSpriteEnable:
            c.SetGeometryShaderInt(CommandC(h));
            return true;
        case Op::PointSize:
            c.SetGeometryShaderFloat(real(w[1]));
            return true;
        case Op::CopyResource:
            c.CopyBuffer(pointerAt<CGpuBuffer>(w + 1), pointerAt<CGpuBuffer>(w + 3));
            return true;
        case Op::BeginImmediate:
            c.BeginImmediate();
            return true;
        case Op::EndImmediate:
            c.EndImmediate();
            return true;
        case Op::ImmediatePixelShader:
            c.SetImmediatePixelMode(CommandC(h), pointerAt<CPixelShader>(w + 1));
            return true;
        case Op::ImmediateVertexShader:
            c.SetImmediateVertexShader(pointerAt<CVertexShader>(w + 1));
            return true;
        case Op::DrawPrimitiveBuffer:
            c.DrawPrimitiveList(pointerAt<CVertexList>(w + 3), w[1], w[2]);
            return true;
        case Op::ImmediateScale:
            c.SetImmediatePixelScale(real(w[1]), real(w[2]));
            return true;
        case Op::FlushImmediate:
            c.FlushImmediateBatch();
            return true;
        case Op::ImmediateConstant: {
            float color[4];
            reals(w + 1, color, 4);
            c.SetImmediateColor(color);
            return true;
        }
        case Op::ImmediateRectangle: {
            float v[8];
            reals(w + 1, v, 8);
            c.DrawRect(v, v + 4, w[9], w[10]);
            return true;
        }
        case Op::ImmediateQuad: {
            float v[16];
            reals(w + 1, v, 16);
            c.DrawQuadColor(v, v + 8, w[17], w[18]);
            return true;
        }
        case Op::ImmediateQuadColours: {
            float v[16];
            reals(w + 1, v, 16);
            c.DrawQuad(v, v + 8, w + 17, w[21]);
            return true;
        }
        case Op::ImmediateTriangle: {
            float v[12];
            reals(w + 1, v, 12);
            c.DrawTriangleColor(v, v + 6, w[13], w[14]);
            return true;
        }
        case Op::ImmediateTriangleColours: {
            float v[12];
            reals(w + 1, v, 12);
            c.DrawTriangle(v, v + 6, w + 13, w[16]);
            return true;
        }
        case Op::ImmediateLine:
            c.DrawLine(real(w[1]), real(w[2]), real(w[3]), real(w[4]), w[5], w[6]);
            return true;
        default:
            return false;
    }
}

}  // namespace vexa

namespace vexa {

void CDisplayList::OnClearRecorded(uint32_t clearFlags) {
    if (!(clearFlags & 0x3F) || isImmediate() || topLevelIndex() < 0) return;
    const SViewport v = GetViewport(0);
    int32_t x0 = v.x, y0 = v.y, x1 = v.x + v.width, y1 = v.y + v.height;
    if (rasterizerKey().word & (1u << 3)) {
        const SRect s = GetScissorRect(0);
        x0 = std::max(x0, s.x);
        y0 = std::max(y0, s.y);
        x1 = std::min(x1, s.x + s.width);
        y1 = std::min(y1, s.y + s.height);
    }
    const CRenderSurface* size = GetColorTargetCount() ? TopColor(0) : GetDepthTarget();
    if (!size) return;
    if (x0 == 0 && y0 == 0 && x1 == int32_t(size->width()) && y1 == int32_t(size->height())) return;
    ForgetShader(0);
    ForgetShader(4);
}

}  // namespace vexa
