#include "platform/GraphicsDeviceRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/GraphicsDeviceContext.h"

namespace platform {

namespace {

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }
uint32_t unorm(float v, uint32_t max) { return uint32_t(std::lround(clamp01(v) * float(max))); }

uint16_t toHalf(float f) {
    uint32_t x;
    std::memcpy(&x, &f, 4);
    const uint32_t sign = (x >> 16) & 0x8000;
    int32_t exp = int32_t((x >> 23) & 0xFF) - 127 + 15;
    uint32_t mant = x & 0x7FFFFF;
    if (exp <= 0) return uint16_t(sign);
    if (exp >= 31) return uint16_t(sign | 0x7C00);
    return uint16_t(sign | uint32_t(exp) << 10 | mant >> 13);
}

float fromHalf(uint16_t h) {
    const uint32_t sign = uint32_t(h & 0x8000) << 16;
    const uint32_t exp = (h >> 10) & 0x1F;
    const uint32_t mant = h & 0x3FF;
    uint32_t x;
    if (exp == 0)
        x = sign;
    else if (exp == 31)
        x = sign | 0x7F800000 | mant << 13;
    else
        x = sign | (exp - 15 + 127) << 23 | mant << 13;
    float f;
    std::memcpy(&f, &x, 4);
    return f;
}

struct Vertex {
    float pos[4] = {0, 0, 0, 1};
    float colour[4] = {1, 1, 1, 1};
    float uv[2] = {0, 0};
};

bool sameName(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return i == a.size() && !b[i];
}

// Reads an element of a vertex buffer as up to four floats.
bool fetchElement(const uint8_t* p, uint32_t format, float out[4]) {
    switch (format) {
        case gpufmt::R32G32B32A32_FLOAT:
            std::memcpy(out, p, 16);
            return true;
        case gpufmt::R32G32B32_FLOAT:
            std::memcpy(out, p, 12);
            return true;
        case gpufmt::R32G32_FLOAT:
            std::memcpy(out, p, 8);
            return true;
        case gpufmt::R32_FLOAT:
            std::memcpy(out, p, 4);
            return true;
        default:
            return gpuDecodeColor(format, p, out);
    }
}

// Looks a variable up by name in a shader's constant buffers and copies its
// floats out of the buffer bound to that slot.
bool readConstant(const GpuContext& c, GpuShaderStage stage, const char* name, float* out, size_t floats) {
    const GpuShader* s = c.shader(stage);
    if (!s) return false;
    const GpuShaderInfo& info = s->info();
    for (size_t i = 0; i < info.constantBuffers.size(); ++i) {
        for (const GpuShaderVariable& v : info.constantBuffers[i].variables) {
            if (v.name != name) continue;
            uint32_t slot = uint32_t(i);
            for (const GpuBindingInfo& b : info.bindings)
                if (b.type == GpuBindingType::ConstantBuffer && b.name == info.constantBuffers[i].name)
                    slot = b.bindPoint;
            const GpuBuffer* buf = c.constantBuffer(stage, slot);
            if (!buf || uint64_t(v.offset) + floats * 4 > buf->bytes().size()) return false;
            std::memcpy(out, buf->bytes().data() + v.offset, floats * 4);
            return true;
        }
    }
    return false;
}

struct Sampler {
    const GpuTexture* texture = nullptr;
    uint32_t format = 0;
    uint32_t firstSlice = 0;
    uint32_t addressU = 1, addressV = 1;
};

int32_t address(int32_t i, int32_t size, uint32_t mode) {
    if (mode == 1) {  // wrap
        i %= size;
        return i < 0 ? i + size : i;
    }
    return std::clamp(i, 0, size - 1);  // clamp, and the rest as clamp
}

// Nearest texel of level 0.
void sample(const Sampler& s, float u, float v, float out[4]) {
    out[0] = out[1] = out[2] = out[3] = 0;
    if (!s.texture) return;
    const GpuSubresource* sub = s.texture->subresource(s.firstSlice * s.texture->levels());
    if (!sub) return;
    GpuFormatInfo f;
    if (!gpuFormatInfo(s.format, &f) || f.blockSize != 1) return;
    const int32_t x = address(int32_t(std::floor(u * float(sub->width))), int32_t(sub->width), s.addressU);
    const int32_t y = address(int32_t(std::floor(v * float(sub->height))), int32_t(sub->height), s.addressV);
    gpuDecodeColor(s.format, &sub->bytes[size_t(y) * sub->rowPitch + size_t(x) * f.blockBytes], out);
}

float blendFactor(uint8_t code, const float src[4], const float dst[4], const float constant[4], int ch) {
    switch (code) {
        case 1:
            return 0;
        case 2:
            return 1;
        case 3:
            return src[ch];
        case 4:
            return 1 - src[ch];
        case 5:
            return src[3];
        case 6:
            return 1 - src[3];
        case 7:
            return dst[3];
        case 8:
            return 1 - dst[3];
        case 9:
            return dst[ch];
        case 10:
            return 1 - dst[ch];
        case 11:
            return ch == 3 ? 1 : std::min(src[3], 1 - dst[3]);
        case 14:
            return constant[ch];
        case 15:
            return 1 - constant[ch];
        default:
            return 1;
    }
}

float blendOp(uint8_t op, float s, float d) {
    switch (op) {
        case 2:
            return s - d;
        case 3:
            return d - s;
        case 4:
            return std::min(s, d);
        case 5:
            return std::max(s, d);
        default:
            return s + d;
    }
}

bool compare(uint32_t func, float a, float b) {
    switch (func) {
        case 1:
            return false;
        case 2:
            return a < b;
        case 3:
            return a == b;
        case 4:
            return a <= b;
        case 5:
            return a > b;
        case 6:
            return a != b;
        case 7:
            return a >= b;
        default:
            return true;
    }
}

class Raster {
public:
    explicit Raster(GpuContext& c) : c_(c) {}

