// Stepping along a path around dynamic obstacles: the target is shifted
// along the portal when the next point lies in an obstacle, and the agent
// slides off an obstacle it would enter or walks a short detour around the
// obstacles in its way. Only the obstacles of the current point's polygon
// are looked at.
#include <cmath>

#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/CNaviObstacle.h"
#include "engine/navigation/NaviGeometry.h"
#include "engine/navigation/NaviPath.h"

namespace vexa {

namespace {

float dist(const float a[2], const float b[2]) { return std::hypot(b[0] - a[0], b[1] - a[1]); }

float dist2(const float a[2], const float b[2]) {
    const float dx = b[0] - a[0], dz = b[1] - a[1];
    return dx * dx + dz * dz;
}

// Moves `p` at most `step` toward `t`; true when it arrived.
bool stepToward(float p[2], const float t[2], float step) {
    S_NAVI_VERTEX at{p[0], p[1]};
    const bool arrived = StepToward(&at, {t[0], t[1]}, step);
    p[0] = at.x, p[1] = at.z;
    return arrived;
}

void copy2(float out[2], const float in[2]) { out[0] = in[0], out[1] = in[1]; }

}  // namespace

float CNaviMesh::GetReach() const {
    const S_NAVI_HEADER* h = data.GetHeader();
    return h ? h->extentX + h->extentZ : 0.0f;
}

CNaviObstacle* CNaviMesh::FirstObstacleAt(const float point[2], float width, std::int32_t polygon,
                                          std::uint16_t mask) const {
    if (!polygonObstacles || !data.GetHeader() || polygon < 0 || polygon >= data.GetHeader()->polygonCount)
        return nullptr;
    for (const S_NAVI_POLYGON_OBSTACLE_LINK* l = polygonObstacles[polygon].first; l; l = l->next) {
        CNaviObstacle* o = l->obstacle;
        if (mask && !(o->group & mask)) continue;
        if (o->ContainsPoint(point, width)) return o;
    }
    return nullptr;
}

CNaviObstacle* CNaviMesh::FirstObstacleOnSegment(const float a[2], const float b[2], float width,
                                                 std::int32_t polygon, std::uint16_t mask) const {
    if (!polygonObstacles || !data.GetHeader() || polygon < 0 || polygon >= data.GetHeader()->polygonCount)
        return nullptr;
    for (const S_NAVI_POLYGON_OBSTACLE_LINK* l = polygonObstacles[polygon].first; l; l = l->next) {
        CNaviObstacle* o = l->obstacle;
        if (mask && !(o->group & mask)) continue;
        if (o->HitsSegment(a, b, width)) return o;
    }
    return nullptr;
}

bool CNaviMesh::PushOutAlong(float out[2], const float point[2], const float direction[2], std::int32_t layer,
                             float width, std::int32_t polygon, std::uint16_t mask) const {
    const float len = std::hypot(direction[0], direction[1]);
    if (!(len > kNaviEpsilon)) return false;
    const float reach = GetReach();
    float p[2] = {point[0], point[1]};
    const float far[2] = {p[0] + direction[0] * reach / len, p[1] + direction[1] * reach / len};
    const std::uint32_t rounds =
        polygonObstacles && polygon >= 0 && data.GetHeader() && polygon < data.GetHeader()->polygonCount
            ? polygonObstacles[polygon].count
            : 0;
    for (std::uint32_t round = 0; round < rounds; ++round) {
        const CNaviObstacle* o = FirstObstacleAt(p, width, polygon, mask);
        if (!o) break;
        if (dist2(p, far) > kNaviEpsilon) {
            float moved[2];
            if (!o->PushOut(moved, p, far, width, 0.1f)) return false;
            copy2(p, moved);
        }
    }
    if (data.FindPolygon(p[0], p[1], layer) == kNaviNone) return false;
    copy2(out, p);
    return true;
}

bool CNaviMesh::PlanDetour(std::int32_t side, const float agent[2], const float target[2], std::int32_t layer,
                           float radius, std::int32_t polygon, std::uint16_t mask) {
    float (*chain)[2] = detours[side];
    std::int32_t& n = detourCounts[side];
    copy2(chain[0], agent);
    copy2(chain[1], target);
    n = 2;
    for (std::int32_t i = 0; i + 1 < n && n < kDetourPoints;) {
        const CNaviObstacle* o = FirstObstacleOnSegment(chain[i], chain[i + 1], radius, polygon, mask);
        if (!o) {
            ++i;
            continue;
        }
        const S_NAVI_VERTEX a{chain[i][0], chain[i][1]}, b{chain[i + 1][0], chain[i + 1][1]};
        S_NAVI_VERTEX foot{};
        const bool inside = ProjectOnSegment(a, b, {o->position[0], o->position[1]}, &foot);
        float at[2] = {foot.x, foot.z};
        if (!inside || std::hypot(foot.x - a.x, foot.z - a.z) < 1.0f || std::hypot(foot.x - b.x, foot.z - b.z) < 1.0f)
            at[0] = (a.x + b.x) * 0.5f, at[1] = (a.z + b.z) * 0.5f;
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float turned[2] = {side == 0 ? dz : -dz, side == 0 ? -dx : dx};
        float pushed[2];
        if (!PushOutAlong(pushed, at, turned, layer, radius, polygon, mask)) return false;
        for (std::int32_t k = n; k > i + 1; --k) copy2(chain[k], chain[k - 1]);
        copy2(chain[i + 1], pushed);
        ++n;
    }
    // Thinning: a point whose neighbours see each other is not needed.
    for (std::int32_t j = 1; j + 1 < n;) {
        if (!FirstObstacleOnSegment(chain[j - 1], chain[j + 1], radius, polygon, mask)) {
            for (std::int32_t k = j; k + 1 < n; ++k) copy2(chain[k], chain[k + 1]);
            --n;
        } else {
            ++j;
        }
    }
    return true;
}

void CNaviMesh::StepWithAvoidance(S_NAVI_MOVE_STEP* s) {
    S_NAVI_PATH_POINT* current = s->current;
    s->reached = current;
    copy2(s->position, s->agent);
    if (!(s->step > 0.0f)) {
        s->result = 1;
        return;
    }
    S_NAVI_PATH_POINT* next = current ? current->next : nullptr;
    if (!next) {
        s->result = 2;
        return;
    }
    const float nextPos[2] = {next->x, next->z};
    if (current->polygon == kNaviNone) {
        if (s->searched) {
            s->result = 3;
            copy2(s->position, nextPos);
            s->reached = next;
            return;
        }
        if (stepToward(s->position, nextPos, s->step)) s->reached = next;
        s->result = 4;
        return;
    }
    const std::int32_t polygon = current->polygon;
    const std::int32_t layer = current->layer;
    const std::uint32_t listCount =
        polygonObstacles && polygon < data.GetHeader()->polygonCount ? polygonObstacles[polygon].count : 0;

    // Target: the next point, shifted along the portal when an obstacle
    // covers it.
    float target[2] = {nextPos[0], nextPos[1]};
    S_NAVI_VERTEX u{}, v{};
    if (polygon < data.GetHeader()->polygonCount &&
        data.FindClosestSide(&u, &v, polygon, {next->x, next->z}, next->polygon != kNaviNone)) {
        const float len = std::hypot(v.x - u.x, v.z - u.z);
        if (len > 2.0f * s->radius) {
            const float ends[2][2] = {{u.x + (v.x - u.x) * s->radius / len, u.z + (v.z - u.z) * s->radius / len},
                                      {v.x - (v.x - u.x) * s->radius / len, v.z - (v.z - u.z) * s->radius / len}};
            float candidates[2][2];
            bool alive[2] = {true, true};
            for (int k = 0; k < 2; ++k) {
                copy2(candidates[k], nextPos);
                for (std::uint32_t round = 0; round < listCount; ++round) {
                    const CNaviObstacle* o = FirstObstacleAt(candidates[k], s->radius, polygon, s->mask);
                    if (!o || dist2(candidates[k], ends[k]) <= kNaviEpsilon) break;
                    float pushed[2];
                    if (!o->PushOut(pushed, candidates[k], ends[k], s->radius, 0.1f)) {
                        alive[k] = false;
                        break;
                    }
                    copy2(candidates[k], pushed);
                }
            }
            auto walk = [&](const float c[2]) {
                float d = dist(s->agent, c);
                if (next->next) {
                    const float after[2] = {next->next->x, next->next->z};
                    d += dist(c, after);
                }
                return d;
            };
            if (alive[0] && alive[1])
                copy2(target, walk(candidates[1]) < walk(candidates[0]) ? candidates[1] : candidates[0]);
            else if (alive[0])
                copy2(target, candidates[0]);
            else if (alive[1])
                copy2(target, candidates[1]);
        }
    }

    if (!s->planDetours) {
        float moved[2] = {s->agent[0], s->agent[1]};
        const bool arrived = stepToward(moved, target, s->step);
        const CNaviObstacle* o = FirstObstacleAt(moved, s->radius, polygon, s->mask);
        if (!o) {
            copy2(s->position, moved);
            if (arrived) s->reached = next;
            s->result = 4;
            return;
        }
        // Slide: head for where the obstacle lets go of the agent.
        float d[2] = {moved[0] - o->position[0], moved[1] - o->position[1]};
        if (!(std::hypot(d[0], d[1]) > kNaviEpsilon)) {
            d[0] = s->agent[0] - o->position[0], d[1] = s->agent[1] - o->position[1];
            if (!(std::hypot(d[0], d[1]) > kNaviEpsilon)) {
                copy2(s->position, moved);
                s->result = -2;
                return;
            }
        }
        const float reach = GetReach(), dl = std::hypot(d[0], d[1]);
        const float far[2] = {o->position[0] + d[0] * reach / dl, o->position[1] + d[1] * reach / dl};
        float exitPoint[2];
        if (!o->PushOut(exitPoint, o->position, far, s->radius, 0.0f)) {
            copy2(s->position, moved);
            s->result = -2;
            return;
        }
        float dir[2] = {exitPoint[0] - s->agent[0], exitPoint[1] - s->agent[1]};
        if (!(std::hypot(dir[0], dir[1]) > kNaviEpsilon)) {
            dir[0] = -(target[1] - s->agent[1]), dir[1] = target[0] - s->agent[0];
            if (!(std::hypot(dir[0], dir[1]) > 0.0f)) {
                copy2(s->position, moved);
                s->result = -2;
                return;
            }
        }
        const float dirLen = std::hypot(dir[0], dir[1]);
        moved[0] = s->agent[0] + dir[0] * s->step / dirLen;
        moved[1] = s->agent[1] + dir[1] * s->step / dirLen;
        for (const S_NAVI_POLYGON_OBSTACLE_LINK* l = polygonObstacles ? polygonObstacles[polygon].first : nullptr; l;
             l = l->next) {
            if (l->obstacle == o || (s->mask && !(l->obstacle->group & s->mask))) continue;
            if (l->obstacle->ContainsPoint(moved, s->radius)) {
                copy2(s->position, moved);
                s->result = -2;
                return;
            }
        }
        copy2(s->position, moved);
    } else {
        const bool sides[2] = {PlanDetour(0, s->agent, target, layer, s->radius, polygon, s->mask),
                               PlanDetour(1, s->agent, target, layer, s->radius, polygon, s->mask)};
        auto chainLength = [&](int k) {
            float sum = 0;
            for (std::int32_t i = 0; i + 1 < detourCounts[k]; ++i) sum += dist(detours[k][i], detours[k][i + 1]);
            return sum;
        };
        int chosen = -1;
        if (sides[0] && sides[1])
            chosen = chainLength(1) < chainLength(0) ? 1 : 0;
        else if (sides[0])
            chosen = 0;
        else if (sides[1])
            chosen = 1;
        if (chosen < 0) {
            copy2(s->position, s->agent);
            s->result = -2;
            return;
        }
        float at[2] = {s->agent[0], s->agent[1]};
        float budget = s->step;
        std::int32_t i = 1;
        for (; i < detourCounts[chosen]; ++i) {
            const float* c = detours[chosen][i];
            const float len = dist(at, c);
            if (len <= budget) {
                copy2(at, c);
                budget -= len;
            } else {
                stepToward(at, c, budget);
                break;
            }
        }
        copy2(s->position, at);
        if (i >= detourCounts[chosen]) s->reached = next;
    }
    if (s->searched && data.FindPolygon(s->position[0], s->position[1], layer) == kNaviNone) {
        copy2(s->position, s->agent);
        s->reached = current;
        s->result = -2;
        return;
    }
    s->result = 5;
}

}  // namespace vexa
