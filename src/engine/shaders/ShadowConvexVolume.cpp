#include "engine/shaders/ShadowConvexVolume.h"

#include <algorithm>
#include <cmath>

namespace vexa {

using namespace shadowmath;

const uint8_t kShadowEdges[12][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7},
                                     {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
const uint8_t kShadowEdgeFaces[12][2] = {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 2}, {1, 3},
                                         {1, 4}, {1, 5}, {2, 4}, {2, 5}, {3, 4}, {3, 5}};
const uint8_t kShadowFaceCorners[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 4, 5},
                                          {2, 3, 6, 7}, {0, 2, 4, 6}, {1, 3, 5, 7}};

namespace shadowmath {

Vector4 Normalise3(const Vector4& v) {
    const float len = std::sqrt(Dot3(v, v));
    if (len <= 0.0f || !std::isfinite(len)) return v;
    return {v.x / len, v.y / len, v.z / len, 0.0f};
}

Vector4 Transform(const Vector4& p, const Matrix4& m) {
    Vector4 r;
    r.transform(p, m);
    return r;
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

Matrix4 Zero() {
    Matrix4 r{};
    return r;
}

void Translate(Matrix4* m, float x, float y, float z) {
    for (int i = 0; i < 4; ++i) {
        const float w = m->m[i][3];
        m->m[i][0] += w * x;
        m->m[i][1] += w * y;
        m->m[i][2] += w * z;
    }
}

}  // namespace shadowmath

void SShadowBox::Grow(float x, float y, float z) {
    min.x = std::min(min.x, x), min.y = std::min(min.y, y), min.z = std::min(min.z, z);
    max.x = std::max(max.x, x), max.y = std::max(max.y, y), max.z = std::max(max.z, z);
    min.w = max.w = 1.0f;
}

void SShadowBox::Grow(const SShadowBox& o) {
    min.x = std::min(min.x, o.min.x), min.y = std::min(min.y, o.min.y), min.z = std::min(min.z, o.min.z);
    max.x = std::max(max.x, o.max.x), max.y = std::max(max.y, o.max.y), max.z = std::max(max.z, o.max.z);
    min.w = max.w = 1.0f;
}

bool SClipPointSet::Add(const Vector4& p) {
    if (count >= kCapacity) return false;
    points[count++] = p;
    return true;
}

// ---- volume builders ----

void SConvexVolume::SetCornersFromBox(const Vector4& lo, const Vector4& hi) {
    for (int i = 0; i < 8; ++i)
        corners[i] = {(i & 4) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 1) ? hi.z : lo.z, 1.0f};
}

void SConvexVolume::SetFromBox(const Vector4& lo, const Vector4& hi) {
    SetCornersFromBox(lo, hi);
    planes[0] = {1, 0, 0, -lo.x};
    planes[1] = {-1, 0, 0, hi.x};
    planes[2] = {0, 1, 0, -lo.y};
    planes[3] = {0, -1, 0, hi.y};
    planes[4] = {0, 0, 1, -lo.z};
    planes[5] = {0, 0, -1, hi.z};
}

void SConvexVolume::SetFromBoxTransformed(const Vector4& lo, const Vector4& hi, const Matrix4& cornerMatrix,
                                          const Matrix4& planeMatrix) {
    SetFromBox(lo, hi);
    for (Vector4& c : corners) {
        c = Transform(c, cornerMatrix);
        if (std::fabs(c.w) > kShadowEpsilon) c = {c.x / c.w, c.y / c.w, c.z / c.w, 1.0f};
    }
    for (Vector4& p : planes) {
        p = Transform(p, planeMatrix);
        const float sq = Dot3(p, p);
        if (sq > kShadowEpsilon) p = Scale(p, 1.0f / std::sqrt(sq));
    }
}

void SConvexVolume::SetCornersFromOrientedBox(const SOrientedBoxRows& b) {
    const Vector4& a = b.axis[0];
    const Vector4& bb = b.axis[1];
    const Vector4& c = b.axis[2];
    const Vector4 c0{b.centre.x - a.x - bb.x - c.x, b.centre.y - a.y - bb.y - c.y, b.centre.z - a.z - bb.z - c.z, 1.0f};
    for (int i = 0; i < 8; ++i) {
        Vector4 p = c0;
        if (i & 4) p = Add(p, Scale(a, 2.0f));
        if (i & 2) p = Add(p, Scale(bb, 2.0f));
        if (i & 1) p = Add(p, Scale(c, 2.0f));
        p.w = 1.0f;
        corners[i] = p;
    }
}