    bool prepare() {
        const GpuShader* vs = c_.shader(GpuShaderStage::Vertex);
        const GpuShader* ps = c_.shader(GpuShaderStage::Pixel);
        if (!vs || !ps || !c_.inputLayout()) return false;
        vsBehaviour_ = vs->info().behaviour;
        psBehaviour_ = ps->info().behaviour;
        if (vsBehaviour_ != kGpuVsImmediate && vsBehaviour_ != kGpuVsPassThrough) return false;
        if (psBehaviour_ != kGpuPsConstantColour && psBehaviour_ != kGpuPsDistanceFieldGlyph &&
            psBehaviour_ != kGpuPsGaussianBlur &&
            (psBehaviour_ < kGpuPsBuiltin || psBehaviour_ > kGpuPsBuiltin + 9 ||
             psBehaviour_ == kGpuPsBuiltin + 5))
            return false;
        if (c_.viewportCount() == 0) return false;
        vp_ = c_.viewport(0);
        for (float f : {vp_.x, vp_.y, vp_.width, vp_.height})
            if (!(std::fabs(f) < 1e6f)) return false;
        if (vsBehaviour_ == kGpuVsImmediate) {
            if (!readConstant(c_, GpuShaderStage::Vertex, "vexaViewport", transform_, 4)) return false;
            if (!readConstant(c_, GpuShaderStage::Vertex, "vexaColorScale", colourScale_, 4))
                std::fill(colourScale_, colourScale_ + 4, 1.0f);
        }
        if (psBehaviour_ == kGpuPsConstantColour) {
            const GpuBuffer* b = c_.constantBuffer(GpuShaderStage::Pixel, 0);
            if (!b || b->bytes().size() < 16) return false;
            std::memcpy(constColour_, b->bytes().data(), 16);
        }
        if (psBehaviour_ == kGpuPsDistanceFieldGlyph &&
            !readConstant(c_, GpuShaderStage::Pixel, "aTest", &distanceTest_, 1))
            distanceTest_ = 0;
        if (psBehaviour_ == kGpuPsGaussianBlur) {
            // Without its constants the pass would draw an arbitrary kernel.
            if (!readConstant(c_, GpuShaderStage::Pixel, "fBlurWeights", blurWeights_, kBlurTaps) ||
                !readConstant(c_, GpuShaderStage::Pixel, "fBlurStep", blurStep_, 2))
                return false;
        }
        alphaTest_ = psBehaviour_ >= kGpuPsBuiltin && psBehaviour_ <= kGpuPsBuiltin + 4 &&
                     readConstant(c_, GpuShaderStage::Pixel, "vATest", &alphaRef_, 1);
        if (const GpuView* v = c_.shaderView(GpuShaderStage::Pixel, 0)) {
            if (!v->resource()->isBuffer()) {
                tex_.texture = static_cast<const GpuTexture*>(v->resource());
                tex_.format = v->desc().format;
                tex_.firstSlice = v->desc().firstSlice;
            }
        }
        if (const GpuSamplerState* s = c_.sampler(GpuShaderStage::Pixel, 0)) {
            tex_.addressU = s->desc().addressU;
            tex_.addressV = s->desc().addressV;
        }
        for (const GpuInputElement& e : c_.inputLayout()->elements()) {
            if (sameName(e.semanticName, "POSITION") && e.semanticIndex == 0) position_ = &e;
            if (sameName(e.semanticName, "COLOR") && e.semanticIndex == 0) colour_ = &e;
            if (sameName(e.semanticName, "TEXCOORD") && e.semanticIndex == 0) texcoord_ = &e;
        }
        return position_ != nullptr;
    }

