// Section view over a loaded navigation mesh block. Binding checks every
// count, index and offset of the block against its size first, so the
// queries read the records without further checks.
#pragma once

#include <cstdint>

#include "engine/navigation/NaviMeshFormat.h"

namespace vexa {

class IMemoryAllocator;
class CLocalBitArray;

// A shape laid on the plane: point (x, z) maps to
// (x cos + z sin + tx, tz - x sin + z cos).
struct S_NAVI_SHAPE {
    float tx, tz, sine, cosine;
    std::int32_t count;
    const S_NAVI_VERTEX* points;
};

class CNaviMeshData {
public:
    CNaviMeshData() = default;
    ~CNaviMeshData();
    CNaviMeshData(const CNaviMeshData&) = delete;
    CNaviMeshData& operator=(const CNaviMeshData&) = delete;

    // Null when the block of `size` bytes is a well-formed mesh, else a short
    // description of the first fault found.
    static const char* Validate(const void* block, std::uint64_t size);

    // Takes the block (from `allocator`, which frees it on Release) when it
    // passes Validate; false (block left with the caller) otherwise.
    bool Bind(void* block, std::uint64_t size, IMemoryAllocator* allocator);
    // Frees the block through its allocator and forgets it.
    void Release();

    bool IsBound() const { return header != nullptr; }
    const S_NAVI_HEADER* GetHeader() const { return header; }
    std::int32_t GetLayerCount() const { return header ? header->layerCount : 0; }
    const S_NAVI_LAYER* GetLayer(std::int32_t layer) const { return &layers[layer]; }
    std::int32_t GetPolygonBase(std::int32_t layer) const;
    const S_NAVI_POLYGON& GetPolygon(std::int32_t p) const { return polygons[p]; }
    // Corner i of polygon p (i below its vertex count).
    const S_NAVI_VERTEX& GetPolygonVertex(std::int32_t p, std::int32_t i) const {
        return vertices[indices[polygons[p].firstIndex + i]];
    }
    // Polygon across side i of p, 0xFFFF for a wall.
    std::uint16_t GetNeighbour(std::int32_t p, std::int32_t i) const {
        return static_cast<std::uint16_t>(neighbours[polygons[p].firstNeighbour + i]);
    }
    const S_NAVI_REGION* GetRegion(std::uint16_t region) const;
    // Records of the search sections; the indices are checked at binding
    // only where they come from the file, so callers pass valid ones.
    std::int32_t GetEdgeCount() const { return header ? header->edgeCount : 0; }
    std::int32_t GetRegionCount() const { return header ? header->regionCount : 0; }
    std::int32_t GetCostCount() const { return header ? header->costCount : 0; }
    const S_NAVI_EDGE& GetEdge(std::int32_t e) const { return edges[e]; }
    const S_NAVI_REGION_LINK& GetLink(std::int32_t i) const { return links[i]; }
    const S_NAVI_EDGE_COST& GetCost(std::int32_t i) const { return costs[i]; }
    const S_NAVI_VERTEX& GetWaypoint(std::int32_t i) const { return waypoints[i]; }
    // Vertex i of the whole mesh (edge ends index these).
    const S_NAVI_VERTEX& GetVertex(std::int32_t i) const { return vertices[i]; }
    // The attribute record of a region index, null for none; `words` gets
    // its size in 4-byte words.
    const std::uint32_t* GetAttributeRecord(std::uint16_t index, std::uint32_t* words) const;

    // Plane height of polygon p at (x, z).
    float GetHeight(std::int32_t p, float x, float z) const;
    bool IsInsidePolygon(std::int32_t p, float x, float z) const;
    // First polygon of the layer's grid cell that contains (x, z), 0xFFFF
    // when none (or the layer is outside the mesh).
    std::uint16_t FindPolygon(float x, float z, std::int32_t layer) const;
    // FindPolygon, and the polygon's height at (x, z) in `height` (the
    // largest float when no polygon contains the point).
    std::uint16_t FindPolygonWithHeight(float x, float z, std::int32_t layer, float* height) const;

