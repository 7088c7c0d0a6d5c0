#include "engine/navigation/CNaviMeshData.h"

#include <cfloat>
#include <cmath>

#include "engine/core/IMemoryAllocator.h"

namespace vexa {

namespace {

// Sections in file order, each an array of records counted in the header.
struct SectionPlan {
    std::uint64_t layers, vertices, indices, neighbours, polygons, regions, waypoints, edges, links, costs,
        grid, attributes, end;
};

bool inRange(std::int32_t value, std::int32_t count) { return value >= 0 && value < count; }

// Words of one polygon bit array of a layer.
std::uint64_t bitWords(std::int32_t polygonCount) {
    return (static_cast<std::uint64_t>(polygonCount) + 31) / 32;
}

std::uint64_t gridBlockBytes(bool expanded, std::uint64_t cells, std::uint64_t words) {
    return expanded ? kNaviExpandedGridHeader + 16 * cells + 4 * words * (cells + 2)
                    : kNaviCompactGridHeader + 4 * words * cells;
}

SectionPlan planSections(const S_NAVI_HEADER& h) {
    SectionPlan s{};
    s.layers = kNaviHeaderSize;
    s.vertices = s.layers + 36ull * static_cast<std::uint64_t>(h.layerCount);
    s.indices = s.vertices + 8ull * static_cast<std::uint64_t>(h.vertexCount);
    s.neighbours = s.indices + 4ull * static_cast<std::uint64_t>(h.indexCount);
    s.polygons = s.neighbours + 4ull * static_cast<std::uint64_t>(h.neighbourCount);
    s.regions = s.polygons + 36ull * static_cast<std::uint64_t>(h.polygonCount);
    s.waypoints = s.regions + 28ull * static_cast<std::uint64_t>(h.regionCount);
    s.edges = s.waypoints + 8ull * static_cast<std::uint64_t>(h.waypointCount);
    s.links = s.edges + 32ull * static_cast<std::uint64_t>(h.edgeCount);
    s.costs = s.links + 8ull * static_cast<std::uint64_t>(h.linkCount);
    s.grid = s.costs + 20ull * static_cast<std::uint64_t>(h.costCount);
    s.attributes = s.grid + 4ull * h.gridWords;
    s.end = s.attributes;
    if (h.attributeWords != 0 && h.attributeCount >= 1)
        s.end += 4ull * h.attributeWords * static_cast<std::uint64_t>(h.attributeCount);
    return s;
}

template <typename T>
const T* at(const void* block, std::uint64_t offset) {
    return reinterpret_cast<const T*>(static_cast<const std::uint8_t*>(block) + offset);
}

}  // namespace

CNaviMeshData::~CNaviMeshData() { Release(); }

const char* CNaviMeshData::Validate(const void* block, std::uint64_t size) {
    if (!block || size < kNaviHeaderSize) return "shorter than its header";
    const S_NAVI_HEADER& h = *static_cast<const S_NAVI_HEADER*>(block);
    if (h.totalSize != size) return "total size does not match the data";
    if (!inRange(h.layerCount, kNaviMaxLayers + 1)) return "bad layer count";
    if (!inRange(h.polygonCount, kNaviMaxIndex16 + 1) || !inRange(h.regionCount, kNaviMaxIndex16 + 1) ||
        !inRange(h.edgeCount, kNaviMaxIndex16 + 1) || !inRange(h.attributeCount, kNaviMaxIndex16 + 1))
        return "polygon, region, edge or attribute count out of range";
    if (h.vertexCount < 0 || h.indexCount < 0 || h.neighbourCount < 0 || h.waypointCount < 0 ||
        h.linkCount < 0 || h.costCount < 0)
        return "negative count";
    const SectionPlan s = planSections(h);
    if (s.end > size) return "sections run past the end of the data";

    const auto* layers = at<S_NAVI_LAYER>(block, s.layers);
    const auto* vertices = at<S_NAVI_VERTEX>(block, s.vertices);
    const auto* indices = at<std::int32_t>(block, s.indices);
    const auto* neighbours = at<std::int32_t>(block, s.neighbours);
    const auto* polygons = at<S_NAVI_POLYGON>(block, s.polygons);
    const auto* regions = at<S_NAVI_REGION>(block, s.regions);
    const auto* edges = at<S_NAVI_EDGE>(block, s.edges);
    const auto* links = at<S_NAVI_REGION_LINK>(block, s.links);
    const auto* costs = at<S_NAVI_EDGE_COST>(block, s.costs);
    (void)vertices;

    // Layers share the global arrays in order; their counts must fit them.
    std::int64_t vertexSum = 0, indexSum = 0, polygonSum = 0, regionSum = 0, edgeSum = 0;
    std::uint64_t gridSum = 0;
    const bool expanded = h.version == kNaviExpandedGridVersion;
    for (std::int32_t l = 0; l < h.layerCount; ++l) {
        const S_NAVI_LAYER& layer = layers[l];
        if (layer.vertexCount < 0 || layer.indexCount < 0 || layer.polygonCount < 0 ||
            layer.regionCount < 0 || layer.edgeCount < 0 || layer.gridWords < 4)
            return "bad layer record";
        vertexSum += layer.vertexCount;
        indexSum += layer.indexCount;
        polygonSum += layer.polygonCount;
        regionSum += layer.regionCount;
        edgeSum += layer.edgeCount;
        const std::uint64_t gridStart = gridSum;
        gridSum += static_cast<std::uint64_t>(layer.gridWords);
        if (gridSum > h.gridWords) return "layer grid blocks run past the grid data";
        const auto* g = at<S_NAVI_GRID_BLOCK>(block, s.grid + 4 * gridStart);
        if (g->columns < 0 || g->rows < 0 || !(g->cellX > 0.0f) || !(g->cellZ > 0.0f) ||
            !std::isfinite(g->cellX) || !std::isfinite(g->cellZ))
            return "bad grid block";
        const std::uint64_t cells =
            static_cast<std::uint64_t>(g->columns) + static_cast<std::uint64_t>(g->rows);
        if (gridBlockBytes(expanded, cells, bitWords(layer.polygonCount)) >
            4ull * static_cast<std::uint64_t>(layer.gridWords))
            return "grid block smaller than its cells";
    }
    if (vertexSum > h.vertexCount || indexSum > h.indexCount || polygonSum > h.polygonCount ||
        regionSum > h.regionCount || edgeSum > h.edgeCount)
        return "layer counts exceed the mesh";

    for (std::int32_t i = 0; i < h.indexCount; ++i)
        if (!inRange(indices[i], h.vertexCount)) return "vertex index out of range";
    for (std::int32_t i = 0; i < h.neighbourCount; ++i)
        if (neighbours[i] != -1 && !inRange(neighbours[i], h.polygonCount)) return "neighbour out of range";
    for (std::int32_t p = 0; p < h.polygonCount; ++p) {
        const S_NAVI_POLYGON& poly = polygons[p];
        if (!inRange(poly.vertexCount, kNaviMaxPolygonVertices + 1) || poly.firstIndex < 0 ||
            static_cast<std::int64_t>(poly.firstIndex) + poly.vertexCount > h.indexCount ||
            poly.firstNeighbour < 0 ||
            static_cast<std::int64_t>(poly.firstNeighbour) + poly.vertexCount > h.neighbourCount)
            return "polygon corners or sides out of range";
        if (poly.region != kNaviNone && poly.region >= h.regionCount) return "polygon region out of range";
        if (poly.normal[1] == 0.0f) return "polygon plane is vertical";
    }
    for (std::int32_t r = 0; r < h.regionCount; ++r) {
        const S_NAVI_REGION& region = regions[r];
        if (region.firstPolygon < 0 || region.polygonCount < 0 ||
            static_cast<std::int64_t>(region.firstPolygon) + region.polygonCount > h.polygonCount ||
            region.firstWaypoint < 0 ||
            static_cast<std::int64_t>(region.firstWaypoint) +
                    (region.polygonCount > 0 ? region.polygonCount - 1 : 0) >
                h.waypointCount ||
            region.firstLink < 0 || region.linkCount < 0 ||
            static_cast<std::int64_t>(region.firstLink) + region.linkCount > h.linkCount)
            return "region record out of range";
    }
    for (std::int32_t e = 0; e < h.edgeCount; ++e) {
        const S_NAVI_EDGE& edge = edges[e];
        for (std::int32_t end = 0; end < 2; ++end) {
            if (edge.polygon[end] != -1 && !inRange(edge.polygon[end], h.polygonCount))
                return "edge polygon out of range";
            if (!inRange(edge.vertex[end], h.vertexCount)) return "edge vertex out of range";
        }
        if (edge.linkedEdge != kNaviNone && edge.linkedEdge >= h.edgeCount) return "linked edge out of range";
        if (edge.firstCost < 0 || edge.firstCost > h.costCount) return "edge cost list out of range";
        // A cost list runs up to the next edge's first record.
        if (e > 0 && edge.firstCost < edges[e - 1].firstCost) return "edge cost lists out of order";
    }
    for (std::int32_t i = 0; i < h.linkCount; ++i)
        if (!inRange(links[i].edge, h.edgeCount) || (links[i].end != 0 && links[i].end != 1))
            return "region link out of range";
    for (std::int32_t i = 0; i < h.costCount; ++i)
        if (!inRange(costs[i].otherEdge, h.edgeCount)) return "edge cost out of range";
    return nullptr;
}

bool CNaviMeshData::Bind(void* block, std::uint64_t size, IMemoryAllocator* owner) {
    if (Validate(block, size)) return false;
    Release();
    header = static_cast<S_NAVI_HEADER*>(block);
    const SectionPlan s = planSections(*header);
    auto* bytes = static_cast<std::uint8_t*>(block);
    layers = reinterpret_cast<S_NAVI_LAYER*>(bytes + s.layers);
    vertices = reinterpret_cast<S_NAVI_VERTEX*>(bytes + s.vertices);
    indices = reinterpret_cast<std::int32_t*>(bytes + s.indices);
    neighbours = reinterpret_cast<std::int32_t*>(bytes + s.neighbours);
    polygons = reinterpret_cast<S_NAVI_POLYGON*>(bytes + s.polygons);
    regions = reinterpret_cast<S_NAVI_REGION*>(bytes + s.regions);
    waypoints = reinterpret_cast<S_NAVI_VERTEX*>(bytes + s.waypoints);
    edges = reinterpret_cast<S_NAVI_EDGE*>(bytes + s.edges);
    links = reinterpret_cast<S_NAVI_REGION_LINK*>(bytes + s.links);
    costs = reinterpret_cast<S_NAVI_EDGE_COST*>(bytes + s.costs);
    grid = reinterpret_cast<std::uint32_t*>(bytes + s.grid);
    attributes = s.end > s.attributes ? reinterpret_cast<std::uint32_t*>(bytes + s.attributes) : nullptr;
    allocator = owner;
    return true;
}

void CNaviMeshData::Release() {
    if (allocator && header) allocator->Free(header);
    allocator = nullptr;
    header = nullptr;
    layers = nullptr;
    vertices = nullptr;
    indices = neighbours = nullptr;
    polygons = nullptr;
    regions = nullptr;
    waypoints = nullptr;
    edges = nullptr;
    links = nullptr;
    costs = nullptr;
    grid = attributes = nullptr;
}

std::int32_t CNaviMeshData::GetPolygonBase(std::int32_t layer) const {
    std::int32_t base = 0;
    for (std::int32_t l = 0; l < layer && l < GetLayerCount(); ++l) base += layers[l].polygonCount;
    return base;
}

const S_NAVI_REGION* CNaviMeshData::GetRegion(std::uint16_t region) const {
    if (!header || region == kNaviNone || region >= header->regionCount) return nullptr;
    return &regions[region];
}

const std::uint32_t* CNaviMeshData::GetAttributeRecord(std::uint16_t index, std::uint32_t* words) const {
    if (!attributes || index == kNaviNone || index >= header->attributeCount) return nullptr;
    if (words) *words = header->attributeWords;
    return attributes + static_cast<std::uint64_t>(index) * header->attributeWords;
}

float CNaviMeshData::GetHeight(std::int32_t p, float x, float z) const {
    const S_NAVI_POLYGON& poly = polygons[p];
    float x0 = 0.0f, z0 = 0.0f;
    if (poly.vertexCount > 0) {
        x0 = GetPolygonVertex(p, 0).x;
        z0 = GetPolygonVertex(p, 0).z;
    }
    return poly.height - (poly.normal[0] * (x - x0) + poly.normal[2] * (z - z0)) / poly.normal[1];
}

bool CNaviMeshData::IsInsidePolygon(std::int32_t p, float x, float z) const {
    const std::int32_t n = polygons[p].vertexCount;
    for (std::int32_t i = 0; i < n; ++i) {
        const S_NAVI_VERTEX& a = GetPolygonVertex(p, i);
        const S_NAVI_VERTEX& c = GetPolygonVertex(p, (i + n - 1) % n);
        // Side of the previous corner seen from the point toward this corner:
        // the interior lies left of every side, and points on a side count.
        const float s = (a.z - z) * (c.x - x) - (a.x - x) * (c.z - z);
        if (!(s >= 0.0f)) return false;
    }
    return true;
}

const std::uint32_t* CNaviMeshData::GetGridBlock(std::int32_t layer) const {
    std::uint64_t offset = 0;
    for (std::int32_t l = 0; l < layer; ++l) offset += static_cast<std::uint64_t>(layers[l].gridWords);
    return grid + offset;
}

std::uint16_t CNaviMeshData::FindPolygon(float x, float z, std::int32_t layer) const {
    if (!header || layer < 0 || layer >= header->layerCount) return kNaviNone;
    const std::uint32_t* block = GetGridBlock(layer);
    const auto* g = reinterpret_cast<const S_NAVI_GRID_BLOCK*>(block);
    // Cells truncate toward zero, so a point just below 0 still maps to cell 0.
    const float cx = x / g->cellX;
    const float cz = z / g->cellZ;
    if (!(cx > -1.0f && cx < static_cast<float>(g->columns))) return kNaviNone;
    if (!(cz > -1.0f && cz < static_cast<float>(g->rows))) return kNaviNone;
    const auto column = static_cast<std::int32_t>(cx);
    const auto row = static_cast<std::int32_t>(cz);
    if (column >= g->columns || row >= g->rows) return kNaviNone;

    const std::int32_t count = layers[layer].polygonCount;
    const std::uint64_t w = bitWords(count);
    const std::uint32_t* words =
        block +
        (header->version == kNaviExpandedGridVersion ? kNaviExpandedGridHeader : kNaviCompactGridHeader) / 4;
    const std::uint32_t* columnBits = words + static_cast<std::uint64_t>(column) * w;
    const std::uint32_t* rowBits = words + (static_cast<std::uint64_t>(g->columns) + row) * w;
    const std::int32_t base = GetPolygonBase(layer);
    for (std::int32_t k = 0; k < count; ++k) {
        if (!((columnBits[k / 32] & rowBits[k / 32]) >> (k % 32) & 1u)) continue;
        const std::int32_t p = base + k;
        if (p >= kNaviNone) break;
        if (IsInsidePolygon(p, x, z)) return static_cast<std::uint16_t>(p);
    }
    return kNaviNone;
}

std::uint16_t CNaviMeshData::FindPolygonWithHeight(float x, float z, std::int32_t layer,
                                                   float* height) const {
    const std::uint16_t p = FindPolygon(x, z, layer);
    if (height) *height = p == kNaviNone ? FLT_MAX : GetHeight(p, x, z);
    return p;
}

}  // namespace vexa