void SConvexVolume::SetFromOrientedBox(const SOrientedBoxRows& b) {
    SetCornersFromOrientedBox(b);
    for (int k = 0; k < 3; ++k) {
        const Vector4 n = Normalise3(b.axis[k]);
        planes[2 * k] = {n.x, n.y, n.z, -Dot3(n, corners[0])};
        planes[2 * k + 1] = {-n.x, -n.y, -n.z, Dot3(n, corners[7])};
    }
    MakeClosed();
}

void SConvexVolume::SetCornersFromMatrixBox(const Vector4& lo, const Vector4& hi, const Matrix4& m) {
    const Vector4 c0 = Transform({lo.x, lo.y, lo.z, 1.0f}, m);
    const Vector4 ax{m.m[0][0], m.m[0][1], m.m[0][2], 0}, ay{m.m[1][0], m.m[1][1], m.m[1][2], 0},
        az{m.m[2][0], m.m[2][1], m.m[2][2], 0};
    for (int i = 0; i < 8; ++i) {
        Vector4 p = c0;
        if (i & 4) p = Add(p, Scale(ax, hi.x - lo.x));
        if (i & 2) p = Add(p, Scale(ay, hi.y - lo.y));
        if (i & 1) p = Add(p, Scale(az, hi.z - lo.z));
        corners[i] = p;
    }
}

void SConvexVolume::SetFromFrustum(const Vector4& eye, const Vector4& forward, const Vector4& up,
                                   const Vector4& right, float nearZ, float farZ, float tanX, float tanY) {
    for (int i = 0; i < 8; ++i) {
        const float dist = (i & 1) ? farZ : nearZ;
        const float sy = (i & 2) ? 1.0f : -1.0f, sx = (i & 4) ? 1.0f : -1.0f;
        Vector4 p = Add(eye, Scale(forward, dist));
        p = Add(p, Scale(up, sy * dist * tanY));
        p = Add(p, Scale(right, sx * dist * tanX));
        p.w = eye.w;
        corners[i] = p;
    }
    const Vector4 n[4] = {Normalise3(Add(Scale(forward, tanX), right)), Normalise3(Sub(Scale(forward, tanX), right)),
                          Normalise3(Add(Scale(forward, tanY), up)), Normalise3(Sub(Scale(forward, tanY), up))};
    for (int k = 0; k < 4; ++k) planes[k] = {n[k].x, n[k].y, n[k].z, -Dot3(n[k], eye)};
    planes[4] = {forward.x, forward.y, forward.z, -Dot3(forward, corners[0])};
    planes[5] = {-forward.x, -forward.y, -forward.z, Dot3(forward, corners[7])};
}

void SConvexVolume::SetCornersFromViewBounds(const SAngularBounds& b) {
    for (int i = 0; i < 8; ++i) {
        const float z = (i & 1) ? b.farZ : b.nearZ;
        const float sy = (i & 2) ? 1.0f : -1.0f, sx = (i & 4) ? 1.0f : -1.0f;
        corners[i] = {sx * z * b.tanX, sy * z * b.tanY, z, 1.0f};
    }
}

void SConvexVolume::SetPlaneMask(uint32_t mask) {
    planeMask = mask & kAllPlanes;
    cornerMask = kAllCorners;
    for (int f = 0; f < 6; ++f)
        if (!(planeMask >> f & 1))
            for (uint8_t c : kShadowFaceCorners[f]) cornerMask &= ~(1u << c);
    edgeMask = 0;
    for (int e = 0; e < 12; ++e)
        if ((planeMask >> kShadowEdgeFaces[e][0] & 1) && (planeMask >> kShadowEdgeFaces[e][1] & 1)) edgeMask |= 1u << e;
}

bool SConvexVolume::IsPointInside(const Vector4& p, int skipped) const {
    for (int k = 0; k < 6; ++k) {
        if (k == skipped || !(planeMask >> k & 1)) continue;
        if (PlaneValue(k, p) < 0.0f) return false;
    }
    return true;
}

// ---- tests ----

int ClassifyOrientedBox(const Vector4& plane, const SOrientedBoxRows& b) {
    const float s = plane.x * b.centre.x + plane.y * b.centre.y + plane.z * b.centre.z + plane.w;
    const float r = std::fabs(Dot3(plane, b.axis[0])) + std::fabs(Dot3(plane, b.axis[1])) +
                    std::fabs(Dot3(plane, b.axis[2]));
    if (r > std::fabs(s)) return 2;
    return s < 0.0f ? 1 : 0;
}

