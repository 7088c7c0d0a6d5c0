#include "engine/graphics/COcclusionCuller.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/fs/IInputStream.h"
#include "engine/geometry/CBvhMesh.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/FrustumTriangle.h"
#include "engine/geometry/ShapePlane.h"
#include "engine/geometry/VectorOps.h"
#include "engine/graphics/CCamera.h"
#include "engine/math/MathLibrary.h"

namespace vexa {
namespace {

std::int32_t distance(const S_OCCLUDER* from, const S_OCCLUDER* to) {
    return to ? static_cast<std::int32_t>(to - from) : 0;
}

std::uint32_t readU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

float dot4(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

Vector4 point(const S_OCCLUDER& r, int i) { return {r.points[i][0], r.points[i][1], r.points[i][2], r.points[i][3]}; }

// Through three points, normal along (b - a) x (c - a).
Vector4 planeThrough(const Vector4& a, const Vector4& b, const Vector4& c) {
    const Vector3 p0{a.x, a.y, a.z}, p1{b.x, b.y, b.z}, p2{c.x, c.y, c.z};
    Vector4 out;
    PlaneFromPoints(&out, &p0, &p1, &p2);
    return out;
}

bool inUse(const Vector4& plane) { return plane.x != 0.0f || plane.y != 0.0f || plane.z != 0.0f; }

std::uint8_t packCorners(int c0, int c1, int c2, int c3) {
    return static_cast<std::uint8_t>(c0 | c1 << 2 | c2 << 4 | c3 << 6);
}

const Vector4 kOffPlane{0.0f, 0.0f, 0.0f, 3.402823466e38f};

// Every point of the record strictly inside all five planes of the volume.
bool holdsRecord(const S_OCCLUDER_VOLUME& v, const S_OCCLUDER& r) {
    for (int k = 0; k < 4; ++k) {
        const Vector4 p = point(r, k);
        if (!(dot4(v.plane, p) > 0.0f)) return false;
        for (const Vector4& e : v.edges)
            if (!(dot4(e, p) > 0.0f)) return false;
    }
    return true;
}

// Reorders the edge planes so that E0 to E3 line up with the camera's screen
// axes; the corner numbers follow their planes.
void alignEdges(S_OCCLUDER_VOLUME& v, const Vector4 basis[4]) {
    Vector4* E = v.edges;
    float best = -100.0f;
    int bestK = -1;
    for (int k = 0; k < 4; ++k) {
        const float score = geom::dot3(E[2], basis[(0 - k) & 3]) + geom::dot3(E[1], basis[(1 - k) & 3]) +
                            geom::dot3(E[3], basis[(2 - k) & 3]) + geom::dot3(E[0], basis[(3 - k) & 3]);
        if (score > best) {
            best = score;
            bestK = k;
        }
    }
    if (bestK <= 0) return;
    const Vector4 e[4] = {E[0], E[1], E[2], E[3]};
    const int c[4] = {v.corner(0), v.corner(1), v.corner(2), v.corner(3)};
    static const int kPlanes[4][4] = {{0, 1, 2, 3}, {3, 2, 0, 1}, {1, 0, 3, 2}, {2, 3, 1, 0}};
    static const int kCorners[4][4] = {{0, 1, 2, 3}, {2, 0, 3, 1}, {3, 2, 1, 0}, {1, 3, 0, 2}};
    for (int i = 0; i < 4; ++i) E[i] = e[kPlanes[bestK][i]];
    v.corners = packCorners(c[kCorners[bestK][0]], c[kCorners[bestK][1]], c[kCorners[bestK][2]],
                            c[kCorners[bestK][3]]);
}

// Edges whose both corners lie beyond the same side of the screen cannot
// separate anything on screen from the occluder: drop them.
void dropOffscreenEdges(S_OCCLUDER_VOLUME& v, const CFrustum& f) {
    const S_OCCLUDER& r = *v.source;
    auto beyond = [&](int plane, int k) { return dot4(f.planes[plane], point(r, v.corner(k))) >= 0.0f; };
    const bool left = beyond(CFrustum::kLeft, 0) && beyond(CFrustum::kLeft, 2);
    const bool right = beyond(CFrustum::kRight, 1) && beyond(CFrustum::kRight, 3);
    const bool top = beyond(CFrustum::kTop, 0) && beyond(CFrustum::kTop, 1);
    const bool bottom = beyond(CFrustum::kBottom, 2) && beyond(CFrustum::kBottom, 3);
    Vector4* E = v.edges;
    if (left && right) E[0] = E[1] = kOffPlane;
    else if (left) E[0] = E[1];
    else if (right) E[1] = E[0];
    if (top && bottom) E[2] = E[3] = kOffPlane;
    else if (top) E[2] = E[3];
    else if (bottom) E[3] = E[2];
}

void supportOf(Vector4& out, const CAABB& s, const Vector4& d) { s.Support(out, d); }
void supportOf(Vector4& out, const COBB& s, const Vector4& d) { s.Support(out, d); }
void supportOf(Vector4& out, const CConvexHull& s, const Vector4& d) { s.GetSupportPoint(out, d, nullptr); }
void supportOf(Vector4& out, const CBvhMesh& s, const Vector4& d) { s.GetSupportPoint(out, d); }
void supportOf(Vector4& out, const CTriangle& s, const Vector4& d) { s.Support(out, d); }

bool outsideOf(const CAABB& s, const Vector4& plane) { return OverlapAABBPlane(s, plane); }
bool outsideOf(const COBB& s, const Vector4& plane) { return OverlapBoxPlane(s, plane); }
bool outsideOf(const CConvexHull& s, const Vector4& plane) { return OverlapHullPlane(s, plane); }
bool outsideOf(const CBvhMesh& s, const Vector4& plane) { return OverlapMeshPlane(s, plane); }
bool outsideOf(const CTriangle& s, const Vector4& plane) { return OverlapTrianglePlane(s, plane); }

// Distance in front of the camera of the shape's nearest point.
template <class Shape>
float depthOf(const Shape& shape, const Vector4& nearPlane) {
    Vector4 q;
    supportOf(q, shape, geom::V(nearPlane.x, nearPlane.y, nearPlane.z));
    return -(geom::dot3(nearPlane, q) + nearPlane.w);
}

// Segment ends of a capsule or cylinder record.
void endsOf(const Vector4& centre, const Vector4& axis, float halfHeight, Vector4& a, Vector4& b) {
    a = geom::madd(centre, axis, halfHeight);
    b = geom::madd(centre, axis, -halfHeight);
}

}  // namespace

COcclusionCuller::COcclusionCuller(std::uint32_t capacity)
    : records_(new S_OCCLUDER[capacity]()), volumes_(new S_OCCLUDER_VOLUME[capacity]()), capacity_(capacity) {
    Reset();
}

COcclusionCuller::~COcclusionCuller() = default;

void COcclusionCuller::Reset() {
    for (std::uint32_t i = 0; i < capacity_; ++i) {
        S_OCCLUDER& r = records_[i];
        r.id = kNoId;
        r.prev = 0;
        r.next = i + 1 < capacity_ ? 1 : 0;
    }
    free_ = capacity_ ? &records_[0] : nullptr;
    used_ = nullptr;
    activeCount_ = 0;
    volumeCount_ = 0;
    valid_ = 0;
}

S_OCCLUDER* COcclusionCuller::Take() {
    S_OCCLUDER* r = free_;
    if (!r) return nullptr;
    free_ = r->next ? r + r->next : nullptr;
    r->next = distance(r, used_);
    r->prev = 0;
    if (used_) used_->prev = distance(used_, r);
    used_ = r;
    return r;
}

S_OCCLUDER* COcclusionCuller::Free(S_OCCLUDER* r) {
    S_OCCLUDER* next = r->next ? r + r->next : nullptr;
    S_OCCLUDER* prev = r->prev ? r + r->prev : nullptr;
    if (prev) prev->next = distance(prev, next);
    else used_ = next;
    if (next) next->prev = distance(next, prev);
    r->id = kNoId;
    r->prev = 0;
    r->next = distance(r, free_);
    free_ = r;
    return next;
}

std::uint32_t COcclusionCuller::IndexOf(const S_OCCLUDER* record) const {
    return static_cast<std::uint32_t>(record - records_.get());
}

bool COcclusionCuller::CheckId(std::uint32_t id) const { return id < capacity_ && records_[id].id == id; }

std::uint32_t COcclusionCuller::AddOccluder(const float corners[16]) {
    S_OCCLUDER* r = Take();
    if (!r) return kNoId;
    std::memcpy(r->points, corners, sizeof r->points);
    r->fromFile = 0;
    r->enabled = 1;
    r->id = IndexOf(r);
    ++activeCount_;
    valid_ = 0;
    return r->id;
}

std::int32_t COcclusionCuller::LoadOccluderFile(IInputStream* stream) {
    if (!stream) return -1;
    std::uint8_t header[16];
    if (stream->Read(header, 0, sizeof header) != sizeof header) return -1;
    if (std::memcmp(header, "_COV", 4) != 0 || std::memcmp(header + 4, "0100", 4) != 0) return -1;
    const std::uint64_t fileSize = readU32(header + 8);
    const std::uint64_t count = readU32(header + 12);
    if (count == 0 || fileSize < 16 || fileSize - 16 != count * 64) return -1;
    if (activeCount_ + count > capacity_) return -1;

    std::uint32_t provisional = kNoId;
    S_OCCLUDER* last = nullptr;
    for (std::uint64_t i = 0; i < count; ++i) {
        S_OCCLUDER* r = Take();
        if (provisional == kNoId) provisional = IndexOf(r);
        r->id = provisional;
        r->fromFile = 1;
        r->enabled = 1;
        if (stream->Read(r->points, 0, sizeof r->points) != sizeof r->points) {
            // The records of this file are consecutive at the head of the used list.
            for (S_OCCLUDER* p = used_; p && p->id == provisional;) p = Free(p);
            return -1;
        }
        for (auto& point : r->points) point[3] = 1.0f;
        last = r;
    }
    const std::uint32_t id = IndexOf(last);
    for (S_OCCLUDER* p = last; p && p->id == provisional; p = p->next ? p + p->next : nullptr) p->id = id;
    activeCount_ += static_cast<std::uint32_t>(count);
    valid_ = 0;
    return static_cast<std::int32_t>(id);
}

bool COcclusionCuller::RemoveOccluder(std::uint32_t id) {
    if (!CheckId(id)) return false;
    for (S_OCCLUDER* p = &records_[id]; p && p->id == id;) {
        p = Free(p);
        --activeCount_;
    }
    valid_ = 0;
    return true;
}

bool COcclusionCuller::SetOccluderEnabled(std::uint32_t id, std::uint8_t enabled) {
    if (!CheckId(id)) return false;
    for (S_OCCLUDER* p = &records_[id]; p && p->id == id; p = p->next ? p + p->next : nullptr) {
        if (p->enabled != enabled) valid_ = 0;
        p->enabled = enabled;
    }
    return true;
}

S_OCCLUDER* COcclusionCuller::GetEditableOccluder(std::uint32_t id) {
    if (!CheckId(id) || records_[id].fromFile) return nullptr;
    return &records_[id];
}

bool COcclusionCuller::SetOccluderQuad(std::uint32_t id, const float corners[16]) {
    S_OCCLUDER* r = GetEditableOccluder(id);
    if (!r) return false;
    if (std::memcmp(r->points, corners, sizeof r->points) != 0) valid_ = 0;
    std::memcpy(r->points, corners, sizeof r->points);
    return true;
}

bool COcclusionCuller::Update(const S_CAMERA& camera) {
    CFrustum f{};
    f.SetFromMatrix(camera.viewProjection, (camera.mode & CCamera::kModeSwapNearFar) != 0, CFrustum::kDepthZeroToOne);
    if (valid_ && std::memcmp(f.planes, frustum_.planes, sizeof f.planes) == 0 &&
        std::memcmp(f.signs, frustum_.signs, sizeof f.signs) == 0)
        return true;
    frustum_ = f;
    const Vector4& nearPlane = frustum_.planes[CFrustum::kNear];

    std::uint32_t n = 0;
    for (const S_OCCLUDER* r = used_; r; r = Next(r)) {
        if (!r->enabled) continue;
        CTriangle t0, t1;
        t0.p[0] = point(*r, 0), t0.p[1] = point(*r, 1), t0.p[2] = point(*r, 2);
        t1.p[0] = point(*r, 2), t1.p[1] = point(*r, 3), t1.p[2] = point(*r, 0);
        t0.CalcPlane();
        t1.CalcPlane();
        if (!FrustumIntersectsTriangle(frustum_, t0) && !FrustumIntersectsTriangle(frustum_, t1)) continue;
        S_OCCLUDER_VOLUME& v = volumes_[n++];
        v.plane = t0.plane;
        v.source = r;
        v.depth = 3.402823466e38f;
        for (int k = 0; k < 4; ++k) v.depth = std::min(v.depth, -dot4(nearPlane, point(*r, k)));
        v.hidden = 0;
    }
    S_OCCLUDER_VOLUME* const vols = volumes_.get();
    std::stable_sort(vols, vols + n,
                     [](const S_OCCLUDER_VOLUME& a, const S_OCCLUDER_VOLUME& b) { return a.depth < b.depth; });

    const Vector4& e = camera.eye;
    for (std::uint32_t i = 0; i < n; ++i) {
        S_OCCLUDER_VOLUME& v = vols[i];
        const Vector4 p0 = point(*v.source, 0), p1 = point(*v.source, 1), p2 = point(*v.source, 2),
                      p3 = point(*v.source, 3);
        // The hidden side is always the one away from the eye.
        if (dot4(v.plane, e) < 0.0f) {
            v.edges[0] = planeThrough(e, p2, p3);
            v.edges[1] = planeThrough(e, p0, p1);
            v.edges[2] = planeThrough(e, p3, p0);
            v.edges[3] = planeThrough(e, p1, p2);
            v.corners = packCorners(3, 0, 2, 1);
        } else {
            v.plane = geom::mul(v.plane, -1.0f);
            v.edges[0] = planeThrough(e, p1, p0);
            v.edges[1] = planeThrough(e, p3, p2);
            v.edges[2] = planeThrough(e, p0, p3);
            v.edges[3] = planeThrough(e, p2, p1);
            v.corners = packCorners(0, 3, 1, 2);
        }
    }

    for (std::uint32_t i = 0; i < n; ++i) {
        if (vols[i].hidden) continue;
        for (std::uint32_t j = i + 1; j < n; ++j)
            if (!vols[j].hidden && holdsRecord(vols[i], *vols[j].source)) vols[j].hidden = 1;
    }
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < n; ++i)
        if (!vols[i].hidden) vols[kept++] = vols[i];
    volumeCount_ = kept;

