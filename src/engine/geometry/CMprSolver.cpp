#include "engine/geometry/CMprSolver.h"

#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

constexpr float kE1 = 0.0011920929f;
constexpr float kE2 = 1.1920929e-5f;
constexpr int kIterations = 128;

Vector4 unit(const Vector4& v) { return withW(normalize3(v), 0.0f); }

}  // namespace

// ---- adaptors -------------------------------------------------------------------

void CSupportBox::GetCenter(Vector4& out) const { out = shape->center; }
void CSupportBox::GetSupport(Vector4& out, const Vector4& d, std::int32_t*) const { shape->Support(out, d); }
void CSupportBox::GetClosestPoint(Vector4& out, const Vector4& p) const { shape->ClosestPoint(out, p); }

void CSupportSphere::GetCenter(Vector4& out) const { out = shape->center; }
void CSupportSphere::GetSupport(Vector4& out, const Vector4& d, std::int32_t*) const {
    shape->Support(out, d);
}
void CSupportSphere::GetClosestPoint(Vector4& out, const Vector4& p) const { shape->ClosestPoint(out, p); }

void CSupportCylinder::GetCenter(Vector4& out) const { out = shape->center; }
void CSupportCylinder::GetSupport(Vector4& out, const Vector4& d, std::int32_t*) const {
    shape->Support(out, d);
}
void CSupportCylinder::GetClosestPoint(Vector4& out, const Vector4& p) const { shape->ClosestPoint(out, p); }

void CSupportCapsule::GetCenter(Vector4& out) const { out = shape->center; }
void CSupportCapsule::GetSupport(Vector4& out, const Vector4& d, std::int32_t*) const {
    shape->Support(out, d);
}
void CSupportCapsule::GetClosestPoint(Vector4& out, const Vector4& p) const { shape->ClosestPoint(out, p); }

void CSupportSegment::GetCenter(Vector4& out) const { out = mul(add(shape->p0, shape->p1), 0.5f); }
void CSupportSegment::GetSupport(Vector4& out, const Vector4& d, std::int32_t*) const {
    shape->Support(out, d);
}
void CSupportSegment::GetClosestPoint(Vector4& out, const Vector4& p) const { shape->ClosestPoint(out, p); }

void CSupportTriangle::GetCenter(Vector4& out) const {
    out = mul(add(add(shape->p[0], shape->p[1]), shape->p[2]), kThird);
}
void CSupportTriangle::GetSupport(Vector4& out, const Vector4& d, std::int32_t*) const {
    shape->Support(out, d);
}
void CSupportTriangle::GetClosestPoint(Vector4& out, const Vector4& p) const { shape->ClosestPoint(out, p); }

void CSupportThickTriangle::GetCenter(Vector4& out) const {
    const CTriangle& t = shape->triangle;
    const Vector4 down = V(-t.plane.x, -t.plane.y, -t.plane.z, 0.0f);
    out = madd(mul(add(add(t.p[0], t.p[1]), t.p[2]), kThird), down, shape->thickness);
}
void CSupportThickTriangle::GetSupport(Vector4& out, const Vector4& d, std::int32_t*) const {
    const CTriangle& t = shape->triangle;
    Vector4 s;
    t.Support(s, d);
    const Vector4 down = V(-t.plane.x, -t.plane.y, -t.plane.z, 0.0f);
    if (dot3(down, d) > 0.0f) s = madd(s, down, shape->thickness + shape->thickness);
    out = s;
}
void CSupportThickTriangle::GetClosestPoint(Vector4& out, const Vector4& p) const {
    shape->triangle.ClosestPoint(out, p);
}

void CSupportHull::GetCenter(Vector4& out) const {
    out = V(shape->matrix.m[3][0], shape->matrix.m[3][1], shape->matrix.m[3][2], 0.0f);
}
void CSupportHull::GetSupport(Vector4& out, const Vector4& d, std::int32_t* feature) const {
    std::uint32_t number;
    Vector4 s;
    shape->GetSupportPoint(s, d, &number);
    out = s;
    if (feature) *feature = static_cast<std::int32_t>(number);
}
void CSupportHull::GetClosestPoint(Vector4& out, const Vector4& p) const {
    shape->ClosestSurfacePoint(out, p, nullptr);
}