bool SphereTouchesCone(const SShadowSphere& s, float slope, float length) {
    const float xy = s.x * s.x + s.y * s.y;
    if (s.r * s.r >= xy + s.z * s.z) return true;
    if (s.z >= 0.0f && s.z <= length) {
        const float k = s.z * slope + s.r;
        return k * k >= xy;
    }
    if (s.z >= length && s.r + length >= s.z) {
        const float k = slope * length + s.r;
        return k * k >= xy;
    }
    return false;
}

// ---- clipping ----

namespace {

Vector4 svLerp(const Vector4& a, const Vector4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

// Codes and plane values of a volume's corners against the other's planes.
struct SvCornerCodes {
    uint32_t code[8];
    float value[8][6];
};

void svComputeCodes(SvCornerCodes* out, const SConvexVolume& of, const SConvexVolume& against) {
    for (int i = 0; i < 8; ++i) {
        uint32_t code = 0;
        for (uint32_t k = 0; k < 6; ++k) {
            const float v = against.PlaneValue(k, of.corners[i]);
            out->value[i][k] = v;
            if (v >= 0.0f || !(against.planeMask >> k & 1)) code |= 1u << k;
        }
        out->code[i] = code;
    }
}

// An edge of `of` against plane k of `against`; the crossing is kept when it
// lies inside every other plane of `against`. False once the set is full.
bool svClosedEdge(SClipPointSet* out, const SConvexVolume& of, const SvCornerCodes& codes,
                  const SConvexVolume& against, int e, uint32_t k) {
    const int ia = kShadowEdges[e][0], ib = kShadowEdges[e][1];
    if (((codes.code[ia] ^ codes.code[ib]) >> k & 1) == 0) return true;
    const float da = codes.value[ia][k], db = codes.value[ib][k];
    const float t = da / (da - db);
    if (!(t > 0.0f && t <= 1.0f)) return true;
    const Vector4 p = svLerp(of.corners[ia], of.corners[ib], t);
    if (against.IsPointInside(p, int(k))) return out->Add(p);
    return true;
}

bool svOpenEdge(SClipPointSet* out, const SConvexVolume& of, const SvCornerCodes& codes,
                const SConvexVolume& against, int e, uint32_t k) {
    if (!(against.planeMask >> k & 1)) return true;
    const int ia = kShadowEdges[e][0], ib = kShadowEdges[e][1];
    const bool va = of.cornerMask >> ia & 1, vb = of.cornerMask >> ib & 1;
    float t;
    int start, other;
    if (va != vb) {
        // A ray from the valid corner through the other.
        start = va ? ia : ib;
        other = va ? ib : ia;
        const float ds = codes.value[start][k], dother = codes.value[other][k];
        const bool sameSide = (ds >= 0.0f) == (dother >= 0.0f);
        if (sameSide && std::fabs(dother) > std::fabs(ds)) return true;
        const float den = ds - dother;
        if (std::fabs(den) <= kShadowEpsilon) return true;
        t = ds / den;
        if (!(t > 0.0f)) return true;
    } else {
        if (!va || !(of.edgeMask >> e & 1)) return true;
        if (((codes.code[ia] ^ codes.code[ib]) >> k & 1) == 0) return true;
        start = ia;
        other = ib;
        const float da = codes.value[ia][k], db = codes.value[ib][k];
        t = da / (da - db);
        if (!(t > 0.0f && t <= 1.0f)) return true;
    }
    const Vector4 p = svLerp(of.corners[start], of.corners[other], t);
    if (against.IsPointInside(p, int(k))) return out->Add(p);
    return true;
}

}  // namespace

void ClipBoxByPlane(SClipPointSet* out, const Vector4 corners[8], const Vector4& plane) {
    out->count = 0;
    float d[8];
    int inside = 0;
    for (int i = 0; i < 8; ++i) {
        d[i] = plane.x * corners[i].x + plane.y * corners[i].y + plane.z * corners[i].z + plane.w * corners[i].w;
        if (d[i] >= 0.0f) ++inside;
    }
    if (inside == 0) return;
    for (int i = 0; i < 8; ++i)
        if (d[i] >= 0.0f) out->Add(corners[i]);
    if (inside == 8) return;
    for (const auto& edge : kShadowEdges) {
        const int a = edge[0], b = edge[1];
        if ((d[a] >= 0.0f) == (d[b] >= 0.0f)) continue;
        const float t = d[a] / (d[a] - d[b]);
        if (t > 0.0f && t <= 1.0f) out->Add(svLerp(corners[a], corners[b], t));
    }
}

void IntersectClosedVolumes(SClipPointSet* out, const SConvexVolume& a, const SConvexVolume& b) {
    out->count = 0;
    SvCornerCodes ca, cb;  // a's corners against b, b's against a
    svComputeCodes(&ca, a, b);
    svComputeCodes(&cb, b, a);
    int aInside = 0, bInside = 0;
    for (int i = 0; i < 8; ++i) {
        if (cb.code[i] == 63) out->Add(b.corners[i]), ++bInside;
        if (ca.code[i] == 63) out->Add(a.corners[i]), ++aInside;
    }
    if (aInside == 8 || bInside == 8) return;
    for (int e = 0; e < 12; ++e)
        for (uint32_t k = 0; k < 6; ++k) {
            if (!svClosedEdge(out, b, cb, a, e, k)) return;
            if (!svClosedEdge(out, a, ca, b, e, k)) return;
        }
}

void IntersectVolumes(SClipPointSet* out, const SConvexVolume& a, const SConvexVolume& b) {
    out->count = 0;
    SvCornerCodes ca, cb;
    svComputeCodes(&ca, a, b);
    svComputeCodes(&cb, b, a);
    int aAdded = 0, bAdded = 0;
    for (int i = 0; i < 8; ++i) {
        if ((a.cornerMask >> i & 1) && ca.code[i] == 63) out->Add(a.corners[i]), ++aAdded;
        if ((b.cornerMask >> i & 1) && cb.code[i] == 63) out->Add(b.corners[i]), ++bAdded;
    }
    if (aAdded == 8 || bAdded == 8) return;
    for (int e = 0; e < 12; ++e)
        for (uint32_t k = 0; k < 6; ++k) {
            if (!svOpenEdge(out, a, ca, b, e, k)) return;
            if (!svOpenEdge(out, b, cb, a, e, k)) return;
        }
}

// ---- bounds ----

SShadowBox GetBoxOfOrientedBox(const SOrientedBoxRows& b) {
    SShadowBox r;
    float h[3];
    const float* axes[3] = {&b.axis[0].x, &b.axis[1].x, &b.axis[2].x};
    for (int j = 0; j < 3; ++j) h[j] = std::fabs(axes[0][j]) + std::fabs(axes[1][j]) + std::fabs(axes[2][j]);
    r.min = {b.centre.x - h[0], b.centre.y - h[1], b.centre.z - h[2], 1.0f};
    r.max = {b.centre.x + h[0], b.centre.y + h[1], b.centre.z + h[2], 1.0f};
    return r;
}

SShadowBox GetBoxOfPlacedBox(const SOrientedBoxRows& p, const Matrix4& m, const Vector4 axes[3]) {
    const Vector4 c = Transform({p.centre.x, p.centre.y, p.centre.z, 1.0f}, m);
    float h[3];
    for (int j = 0; j < 3; ++j)
        h[j] = std::fabs(Dot3(p.axis[0], axes[j])) + std::fabs(Dot3(p.axis[1], axes[j])) +
               std::fabs(Dot3(p.axis[2], axes[j]));
    SShadowBox r;
    r.min = {c.x - h[0], c.y - h[1], c.z - h[2], 1.0f};
    r.max = {c.x + h[0], c.y + h[1], c.z + h[2], 1.0f};
    return r;
}

void ExpandBoxByOrientedBox(SShadowBox* box, const SOrientedBoxRows& oriented) {
    box->Grow(GetBoxOfOrientedBox(oriented));
}

void ExpandBoxByPoints(SShadowBox* box, const Vector4* points, uint32_t count, const Matrix4& m) {
    for (uint32_t i = 0; i < count; ++i) {
        const Vector4 q = Transform({points[i].x, points[i].y, points[i].z, 1.0f}, m);
        box->Grow(q.x, q.y, q.z);
    }
}

void ExpandAngularBounds(SAngularBounds* b, const Vector4* points, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const Vector4& p = points[i];
        if (std::fabs(p.z) > kShadowEpsilon) {
            b->tanX = std::max(b->tanX, std::fabs(p.x / p.z));
            b->tanY = std::max(b->tanY, std::fabs(p.y / p.z));
        }
        b->nearZ = std::min(b->nearZ, p.z);
        b->farZ = std::max(b->farZ, p.z);
    }
}

