#include "engine/graphics/CGlyphBatch.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/BuiltinShaders.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CGlyphFont.h"
#include "engine/graphics/CGlyphSet.h"
#include "engine/graphics/CGraphicsDevice.h"

namespace vexa {

namespace {

int32_t scaled(int32_t v, float scale) { return int32_t(float(v) * scale); }

int32_t roundAway(float v) { return int32_t(v < 0 ? v - 0.5f : v + 0.5f); }

constexpr AllocInfo kGlyphBatchAlloc = {14, 0, nullptr};

}  // namespace

IGlyphQuadSink::~IGlyphQuadSink() = default;
void IGlyphQuadSink::SetGlyphShader(CPixelShader*, uint32_t, float) {}

CGlyphBatch* CGlyphBatch::Create(uint32_t capacity) { return Create(nullptr, capacity, nullptr); }

CGlyphBatch* CGlyphBatch::Create(CGraphicsDevice* device, uint32_t capacity, IMemoryAllocator* allocator) {
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    void* memory = allocator ? allocator->Alloc(sizeof(CGlyphBatch), &kGlyphBatchAlloc)
                             : ::operator new(sizeof(CGlyphBatch), std::nothrow);
    if (!memory) return nullptr;
    CGlyphBatch* batch = nullptr;
    try {
        batch = new (memory) CGlyphBatch(capacity);
    } catch (const std::bad_alloc&) {
        Free(static_cast<CGlyphBatch*>(memory), allocator);
        return nullptr;
    }
    batch->allocator_ = allocator;
    if (device) {
        const std::vector<uint8_t> code = GlyphDistanceFieldShaderCode();
        batch->pixelShader_ = device->CreatePixelShader(code.data(), uint32_t(code.size()));
    }
    return batch;
}

void CGlyphBatch::Free(CGlyphBatch* batch, IMemoryAllocator* allocator) {
    if (allocator)
        allocator->Free(batch);
    else
        ::operator delete(static_cast<void*>(batch));
}

CGlyphBatch::CGlyphBatch(uint32_t capacity) : quads_(capacity) {}

CGlyphBatch::~CGlyphBatch() {
    UnbindGlyphSet();
    if (previous_) previous_->Release();
    if (pixelShader_) pixelShader_->Release();
}

void CGlyphBatch::Destroy() {
    IMemoryAllocator* allocator = allocator_;
    this->~CGlyphBatch();
    Free(this, allocator);
}

bool CGlyphBatch::BindGlyphSet(CGlyphSet* set, bool lock) {
    if (bound_ || !set) return false;
    if (lock && !set->Lock()) return false;
    locked_ = lock;
    set->AddRef();
    bound_ = set;
    set->SelectFont(fontIndex);
    set->SelectPalette(paletteIndex);
    penX_ = penY_ = 0;
    quadCount_ = 0;
    return true;
}

void CGlyphBatch::UnbindGlyphSet() {
    if (!bound_) return;
    if (locked_) bound_->Unlock();
    locked_ = false;
    if (previous_) previous_->Release();
    previous_ = bound_;
    bound_ = nullptr;
}

bool CGlyphBatch::Place(const S_GLYPH_RECORD& g) {
    if (quadCount_ >= quads_.size()) return false;
    S_GLYPH_QUAD& q = quads_[quadCount_];
    if (!vertical) {
        const int32_t advance = scaled(g.advanceX, scaleX);
        if (advance + penX_ > lineLimit) {
            penY_ += lineHeight;
            penX_ = 0;
        }
        q.x0 = scaled(g.offsetX, scaleX) + originX + penX_;
        q.y0 = penY_ - scaled(g.bearingY, scaleY) + ascent + originY;
        penX_ += advance;
    } else {
        const int32_t advance = scaled(g.advanceY, scaleY);
        if (advance + penY_ > lineHeight) {
            penX_ -= lineLimit;
            penY_ = 0;
        }
        q.x0 = scaled(g.offsetXV, scaleX) - ascent + penX_ + originX;
        q.y0 = scaled(g.offsetYV, scaleY) + originY + penY_;
        penY_ += advance;
    }
    q.x1 = q.x0 + scaled(g.width, scaleX);
    q.y1 = q.y0 + scaled(g.height, scaleY);
    if (q.y0 >= layoutBox[3] || q.x0 >= layoutBox[2] || q.y1 < layoutBox[1] || q.x1 < layoutBox[0]) return false;
    ++quadCount_;
    return true;
}

void CGlyphBatch::PutChar(uint16_t c) {
    if (bound_) PutChar(bound_->ActiveTable(), c);
}

void CGlyphBatch::PutChar(const GlyphTable& table, uint16_t c) {
    if (!bound_) return;
    if (c == 10) {
        if (!vertical) {
            penY_ += lineHeight;
            penX_ = 0;
        } else {
            penX_ -= lineLimit;
            penY_ = 0;
        }
        return;
    }
    S_GLYPH_RECORD g;
    if (!table.Glyph(c, &g)) return;
    if (!Place(g)) return;
    S_GLYPH_QUAD& q = quads_[quadCount_ - 1];
    std::copy(std::begin(colours), std::end(colours), q.colours);
    q.quadParam = quadParam;
    q.uv = locked_ ? bound_->CacheGlyph(c) : bound_->FindGlyph(c);
    if (!q.uv) --quadCount_;
}

void CGlyphBatch::PutText16(const uint16_t* text, uint32_t count) {
    if (!text) return;
    for (uint32_t i = 0; i < count; ++i) {
        if (count == 0xFFFFFFFFu && text[i] == 0) break;
        PutChar(text[i]);
    }
}

void CGlyphBatch::PutTextMB(const char* text, uint32_t count) {
    if (!text) return;
    // Multibyte text always ends at its 0: a character is never decoded
    // from past it.
    for (uint32_t i = 0; i < count && *text != 0; ++i) {
        uint16_t c = 0;
        text += DecodeMultiByteChar(text, &c);
        PutChar(c);
    }
}

void CGlyphBatch::PutTextF(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    PutTextMB(buffer, 0xFFFFFFFFu);
}

int32_t CGlyphBatch::PutLine16(const uint16_t* text) {
    PutText16(text, 0xFFFFFFFFu);
    PutChar(10);
    return vertical ? lineLimit : lineHeight;
}

int32_t CGlyphBatch::PutLineMB(const char* text) {
    PutTextMB(text, 0xFFFFFFFFu);
    PutChar(10);
    return vertical ? lineLimit : lineHeight;
}

void CGlyphBatch::GetBounds(uint32_t first, uint32_t count, float out[4]) const {
    out[0] = out[1] = out[2] = out[3] = 0;
    if (count == 0 || first >= quadCount_) return;
    const uint32_t end = first + std::min(count, quadCount_ - first);
    const S_GLYPH_QUAD& q = quads_[first];
    out[0] = float(q.x0), out[1] = float(q.y0), out[2] = float(q.x1), out[3] = float(q.y1);
    for (uint32_t i = first + 1; i < end; ++i) {
        out[0] = std::min(out[0], float(quads_[i].x0));
        out[1] = std::min(out[1], float(quads_[i].y0));
        out[2] = std::max(out[2], float(quads_[i].x1));
        out[3] = std::max(out[3], float(quads_[i].y1));
    }
}

void CGlyphBatch::Draw(IGlyphQuadSink* sink, uint32_t first, uint32_t count) {
    DrawQuads(sink, first, count, false, 0, 0, 1, 1, 0);
}

void CGlyphBatch::DrawTransformed(IGlyphQuadSink* sink, uint32_t first, uint32_t count, float x, float y,
                                  float sx, float sy, uint32_t align) {
    DrawQuads(sink, first, count, true, x, y, sx, sy, align);
}

void CGlyphBatch::DrawQuads(IGlyphQuadSink* sink, uint32_t first, uint32_t count, bool transform, float x, float y,
                            float sx, float sy, uint32_t align) {
    if (!sink) return;
    const uint32_t n = first < quadCount_ ? std::min(count, quadCount_ - first) : 0;
    if (fontKindFlag && pixelShader_)
        sink->SetGlyphShader(pixelShader_, pixelShader_->GetParameterHandle("aTest"), kDistanceFieldAlphaTest);
    else
        sink->SetGlyphShader(nullptr, 0, 0);
    if (previous_) sink->SetGlyphTexture(previous_->Texture(5));
    float bounds[4];
    GetBounds(first, n, bounds);
    const float left = bounds[0], top = bounds[1], right = bounds[2], bottom = bounds[3];
    const float w = std::fabs(right - left), h = std::fabs(bottom - top);
    const float ws = w * sx, hs = h * sy;
    float ax = 0, ay = 0, ox = 0, oy = 0;
    switch (align) {
        case 0: ax = left + w / 2, ay = top + h / 2, ox = ax - ws / 2, oy = ay - hs / 2; break;
        case 1: ax = left, ay = top + h / 2, ox = ax, oy = ay - hs / 2; break;
        case 2: ax = right, ay = top + h / 2, ox = ax - ws, oy = ay - hs / 2; break;
        case 3: ax = left + w / 2, ay = top, ox = ax - ws / 2, oy = ay; break;
        case 4: ax = left + w / 2, ay = bottom, ox = ax - ws / 2, oy = ay - hs; break;
        case 5: ax = left, ay = top, ox = ax, oy = ay; break;
        case 6: ax = left, ay = bottom, ox = ax, oy = ay - hs; break;
        case 7: ax = right, ay = top, ox = ax - ws, oy = ay; break;
        case 8: ax = right, ay = bottom, ox = ax - ws, oy = ay - hs; break;
        default: break;
    }
    const float l = float(layoutBox[0]), t = float(layoutBox[1]), r = float(layoutBox[2]), b = float(layoutBox[3]);
    for (uint32_t i = first; i < first + n; ++i) {
        const S_GLYPH_QUAD& q = quads_[i];
        int32_t x0 = q.x0, y0 = q.y0, x1 = q.x1, y1 = q.y1;
        if (transform) {
            // Only the positions spread with the scale; each glyph keeps its size.
            const float fx = w != 0 ? (float(x0) - left) / w : 0.0f, fy = h != 0 ? (float(y0) - top) / h : 0.0f;
            const int32_t nx = roundAway(fx * ws + ox + x), ny = roundAway(fy * hs + oy + y);
            x1 = nx + std::abs(x1 - x0);
            y1 = ny + std::abs(y1 - y0);
            x0 = nx;
            y0 = ny;
        }
        float u0 = q.uv ? q.uv->uMin : 0, v0 = q.uv ? q.uv->vMin : 0;
        float u1 = q.uv ? q.uv->uMax : 0, v1 = q.uv ? q.uv->vMax : 0;
        float fx0 = float(x0), fy0 = float(y0), fx1 = float(x1), fy1 = float(y1);
        if (clip) {
            if (!(fx1 > l && fx0 < r && fy1 > t && fy0 < b)) continue;
            const float qw = fx1 - fx0, qh = fy1 - fy0;
            if (fx0 < l) {
                const float d = l - fx0;
                fx0 += d;
                u0 += d / qw * (u1 - u0);
            }
            if (fx1 > r) {
                const float d = fx1 - r;
                fx1 -= d;
                u1 -= d / qw * (u1 - u0);
            }
            if (fy0 < t) {
                const float d = t - fy0;
                fy0 += d;
                v0 += d / qh * (v1 - v0);
            }
            if (fy1 > b) {
                const float d = fy1 - b;
                fy1 -= d;
                v1 -= d / qh * (v1 - v0);
            }
        }
        uint32_t c[4];
        std::copy(std::begin(q.colours), std::end(q.colours), c);
        if (HasFade()) {
            auto column = [&](float px) {
                float f = 1;
                if (fade[0] > 0 && px < l + fade[0]) f = px > l ? 1 - (l + fade[0] - px) / fade[0] : 0;
                if (fade[2] > 0 && px > r - fade[2]) f *= px < r ? 1 - (px - (r - fade[2])) / fade[2] : 0;
                return f;
            };
            auto row = [&](float py) {
                float g = 1;
                if (fade[1] > 0 && py < t + fade[1]) g = py > t ? 1 - (t + fade[1] - py) / fade[1] : 0;
                if (fade[3] > 0 && py > b - fade[3]) g *= py < b ? 1 - (py - (b - fade[3])) / fade[3] : 0;
                return g;
            };
            const float factor[4] = {column(fx0) * row(fy0), column(fx1) * row(fy0), column(fx0) * row(fy1),
                                     column(fx1) * row(fy1)};
            for (int k = 0; k < 4; ++k) {
                const uint32_t alpha = uint32_t(float(c[k] >> 24) * factor[k]);
                c[k] = (c[k] & 0x00FFFFFFu) | alpha << 24;
            }
        }
        const int32_t ix0 = int32_t(fx0), iy0 = int32_t(fy0), ix1 = int32_t(fx1), iy1 = int32_t(fy1);
        const int32_t corners[8] = {ix0, iy0, ix1, iy0, ix0, iy1, ix1, iy1};
        const float uvs[8] = {u0, v0, u1, v0, u0, v1, u1, v1};
        sink->DrawQuad2D(corners, uvs, c, q.quadParam);
    }
}

}  // namespace vexa
