#include "engine/geometry/CBvhMesh.h"

#include <cmath>
#include <cstring>

#include "engine/collision/CBvhResource.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/MeshTree.h"
#include "engine/geometry/VectorOps.h"
#include "engine/math/ModelMatrix.h"
#include "engine/math/Quaternion.h"

namespace vexa {

using namespace geom;

using meshtree::Child;
using meshtree::ChildCount;
using meshtree::Load;
using meshtree::NodeBox;
using meshtree::ToWorld;

void CBvhMesh::GetTriangle(const CBvhResource& resource, CTriangle& out, const std::uint16_t* idx,
                           std::uint8_t flip) {
    const float* v = resource.GetPositions();
    const std::uint16_t order[3] = {idx[0], flip ? idx[2] : idx[1], flip ? idx[1] : idx[2]};
    for (int i = 0; i < 3; ++i) out.p[i] = withW(Load(v + 4 * order[i]), 0.0f);
    out.CalcPlane();
}

void CBvhMesh::ReadTriangle(CTriangle& out, std::uint32_t t) const {
    const std::uint16_t* idx = resource->GetIndices() + 3 * t;
    const float* planes = resource->GetPlanes();
    if (!planes) {
        GetTriangle(*resource, out, idx, flip);
        return;
    }
    const float* v = resource->GetPositions();
    const std::uint16_t order[3] = {idx[0], flip ? idx[2] : idx[1], flip ? idx[1] : idx[2]};
    for (int i = 0; i < 3; ++i) out.p[i] = withW(Load(v + 4 * order[i]), 0.0f);
    const Vector4 pl = Load(planes + 4 * t);
    out.plane = flip ? V(-pl.x, -pl.y, -pl.z, -pl.w) : pl;
}

void CBvhMesh::GetBoundingOBB(COBB& out) const {
    NodeBox(*resource->GetNodes()).ToOBB(out);
    out.Transform(matrix);
}

void CBvhMesh::GetWorldBounds(CAABB& out) const {
    COBB box;
    GetBoundingOBB(box);
    CAABB b;
    box.GetBounds(b);
    out.max.x = b.max.x, out.max.y = b.max.y, out.max.z = b.max.z;
    out.min.x = b.min.x, out.min.y = b.min.y, out.min.z = b.min.z;
}

void CBvhMesh::GetLocalBounds(CAABB& out) const {
    CAABB b = NodeBox(*resource->GetNodes());
    b.max.w = b.min.w = 0.0f;
    b.SeparateEqualBounds();
    const Vector4 c = mul(add(b.max, b.min), 0.5f);
    Vector4 h = sub(b.max, c);
    h.x *= scale;
    h.y *= scale;
    h.z *= scale;
    out.max = add(c, h);
    out.min = sub(c, h);
}

void CBvhMesh::GetHalfSize(Vector4& out) const {
    CAABB b{};
    GetWorldBounds(b);
    out = withW(mul(sub(b.max, b.min), 0.5f), 0.0f);
}

void CBvhMesh::SetRotation(const Quaternion& q) {
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    const Quaternion u{q.x / l, q.y / l, q.z / l, q.w / l};
    const Vector4 t{matrix.m[3][0], matrix.m[3][1], matrix.m[3][2], matrix.m[3][3]};
    Flamme::ModelMatrix::buildMatrix(&matrix, V(scale, scale, scale, 0.0f), u, t);
}

void CBvhMesh::Copy(const CBvhMesh& source, CBvhMesh& out) {
    out.matrix = Matrix4::identity();
    out.bounds = {V(0, 0, 0, 0), V(0, 0, 0, 0)};
    out.scale = 1.0f;
    out.flip = 0;
    out.resource = nullptr;
    out = source;
    out.resource = source.resource ? CBvhResource::Clone(source.resource, nullptr) : nullptr;
}

// ---- support point -------------------------------------------------------------

namespace {

struct SupportWalk {
    const CBvhMesh* mesh;
    Vector4 d;
};

void SortEntries(S_BVH_SUPPORT_ENTRY* e, int n) {
    // Stable insertion sort, largest key first.
    for (int i = 1; i < n; ++i) {
        S_BVH_SUPPORT_ENTRY v = e[i];
        int j = i - 1;
        while (j >= 0 && e[j].key < v.key) {
            e[j + 1] = e[j];
            --j;
        }
        e[j + 1] = v;
    }
}

void SolveLeaf(const SupportWalk& w, const S_BVH_NODE& leaf, S_BVH_SUPPORT_ENTRY& out) {
    float best = -kBig;
    for (std::uint32_t i = 0; i < leaf.triangleCount; ++i) {
        CTriangle t;
        w.mesh->ReadTriangle(t, leaf.firstTriangle + i);
        Vector4 s;
        t.Support(s, w.d);
        const float k = dot3(s, w.d);
        if (k > best) {
            best = k;
            out.point = withW(s, 1.0f);
            out.triangle = t;
        }
    }
    out.key = best;
    out.node = nullptr;
}

void FindSupportInNode(const SupportWalk& w, const S_BVH_NODE& node, S_BVH_SUPPORT_ENTRY& out, std::uint32_t depth) {
    out.key = -kBig;
    out.node = nullptr;
    if (depth >= kBvhMaxDepth) return;
    S_BVH_SUPPORT_ENTRY entries[kBvhMaxChildren];
    int n = static_cast<int>(ChildCount(node));
    for (int c = 0; c < n; ++c) {
        const S_BVH_NODE* child = Child(&node, static_cast<std::uint32_t>(c));
        Vector4 s;
        NodeBox(*child).Support(s, w.d);
        entries[c] = {dot3(s, w.d), child, V(0, 0, 0, 1), {}};
    }
    SortEntries(entries, n);
    while (n > 0 && entries[0].node) {
        const S_BVH_NODE* target = entries[0].node;
        if (target->childCount == 0)
            SolveLeaf(w, *target, entries[0]);
        else
            FindSupportInNode(w, *target, entries[0], depth + 1);
        entries[0].node = nullptr;
        for (int i = 1; i < n; ++i)
            if (entries[i].key < entries[0].key) {
                n = i;
                break;
            }
        SortEntries(entries, n);
    }
    if (n > 0) out = entries[0];
    out.node = nullptr;
}

}  // namespace

void CBvhMesh::GetSupportTriangle(Vector4& out, CTriangle& triangle, const Vector4& direction) const {
    CConvexHull frame{matrix, {}, scale, nullptr};
    Vector4 d;
    frame.ToLocalDirection(d, withW(direction, 0.0f));
    d = withW(normalize3(d), 0.0f);
    const SupportWalk w{this, d};
    S_BVH_SUPPORT_ENTRY result{-kBig, nullptr, V(0, 0, 0, 1), {}};
    const S_BVH_NODE& root = *resource->GetNodes();
    if (root.childCount == 0)
        SolveLeaf(w, root, result);
    else
        FindSupportInNode(w, root, result, 1);
    out = withW(ToWorld(result.point, matrix), 0.0f);
    triangle = result.triangle;
}

void CBvhMesh::GetSupportPoint(Vector4& out, const Vector4& direction) const {
    CTriangle t;
    GetSupportTriangle(out, t, direction);
}

// ---- contains point ---------------------------------------------------------------

namespace {

bool LeafHolds(const CBvhMesh& mesh, const S_BVH_NODE& leaf, const Vector4& p) {
    for (std::uint32_t i = 0; i < leaf.triangleCount; ++i) {
        CTriangle t;
        mesh.ReadTriangle(t, leaf.firstTriangle + i);
        if (planeDist(t.plane, p) > 0.0f) return false;
    }
    return true;
}

struct ContainsWalk {
    const CBvhMesh* mesh;
    const Vector4* point;
    bool done;
    bool result;
};

void ContainsPointInNode(ContainsWalk& w, const S_BVH_NODE& node, std::uint32_t depth) {
    if (depth >= kBvhMaxDepth) return;
    const S_BVH_NODE* listed[kBvhMaxChildren] = {};
    const std::uint32_t n = ChildCount(node);
    for (std::uint32_t c = 0; c < n; ++c) {
        const S_BVH_NODE* child = Child(&node, c);
        if (child->childCount == 0) {
            if (LeafHolds(*w.mesh, *child, *w.point)) {
                w.result = w.done = true;
                return;
            }
        } else if (NodeBox(*child).ContainsPointStrict(*w.point)) {
            listed[c] = child;
        }
    }
    for (std::uint32_t c = 0; c < n && !w.done; ++c)
        if (listed[c]) ContainsPointInNode(w, *listed[c], depth + 1);
}

}  // namespace

bool CBvhMesh::ContainsPoint(const Vector4& p) const {
    const S_BVH_NODE& root = *resource->GetNodes();
    if (root.childCount == 0) return LeafHolds(*this, root, p);
    if (!NodeBox(root).ContainsPointStrict(p)) return false;
    ContainsWalk w{this, &p, false, false};
    ContainsPointInNode(w, root, 1);
    return w.result;
}

// ---- closest point -----------------------------------------------------------------

namespace {

struct ClosestWalk {
    const CBvhMesh* mesh;
    Vector4 point;
    Vector4 best;
    float bestSq;
};

void SolveClosestLeaf(ClosestWalk& w, const S_BVH_NODE& leaf) {
    float leafBest = kBig;
    Vector4 leafPoint = w.best;
    for (std::uint32_t i = 0; i < leaf.triangleCount; ++i) {
        CTriangle t;
        w.mesh->ReadTriangle(t, leaf.firstTriangle + i);
        Vector4 q;
        t.ClosestPoint(q, w.point);
        const float d = lenSq3(sub(q, w.point));
        if (d < leafBest) {
            leafBest = d;
            leafPoint = q;
        }
    }
    if (leafBest < w.bestSq) {
        w.bestSq = leafBest;
        w.best = leafPoint;
    }
}

bool WorthVisiting(const ClosestWalk& w, const S_BVH_NODE& node) {
    const CAABB box = NodeBox(node);
    if (box.ContainsPointStrict(w.point)) return true;
    Vector4 q;
    box.ClosestPoint(q, w.point);
    return lenSq3(sub(q, w.point)) < w.bestSq;
}

void FindClosestPointInNode(ClosestWalk& w, const S_BVH_NODE& node, std::uint32_t depth) {
    if (depth >= kBvhMaxDepth) return;
    const S_BVH_NODE* listed[kBvhMaxChildren] = {};
    const std::uint32_t n = ChildCount(node);
    for (std::uint32_t c = 0; c < n; ++c) {
        const S_BVH_NODE* child = Child(&node, c);
        if (child->childCount == 0)
            SolveClosestLeaf(w, *child);
        else if (WorthVisiting(w, *child))
            listed[c] = child;
    }
    for (std::uint32_t c = 0; c < n; ++c)
        if (listed[c]) FindClosestPointInNode(w, *listed[c], depth + 1);
}

}  // namespace

void CBvhMesh::GetClosestPoint(Vector4& out, const Vector4& p) const {
    Matrix4 inv = Matrix4::identity();
    inv.setInverseAffine(matrix);
    Vector4 local = withW(p, 1.0f);
    local.transform(local, inv);
    ClosestWalk w{this, local, local, kBig};
    const S_BVH_NODE& root = *resource->GetNodes();
    if (root.childCount == 0)
        SolveClosestLeaf(w, root);
    else if (WorthVisiting(w, root))
        FindClosestPointInNode(w, root, 1);
    Vector4 r = withW(w.best, 1.0f);
    out = r.transform(r, matrix);
}

// ---- feature geometry -----------------------------------------------------------------

int GetFeatureGeometry(S_FEATURE_GEOMETRY& out, const CBvhMesh& mesh, std::uint64_t id) {
    out.radius = 0.0f;
    if (!mesh.resource) return 0;
    const S_BVH_HEADER& h = *mesh.resource->GetHeader();
    std::uint32_t numbers[3] = {0, 0, 0};
    int n = 0;
    const bool face = feature::Type(id) == kFeatureFace;
    if (face) {
        const std::uint32_t t = feature::FaceNumber(id);
        if (t >= h.triangleCount) return 0;
        const std::uint16_t* idx = mesh.resource->GetIndices() + 3 * t;
        for (int i = 0; i < 3; ++i) numbers[i] = idx[i];
        n = 3;
    } else if (feature::Type(id) == kFeatureEdge) {
        numbers[0] = feature::Index0(id);
        numbers[1] = feature::Index1(id);
        n = 2;
    } else {
        numbers[0] = feature::Index0(id);
        n = 1;
    }
    for (int i = 0; i < n; ++i)
        if (numbers[i] >= h.positionCount) return 0;
    const float* v = mesh.resource->GetPositions();
    Vector4 local[3];
    for (int i = 0; i < n; ++i) {
        local[i] = withW(Load(v + 4 * numbers[i]), 0.0f);
        out.points[i] = withW(ToWorld(local[i], mesh.matrix), 1.0f);
        out.ids[i] = static_cast<std::uint16_t>(numbers[i]);
    }
    if (face) {
        CTriangle t{};
        for (int i = 0; i < 3; ++i) t.p[i] = local[i];
        t.CalcPlane();
        const Matrix4& m = mesh.matrix;
        const Vector4 r = V(t.plane.x * m.m[0][0] + t.plane.y * m.m[1][0] + t.plane.z * m.m[2][0],
                            t.plane.x * m.m[0][1] + t.plane.y * m.m[1][1] + t.plane.z * m.m[2][1],
                            t.plane.x * m.m[0][2] + t.plane.y * m.m[1][2] + t.plane.z * m.m[2][2], 0.0f);
        out.normal = withW(normalize3(r), 0.0f);
    }
    return n;
}

}  // namespace vexa
