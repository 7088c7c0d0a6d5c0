#include "engine/geometry/Contact.h"

#include <utility>

#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/Shapes.h"
#include "engine/geometry/VectorOps.h"
#include "engine/math/Matrix4.h"

namespace vexa {

using namespace geom;

namespace {

constexpr float kPerpendicular = 0.0175f;

// Face bits in the order a mask is searched, each with its four corners.
struct FaceCorners {
    std::uint64_t bit;
    std::uint64_t corners[4];
};
constexpr FaceCorners kFaces[6] = {
    {1, {7, 35, 49, 21}},   {8, {42, 14, 28, 56}},  {2, {7, 14, 42, 35}},
    {16, {49, 56, 28, 21}}, {4, {14, 7, 21, 28}},   {32, {35, 42, 56, 49}},
};

const FaceCorners* FindFace(std::uint64_t mask) {
    for (const FaceCorners& f : kFaces)
        if (mask & f.bit) return &f;
    return nullptr;
}

// Extents with a zero thickness opened downward, as the bounds record does.
void SeparatedExtents(const Vector4& extents, Vector4& lo, Vector4& hi) {
    CAABB b{extents, neg3(extents)};
    b.max.w = 0.0f;
    b.min.w = 0.0f;
    b.SeparateEqualBounds();
    lo = b.min;
    hi = b.max;
}

Vector4 CornerLocal(std::uint64_t code, const Vector4& lo, const Vector4& hi) {
    Vector4 q = V(0.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 3; ++i) {
        if (code & (1ull << i)) setComp(q, i, comp(lo, i));
        if (code & (8ull << i)) setComp(q, i, comp(hi, i));
    }
    return q;
}

// The two corners of an edge mask, completed on its missing axis.
void CompleteEdge(std::uint64_t mask, std::uint64_t& first, std::uint64_t& second) {
    if (!(mask & 9)) {
        first = mask | 1;
        second = mask | 8;
    } else if (!(mask & 18)) {
        first = mask | 2;
        second = mask | 16;
    } else {
        first = mask | 4;
        second = mask | 32;
    }
}

Vector4 Point1(const Vector4& p) { return withW(p, 1.0f); }

// Shared by the capsule and cylinder builders: `points` is the number of
// points of the feature found in the direction.
void SetAxialFeatureId(std::uint64_t& id, std::uint64_t points, std::uint32_t pointType, const Vector4& center,
                       const Vector4& axis, const Vector4& point) {
    if (points == 2) {
        feature::SetType(id, kFeatureEdge);
        feature::SetIndex0(id, 0);
        feature::SetIndex1(id, 1);
        return;
    }
    feature::SetType(id, pointType);
    feature::SetIndex0(id, dot3(sub(point, center), axis) > 0.0f ? 1u : 0u);
    id &= feature::kLow22;
}

int AxialFeatureGeometry(S_FEATURE_GEOMETRY& out, const CCylinder& c, std::uint64_t id) {
    out.radius = c.radius;
    if (feature::Type(id) == kFeatureEdge) {
        c.GetCapCenter(out.points[0], false);
        c.GetCapCenter(out.points[1], true);
        out.points[0] = Point1(out.points[0]);
        out.points[1] = Point1(out.points[1]);
        out.ids[0] = 0;
        out.ids[1] = 1;
        return 2;
    }
    const std::uint32_t end = feature::Index0(id);
    c.GetCapCenter(out.points[0], end != 0);
    out.points[0] = Point1(out.points[0]);
    out.ids[0] = static_cast<std::uint16_t>(end);
    return 1;
}

Vector4 RotateRow(const Vector4& v, const Matrix4& m) {
    return V(v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
             v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2], 0.0f);
}

}  // namespace

void SwapContact(S_CONTACT& c) {
    const Vector4 p = c.pointA;
    c.pointA = c.pointB;
    c.pointB = p;
    const std::uint64_t f = c.featureA;
    c.featureA = c.featureB;
    c.featureB = f;
    c.normal = neg3(c.normal);
}

