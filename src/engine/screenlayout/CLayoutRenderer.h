#pragma once
// Executes completed draw lists on the rendering side. This part of the
// renderer runs the frame's draw jobs: it claims the ring's pending jobs,
// runs those meant for it with itself as the job context, and hands the
// finished ones back for destruction on the recording side.
#include <atomic>
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/screenlayout/CDrawJob.h"
#include "engine/screenlayout/CDrawJobQueue.h"
#include "engine/screenlayout/CStack.h"

namespace vexa {
class IMemoryAllocator;
class CDisplayList;
class CGlyphSet;
class CTexture;
}  // namespace vexa

namespace vexa::scl {

class CDrawList;
class CLayoutFont;
class CLayoutShader;
class IDrawCommand;
class CTextDrawer;
struct SCommandDrawParams;
struct STextCommand;
struct STextStyle;

class CLayoutRenderer : public CResource, public IDrawJobContext {
public:
    static CLayoutRenderer* CreateLayoutRenderer(IMemoryAllocator* allocator);
    ~CLayoutRenderer() override;
    void Destroy() override;

    void InitLayoutRenderer(std::uint32_t id, const CLayoutFont* font, CResource* glyphSet);
    std::uint32_t id() const { return id_; }

    // Runs the jobs of the list's ring meant for this renderer (geometry
    // built or not is passed on as the context's text flag) and returns the
    // finished ones; false when the ring's jobs are claimed elsewhere.
    bool RunFrameJobs(CDrawList* list, bool geometryBuilt);

    // IDrawJobContext
    bool QueueText(const STextQueueRequest& request) override;
    bool SetFonts(const CLayoutFont* font, CResource* glyphSet) override;
    void SetColourScale(float r, float g, float b) override;