    bool vertex(uint32_t index, uint32_t instance, Vertex* out) {
        Vertex v;
        auto fetch = [&](const GpuInputElement* e, float* dst, size_t n) {
            if (!e) return true;
            const GpuBuffer* b = c_.vertexBuffer(e->slot);
            if (!b) return false;
            const uint64_t at = uint64_t(c_.vertexOffset(e->slot)) +
                                uint64_t(e->perInstance ? instance : index) * c_.vertexStride(e->slot) +
                                e->offset;
            GpuFormatInfo f;
            if (!gpuFormatInfo(e->format, &f) || at + f.blockBytes > b->bytes().size()) return false;
            float tmp[4] = {0, 0, 0, 1};
            if (!fetchElement(b->bytes().data() + at, e->format, tmp)) return false;
            std::copy(tmp, tmp + n, dst);
            return true;
        };
        float pos[4] = {0, 0, 0, 1};
        if (!fetch(position_, pos, 4) || !fetch(colour_, v.colour, 4) || !fetch(texcoord_, v.uv, 2))
            return false;
        if (position_->format == gpufmt::R32G32B32_FLOAT || position_->format == gpufmt::R32G32_FLOAT)
            pos[3] = 1;
        if (position_->format == gpufmt::R32G32_FLOAT) pos[2] = 0;
        if (vsBehaviour_ == kGpuVsImmediate) {
            v.pos[0] = pos[0] * transform_[0] + transform_[2];
            v.pos[1] = pos[1] * transform_[1] + transform_[3];
            v.pos[2] = pos[2];
            v.pos[3] = 1;
            for (int i = 0; i < 4; ++i) v.colour[i] *= colourScale_[i];
        } else {
            std::copy(pos, pos + 4, v.pos);
        }
        // Into pixels: the centre of pixel (x, y) is at (x + 0.5, y + 0.5).
        const float w = v.pos[3] != 0 ? v.pos[3] : 1;
        out->pos[0] = vp_.x + (v.pos[0] / w + 1) * 0.5f * vp_.width;
        out->pos[1] = vp_.y + (1 - v.pos[1] / w) * 0.5f * vp_.height;
        out->pos[2] = vp_.minDepth + v.pos[2] / w * (vp_.maxDepth - vp_.minDepth);
        out->pos[3] = 1;
        std::copy(v.colour, v.colour + 4, out->colour);
        std::copy(v.uv, v.uv + 2, out->uv);
        return true;
    }

    void bounds(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) const {
        *x0 = int32_t(std::floor(vp_.x));
        *y0 = int32_t(std::floor(vp_.y));
        *x1 = int32_t(std::ceil(vp_.x + vp_.width));
        *y1 = int32_t(std::ceil(vp_.y + vp_.height));
        if (c_.rasterizer().scissor && c_.scissorCount() > 0) {
            const GpuRect& r = c_.scissor(0);
            *x0 = std::max(*x0, r.left);
            *y0 = std::max(*y0, r.top);
            *x1 = std::min(*x1, r.right);
            *y1 = std::min(*y1, r.bottom);
        }
    }