    const Vector4 fwd = geom::normalize3(geom::V(camera.at.x - e.x, camera.at.y - e.y, camera.at.z - e.z));
    const Vector4 side = geom::normalize3(geom::cross3(fwd, camera.up));
    const Vector4 up = geom::cross3(side, fwd);
    const Vector4 basis[4] = {geom::mul(up, -1.0f), geom::mul(side, -1.0f), up, side};
    for (std::uint32_t i = 0; i < volumeCount_; ++i) {
        alignEdges(vols[i], basis);
        dropOffscreenEdges(vols[i], frustum_);
    }
    valid_ = 1;
    return true;
}

template <class Inside>
bool COcclusionCuller::Query(float shapeDepth, Inside inside) const {
    if (!valid_ || volumeCount_ == 0) return false;
    for (std::uint32_t i = 0; i < volumeCount_; ++i) {
        const S_OCCLUDER_VOLUME& v = volumes_[i];
        if (v.depth > shapeDepth) return false;
        bool held = !inUse(v.plane) || inside(v.plane);
        for (int k = 0; held && k < 4; ++k) held = !inUse(v.edges[k]) || inside(v.edges[k]);
        if (held) return true;
    }
    return false;
}

template <class Shape>
bool COcclusionCuller::QueryBySupport(const Shape& shape) const {
    if (!valid_ || volumeCount_ == 0) return false;
    return Query(depthOf(shape, frustum_.planes[CFrustum::kNear]),
                 [&](const Vector4& plane) { return !outsideOf(shape, plane); });
}

bool COcclusionCuller::IsBoxOccluded(const CAABB& box) const { return QueryBySupport(box); }
bool COcclusionCuller::IsOrientedBoxOccluded(const COBB& box) const { return QueryBySupport(box); }
bool COcclusionCuller::IsHullOccluded(const CConvexHull& hull) const { return QueryBySupport(hull); }
bool COcclusionCuller::IsMeshShapeOccluded(const CBvhMesh& mesh) const { return QueryBySupport(mesh); }
bool COcclusionCuller::IsTriangleOccluded(const CTriangle& triangle) const { return QueryBySupport(triangle); }

bool COcclusionCuller::IsSphereOccluded(const CSphere& sphere) const {
    if (!valid_ || volumeCount_ == 0) return false;
    const Vector4& n = frustum_.planes[CFrustum::kNear];
    const float depth = -(geom::dot3(n, sphere.center) + sphere.radius + n.w);
    return Query(depth, [&](const Vector4& p) { return geom::planeDist(p, sphere.center) > sphere.radius; });
}

bool COcclusionCuller::IsCapsuleOccluded(const CCapsule& capsule) const {
    if (!valid_ || volumeCount_ == 0) return false;
    Vector4 q;
    const Vector4& n = frustum_.planes[CFrustum::kNear];
    capsule.Support(q, geom::V(n.x, n.y, n.z));
    Vector4 a, b;
    endsOf(capsule.center, capsule.axis, capsule.halfHeight, a, b);
    const float r = capsule.radius;
    return Query(-(geom::dot3(n, q) + n.w),
                 [&](const Vector4& p) { return geom::planeDist(p, a) > r && geom::planeDist(p, b) > r; });
}

bool COcclusionCuller::IsCylinderOccluded(const CCylinder& cylinder) const {
    if (!valid_ || volumeCount_ == 0) return false;
    Vector4 q;
    const Vector4& n = frustum_.planes[CFrustum::kNear];
    cylinder.Support(q, geom::V(n.x, n.y, n.z));
    Vector4 a, b;
    endsOf(cylinder.center, cylinder.axis, cylinder.halfHeight, a, b);
    return Query(-(geom::dot3(n, q) + n.w), [&](const Vector4& p) {
        const float c = geom::dot3(p, cylinder.axis);
        // The disc's reach towards the plane: its radius times the sine of
        // the angle between axis and normal.
        const float reach = std::sqrt(std::max(0.0f, 1.0f - c * c)) * cylinder.radius;
        return geom::planeDist(p, a) > reach && geom::planeDist(p, b) > reach;
    });
}

bool COcclusionCuller::ArePointsOccluded(const Vector4* points, std::uint32_t count, float radius) const {
    if (!valid_ || volumeCount_ == 0 || !points || count == 0) return false;
    const Vector4& n = frustum_.planes[CFrustum::kNear];
    float nearest = geom::dot3(n, points[0]);
    for (std::uint32_t i = 1; i < count; ++i) nearest = std::max(nearest, geom::dot3(n, points[i]));
    return Query(-(nearest + radius + n.w), [&](const Vector4& p) {
        for (std::uint32_t i = 0; i < count; ++i)
            if (!(geom::planeDist(p, points[i]) > radius)) return false;
        return true;
    });
}

bool IsQuadPlanar(const float c[16]) {
    auto normal = [&](int a, int b, int d, float n[3]) {
        const float u[3] = {c[4 * b] - c[4 * a], c[4 * b + 1] - c[4 * a + 1], c[4 * b + 2] - c[4 * a + 2]};
        const float v[3] = {c[4 * d] - c[4 * a], c[4 * d + 1] - c[4 * a + 1], c[4 * d + 2] - c[4 * a + 2]};
        n[0] = u[1] * v[2] - u[2] * v[1];
        n[1] = u[2] * v[0] - u[0] * v[2];
        n[2] = u[0] * v[1] - u[1] * v[0];
        const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (len > 0.0f)
            for (int i = 0; i < 3; ++i) n[i] /= len;
    };
    float n0[3], n1[3];
    normal(0, 1, 2, n0);
    normal(1, 2, 3, n1);
    return n0[0] * n1[0] + n0[1] * n1[1] + n0[2] * n1[2] >= 0.98489773f;
}

}  // namespace vexa
