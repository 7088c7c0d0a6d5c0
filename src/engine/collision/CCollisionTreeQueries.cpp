// Queries over the tree's last build: overlap, closest-hit ray, all-hits
// ray and sphere sweep. Nearer children are walked first and distances are
// compared squared.
#include <algorithm>
#include <cfloat>

#include "engine/collision/CCollisionObject.h"
#include "engine/collision/CCollisionTree.h"
#include "engine/collision/CCollisionWorld.h"
#include "engine/collision/SphereCast.h"
#include "engine/collision/SweepContacts.h"
#include "engine/geometry/CHeightMap.h"
#include "engine/geometry/RayCast.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

constexpr float kTreeEpsilon = 0.0011920929f;

bool TreeQueryBoxesTouch(const CAABB& a, const CAABB& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

bool BoxHoldsPoint(const CAABB& box, const Vector4& p) {
    return box.min.x - kTreeEpsilon < p.x && p.x < box.max.x + kTreeEpsilon && box.min.y - kTreeEpsilon < p.y &&
           p.y < box.max.y + kTreeEpsilon && box.min.z - kTreeEpsilon < p.z && p.z < box.max.z + kTreeEpsilon;
}

// Squared distance along the ray to the box: 0 from inside; false on a miss.
bool RayReachesBox(const CAABB& box, const CRay& ray, float& distanceSq) {
    if (BoxHoldsPoint(box, ray.origin)) {
        distanceSq = 0.0f;
        return true;
    }
    S_RAY_HIT hit;
    if (!IntersectRayAABB(hit, box, ray)) return false;
    distanceSq = hit.t * hit.t;
    return true;
}

bool IsLeafNode(const S_TREE_NODE& n) { return n.left == 0 && n.right == 0; }

// Walks the qualifying children of an internal node, nearer first; the
// second is walked only when `still` allows it after the first.
template <class Qualify, class Walk, class Still>
void NearerFirst(const S_TREE_NODE& node, const S_TREE_NODE* nodes, Qualify&& qualify, Walk&& walk, Still&& still) {
    float dl = 0.0f, dr = 0.0f;
    const bool l = qualify(nodes[node.left], dl);
    const bool r = qualify(nodes[node.right], dr);
    if (l && r) {
        const bool leftFirst = dl <= dr;
        walk(leftFirst ? node.left : node.right);
        const std::uint64_t other = leftFirst ? node.right : node.left;
        if (still(other, leftFirst ? dr : dl)) walk(other);
    } else if (l) {
        walk(node.left);
    } else if (r) {
        walk(node.right);
    }
}

}  // namespace

bool CCollisionTree::SweepReachesBox(const S_CE_SWEEP_QUERY& query, const CAABB& box, float& distanceSq) {
    const float r = query.radius;
    const CAABB grown{{box.max.x + r, box.max.y + r, box.max.z + r, 0.0f}, {box.min.x - r, box.min.y - r, box.min.z - r, 0.0f}};
    const CRay ray{withW(query.centre, 0.0f), withW(query.direction, 0.0f)};
    return RayReachesBox(grown, ray, distanceSq);
}

std::uint64_t CCollisionTree::OverlapQuery(CCollisionObject* query, std::uint64_t capacity, CCollisionObject** out,
                                           std::uint64_t mask, std::uint8_t maskMode,
                                           CCollisionQueryFilter* filter) const {
    if (!query || !out || capacity == 0 || !IsBuilt()) return 0;
    CAABB box;
    query->GetWorldAABB(box);
    std::uint64_t found = 0;
    OverlapWalk(0, box, query, capacity, out, found, mask, maskMode, filter);
    return found;
}

