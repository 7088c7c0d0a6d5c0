#include "engine/screenlayout/CTextDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGlyphBatch.h"
#include "engine/graphics/CGlyphDrawSink.h"
#include "engine/graphics/CGlyphFont.h"
#include "engine/graphics/CGlyphSet.h"
#include "engine/graphics/CTexture.h"
#include "engine/screenlayout/LayoutHeap.h"

namespace vexa::scl {

namespace {
constexpr AllocInfo kTextDrawerAllocInfo{kLayoutAllocTag, 0, nullptr};
constexpr std::uint32_t kTextDrawerPositionCapacity = 128;
constexpr std::uint32_t kTextDrawerInlineReserve = 64;
constexpr std::uint32_t kTextDrawerRectReserve = 10;
constexpr std::int32_t kTextDrawerLineLimit = 0x7FFFF;
constexpr std::uint32_t kTextDrawerKeepFont = 0xFFFFFFFFu;
constexpr std::uint16_t kTextDrawerReferenceCharacter = 0x3042;
constexpr std::uint32_t kTextDrawerGlyphPixelMode = 3;
constexpr std::uint32_t kTextDrawerRectPixelMode = 0;
constexpr std::uint32_t kTextDrawerAllTargets = 255;
constexpr std::uint32_t kTextDrawerAlphaGreater = 4;
constexpr std::uint32_t kTextDrawerClearAll = 15;

// Rounds to the nearest integer, halves away from zero.
std::int32_t textDrawerNearest(float v) { return std::int32_t(std::lround(v)); }
float textDrawerFloat(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
// Edge directions: the four sides at full weight, then the diagonals.
constexpr float kTextDrawerEdgeDirections[8][3] = {
    {-1, 0, 1.0f}, {1, 0, 1.0f}, {0, 1, 1.0f}, {0, -1, 1.0f},
    {-1, 1, CTextDrawer::kDiagonalEdgeWeight}, {-1, -1, CTextDrawer::kDiagonalEdgeWeight},
    {1, 1, CTextDrawer::kDiagonalEdgeWeight}, {1, -1, CTextDrawer::kDiagonalEdgeWeight}};
}  // namespace

CTextDrawer* CTextDrawer::CreateTextDrawer(CDisplayList* device, CGlyphBatch* batch, IMemoryAllocator* allocator) {
    if (!allocator) return nullptr;
    void* memory = allocator->Alloc(sizeof(CTextDrawer), &kTextDrawerAllocInfo);
    if (!memory) return nullptr;
    CTextDrawer* drawer = new (memory) CTextDrawer(allocator);
    drawer->InitTextDrawer(device, batch);
    return drawer;
}

CTextDrawer::CTextDrawer(IMemoryAllocator* allocator) : CResource(0), allocator_(allocator) {
    heap_ = CHeap::Create(allocator, allocator);
    ResetPassRecord();
}

CTextDrawer::~CTextDrawer() {
    ResetTextDrawer();
    positionStack_.SetHeap(nullptr);
    inlineObjects_.SetHeap(nullptr);
    rects_.SetHeap(nullptr);
    if (heap_) heap_->Release();
    heap_ = nullptr;
}

void CTextDrawer::Destroy() {
    IMemoryAllocator* from = allocator_;
    this->~CTextDrawer();
    if (from) from->Free(this);
}

void CTextDrawer::InitTextDrawer(CDisplayList* device, CGlyphBatch* batch) {
    if (batch) batch->AddRef();
    if (batch_) batch_->Release();
    batch_ = batch;
    device_ = device;
    positionStack_.SetHeap(heap_);
    inlineObjects_.SetHeap(heap_);
    rects_.SetHeap(heap_);
    positionStack_.Reserve(kTextDrawerPositionCapacity);
    inlineObjects_.Reserve(kTextDrawerInlineReserve);
    rects_.Reserve(kTextDrawerRectReserve);
}

void CTextDrawer::ResetTextDrawer() {
    if (glyphSetLocked_ && glyphSet_) glyphSet_->Unlock();
    DropGlyphSet();
    if (batch_) batch_->Release();
    batch_ = nullptr;
    ResetPassRecord();
    pass_ = &record_;
    glyphSetLocked_ = 0;
    fontKindFlag_ = 0;
    savedPenX_ = savedPenY_ = lineStartX_ = 0.0f;
    positionStack_.Release();
    inlineObjects_.Release();
    rects_.Release();
}

void CTextDrawer::ResetPassRecord() {
    record_ = STextPassRecord{};
    record_.scaleX = record_.scaleY = 1.0f;
    record_.objectValue = 1.0f;
    record_.opacity = 1.0f;
    record_.callerFlag = 1;
    record_.blendValue = kNormalBlend;
}

void CTextDrawer::HoldGlyphSet(CGlyphSet* glyphSet) {
    if (glyphSet == glyphSet_) return;
    if (glyphSet) glyphSet->AddRef();
    DropGlyphSet();
    glyphSet_ = glyphSet;
}

void CTextDrawer::DropGlyphSet() {
    if (glyphSet_) glyphSet_->Release();
    glyphSet_ = nullptr;
}

bool CTextDrawer::BindGlyphSet(CGlyphSet* glyphSet) {
    if (glyphSetLocked_ || !batch_ || !glyphSet) return false;
    HoldGlyphSet(glyphSet);
    if (glyphSet_->Lock()) {
        glyphSetLocked_ = 1;
        return true;
    }
    DropGlyphSet();
    return false;
}

void CTextDrawer::UnbindGlyphSet() {
    if (!batch_ || !glyphSetLocked_) return;
    if (glyphSet_) glyphSet_->Unlock();
    glyphSetLocked_ = 0;
    DropGlyphSet();
}

bool CTextDrawer::CacheTextGlyphs(const STextStyle& style, const STextCommand* commands, std::uint32_t count) {
    if (!glyphSetLocked_ || !batch_ || !glyphSet_) return false;
    glyphSet_->SelectFont(style.font);
    glyphSet_->SelectPalette(style.palette);
    for (std::uint32_t i = 0; i < count && commands; ++i) {
        if (glyphSet_->Used() >= glyphSet_->Capacity()) return false;
        const STextCommand& c = commands[i];
        if (c.type == kTcGlyph) {
            if (c.b != kTextDrawerKeepFont) glyphSet_->SelectFont(c.b & 0xFF);
            if (!glyphSet_->CacheGlyph(std::uint16_t(c.a))) return false;
        } else if (c.type == kTcFont) {
            glyphSet_->SelectFont(c.a & 0xFF);
        } else if (c.type == kTcResetFont) {
            glyphSet_->SelectFont(style.font);
        }
    }
    return true;
}

void CTextDrawer::BeginTextTarget(STextPassRecord* pass, bool clear) {
    pass_ = pass ? pass : &record_;
    if (!device_ || !pass_->target) return;
    CRenderSurface* surface = pass_->target->Surface(0);
    device_->PushColorTargets(&surface, 1, true, clear ? kTextDrawerClearAll : 0, 0);
    device_->BeginImmediate();
}

void CTextDrawer::EndTextTarget() {
    if (!device_) return;
    device_->EndImmediate();
    device_->PopRenderTargets(0);
}

std::uint32_t CTextDrawer::Faded(std::uint32_t colour) const {
    const std::uint32_t alpha = std::uint32_t(float(colour >> 24) * pass_->opacity);
    return (colour & 0x00FFFFFFu) | (alpha & 0xFF) << 24;
}

void CTextDrawer::ScaleBoxAboutAnchor(std::int32_t box[4], std::uint8_t anchor, float sx, float sy) {
    const float w = float(std::abs(box[2] - box[0])), h = float(std::abs(box[3] - box[1]));
    float l = float(box[0]), t = float(box[1]), r = float(box[2]), b = float(box[3]);
    switch (anchor >> 4) {
        case 0: r += w * sx - w; break;
        case 1: {
            const float grow = w * sx / 2 - w / 2;
            l -= grow;
            r += grow;
            break;
        }
        case 2: l -= w * sx - w; break;
        default: break;
    }
    switch (anchor & 0x0F) {
        case 0: b += h * sy - h; break;
        case 1: {
            const float grow = (h * sy - h) / 2;
            t -= grow;
            b += grow;
            break;
        }
        case 2: t -= h * sy - h; break;
        default: break;
    }
    box[0] = std::int32_t(l);
    box[1] = std::int32_t(t);
    box[2] = std::int32_t(r);
    box[3] = std::int32_t(b);
}

std::uint32_t CTextDrawer::AlignmentOfAnchor(std::uint8_t anchor) {
    switch (anchor) {
        case 0x00: return 5;
        case 0x01: return 1;
        case 0x02: return 6;
        case 0x10: return 3;
        case 0x11: return 0;
        case 0x12: return 4;
        case 0x20: return 7;
        case 0x21: return 2;
        case 0x22: return 8;
        default: return 0;
    }
}

void CTextDrawer::EdgeOffset(std::uint32_t i, float edgeWidth, float glyphWidth, float glyphHeight,
                             std::int32_t* dx, std::int32_t* dy) {
    const float* d = kTextDrawerEdgeDirections[i & 7];
    *dx = textDrawerNearest(d[2] * edgeWidth * glyphWidth * d[0]);
    *dy = textDrawerNearest(d[2] * edgeWidth * glyphHeight * d[1]);
}

void CTextDrawer::ComputeReferenceGlyph() {
    pass_->refGlyphSize[0] = pass_->refGlyphSize[1] = 0.0f;
    if (!glyphSet_ || !glyphSet_->Font() || !pass_->style) return;
    S_GLYPH_RECORD g;
    if (!glyphSet_->Font()->Table(pass_->style->font).Glyph(kTextDrawerReferenceCharacter, &g)) return;
    pass_->refGlyphSize[0] = float(g.width) * pass_->style->glyphWidth;
    pass_->refGlyphSize[1] = float(g.height) * pass_->style->glyphHeight;
}

std::int32_t CTextDrawer::LineHeight(std::uint32_t font) const {
    const STextStyle& s = *pass_->style;
    S_GLYPH_RECORD g;
    if (!glyphSet_ || !glyphSet_->Font() || !glyphSet_->Font()->Table(font & 0xFF).Glyph(kTextDrawerReferenceCharacter, &g))
        g = S_GLYPH_RECORD{};
    return std::int32_t(float(g.height) * s.glyphHeight + float(s.lineSpacing));
}

std::int32_t CTextDrawer::SelectDrawerFont(std::uint32_t font) {
    batch_->fontIndex = font;
    glyphSet_->SelectFont(font);
    const std::int32_t h = LineHeight(font);
    batch_->originX = batch_->originY = 0;
    batch_->vertical = 0;
    batch_->ascent = h - pass_->style->lineSpacing;
    batch_->lineLimit = kTextDrawerLineLimit;
    batch_->lineHeight = h;
    return h;
}

bool CTextDrawer::LayoutTextRun() {
    const STextStyle& s = *pass_->style;
    const std::uint32_t kind = pass_->passKind;
    const bool body = kind == kTextPassBody;
    const std::int32_t L = LineHeight(s.font);
    positionStack_.Clear();
    inlineObjects_.Clear();
    rects_.Clear();
    batch_->scaleX = s.glyphWidth;
    batch_->scaleY = s.glyphHeight;
    if (!glyphSet_ || !batch_->BindGlyphSet(glyphSet_, false)) return false;
    std::memcpy(batch_->layoutBox, pass_->layoutBox, sizeof batch_->layoutBox);
    batch_->clip = 0;
    batch_->fontIndex = s.font;
    glyphSet_->SelectFont(s.font);
    batch_->paletteIndex = s.palette;
    glyphSet_->SelectPalette(s.palette);

    std::uint32_t colours[4];
    auto setAll = [&](std::uint32_t c) {
        for (std::uint32_t& k : colours) k = Faded(c);
    };
    auto passColours = [&]() {
        if (kind == kTextPassShadow)
            for (int k = 0; k < 4; ++k) colours[k] = Faded(s.shadowColour[k]);
        else if (kind == kTextPassEdge)
            setAll(s.edgeColour);
        else
            for (int k = 0; k < 4; ++k) colours[k] = Faded(s.bodyColour[k]);
    };
    passColours();

    batch_->originX = batch_->originY = 0;
    batch_->vertical = 0;
    batch_->ascent = L - s.lineSpacing;
    batch_->lineLimit = kTextDrawerLineLimit;
    batch_->lineHeight = L;
    batch_->SetPen(0, 0);

    std::uint32_t F = s.font;
    std::int32_t H = L;
    std::uint32_t n = 0;
    std::int32_t X0 = 0;
    std::uint64_t U = 0;
    std::uint8_t shadowFlag = s.shadowOn, edgeFlag = s.edgeOn;
    std::int32_t R = s.rubyFont;
    float rubyX = s.rubyScaleX, rubyY = s.rubyScaleY;
    float baseX = s.glyphWidth, baseY = s.glyphHeight;
    auto reselect = [&](std::uint32_t font) {
        F = font;
        const std::int32_t h = SelectDrawerFont(F);
        H = n > 0 ? std::max(H, h) : h;
    };

    const STextCommandList& list = pass_->commands;
    for (std::uint32_t i = 0; i < list.count && list.commands; ++i) {
        const STextCommand& c = list.commands[i];
        const std::int32_t penX = batch_->PenX(), penY = batch_->PenY();
        switch (c.type) {
            case kTcGlyph: {
                const bool hidden = (kind == kTextPassShadow && !shadowFlag) || (kind == kTextPassEdge && !edgeFlag);
                if (c.b != kTextDrawerKeepFont && c.b != F) reselect(c.b);
                for (int k = 0; k < 4; ++k) batch_->colours[k] = hidden ? 0 : colours[k];
                const std::uint16_t ch = std::uint16_t(c.a);
                batch_->PutText16(&ch, 1);
                ++n;
                batch_->SetPen(batch_->PenX() + s.letterSpacing, batch_->PenY());
                break;
            }
            case kTcNewLine:
                batch_->SetPen(X0, penY + H);
                n = 0;
                break;
            case kTcSpace: batch_->SetPen(penX + std::int32_t(std::int16_t(c.a & 0xFFFF)), penY); break;
            case kTcSetPen: {
                const bool relative = (c.c >> 16) & 0xFF;
                std::int32_t x = penX, y = penY;
                if (c.c & 0xFF) x = relative ? penX + std::int32_t(textDrawerFloat(c.a)) : std::int32_t(textDrawerFloat(c.a));
                if ((c.c >> 8) & 0xFF)
                    y = relative ? penY + std::int32_t(textDrawerFloat(c.b)) : std::int32_t(textDrawerFloat(c.b));
                x += pass_->originX;
                y += pass_->originY;
                batch_->SetPen(x, y);
                X0 = x;
                n = 0;
                if (body) lineStartX_ = float(x);
                break;
            }
            case kTcPushPen: {
                SPenPosition p;
                p.x = (c.c & 0xFF) ? float(penX) : textDrawerFloat(c.a);
                p.y = ((c.c >> 8) & 0xFF) ? float(penY) : textDrawerFloat(c.b);
                positionStack_.Push(p);
                break;
            }
            case kTcPopPen: {
                SPenPosition p;
                if (!positionStack_.IsEmpty()) positionStack_.PopBack(p);
                batch_->SetPen(std::int32_t(p.x), std::int32_t(p.y));
                X0 = batch_->PenX();
                n = 0;
                if (body) lineStartX_ = float(X0);
                break;
            }
            case kTcColor:
                if (body) setAll(c.a);
                break;
            case kTcColor0:
            case kTcColor1:
            case kTcColor2:
            case kTcColor3:
                if (body) colours[c.type - kTcColor0] = Faded(c.a);
                break;
            case kTcResetColor:
                if (body) passColours();
                break;
            case kTcUserData:
                if (body) U = std::uint64_t(c.a) | std::uint64_t(c.b) << 32;
                break;
            case kTcUserBlock:
                if (body) U = list.base + c.a;
                break;
            case kTcImage: {
                const std::uint32_t width = c.c & 0xFFFF, height = c.c >> 16;
                if (body) {
                    float v = 0.0f;
                    if (height != 0) {
                        if (c.d == 1) v = (float(height) - pass_->refGlyphSize[1]) / 2;
                        else if (c.d == 2) v = float(height) - pass_->refGlyphSize[1];
                    }
                    SInlineObject o;
                    o.callback = reinterpret_cast<InlineObjectCallback>(
                        static_cast<std::uintptr_t>(std::uint64_t(c.a) | std::uint64_t(c.b) << 32));
                    o.user = U;
                    o.position[0] = float(textDrawerNearest(float(penX + pass_->drawX)));
                    o.position[1] = float(textDrawerNearest(float(penY + pass_->drawY) - v));
                    std::memcpy(o.clip, pass_->clipRect, sizeof o.clip);
                    o.fields.objectFlag = pass_->objectFlag;
                    o.fields.blendValue = pass_->blendValue;
                    o.fields.opacity = pass_->opacity;
                    o.fields.callerFlag = pass_->callerFlag;
                    std::memcpy(o.fields.fadeWidths, s.fadeWidths, 4);
                    o.fields.objectValue = pass_->objectValue;
                    inlineObjects_.Add(o);
                }
                batch_->SetPen(penX + std::int32_t(width), penY);
                break;
            }
            case kTcEffectColor2:
                if (kind == kTextPassEdge) setAll(c.a);
                break;
            case kTcEffectColor1:
                if (kind == kTextPassShadow) setAll(c.a);
                break;
            case kTcResetEffectColor1:
                if (kind == kTextPassShadow) passColours();
                break;
            case kTcResetEffectColor2:
                if (kind == kTextPassEdge) passColours();
                break;
            case kTcEffect2:
                if (kind == kTextPassEdge) edgeFlag = std::uint8_t(c.a);
                break;
            case kTcEffect1:
                if (kind == kTextPassShadow) shadowFlag = std::uint8_t(c.a);
                break;
            case kTcFont: reselect(c.a & 0xFF); break;
            case kTcResetFont: reselect(s.font); break;
            case kTcReturnPen:
                batch_->SetPen(std::int32_t(savedPenX_), std::int32_t(savedPenY_));
                X0 = std::int32_t(lineStartX_);
                n = 0;
                break;
            case kTcCharSize:
                baseX = textDrawerFloat(c.a);
                baseY = textDrawerFloat(c.b);
                batch_->scaleX = baseX;
                batch_->scaleY = baseY;
                reselect(F);
                break;
            case kTcBackgroundBox: {
                STextRect r;
                r.left = penX + std::int16_t(c.b >> 16);
                r.top = penY + std::int16_t(c.b & 0xFFFF);
                r.right = penX + std::int16_t(c.c >> 16);
                r.bottom = penY + std::int16_t(c.c & 0xFFFF);
                r.colour = c.a;
                rects_.Add(r);
                break;
            }
            case kTcScaleSize: {
                batch_->scaleX = rubyX * baseX;
                batch_->scaleY = rubyY * baseY;
                const std::uint32_t font = R > 0 ? std::uint32_t(R) : F;
                batch_->fontIndex = font;
                glyphSet_->SelectFont(font);
                break;
            }
            case kTcRestoreSize:
                batch_->scaleX = baseX;
                batch_->scaleY = baseY;
                batch_->fontIndex = F;
                glyphSet_->SelectFont(F);
                break;
            case kTcRubyScale:
                rubyX = textDrawerFloat(c.a);
                rubyY = textDrawerFloat(c.b);
                break;
            case kTcRubyFont: R = std::int16_t(c.a & 0xFFFF); break;
            default: break;
        }
        if (body) {
            savedPenX_ = float(batch_->PenX());
            savedPenY_ = float(batch_->PenY());
        }
    }
    batch_->UnbindGlyphSet();
    return true;
}

void CTextDrawer::RecordGlyphStates(bool inheritStates, bool additive) {
    if (inheritStates) {
        device_->SetImmediatePixelMode(kTextDrawerGlyphPixelMode, nullptr);
    } else if (additive) {
        device_->SetBlendAll(kAdditiveBlend);
        device_->SetBlendEnable(0, true);
    } else {
        device_->SetImmediatePixelMode(kTextDrawerGlyphPixelMode, nullptr);
        device_->SetBlendAll(kNormalBlend);
        device_->SetBlendEnable(0, true);
        device_->SetAlphaTestEnable(true);
        device_->SetAlphaFunc(kTextDrawerAlphaGreater, 0);
    }
}

void CTextDrawer::DrawGlyphBatch(std::int32_t x, std::int32_t y, float sx, float sy, std::uint32_t align,
                                 bool inheritStates, bool additive) {
    RecordGlyphStates(inheritStates, additive);
    batch_->fontKindFlag = fontKindFlag_;
    CGlyphDrawSink sink(device_);
    batch_->DrawTransformed(&sink, 0, batch_->QuadCount(), float(x), float(y), sx, sy, align);
}

bool CTextDrawer::DrawTextRects(bool additive, std::int32_t dx, std::int32_t dy) {
    if (!device_) return false;
    if (rects_.IsEmpty()) return true;
    const bool opened = !device_->isImmediate() && device_->BeginImmediate();
    device_->SetImmediatePixelMode(kTextDrawerRectPixelMode, nullptr);
    device_->SetBlendAll(additive ? kRectAdditiveBlend : kRectNormalBlend);
    const std::int32_t* clip = pass_->clipRect;
    const float noUv[4] = {0, 0, 0, 0};
    for (std::uint32_t i = 0; i < rects_.GetCount(); ++i) {
        STextRect& r = rects_[i];
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
        if (r.top >= clip[3] || r.bottom <= clip[1] || r.left >= clip[2] || r.right <= clip[0]) continue;
        r.left = std::max(r.left, clip[0]);
        r.right = std::clamp(r.right, clip[0], clip[2]);
        r.colour = Faded(r.colour);
        const std::int32_t box[4] = {r.left, r.top, r.right, r.bottom};
        device_->DrawImmediateRectInt(box, noUv, r.colour, 0.0f);
    }
    if (opened) device_->EndImmediate();
    return true;
}

bool CTextDrawer::RunTextPass(bool drawRectsAfter, bool inheritStates, bool additive) {
    if (!LayoutTextRun()) return false;
    const STextStyle& s = *pass_->style;
    std::memcpy(batch_->layoutBox, pass_->clipRect, sizeof batch_->layoutBox);
    batch_->clip = 1;
    for (int k = 0; k < 4; ++k) batch_->fade[k] = s.fadeWidths[k];
    const std::uint32_t align = AlignmentOfAnchor(s.anchor);
    const std::uint32_t kind = pass_->passKind;
    if (kind == kTextPassShadow && inheritStates) {
        const std::int32_t dx = textDrawerNearest(s.shadowX * s.glyphWidth);
        const std::int32_t dy = textDrawerNearest(s.shadowY * s.glyphHeight);
        batch_->layoutBox[0] += dx;
        batch_->layoutBox[2] += dx;
        batch_->layoutBox[1] += dy;
        batch_->layoutBox[3] += dy;
        DrawGlyphBatch(pass_->drawX + dx, pass_->drawY + dy, pass_->scaleX, pass_->scaleX, align, true, additive);
    } else if (kind == kTextPassEdge) {
        if (!inheritStates || s.edgeMode == 0) {
            for (std::uint32_t i = 0; i < 8; ++i) {
                std::int32_t dx, dy;
                EdgeOffset(i, s.edgeWidth, s.glyphWidth, s.glyphHeight, &dx, &dy);
                const float sy = inheritStates ? pass_->scaleX : pass_->scaleY;
                DrawGlyphBatch(pass_->drawX + dx, pass_->drawY - dy, pass_->scaleX, sy, align, inheritStates,
                               additive);
            }
        }
    } else {
        DrawGlyphBatch(pass_->drawX, pass_->drawY, pass_->scaleX, pass_->scaleY, align, inheritStates, additive);
        if (drawRectsAfter && !inheritStates) DrawTextRects(true, pass_->drawX, pass_->drawY);
    }
    for (std::uint32_t i = 0; i < inlineObjects_.GetCount(); ++i) {
        const SInlineObject& o = inlineObjects_[i];
        if (o.callback) o.callback(device_, o.user, o.position, o.clip, o.fields);
    }
    return true;
}

std::int32_t CTextDrawer::RunPasses(std::uint32_t passMask, std::uint32_t rectFlags, bool inheritStates,
                                    bool additive) {
    const STextStyle& s = *pass_->style;
    const bool rectsAfter = (rectFlags & 3) == 0;
    if (s.shadowOn && (passMask & kTextPassShadow)) {
        pass_->passKind = kTextPassShadow;
        if (!RunTextPass(false, inheritStates, additive)) return 0;
    }
    if (s.edgeOn && (passMask & kTextPassEdge)) {
        pass_->passKind = kTextPassEdge;
        if (!RunTextPass(false, inheritStates, additive)) return 0;
    }
    if (passMask & kTextPassBody) {
        pass_->passKind = kTextPassBody;
        if (!RunTextPass(!inheritStates && rectsAfter, inheritStates, additive)) return 0;
    }
    return 1;
}

std::int32_t CTextDrawer::DrawPaneText(std::uint32_t passMask, CGlyphSet* glyphSet, const STextStyle& style,
                                       const STextCommandList& commands, const std::int32_t size[2],
                                       std::int32_t x, std::int32_t y, float scaleX, float scaleY,
                                       std::uint32_t blendValue, float opacity, std::uint8_t callerFlag,
                                       float objectValue) {
    if (!batch_ || !device_) return 0;
    std::int32_t box[4] = {x, y, x + size[0], y + size[1]};
    ScaleBoxAboutAnchor(box, style.anchor, scaleX, scaleY);
    pass_ = &record_;
    ResetPassRecord();
    record_.style = &style;
    record_.commands = commands;
    record_.blendValue = blendValue;
    record_.opacity = opacity;
    record_.callerFlag = callerFlag;
    record_.objectValue = objectValue;
    record_.objectFlag = 1;
    const std::int32_t open[4] = {-0x40000000, -0x40000000, 0x3FFFFFFF, 0x3FFFFFFF};
    std::memcpy(record_.layoutBox, open, sizeof open);
    std::memcpy(record_.clipRect, box, sizeof box);
    record_.drawX = x;
    record_.drawY = y;
    record_.scaleX = scaleX;
    record_.scaleY = scaleY;
    CGlyphSet* held = glyphSet_;
    if (held) held->AddRef();
    HoldGlyphSet(glyphSet);
    ComputeReferenceGlyph();
    std::int32_t result = 0;
    record_.passKind = kTextPassLayout;
    if (LayoutTextRun() && DrawTextRects(false, x, y)) result = RunPasses(passMask, 3, true, false);
    HoldGlyphSet(held);
    if (held) held->Release();
    return result;
}

std::int32_t CTextDrawer::DrawTextToTarget(std::uint32_t passMask, CGlyphSet* glyphSet, CTexture* target,
                                           std::int32_t x, std::int32_t y, std::uint8_t clear,
                                           const STextStyle& style, const STextCommandList& commands,
                                           std::uint32_t rectFlags, bool freshTarget, bool clearColourOn,
                                           std::uint32_t clearColour) {
    if (!batch_ || !device_ || !target) return 0;
    pass_ = &record_;
    ResetPassRecord();
    record_.style = &style;
    record_.commands = commands;
    record_.target = target;
    record_.objectFlag = 1;
    const std::int32_t box[4] = {0, 0, std::int32_t(target->GetWidth()), std::int32_t(target->GetHeight())};
    std::memcpy(record_.layoutBox, box, sizeof box);
    std::memcpy(record_.clipRect, box, sizeof box);
    record_.drawX = x;
    record_.drawY = y;
    CGlyphSet* held = glyphSet_;
    if (held) held->AddRef();
    HoldGlyphSet(glyphSet);
    ComputeReferenceGlyph();
    BeginTextTarget(&record_, clear != 0);
    if (freshTarget && clearColourOn) device_->Clear(kTextDrawerClearAll, clearColour, 1.0f, 0);
    const std::int32_t result = RunPasses(passMask, rectFlags, false, freshTarget);
    EndTextTarget();
    HoldGlyphSet(held);
    if (held) held->Release();
    return result;
}

std::int32_t CTextDrawer::DrawTextAt(std::uint32_t passMask, CGlyphSet* glyphSet, const std::int32_t size[2],
                                     std::int32_t x, std::int32_t y, std::int32_t originX, std::int32_t originY,
                                     const STextStyle& style, const STextCommandList& commands,
                                     std::uint32_t rectFlags) {
    if (!batch_ || !device_) return 0;
    pass_ = &record_;
    ResetPassRecord();
    record_.style = &style;
    record_.commands = commands;
    record_.objectFlag = 1;
    const std::int32_t layout[4] = {0, 0, size[0], size[1]};
    const std::int32_t clip[4] = {x, y, x + size[0], y + size[1]};
    std::memcpy(record_.layoutBox, layout, sizeof layout);
    std::memcpy(record_.clipRect, clip, sizeof clip);
    record_.drawX = x;
    record_.drawY = y;
    record_.originX = originX;
    record_.originY = originY;
    CGlyphSet* held = glyphSet_;
    if (held) held->AddRef();
    HoldGlyphSet(glyphSet);
    ComputeReferenceGlyph();
    const std::int32_t result = RunPasses(passMask, rectFlags, false, false);
    HoldGlyphSet(held);
    if (held) held->Release();
    return result;
}

}  // namespace vexa::scl