    void shade(int32_t x, int32_t y, const Vertex& v) {
        float out[4] = {0, 0, 0, 0};
        float alpha = 1;
        const uint32_t entry = psBehaviour_ - kGpuPsBuiltin;
        if (psBehaviour_ == kGpuPsConstantColour) {
            std::copy(constColour_, constColour_ + 4, out);
            alpha = out[3];
        } else if (psBehaviour_ == kGpuPsGaussianBlur) {
            for (int k = -(kBlurTaps - 1); k < kBlurTaps; ++k) {
                float t[4];
                sample(tex_, v.uv[0] + float(k) * blurStep_[0], v.uv[1] + float(k) * blurStep_[1], t);
                const float w = blurWeights_[k < 0 ? -k : k];
                for (int i = 0; i < 4; ++i) out[i] += w * t[i];
            }
            alpha = out[3];
        } else if (psBehaviour_ == kGpuPsDistanceFieldGlyph) {
            float t[4], tx[4], ty[4];
            sample(tex_, v.uv[0], v.uv[1], t);
            const float a = t[3];
            if (a - distanceTest_ < 0) return;
            // Forward differences stand in for the quad's derivatives.
            sample(tex_, v.uv[0] + uvDx_[0], v.uv[1] + uvDx_[1], tx);
            sample(tex_, v.uv[0] + uvDy_[0], v.uv[1] + uvDy_[1], ty);
            const float w = std::fabs(tx[3] - a) + std::fabs(ty[3] - a);
            const float edge = w > 0 ? std::clamp((a - (0.5f - w)) / (2 * w), 0.0f, 1.0f) : (a >= 0.5f ? 1.0f : 0.0f);
            std::copy(v.colour, v.colour + 3, out);
            out[3] = edge * edge * (3 - 2 * edge) * v.colour[3];
            alpha = out[3];
        } else {
            float t[4] = {1, 1, 1, 1};
            if (entry != 0 && entry != 7 && entry != 8) sample(tex_, v.uv[0], v.uv[1], t);
            switch (entry) {
                case 0:
                    std::copy(v.colour, v.colour + 4, out);
                    break;
                case 1:
                case 2:
                    for (int i = 0; i < 3; ++i) out[i] = (entry == 2 ? 2 : 1) * t[i] * v.colour[i];
                    out[3] = v.colour[3];
                    break;
                case 3:
                case 4:
                    for (int i = 0; i < 4; ++i) out[i] = (entry == 4 ? 2 : 1) * t[i] * v.colour[i];
                    break;
                case 6:
                    std::copy(t, t + 4, out);
                    break;
                case 9: {
                    float gamma = 1;
                    readConstant(c_, GpuShaderStage::Pixel, "gamma", &gamma, 1);
                    for (int i = 0; i < 3; ++i) out[i] = std::exp2(std::log2(t[i]) * gamma);
                    out[3] = t[3];
                    break;
                }
                default:
                    return;  // depth-only entries write no colour
            }
            alpha = out[3];
        }
        if (alphaTest_ && alpha - alphaRef_ < 0) return;
        if (!depthTest(x, y, v.pos[2])) return;
        const GpuBlendDesc& blend = c_.blend();
        for (uint32_t t = 0; t < kGpuTargetSlots; ++t) {
            const GpuView* view = c_.target(t);
            if (!view || view->resource()->isBuffer()) continue;
            auto* tex = static_cast<GpuTexture*>(view->resource());
            GpuSubresource* s =
                tex->subresource(view->desc().firstLevel + view->desc().firstSlice * tex->levels());
            GpuFormatInfo f;
            if (!s || !gpuFormatInfo(view->desc().format, &f) || x < 0 || y < 0 || uint32_t(x) >= s->width ||
                uint32_t(y) >= s->height)
                continue;
            uint8_t* texel = &s->bytes[size_t(y) * s->rowPitch + size_t(x) * f.blockBytes];
            const GpuTargetBlend& b = blend.targets[blend.independentBlend ? t : 0];
            float dst[4] = {0, 0, 0, 1};
            if (!gpuDecodeColor(view->desc().format, texel, dst)) continue;
            float result[4];
            for (int ch = 0; ch < 4; ++ch) {
                if (!b.enable) {
                    result[ch] = out[ch];
                    continue;
                }
                const bool a = ch == 3;
                const float sf = blendFactor(a ? b.srcAlpha : b.srcColor, out, dst, c_.blendFactor(), ch);
                const float df = blendFactor(a ? b.dstAlpha : b.dstColor, out, dst, c_.blendFactor(), ch);
                result[ch] = blendOp(a ? b.alphaOp : b.colorOp, out[ch] * sf, dst[ch] * df);
            }
            for (int ch = 0; ch < 4; ++ch)
                if (!(b.writeMask >> ch & 1)) result[ch] = dst[ch];
            gpuEncodeColor(view->desc().format, result, texel);
        }
    }