CSupportLocalHull CSupportLocalHull::ForData(CConvexHullResource* data) {
    CConvexHull copy{Matrix4::identity(), {}, 1.0f, data};
    data->GetVertexBounds(copy.localBounds);
    return CSupportLocalHull(copy);
}
void CSupportLocalHull::GetCenter(Vector4& out) const {
    out = V(shape.matrix.m[3][0], shape.matrix.m[3][1], shape.matrix.m[3][2], 0.0f);
}
void CSupportLocalHull::GetSupport(Vector4& out, const Vector4& d, std::int32_t* feature) const {
    std::uint32_t number;
    Vector4 s;
    shape.data->GetSupportVertex(s, d, &number);
    out = s;
    if (feature) *feature = static_cast<std::int32_t>(number);
}
void CSupportLocalHull::GetClosestPoint(Vector4& out, const Vector4& p) const {
    shape.ClosestSurfacePoint(out, p, nullptr);
}

// ---- solver ---------------------------------------------------------------------

CMprSolver::CMprSolver() {
    const Vector4 zero = V(0, 0, 0, 0);
    pointA = pointB = V0 = V1 = V2 = V3 = V4 = n = zero;
    centreA = supA1 = supA2 = supA3 = supA4 = zero;
    centreB = supB1 = supB2 = supB3 = supB4 = zero;
}

void CMprSolver::SupportInto(int k) {
    Vector4* V[5] = {&V0, &V1, &V2, &V3, &V4};
    Vector4* SA[5] = {&centreA, &supA1, &supA2, &supA3, &supA4};
    Vector4* SB[5] = {&centreB, &supB1, &supB2, &supB3, &supB4};
    adaptorA->GetSupport(*SA[k], withW(neg3(n), 0.0f), &idA[k]);
    adaptorB->GetSupport(*SB[k], n, &idB[k]);
    *V[k] = sub(*SB[k], *SA[k]);
}

void CMprSolver::MoveVertex(int from, int to) {
    Vector4* V[5] = {&V0, &V1, &V2, &V3, &V4};
    Vector4* SA[5] = {&centreA, &supA1, &supA2, &supA3, &supA4};
    Vector4* SB[5] = {&centreB, &supB1, &supB2, &supB3, &supB4};
    *V[to] = *V[from];
    *SA[to] = *SA[from];
    *SB[to] = *SB[from];
    idA[to] = idA[from];
    idB[to] = idB[from];
}

void CMprSolver::Begin(const CSupportShape* a, const CSupportShape* b) {
    adaptorA = a;
    adaptorB = b;
    a->GetCenter(centreA);
    b->GetCenter(centreB);
    V0 = sub(centreB, centreA);
    for (int i = 0; i < 5; ++i) idA[i] = idB[i] = -1;
    // Coinciding centres give no direction to start from.
    if (nearZero3(V0, kE1)) V0 = V(9.99999975e-6f, 0, 0, 0);
}

bool CMprSolver::DiscoverPortal() {
    n = unit(neg3(V0));
    SupportInto(1);
    if (dot3(V1, n) <= 0.0f) return false;
    n = cross3(V1, V0);
    if (nearZero3(n, kE1)) {
        hit = 1;
        return true;
    }
    n = unit(n);
    SupportInto(2);
    if (dot3(V2, n) <= 0.0f) return false;
    n = unit(cross3(sub(V1, V0), sub(V2, V0)));
    if (dot3(V0, n) > 0.0f) {
        MoveVertex(1, 4);
        MoveVertex(2, 1);
        MoveVertex(4, 2);
        n = V(-n.x, -n.y, -n.z, 0.0f);
    }
    for (int i = 0; i < kIterations; ++i) {
        SupportInto(3);
        if (dot3(V3, n) <= 0.0f) return false;
        if (dot3(cross3(V1, V3), V0) < 0.0f) {
            MoveVertex(3, 2);
            n = unit(cross3(sub(V1, V0), sub(V3, V0)));
        } else if (dot3(cross3(V3, V2), V0) < 0.0f) {
            MoveVertex(3, 1);
            n = unit(cross3(sub(V3, V0), sub(V2, V0)));
        } else {
            break;
        }
        n.w = 0.0f;
    }
    return true;
}

bool CMprSolver::UpdatePortalNormal() {
    n = withW(cross3(sub(V2, V1), sub(V3, V1)), 0.0f);
    if (nearZero3(n, kE2)) return false;
    if (Vector4::isNaN(n)) return false;
    n = unit(n);
    if (hit) return true;
    if (dot3(n, V1) >= 0.0f) hit = 1;
    return true;
}

bool CMprSolver::ExpandPortal() {
    SupportInto(4);
    if (-dot3(V4, n) >= 0.0f) return true;
    return dot3(sub(V4, V3), n) <= 0.000199999995f;
}

