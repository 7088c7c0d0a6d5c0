#pragma once
// Cost-ordered search over the portal edges of a navigation mesh: requests,
// their priority queue, the search object and the follower that receives
// the found path.
#include <cstdint>

namespace vexa {

class CNaviMesh;
class CNaviObstacle;
class CNaviPathSpline;
class CNaviPathClothoid;
struct S_NAVI_PATH;
struct S_NAVI_PATH_POINT;

// What the edge callback of AlignJoinedEdges is told about one joined edge
// (a path step between layers): the waypoints of the take-off and landing
// edges as (x, height, z, 1), written only when the edge's first polygon
// exists, and the attribute records of those polygons' regions.
struct S_NAVI_JOIN_INFO {
    float takeOffWaypoint[4];
    float landingWaypoint[4];
    const std::uint32_t* takeOffRecord;
    const std::uint32_t* landingRecord;
};
// True keeps the point where it is.
using NaviJoinCallback = bool (*)(const S_NAVI_JOIN_INFO* info, void* user, std::int32_t landingAttribute);

// The receiver of a path. The walking side of it (advance, steer) belongs to
// the follower's own code; the search uses these fields.
class CNaviPathFollower {
public:
    CNaviPathFollower() = default;
    ~CNaviPathFollower() { Clear(); }
    CNaviPathFollower(const CNaviPathFollower&) = delete;
    CNaviPathFollower& operator=(const CNaviPathFollower&) = delete;

    // Frees the path in hand.
    void Clear();
    void SetPath(S_NAVI_PATH* p);
    S_NAVI_PATH* GetPath() const { return path; }
    S_NAVI_PATH_POINT* GetPoint() const { return point; }
    bool IsFinished() const { return finished != 0; }
    bool Succeeded() const { return success != 0; }

    // Point status codes of the walking and peeking operations.
    enum : std::int32_t {
        kNoPath = 0,
        kOnPath = 1,
        kLastPoint = 2,
        kOffMesh = 3,  // a point without a polygon (joined to another layer)
        kEdgeRefused = -3,
    };

    // Empties the follower and sets its radius, refine flag and user value.
    bool Init(float agentRadius, bool refine, void* userValue);
    float GetPathCost() const;
    float GetPathDistance() const;
    std::int32_t GetPointCount() const;
    // Distance left from `position` on `layer` through the points ahead.
    float GetRemainingDistance(const float position[2], std::int32_t layer) const;
    void CopyPoints(float (*positions)[2], std::int8_t* layers) const;
    std::int32_t CopyPointsFrom(float (*positions)[2], std::int8_t* layers, std::uint16_t* polygons,
                                std::int32_t start, std::int32_t count) const;
    // Every point as (x, height, z, 1).
    void GetPoints3D(float (*out)[4], std::int8_t* layers) const;
    const float* GetFirstPoint() const;
    const float* GetLastPoint() const;
    std::int32_t GetFirstLayer() const;
    std::int32_t GetLastLayer() const;
    bool GetPointAt(float out[2], std::int8_t* layer, std::int32_t index) const;
    void Rewind();
    std::int32_t Advance(float out[2], std::int8_t* layer, std::uint16_t* polygon = nullptr);
    std::int32_t Advance3D(float out[4], std::int8_t* layer);
    std::int32_t AdvanceByPolygon(float out[2], std::uint16_t* polygon);
    std::int32_t GetPointInHand3D(float out[4], std::uint16_t* polygon) const;
    std::int32_t MoveToward(float position[2], std::int8_t* layer, float step);
    S_NAVI_PATH_POINT* GetPointOffset(std::int32_t k) const;
    std::int32_t PeekPoint(float out[2], std::int8_t* layer, std::int32_t k) const;
    std::int32_t PeekPoint3D(float out[4], std::int8_t* layer, std::int32_t k) const;
    std::int32_t PeekClosestSide(float start[2], float end[2], std::int8_t* layer, std::int32_t k) const;
    std::int32_t PeekClosestSideStable(float start[2], float end[2], std::int8_t* layer, std::int32_t k,
                                       bool portalsOnly) const;
    bool IsInPointPolygon(const float position[2], std::int32_t layer, std::int32_t k) const;
    std::int32_t PeekPolygonVertexCount(std::int32_t k) const;
    void PeekPolygonVertices(float (*out)[2], std::int32_t k) const;
    std::int32_t PeekAttributeIndex(std::int32_t k) const;
    const std::uint32_t* PeekAttributeRecord(std::int32_t k) const;
    using SegmentVisitor = void (*)(const float* start, const float* end, void* user);
    void ForEachSegment(SegmentVisitor visit, void* userData, std::int32_t layerFilter) const;
    // Walks `distance` along the path with the mesh's obstacle-aware step;
    // `detour` plans detours around obstacles instead of sliding off them.
    std::int32_t MoveAlong(float position[2], std::int8_t* layer, float distance, bool detour);
    // Whether the obstacle is registered on the polygon of the point at
    // offset k.
    bool PeekObstacle(const CNaviObstacle* obstacle, std::int32_t k) const;