    bool depthTest(int32_t x, int32_t y, float z) {
        const GpuView* dv = c_.depthView();
        const GpuDepthStencilDesc& ds = c_.depthStencil();
        if (!dv || !ds.depthEnable) return true;
        auto* tex = static_cast<GpuTexture*>(dv->resource());
        GpuSubresource* s = tex->subresource(dv->desc().firstLevel + dv->desc().firstSlice * tex->levels());
        if (!s || x < 0 || y < 0 || uint32_t(x) >= s->width || uint32_t(y) >= s->height) return false;
        const uint32_t format = dv->desc().format;
        GpuFormatInfo f;
        gpuFormatInfo(format, &f);
        uint8_t* texel = &s->bytes[size_t(y) * s->rowPitch + size_t(x) * f.blockBytes];
        float stored;
        if (format == gpufmt::D32_FLOAT) {
            std::memcpy(&stored, texel, 4);
        } else if (format == gpufmt::D24_UNORM_S8_UINT) {
            uint32_t w;
            std::memcpy(&w, texel, 4);
            stored = float(w & 0xFFFFFF) / 16777215.0f;
        } else if (format == gpufmt::D16_UNORM) {
            uint16_t w;
            std::memcpy(&w, texel, 2);
            stored = float(w) / 65535.0f;
        } else {
            return true;
        }
        if (!compare(ds.depthFunc, z, stored)) return false;
        if (ds.depthWrite) gpuClearDepthTexel(format, texel, GpuClearDepth, z, 0);
        return true;
    }

    // Edge function; positive inside a triangle that runs clockwise on
    // screen (y grows downwards).
    static float edge(const float* a, const float* b, float px, float py) {
        return (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]);
    }
    // Top-left rule on a clockwise triangle: a top edge runs right, a left
    // edge runs up (y grows downwards).
    static bool topLeft(const float* a, const float* b) {
        const float dx = b[0] - a[0], dy = b[1] - a[1];
        return (dy == 0 && dx > 0) || dy < 0;
    }

    // Positions far outside any target (or not numbers) are dropped whole
    // rather than clipped: screen-space drawing never makes them.
    static bool onScreen(const Vertex& v) {
        return std::fabs(v.pos[0]) < 1e6f && std::fabs(v.pos[1]) < 1e6f && std::isfinite(v.pos[2]);
    }