void CCollisionTree::OverlapWalk(std::uint64_t index, const CAABB& box, CCollisionObject* query,
                                 std::uint64_t capacity, CCollisionObject** out, std::uint64_t& found,
                                 std::uint64_t mask, std::uint8_t mode, CCollisionQueryFilter* filter) const {
    for (;;) {
        const S_TREE_NODE& node = nodes_[index];
        if (IsLeafNode(node)) {
            for (std::uint64_t j = node.first; j <= node.last && found < capacity; ++j) {
                const S_TREE_LEAF& leaf = leaves_[j];
                if (!leaf.object || !TreeQueryBoxesTouch(leaf.box, box)) continue;
                if (!CCollisionWorld::PassesQuery(*leaf.object, mask, mode, filter)) continue;
                if (CCollisionObject::TestIntersection(*leaf.object, *query)) out[found++] = leaf.object;
            }
            return;
        }
        const bool left = TreeQueryBoxesTouch(nodes_[node.left].box, box);
        const bool right = TreeQueryBoxesTouch(nodes_[node.right].box, box);
        if (left) OverlapWalk(node.left, box, query, capacity, out, found, mask, mode, filter);
        if (found >= capacity || !right) return;
        index = node.right;
    }
}

CCollisionObject* CCollisionTree::RayCastClosest(S_CE_RAY_QUERY& query) const {
    query.hitObject = nullptr;
    if (previousCount_ == 0 || !IsBuilt()) return nullptr;
    float best = FLT_MAX;
    ClosestWalk(0, query, best);
    return query.hitObject;
}

void CCollisionTree::ClosestWalk(std::uint64_t index, S_CE_RAY_QUERY& query, float& best) const {
    const CRay ray{withW(query.origin, 0.0f), withW(query.direction, 0.0f)};
    const float limit = query.maxDistance * query.maxDistance;
    const S_TREE_NODE& node = nodes_[index];
    if (IsLeafNode(node)) {
        for (std::uint64_t j = node.first; j <= node.last; ++j) {
            const S_TREE_LEAF& leaf = leaves_[j];
            if (!leaf.object) continue;
            float d;
            if (!RayReachesBox(leaf.box, ray, d) || (d != 0.0f && (d > limit || d > best))) continue;
            if (!CCollisionWorld::PassesQuery(*leaf.object, query.mask, query.maskMode, query.filter)) continue;
            Vector4 point, normal;
            if (!leaf.object->DispatchShapeQuery(point, normal, ray, &query.options)) continue;
            const float hit = lenSq3(sub(point, ray.origin));
            if (hit <= limit && hit < best) {
                best = hit;
                query.hitObject = leaf.object;
                query.hitPoint = withW(point, 0.0f);
                query.hitNormal = withW(normal, 0.0f);
            }
        }
        return;
    }
    NearerFirst(
        node, nodes_.data(),
        [&](const S_TREE_NODE& child, float& d) {
            return RayReachesBox(child.box, ray, d) && (d == 0.0f || (d < best && d <= limit));
        },
        [&](std::uint64_t child) { ClosestWalk(child, query, best); },
        [&](std::uint64_t, float d) { return d == 0.0f || d < best; });
}

void CCollisionTree::RayCastAll(S_CE_RAY_HITS_QUERY& query) const {
    query.count = 0;
    if (!IsBuilt() || query.capacity == 0) return;
    float best = FLT_MAX;
    AllWalk(0, query, best);
}