    bool IsInsidePolygon(std::int32_t p, const S_NAVI_VERTEX& v) const { return IsInsidePolygon(p, v.x, v.z); }
    bool IsInsideBoth(std::int32_t p, const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b) const {
        return IsInsidePolygon(p, a) && IsInsidePolygon(p, b);
    }
    // Nearest polygon over all layers to (x, y, z) whose height at (x, z)
    // lies within [y - below, y + above]; a later one wins a tie.
    std::uint16_t FindPolygonAcrossLayers(const float position[3], float above, float below) const;
    std::uint16_t FindPolygonAcrossLayersWithHeight(const float position[3], float above, float below,
                                                    float* height) const;
    // Neighbour across the first side with a neighbour on whose line the
    // point lies exactly, 0xFFFF when none.
    std::uint16_t GetNeighbourOnSide(std::int32_t p, const S_NAVI_VERTEX& point) const;
    // The polygon holding p that a move from p toward q enters.
    std::uint16_t FindPolygonToward(const S_NAVI_VERTEX& p, const S_NAVI_VERTEX& q, std::int32_t layer) const;
    std::int32_t CheckPolygonToward(std::int32_t polygon, const S_NAVI_VERTEX& p, const S_NAVI_VERTEX& q) const;
    std::uint16_t GetRegionAt(float x, float z, std::int32_t layer) const;
    std::uint16_t GetAttributeIndexAt(float x, float z, std::int32_t layer) const;
    void GetPolygonBounds(std::int32_t p, S_NAVI_VERTEX* lo, S_NAVI_VERTEX* hi) const;
    // Candidate sets over the layer's polygons (bit k: polygon base + k).
    void CollectAlongSegment(CLocalBitArray& out, const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b,
                             std::int32_t layer) const;
    void CollectInSquare(CLocalBitArray& out, const S_NAVI_VERTEX& centre, float half, std::int32_t layer) const;
    void CollectInShape(CLocalBitArray& out, const S_NAVI_SHAPE& shape, std::int32_t layer) const;
    // Polygon whose boundary the segment from-toward crosses nearest to
    // `from`; with `settle`, the point is nudged toward `toward` until a
    // polygon of the layer holds it.
    std::uint16_t FindNearestCrossing(S_NAVI_VERTEX* out, const S_NAVI_VERTEX& from, std::int32_t layer,
                                      const S_NAVI_VERTEX& toward, bool settle) const;
    std::int32_t ProbeDirection(S_NAVI_VERTEX* out, const S_NAVI_VERTEX& centre, std::int32_t layer, float angle,
                                bool settle) const;
    std::uint16_t FindNearestCrossing3D(float out[3], const float from[3], const float toward[3], float above,
                                        float below, bool settle) const;

    // Straight walks and portals.
    std::int32_t ClassifySegmentWithPolygon(const S_NAVI_VERTEX& p, const S_NAVI_VERTEX& q, std::int32_t polygon) const;
    std::int32_t IntersectPolygonSides(S_NAVI_VERTEX out[2], const S_NAVI_VERTEX& p, const S_NAVI_VERTEX& q,
                                       std::int32_t polygon) const;
    std::int32_t CountCrossings(const S_NAVI_VERTEX& p, const S_NAVI_VERTEX& q, std::int32_t polygon,
                                S_NAVI_VERTEX* first, S_NAVI_VERTEX* second) const;
    bool ClipToPortalSides(S_NAVI_VERTEX* a, S_NAVI_VERTEX* b, std::int32_t polygon) const;
    bool GetSharedSide(std::int32_t polygon, std::int32_t neighbour, S_NAVI_VERTEX* u, S_NAVI_VERTEX* v) const;
    bool CrossesShrunkenPortal(const S_NAVI_VERTEX& p, const S_NAVI_VERTEX& q, std::int32_t polygon,
                               std::int32_t neighbour, float radius) const;
    bool FindClosestSide(S_NAVI_VERTEX* u, S_NAVI_VERTEX* v, std::int32_t polygon, const S_NAVI_VERTEX& point,
                         bool portalsOnly) const;
    bool FindClosestSideStable(S_NAVI_VERTEX* u, S_NAVI_VERTEX* v, std::int32_t polygon,
                               const S_NAVI_VERTEX& point, bool portalsOnly) const;
    bool NextPolygonAlong(std::int32_t* previous, const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b,
                          std::int32_t polygon) const;
    bool WalkBetween(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, std::int32_t start, std::int32_t end) const;
    bool WalkBetweenPoints(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, std::int32_t layer) const;
    bool WalkStraight(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, std::int32_t layer, float radius,
                      std::uint16_t* endPolygon) const;
    std::int32_t WalkStraightWithHints(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, std::int32_t layer,
                                       float radius, std::uint16_t* start, std::uint16_t* end,
                                       std::uint16_t* stop) const;