    void triangle(Vertex a, Vertex b, Vertex c) {
        if (!onScreen(a) || !onScreen(b) || !onScreen(c)) return;
        float area = edge(a.pos, b.pos, c.pos[0], c.pos[1]);
        if (area == 0) return;
        const bool clockwise = area > 0;
        const GpuRasterizerDesc& r = c_.rasterizer();
        const bool front = clockwise != r.frontCounterClockwise;
        if ((r.cull == 2 && front) || (r.cull == 3 && !front)) return;
        if (!clockwise) {
            std::swap(b, c);
            area = -area;
        }
        // Texture-coordinate change per pixel step, for shaders that take
        // derivatives.
        for (int i = 0; i < 2; ++i) {
            uvDx_[i] = (-(c.pos[1] - b.pos[1]) * a.uv[i] - (a.pos[1] - c.pos[1]) * b.uv[i] -
                        (b.pos[1] - a.pos[1]) * c.uv[i]) / area;
            uvDy_[i] = ((c.pos[0] - b.pos[0]) * a.uv[i] + (a.pos[0] - c.pos[0]) * b.uv[i] +
                        (b.pos[0] - a.pos[0]) * c.uv[i]) / area;
        }
        int32_t bx0, by0, bx1, by1;
        bounds(&bx0, &by0, &bx1, &by1);
        const int32_t x0 = std::max(bx0, int32_t(std::floor(std::min({a.pos[0], b.pos[0], c.pos[0]}))));
        const int32_t x1 = std::min(bx1, int32_t(std::ceil(std::max({a.pos[0], b.pos[0], c.pos[0]}))));
        const int32_t y0 = std::max(by0, int32_t(std::floor(std::min({a.pos[1], b.pos[1], c.pos[1]}))));
        const int32_t y1 = std::min(by1, int32_t(std::ceil(std::max({a.pos[1], b.pos[1], c.pos[1]}))));
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                const float w0 = edge(b.pos, c.pos, px, py);
                const float w1 = edge(c.pos, a.pos, px, py);
                const float w2 = edge(a.pos, b.pos, px, py);
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                if ((w0 == 0 && !topLeft(b.pos, c.pos)) || (w1 == 0 && !topLeft(c.pos, a.pos)) ||
                    (w2 == 0 && !topLeft(a.pos, b.pos)))
                    continue;
                Vertex v;
                const float l0 = w0 / area, l1 = w1 / area, l2 = w2 / area;
                v.pos[2] = l0 * a.pos[2] + l1 * b.pos[2] + l2 * c.pos[2];
                for (int i = 0; i < 4; ++i)
                    v.colour[i] = l0 * a.colour[i] + l1 * b.colour[i] + l2 * c.colour[i];
                for (int i = 0; i < 2; ++i) v.uv[i] = l0 * a.uv[i] + l1 * b.uv[i] + l2 * c.uv[i];
                shade(x, y, v);
            }
        }
    }

    // Diamond-exit lines approximated by stepping along the major axis: one
    // pixel per centre crossed, the last endpoint's pixel left out.
    void line(const Vertex& a, const Vertex& b) {
        uvDx_[0] = uvDx_[1] = uvDy_[0] = uvDy_[1] = 0;
        int32_t bx0, by0, bx1, by1;
        bounds(&bx0, &by0, &bx1, &by1);
        const float dx = b.pos[0] - a.pos[0], dy = b.pos[1] - a.pos[1];
        const bool xMajor = std::fabs(dx) >= std::fabs(dy);
        const float len = xMajor ? std::fabs(dx) : std::fabs(dy);
        if (len == 0) return;
        const float start = xMajor ? a.pos[0] : a.pos[1];
        const float end = xMajor ? b.pos[0] : b.pos[1];
        // Pixels whose centre along the major axis lies in [start, end).
        const bool up = end >= start;
        if (!onScreen(a) || !onScreen(b)) return;
        const int32_t s0 = up ? int32_t(std::ceil(start - 0.5f)) : int32_t(std::floor(start - 0.5f));
        const int32_t s1 = up ? int32_t(std::ceil(end - 0.5f)) : int32_t(std::floor(end - 0.5f));
        const int32_t step = up ? 1 : -1;
        // Only the part inside the bounds is walked, however long the line.
        const int32_t lo = xMajor ? bx0 : by0, hi = xMajor ? bx1 : by1;
        int32_t first = s0, last = s1;
        if (up) {
            first = std::max(first, lo);
            last = std::min(last, hi);
            if (first >= last) return;
        } else {
            first = std::min(first, hi - 1);
            last = std::max(last, lo - 1);
            if (first <= last) return;
        }
        for (int32_t s = first; s != last; s += step) {
            const float t = std::clamp((float(s) + 0.5f - start) / (end - start), 0.0f, 1.0f);
            const float other = xMajor ? a.pos[1] + dy * t : a.pos[0] + dx * t;
            const int32_t o = int32_t(std::floor(other));
            const int32_t x = xMajor ? s : o, y = xMajor ? o : s;
            if (x < bx0 || x >= bx1 || y < by0 || y >= by1) continue;
            Vertex v;
            v.pos[2] = a.pos[2] + (b.pos[2] - a.pos[2]) * t;
            for (int i = 0; i < 4; ++i) v.colour[i] = a.colour[i] + (b.colour[i] - a.colour[i]) * t;
            for (int i = 0; i < 2; ++i) v.uv[i] = a.uv[i] + (b.uv[i] - a.uv[i]) * t;
            shade(x, y, v);
        }
    }

    void point(const Vertex& a) {
        uvDx_[0] = uvDx_[1] = uvDy_[0] = uvDy_[1] = 0;
        int32_t bx0, by0, bx1, by1;
        bounds(&bx0, &by0, &bx1, &by1);
        if (!onScreen(a)) return;
        const int32_t x = int32_t(std::floor(a.pos[0])), y = int32_t(std::floor(a.pos[1]));
        if (x >= bx0 && x < bx1 && y >= by0 && y < by1) shade(x, y, a);
    }

private:
    GpuContext& c_;
    uint32_t vsBehaviour_ = 0, psBehaviour_ = 0;
    GpuViewport vp_;
    float transform_[4] = {};
    float colourScale_[4] = {1, 1, 1, 1};
    float constColour_[4] = {};
    bool alphaTest_ = false;
    float distanceTest_ = 0;
    static constexpr int kBlurTaps = 8;
    float blurWeights_[kBlurTaps] = {};
    float blurStep_[2] = {};
    float uvDx_[2] = {}, uvDy_[2] = {};
    float alphaRef_ = 0;
    Sampler tex_;
    const GpuInputElement* position_ = nullptr;
    const GpuInputElement* colour_ = nullptr;
    const GpuInputElement* texcoord_ = nullptr;
};

}  // namespace