    // ---- command execution ----
    // Walks the built list's commands in order: quads (grouped by colour
    // scale), lines, meshes and offscreen groups are drawn through the
    // shader's pass frame at a running first index; any other kind, or a
    // draw that cannot begin, ends the frame's walk with false.
    bool ExecuteDrawListCommands(CDrawList* list, CDisplayList* device, CLayoutShader* shader);
    // Masks registered this render, in id order.
    std::uint32_t maskCount() const { return maskCount_; }
    IDrawCommand* maskAt(std::uint32_t i) const { return i < maskCount_ ? masks_[i] : nullptr; }
    std::uint32_t nextIndex() const { return nextIndex_; }
    std::int32_t offscreenDepth() const { return offscreenDepth_; }
    void SetScreenSize(std::uint32_t width, std::uint32_t height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
    static constexpr std::uint32_t kMaxMasks = 33;
    static constexpr std::int32_t kMaxOffscreenDepth = 8;

    // ---- text and per-command state ----
    // Holds the text drawer and the frame's glyph set (the old ones are
    // released).
    void AttachTextDrawer(CTextDrawer* drawer, CGlyphSet* glyphSet);
    CTextDrawer* textDrawer() const { return textDrawer_; }
    bool glyphSetLocked() const { return glyphSetLocked_; }
    // Binds the frame's glyph set to the drawer on first use, then caches
    // the commands' glyphs; false without a drawer, a binding or cache room.
    bool CacheRecordGlyphs(const STextStyle& style, const STextCommand* commands, std::uint32_t count);
    // The frame's end: the glyph set is unbound from the drawer.
    void EndTextFrame();
    // Blend, alpha test and alpha function of a command, recorded only where
    // the device differs.
    static void ApplyDrawParams(CDisplayList* device, const SCommandDrawParams& params);
    // A command with a registered mask is tested against it; any other
    // command switches the stencil test off, unless masks are being built.
    void ApplyMaskState(CDisplayList* device, const IDrawCommand* command);
    void SetMaskBuilding(bool on) { maskBuilding_ = on; }
    // Whether jobs run now may queue text (the job context's flag).
    void AllowTexts(bool on) { textsAllowed_ = on; }
    // At most this many queued texts a frame (0 or less: no limit).
    void SetTextLimit(std::int32_t limit) { textLimit_ = limit; }
    static constexpr std::uint32_t kTextQueueCapacity = 512;
    std::uint32_t queuedTextCount() const { return queuedTexts_.GetCount(); }
    // The commands of queued text i, copied when it was queued.
    const STextCommand* queuedTextCommands(std::uint32_t i, std::uint32_t* count) const;
    void ClearTextQueues();
    // Mask ids of the next walk start after the masks a canvas already
    // wrote (0: from the start).
    void SetInheritedMaskCount(std::uint32_t count) { inheritedMasks_ = count < kMaxMasks ? count : kMaxMasks; }
    // 1: the layout is seen orthographically; other values in perspective.
    std::uint64_t projectionMode() const { return projectionMode_; }
    void SetProjectionMode(std::uint64_t mode) { projectionMode_ = mode; }

    const CLayoutFont* font() const { return font_; }
    CResource* glyphSet() const { return glyphSet_; }
    const float* colourScale() const { return colourScale_; }
    std::uint32_t finishedCount() const { return finished_.GetCount(); }

    // 1 free, 0 held by one thread for exclusive use of every renderer.
    std::atomic<std::uint32_t> availability{1};

private:
    explicit CLayoutRenderer(IMemoryAllocator* allocator);

    IMemoryAllocator* allocator_ = nullptr;
    CHeap* heap_ = nullptr;
    std::uint32_t id_ = 0xFFFFFFFFu;
    const CLayoutFont* font_ = nullptr;
    CResource* glyphSet_ = nullptr;  // holds a reference
    float colourScale_[3] = {1.0f, 1.0f, 1.0f};
    CQueue<SFinishedDrawJob> finished_;
    struct SQueuedText {
        STextQueueRequest request;  // its pointers are not kept
        STextStyleRecord geometry;
        std::uint32_t firstCommand = 0;
    };
    CQueue<SQueuedText> queuedTexts_;
    CArray<STextCommand> queuedCommands_;
    bool textsAllowed_ = false;
    std::int32_t textLimit_ = 0;

    struct SOffscreenLevel {
        CTexture* target = nullptr;
        float offset[4] = {0, 0, 0, 1};
        std::uint32_t size[2] = {};
        bool pushed = false;
    };
    bool ExecuteImmediateTexts(CDrawList* list, CDisplayList* device, std::uint32_t* cursor);
    void ApplyCommandState(CDisplayList* device, const IDrawCommand* command);
    bool ExecuteQuads(CDrawList* list, CDisplayList* device, CLayoutShader* shader, std::uint32_t* cursor);
    bool DrawIndexedInFrame(CDisplayList* device, CLayoutShader* shader, std::uint32_t topology,
                            std::uint32_t first, std::uint32_t count);
    bool BeginOffscreenGroup(CDrawList* list, CDisplayList* device, IDrawCommand* command);
    bool EndOffscreenGroup(CDrawList* list, CDisplayList* device, CLayoutShader* shader,
                           IDrawCommand* command);
    CTextDrawer* textDrawer_ = nullptr;  // holds a reference
    CGlyphSet* frameGlyphSet_ = nullptr; // holds a reference
    bool glyphSetLocked_ = false;
    bool maskBuilding_ = false;
    std::uint32_t inheritedMasks_ = 0;
    std::uint64_t projectionMode_ = 1;
    std::uint32_t screenWidth_ = 640, screenHeight_ = 480;
    std::uint32_t nextIndex_ = 0;
    std::uint32_t groupCursor_ = 0;
    std::uint32_t maskCount_ = 0;
    IDrawCommand* masks_[kMaxMasks] = {};
    std::int32_t offscreenDepth_ = 0;
    SOffscreenLevel levels_[kMaxOffscreenDepth + 1];
    bool pushedFlags_[kMaxOffscreenDepth * 4] = {};
    std::uint32_t pushedCount_ = 0;
};

}  // namespace vexa::scl