void CMprSolver::ReplacePortalVertex() {
    const Vector4 t = cross3(V4, V0);
    if (dot3(t, V1) > 0.0f)
        MoveVertex(4, dot3(t, V2) > 0.0f ? 1 : 3);
    else
        MoveVertex(4, dot3(t, V3) > 0.0f ? 2 : 1);
}

bool CMprSolver::CheckPortal() {
    CTriangle portal{{withW(V1, 0.0f), withW(V2, 0.0f), withW(V3, 0.0f)}, {}};
    portal.CalcPlane();
    if (portal.IsInsideEdges(V(0, 0, 0, 0))) return true;
    V0 = mul(n, dot3(V0, n));
    centreB = add(V0, centreA);
    return false;
}

void CMprSolver::ComputeContact(Vector4* normal) {
    const float d = dot3(V4, n);
    const Vector4 push = mul(n, d);
    centreA = add(centreA, push);
    supA1 = add(supA1, push);
    supA2 = add(supA2, push);
    supA3 = add(supA3, push);
    V0 = sub(centreB, centreA);
    V1 = sub(supB1, supA1);
    V2 = sub(supB2, supA2);
    V3 = sub(supB3, supA3);
    float b0 = dot3(cross3(V1, V2), V3), b1 = dot3(cross3(V3, V2), V0);
    float b2 = dot3(cross3(V0, V1), V3), b3 = dot3(cross3(V2, V1), V0);
    float s = b0 + b1 + b2 + b3;
    if (!(s > 0.0f)) {
        b0 = 0.0f;
        b1 = dot3(cross3(V2, V3), n);
        b2 = dot3(cross3(V3, V1), n);
        b3 = dot3(cross3(V1, V2), n);
        s = b1 + b2 + b3;
    }
    const Vector4 sum = add(add(add(mul(centreA, b0), mul(supA1, b1)), mul(supA2, b2)), mul(supA3, b3));
    pointB = mul(sum, 1.0f / s);
    pointA = sub(pointB, push);
    if (normal) *normal = V(-n.x, -n.y, -n.z, 0.0f);
}

std::uint8_t CMprSolver::Penetrate(Vector4* normal) {
    for (int restart = 0; restart < kIterations; ++restart) {
        hit = 0;
        if (!DiscoverPortal()) return 0;
        if (hit) {
            pointA = supA1;
            pointB = supB1;
            if (normal) {
                if (close3(supA1, supB1, kE1)) {
                    *normal = V(0, 1, 0, 0);
                } else {
                    const Vector4 d = sub(supA1, supB1);
                    *normal = normalize3(d);
                }
            }
            return 1;
        }
        bool restartNow = false;
        for (int i = 0; i < kIterations && !restartNow; ++i) {
            if (!UpdatePortalNormal()) {
                restartNow = true;
                break;
            }
            if (ExpandPortal()) {
                if (!hit) return 0;
                if (CheckPortal()) {
                    ComputeContact(normal);
                    return hit;
                }
                restartNow = true;
                break;
            }
            ReplacePortalVertex();
        }
        if (!restartNow) {
            ComputeContact(normal);
            return hit;
        }
    }
    n = unit(n);
    ComputeContact(normal);
    return hit;
}

std::uint8_t CMprSolver::Intersect() {
    for (int restart = 0; restart < kIterations; ++restart) {
        hit = 0;
        if (!DiscoverPortal()) return 0;
        if (hit) return 1;
        bool restartNow = false;
        for (int i = 0; i < kIterations; ++i) {
            if (!UpdatePortalNormal()) {
                restartNow = true;
                break;
            }
            if (hit) return 1;
            if (ExpandPortal()) return 0;
            ReplacePortalVertex();
        }
        if (!restartNow) return hit;
    }
    return hit;
}

bool CMprSolver::Separate() {
    if (Intersect()) return false;
    FindClosestPoints();
    return true;
}

void CMprSolver::FindClosestPoints() {
    adaptorB->GetSupport(supB4, n, &idB[4]);
    adaptorA->GetClosestPoint(pointA, supB4);
    Vector4 prevA = pointA, prevB = supB4;
    for (int pass = 0;; ++pass) {
        adaptorB->GetClosestPoint(pointB, pointA);
        if (close3(pointB, prevB, kE2)) return;
        prevB = pointB;
        adaptorA->GetClosestPoint(pointA, pointB);
        if (pass == 2) return;
        if (close3(pointA, prevA, kE2)) return;
        prevA = pointA;
    }
}

}  // namespace vexa