    // Straightening (searched paths with a mesh only). RefineNext moves the
    // next point onto the portal the line from `position` to the point after
    // it crosses; 1 when it moved, else 0.
    std::int32_t RefineNext(const float position[2]);
    // Pulls the successor of `copy` (a copy of the point in hand in another
    // path) to within `distance` (negative: the radius) of the nearer portal
    // corner when the straight line misses the shrunken portal.
    void PullCorner(const float position[2], S_NAVI_PATH_POINT* copy, float distance);
    // Replaces the path by a copy from the point in hand whose points are
    // pulled toward the portal corners; false (path kept) when the pool is
    // exhausted.
    bool Smooth(float distance);
    void Straighten(std::int32_t passes);
    void StraightenRounded(std::int32_t passes);
    void AlignJoinedEdges(NaviJoinCallback callback);
    // Makes the first point the position sees across a polygon side the
    // point in hand; true when there is a path with a mesh.
    bool Resynchronise(float position[2], std::int32_t layer);

    // Curves and steering. The smoothed path is the mesh's funnel over the
    // path; the curve path is the smoothed path in curve mode, else the
    // path itself.
    void EnsureSmoothedPath(float distance);
    // True only when it made a curve now.
    bool EnsureCurve(std::int32_t samples, std::uint32_t degree);
    std::int32_t FollowCurve(float position[2], float step);
    // Turns toward the point after the curve point at a bounded rate; with
    // `avoid`, swerves around a circle obstacle ahead.
    std::int32_t Steer(float position[2], float speed, bool avoid);
    std::int32_t MoveTowardOnSmoothedPath(float position[2], std::int8_t* layer, float step);
    // True only when it made a walker now.
    bool EnsureCurveWalker(float parameter);
    void ResetWalker();
    std::int32_t AdvanceOnWalker(float out[2], std::int8_t* layer);
    std::int32_t MoveAlongWalker(float position[2], std::int8_t* layer, float step);
    std::int32_t GetSmoothedPointCount() const;
    void RewindSmoothed();
    std::int32_t AdvanceSmoothed(float out[2], std::int8_t* layer, std::uint16_t* polygon = nullptr);
    std::int32_t AdvanceSmoothed3D(float out[4], std::int8_t* layer);
    void GetSmoothedPoints3D(float (*out)[4], std::int8_t* layers) const;
    void ForEachSmoothedSegment(SegmentVisitor visit, void* userData, std::int32_t layerFilter) const;
    void ForEachCurveSegment(SegmentVisitor visit, void* userData) const;
    void ForEachWalkerSegment(SegmentVisitor visit, void* userData) const;
    // Array sizes for the samplers with `samples` per segment.
    std::int32_t GetWalkerSampleCount(std::int32_t samples) const;
    std::int32_t SampleWalker(float (*positions)[2], std::int8_t* layers, std::int32_t samples) const;
    std::int32_t SampleWalker3D(float (*out)[4], std::int32_t samples) const;
    // Height at b stepping from a; `fromPolygon` follows a straight walk
    // that reaches `toPolygon`.
    float HeightBetween(const float a[2], std::uint16_t* fromPolygon, const float b[2], std::uint16_t toPolygon) const;

