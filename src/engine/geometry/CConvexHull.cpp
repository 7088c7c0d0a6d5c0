#include "engine/geometry/CConvexHull.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/geometry/ImageRead.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/RayCast.h"
#include "engine/geometry/VectorOps.h"
#include "engine/math/MathLibrary.h"
#include "engine/math/ModelMatrix.h"
#include "engine/math/Quaternion.h"

namespace vexa {

using namespace geom;

namespace {

constexpr std::uint16_t kAllocTagHullCollision = 28;

// An octant table of 8 {u16 offset, u16 count} entries at `table`: every list
// inside the block and every number below `limit`.
bool checkOctantTable(const std::uint8_t* b, std::uint64_t size, std::uint64_t table, std::uint32_t limit) {
    if (table + 32 > size) return false;
    for (int o = 0; o < 8; ++o) {
        const std::uint64_t off = readU16(b + table + 4 * o), count = readU16(b + table + 4 * o + 2);
        if (off + 2 * count > size) return false;
        for (std::uint64_t i = 0; i < count; ++i)
            if (readU16(b + off + 2 * i) >= limit) return false;
    }
    return true;
}

Vector4 transformPoint(const Vector4& p, const Matrix4& m) {
    Vector4 r{p.x, p.y, p.z, 1.0f};
    return r.transform(r, m);
}

}  // namespace

int HullOctant(const Vector4& v) {
    return (v.x > 0.0f ? 1 : 0) + (v.y > 0.0f ? 2 : 0) + (v.z > 0.0f ? 4 : 0);
}

// ---- resource --------------------------------------------------------------------

std::uint32_t CConvexHullResource::CheckBlock(const void* data, std::uint64_t size) {
    if (!data || size < kHeaderSize) return 0;
    const auto* b = static_cast<const std::uint8_t*>(data);
    if (readU32(b) != kMagic || readU32(b + 4) < kVersion) return 0;
    const std::uint64_t blockSize = readU32(b + 12);
    if (blockSize < kHeaderSize || blockSize > kMaxBlockSize || blockSize > size) return 0;
    const std::uint64_t faces = readU32(b + 16), faceOff = readU32(b + 20);
    const std::uint64_t vertices = readU32(b + 24), vertOff = readU16(b + 28), faceTable = readU16(b + 30);
    // At least one vertex: an empty candidate list answers vertex 0.
    if (vertices == 0 || vertOff + 16 * vertices > blockSize) return 0;
    if (faceOff + 6 * faces > blockSize) return 0;
    for (std::uint64_t f = 0; f < faces; ++f)
        for (int k = 0; k < 3; ++k)
            if (readU16(b + faceOff + 6 * f + 2 * k) >= vertices) return 0;
    if (faceTable != 0 && !checkOctantTable(b, blockSize, faceTable, static_cast<std::uint32_t>(faces)))
        return 0;
    if (readU16(b + 34) != 0 && !checkOctantTable(b, blockSize, 32, static_cast<std::uint32_t>(vertices)))
        return 0;
    return static_cast<std::uint32_t>(blockSize);
}

CConvexHullResource* CConvexHullResource::Place(void* memory, IMemoryAllocator* allocator) {
    auto* res = new (memory) CConvexHullResource;
    res->allocator = allocator;
    return res;
}

CConvexHullResource* CConvexHullResource::Create(const void* block, std::uint64_t size,
                                                 IMemoryAllocator* allocator) {
    const std::uint32_t blockSize = CheckBlock(block, size);
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    if (blockSize == 0 || !allocator) return nullptr;
    const AllocInfo info{kAllocTagHullCollision, 0, nullptr};
    void* memory = allocator->Align(sizeof(CConvexHullResource) + blockSize, 16, &info);
    if (!memory) return nullptr;
    std::memcpy(static_cast<std::uint8_t*>(memory) + sizeof(CConvexHullResource), block, blockSize);
    return Place(memory, allocator);
}

CConvexHullResource* CConvexHullResource::Clone(const CConvexHullResource* source,
                                                IMemoryAllocator* allocator) {
    if (!source) return nullptr;
    if (!allocator) allocator = source->allocator;
    if (!allocator) return nullptr;
    const std::uint32_t blockSize = source->BlockSize();
    const AllocInfo info{kAllocTagHullCollision, 0, nullptr};
    void* memory = allocator->Align(sizeof(CConvexHullResource) + blockSize, 16, &info);
    if (!memory) return nullptr;
    auto* image = static_cast<std::uint8_t*>(memory) + sizeof(CConvexHullResource);
    std::memcpy(image, source->Block(), blockSize);
    const std::uint32_t magic = kMagic, version = kVersion;
    std::memcpy(image, &magic, 4);
    std::memcpy(image + 4, &version, 4);
    return Place(memory, allocator);
}

CConvexHullResource::~CConvexHullResource() = default;

void CConvexHullResource::Destroy() {
    IMemoryAllocator* owner = allocator;
    this->~CConvexHullResource();
    if (owner) owner->Free(this);
}

std::uint32_t CConvexHullResource::BlockSize() const { return readU32(Block() + 12); }
std::uint32_t CConvexHullResource::FaceCount() const { return readU32(Block() + 16); }
std::uint32_t CConvexHullResource::VertexCount() const { return readU32(Block() + 24); }

Vector4 CConvexHullResource::Vertex(std::uint32_t i) const {
    Vector4 v;
    std::memcpy(&v, Block() + readU16(Block() + 28) + 16 * i, 16);
    return v;
}

void CConvexHullResource::Face(std::uint32_t f, std::uint16_t out[3]) const {
    const std::uint8_t* p = Block() + readU32(Block() + 20) + 6 * f;
    for (int k = 0; k < 3; ++k) out[k] = readU16(p + 2 * k);
}

Vector4 CConvexHullResource::FacePlane(std::uint32_t f) const {
    std::uint16_t v[3];
    Face(f, v);
    CTriangle t{{withW(Vertex(v[0]), 0.0f), withW(Vertex(v[1]), 0.0f), withW(Vertex(v[2]), 0.0f)}, {}};
    t.CalcPlane();
    return t.plane;
}

bool CConvexHullResource::HasFaceOctants() const { return readU16(Block() + 30) != 0; }
bool CConvexHullResource::HasVertexOctants() const { return readU16(Block() + 34) != 0; }

const std::uint8_t* CConvexHullResource::FaceOctantList(int o, std::uint32_t& count) const {
    const std::uint8_t* entry = Block() + readU16(Block() + 30) + 4 * o;
    count = readU16(entry + 2);
    return Block() + readU16(entry);
}

const std::uint8_t* CConvexHullResource::VertexOctantList(int o, std::uint32_t& count) const {
    const std::uint8_t* entry = Block() + 32 + 4 * o;
    count = readU16(entry + 2);
    return Block() + readU16(entry);
}

namespace {

// Calls fn(face number) for the faces to test for octant `o`: its list when
// the block has a face octant table, else every face.
template <class Fn>
void forFaces(const CConvexHullResource& r, int o, Fn fn) {
    if (r.HasFaceOctants()) {
        std::uint32_t count;
        const std::uint8_t* list = r.FaceOctantList(o, count);
        for (std::uint32_t i = 0; i < count; ++i)
            if (!fn(static_cast<std::uint32_t>(readU16(list + 2 * i)))) return;
        return;
    }
    const std::uint32_t n = r.FaceCount();
    for (std::uint32_t f = 0; f < n; ++f)
        if (!fn(f)) return;
}

}  // namespace

void CConvexHullResource::GetVertexBounds(CAABB& out) const {
    Vector4 hi = V(-kBig, -kBig, -kBig), lo = V(kBig, kBig, kBig);
    const std::uint32_t n = VertexCount();
    for (std::uint32_t i = 0; i < n; ++i) {
        const Vector4 v = Vertex(i);
        for (int k = 0; k < 3; ++k) {
            if (comp(v, k) > comp(hi, k)) setComp(hi, k, comp(v, k));
            if (!(comp(v, k) >= comp(lo, k))) setComp(lo, k, comp(v, k));
        }
    }
    const Vector4 c = mul(add(hi, lo), 0.5f);
    const Vector4 h = mul(mul(sub(hi, lo), 0.5f), 1.001f);
    out.max = add(c, h);
    out.min = sub(c, h);
}

void CConvexHullResource::GetSupportVertex(Vector4& out, const Vector4& d, std::uint32_t* number) const {
    float best = -kBig;
    std::uint32_t bestIndex = 0;
    auto consider = [&](std::uint32_t i) {
        const float s = dot3(Vertex(i), d);
        if (s > best) {
            best = s;
            bestIndex = i;
        }
    };
    if (HasVertexOctants()) {
        std::uint32_t count;
        const std::uint8_t* list = VertexOctantList(HullOctant(d), count);
        for (std::uint32_t i = 0; i < count; ++i) consider(readU16(list + 2 * i));
    } else {
        const std::uint32_t n = VertexCount();
        for (std::uint32_t i = 0; i < n; ++i) consider(i);
    }
    out = Vertex(bestIndex);
    if (number) *number = bestIndex;
}

bool CConvexHullResource::ContainsPoint(const Vector4& local) const {
    bool inside = true;
    forFaces(*this, HullOctant(local), [&](std::uint32_t f) {
        if (planeDist(FacePlane(f), local) > 0.0f) inside = false;
        return inside;
    });
    return inside;
}

void CConvexHullResource::NearestFacePoint(Vector4& out, float& distSq, std::uint32_t& face,
                                           const Vector4& local) const {
    distSq = kBig;
    face = 0;
    out = local;
    forFaces(*this, HullOctant(local), [&](std::uint32_t f) {
        std::uint16_t v[3];
        Face(f, v);
        CTriangle t{{withW(Vertex(v[0]), 0.0f), withW(Vertex(v[1]), 0.0f), withW(Vertex(v[2]), 0.0f)}, {}};
        t.CalcPlane();
        Vector4 q;
        t.ClosestPoint(q, local);
        const float d = lenSq3(sub(q, local));
        if (d < distSq) {
            distSq = d;
            out = q;
            face = f;
        }
        return true;
    });
}

// ---- shape record ------------------------------------------------------------

void CConvexHull::GetHalfSize(Vector4& out) const {
    CAABB b;
    GetWorldBounds(b);
    out = mul(sub(b.max, b.min), 0.5f);
}

int CConvexHull::GetLocalBounds(CAABB& out) const {
    CAABB b{withW(localBounds.max, 0.0f), withW(localBounds.min, 0.0f)};
    b.SeparateEqualBounds();
    const Vector4 c = mul(add(b.max, b.min), 0.5f);
    Vector4 h = sub(b.max, c);
    h.x *= scale;
    h.y *= scale;
    h.z *= scale;
    out.max = add(c, h);
    out.min = sub(c, h);
    return 0;
}

void CConvexHull::GetBoundingOBB(COBB& out) const {
    localBounds.ToOBB(out);
    out.Transform(matrix);
}

void CConvexHull::Scale(const Vector4& v) {
    Matrix4 d = Matrix4::identity();
    d.m[0][0] = v.x;
    d.m[1][1] = v.y;
    d.m[2][2] = v.z;
    MatrixMultiply(&matrix, &d, &matrix);
    scale *= v.x;
}

void CConvexHull::SetRotation(const Quaternion& q) {
    const Vector4 t{matrix.m[3][0], matrix.m[3][1], matrix.m[3][2], 1.0f};
    Flamme::ModelMatrix::buildMatrix(&matrix, V(scale, scale, scale), q, t);
}

void CConvexHull::ToLocalPoint(Vector4& out, const Vector4& p) const {
    Matrix4 inv = Matrix4::identity();
    inv.setInverseAffine(matrix);
    Vector4 r{p.x, p.y, p.z, 1.0f};
    r.transform(r, inv);
    out = withW(r, 0.0f);
}

bool CConvexHull::ContainsPoint(const Vector4& p) const {
    Vector4 local;
    ToLocalPoint(local, p);
    return data->ContainsPoint(local);
}

void CConvexHull::GetWorldBounds(CAABB& out) const {
    COBB box;
    GetBoundingOBB(box);
    box.GetBounds(out);
}

void CConvexHull::ToLocalDirection(Vector4& out, const Vector4& d) const {
    Matrix4 inv = Matrix4::identity();
    inv.setInverseAffine(matrix);
    out = V(d.x * inv.m[0][0] + d.y * inv.m[1][0] + d.z * inv.m[2][0],
            d.x * inv.m[0][1] + d.y * inv.m[1][1] + d.z * inv.m[2][1],
            d.x * inv.m[0][2] + d.y * inv.m[1][2] + d.z * inv.m[2][2], d.w);
}

void CConvexHull::GetSupportPoint(Vector4& out, const Vector4& d, std::uint32_t* number) const {
    Vector4 local, v;
    ToLocalDirection(local, d);
    data->GetSupportVertex(v, local, number);
    out = withW(transformPoint(v, matrix), 0.0f);
}

void CConvexHull::ClosestSurfacePoint(Vector4& out, const Vector4& p, std::uint32_t* face) const {
    Vector4 local, best;
    ToLocalPoint(local, p);
    float d;
    std::uint32_t f;
    data->NearestFacePoint(best, d, f, local);
    out = withW(transformPoint(best, matrix), 0.0f);
    if (face) *face = f;
}

void CConvexHull::GetSupportFeature(S_SUPPORT_SET& out, const Vector4& d, std::uint32_t* numbers) const {
    Vector4 dir;
    ToLocalDirection(dir, d);
    dir = normalize3(dir);
    const CConvexHullResource& r = *data;
    std::uint32_t count = 0, largestV = 0, smallestV = 0;
    std::uint16_t bestFace[3] = {0, 0, 0};
    float bestDot = -kBig, largest = -kBig, smallest = kBig;
    auto project = [&](const std::uint16_t v[3]) {
        for (int k = 0; k < 3; ++k) {
            const float s = dot3(r.Vertex(v[k]), dir);
            if (s > largest) {
                largest = s;
                largestV = v[k];
            }
            if (s < smallest) {
                smallest = s;
                smallestV = v[k];
            }
        }
    };
    forFaces(r, HullOctant(dir), [&](std::uint32_t f) {
        const float s = dot3(r.FacePlane(f), dir);
        if (!(s >= 0.0f)) return true;
        std::uint16_t v[3];
        r.Face(f, v);
        if (s > bestDot + kEps) {
            count = 1;
            bestDot = s;
            for (int k = 0; k < 3; ++k) bestFace[k] = v[k];
            largest = -kBig;
            smallest = kBig;
            project(v);
        } else if (std::fabs(s - bestDot) <= kFineEps) {
            ++count;
            project(v);
        }
        return true;
    });
    std::uint32_t chosen[3];
    if (count == 1) {
        out.count = 3;
        for (int k = 0; k < 3; ++k) chosen[k] = bestFace[k];
    } else {
        chosen[0] = largestV;
        chosen[1] = smallestV;
        chosen[2] = 0;
        out.count = largestV == smallestV ? 1 : 2;
    }
    for (std::uint32_t k = 0; k < out.count; ++k) {
        out.points[k] = withW(transformPoint(r.Vertex(chosen[k]), matrix), 0.0f);
        if (numbers) numbers[k] = chosen[k];
    }
}

void CConvexHull::GetRotation(Quaternion& out) const {
    Matrix4 m;
    const float inv = 1.0f / scale;
    m.scaleColumns(matrix, V(inv, inv, inv));
    QuaternionRotationMatrix(&out, &m);
}

void CConvexHull::GetTopVertices(S_SUPPORT_SET& out, const Vector4& d) const {
    float best[3] = {-kBig, -kBig, -kBig};
    std::uint32_t index[3] = {0, 1, 2};
    std::uint32_t entered = 0;
    const std::uint32_t n = data->VertexCount();
    for (std::uint32_t i = 0; i < n; ++i) {
        const float s = dot3(data->Vertex(i), d);
        if (!(s > best[2])) continue;
        ++entered;
        int k = 2;
        while (k > 0 && s > best[k - 1]) {
            best[k] = best[k - 1];
            index[k] = index[k - 1];
            --k;
        }
        best[k] = s;
        index[k] = i;
    }
    out.count = entered > 3 ? 3 : entered;
    for (std::uint32_t k = 0; k < out.count; ++k) out.points[k] = withW(data->Vertex(index[k]), 0.0f);
}

void CConvexHull::Copy(const CConvexHull& source, CConvexHull& out) {
    out.matrix = Matrix4::identity();
    out.data = nullptr;
    out.matrix = source.matrix;
    out.localBounds = source.localBounds;
    out.scale = source.scale;
    out.data = source.data ? CConvexHullResource::Clone(source.data, nullptr) : nullptr;
}

// ---- feature of a point ---------------------------------------------------------

namespace {

constexpr std::uint64_t kNoFeature = 6;

std::uint32_t TypeOf(std::uint64_t id) { return static_cast<std::uint32_t>(id & 0xFF); }

struct S_HULL_POINT_FEATURE {
    Vector4 point;
    Vector4 direction;
    const CConvexHull* hull;
    std::uint64_t hint;
    std::uint64_t result;
    std::uint64_t faceHint, vertexOnFaceHint, edgeHint, edgeOnFaceHint, matchingFace;
};

std::uint64_t FaceId(std::uint32_t f) { return static_cast<std::uint64_t>(f & 0x1FFFFFFF) << 8; }

std::uint64_t HullEdgeId(std::uint32_t a, std::uint32_t b) {
    return 1 | (static_cast<std::uint64_t>(a & 0x3FFF) << 8) | (static_cast<std::uint64_t>(b & 0x7FFF) << 22);
}

// The face contains the point and faces the direction.
bool MatchFace(S_HULL_POINT_FEATURE& w, std::uint32_t f, const CTriangle& t) {
    if (!t.ContainsPoint(w.point) || !close3(t.plane, w.direction, kEps)) return false;
    w.result = FaceId(f);
    w.matchingFace = FaceId(f);
    return true;
}

// One face of the scan; false stops the scan.
bool PointFeatureFaceStep(S_HULL_POINT_FEATURE& w, std::uint32_t f) {
    const CConvexHullResource& r = *w.hull->data;
    std::uint16_t num[3];
    r.Face(f, num);
    CTriangle t{};
    for (int i = 0; i < 3; ++i) t.p[i] = withW(r.Vertex(num[i]), 0.0f);
    t.CalcPlane();
    const float dist = planeDist(t.plane, w.point);
    if (dist < -kEps || dist > kEps) return true;
    w.result = FaceId(f);
    // Corners before edges: a corner also lies on the edges that end at it.
    bool corner = false;
    for (int i = 0; i < 3 && !corner; ++i) {
        const int j = (i + 1) % 3;
        if (close3(w.point, t.p[i], kEps)) {
            w.result = 2 | (static_cast<std::uint64_t>(num[i] & 0x3FFF) << 8) | (static_cast<std::uint64_t>(num[j]) << 22);
            corner = true;
        }
    }
    for (int i = 0; i < 3 && !corner; ++i) {
        const int j = (i + 1) % 3;
        const Vector4 e = sub(t.p[j], t.p[i]);
        const float c = dot3(normalize3(e), w.direction);
        if (c >= -0.0016f && c <= 0.0016f) {
            const Vector4 m = normalize3(cross3(t.plane, e));
            const float off = dot3(sub(w.point, t.p[i]), m);
            if (off >= -kEps && off <= kEps) {
                std::uint64_t id = HullEdgeId(num[i], num[j]);
                OrderEdgeFeatureId(id);
                w.result = id;
                break;
            }
        }
    }
    const std::uint32_t type = TypeOf(w.result);
    switch (TypeOf(w.hint)) {
        case kNoFeature:
            break;
        case kFeatureFace:
            if (MatchFace(w, f, t)) {
                w.faceHint = w.result;
                return true;
            }
            if (type == kFeatureEdge) {
                w.edgeOnFaceHint = w.result;
                return true;
            }
            if (type == kFeatureVertex) {
                w.vertexOnFaceHint = w.result;
                return true;
            }
            break;
        default:
            if (TypeOf(w.hint) != kFeatureEdge) w.hint = (w.hint & ~0xFFull) | kFeatureEdge;
            if (type == kFeatureEdge) {
                w.edgeHint = w.result;
                return true;
            }
            if (type == kFeatureVertex) {
                w.edgeHint = (w.result & ~0xFFull) | kFeatureEdge;
                return true;
            }
            break;
    }
    if (TypeOf(w.result) != kFeatureFace) return false;
    return !MatchFace(w, f, t);
}

}  // namespace

void CConvexHull::GetPointFeatureId(std::uint64_t& out, const Vector4& point, const Vector4& direction,
                                    std::uint64_t* hint) const {
    S_HULL_POINT_FEATURE w{};
    ToLocalPoint(w.point, point);
    Vector4 d;
    ToLocalDirection(d, withW(direction, 0.0f));
    w.direction = withW(normalize3(d), 0.0f);
    w.hull = this;
    w.hint = hint ? *hint : kNoFeature;
    w.result = w.faceHint = w.vertexOnFaceHint = w.edgeHint = w.edgeOnFaceHint = w.matchingFace = kNoFeature;
    if (data) {
        const CConvexHullResource& r = *data;
        if (r.HasFaceOctants()) {
            forFaces(r, HullOctant(w.point), [&](std::uint32_t f) { return PointFeatureFaceStep(w, f); });
        } else {
            for (std::uint32_t f = 0; f < r.FaceCount(); ++f) {
                if (dot3(r.FacePlane(f), w.direction) < 0.0f) continue;
                if (!PointFeatureFaceStep(w, f)) break;
            }
        }
    }
    if (TypeOf(w.hint) != kNoFeature) {
        for (std::uint64_t c : {w.faceHint, w.vertexOnFaceHint, w.edgeHint, w.edgeOnFaceHint})
            if (TypeOf(c) != kNoFeature) {
                w.result = c;
                break;
            }
    }
    if (TypeOf(w.result) == kNoFeature) w.result = w.matchingFace;
    if (TypeOf(w.result) == kNoFeature && data) {
        std::uint32_t f = 0;
        ClosestSurfacePoint(d, point, &f);
        w.result = FaceId(f);
    }
    out = w.result;
    if (hint) *hint = w.hint;
}

// ---- ray casts -------------------------------------------------------------------

bool CConvexHullResource::IntersectRayFaces(Vector4& point, Vector4& normal, const CRay& ray, bool inside) const {
    for (std::uint32_t f = 0; f < FaceCount(); ++f) {
        std::uint16_t idx[3];
        Face(f, idx);
        CTriangle t;
        for (int k = 0; k < 3; ++k) t.p[k] = withW(Vertex(idx[k]), 0.0f);
        t.CalcPlane();
        if ((dot3(t.plane, ray.direction) > 0.0f) != inside) continue;
        Vector4 p;
        if (!IntersectRayTriangle(p, t, ray)) continue;
        point = withW(p, 1.0f);
        normal = withW(t.plane, 0.0f);
        return true;
    }
    return false;
}

namespace {

CRay HullFrameRay(const CConvexHull& hull, const CRay& ray) {
    Matrix4 inv = Matrix4::identity();
    inv.setInverseAffine(hull.matrix);
    CRay local = ray;
    local.Transform(inv);
    return local;
}

}  // namespace

bool CConvexHull::RayCast(Vector4& point, Vector4& normal, const CRay& ray) const {
    const bool inside = ContainsPoint(ray.origin);
    Vector4 p, n;
    if (!data->IntersectRayFaces(p, n, HullFrameRay(*this, ray), inside)) return false;
    point = p.transform(p, matrix);
    n = n.transform(n, matrix);
    normal = withW(normalize3(n), 0.0f);
    return true;
}

bool CConvexHull::RayTest(const CRay& ray) const {
    if (ContainsPoint(ray.origin)) return true;
    Vector4 p, n;
    return data->IntersectRayFaces(p, n, HullFrameRay(*this, ray), false);
}

}  // namespace vexa