void ClassifyBoxDirection(S_BOX_FEATURE_STATE& state, const Vector4& direction) {
    for (int i = 0; i < 3; ++i) {
        const float d = dot3(state.box->axis[i], direction);
        if (d > kPerpendicular)
            state.mask |= 8ull << i;
        else if (d < -kPerpendicular)
            state.mask |= 1ull << i;
        else
            ++state.perpendicular;
    }
}

void SetBoxFeatureId(S_BOX_FEATURE_STATE& state, std::uint64_t& id, const Vector4& point) {
    if (state.perpendicular == 2) {
        Vector4 q;
        state.box->WorldToLocal(q, point);
        Vector4 lo, hi;
        SeparatedExtents(state.box->extents, lo, hi);
        std::uint64_t hit = 0;
        int hits = 0;
        for (int i = 0; i < 3; ++i) {
            const float c = comp(q, i);
            if (std::fabs(c - comp(lo, i)) <= kEps) {
                hit |= 1ull << i;
                ++hits;
            } else if (std::fabs(c - comp(hi, i)) <= kEps) {
                hit |= 8ull << i;
                ++hits;
            }
        }
        if (hits == 2) {
            state.mask = hit;
            state.perpendicular = 1;
        } else if (hits == 3) {
            state.mask = hit;
            state.perpendicular = 0;
        }
    }
    switch (state.perpendicular) {
        case 2:
            feature::SetType(id, kFeatureFace);
            feature::SetFaceNumber(id, static_cast<std::uint32_t>(state.mask));
            break;
        case 0:
            feature::SetType(id, kFeatureVertex);
            feature::SetIndex0(id, static_cast<std::uint32_t>(state.mask));
            break;
        case 1: {
            std::uint64_t a, b;
            CompleteEdge(state.mask, a, b);
            if (a > b) std::swap(a, b);
            feature::SetType(id, kFeatureEdge);
            feature::SetIndex0(id, static_cast<std::uint32_t>(a));
            feature::SetIndex1(id, static_cast<std::uint32_t>(b));
            break;
        }
        default:
            break;
    }
}

void GetBoxFeatureId(std::uint64_t& id, const COBB& box, const Vector4& point, const Vector4& direction) {
    S_BOX_FEATURE_STATE state{0, 0, &box};
    ClassifyBoxDirection(state, direction);
    SetBoxFeatureId(state, id, point);
}

void GetCapsuleFeatureId(std::uint64_t& id, const CCapsule& capsule, const Vector4& point, const Vector4& direction) {
    // The cylinder of the same record finds the side line or the end.
    const CCylinder body{capsule.center, capsule.axis, capsule.halfHeight, capsule.radius};
    S_FEATURE_POINTS f;
    body.GetFeatureInDirection(f, direction);
    SetAxialFeatureId(id, f.count, kFeatureVertex, capsule.center, capsule.axis, point);
}

void GetCylinderFeatureId(std::uint64_t& id, const CCylinder& cylinder, const Vector4& point,
                          const Vector4& direction) {
    S_FEATURE_POINTS f;
    cylinder.GetSupportFeature(f, direction);
    SetAxialFeatureId(id, f.count, kFeatureCap, cylinder.center, cylinder.axis, point);
}

void GetSphereFeatureId(std::uint64_t& id) {
    feature::SetType(id, kFeatureVertex);
    feature::SetIndex0(id, 0);
}

void GetTriangleFeatureId(std::uint64_t& id) {
    feature::SetType(id, kFeatureFace);
    feature::SetIndex0(id, 0);
}

void GetBoxCorners(Vector4* out, const COBB& box, const std::uint64_t* codes, int n) {
    Vector4 lo, hi;
    SeparatedExtents(box.extents, lo, hi);
    for (int i = 0; i < n; ++i) box.LocalToWorld(out[i], CornerLocal(codes[i], lo, hi));
}

void GetAABBCorners(Vector4* out, const CAABB& bounds, const std::uint64_t* codes, int n) {
    for (int i = 0; i < n; ++i) {
        Vector4 q = bounds.min;
        for (int a = 0; a < 3; ++a) {
            if (codes[i] & (1ull << a)) setComp(q, a, comp(bounds.min, a));
            if (codes[i] & (8ull << a)) setComp(q, a, comp(bounds.max, a));
        }
        out[i] = q;
    }
}

