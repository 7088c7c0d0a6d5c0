#pragma once
// The recording side of the device: state changes and draws become command
// words in one reused buffer; segments of it are handed to the dispatcher,
// which plays them on an executing render context over a deferred GPU
// context and hands back command lists that Present runs on the immediate
// context. In single-context mode the executor plays on the immediate
// context itself. The recorder's own mirror (the base class) tells what the
// executor will hold once everything recorded has run, so unchanged state
// is never recorded.
#include <atomic>
#include <cstdint>
#include <memory>
#include <semaphore>
#include <thread>
#include <vector>

#include "engine/graphics/CRenderContext.h"
#include "engine/graphics/DisplayListOpcode.h"

namespace vexa {

class CTexture;

struct DisplayListConfig {
    uint32_t commandBytes = 0x400000;
    uint32_t wrapReserveBytes = 0x40000;
    uint32_t heavyPerSegment = 32;
    uint32_t ringEntries = 128;
    uint32_t resultSlots = 1024;
    // Markers travel as result slots between the command lists instead of
    // as commands, so they reach the immediate context (never in
    // single-context mode, where everything plays there anyway).
    bool eventMode = false;
    bool singleContext = false;
    // Off: segments play on the recording thread as they are handed over,
    // in the same order the dispatcher would play them.
    bool threaded = true;
};

struct DisplayListStats {
    uint32_t segments = 0;
    uint32_t wraps = 0;
    uint32_t stalls = 0;
    uint32_t wholeLists = 0;
    uint32_t commandLists = 0;
    uint32_t failedLists = 0;
};

class CDisplayList : public CRenderContext {
public:
    CDisplayList(platform::GpuDevice* device, platform::GpuContext* immediate);
    ~CDisplayList() override;

    // False on any failure, with what was made undone again.
    bool Create(const DisplayListConfig& config, const StateConfig& stateConfig);
    void Finalize();

    // Hands the open segment over; with closeList it also ends a command
    // list. Returns the heavy-command count of a segment.
    uint32_t FlushCommands(bool closeList);
    // Runs the command lists of result slots [executed, count) on the
    // immediate context, waiting for any the dispatcher still finishes.
    void ExecutePending(uint32_t count);
    // End of the frame's recording: everything is played and executed and
    // the buffer starts again from its beginning.
    void Present();
    // Plays words on the executing context exactly as the dispatcher does.
    static void Play(CRenderContext& exec, uint32_t* begin, uint32_t* end);

    // ---- recording: each writes a command only when the state changes ----
    void SetDepthWrite(bool on);
    void SetColorWriteMask(uint32_t target, bool red, bool green, bool blue, bool alpha);
    void SetMultisample(bool on);
    void SetAntialiasedLines(bool on);
    void SetBlendState(uint32_t value);
    void SetBlendAll(uint32_t value) { SetBlendState(value); }
    void SetColorWrite(uint32_t target, bool color, bool alpha) { SetColorWriteMask(target, color, color, color, alpha); }
    void SetDefault2DStates();
    void SetBlend(uint32_t target, uint32_t value);
    void SetBlendEnable(uint32_t target, bool on);
    void SetFillMode(uint32_t mode);
    void SetScissorEnable(bool on);
    void SetDepthEnable(bool on);
    void SetDepthFunc(uint32_t func);
    void SetAlphaTestEnable(bool on);
    void SetAlphaFunc(uint32_t func, uint32_t reference);
    void SetStencilEnable(bool on);
    void SetStencilFunc(uint32_t func, uint32_t reference, uint32_t readMask);
    void SetStencilOps(uint32_t fail, uint32_t depthFail, uint32_t pass);
    void SetStencilWriteMask(uint32_t mask);
    void SetCullMode(uint32_t mode);
    void SetDepthBiasEnable(bool on);
    void SetDepthBias(float slopeScaled, float bias);
    void SetClipPlaneMask(uint32_t mask);
    void SetClipPlane(uint32_t index, const float plane[4]);
    void SetAlphaToCoverage(bool on);
    bool PushRenderTargets(CRenderSurface* const* colors, CRenderSurface* depth, uint32_t count, bool fullViewport,
                           uint32_t clearFlags, uint32_t color, float depthValue, uint32_t stencil);
    // A level of colour targets and no depth target (depth 1.0, stencil 0).
    bool PushColorTargets(CRenderSurface* const* colors, uint32_t count, bool fullViewport, uint32_t clearFlags,
                          uint32_t color);
    void PopRenderTargets(uint32_t flags);
    void Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil);
    void SetViewports(uint32_t count, const SViewport* viewports);
    void SetViewport(const SViewport& viewport) { SetViewports(1, &viewport); }
    void SetScissorRects(uint32_t count, const SRect* rects);
    void SetScissorRect(const SRect& rect) { SetScissorRects(1, &rect); }
    // A heavy command: the 32nd since the last hand-over hands the segment
    // over.
    void Draw(uint32_t primitiveType, uint32_t startVertex, uint32_t vertexCount);

