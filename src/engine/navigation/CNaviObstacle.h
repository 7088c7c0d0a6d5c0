// Dynamic obstacles laid on a navigation mesh: circles and convex polygons
// of up to eight corners, each in one block of the mesh's pool. The shape
// tests take a width that grows the shape (an agent's radius).
#pragma once

#include <cstdint>

#include "engine/navigation/NaviMeshFormat.h"

namespace vexa {

class CNaviObstacle;

// 16-byte pool blocks: an obstacle's chain of the polygons it is registered
// on, and a polygon's chain of the obstacles registered on it.
struct S_NAVI_OBSTACLE_LINK {
    S_NAVI_OBSTACLE_LINK* next;
    std::uint16_t polygon;
};
struct S_NAVI_POLYGON_OBSTACLE_LINK {
    S_NAVI_POLYGON_OBSTACLE_LINK* next;
    CNaviObstacle* obstacle;
};
struct S_NAVI_POLYGON_OBSTACLES {
    std::uint32_t count;
    S_NAVI_POLYGON_OBSTACLE_LINK* first;
};

class CNaviObstacle {
public:
    static constexpr std::uint8_t kNoLayer = 255;

    virtual std::int32_t GetKind() const { return 0; }
    virtual ~CNaviObstacle() = default;
    virtual const float* GetPosition() const { return position; }
    virtual const float* GetRotation() const { return rotation; }
    // Rotation pair (sin(-angle), cos(-angle)).
    virtual void SetPlacement(const float pos[2], std::uint8_t layerIndex, float angle);
    // Rotation pair: the direction made unit length.
    virtual void SetPlacementByDirection(const float pos[2], std::uint8_t layerIndex, const float direction[2]);
    virtual float SegmentClearance(const float a[2], const float b[2], float width) const;
    virtual float PointClearance(const float p[2], float width) const;
    virtual bool HitsSegment(const float a[2], const float b[2], float width) const;
    virtual bool ContainsPoint(const float p[2], float width) const;
    virtual bool PushOut(float out[2], const float a[2], const float b[2], float width, float margin) const;

    // Obstacle space to world.
    S_NAVI_VERTEX ToWorld(float px, float pz) const {
        return {rotation[1] * px + rotation[0] * pz + position[0], position[1] - rotation[0] * px + rotation[1] * pz};
    }

    CNaviObstacle* previous = nullptr;
    CNaviObstacle* next = nullptr;
    S_NAVI_OBSTACLE_LINK* links = nullptr;
    std::uint8_t enabled = 1;
    std::uint8_t layer = kNoLayer;
    std::uint16_t group = 0;
    float position[2] = {0, 0};
    float rotation[2] = {0, 1};
};

class CNaviCircleObstacle final : public CNaviObstacle {
public:
    explicit CNaviCircleObstacle(float r) : radius(r) {}
    std::int32_t GetKind() const override { return 1; }
    float SegmentClearance(const float a[2], const float b[2], float width) const override;
    float PointClearance(const float p[2], float width) const override;
    bool HitsSegment(const float a[2], const float b[2], float width) const override;
    bool ContainsPoint(const float p[2], float width) const override;
    bool PushOut(float out[2], const float a[2], const float b[2], float width, float margin) const override;

    float radius;
};

class CNaviPolygonObstacle final : public CNaviObstacle {
public:
    static constexpr std::int32_t kMaxCorners = 8;
    // Corners clockwise in (x, z); callers keep the count within 1..8.
    CNaviPolygonObstacle(const float (*corners)[2], std::int32_t count);
    std::int32_t GetKind() const override { return 2; }
    float SegmentClearance(const float a[2], const float b[2], float width) const override;
    float PointClearance(const float p[2], float width) const override;
    bool HitsSegment(const float a[2], const float b[2], float width) const override;
    bool ContainsPoint(const float p[2], float width) const override;
    bool PushOut(float out[2], const float a[2], const float b[2], float width, float margin) const override;

    // World corners of the shape grown by `width`; the largest distance of
    // a corner from the position in `bound`.
    void Grown(S_NAVI_VERTEX out[kMaxCorners], float width, float* bound) const;
    void World(S_NAVI_VERTEX out[kMaxCorners]) const;

    std::int32_t cornerCount;
    float corners[kMaxCorners][2];
};

}  // namespace vexa
