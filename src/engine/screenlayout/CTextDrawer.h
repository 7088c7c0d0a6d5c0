#pragma once
// The layout text drawer: walks a laid-out text's commands and draws them
// through the glyph batch in up to three passes (drop shadow, edge, body),
// keeping the pen, the current font, the corner colours and the glyph scale
// as it goes, and collecting the rectangles and inline objects the commands
// ask for.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/screenlayout/CStack.h"
#include "engine/screenlayout/Containers.h"
#include "engine/screenlayout/TextCommand.h"

namespace vexa {
class CDisplayList;
class CGlyphBatch;
class CGlyphSet;
class CTexture;
class IMemoryAllocator;
}  // namespace vexa

namespace vexa::scl {

class CHeap;

// The pane's text style as the drawer reads it. Colours hold alpha in the
// top byte; corners are top-left, top-right, bottom-left, bottom-right.
struct STextStyle {
    std::uint32_t bodyColour[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    float glyphWidth = 1.0f, glyphHeight = 1.0f;
    std::int16_t rubyFont = 0;
    float rubyScaleX = 0.5f, rubyScaleY = 0.5f;
    std::int16_t letterSpacing = 0;
    std::int16_t lineSpacing = 0;
    std::uint8_t font = 0, palette = 0;
    std::uint8_t anchor = 0;  // high nibble horizontal, low nibble vertical
    std::uint8_t shadowOn = 0;
    float shadowX = 0.0f, shadowY = 0.0f;
    std::uint32_t shadowColour[4] = {};
    std::uint8_t edgeOn = 0;
    std::uint32_t edgeMode = 0;  // 0: eight offset copies; others are not drawn here
    float edgeWidth = 0.0f;
    std::uint32_t edgeColour = 0;
    std::uint8_t fadeWidths[4] = {};  // left, top, right, bottom
};

struct STextRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::uint32_t colour = 0;
};

// What an inline object is handed besides its place.
struct SInlineRenderFields {
    std::uint8_t objectFlag = 1;
    std::uint32_t blendValue = 0x551100;
    float opacity = 1.0f;
    std::uint8_t callerFlag = 1;
    std::uint8_t fadeWidths[4] = {};
    float objectValue = 1.0f;
};

using InlineObjectCallback = void (*)(CDisplayList* device, std::uint64_t user, const float position[2],
                                      const std::int32_t clip[4], const SInlineRenderFields& fields);

struct SInlineObject {
    InlineObjectCallback callback = nullptr;
    std::uint64_t user = 0;
    float position[2] = {};
    std::int32_t clip[4] = {};
    SInlineRenderFields fields;
};

struct SPenPosition {
    float x = 0.0f, y = 0.0f;
};

// The text's commands; `base` is the address command 13 offsets from.
struct STextCommandList {
    const STextCommand* commands = nullptr;
    std::uint32_t count = 0;
    std::uint64_t base = 0;
    std::uint64_t extra = 0;
};

// What an immediate text command hands the renderer.
struct STextDrawDescription {
    const STextStyle* style = nullptr;
    STextCommandList commands;
    std::int32_t size[2] = {};
    float scale[2] = {1.0f, 1.0f};
    std::uint32_t blendValue = 0x551100;
    std::uint8_t alphaFunction = 4;
    std::uint8_t alphaReference = 0;
    std::uint32_t colour = 0xFFFFFFFFu;  // alpha in the top byte
};

enum TextPassKind : std::uint32_t { kTextPassLayout = 0, kTextPassShadow = 1, kTextPassEdge = 2, kTextPassBody = 4 };

struct STextPassRecord {
    std::uint32_t passKind = 0;
    const STextStyle* style = nullptr;
    STextCommandList commands;
    CTexture* target = nullptr;
    std::int32_t layoutBox[4] = {};
    std::int32_t clipRect[4] = {};
    float refGlyphSize[2] = {};
    std::int32_t drawX = 0, drawY = 0;
    float scaleX = 1.0f, scaleY = 1.0f;
    float objectValue = 1.0f;
    std::int32_t originX = 0, originY = 0;
    std::uint8_t objectFlag = 0;
    std::uint32_t blendValue = 0x551100;
    float opacity = 1.0f;
    std::uint8_t callerFlag = 1;
};

class CTextDrawer : public CResource {
public:
    // Blend values recorded for glyphs and rectangles.
    static constexpr std::uint32_t kNormalBlend = 0x551100;
    static constexpr std::uint32_t kAdditiveBlend = 0x150400;
    static constexpr std::uint32_t kRectAdditiveBlend = 0x181900;
    static constexpr std::uint32_t kRectNormalBlend = 0x554400;
    // The weight of the diagonal edge copies.
    static constexpr float kDiagonalEdgeWeight = 0.7171f;

    // Null when the allocator refuses the object.
    static CTextDrawer* CreateTextDrawer(CDisplayList* device, CGlyphBatch* batch, IMemoryAllocator* allocator);
    ~CTextDrawer() override;
    void Destroy() override;