    // ---- inspection ----
    const DisplayListStats& stats() const { return stats_; }
    uint32_t writeOffsetWords() const { return write_; }
    uint32_t resultSlotsWritten() const { return written_; }
    CRenderContext* executor() const { return exec_.get(); }
    // Words recorded since the open segment began.
    std::vector<uint32_t> openSegmentWords() const;

    // ==== Recording of shader stages, bindings, draws and immediate drawing
    // (each binding only when it differs from the mirror) ====
    void SetVertexShader(CVertexShader* shader);
    void SetPixelShader(CPixelShader* shader);
    void SetGeometryShader(CGeometryShader* shader);
    void SetHullShader(CHullShader* shader);
    void SetDomainShader(CDomainShader* shader);
    void SetComputeShader(CComputeShader* shader);
    // Opcode 40; bit 21 marks a buffer of per-instance data.
    void SetVertexBuffer(uint32_t slot, CVertexBuffer* buffer, uint32_t stride, uint32_t offset);
    void SetIndexBuffer(CIndexBuffer* buffer);
    void SetVertexDeclaration(CVertexDeclaration* declaration);
    void SetStreamOutTarget(uint32_t slot, CVertexBuffer* buffer, uint32_t offset);
    // Opcode 44; the CPU copy follows inline when it changed since it was
    // sent last.
    void SetConstantBuffer(uint32_t stage, uint32_t slot, CConstantBuffer* buffer);
    void SetBufferView(uint32_t stage, uint32_t slot, CGpuBuffer* buffer);
    // Unordered-access views of the output stage (opcode 31) and of the
    // compute stage (opcode 32).
    void SetRenderTargetUAV(uint32_t slot, platform::GpuView* view);
    void SetComputeUAV(uint32_t slot, platform::GpuView* view);
    void CopyBuffer(CGpuBuffer* destination, CGpuBuffer* source);
    void DrawIndexed(uint32_t primitiveType, uint32_t startIndex, uint32_t indexCount);
    void DrawIndexedInstancedAll(uint32_t primitiveType, uint32_t instances);
    void DrawIndexedInstanced(uint32_t primitiveType, uint32_t startIndex, uint32_t indicesPerInstance,
                              uint32_t instances);
    // The same draw, counted against the segment's heavy-command budget
    // (the segment is handed over when the budget runs out).
    void DrawIndexedInstancedCounted(uint32_t primitiveType, uint32_t startIndex, uint32_t indicesPerInstance,
                                     uint32_t instances);
    void DrawInstanced(uint32_t primitiveType, uint32_t verticesPerInstance, uint32_t instances,
                       uint32_t startVertex, uint32_t startInstance);
    void DrawInstancedIndirect(uint32_t primitiveType, CGpuBuffer* arguments, uint32_t offset);
    void DrawIndexedInstancedIndirect(uint32_t primitiveType, CGpuBuffer* arguments, uint32_t offset);
    void DrawAuto(uint32_t primitiveType);
    // The vertices travel in the command; returns the bytes written.
    uint32_t DrawUserPrimitives(uint32_t primitiveType, uint32_t vertexCount, const void* data, uint32_t stride);
    void DrawPrimitiveList(CVertexList* list, uint32_t start, uint32_t count);
    void Dispatch(uint32_t x, uint32_t y, uint32_t z);
    // Command 53 and command 54: open and close the pass scope, each
    // recorded only when the scope changes.
    void OpenPassScope();
    void ClosePassScope();
    // The geometry shaders' point-sprite enable (opcode 38) and point size
    // (opcode 39).
    void SetGeometryShaderInt(uint32_t value);
    void SetGeometryShaderFloat(float value);
    // Sampler changes of a stage (opcodes 89-95), applied by the executor to
    // every slot that holds a sampler.
    void BeginSamplerChanges(uint32_t stage);
    void EndSamplerChanges(uint32_t stage);
    void SetSamplerAddress(uint32_t stage, uint32_t u, uint32_t v, uint32_t w);
    void SetSamplerFilter(uint32_t stage, uint32_t magnification, uint32_t minification, uint32_t mip);
    void SetSamplerLodBias(uint32_t stage, float bias);
    void SetSamplerMinLod(uint32_t stage, uint32_t level);
    void SetSamplerAnisotropy(uint32_t stage, uint32_t index);
    // After a recorded clear: a clear of part of the top level is drawn with
    // the built-in shaders when played, so the vertex and pixel shaders must
    // be recorded again.
    void OnClearRecorded(uint32_t clearFlags);
    // The render-state defaults, each recorded only where the mirror differs.
    void ResetRenderStates();
    bool BeginImmediate();
    void EndImmediate();
    void SetImmediateVertexShader(CVertexShader* shader);
    void SetImmediatePixelMode(uint32_t mode, CPixelShader* custom);
    void SetImmediatePixelScale(float sx, float sy);
    void SetImmediateColor(const float color[4]);
    void FlushImmediate();
    // Screen-space primitives of immediate drawing; z is the depth of every
    // vertex. Corners: top-left, top-right, bottom-left, bottom-right.
    void DrawImmediateRect(const float rect[4], const float uvRect[4], uint32_t color, float z);
    void DrawImmediateRectInt(const int32_t rect[4], const float uvRect[4], uint32_t color, float z);
    void DrawImmediateQuad(const float positions[8], const float uvs[8], uint32_t color, float z);
    void DrawImmediateQuadInt(const int32_t positions[8], const float uvs[8], uint32_t color, float z);
    void DrawImmediateQuadColors(const float positions[8], const float uvs[8], const uint32_t colors[4], float z);
    void DrawImmediateQuadColorsInt(const int32_t positions[8], const float uvs[8], const uint32_t colors[4],
                                    float z);
    void DrawImmediateTriangle(const float positions[6], const float uvs[6], uint32_t color, float z);
    void DrawImmediateTriangleInt(const int32_t positions[6], const float uvs[6], uint32_t color, float z);
    void DrawImmediateTriangleColors(const float positions[6], const float uvs[6], const uint32_t colors[3],
                                     float z);
    void DrawImmediateTriangleColorsInt(const int32_t positions[6], const float uvs[6], const uint32_t colors[3],
                                        float z);
    void DrawImmediateLine(float x1, float y1, float x2, float y2, uint32_t color, float z);
    // Plays the commands of the block above; false for any other opcode.
    static bool PlayObjectCommand(CRenderContext& exec, const uint32_t* words);
    // Length of a command the fixed table cannot tell (a constant buffer with
    // its data inline); 0 when it does not fit.
    static size_t ObjectCommandLength(const uint32_t* words, size_t available);

