// A loaded navigation mesh: the reference-counted object that owns the
// section view of one mesh file, reached from outside through its handle.
#pragma once

#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/navigation/CNaviBlockPool.h"
#include "engine/navigation/CNaviMeshData.h"
#include "engine/navigation/CNaviSearch.h"

namespace vexa {

class IInputStream;
class CNaviMesh;
struct S_NAVI_PATH;
struct S_NAVI_PATH_POINT;
struct S_NAVI_STEP_INFO;
class CNaviObstacle;
class CNaviCircleObstacle;
class CNaviPolygonObstacle;
struct S_NAVI_POLYGON_OBSTACLES;

// What the planar step hook is told about one search step.
struct S_NAVI_STEP_INFO {
    float from[2];
    float to[2];
    std::int32_t fromLayer;
    std::int32_t previousAttribute;
    std::int32_t currentAttribute;
    std::int32_t nextAttribute;
    std::int32_t pairAttribute;
    const std::uint32_t* previousRow;
    const std::uint32_t* currentRow;
    const std::uint32_t* nextRow;
    const std::uint32_t* pairRow;
    float baseCost;
    float currentCost;
    float currentDistance;
};

// The spatial step hook's record: the planar fields, with the two points as
// (x, height, z, 1); its base cost includes the planar hook's extra.
struct S_NAVI_STEP_INFO3D {
    float from[4];
    float to[4];
    std::int32_t fromLayer;
    std::int32_t previousAttribute;
    std::int32_t currentAttribute;
    std::int32_t nextAttribute;
    std::int32_t pairAttribute;
    const std::uint32_t* previousRow;
    const std::uint32_t* currentRow;
    const std::uint32_t* nextRow;
    const std::uint32_t* pairRow;
    float baseCost;
    float currentCost;
    float currentDistance;
};

// The passage hook's record: attribute rows (null where none) of the region
// behind the current edge, the one before the next edge, the one beyond it,
// and the outgoing and incoming pairs of joined edges.
struct S_NAVI_PASS_INFO {
    const std::uint32_t* behind;
    const std::uint32_t* current;
    const std::uint32_t* beyond;
    const std::uint32_t* outgoing[2];
    const std::uint32_t* incoming[2];
};

// One step of a follower walking its path by distance (StepWithAvoidance).
struct S_NAVI_MOVE_STEP {
    // Out: 1 step length not positive, 2 no next point, 3 jumped across an
    // off-mesh point, 4 moved, 5 moved around an obstacle, -2 blocked.
    std::int32_t result;
    float position[2];           // out: the new position
    S_NAVI_PATH_POINT* reached;  // out: the new current point
    const float* agent;          // (x, z)
    S_NAVI_PATH_POINT* current;
    float step;
    float radius;
    std::uint8_t planDetours;
    std::uint8_t searched;
    std::uint16_t mask;
};

// Extra cost of one search step across a polygon edge.
using NaviStepHook = float (*)(const S_NAVI_STEP_INFO* info, void* user);
using NaviStepHook3D = float (*)(const S_NAVI_STEP_INFO3D* info, void* user);
// A nonzero low byte frees the step from the clearance test.
using NaviPassageHook = std::uint32_t (*)(const S_NAVI_PASS_INFO* info, void* user);

struct S_NAVI_MESH_PARAM {
    std::uint32_t maxPaths;
    std::uint32_t maxObstacles;
    std::int32_t memorySize;  // <= 0: planned from the file
    std::uint8_t keepPolygonBounds;
};

// The one-pointer record through which the framework reaches a mesh.
class CNaviMeshHandle {
public:
    CNaviMeshHandle() = default;
    // Reads a mesh file from the stream into `allocator` (null: the engine
    // system's allocator); the handle of the new mesh, or null (reported)
    // when the data cannot be read or is malformed.
    static CNaviMeshHandle* Load(IInputStream* stream, const S_NAVI_MESH_PARAM* params,
                                 IMemoryAllocator* allocator);
    // Drops the caller's reference; the mesh is destroyed at zero.
    static void Release(CNaviMeshHandle* handle);

    void Reset() { mesh = nullptr; }
    CNaviMesh* GetMesh() const { return mesh; }
    const CNaviMeshData* GetData() const;
    void SetStepHook(NaviStepHook hook);

