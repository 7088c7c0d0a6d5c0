// The operations through which everything outside the navigation module
// reaches a mesh: each takes the mesh's handle (which must point at a live
// mesh) and reads a field or forwards to the mesh, its section view, the
// search or the obstacles. Indices come back widened to 32 bits, so 0xFFFF
// reads -1; missing heights are the largest float.
#pragma once

#include <cstdint>

#include "engine/navigation/CNaviMeshData.h"

namespace vexa {

class CNaviMeshHandle;
class CNaviPathFollower;
class IInputStream;
class IMemoryAllocator;
struct S_NAVI_MESH_PARAM;
struct S_NAVI_STEP_INFO;
struct S_NAVI_STEP_INFO3D;
struct S_NAVI_PASS_INFO;
struct S_SYSTEM_DESC;
class CNaviObstacle;
struct S_NAVI_REQUEST_ID;

namespace navi {

// Life of a mesh and of the engine system under it. Load takes one reference
// on the engine system, creating it in `allocator` when there is none (null,
// loading nothing, when there is none and no allocator), then loads the mesh.
// A failed load gives the system reference back, as the caller has no handle
// to release; Release drops the mesh's and the system's reference.
CNaviMeshHandle* Load(IInputStream* stream, const S_NAVI_MESH_PARAM* params, IMemoryAllocator* allocator,
                      const S_SYSTEM_DESC* systemDesc);
bool AcquireSystem(IMemoryAllocator* allocator, const S_SYSTEM_DESC* systemDesc);
void Release(CNaviMeshHandle* h);
void ReleaseSystem();

// Search settings.
void SetStepHook(CNaviMeshHandle* h, float (*hook)(const S_NAVI_STEP_INFO*, void*));
void SetStepHook3D(CNaviMeshHandle* h, float (*hook)(const S_NAVI_STEP_INFO3D*, void*));
void SetPassageHook(CNaviMeshHandle* h, std::uint32_t (*hook)(const S_NAVI_PASS_INFO*, void*));
void SetHookOnJoins(CNaviMeshHandle* h, std::uint8_t flag);
std::uint8_t GetHookOnJoins(const CNaviMeshHandle* h);
void SetClearanceMode(CNaviMeshHandle* h, std::uint32_t mode);
std::uint32_t GetClearanceMode(const CNaviMeshHandle* h);

// Header and layer counts.
float GetExtentX(const CNaviMeshHandle* h);
float GetExtentZ(const CNaviMeshHandle* h);
std::int32_t GetLayerCount(const CNaviMeshHandle* h);
std::int32_t GetPolygonCount(const CNaviMeshHandle* h);
std::int32_t GetEdgeCount(const CNaviMeshHandle* h);
std::int32_t GetAttributeRecordCount(const CNaviMeshHandle* h);
std::int32_t GetLayerPolygonCount(const CNaviMeshHandle* h, std::int32_t layer);
// A negative layer: the whole mesh.
std::int32_t GetLayerVertexCount(const CNaviMeshHandle* h, std::int32_t layer);
std::int32_t GetLayerIndexCount(const CNaviMeshHandle* h, std::int32_t layer);
std::uint32_t GetPoolSize(const CNaviMeshHandle* h);
std::uint32_t GetQueuedRequestCount(const CNaviMeshHandle* h);
// Centre x, z and radius that callers fill in.
float* GetSearchLimitCircle(CNaviMeshHandle* h);
float GetSearchLimitRadius(const CNaviMeshHandle* h);

// Polygons; positions are (x, z) unless named 3D.
std::int32_t FindPolygon(const CNaviMeshHandle* h, const float position[2], std::int32_t layer);
std::int32_t FindPolygonToward(const CNaviMeshHandle* h, const float position[2], const float target[2],
                               std::int32_t layer);
std::int32_t FindPolygonAcrossLayers(const CNaviMeshHandle* h, const float position[3], float above, float below);
bool IsOnLayer(const CNaviMeshHandle* h, const float position[2], std::int32_t layer, float* height);
bool IsOnMeshAcrossLayers(const CNaviMeshHandle* h, const float position[3], float above, float below,
                          float* height);
bool FindPolygonWithHeight(const CNaviMeshHandle* h, const float position[2], std::int32_t layer, float* height);
// The hint is taken when it holds the position.
bool FindPolygonWithHint(const CNaviMeshHandle* h, const float position[2], std::int32_t layer, std::int32_t hint,
                         std::int32_t* polygon, float* height);
std::int32_t GetPolygonVertexCount(const CNaviMeshHandle* h, std::int32_t polygon);
const float* GetPolygonVertex(const CNaviMeshHandle* h, std::int32_t polygon, std::int32_t k);
void GetPolygonSide(const CNaviMeshHandle* h, std::int32_t polygon, std::int32_t side, float a[2], float b[2]);
std::int32_t GetPolygonNeighbour(const CNaviMeshHandle* h, std::int32_t polygon, std::int32_t side);
std::int32_t GetPolygonLayer(const CNaviMeshHandle* h, std::int32_t polygon);
bool GetPolygonHeight(const CNaviMeshHandle* h, std::int32_t polygon, const float position[2], float* height);
bool GetPolygonNormalAt(const CNaviMeshHandle* h, const float position[2], std::int32_t layer, float out[4]);
std::int32_t GetPolygonAttributeIndex(const CNaviMeshHandle* h, std::int32_t polygon);

// Layer choice by the ground height at (x, z).
std::int32_t FindLayerNearest(const CNaviMeshHandle* h, float x, float y, float z, std::int32_t* polygon);
std::int32_t FindLayerBelow(const CNaviMeshHandle* h, float x, float y, float z, std::int32_t* polygon);
std::int32_t FindLayerBelowOrAbove(const CNaviMeshHandle* h, float x, float y, float z, std::int32_t* polygon);

// Attributes.
const std::uint32_t* GetAttributeRecord(const CNaviMeshHandle* h, std::int32_t index);
std::int32_t GetAttributeIndexAt(const CNaviMeshHandle* h, const float position[2], std::int32_t layer);
const std::uint32_t* GetAttributeRecordAt(const CNaviMeshHandle* h, const float position[2], std::int32_t layer);

// Portal edges.
bool GetEdgeEndPoints(const CNaviMeshHandle* h, std::int32_t edge, float a[2], float b[2], std::int32_t* layer);
bool GetEdgeEndPoints3D(const CNaviMeshHandle* h, std::int32_t edge, float a[4], float b[4], std::int32_t* layer);
bool GetJoinEndPoints3D(const CNaviMeshHandle* h, std::int32_t edge, float a[4], float b[4], std::int32_t* layer);
bool GetEdgeAttributeIndices(const CNaviMeshHandle* h, std::int32_t edge, std::int32_t* first,
                             std::int32_t* second);
bool IsEdgeLinked(const CNaviMeshHandle* h, std::int32_t edge);
std::int32_t GetLinkedEdge(const CNaviMeshHandle* h, std::int32_t edge);
bool GetLinkedEdgePolygons(const CNaviMeshHandle* h, std::int32_t edge, std::int32_t* a, std::int32_t* b);
std::int32_t GetPolygonEdgeCount(const CNaviMeshHandle* h, std::int32_t polygon);
std::int32_t GetPolygonEdge(const CNaviMeshHandle* h, std::int32_t polygon, std::int32_t k);

// Walks, crossings and obstacles.
bool WalkStraight(const CNaviMeshHandle* h, const float a[2], const float b[2], std::int32_t layer, float radius);
std::int32_t WalkStraightToLimit(const CNaviMeshHandle* h, float out[2], const float from[2], const float to[2],
                                 std::int32_t layer, float radius);
bool FindNearestCrossing(const CNaviMeshHandle* h, float out[2], const float from[2], std::int32_t layer,
                         const float toward[2]);
bool ProbeDirection(const CNaviMeshHandle* h, float out[2], const float centre[2], std::int32_t layer, float angle);
bool FindNearestCrossing3D(const CNaviMeshHandle* h, float out[3], const float from[3], const float toward[3],
                           float above, float below);
bool IsSegmentBlocked(const CNaviMeshHandle* h, const float from[2], const float to[2], std::int32_t layer,
                      float width, const CNaviObstacle* obstacle);

// Paths.
bool FindPath(CNaviMeshHandle* h, CNaviPathFollower* follower, const float start[2], std::int32_t startLayer,
              const float goal[2], std::int32_t goalLayer);
bool RequestPath(CNaviMeshHandle* h, CNaviPathFollower* follower, const float start[2], std::int32_t startLayer,
                 const float goal[2], std::int32_t goalLayer, std::uint8_t priority);
bool RequestPathWithId(CNaviMeshHandle* h, CNaviPathFollower* follower, const float start[2],
                       std::int32_t startLayer, const float goal[2], std::int32_t goalLayer, S_NAVI_REQUEST_ID* id,
                       std::uint8_t priority);
// Start and goal as (x, y, z).
bool RequestPath3D(CNaviMeshHandle* h, CNaviPathFollower* follower, const float start[3], const float goal[3],
                   float below, float above, std::uint8_t priority);
float UpdateRequests(CNaviMeshHandle* h, float seconds, std::int32_t expansions);

// Visitors.
bool VisitPolygon(const CNaviMeshHandle* h, std::int32_t polygon, CNaviMeshData::PolygonVisitor visit, void* user);
bool VisitPolygonAt(const CNaviMeshHandle* h, const float position[2], std::int32_t layer,
                    CNaviMeshData::PolygonVisitor visit, void* user);
bool VisitPolygonSidesAt(const CNaviMeshHandle* h, const float position[2], std::int32_t layer,
                         CNaviMeshData::FlaggedSideVisitor visit, void* user);

}  // namespace navi
}  // namespace vexa