    void InitTextDrawer(CDisplayList* device, CGlyphBatch* batch);
    void ResetTextDrawer();

    // Locks the glyph set's cache for the frame; false when a set is already
    // bound, there is no batch or the cache cannot be locked.
    bool BindGlyphSet(CGlyphSet* glyphSet);
    void UnbindGlyphSet();
    bool glyphSetLocked() const { return glyphSetLocked_ != 0; }
    // Puts every glyph the commands use into the locked cache; false when
    // the cache fills or a glyph cannot be cached.
    bool CacheTextGlyphs(const STextStyle& style, const STextCommand* commands, std::uint32_t count);
    void SetFontKindFlag(std::uint8_t flag) { fontKindFlag_ = flag; }

    void BeginTextTarget(STextPassRecord* pass, bool clear);
    void EndTextTarget();

    // Each returns 1 on success, 0 otherwise.
    std::int32_t DrawPaneText(std::uint32_t passMask, CGlyphSet* glyphSet, const STextStyle& style,
                              const STextCommandList& commands, const std::int32_t size[2], std::int32_t x,
                              std::int32_t y, float scaleX, float scaleY, std::uint32_t blendValue, float opacity,
                              std::uint8_t callerFlag, float objectValue);
    std::int32_t DrawTextToTarget(std::uint32_t passMask, CGlyphSet* glyphSet, CTexture* target, std::int32_t x,
                                  std::int32_t y, std::uint8_t clear, const STextStyle& style,
                                  const STextCommandList& commands, std::uint32_t rectFlags, bool freshTarget,
                                  bool clearColourOn, std::uint32_t clearColour);
    std::int32_t DrawTextAt(std::uint32_t passMask, CGlyphSet* glyphSet, const std::int32_t size[2], std::int32_t x,
                            std::int32_t y, std::int32_t originX, std::int32_t originY, const STextStyle& style,
                            const STextCommandList& commands, std::uint32_t rectFlags);

    // Grows the box about the anchor by the scale.
    static void ScaleBoxAboutAnchor(std::int32_t box[4], std::uint8_t anchor, float sx, float sy);
    // The glyph alignment code of a style anchor.
    static std::uint32_t AlignmentOfAnchor(std::uint8_t anchor);
    // Direction i of the eight edge copies, in pixels.
    static void EdgeOffset(std::uint32_t i, float edgeWidth, float glyphWidth, float glyphHeight,
                           std::int32_t* dx, std::int32_t* dy);

    // ---- inspection ----
    const STextPassRecord& passRecord() const { return record_; }
    std::uint32_t rectCount() const { return rects_.GetCount(); }
    const STextRect& rectAt(std::uint32_t i) const { return rects_[i]; }
    std::uint32_t inlineObjectCount() const { return inlineObjects_.GetCount(); }
    const SInlineObject& inlineObjectAt(std::uint32_t i) const { return inlineObjects_[i]; }
    std::uint32_t positionCapacity() const { return std::uint32_t(positionStack_.GetCapacity()); }
    CGlyphBatch* batch() const { return batch_; }
    float savedPenX() const { return savedPenX_; }
    float savedPenY() const { return savedPenY_; }

private:
    explicit CTextDrawer(IMemoryAllocator* allocator);
    void ResetPassRecord();
    void HoldGlyphSet(CGlyphSet* glyphSet);
    void DropGlyphSet();
    void ComputeReferenceGlyph();
    std::int32_t LineHeight(std::uint32_t font) const;
    std::int32_t SelectDrawerFont(std::uint32_t font);
    bool LayoutTextRun();
    bool RunTextPass(bool drawRectsAfter, bool inheritStates, bool additive);
    void DrawGlyphBatch(std::int32_t x, std::int32_t y, float sx, float sy, std::uint32_t align, bool inheritStates,
                        bool additive);
    void RecordGlyphStates(bool inheritStates, bool additive);
    bool DrawTextRects(bool additive, std::int32_t dx, std::int32_t dy);
    std::int32_t RunPasses(std::uint32_t passMask, std::uint32_t rectFlags, bool inheritStates, bool additive);
    std::uint32_t Faded(std::uint32_t colour) const;

    STextPassRecord record_;
    STextPassRecord* pass_ = &record_;
    CDisplayList* device_ = nullptr;
    IMemoryAllocator* allocator_ = nullptr;
    CHeap* heap_ = nullptr;
    CGlyphSet* glyphSet_ = nullptr;  // holds a reference
    CGlyphBatch* batch_ = nullptr;   // holds a reference
    std::uint8_t glyphSetLocked_ = 0;
    std::uint8_t fontKindFlag_ = 0;
    float savedPenX_ = 0.0f, savedPenY_ = 0.0f, lineStartX_ = 0.0f;
    CStack<SPenPosition> positionStack_;
    CArray<SInlineObject> inlineObjects_;
    CArray<STextRect> rects_;
};

}  // namespace vexa::scl