    void SetWalkParameter(std::uint16_t value) { walkParameter = value; }
    std::uint16_t GetWalkParameter() const { return walkParameter; }

    float radius = 0.0f;
    std::uint16_t walkParameter = 0;
    std::uint8_t refine = 0;
    std::uint8_t smoothBeforeStraighten = 0;
    void* user = nullptr;
    S_NAVI_PATH* path = nullptr;
    S_NAVI_PATH_POINT* point = nullptr;
    std::uint8_t finished = 1;  // no request of this follower pending
    std::uint8_t success = 0;   // the last request delivered a path
    CNaviPathSpline* curve = nullptr;
    S_NAVI_PATH* smoothed = nullptr;
    S_NAVI_PATH_POINT* smoothedPoint = nullptr;
    CNaviPathClothoid* walker = nullptr;
    std::uint8_t curveMode = 0;
    S_NAVI_PATH* curvePath = nullptr;
    S_NAVI_PATH_POINT* curvePoint = nullptr;
    float steering[2] = {0, 0};
    std::uint16_t walkerPolygon = 0xFFFF;
};

struct S_NAVI_SEARCH_ENTRY {
    float distance;
    float cost;
    std::uint16_t parent;
    std::uint8_t side;
    std::uint8_t closed;
};

struct S_NAVI_EDGE_STATE {
    std::uint8_t closed;
    std::uint8_t oneWay;
    std::uint8_t allowedSide;
};

struct S_NAVI_REQUEST_ID {
    std::uint32_t serial;
    std::uint64_t stamp;
};

struct S_NAVI_REQUEST {
    S_NAVI_REQUEST* previous;
    S_NAVI_REQUEST* next;
    std::uint8_t kind;
    std::uint8_t priority;
    std::uint8_t state;  // 0 idle or finished, 2 cancelled, 3 searching, 4 found
    S_NAVI_REQUEST_ID id;
    CNaviPathFollower* follower;
    float start[2];
    float goal[2];
    std::uint16_t startEntry;
    std::uint16_t goalEntry;
    std::uint16_t startPolygon;
    std::uint16_t goalPolygon;
    std::int8_t startLayer;
    std::int8_t goalLayer;
    // (x, height, z, 1), kept only for the spatial step hook.
    float start3[4];
    float goal3[4];
};

// Requests share the pool's 128-byte size class.
inline constexpr std::uint64_t kNaviRequestBytes = 128;
static_assert(sizeof(S_NAVI_REQUEST) <= kNaviRequestBytes);

class CNaviRequestQueue {
public:
    CNaviRequestQueue() { Reset(); }
    void Reset();
    void Push(S_NAVI_REQUEST* request, std::uint8_t priority);
    void Remove(S_NAVI_REQUEST* request);
    S_NAVI_REQUEST* Front();
    S_NAVI_REQUEST* Find(const S_NAVI_REQUEST_ID& id);
    S_NAVI_REQUEST_ID MakeId();
    std::uint32_t GetCount() const { return count; }

    S_NAVI_REQUEST* current = nullptr;

private:
    S_NAVI_REQUEST heads[4];
    std::uint32_t count = 0;
    std::uint32_t serial = 0;
};

class CNaviSearch {
public:
    bool Init(CNaviMesh* mesh, S_NAVI_SEARCH_ENTRY* entries);
    void Begin(S_NAVI_REQUEST* request);
    void Step(std::int32_t n);
    bool RunToEnd();
    // One expansion; true when the search has ended.
    bool Expand();
    std::uint16_t FindCheapestOpen() const;
    bool BuildPath();
    S_NAVI_REQUEST* GetRequest() const { return request; }
    const S_NAVI_SEARCH_ENTRY* GetEntries() const { return entries; }

private:
    void Relax(std::uint16_t region, std::uint16_t current, std::uint16_t next, std::uint8_t side);
    void EntryPoint(std::uint16_t entry, float out[2], std::uint16_t* polygon, std::int8_t* layer) const;

    S_NAVI_REQUEST* request = nullptr;
    CNaviMesh* mesh = nullptr;
    S_NAVI_SEARCH_ENTRY* entries = nullptr;
    std::uint32_t entryCount = 0;
};

}  // namespace vexa