    // ==== Frames, textures and copies ====
    // Frame start (opcode 0): the executor's frame targets become the base
    // level, cleared as asked. False when there is nothing to draw into.
    bool BeginFrame(uint32_t clearFlags, uint32_t color, float depth, uint32_t stencil);
    // Frame end (opcode 1): pops the base level, forgets every binding on
    // both sides and ends the command list.
    void EndFrame(uint32_t flags);
    // Opcode 30: the body's view in use with its sampling key; null empties
    // the slot. Recorded only when the slot shows another view or body.
    void SetTextureWithSampler(uint32_t stage, uint32_t slot, const CTextureBody* body);
    // Opcode 101: the view alone, always recorded; the sampler slots stay as
    // they are. Resource slots run beyond the 16 sampled ones.
    static constexpr uint32_t kResourceSlots = 128;
    void SetTexture(uint32_t stage, uint32_t slot, const CTextureBody* body);
    // A view of the body's resource read as another engine format, kept in
    // the body while that format is asked for; false (nothing bound) when
    // it cannot be made.
    bool SetTextureAsFormat(uint32_t stage, uint32_t slot, CTextureBody* body, uint32_t format);
    // The texture with its sampling key, read through the shader view of
    // its render surface `index` for this one binding.
    void SetTextureSurface(uint32_t stage, uint32_t slot, CTexture* texture, uint32_t index);
    // Empties (opcode 30 with no view) every slot showing the resource.
    void UnbindTexture(const platform::GpuResource* resource);
    // Opcode 79: a rectangle of the texture into colour target `index` of
    // the top level; null rectangles are the whole target and the whole
    // texture. Opcode 104: the same into the back buffer.
    void CopyToRenderTarget(uint32_t index, const SRect* destination, const CTextureBody* source,
                            const SRect* sourceRect);
    void CopyToBackBuffer(const SRect* destination, const CTextureBody* source, const SRect* sourceRect);
    // Opcodes 56-61: `words` 32-bit values written at a constant location
    // (bits 28-31 slot, 0-15 byte offset) of a stage's constant copy; the
    // stage in the opcodes' order (vertex, pixel, geometry, hull, domain,
    // compute).
    void SetShaderConstants(uint32_t opcodeStage, uint32_t location, const void* data, uint32_t words);
    // Opcodes 62-67: `count` elements of `elementSize` bytes (1..255) from
    // element `first`; the executor places element k at byte offset
    // + (first + k) * max(elementSize, 16).
    void SetShaderConstantArray(uint32_t opcodeStage, uint32_t location, uint32_t elementSize, uint32_t first,
                                uint32_t count, const void* data);
    // Views replaced while recorded commands may still name them; released
    // once the frame has played.
    void RetireObject(platform::GpuObject* object);
    // Plays the commands of the block above; false for any other opcode.
    static bool PlayFrameCommand(CRenderContext& exec, const uint32_t* words);
    // ==== Debug event markers ====
    // Opcode 81, recorded on a change only; turning markers on first makes
    // sure they can be sent and records nothing when they cannot.
    bool EnableEvents(bool on);
    // Opcode 82 (colour and the text with its terminating zero, padded to
    // whole words) while markers are on; false otherwise. In event mode
    // opcode 87 instead, which plays as nothing: the segment is handed over
    // and a result slot sends the marker between the command lists.
    bool BeginEvent(uint32_t colour, const char* text);
    // Opcode 83 while markers are on; in event mode a result slot.
    bool EndEvent();
    // Plays opcodes 81-83 through the executor's markers; false for others.
    static bool PlayEventCommand(CRenderContext& exec, const uint32_t* words);

private:
    struct STextureSlot {
        uint64_t id = ~uint64_t(0);
        platform::GpuView* view = nullptr;
        const platform::GpuResource* resource = nullptr;
    };
    void RecordTexture(uint32_t stage, uint32_t slot, uint64_t id, platform::GpuView* view,
                       const platform::GpuResource* resource);
    void RecordCopy(DisplayListOpcode op, uint32_t index, const SRect& destination, const CTextureBody* source,
                    const SRect* sourceRect);
    void ForgetTextureSlots();
    bool PushLevelRecorded(CRenderSurface* const* colors, CRenderSurface* depth, uint32_t count, bool fullViewport,
                           uint32_t clearFlags, uint32_t color, float depthValue, uint32_t stencil);
    void ReleaseRetired();
    STextureSlot textures_[6][16];
    std::vector<platform::GpuObject*> retired_;

private:
    void EmitImmediate(uint32_t opcode, const float* values, uint32_t valueCount, const uint32_t* colors,
                       uint32_t colorCount, float z);

private:
    struct Segment {
        uint32_t begin = 0, end = 0;
        std::atomic<int64_t>* result = nullptr;
    };
    // Kinds: 0 a command list (value 0 until played, -1 for none), 3 begin
    // marker (value points at the colour word and the text), 4 end marker.
    enum : uint32_t { kSlotCommandList = 0, kSlotBeginEvent = 3, kSlotEndEvent = 4 };
    struct ResultSlot {
        std::atomic<uint32_t> kind{0};
        std::atomic<int64_t> value{0};
    };
    // The next result slot; when every slot still waits, the waiting ones
    // are executed first so none is overwritten.
    ResultSlot& TakeResultSlot(uint32_t kind, int64_t value);