void CCollisionTree::AllWalk(std::uint64_t index, S_CE_RAY_HITS_QUERY& query, float& best) const {
    const CRay ray{withW(query.origin, 0.0f), withW(query.direction, 0.0f)};
    const float limit = query.maxDistance * query.maxDistance;
    const auto room = [&](float d) {
        const auto count = static_cast<std::uint32_t>(query.count);
        return query.points ? (count < query.capacity || d < best) : count < query.capacity;
    };
    const auto qualifies = [&](const CAABB& box, float& d) {
        return RayReachesBox(box, ray, d) && (d == 0.0f || (d <= limit && room(d)));
    };
    const S_TREE_NODE& node = nodes_[index];
    if (!IsLeafNode(node)) {
        NearerFirst(
            node, nodes_.data(), [&](const S_TREE_NODE& child, float& d) { return qualifies(child.box, d); },
            [&](std::uint64_t child) { AllWalk(child, query, best); },
            [&](std::uint64_t child, float) {
                float d;
                return qualifies(nodes_[child].box, d);
            });
        return;
    }
    for (std::uint64_t j = node.first; j <= node.last; ++j) {
        const S_TREE_LEAF& leaf = leaves_[j];
        if (!leaf.object) continue;
        float boxD;
        if (!qualifies(leaf.box, boxD)) continue;
        if (!CCollisionWorld::PassesQuery(*leaf.object, query.mask, query.maskMode, query.filter)) continue;
        Vector4 point, normal;
        if (!leaf.object->DispatchShapeQuery(point, normal, ray, &query.options)) continue;
        const float d = lenSq3(sub(point, ray.origin));
        if (d > limit) continue;
        const auto count = static_cast<std::uint32_t>(query.count);
        if (!query.points) {
            if (count >= query.capacity) continue;
            if (query.objects) query.objects[count] = leaf.object;
            if (query.normals) query.normals[count] = withW(normal, 0.0f);
            ++query.count;
            best = std::min(best, d);
            continue;
        }
        // Kept sorted by distance; a full list drops its farthest hit.
        std::uint32_t p = 0;
        while (p < count && lenSq3(sub(query.points[p], ray.origin)) <= d) ++p;
        const std::uint32_t kept = std::min(count + 1, query.capacity);
        for (std::uint32_t k = kept; k-- > p + 1;) {
            query.points[k] = query.points[k - 1];
            if (query.objects) query.objects[k] = query.objects[k - 1];
            if (query.normals) query.normals[k] = query.normals[k - 1];
        }
        if (p < query.capacity) {
            query.points[p] = withW(point, 1.0f);
            if (query.objects) query.objects[p] = leaf.object;
            if (query.normals) query.normals[p] = withW(normal, 0.0f);
        }
        query.count = static_cast<std::int32_t>(kept);
        best = lenSq3(sub(query.points[kept - 1], ray.origin));
    }
}

void CCollisionTree::SweepSphere(S_CE_SWEEP_QUERY& query) const {
    query.count = 0;
    if (!IsBuilt() || query.capacity <= 0) return;
    SweepWalk(0, query);
}

void CCollisionTree::SweepWalk(std::uint64_t index, S_CE_SWEEP_QUERY& query) const {
    const float limit = query.maxDistance * query.maxDistance;
    const S_TREE_NODE& node = nodes_[index];
    if (!IsLeafNode(node)) {
        const auto qualifies = [&](const CAABB& box, float& d) {
            return SweepReachesBox(query, box, d) && d <= limit && (query.points || query.count < query.capacity);
        };
        NearerFirst(
            node, nodes_.data(), [&](const S_TREE_NODE& child, float& d) { return qualifies(child.box, d); },
            [&](std::uint64_t child) { SweepWalk(child, query); },
            [&](std::uint64_t child, float) {
                float d;
                return qualifies(nodes_[child].box, d);
            });
        return;
    }
    for (std::uint64_t j = node.first; j <= node.last; ++j) {
        const S_TREE_LEAF& leaf = leaves_[j];
        if (!leaf.object) continue;
        if (query.count >= query.capacity) return;
        if (!SweepQueryPasses(query, *leaf.object)) continue;
        float d;
        if (!SweepReachesBox(query, leaf.box, d) || d > limit) continue;
        const auto at = static_cast<std::uint32_t>(query.count);
        if (leaf.object->GetShapeType() == COLLISION_SHAPE_HEIGHTMAP) {
            const S_SWEEP_CONTACTS out{nullptr, query.points ? query.points + at : nullptr,
                                       query.normals ? query.normals + at : nullptr,
                                       query.severalContacts ? static_cast<std::uint32_t>(query.capacity) - at : 1u};
            float nearest = FLT_MAX;
            const std::uint32_t k = CastSweepHeightMapWhole(leaf.object->Shape<CHeightMap>(), query.centre,
                                                            query.radius, query.maxDistance, query.direction, out,
                                                            nearest);
            for (std::uint32_t i = 0; i < k; ++i)
                if (query.objects) query.objects[at + i] = leaf.object;
            query.count += static_cast<std::int32_t>(k);
            continue;
        }
        Vector4 onSphere, onObstacle, normal{};
        float t = 0.0f;
        if (!CastSphereObject(query.centre, query.radius, query.maxDistance, onSphere, onObstacle, t, *leaf.object,
                              query.direction, &normal))
            continue;
        if (query.objects) query.objects[at] = leaf.object;
        if (query.points) query.points[at] = withW(onObstacle, 1.0f);
        if (query.normals) query.normals[at] = normal;
        ++query.count;
    }
}

}  // namespace vexa