void GetBoxFaceCorners(Vector4 out[4], const COBB& box, std::uint64_t faceMask) {
    const FaceCorners* f = FindFace(faceMask);
    if (!f) return;
    GetBoxCorners(out, box, f->corners, 4);
}

void GetBoxFaceCornerCodes(std::uint64_t out[4], std::uint64_t faceMask) {
    const FaceCorners* f = FindFace(faceMask);
    if (!f) return;
    for (int i = 0; i < 4; ++i) out[i] |= f->corners[i];
}

int GetBoxSupportFeature(Vector4 points[4], std::uint64_t codes[4], const COBB& box, const Vector4& direction) {
    S_BOX_FEATURE_STATE state{0, 0, &box};
    ClassifyBoxDirection(state, direction);
    switch (state.perpendicular) {
        case 2:
            for (int i = 0; i < 4; ++i) codes[i] = 0;
            GetBoxFaceCornerCodes(codes, state.mask);
            GetBoxCorners(points, box, codes, 4);
            return 4;
        case 0:
            codes[0] = state.mask;
            GetBoxCorners(points, box, codes, 1);
            return 1;
        case 1:
            CompleteEdge(state.mask, codes[0], codes[1]);
            GetBoxCorners(points, box, codes, 2);
            return 2;
        default:
            return 0;
    }
}

// ---- Feature geometry ------------------------------------------------------

int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, const COBB& box, std::uint64_t id) {
    out.radius = 0.0f;
    int n = 0;
    std::uint64_t codes[4] = {0, 0, 0, 0};
    switch (feature::Type(id)) {
        case kFeatureFace: {
            const std::uint64_t mask = (id >> 8) & 0x3F;
            const FaceCorners* f = FindFace(mask);
            if (!f) return 0;
            for (int i = 0; i < 4; ++i) codes[i] = f->corners[i];
            n = 4;
            // Bits 1, 2, 4 face down their axis, 8, 16, 32 up it.
            int axis = 0;
            float sign = 1.0f;
            switch (f->bit) {
                case 1: axis = 0; sign = -1.0f; break;
                case 2: axis = 1; sign = -1.0f; break;
                case 4: axis = 2; sign = -1.0f; break;
                case 8: axis = 0; break;
                case 16: axis = 1; break;
                default: axis = 2; break;
            }
            out.normal = withW(normalize3(mul(box.axis[axis], sign)), 0.0f);
            break;
        }
        case kFeatureEdge:
            codes[0] = feature::Index0(id);
            codes[1] = feature::Index1(id);
            n = 2;
            break;
        default:
            codes[0] = feature::Index0(id);
            n = 1;
            break;
    }
    GetBoxCorners(out.points, box, codes, n);
    for (int i = 0; i < n; ++i) {
        out.points[i] = Point1(out.points[i]);
        out.ids[i] = static_cast<std::uint16_t>(codes[i]);
    }
    return n;
}

int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, const CSphere& sphere, std::uint64_t) {
    out.points[0] = Point1(sphere.center);
    out.ids[0] = 0;
    out.radius = sphere.radius;
    return 1;
}

int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, const CCylinder& cylinder, std::uint64_t id) {
    return AxialFeatureGeometry(out, cylinder, id);
}

int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, const CCapsule& capsule, std::uint64_t id) {
    return AxialFeatureGeometry(out, CCylinder{capsule.center, capsule.axis, capsule.halfHeight, capsule.radius}, id);
}

int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, const CTriangle& triangle, std::uint64_t) {
    const Vector4 s = add(add(triangle.p[0], triangle.p[1]), triangle.p[2]);
    out.points[0] = Point1(mul(s, kThird));
    out.ids[0] = 0;
    out.radius = 0.0f;
    return 1;
}