    bool CreateParts(const DisplayListConfig& config, const StateConfig& stateConfig);
    uint32_t* Emit(uint32_t words);
    void Emit1(uint32_t header) { *Emit(1) = header; }
    void Emit2(uint32_t header, uint32_t payload) {
        uint32_t* w = Emit(2);
        w[0] = header;
        w[1] = payload;
    }
    void Heavy();
    void PlaySegment(const Segment& s);
    void DispatcherMain();
    void ResetFrameState();

    DisplayListConfig config_{};
    platform::GpuContext* immediate_;
    platform::GpuContext* deferred_ = nullptr;
    std::unique_ptr<CRenderContext> exec_;
    std::vector<uint32_t> buffer_;
    std::vector<uint32_t> scratch_;
    uint32_t limit_ = 0, reserve_ = 0;
    uint32_t segmentStart_ = 0, write_ = 0, listStart_ = 0;
    int32_t countdown_ = -1;
    std::vector<Segment> ring_;
    std::atomic<uint32_t> writeCount_{0}, readCount_{0};
    std::unique_ptr<ResultSlot[]> slots_;
    uint32_t written_ = 0, executed_ = 0;
    // Marker texts of the frame's event slots. Kept apart from the command
    // buffer, which a wrap may overwrite before the slots are executed.
    std::vector<std::unique_ptr<uint32_t[]>> eventTexts_;
    std::counting_semaphore<1024> semaphore_{0};
    std::thread dispatcher_;
    bool created_ = false;
    DisplayListStats stats_;
};

}  // namespace vexa