    CNaviMesh* mesh = nullptr;
};

class CNaviMesh : public CResource {
public:
    // The file image in one block from `allocator` (tag 23), or null when
    // the stream delivers less than the header's total size.
    static void* ReadData(IInputStream* stream, IMemoryAllocator* allocator, std::uint64_t* size);
    static CNaviMeshHandle* Load(IInputStream* stream, const S_NAVI_MESH_PARAM* params,
                                 IMemoryAllocator* allocator);
    static constexpr float kUnreachable = 3.4028235e38f;
    // Takes the data block on success; leaves it with the caller on failure.
    static CNaviMeshHandle* Create(void* data, std::uint64_t size, const S_NAVI_MESH_PARAM* params,
                                   IMemoryAllocator* allocator);

    ~CNaviMesh() override;
    void Destroy() override;

    const CNaviMeshData& GetData() const { return data; }
    IMemoryAllocator* GetAllocator() const { return allocator; }
    CNaviBlockPool& GetPool() { return pool; }

    // Pool bytes for the paths and obstacles the parameters ask for, with
    // blocks of `blockData` bytes cut into at most `slots` elements.
    static std::uint64_t GetDefaultPoolSize(const CNaviMeshData& data, const S_NAVI_MESH_PARAM* params,
                                            std::uint64_t blockData, std::uint32_t slots);

    // A zeroed path record from the pool; each path holds a reference on the
    // mesh. Null when the pool is exhausted.
    S_NAVI_PATH* NewPath();
    // Returns the points and the record, and drops the path's reference (the
    // mesh may be destroyed by it). Null is ignored.
    void FreePath(S_NAVI_PATH* path);
    bool AppendPoint(S_NAVI_PATH* path, float x, float z, std::uint8_t layer, std::uint16_t polygon,
                     std::uint16_t edge);
    bool InsertPointAtHead(S_NAVI_PATH* path, float x, float z, std::uint8_t layer, std::uint16_t polygon,
                           std::uint16_t edge);

    // The shortest corridor path along a path's points (a funnel over the
    // polygon sides the points lie on), one run per stretch on one layer; a
    // new path, the input unchanged. Null when the pool is exhausted.
    S_NAVI_PATH* SmoothPath(const S_NAVI_PATH* path, float radius);
    S_NAVI_PATH* StraightenRun(const S_NAVI_PATH* run, float radius);

    // Searches. A request is queued and worked off by UpdateRequests in
    // time slices, by priority (0-3, 3 first and last in first out);
    // FindPath searches at once. Start and goal in one polygon are answered
    // at once with a two-point path.
    bool RequestPath(CNaviPathFollower* follower, const float start[2], std::int8_t startLayer, const float goal[2],
                     std::int8_t goalLayer, std::uint8_t priority, S_NAVI_REQUEST_ID* outId);
    // Works for at most `seconds` of the performance counter, `expansions`
    // per step; the seconds used.
    float UpdateRequests(float seconds, std::int32_t expansions);
    S_NAVI_REQUEST* CancelRequest(const S_NAVI_REQUEST_ID& id, bool forgetFollower);
    bool FindPath(CNaviPathFollower* follower, const float start[2], std::int8_t startLayer, const float goal[2],
                  std::int8_t goalLayer);
    // Start and goal as (x, y, z): their polygons are found across layers
    // within the two height allowances, and the layers are theirs.
    bool RequestPath3D(CNaviPathFollower* follower, const float start[3], const float goal[3], float above,
                       float below, S_NAVI_REQUEST_ID* outId, std::uint8_t priority);
    // WalkStraightWithHints' result when nonzero; otherwise 0, with `out` the
    // side point where the walk left the polygon it stopped in (the one
    // nearer `from` of two), or `from` when it stopped in none.
    std::int32_t WalkStraightToLimit(float out[2], const float from[2], const float to[2], std::int32_t layer,
                                     float radius) const;
    CNaviRequestQueue& GetQueue() { return queue; }