int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, const CConvexHull& hull, std::uint64_t id) {
    out.radius = 0.0f;
    const CConvexHullResource* data = hull.data;
    if (!data) return 0;
    std::uint32_t numbers[3] = {0, 0, 0};
    int n = 0;
    bool face = false;
    switch (feature::Type(id)) {
        case kFeatureFace: {
            const std::uint32_t f = feature::FaceNumber(id);
            if (f >= data->FaceCount()) return 0;
            std::uint16_t v[3];
            data->Face(f, v);
            numbers[0] = v[0];
            numbers[1] = v[1];
            numbers[2] = v[2];
            n = 3;
            face = true;
            break;
        }
        case kFeatureEdge:
            numbers[0] = feature::Index0(id);
            numbers[1] = feature::Index1(id);
            n = 2;
            break;
        case kFeatureHullFace:
            numbers[0] = static_cast<std::uint32_t>((id >> 8) & 0xFFFF);
            numbers[1] = static_cast<std::uint32_t>((id >> 24) & 0xFFFF);
            numbers[2] = static_cast<std::uint32_t>((id >> 40) & 0xFFFF);
            n = 3;
            face = true;
            break;
        default:
            numbers[0] = feature::Index0(id);
            n = 1;
            break;
    }
    // An id naming a vertex the hull does not have gives no geometry rather
    // than a read past the vertex array.
    for (int i = 0; i < n; ++i)
        if (numbers[i] >= data->VertexCount()) return 0;
    Vector4 local[3];
    for (int i = 0; i < n; ++i) {
        local[i] = withW(data->Vertex(numbers[i]), 1.0f);
        Vector4 w;
        w.transform(local[i], hull.matrix);
        out.points[i] = Point1(w);
        out.ids[i] = static_cast<std::uint16_t>(numbers[i]);
    }
    if (face) {
        CTriangle t{};
        t.p[0] = withW(local[0], 0.0f);
        t.p[1] = withW(local[1], 0.0f);
        t.p[2] = withW(local[2], 0.0f);
        t.CalcPlane();
        out.normal = withW(normalize3(RotateRow(t.plane, hull.matrix)), 0.0f);
    }
    return n;
}

// ---- Feature log -----------------------------------------------------------

void CMeshFeatureLog::Add(const CTriangle& triangle, const Vector4& pointOnShape, const Vector4& pointOnTriangle,
                          const std::uint16_t* vertices, std::uint64_t triangleNumber, std::uint64_t shapeFeature) {
    if (count < kCapacity) ++count;
    S_MESH_FEATURE_CONTACT& r = records[count - 1];
    r.corners[0] = triangle.p[0];
    r.corners[1] = triangle.p[1];
    r.corners[2] = triangle.p[2];
    r.plane = triangle.plane;
    r.pointOnShape = withW(pointOnShape, 0.0f);
    r.pointOnTriangle = withW(pointOnTriangle, 0.0f);
    for (int i = 0; i < 3; ++i) r.vertices[i] = vertices[i];
    r.triangle = triangleNumber;
    r.shapeFeature = shapeFeature;
}

void OrderEdgeFeatureId(std::uint64_t& id) {
    if (feature::Type(id) != kFeatureEdge) return;
    const std::uint32_t i0 = feature::Index0(id), i1 = feature::Index1(id);
    if (i0 <= i1) return;
    feature::SetIndex0(id, i1);
    feature::SetIndex1(id, i0);
}

void PairTriangleFeatureIds(std::uint64_t& a, std::uint64_t& b, const S_MESH_FEATURE_CONTACT& record) {
    const std::uint32_t ta = feature::Type(a), tb = feature::Type(b);
    if (tb == kFeatureEdge && ta == kFeatureVertex) {
        feature::SetType(a, kFeatureEdge);
        OrderEdgeFeatureId(a);
    } else if (tb == kFeatureEdge && ta == kFeatureFace) {
        feature::SetType(b, kFeatureVertex);
    } else if (tb == kFeatureVertex && ta == kFeatureEdge) {
        feature::SetType(b, kFeatureEdge);
        OrderEdgeFeatureId(b);
    } else if (tb == kFeatureVertex && ta == kFeatureVertex) {
        feature::SetType(b, kFeatureFace);
        feature::SetFaceNumber(b, static_cast<std::uint32_t>(record.triangle));
    } else if (ta == kFeatureEdge) {
        feature::SetType(a, kFeatureVertex);
    }
    if (feature::Type(a) == kFeatureVertex) a &= feature::kLow22;
    if (feature::Type(b) == kFeatureVertex) b &= feature::kLow22;
}

}  // namespace vexa
