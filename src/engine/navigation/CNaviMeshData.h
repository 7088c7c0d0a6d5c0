// Section view over a loaded navigation mesh block. Binding checks every
// count, index and offset of the block against its size first, so the
// queries read the records without further checks.
#pragma once

#include <cstdint>

#include "engine/navigation/NaviMeshFormat.h"

namespace vexa {

class IMemoryAllocator;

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

private:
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