    // Dynamic obstacles. Adding takes a pool block (null when the pool is
    // exhausted; a polygon needs 1 to 8 corners); placing registers the
    // obstacle on the polygons under it.
    CNaviCircleObstacle* AddCircleObstacle(float radius);
    CNaviPolygonObstacle* AddPolygonObstacle(const float (*corners)[2], std::int32_t count);
    void RemoveObstacle(CNaviObstacle* obstacle);
    void PlaceObstacle(CNaviObstacle* obstacle, const float position[2], std::uint8_t layer, float angle);
    void PlaceObstacleByDirection(CNaviObstacle* obstacle, const float position[2], std::uint8_t layer,
                                  const float direction[2]);
    void SetObstacleEnabled(CNaviObstacle* obstacle, bool enabled);
    // With an obstacle, that one (enabled and on the layer); else any.
    bool IsPointBlocked(const float point[2], std::uint8_t layer, float width, const CNaviObstacle* obstacle) const;
    bool IsSegmentBlocked(const float from[2], const float to[2], std::uint8_t layer, float width,
                          const CNaviObstacle* obstacle) const;
    // Obstacles registered on `polygon` that pass the group mask (0: all)
    // and contain the point; written to `out` when given; the count.
    std::int32_t CollectObstaclesAtPoint(const float point[2], float width, std::int32_t polygon,
                                         CNaviObstacle** out, std::uint16_t mask) const;
    bool IsObstacleOnPolygon(const CNaviObstacle* obstacle, std::int32_t polygon) const;
    std::int32_t CollectObstaclesOnSegment(const float from[2], const float to[2], float width, std::int32_t polygon,
                                           CNaviObstacle** out, std::uint16_t mask) const;
    // Unregisters and unlinks without returning the block.
    void UnlinkObstacle(CNaviObstacle* obstacle);
    void RemoveAllObstacles();
    // The kind; a circle's radius, or a polygon's corner count and corners.
    std::int32_t GetObstacleShape(const CNaviObstacle* obstacle, float* radius, std::int32_t* count,
                                  float (*corners)[2]) const;
    bool GetObstaclePlacement(const CNaviObstacle* obstacle, float position[2], std::uint8_t* layer,
                              float rotation[2]) const;
    // The circle nearest to `from` among those the probe from `from` toward
    // `to`, max(lookAhead, 1) long, passes closer than their radius + r.
    CNaviCircleObstacle* FindObstacleAhead(const float from[2], const float to[2], float radius,
                                           float lookAhead) const;
    using ObstacleEdgeVisitor = void (*)(const float* start, const float* end, void* context);
    // The outline in the world: a circle as an octagon, a polygon by its corners.
    void ForEachObstacleEdge(const CNaviObstacle* obstacle, ObstacleEdgeVisitor visit, void* context) const;
    CNaviObstacle* GetFirstObstacle() const { return obstacles; }
    // {min x, max x, min z, max z} of a polygon when the mesh keeps bounds,
    // else null (also out of range).
    const float* GetPolygonBoundsEntry(std::int32_t polygon) const;

    // Moves `point` out of every obstacle of the polygon's list that holds
    // it, along `direction`; false for a zero direction, a failed push or a
    // result off the layer's mesh.
    bool PushOutAlong(float out[2], const float point[2], const float direction[2], std::int32_t layer, float width,
                      std::int32_t polygon, std::uint16_t mask) const;
    // One step toward the next path point that slides off or plans a detour
    // around the obstacles of the current point's polygon. The detour
    // buffers are shared by every caller of this mesh.
    void StepWithAvoidance(S_NAVI_MOVE_STEP* step);
    // How far a push-out looks: the sum of the file's two extents.
    float GetReach() const;

