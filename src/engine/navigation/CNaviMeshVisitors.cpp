// Visitors over a bound mesh's polygons, sides, vertices and region outlines.
#include "engine/navigation/CNaviMeshData.h"

namespace vexa {

void CNaviMeshData::LayerRange(std::int32_t layer, std::int32_t* first, std::int32_t* end, bool regionRange) const {
    *first = *end = 0;
    if (!header || layer < 0 || layer >= header->layerCount) return;
    for (std::int32_t l = 0; l <= layer; ++l) {
        *first = *end;
        *end += regionRange ? layers[l].regionCount : layers[l].polygonCount;
    }
}

std::int32_t CNaviMeshData::VisitPolygon(std::int32_t polygon, PolygonVisitor visit, void* user) const {
    if (!visit || !header || polygon < 0 || polygon >= header->polygonCount) return 0;
    // Binding caps the corner count, so the list fits this stack buffer.
    S_NAVI_VERTEX corners[kNaviMaxPolygonVertices];
    const std::int32_t n = polygons[polygon].vertexCount;
    for (std::int32_t i = 0; i < n; ++i) corners[i] = GetPolygonVertex(polygon, i);
    return visit(n, corners, user);
}

void CNaviMeshData::VisitLayerPolygons(std::int32_t layer, PolygonVisitor visit, void* user) const {
    std::int32_t first, end;
    LayerRange(layer, &first, &end, false);
    for (std::int32_t p = first; visit && p < end; ++p) VisitPolygon(p, visit, user);
}

void CNaviMeshData::VisitAllPolygons(PolygonVisitor visit, void* user) const {
    for (std::int32_t p = 0; visit && header && p < header->polygonCount; ++p) VisitPolygon(p, visit, user);
}

namespace {

bool hasNeighbour(std::int32_t entry) { return (entry & 0xFFFF) != 0xFFFF; }

}  // namespace

void CNaviMeshData::VisitPolygonSides(std::int32_t polygon, FlaggedSideVisitor visit, void* user) const {
    if (!visit || !header || polygon < 0 || polygon >= header->polygonCount) return;
    const S_NAVI_POLYGON& poly = polygons[polygon];
    for (std::int32_t i = 0; i < poly.vertexCount; ++i)
        visit(&GetPolygonVertex(polygon, i), &GetPolygonVertex(polygon, (i + 1) % poly.vertexCount),
              hasNeighbour(neighbours[poly.firstNeighbour + i]), user);
}

void CNaviMeshData::VisitLayerSides(std::int32_t layer, FlaggedSideVisitor visit, void* user) const {
    std::int32_t first, end;
    LayerRange(layer, &first, &end, false);
    for (std::int32_t p = first; visit && p < end; ++p) VisitPolygonSides(p, visit, user);
}

void CNaviMeshData::VisitAllSides(FlaggedSideVisitor visit, void* user) const {
    for (std::int32_t p = 0; visit && header && p < header->polygonCount; ++p) VisitPolygonSides(p, visit, user);
}

void CNaviMeshData::VisitPolygonSides3D(std::int32_t polygon, SideVisitor3D visit, void* user) const {
    if (!visit || !header || polygon < 0 || polygon >= header->polygonCount) return;
    const S_NAVI_POLYGON& poly = polygons[polygon];
    for (std::int32_t i = 0; i < poly.vertexCount; ++i) {
        const S_NAVI_VERTEX& u = GetPolygonVertex(polygon, i);
        const S_NAVI_VERTEX& v = GetPolygonVertex(polygon, (i + 1) % poly.vertexCount);
        const float a[4] = {u.x, GetHeight(polygon, u.x, u.z), u.z, 1.0f};
        const float b[4] = {v.x, GetHeight(polygon, v.x, v.z), v.z, 1.0f};
        visit(a, b, hasNeighbour(neighbours[poly.firstNeighbour + i]), user);
    }
}

void CNaviMeshData::VisitLayerSides3D(std::int32_t layer, SideVisitor3D visit, void* user) const {
    std::int32_t first, end;
    LayerRange(layer, &first, &end, false);
    for (std::int32_t p = first; visit && p < end; ++p) VisitPolygonSides3D(p, visit, user);
}

void CNaviMeshData::VisitAllSides3D(SideVisitor3D visit, void* user) const {
    for (std::int32_t p = 0; visit && header && p < header->polygonCount; ++p) VisitPolygonSides3D(p, visit, user);
}

void CNaviMeshData::VisitPolygonPlainSides(std::int32_t polygon, SideVisitor visit, void* user) const {
    if (!visit || !header || polygon < 0 || polygon >= header->polygonCount) return;
    const std::int32_t n = polygons[polygon].vertexCount;
    for (std::int32_t i = 0; i < n; ++i) visit(&GetPolygonVertex(polygon, i), &GetPolygonVertex(polygon, (i + 1) % n), user);
}

void CNaviMeshData::VisitLayerPlainSides(std::int32_t layer, SideVisitor visit, void* user) const {
    std::int32_t first, end;
    LayerRange(layer, &first, &end, false);
    for (std::int32_t p = first; visit && p < end; ++p) VisitPolygonPlainSides(p, visit, user);
}

void CNaviMeshData::VisitAllPlainSides(SideVisitor visit, void* user) const {
    for (std::int32_t p = 0; visit && header && p < header->polygonCount; ++p) VisitPolygonPlainSides(p, visit, user);
}

void CNaviMeshData::VisitLayerIndices(std::int32_t layer, IndexVisitor visit, void* user) const {
    std::int32_t first, end;
    LayerRange(layer, &first, &end, false);
    for (std::int32_t p = first; visit && p < end; ++p)
        visit(polygons[p].vertexCount, indices + polygons[p].firstIndex, user);
}

void CNaviMeshData::VisitAllIndices(IndexVisitor visit, void* user) const {
    for (std::int32_t p = 0; visit && header && p < header->polygonCount; ++p)
        visit(polygons[p].vertexCount, indices + polygons[p].firstIndex, user);
}

void CNaviMeshData::VisitPolygonVertices(std::int32_t polygon, VertexVisitor visit, void* user) const {
    if (!visit || !header || polygon < 0 || polygon >= header->polygonCount) return;
    for (std::int32_t i = 0; i < polygons[polygon].vertexCount; ++i) visit(&GetPolygonVertex(polygon, i), user);
}

void CNaviMeshData::VisitRegionPolygons(std::int32_t region, PolygonVisitor visit, void* user) const {
    if (!visit || !header || region < 0 || region >= header->regionCount) return;
    const S_NAVI_REGION& r = regions[region];
    for (std::int32_t p = r.firstPolygon; p < r.firstPolygon + r.polygonCount; ++p) VisitPolygon(p, visit, user);
}

void CNaviMeshData::VisitRegionBoundary(std::int32_t region, SideVisitor visit, void* user) const {
    if (!visit || !header || region < 0 || region >= header->regionCount) return;
    const S_NAVI_REGION& r = regions[region];
    for (std::int32_t p = r.firstPolygon; p < r.firstPolygon + r.polygonCount; ++p) {
        const std::int32_t n = polygons[p].vertexCount;
        for (std::int32_t i = 0; i < n; ++i)
            if (neighbours[polygons[p].firstNeighbour + i] == -1)
                visit(&GetPolygonVertex(p, i), &GetPolygonVertex(p, (i + 1) % n), user);
    }
    for (std::int32_t l = r.firstLink; l < r.firstLink + r.linkCount; ++l) {
        const S_NAVI_REGION_LINK& link = links[l];
        const S_NAVI_EDGE& edge = edges[link.edge];
        const std::int32_t in = edge.polygon[link.end & 1], out = edge.polygon[(link.end & 1) ^ 1];
        if (in < 0 || in >= header->polygonCount) continue;
        const std::int32_t outside = static_cast<std::int16_t>(out);
        const std::int32_t n = polygons[in].vertexCount;
        for (std::int32_t i = 0; i < n; ++i) {
            if (neighbours[polygons[in].firstNeighbour + i] != outside) continue;
            visit(&GetPolygonVertex(in, i), &GetPolygonVertex(in, (i + 1) % n), user);
            break;
        }
    }
}

void CNaviMeshData::VisitLayerRegionBoundaries(std::int32_t layer, SideVisitor visit, void* user) const {
    std::int32_t first, end;
    LayerRange(layer, &first, &end, true);
    for (std::int32_t r = first; visit && r < end; ++r) VisitRegionBoundary(r, visit, user);
}

void CNaviMeshData::VisitAllRegionBoundaries(SideVisitor visit, void* user) const {
    for (std::int32_t r = 0; visit && header && r < header->regionCount; ++r) VisitRegionBoundary(r, visit, user);
}

}  // namespace vexa
