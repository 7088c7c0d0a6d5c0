// The world's all-hits ray and sphere sweep: with the grid both march along
// the ray in steps of the primary slab width and test the candidates each
// step's box gathers from the slab bitsets; with the tree the tree's walks
// answer them.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "engine/collision/CCollisionGrid.h"
#include "engine/collision/CCollisionObject.h"
#include "engine/collision/CCollisionTree.h"
#include "engine/collision/CCollisionWorld.h"
#include "engine/collision/SweepContacts.h"
#include "engine/geometry/RayCast.h"
#include "engine/geometry/VectorOps.h"

namespace vexa {

using namespace geom;

namespace {

constexpr float kSweepWiden = 0.0011920929f;
constexpr float kSweepTiny = 1.1920929e-5f;

struct MarchPlan {
    Vector4 start;
    std::uint64_t steps;
};

bool SweepInsideBox(const Vector4& p, const float max[3], const float min[3], float grow) {
    return p.x >= min[0] - grow && p.x <= max[0] + grow && p.y >= min[1] - grow && p.y <= max[1] + grow &&
           p.z >= min[2] - grow && p.z <= max[2] + grow;
}

bool StepBoxesOverlap(const S_CE_PROXY& a, const S_CE_PROXY& b) {
    for (int i = 0; i < 3; ++i)
        if (!(a.min[i] <= b.max[i] && b.min[i] <= a.max[i])) return false;
    return true;
}

CAABB BoxOf(const float max[3], const float min[3], float grow) {
    return CAABB{{max[0] + grow, max[1] + grow, max[2] + grow, 0.0f}, {min[0] - grow, min[1] - grow, min[2] - grow, 0.0f}};
}

float DistanceToBox(const Vector4& p, const CAABB& box) {
    const float dx = std::max({box.min.x - p.x, 0.0f, p.x - box.max.x});
    const float dy = std::max({box.min.y - p.y, 0.0f, p.y - box.max.y});
    const float dz = std::max({box.min.z - p.z, 0.0f, p.z - box.max.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The ray parameter (not below 0) of the ray point nearest to a box; the
// distance to the box along a ray is convex, so a ternary search finds it.
float NearestRayParameter(const CRay& ray, const CAABB& box, float reach) {
    float lo = 0.0f, hi = std::max(reach, 1.0f);
    for (int i = 0; i < 100; ++i) {
        const float a = lo + (hi - lo) / 3.0f, b = hi - (hi - lo) / 3.0f;
        if (DistanceToBox(madd(ray.origin, ray.direction, a), box) <=
            DistanceToBox(madd(ray.origin, ray.direction, b), box))
            hi = b;
        else
            lo = a;
    }
    return 0.5f * (lo + hi);
}

// Start and step count of a march from `origin` against the grid bounds;
// false when there is nothing to march.
bool PlanMarch(MarchPlan& plan, const CCollisionGrid& grid, const CRay& ray, float maxDistance, float radius,
               bool sweep) {
    const CAABB& bounds = grid.Bounds();
    if (bounds.max.x < bounds.min.x) return false;
    const float bmax[3] = {bounds.max.x, bounds.max.y, bounds.max.z};
    const float bmin[3] = {bounds.min.x, bounds.min.y, bounds.min.z};
    S_RAY_HIT hit;
    float length;
    if (IntersectRayAABB(hit, bounds, ray)) {
        if (SweepInsideBox(ray.origin, bmax, bmin, kSweepWiden)) {
            plan.start = ray.origin;
            length = std::min(hit.t, maxDistance);
        } else {
            plan.start = madd(ray.origin, ray.direction, hit.t - 1.0f);
            const float d = len3(sub(plan.start, ray.origin));
            if (d * d > maxDistance * maxDistance) return false;
            length = maxDistance - d;
        }
    } else {
        if (!sweep) return false;
        const float t = NearestRayParameter(ray, bounds, maxDistance);
        if (DistanceToBox(madd(ray.origin, ray.direction, t), bounds) > radius) return false;
        plan.start = madd(ray.origin, ray.direction, t - 1.0f);
        const float d = len3(sub(plan.start, ray.origin));
        if (d * d > maxDistance * maxDistance) return false;
        length = maxDistance - d;
    }
    const float w = grid.PrimarySlabWidth();
    if (std::fabs(w) <= kSweepTiny || !std::isfinite(length)) return false;
    plan.start = withW(plan.start, 0.0f);
    plan.steps = static_cast<std::uint64_t>(std::ceil(length / w));
    return true;
}

// The box of the segment e0-e1 grown by `grow`; a flat side is raised by a
// thousandth of the step; a box that is not finite becomes all FLT_MAX.
S_CE_PROXY StepBox(const Vector4& e0, const Vector4& e1, float w, float grow) {
    S_CE_PROXY box{};
    bool finite = true;
    for (int a = 0; a < 3; ++a) {
        const float lo = std::min(comp(e0, a), comp(e1, a));
        float hi = std::max(comp(e0, a), comp(e1, a));
        if (lo == hi) hi = lo + w * 0.001f;
        box.min[a] = lo - grow;
        box.max[a] = hi + grow;
        finite = finite && std::isfinite(box.min[a]) && std::isfinite(box.max[a]) && box.min[a] != FLT_MAX &&
                 box.max[a] != FLT_MAX;
    }
    if (!finite)
        for (int a = 0; a < 3; ++a) box.min[a] = box.max[a] = FLT_MAX;
    return box;
}

template <class Visit>
void WalkStep(const CCollisionGrid& grid, const CCollisionGrid::CandidateBits& bits, const S_CE_PROXY& box,
              std::uint64_t objectCount, Visit&& visit) {
    const int p = grid.PrimaryAxis();
    const int s = grid.SecondaryAxis();
    const float range[4] = {box.min[p], box.max[p], box.min[s], box.max[s]};
    grid.GatherCandidates(bits, range);
    const auto& proxies = grid.Proxies();
    for (std::uint64_t i = 0; i < bits.words * 32ull; ++i) {
        if (!(bits.bits[i / 32] >> (i % 32) & 1u) || i >= objectCount || i >= proxies.size()) continue;
        if (!visit(i, proxies[i])) return;
    }
}

}  // namespace

void CCollisionWorld::RayCastAll(S_CE_RAY_HITS_QUERY& query) const {
    query.count = 0;
    if (tree_) {
        tree_->RayCastAll(query);
        return;
    }
    if (!grid_ || objects_.empty() || query.capacity == 0) return;
    const CRay ray{withW(query.origin, 0.0f), withW(query.direction, 0.0f)};
    MarchPlan plan;
    if (!PlanMarch(plan, *grid_, ray, query.maxDistance, 0.0f, false)) return;
    const float w = grid_->PrimarySlabWidth();
    const CRay march{plan.start, ray.direction};
    const CCollisionGrid::CandidateBits bits = grid_->QueryBits(query.scratch);
    std::vector<bool> recorded(objects_.size(), false);
    for (std::uint64_t k = 0; k < plan.steps; ++k) {
        const S_CE_PROXY box = StepBox(madd(plan.start, ray.direction, static_cast<float>(k) * w),
                                       madd(plan.start, ray.direction, static_cast<float>(k + 1) * w), w, 0.0f);
        const float reach = static_cast<float>(k + 1) * w;
        const float limit = std::min(reach * reach, query.maxDistance * query.maxDistance);
        WalkStep(*grid_, bits, box, objects_.size(), [&](std::uint64_t i, const S_CE_PROXY& proxy) {
            if (static_cast<std::uint32_t>(query.count) >= query.capacity) return false;
            if (!StepBoxesOverlap(proxy, box) || recorded[i]) return true;
            if (!SweepInsideBox(march.origin, proxy.max, proxy.min, kSweepWiden)) {
                S_RAY_HIT entry;
                if (!IntersectRayAABB(entry, BoxOf(proxy.max, proxy.min, 0.0f), march)) return true;
            }
            CCollisionObject& candidate = *objects_[i];
            if (!PassesQuery(candidate, query.mask, query.maskMode, query.filter)) return true;
            Vector4 point, normal;
            if (!candidate.DispatchShapeQuery(point, normal, march, &query.options)) return true;
            if (lenSq3(sub(point, march.origin)) > limit) return true;
            const auto at = static_cast<std::uint32_t>(query.count);
            if (query.objects) query.objects[at] = &candidate;
            if (query.points) query.points[at] = withW(point, 1.0f);
            if (query.normals) query.normals[at] = withW(normal, 0.0f);
            ++query.count;
            recorded[i] = true;
            return true;
        });
        if (static_cast<std::uint32_t>(query.count) >= query.capacity) break;
    }
}

void CCollisionWorld::SweepSphere(S_CE_SWEEP_QUERY& query) const {
    query.count = 0;
    if (tree_) {
        tree_->SweepSphere(query);
        return;
    }
    if (!grid_ || objects_.empty() || query.capacity <= 0) return;
    const CRay ray{withW(query.centre, 0.0f), withW(query.direction, 0.0f)};
    MarchPlan plan;
    const float r = query.radius;
    if (!PlanMarch(plan, *grid_, ray, query.maxDistance, r, true)) return;
    const float w = grid_->PrimarySlabWidth();
    const CCollisionGrid::CandidateBits bits = grid_->QueryBits(query.scratch);
    for (std::uint64_t k = 0; k < plan.steps; ++k) {
        const Vector4 e0 = madd(plan.start, ray.direction, static_cast<float>(k) * w - r * 1.4142135f);
        const Vector4 e1 = madd(plan.start, ray.direction, static_cast<float>(k + 1) * w + r * 1.4142135f);
        // Grown by the radius as well: a sphere moving along an axis reaches
        // sideways as far as along it.
        const S_CE_PROXY box = StepBox(e0, e1, w, r);
        WalkStep(*grid_, bits, box, objects_.size(), [&](std::uint64_t i, const S_CE_PROXY& proxy) {
            if (!StepBoxesOverlap(proxy, box)) return true;
            if (!SweepInsideBox(ray.origin, proxy.max, proxy.min, r + kSweepWiden)) {
                S_RAY_HIT entry;
                if (!IntersectRayAABB(entry, BoxOf(proxy.max, proxy.min, r), ray)) return true;
            }
            CastSweepObject(query, *objects_[i], e0, e1, box.min, box.max);
            return true;
        });
        if (query.count >= query.capacity) break;
    }
}

}  // namespace vexa