void ExpandAngularBoundsTransformed(SAngularBounds* b, const Vector4* points, uint32_t count, const Matrix4& m) {
    for (uint32_t i = 0; i < count; ++i) {
        const Vector4 q = Transform({points[i].x, points[i].y, points[i].z, 1.0f}, m);
        ExpandAngularBounds(b, &q, 1);
    }
}

void GrowSphere(SShadowSphere* s, const Vector4* points, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const float dx = points[i].x - s->x, dy = points[i].y - s->y, dz = points[i].z - s->z;
        const float dist = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (!(dist > s->r)) continue;
        const float r2 = (s->r + dist) * 0.5f, k = r2 / dist;
        s->x = s->x * k + points[i].x * (1.0f - k);
        s->y = s->y * k + points[i].y * (1.0f - k);
        s->z = s->z * k + points[i].z * (1.0f - k);
        s->r = r2;
    }
}

Vector4 GetWeightedCentreOffset(const Vector4* points, uint32_t count) {
    float sx = 0, sy = 0, sw = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const float z2 = points[i].z * points[i].z;
        if (!(z2 > 0.0f)) continue;
        const float w = 1.0f / z2;
        sx += points[i].x * w, sy += points[i].y * w, sw += w;
    }
    if (!(sw > 0.0f)) return {0, 0, 0, 0};
    return {-sx / sw, -sy / sw, 0.0f, 0.0f};
}