    // Visitors: hand the mesh's geometry to a callback. Sides run from
    // vertex i to vertex (i + 1) mod n; a 3D point is (x, height, z, 1).
    using PolygonVisitor = std::int32_t (*)(std::int32_t count, const S_NAVI_VERTEX* vertices, void* user);
    using FlaggedSideVisitor = void (*)(const S_NAVI_VERTEX* a, const S_NAVI_VERTEX* b, bool neighbour, void* user);
    using SideVisitor3D = void (*)(const float* a, const float* b, bool neighbour, void* user);
    using SideVisitor = void (*)(const S_NAVI_VERTEX* a, const S_NAVI_VERTEX* b, void* user);
    using IndexVisitor = void (*)(std::int32_t count, const std::int32_t* indices, void* user);
    using VertexVisitor = void (*)(const S_NAVI_VERTEX* vertex, void* user);
    std::int32_t VisitPolygon(std::int32_t polygon, PolygonVisitor visit, void* user) const;
    void VisitLayerPolygons(std::int32_t layer, PolygonVisitor visit, void* user) const;
    void VisitAllPolygons(PolygonVisitor visit, void* user) const;
    void VisitPolygonSides(std::int32_t polygon, FlaggedSideVisitor visit, void* user) const;
    void VisitLayerSides(std::int32_t layer, FlaggedSideVisitor visit, void* user) const;
    void VisitAllSides(FlaggedSideVisitor visit, void* user) const;
    void VisitPolygonSides3D(std::int32_t polygon, SideVisitor3D visit, void* user) const;
    void VisitLayerSides3D(std::int32_t layer, SideVisitor3D visit, void* user) const;
    void VisitAllSides3D(SideVisitor3D visit, void* user) const;
    void VisitPolygonPlainSides(std::int32_t polygon, SideVisitor visit, void* user) const;
    void VisitLayerPlainSides(std::int32_t layer, SideVisitor visit, void* user) const;
    void VisitAllPlainSides(SideVisitor visit, void* user) const;
    void VisitLayerIndices(std::int32_t layer, IndexVisitor visit, void* user) const;
    void VisitAllIndices(IndexVisitor visit, void* user) const;
    void VisitPolygonVertices(std::int32_t polygon, VertexVisitor visit, void* user) const;
    void VisitRegionPolygons(std::int32_t region, PolygonVisitor visit, void* user) const;
    // A region's outline: its walls, then the portals its links leave by.
    void VisitRegionBoundary(std::int32_t region, SideVisitor visit, void* user) const;
    void VisitLayerRegionBoundaries(std::int32_t layer, SideVisitor visit, void* user) const;
    void VisitAllRegionBoundaries(SideVisitor visit, void* user) const;

private:
    // Polygons [first, end) and regions [first, end) of a layer; empty for
    // a layer outside the mesh.
    void LayerRange(std::int32_t layer, std::int32_t* first, std::int32_t* end, bool regions) const;
    // The walk from `start` toward `end` along a-b; the polygon where it
    // stopped in `stop`.
    bool WalkFrom(const S_NAVI_VERTEX& a, const S_NAVI_VERTEX& b, std::int32_t start, std::int32_t end,
                  float radius, std::int32_t* stop) const;
    // Column/row bit arrays of a layer's grid, null outside it.
    const S_NAVI_GRID_BLOCK* GetGrid(std::int32_t layer) const;
    const std::uint32_t* GetCellBits(std::int32_t layer, bool row, std::int32_t index) const;
    // Column-OR AND row-OR over a cell rectangle (bounds inside the grid).
    void CollectCells(CLocalBitArray& out, std::int32_t layer, std::int32_t c0, std::int32_t c1, std::int32_t r0,
                      std::int32_t r1) const;
    void CandidatesAt(CLocalBitArray& out, float x, float z, std::int32_t layer) const;
    const std::uint32_t* GetGridBlock(std::int32_t layer) const;

    S_NAVI_HEADER* header = nullptr;
    S_NAVI_LAYER* layers = nullptr;
    S_NAVI_VERTEX* vertices = nullptr;
    std::int32_t* indices = nullptr;
    std::int32_t* neighbours = nullptr;
    S_NAVI_POLYGON* polygons = nullptr;
    S_NAVI_REGION* regions = nullptr;
    S_NAVI_VERTEX* waypoints = nullptr;
    S_NAVI_EDGE* edges = nullptr;
    S_NAVI_REGION_LINK* links = nullptr;
    S_NAVI_EDGE_COST* costs = nullptr;
    std::uint32_t* grid = nullptr;
    std::uint32_t* attributes = nullptr;
    IMemoryAllocator* allocator = nullptr;
};

}  // namespace vexa