    S_NAVI_EDGE_STATE* GetEdgeState(std::int32_t edge);
    bool IsEdgeUsable(std::int32_t edge, std::int32_t side) const;
    // The crossing of `edge` that enters `polygon` (its second polygon is
    // side 0, its first side 1); false when the polygon is neither.
    bool IsEdgeUsableInto(std::int32_t edge, std::int32_t polygon) const;
    // Only for edges without a partner whose two regions differ in attribute.
    bool SetEdgeOneWay(std::int32_t edge, bool oneWay, std::uint8_t allowedSide);
    void SetLimitCircle(float x, float z, float radius) {
        limit[0] = x;
        limit[1] = z;
        limit[2] = radius;
    }
    std::int32_t FindEdgeCost(std::int32_t a, std::int32_t b) const;
    float GetEdgeCost(std::int32_t a, std::int32_t b, float radius) const;
    float RegionDistanceByWaypoints(std::uint16_t region, const float from[2], const float to[2],
                                    std::uint16_t fromPolygon, std::uint16_t toPolygon, float radius) const;
    // Like the waypoint walk, but a step between polygons sharing a side
    // needs that side to be 2 * radius long (their clearance otherwise);
    // `checkGoalSide` also needs the goal polygon's side nearest the goal to
    // fit the agent.
    float RegionDistanceByPortals(std::uint16_t region, const float from[2], const float to[2],
                                  std::uint16_t fromPolygon, std::uint16_t toPolygon, float radius,
                                  bool checkGoalSide) const;
    // Walks by waypoints in clearance mode 0, by portal widths otherwise
    // (then checking the goal side for a walk from the start).
    float GetRegionCost(std::uint16_t region, const float from[2], const float to[2], std::uint16_t fromPolygon,
                        std::uint16_t toPolygon, float radius, bool fromStart = false) const;
    // Layer of an edge or a region (by the cumulative layer counts), -1 for none.
    std::int8_t GetEdgeLayer(std::int32_t edge) const;
    std::int8_t GetRegionLayer(std::int32_t region) const;
    std::uint16_t GetPolygonRegion(std::int32_t polygon) const;
    NaviStepHook GetStepHook() const { return stepHook; }
    NaviStepHook3D GetStepHook3D() const { return stepHook3D; }
    NaviPassageHook GetPassageHook() const { return passageHook; }
    void SetStepHook3D(NaviStepHook3D hook) { stepHook3D = hook; }
    void SetPassageHook(NaviPassageHook hook) { passageHook = hook; }
    // When set, the step hooks are asked also for steps with no region.
    std::uint8_t GetHookOnJoins() const { return hookOnJoins; }
    void SetHookOnJoins(std::uint8_t flag) { hookOnJoins = flag; }
    // 0: clearance by polygon clearance values; otherwise by portal widths.
    std::uint32_t GetClearanceMode() const { return clearanceMode; }
    void SetClearanceMode(std::uint32_t mode) { clearanceMode = mode; }
    // Centre x, z and radius of the search limit circle, filled in by callers.
    float* GetLimitCircle() { return limit; }
    std::uint64_t GetPoolBytes() const { return poolSize; }
    CNaviMeshHandle* GetHandle() { return &handle; }

private:
    friend class CNaviMeshHandle;
    explicit CNaviMesh(IMemoryAllocator* owner) : CResource(0), allocator(owner) {}

    IMemoryAllocator* allocator;
    CNaviMeshData data;
    S_NAVI_MESH_PARAM params{};
    NaviStepHook stepHook = nullptr;
    NaviStepHook3D stepHook3D = nullptr;
    NaviPassageHook passageHook = nullptr;
    std::uint8_t hookOnJoins = 0;
    std::uint32_t clearanceMode = 0;
    CNaviBlockPool pool;
    std::uint64_t poolSize = 0;
    CNaviObstacle* obstacles = nullptr;
    S_NAVI_POLYGON_OBSTACLES* polygonObstacles = nullptr;
    float (*polygonBounds)[4] = nullptr;
    void RegisterObstacle(CNaviObstacle* obstacle);
    void UnregisterObstacle(CNaviObstacle* obstacle);
    void LinkObstacle(CNaviObstacle* obstacle);
    CNaviRequestQueue queue;
    CNaviSearch syncSearch;
    CNaviSearch slicedSearch;
    S_NAVI_EDGE_STATE* edgeStates = nullptr;
    float limit[3] = {0, 0, 0};
    static constexpr std::int32_t kDetourPoints = 32;
    float detours[2][kDetourPoints][2] = {};
    std::int32_t detourCounts[2] = {0, 0};
    CNaviObstacle* FirstObstacleAt(const float point[2], float width, std::int32_t polygon, std::uint16_t mask) const;
    CNaviObstacle* FirstObstacleOnSegment(const float a[2], const float b[2], float width, std::int32_t polygon,
                                          std::uint16_t mask) const;
    bool PlanDetour(std::int32_t side, const float agent[2], const float target[2], std::int32_t layer,
                    float radius, std::int32_t polygon, std::uint16_t mask);
    bool setUpRequest(S_NAVI_REQUEST* request, CNaviPathFollower* follower, const float start[2],
                      std::int8_t startLayer, const float goal[2], std::int8_t goalLayer);
    bool setUpRequest3D(S_NAVI_REQUEST* request, CNaviPathFollower* follower, const float start[3],
                        const float goal[3], float above, float below);
    bool queueRequest(S_NAVI_REQUEST* request, std::uint8_t priority, S_NAVI_REQUEST_ID* outId);
    bool answerSamePolygon(S_NAVI_REQUEST* request);
    CNaviMeshHandle handle;
};

}  // namespace vexa
