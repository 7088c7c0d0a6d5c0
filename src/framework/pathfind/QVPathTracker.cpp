#include "framework/pathfind/QVPathTracker.h"

#include <new>

#include "engine/core/Assert.h"
#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/CNaviSearch.h"
#include "engine/navigation/NaviMeshQuery.h"
#include "framework/pathfind/QVPathFinder.h"

namespace brisal {

namespace {

vexa::CNaviMeshHandle* meshOf(const QVPathFinder* finder) {
    return finder && finder->naviMesh && finder->naviMesh->GetMesh() ? finder->naviMesh : nullptr;
}

constexpr const char* kSource = "framework/QVPathTracker";
constexpr const char* kTrack = "brisal::QVPathTracker::track";

}  // namespace

QVPathTracker::QVPathTracker(QVPathFinder* finder) : pathFinder(finder) {
    if (!meshOf(finder)) return;
    follower = new (std::nothrow) vexa::CNaviPathFollower();
    if (follower) follower->user = &userWord;
}

QVPathTracker::~QVPathTracker() {
    delete follower;
    follower = nullptr;
}

bool QVPathTracker::searchPath(const float from[3], std::int32_t fromLayer, const float to[3], std::int32_t toLayer,
                               bool immediate) {
    vexa::CNaviMeshHandle* mesh = meshOf(pathFinder);
    if (!follower || !mesh) return false;
    prepared = 0;
    float start[2] = {from[0], from[2]};
    const float goal[2] = {to[0], to[2]};
    if (!vexa::navi::IsOnLayer(mesh, start, fromLayer, nullptr)) {
        float onMesh[2];
        if (!vexa::navi::FindNearestCrossing(mesh, onMesh, start, fromLayer, goal)) return false;
        start[0] = onMesh[0], start[1] = onMesh[1];
    }
    if (immediate) return vexa::navi::FindPath(mesh, follower, start, fromLayer, goal, toLayer);
    return vexa::navi::RequestPath(mesh, follower, start, fromLayer, goal, toLayer, 1);
}

bool QVPathTracker::searchPathByHeight(const float from[3], const float to[3]) {
    vexa::CNaviMeshHandle* mesh = meshOf(pathFinder);
    if (!follower || !mesh) return false;
    const std::int32_t fromLayer = vexa::navi::FindLayerBelow(mesh, from[0], from[1], from[2], nullptr);
    const std::int32_t toLayer = vexa::navi::FindLayerBelow(mesh, to[0], to[1], to[2], nullptr);
    if (fromLayer < 0 || toLayer < 0) return false;
    return searchPath(from, fromLayer, to, toLayer, false);
}

bool QVPathTracker::searchPathByHeightWithPriority(const float from[3], const float to[3], std::uint8_t priority) {
    vexa::CNaviMeshHandle* mesh = meshOf(pathFinder);
    if (!follower || !mesh) return false;
    const std::int32_t fromLayer = vexa::navi::FindLayerBelow(mesh, from[0], from[1], from[2], nullptr);
    const std::int32_t toLayer = vexa::navi::FindLayerBelow(mesh, to[0], to[1], to[2], nullptr);
    if (fromLayer < 0 || toLayer < 0) return false;
    prepared = 0;
    const float start[2] = {from[0], from[2]}, goal[2] = {to[0], to[2]};
    return vexa::navi::RequestPath(mesh, follower, start, fromLayer, goal, toLayer, priority);
}

void QVPathTracker::setStraightenCount(std::int32_t count) {
    straightenCount = count;
    if (follower) follower->refine = count > 0 ? 1 : 0;
}

bool QVPathTracker::isSearchFinished() const { return !follower || follower->IsFinished(); }

bool QVPathTracker::hasPath() const { return follower && follower->GetPath(); }

void QVPathTracker::prepare() {
    if (prepared || straightenCount <= 0) return;
    follower->Straighten(straightenCount);
    prepared = 1;
}

bool QVPathTracker::startTracking(std::uint8_t mode, bool height) {
    if (!follower || !follower->IsFinished() || !follower->GetPath()) return false;
    prepare();
    follower->Rewind();
    walkMode = mode;
    withHeight = height ? 1 : 0;
    const float* first = follower->GetFirstPoint();
    position[0] = first[0], position[1] = first[1];
    layer = static_cast<std::uint32_t>(follower->GetFirstLayer());
    return true;
}

std::int32_t QVPathTracker::track(float out[3], float step) {
    if (!follower) {
        vexa::ReportAssertion(kSource, 308, kTrack);
        return vexa::CNaviPathFollower::kNoPath;
    }
    if (!follower->IsFinished()) vexa::ReportAssertion(kSource, 309, kTrack);
    if (!follower->GetPath()) vexa::ReportAssertion(kSource, 310, kTrack);
    std::int8_t current = static_cast<std::int8_t>(layer);
    const std::int32_t status = walkMode == 0 ? follower->MoveToward(position, &current, step)
                                              : follower->MoveAlong(position, &current, step, true);
    layer = static_cast<std::uint32_t>(static_cast<std::uint8_t>(current));
    out[0] = position[0];
    out[2] = position[1];
    if (withHeight) {
        vexa::CNaviMeshHandle* mesh = meshOf(pathFinder);
        float height = 0.0f;
        out[1] = mesh && vexa::navi::FindPolygonWithHeight(mesh, position, current, &height) ? height : 0.0f;
    }
    return status;
}

void QVPathTracker::getPathPoints(std::vector<std::array<float, 4>>* out) {
    if (!out || !follower || !follower->IsFinished() || !follower->GetPath()) return;
    prepare();
    out->clear();
    follower->Rewind();
    std::array<float, 4> point{};
    std::int8_t pointLayer = 0;
    follower->PeekPoint3D(point.data(), &pointLayer, 0);
    out->push_back(point);
    for (std::int32_t i = 1; i < follower->GetPointCount(); ++i) {
        follower->Advance3D(point.data(), &pointLayer);
        out->push_back(point);
    }
}

float QVPathTracker::getRadius() const { return follower ? follower->radius : 0.0f; }

void QVPathTracker::setRadius(float radius) {
    if (follower) follower->radius = radius;
}

bool QVPathTracker::isOnMesh(const float position3[3], std::int32_t onLayer) const {
    if (!follower || !meshOf(pathFinder)) return false;
    return pathFinder->isOnMesh(position3, onLayer);
}

}  // namespace brisal
