// Path-following state of one moving character on a field map's navigation
// mesh: it asks the mesh for a path, waits for a queued search to finish,
// and then follows the path frame by frame. The game's trackers derive from
// it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace vexa {
class CNaviPathFollower;
}

namespace brisal {

class QVPathFinder;

class QVPathTracker {
public:
    // The path finder must not be null. The follower exists only when it
    // already holds a mesh now; a mesh loaded later does not give one.
    explicit QVPathTracker(QVPathFinder* finder);
    ~QVPathTracker();
    QVPathTracker(const QVPathTracker&) = delete;
    QVPathTracker& operator=(const QVPathTracker&) = delete;

    // Positions are (x, y, z). An off-mesh start is first moved to where the
    // line toward the goal meets the start layer. `immediate` searches at
    // once; otherwise the request is queued (priority 1) and completes in
    // the path finder's request update.
    bool searchPath(const float from[3], std::int32_t fromLayer, const float to[3], std::int32_t toLayer,
                    bool immediate);
    // Layers are those just below each point; queued.
    bool searchPathByHeight(const float from[3], const float to[3]);
    // Queued with the given priority, the start taken as it is.
    bool searchPathByHeightWithPriority(const float from[3], const float to[3], std::uint8_t priority);
    // Straightening passes made once before tracking; above 0 also refines
    // each next point while walking.
    void setStraightenCount(std::int32_t count);
    bool isSearchFinished() const;
    bool hasPath() const;
    // `walkMode` 0 steps toward the next point; otherwise the tracker walks
    // along the path around obstacles. `withHeight` makes track report the
    // ground height.
    bool startTracking(std::uint8_t walkMode, bool withHeight);
    // Covers `step` and writes the new position; the follower's status.
    std::int32_t track(float out[3], float step);
    // The path as (x, height, z, 1) points; leaves the follower at the last
    // point.
    void getPathPoints(std::vector<std::array<float, 4>>* out);
    float getRadius() const;
    void setRadius(float radius);
    bool isOnMesh(const float position[3], std::int32_t layer) const;

    vexa::CNaviPathFollower* follower = nullptr;
    float position[2] = {0.0f, 0.0f};  // x, z
    QVPathFinder* pathFinder = nullptr;
    std::uint32_t userWord = 0;
    std::int32_t straightenCount = 0;
    std::uint32_t layer = 0;
    std::uint32_t slot = 0;
    std::uint8_t prepared = 0;
    std::uint8_t walkMode = 0;
    std::uint8_t withHeight = 0;
    std::uint8_t release = 0;

private:
    void prepare();
};

}  // namespace brisal