// ---- matrices ----

Matrix4 MakeLookBasis(const Vector4& dir, const Vector4& up, const Vector4& pos) {
    const Vector4 x = Normalise3(Cross3(up, dir));
    const Vector4 y = Normalise3(Cross3(dir, x));
    Matrix4 m;
    const Vector4 rows[4] = {{x.x, x.y, x.z, 0}, {y.x, y.y, y.z, 0}, dir, pos};
    for (int i = 0; i < 4; ++i) m.m[i][0] = rows[i].x, m.m[i][1] = rows[i].y, m.m[i][2] = rows[i].z, m.m[i][3] = rows[i].w;
    return m;
}

Matrix4 MakeLightView(const Vector4& dir, const Vector4& up, const Vector4& pos) {
    const Vector4 x = Normalise3(Cross3(up, dir));
    const Vector4 y = Normalise3(Cross3(dir, x));
    Matrix4 m;
    m.m[0][0] = x.x, m.m[0][1] = y.x, m.m[0][2] = dir.x, m.m[0][3] = 0;
    m.m[1][0] = x.y, m.m[1][1] = y.y, m.m[1][2] = dir.y, m.m[1][3] = 0;
    m.m[2][0] = x.z, m.m[2][1] = y.z, m.m[2][2] = dir.z, m.m[2][3] = 0;
    m.m[3][0] = -Dot3(x, pos), m.m[3][1] = -Dot3(y, pos), m.m[3][2] = -Dot3(dir, pos), m.m[3][3] = 1;
    return m;
}

bool SetOrthographic(Matrix4* out, float w, float h, float n, float f) {
    if (std::fabs(w) <= kShadowEpsilon || std::fabs(h) <= kShadowEpsilon) return false;
    float depth = f - n;
    if (std::fabs(depth) <= kShadowEpsilon) depth = 0.01f;
    *out = Zero();
    out->m[0][0] = -1.0f / w;
    out->m[1][1] = 1.0f / h;
    out->m[2][2] = 1.0f / depth;
    out->m[3][2] = -n / depth;
    out->m[3][3] = 1.0f;
    return true;
}

void SetPerspectiveFromBounds(Matrix4* out, const SAngularBounds& b, float s) {
    const float ratio = std::fabs(b.tanY) > kShadowEpsilon ? b.tanX / b.tanY : 1.0f;
    const float n = b.nearZ, f = b.farZ;
    const float k = 2.0f * b.tanY * n;
    *out = Zero();
    out->m[0][0] = -2.0f * n / (ratio * s * k);
    out->m[1][1] = 2.0f * n / k;
    out->m[2][2] = f / (f - n);
    out->m[2][3] = 1.0f;
    out->m[3][2] = f * n / (n - f);
}

}  // namespace vexa
