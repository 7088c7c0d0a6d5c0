#include "framework/prim/QVPrimLists2D.h"

#include <cmath>

#include "framework/shader/QVSharedVertexBuffer.h"

namespace brisal {

namespace {
constexpr float kLayoutScale = 1080.0f / 720.0f;
}

// ---- quads ----------------------------------------------------------------------

QVPrimQuads2D::QVPrimQuads2D(std::uint32_t quadCount, vexa::CTexture* texture) { createQuads(quadCount, texture); }

void QVPrimQuads2D::createQuads(std::uint32_t quadCount, vexa::CTexture* texture) {
    createVertices(kTriangleStrip, std::uint64_t(quadCount) * 6, texture);
    whitenVertices();
}

void QVPrimQuads2D::setQuad(std::uint32_t k, const float p0[3], const float p1[3], const float p2[3],
                            const float p3[3]) {
    Vertex* v = vertices();
    if (!v) return;
    auto put = [](Vertex& out, const float p[3]) { out.x = p[0], out.y = p[1], out.z = p[2], out.w = 1.0f; };
    const std::uint64_t first = std::uint64_t(k) * 6;
    if (k > 0) put(v[first - 1], p0);
    const float* corners[6] = {p0, p1, p2, p3, p3, p3};
    for (int i = 0; i < 6; ++i) put(v[first + i], corners[i]);
    raiseUsed(first + 6);
    markDirty();
}

void QVPrimQuads2D::setQuadRect(std::uint32_t k, const float p[3], const float size[2]) {
    const float p0[3] = {p[0], p[1], p[2]};
    const float p1[3] = {p[0] + size[0], p[1], p[2]};
    const float p2[3] = {p[0], p[1] + size[1], p[2]};
    const float p3[3] = {p[0] + size[0], p[1] + size[1], p[2]};
    setQuad(k, p0, p1, p2, p3);
}

void QVPrimQuads2D::setQuadUV(std::uint32_t k, const float uv0[2], const float uv1[2]) {
    Vertex* v = vertices();
    if (!v) return;
    const std::uint64_t first = std::uint64_t(k) * 6;
    if (k > 0) v[first - 1].u = uv0[0], v[first - 1].v = uv0[1];
    const float us[6] = {uv0[0], uv1[0], uv0[0], uv1[0], uv1[0], uv1[0]};
    const float vs[6] = {uv0[1], uv0[1], uv1[1], uv1[1], uv1[1], uv1[1]};
    for (int i = 0; i < 6; ++i) v[first + i].u = us[i], v[first + i].v = vs[i];
    markDirty();
}

void QVPrimQuads2D::setQuadColor(std::uint32_t k, std::uint32_t color) {
    Vertex* v = vertices();
    if (!v) return;
    for (int i = 0; i < 6; ++i) v[std::uint64_t(k) * 6 + i].color = color;
    markDirty();
}

// ---- lines ----------------------------------------------------------------------

QVPrimLines2D::QVPrimLines2D(std::uint32_t lineCount) { createLines(lineCount); }

void QVPrimLines2D::createLines(std::uint32_t lineCount) {
    createVertices(kLineList, std::uint64_t(lineCount) * 2, nullptr);
    lineCount_ = lineCount;
    whitenVertices();
}

void QVPrimLines2D::setLine(std::uint32_t i, const float p0[3], const float p1[3]) {
    Vertex* v = vertices();
    if (!v) return;
    Vertex& a = v[std::uint64_t(i) * 2];
    Vertex& b = v[std::uint64_t(i) * 2 + 1];
    a.x = p0[0], a.y = p0[1], a.z = p0[2], a.w = 1.0f;
    b.x = p1[0], b.y = p1[1], b.z = p1[2], b.w = 1.0f;
    raiseUsed(std::uint64_t(i) * 2 + 2);
    markDirty();
}

void QVPrimLines2D::setLineColor(std::uint32_t i, std::uint32_t color) {
    Vertex* v = vertices();
    if (!v) return;
    v[std::uint64_t(i) * 2].color = color;
    v[std::uint64_t(i) * 2 + 1].color = color;
    markDirty();
}

// ---- fan ------------------------------------------------------------------------

QVPrimFan2D::QVPrimFan2D() { createVertices(kTriangleList, 192, texture()); }

void QVPrimFan2D::setFan(const float centre[4], float radius, const float source[2], float textureWidth,
                         float textureHeight, std::uint32_t segments, float startAngle, float arcAngle) {
    if (segments != segments_) {
        segments_ = segments;
        releaseVertices();
        createVertices(kTriangleList, std::uint64_t(segments) * 3, texture());
    }
    for (int i = 0; i < 4; ++i) centre_[i] = centre[i];
    radius_ = radius;
    source_[0] = source[0], source_[1] = source[1];
    textureSize_[0] = textureWidth, textureSize_[1] = textureHeight;
    startAngle_ = startAngle;
    build(arcAngle);
    markDirty();
}

void QVPrimFan2D::build(float arc) {
    Vertex* v = vertices();
    if (!v || segments_ == 0) return;
    const float uvScale = doubleUV ? 2.0f : 1.0f;
    const float cx = (source_[0] + radius_) * kLayoutScale;
    const float cy = (source_[1] + radius_) * kLayoutScale;
    const float cu = cx / textureSize_[0] * uvScale, cv = cy / textureSize_[1] * uvScale;
    auto rim = [&](Vertex& out, float a) {
        const float s = std::sin(a), c = std::cos(a);
        const float rx = radius_ * s, ry = -radius_ * c;
        out.x = centre_[0] + rx, out.y = centre_[1] + ry, out.z = 0.0f, out.w = 1.0f;
        out.u = (rx * kLayoutScale + cx) / textureSize_[0] * uvScale;
        out.v = (ry * kLayoutScale + cy) / textureSize_[1] * uvScale;
    };
    const float count = float(segments_);
    for (std::uint32_t i = 0; i < segments_; ++i) {
        Vertex& c = v[3 * i];
        c.x = centre_[0], c.y = centre_[1], c.z = centre_[2], c.w = 1.0f;
        c.u = cu, c.v = cv;
        rim(v[3 * i + 1], startAngle_ + float(i) * arc / count);
        rim(v[3 * i + 2], startAngle_ + float(i + 1) * arc / count);
        raiseUsed(3 * std::uint64_t(i) + 3);
    }
    setColor(0xFFFFFFFFu);
}

}  // namespace brisal
