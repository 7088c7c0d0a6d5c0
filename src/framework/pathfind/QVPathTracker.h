// Path-following state of one moving character on a field map's navigation
// mesh. The game's trackers derive from it.
#pragma once

#include <cstdint>

namespace brisal {

class QVPathFinder;

// The navigation query a tracker searches and follows paths with; the path
// search builds on it. It reaches the tracker's block through trackerBlock.
class NaviQuery {
public:
    NaviQuery();
    virtual ~NaviQuery();
    std::uint32_t* trackerBlock = nullptr;
};

class QVPathTracker {
public:
    // The path finder must not be null. The query exists only when it
    // already holds a mesh now; a mesh loaded later does not give one.
    explicit QVPathTracker(QVPathFinder* finder);
    ~QVPathTracker();
    QVPathTracker(const QVPathTracker&) = delete;
    QVPathTracker& operator=(const QVPathTracker&) = delete;

    NaviQuery* query = nullptr;
    float position[2] = {0.0f, 0.0f};  // x, z
    QVPathFinder* pathFinder = nullptr;
    std::uint32_t queryWord = 0;
    std::int32_t smoothPasses = 0;
    std::uint32_t currentLayer = 0;
    std::uint32_t slot = 0;
    std::uint8_t smoothed = 0;
    std::uint8_t altTracking = 0;
    std::uint8_t snapHeight = 0;
};

}  // namespace brisal
