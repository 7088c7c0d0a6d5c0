// Following a smoothed copy of the path, a B-spline laid through the curve
// path, or the clothoid walker over the smoothed path; steering toward the
// next point at a bounded turn rate around circular obstacles; sampling the
// walker with ground heights.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/CNaviMeshData.h"
#include "engine/navigation/CNaviObstacle.h"
#include "engine/navigation/CNaviSearch.h"
#include "engine/navigation/NaviClothoid.h"
#include "engine/navigation/NaviGeometry.h"
#include "engine/navigation/NaviPath.h"

namespace vexa {

namespace {

float curveDist(const float a[2], const float b[2]) { return std::hypot(b[0] - a[0], b[1] - a[1]); }

bool validPolygon(const CNaviMesh* mesh, std::uint16_t p) {
    return mesh && p != kNaviNone && p < mesh->GetData().GetHeader()->polygonCount;
}

float heightOn(const CNaviMesh* mesh, std::uint16_t p, float x, float z) {
    return validPolygon(mesh, p) ? mesh->GetData().GetHeight(p, x, z) : FLT_MAX;
}

bool naviPathCurvesStepToward(float p[2], const float t[2], float step) {
    S_NAVI_VERTEX at{p[0], p[1]};
    const bool arrived = StepToward(&at, {t[0], t[1]}, step);
    p[0] = at.x, p[1] = at.z;
    return arrived;
}

}  // namespace

void CNaviPathFollower::EnsureSmoothedPath(float distance) {
    if (!path || !path->owner || smoothed) return;
    smoothed = path->owner->SmoothPath(path, std::max(distance, 0.0f));
    if (!smoothed) return;
    smoothedPoint = smoothed->first;
    curvePath = smoothed;
    curvePoint = smoothedPoint;
}

namespace {

void chooseCurvePath(CNaviPathFollower& f) {
    if (f.curveMode) {
        if (!f.smoothed) f.EnsureSmoothedPath(0.0f);
        if (f.smoothed) {
            f.curvePath = f.smoothed;
            f.curvePoint = f.smoothedPoint;
        }
    } else if (!f.curvePath) {
        f.curvePath = f.path;
        f.curvePoint = f.point;
    }
}

}  // namespace

bool CNaviPathFollower::EnsureCurve(std::int32_t samples, std::uint32_t degree) {
    chooseCurvePath(*this);
    if (!curvePath || curve) return false;
    curve = CreatePathSpline(curvePath->owner, curvePath, samples, degree);
    return curve != nullptr;
}

std::int32_t CNaviPathFollower::FollowCurve(float position[2], float step) {
    if (!curve) EnsureCurve(100, 3);
    if (!curve) return kNoPath;
    const float* end = GetLastPoint();
    if (curveDist(end, position) <= radius) return kLastPoint;
    float c[2];
    curve->GetCurrentPoint(c);
    if (curveDist(c, position) > step) {
        naviPathCurvesStepToward(position, c, step);
        return kOnPath;
    }
    position[0] = c[0], position[1] = c[1];
    curve->Advance();
    return curveDist(end, position) <= radius ? kLastPoint : kOnPath;
}

std::int32_t CNaviPathFollower::Steer(float position[2], float speed, bool avoid) {
    chooseCurvePath(*this);
    if (path && path->first && path->first->x == position[0] && path->first->z == position[1])
        steering[0] = steering[1] = 0.0f;
    if (!curvePath || !curvePoint || !curvePath->owner) return kNoPath;
    if (!curvePoint->next) return kLastPoint;
    S_NAVI_PATH_POINT* n = curvePoint->next;
    const float toNext[2] = {n->x - position[0], n->z - position[1]};
    const float len = std::hypot(toNext[0], toNext[1]);
    const S_NAVI_VERTEX desired = len > 0 ? S_NAVI_VERTEX{speed * toNext[0] / len, speed * toNext[1] / len}
                                          : S_NAVI_VERTEX{0, 0};
    const float held = std::hypot(steering[0], steering[1]);
    if (held > 0) steering[0] *= speed / held, steering[1] *= speed / held;
    const S_NAVI_VERTEX s{steering[0], steering[1]};
    S_NAVI_VERTEX c = ClampLength({desired.x - s.x, desired.z - s.z}, 100.0f);
    c.x /= 10, c.z /= 10;
    S_NAVI_VERTEX w = ClampLength({s.x + c.x, s.z + c.z}, speed);
    if (avoid) {
        const float to[2] = {position[0] + w.x, position[1] + w.z};
        const CNaviCircleObstacle* o = curvePath->owner->FindObstacleAhead(position, to, radius, 300.0f);
        if (o && o->GetKind() == 1) {
            const float ax = to[0] - o->position[0], az = to[1] - o->position[1];
            const float al = std::hypot(ax, az);
            const S_NAVI_VERTEX a = al > 0 ? S_NAVI_VERTEX{ax / al, az / al} : S_NAVI_VERTEX{0, 0};
            S_NAVI_VERTEX push = ClampLength({a.x * speed + c.x, a.z * speed + c.z}, 100.0f);
            w = ClampLength({s.x + push.x / 10, s.z + push.z / 10}, 100.0f);
        }
    }
    steering[0] = w.x, steering[1] = w.z;
    position[0] += w.x, position[1] += w.z;
    const float np[2] = {n->x, n->z};
    if (curveDist(np, position) > radius + 50.0f) return kOnPath;
    curvePoint = n;
    return n->next ? kOnPath : kLastPoint;
}

std::int32_t CNaviPathFollower::MoveTowardOnSmoothedPath(float position[2], std::int8_t* layer, float step) {
    if (!smoothed) EnsureSmoothedPath(0.0f);
    if (!smoothed || !smoothedPoint || !smoothed->owner || !layer ||
        smoothedPoint->layer != static_cast<std::uint8_t>(*layer))
        return kNoPath;
    if (!smoothedPoint->next) return kLastPoint;
    if (path && path->searched && smoothedPoint->polygon == kNaviNone) {
        smoothedPoint = smoothedPoint->next;
        position[0] = smoothedPoint->x, position[1] = smoothedPoint->z;
        *layer = static_cast<std::int8_t>(smoothedPoint->layer);
        return kOffMesh;
    }
    if (refine) RefineNext(position);
    S_NAVI_PATH_POINT* next = smoothedPoint->next;
    const float target[2] = {next->x, next->z};
    float moved[2] = {position[0], position[1]};
    if (!naviPathCurvesStepToward(moved, target, step)) {
        position[0] = moved[0], position[1] = moved[1];
        return kOnPath;
    }
    if (next->edge != kNaviNone && !smoothed->owner->IsEdgeUsableInto(next->edge, next->polygon)) return kEdgeRefused;
    smoothedPoint = next;
    position[0] = next->x, position[1] = next->z;
    *layer = static_cast<std::int8_t>(next->layer);
    return next->next ? kOnPath : kLastPoint;
}

bool CNaviPathFollower::EnsureCurveWalker(float parameter) {
    if (!smoothed) EnsureSmoothedPath(std::max(radius, 0.0f));
    if (!smoothed || !smoothed->owner || walker) return false;
    walker = CreatePathClothoid(smoothed->owner, smoothed, parameter);
    if (!walker) return false;
    walkerPolygon = smoothed->first ? smoothed->first->polygon : kNaviNone;
    return true;
}

void CNaviPathFollower::ResetWalker() {
    if (walker) walker->Rewind();
    smoothedPoint = smoothed ? smoothed->first : nullptr;
    walkerPolygon = smoothedPoint ? smoothedPoint->polygon : kNaviNone;
}

std::int32_t CNaviPathFollower::AdvanceOnWalker(float out[2], std::int8_t* layer) {
    if (!walker || !smoothed || !smoothed->owner || !smoothedPoint) return kNoPath;
    if (!smoothedPoint->next) return kLastPoint;
    S_NAVI_PATH_POINT* next = smoothedPoint->next;
    if (smoothedPoint->polygon == kNaviNone) {
        smoothedPoint = next;
        if (out) out[0] = next->x, out[1] = next->z;
        if (layer) *layer = static_cast<std::int8_t>(next->layer);
        walker->NextSegment();
        return kOffMesh;
    }
    float at[2];
    walker->GetCurrentPoint(at);
    if (out) out[0] = at[0], out[1] = at[1];
    walker->NextStep();
    const float np[2] = {next->x, next->z};
    if (curveDist(at, np) <= radius) {
        smoothedPoint = next;
        if (layer) *layer = static_cast<std::int8_t>(next->layer);
        walker->NextSegment();
    }
    return smoothedPoint->next ? kOnPath : kLastPoint;
}

std::int32_t CNaviPathFollower::MoveAlongWalker(float position[2], std::int8_t* layer, float step) {
    if (!walker) EnsureCurveWalker(0.0f);
    if (!walker || !smoothed || !smoothedPoint) return kNoPath;
    if (!smoothedPoint->next) return kLastPoint;
    S_NAVI_PATH_POINT* next = smoothedPoint->next;
    if (smoothedPoint->polygon == kNaviNone) {
        smoothedPoint = next;
        position[0] = next->x, position[1] = next->z;
        if (layer) *layer = static_cast<std::int8_t>(next->layer);
        walker->NextSegment();
        return kOffMesh;
    }
    float c[2];
    walker->GetCurrentPoint(c);
    if (!naviPathCurvesStepToward(position, c, step)) return kOnPath;
    walker->NextStep();
    const float np[2] = {next->x, next->z};
    if (curveDist(position, np) <= radius) {
        walker->NextSegment();
        smoothedPoint = next;
        if (layer) *layer = static_cast<std::int8_t>(next->layer);
    }
    return smoothedPoint->next ? kOnPath : kLastPoint;
}

std::int32_t CNaviPathFollower::GetSmoothedPointCount() const { return smoothed ? smoothed->pointCount : 0; }

void CNaviPathFollower::RewindSmoothed() { smoothedPoint = smoothed ? smoothed->first : nullptr; }

std::int32_t CNaviPathFollower::AdvanceSmoothed(float out[2], std::int8_t* layer, std::uint16_t* polygon) {
    if (!smoothed || !smoothedPoint || !smoothed->owner) return kNoPath;
    if (!smoothedPoint->next) return kLastPoint;
    const std::uint16_t left = smoothedPoint->polygon;
    if (refine && left != kNaviNone) {
        // The refinement works on the path itself, not on its smoothed copy.
        const float here[2] = {out ? out[0] : smoothedPoint->x, out ? out[1] : smoothedPoint->z};
        RefineNext(here);
    }
    smoothedPoint = smoothedPoint->next;
    if (out) out[0] = smoothedPoint->x, out[1] = smoothedPoint->z;
    if (layer) *layer = static_cast<std::int8_t>(smoothedPoint->layer);
    if (polygon) *polygon = smoothedPoint->polygon;
    const bool refused = smoothedPoint->edge != kNaviNone &&
                         !smoothed->owner->IsEdgeUsableInto(smoothedPoint->edge, smoothedPoint->polygon);
    if (!smoothedPoint->next) return kLastPoint;
    if (refused) return kEdgeRefused;
    return left == kNaviNone ? kOffMesh : kOnPath;
}

namespace {

// The follower's height rule on any path of the mesh.
float pathHeight(const CNaviMesh* mesh, const S_NAVI_PATH_POINT* pt, std::uint16_t previousPolygon) {
    if (!pt->previous) return heightOn(mesh, pt->polygon, pt->x, pt->z);
    if (!pt->next) return heightOn(mesh, previousPolygon, pt->x, pt->z);
    float sum = 0;
    int n = 0;
    for (std::uint16_t p : {previousPolygon, pt->polygon})
        if (validPolygon(mesh, p)) sum += mesh->GetData().GetHeight(p, pt->x, pt->z), ++n;
    return n ? sum / static_cast<float>(n) : 0.0f;
}

}  // namespace

std::int32_t CNaviPathFollower::AdvanceSmoothed3D(float out[4], std::int8_t* layer) {
    const std::uint16_t left = smoothedPoint ? smoothedPoint->polygon : kNaviNone;
    const S_NAVI_PATH_POINT* before = smoothedPoint;
    const std::int32_t status = AdvanceSmoothed(nullptr, layer, nullptr);
    if (status != kNoPath && out && smoothedPoint != before) {
        out[0] = smoothedPoint->x;
        out[1] = pathHeight(smoothed->owner, smoothedPoint, left);
        out[2] = smoothedPoint->z;
        out[3] = 1.0f;
    }
    return status;
}

void CNaviPathFollower::GetSmoothedPoints3D(float (*out)[4], std::int8_t* layers) const {
    std::int32_t i = 0;
    for (const S_NAVI_PATH_POINT* p = smoothed ? smoothed->first : nullptr; p; p = p->next, ++i) {
        if (out) {
            out[i][0] = p->x;
            out[i][1] = pathHeight(smoothed->owner, p, p->previous ? p->previous->polygon : kNaviNone);
            out[i][2] = p->z;
            out[i][3] = 1.0f;
        }
        if (layers) layers[i] = static_cast<std::int8_t>(p->layer);
    }
}

void CNaviPathFollower::ForEachSmoothedSegment(SegmentVisitor visit, void* userData, std::int32_t layerFilter) const {
    if (!visit) return;
    for (const S_NAVI_PATH_POINT* a = smoothed ? smoothed->first : nullptr; a && a->next; a = a->next) {
        const S_NAVI_PATH_POINT* b = a->next;
        if (layerFilter >= 0 && (a->layer != layerFilter || b->layer != layerFilter)) continue;
        const float s[2] = {a->x, a->z}, e[2] = {b->x, b->z};
        visit(s, e, userData);
    }
}

void CNaviPathFollower::ForEachCurveSegment(SegmentVisitor visit, void* userData) const {
    if (!visit || !curve) return;
    for (std::int32_t i = 0;; ++i) {
        float a[2], b[2];
        curve->Evaluate(a, std::min(static_cast<float>(i) / 100.0f, 1.0f));
        curve->Evaluate(b, std::min(static_cast<float>(i + 1) / 100.0f, 1.0f));
        if (a[0] == b[0] && a[1] == b[1]) break;
        visit(a, b, userData);
    }
}

void CNaviPathFollower::ForEachWalkerSegment(SegmentVisitor visit, void* userData) const {
    if (!visit || !walker) return;
    const std::int32_t n = walker->GetPointCount();
    for (std::int32_t segment = 0; segment < n; ++segment)
        for (std::int32_t j = 0;; ++j) {
            float a[2], b[2];
            walker->Evaluate(a, segment, j);
            walker->Evaluate(b, segment, j + 1);
            if (a[0] == b[0] && a[1] == b[1]) break;
            visit(a, b, userData);
        }
}

std::int32_t CNaviPathFollower::GetWalkerSampleCount(std::int32_t samples) const {
    if (!smoothed || !walker) return 0;
    std::int32_t count = 2 - smoothed->pointCount;
    for (const S_NAVI_PATH_POINT* p = smoothed->first; p && p->next; p = p->next)
        count += p->polygon != kNaviNone ? samples : 2;
    return count;
}

namespace {

// Visits the samples of the walker over the smoothed path: segment, its
// starting point, sample index k and parameter.
template <typename Visit>
std::int32_t forEachSample(const S_NAVI_PATH* smoothed, std::int32_t samples, Visit visit) {
    if (!smoothed || samples < 2) return 0;
    std::int32_t written = 0, segment = 0;
    bool previousHadSamples = false;
    for (const S_NAVI_PATH_POINT* p = smoothed->first; p && p->next; p = p->next, ++segment) {
        if (p->polygon == kNaviNone) {
            previousHadSamples = false;
            continue;
        }
        const std::int32_t first = (segment == 0 || !previousHadSamples) ? 0 : 1;
        for (std::int32_t k = first; k < samples; ++k)
            visit(written++, segment, p, k, static_cast<float>(k) / static_cast<float>(samples - 1));
        previousHadSamples = true;
    }
    return written;
}

}  // namespace

std::int32_t CNaviPathFollower::SampleWalker(float (*positions)[2], std::int8_t* layers, std::int32_t samples) const {
    if (!walker) return 0;
    return forEachSample(smoothed, samples,
                         [&](std::int32_t i, std::int32_t segment, const S_NAVI_PATH_POINT* start, std::int32_t,
                             float t) {
                             float at[2];
                             walker->EvaluateAt(at, segment, t);
                             if (positions) positions[i][0] = at[0], positions[i][1] = at[1];
                             if (layers) layers[i] = static_cast<std::int8_t>(start->layer);
                         });
}

std::int32_t CNaviPathFollower::SampleWalker3D(float (*out)[4], std::int32_t samples) const {
    if (!walker || !smoothed || !smoothed->owner) return 0;
    const CNaviMesh* mesh = smoothed->owner;
    const CNaviMeshData& data = mesh->GetData();
    std::uint16_t tracked = kNaviNone;
    float previous[2] = {0, 0};
    std::int32_t lastSegment = -1;
    return forEachSample(
        smoothed, samples,
        [&](std::int32_t i, std::int32_t segment, const S_NAVI_PATH_POINT* start, std::int32_t k, float t) {
            const S_NAVI_PATH_POINT* next = start->next;
            float at[2], h;
            (void)i;
            if (segment != lastSegment) {
                lastSegment = segment;
                tracked = start->polygon;
                previous[0] = start->x, previous[1] = start->z;
            }
            if (k == 0) {
                at[0] = start->x, at[1] = start->z;
                h = heightOn(mesh, start->polygon, at[0], at[1]);
            } else if (k == samples - 1) {
                at[0] = next->x, at[1] = next->z;
                h = heightOn(mesh, validPolygon(mesh, next->polygon) ? next->polygon : tracked, at[0], at[1]);
            } else {
                walker->EvaluateAt(at, segment, t);
                const std::uint16_t q = data.FindPolygon(at[0], at[1], start->layer);
                float sum = 0;
                int n = 0;
                for (std::uint16_t poly : {q, tracked})
                    if (validPolygon(mesh, poly)) sum += data.GetHeight(poly, at[0], at[1]), ++n;
                h = n ? sum / static_cast<float>(n) : 0.0f;
                if (q != tracked) {
                    if (validPolygon(mesh, tracked) &&
                        data.WalkBetween({previous[0], previous[1]}, {at[0], at[1]}, tracked, q)) {
                        if (q != kNaviNone) tracked = q;
                    } else {
                        h = heightOn(mesh, tracked, at[0], at[1]);
                    }
                }
            }
            previous[0] = at[0], previous[1] = at[1];
            if (out) out[i][0] = at[0], out[i][1] = h, out[i][2] = at[1], out[i][3] = 1.0f;
        });
}

float CNaviPathFollower::HeightBetween(const float a[2], std::uint16_t* fromPolygon, const float b[2],
                                       std::uint16_t toPolygon) const {
    if (!smoothed || !smoothed->owner || !fromPolygon) return 0.0f;
    const CNaviMesh* mesh = smoothed->owner;
    const float h1 = heightOn(mesh, toPolygon, b[0], b[1]);
    const float h2 = heightOn(mesh, *fromPolygon, b[0], b[1]);
    float sum = 0;
    int n = 0;
    if (validPolygon(mesh, toPolygon)) sum += h1, ++n;
    if (validPolygon(mesh, *fromPolygon)) sum += h2, ++n;
    const float h = n ? sum / static_cast<float>(n) : 0.0f;
    if (validPolygon(mesh, *fromPolygon) &&
        mesh->GetData().WalkBetween({a[0], a[1]}, {b[0], b[1]}, *fromPolygon, toPolygon)) {
        if (toPolygon != kNaviNone) *fromPolygon = toPolygon;
        return h;
    }
    return h2;
}

}  // namespace vexa
