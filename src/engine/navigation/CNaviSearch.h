#pragma once
// Cost-ordered search over the portal edges of a navigation mesh: requests,
// their priority queue, the search object and the follower that receives
// the found path.
#include <cstdint>

namespace vexa {

class CNaviMesh;
struct S_NAVI_PATH;
struct S_NAVI_PATH_POINT;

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