bool gpuEncodeColor(uint32_t format, const float c[4], uint8_t* out) {
    using namespace gpufmt;
    switch (format) {
        case R8G8B8A8_UNORM:
        case R8G8B8A8_UNORM_SRGB:
            for (int i = 0; i < 4; ++i) out[i] = uint8_t(unorm(c[i], 255));
            return true;
        case B8G8R8A8_UNORM:
        case B8G8R8A8_UNORM_SRGB:
        case B8G8R8X8_UNORM:
            out[0] = uint8_t(unorm(c[2], 255));
            out[1] = uint8_t(unorm(c[1], 255));
            out[2] = uint8_t(unorm(c[0], 255));
            out[3] = format == B8G8R8X8_UNORM ? 255 : uint8_t(unorm(c[3], 255));
            return true;
        case R8_UNORM:
            out[0] = uint8_t(unorm(c[0], 255));
            return true;
        case A8_UNORM:
            out[0] = uint8_t(unorm(c[3], 255));
            return true;
        case R8G8_UNORM:
            out[0] = uint8_t(unorm(c[0], 255));
            out[1] = uint8_t(unorm(c[1], 255));
            return true;
        case R10G10B10A2_UNORM: {
            const uint32_t v =
                unorm(c[0], 1023) | unorm(c[1], 1023) << 10 | unorm(c[2], 1023) << 20 | unorm(c[3], 3) << 30;
            std::memcpy(out, &v, 4);
            return true;
        }
        case R16_UNORM: {
            const uint16_t v = uint16_t(unorm(c[0], 65535));
            std::memcpy(out, &v, 2);
            return true;
        }
        case R16G16B16A16_UNORM:
            for (int i = 0; i < 4; ++i) {
                const uint16_t v = uint16_t(unorm(c[i], 65535));
                std::memcpy(out + 2 * i, &v, 2);
            }
            return true;
        case R16_FLOAT:
        case R16G16_FLOAT:
        case R16G16B16A16_FLOAT: {
            const int n = format == R16_FLOAT ? 1 : format == R16G16_FLOAT ? 2 : 4;
            for (int i = 0; i < n; ++i) {
                const uint16_t h = toHalf(c[i]);
                std::memcpy(out + 2 * i, &h, 2);
            }
            return true;
        }
        case R32_FLOAT:
            std::memcpy(out, c, 4);
            return true;
        case R32G32_FLOAT:
            std::memcpy(out, c, 8);
            return true;
        case R32G32B32A32_FLOAT:
            std::memcpy(out, c, 16);
            return true;
        default:
            return false;
    }
}

bool gpuDecodeColor(uint32_t format, const uint8_t* p, float c[4]) {
    using namespace gpufmt;
    c[0] = c[1] = c[2] = 0;
    c[3] = 1;
    switch (format) {
        case R8G8B8A8_UNORM:
        case R8G8B8A8_UNORM_SRGB:
            for (int i = 0; i < 4; ++i) c[i] = float(p[i]) / 255.0f;
            return true;
        case B8G8R8A8_UNORM:
        case B8G8R8A8_UNORM_SRGB:
        case B8G8R8X8_UNORM:
            c[0] = float(p[2]) / 255.0f;
            c[1] = float(p[1]) / 255.0f;
            c[2] = float(p[0]) / 255.0f;
            c[3] = format == B8G8R8X8_UNORM ? 1.0f : float(p[3]) / 255.0f;
            return true;
        case R8_UNORM:
            c[0] = float(p[0]) / 255.0f;
            return true;
        case A8_UNORM:
            c[3] = float(p[0]) / 255.0f;
            return true;
        case R8G8_UNORM:
            c[0] = float(p[0]) / 255.0f;
            c[1] = float(p[1]) / 255.0f;
            return true;
        case R10G10B10A2_UNORM: {
            uint32_t v;
            std::memcpy(&v, p, 4);
            c[0] = float(v & 1023) / 1023.0f;
            c[1] = float(v >> 10 & 1023) / 1023.0f;
            c[2] = float(v >> 20 & 1023) / 1023.0f;
            c[3] = float(v >> 30) / 3.0f;
            return true;
        }
        case R16_UNORM: {
            uint16_t v;
            std::memcpy(&v, p, 2);
            c[0] = float(v) / 65535.0f;
            return true;
        }
        case R16G16B16A16_UNORM:
            for (int i = 0; i < 4; ++i) {
                uint16_t v;
                std::memcpy(&v, p + 2 * i, 2);
                c[i] = float(v) / 65535.0f;
            }
            return true;
        case R16_FLOAT:
        case R16G16_FLOAT:
        case R16G16B16A16_FLOAT: {
            const int n = format == R16_FLOAT ? 1 : format == R16G16_FLOAT ? 2 : 4;
            for (int i = 0; i < n; ++i) {
                uint16_t h;
                std::memcpy(&h, p + 2 * i, 2);
                c[i] = fromHalf(h);
            }
            return true;
        }
        case R32_FLOAT:
            std::memcpy(c, p, 4);
            return true;
        case R32G32_FLOAT:
            std::memcpy(c, p, 8);
            return true;
        case R32G32B32A32_FLOAT:
            std::memcpy(c, p, 16);
            return true;
        default:
            return false;
    }
}

size_t gpuClearDepthTexel(uint32_t format, uint8_t* texel, uint32_t flags, float depth, uint8_t stencil) {
    switch (format) {
        case gpufmt::D32_FLOAT:
            if (flags & GpuClearDepth) std::memcpy(texel, &depth, 4);
            return 4;
        case gpufmt::D24_UNORM_S8_UINT: {
            uint32_t w;
            std::memcpy(&w, texel, 4);
            if (flags & GpuClearDepth) w = (w & 0xFF000000u) | unorm(depth, 0xFFFFFF);
            if (flags & GpuClearStencil) w = (w & 0xFFFFFFu) | uint32_t(stencil) << 24;
            std::memcpy(texel, &w, 4);
            return 4;
        }
        case gpufmt::D16_UNORM: {
            if (flags & GpuClearDepth) {
                const uint16_t w = uint16_t(unorm(depth, 65535));
                std::memcpy(texel, &w, 2);
            }
            return 2;
        }
        default: {
            GpuFormatInfo f;
            return gpuFormatInfo(format, &f) && f.blockBytes ? f.blockBytes : 4;
        }
    }
}

uint64_t gpuRasterizeDraw(GpuContext& context, uint32_t start, uint32_t count, bool indexed,
                          int32_t baseVertex, uint32_t instances) {
    Raster r(context);
    if (count == 0 || !r.prepare()) return 0;
    const GpuBuffer* ib = context.indexBuffer();
    const uint32_t indexBytes = context.indexFormat() == gpufmt::R32_UINT ? 4 : 2;
    if (indexed &&
        (!ib || (context.indexFormat() != gpufmt::R16_UINT && context.indexFormat() != gpufmt::R32_UINT)))
        return 0;
    auto indexAt = [&](uint32_t i, uint32_t* out) {
        if (!indexed) {
            *out = start + i;
            return true;
        }
        const uint64_t at = context.indexOffset() + uint64_t(start + i) * indexBytes;
        if (at + indexBytes > ib->bytes().size()) return false;
        uint32_t v = 0;
        std::memcpy(&v, ib->bytes().data() + at, indexBytes);
        *out = uint32_t(int64_t(v) + baseVertex);
        return true;
    };
    uint64_t processed = 0;
    const uint32_t topology = context.topology();
    for (uint32_t inst = 0; inst < instances; ++inst) {
        std::vector<Vertex> verts;
        verts.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t index;
            Vertex v;
            if (!indexAt(i, &index) || !r.vertex(index, inst, &v)) return processed;
            verts.push_back(v);
        }
        processed += verts.size();
        switch (topology) {
            case GpuTopologyPointList:
                for (const Vertex& v : verts) r.point(v);
                break;
            case GpuTopologyLineList:
                for (size_t i = 0; i + 1 < verts.size(); i += 2) r.line(verts[i], verts[i + 1]);
                break;
            case GpuTopologyLineStrip:
                for (size_t i = 0; i + 1 < verts.size(); ++i) r.line(verts[i], verts[i + 1]);
                break;
            case GpuTopologyTriangleList:
                for (size_t i = 0; i + 2 < verts.size(); i += 3)
                    r.triangle(verts[i], verts[i + 1], verts[i + 2]);
                break;
            case GpuTopologyTriangleStrip:
                for (size_t i = 0; i + 2 < verts.size(); ++i) {
                    if (i % 2 == 0)
                        r.triangle(verts[i], verts[i + 1], verts[i + 2]);
                    else
                        r.triangle(verts[i + 1], verts[i], verts[i + 2]);
                }
                break;
            default:
                break;
        }
    }
    return processed;
}

}  // namespace platform
