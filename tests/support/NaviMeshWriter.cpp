#include "support/NaviMeshWriter.h"

#include <cmath>
#include <cstring>
#include <map>

namespace navitest {

namespace {

constexpr std::uint32_t kVersionCompact = 0x02010000;
constexpr std::uint32_t kVersionExpanded = 0x02020000;
constexpr int kGridCells = 2;  // columns and rows

struct Out {
    std::vector<std::uint8_t> bytes;
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float f) {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        u32(v);
    }
    void u16(std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
};

std::uint32_t floatBits(float f) {
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

int gridWords(bool expanded, int polygons) {
    const int w = (polygons + 31) / 32;
    const int cells = 2 * kGridCells;
    return expanded ? (80 + 16 * cells + 4 * w * (cells + 2)) / 4 : (16 + 4 * w * cells) / 4;
}

}  // namespace

std::vector<std::uint32_t> wallAttribute(float depth, float height, int group, int walled, int flip) {
    std::vector<std::uint32_t> r(12, 0);
    r[0] = floatBits(depth);
    r[1] = floatBits(height);
    r[2] = static_cast<std::uint32_t>(group);
    r[4] = static_cast<std::uint32_t>(walled);
    r[11] = static_cast<std::uint32_t>(flip);
    return r;
}

void putU32(std::vector<std::uint8_t>& file, std::uint64_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) file.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

void putF32(std::vector<std::uint8_t>& file, std::uint64_t offset, float value) {
    putU32(file, offset, floatBits(value));
}

namespace {

struct RegionInfo {
    int first;  // global polygon
    int count;
    int firstWaypoint;
    int firstLink = 0;
    int linkCount = 0;
    int attribute;
};

struct EdgeInfo {
    int polygon[2];
    int vertex[2];
    float x, z;
};

struct CostInfo {
    int other;
    float cost;
};

float dist(float ax, float az, float bx, float bz) {
    return std::sqrt((ax - bx) * (ax - bx) + (az - bz) * (az - bz));
}

}  // namespace

std::vector<std::uint8_t> writeNaviMesh(const MeshDesc& desc, MeshLayout* layout) {
    int vertexCount = 0, indexCount = 0, polygonCount = 0, gridTotal = 0;
    for (const Layer& l : desc.layers) {
        vertexCount += static_cast<int>(l.vertices.size());
        polygonCount += static_cast<int>(l.polygons.size());
        for (const Polygon& p : l.polygons) indexCount += static_cast<int>(p.corners.size());
        gridTotal += gridWords(desc.expandedGrid, static_cast<int>(l.polygons.size()));
    }
    const int layerCount = static_cast<int>(desc.layers.size());
    const int attributeCount = static_cast<int>(desc.attributes.size());

    // Regions, their waypoints, and (on request) portals with links and costs.
    std::vector<RegionInfo> regions;
    std::vector<int> polygonRegion(static_cast<std::size_t>(polygonCount), 0);
    std::vector<std::pair<float, float>> waypoints;
    std::vector<EdgeInfo> edges;
    std::vector<int> layerRegions, layerEdges;
    std::vector<std::map<std::pair<int, int>, int>> layerSides;  // (a, b) -> global polygon
    {
        int polygonBase = 0, vertexBase = 0;
        for (const Layer& l : desc.layers) {
            std::map<std::pair<int, int>, int> sides;
            for (int p = 0; p < static_cast<int>(l.polygons.size()); ++p) {
                const auto& c = l.polygons[p].corners;
                for (std::size_t i = 0; i < c.size(); ++i) sides[{c[i], c[(i + 1) % c.size()]}] = polygonBase + p;
            }
            auto shared = [&](int p, int q, int* a, int* b) {  // layer-local polygons
                const auto& c = l.polygons[p].corners;
                for (std::size_t i = 0; i < c.size(); ++i) {
                    auto it = sides.find({c[(i + 1) % c.size()], c[i]});
                    if (it != sides.end() && it->second == polygonBase + q) {
                        *a = c[i];
                        *b = c[(i + 1) % c.size()];
                        return true;
                    }
                }
                return false;
            };
            std::vector<std::vector<int>> runs = l.regions;
            if (runs.empty())
                for (int p = 0; p < static_cast<int>(l.polygons.size()); ++p) runs.push_back({p});
            const int regionsBefore = static_cast<int>(regions.size());
            for (const auto& run : runs) {
                RegionInfo r{polygonBase + run.front(), static_cast<int>(run.size()), static_cast<int>(waypoints.size()),
                             0, 0, l.polygons[run.front()].attribute};
                for (std::size_t k = 0; k < run.size(); ++k) {
                    polygonRegion[polygonBase + run[k]] = static_cast<int>(regions.size());
                    int a = 0, b = 0;
                    if (k + 1 < run.size() && shared(run[k], run[k + 1], &a, &b))
                        waypoints.push_back({(l.vertices[a].first + l.vertices[b].first) / 2,
                                             (l.vertices[a].second + l.vertices[b].second) / 2});
                    else if (k + 1 < run.size())
                        waypoints.push_back({0, 0});
                }
                regions.push_back(r);
            }
            layerRegions.push_back(static_cast<int>(regions.size()) - regionsBefore);
            const int edgesBefore = static_cast<int>(edges.size());
            if (desc.portals)
                for (int p = 0; p < static_cast<int>(l.polygons.size()); ++p) {
                    const auto& c = l.polygons[p].corners;
                    for (std::size_t i = 0; i < c.size(); ++i) {
                        auto it = sides.find({c[(i + 1) % c.size()], c[i]});
                        if (it == sides.end()) continue;
                        const int q = it->second;
                        if (q <= polygonBase + p || polygonRegion[q] == polygonRegion[polygonBase + p]) continue;
                        const int a = c[i], b = c[(i + 1) % c.size()];
                        edges.push_back({{polygonBase + p, q},
                                         {vertexBase + a, vertexBase + b},
                                         (l.vertices[a].first + l.vertices[b].first) / 2,
                                         (l.vertices[a].second + l.vertices[b].second) / 2});
                    }
                }
            layerEdges.push_back(static_cast<int>(edges.size()) - edgesBefore);
            polygonBase += static_cast<int>(l.polygons.size());
            vertexBase += static_cast<int>(l.vertices.size());
        }
    }
    std::vector<std::pair<int, int>> links;  // (edge, end)
    std::vector<std::vector<CostInfo>> edgeCosts(edges.size());
    for (std::size_t r = 0; r < regions.size(); ++r) {
        RegionInfo& region = regions[r];
        region.firstLink = static_cast<int>(links.size());
        for (std::size_t e = 0; e < edges.size(); ++e)
            for (int end = 0; end < 2; ++end)
                if (polygonRegion[edges[e].polygon[end]] == static_cast<int>(r)) links.push_back({static_cast<int>(e), end});
        region.linkCount = static_cast<int>(links.size()) - region.firstLink;
        // The walk between two portals of the region through its waypoints.
        for (int i = region.firstLink; i < region.firstLink + region.linkCount; ++i)
            for (int j = i + 1; j < region.firstLink + region.linkCount; ++j) {
                const auto [ea, enda] = links[i];
                const auto [eb, endb] = links[j];
                const int a = ea < eb ? ea : eb, b = ea < eb ? eb : ea;
                auto fixed = desc.costs.find({a, b});
                float cost = 0;
                if (fixed != desc.costs.end()) {
                    cost = fixed->second;
                } else {
                    int s = edges[ea].polygon[enda], t = edges[eb].polygon[endb];
                    float x = edges[ea].x, z = edges[ea].z;
                    auto step = [&](int k) {
                        const auto& w = waypoints[region.firstWaypoint + (k - region.first)];
                        cost += dist(x, z, w.first, w.second);
                        x = w.first;
                        z = w.second;
                    };
                    for (int k = s; k < t; ++k) step(k);
                    for (int k = s; k > t; --k) step(k - 1);
                    cost += dist(x, z, edges[eb].x, edges[eb].z);
                }
                edgeCosts[a].push_back({b, cost});
            }
    }

    Out o;
    o.u32(0x46504731);  // not read
    o.u32(desc.expandedGrid ? kVersionExpanded : kVersionCompact);
    o.u32(0);
    o.u32(0);  // total size, patched below
    o.f32(desc.extent);
    o.f32(desc.extent);
    int costCount = 0;
    for (const auto& list : edgeCosts) costCount += static_cast<int>(list.size());
    for (int v : {layerCount, vertexCount, indexCount, indexCount /* one neighbour per side */, polygonCount,
                  static_cast<int>(regions.size()), static_cast<int>(waypoints.size()), static_cast<int>(edges.size()),
                  static_cast<int>(links.size()), costCount})
        o.i32(v);
    o.u32(static_cast<std::uint32_t>(gridTotal));
    o.u32(desc.attributeWords);
    o.i32(attributeCount);

    MeshLayout at{};
    at.layers = o.bytes.size();
    for (std::size_t li = 0; li < desc.layers.size(); ++li) {
        const Layer& l = desc.layers[li];
        int indices = 0;
        for (const Polygon& p : l.polygons) indices += static_cast<int>(p.corners.size());
        const int polys = static_cast<int>(l.polygons.size());
        for (int v : {static_cast<int>(l.vertices.size()), indices, 0, polys, layerRegions[li], 0, layerEdges[li], 0,
                      gridWords(desc.expandedGrid, polys)})
            o.i32(v);
    }
    at.vertices = o.bytes.size();
    for (const Layer& l : desc.layers)
        for (auto [x, z] : l.vertices) {
            o.f32(x);
            o.f32(z);
        }
    at.indices = o.bytes.size();
    int vertexBase = 0;
    for (const Layer& l : desc.layers) {
        for (const Polygon& p : l.polygons)
            for (int c : p.corners) o.i32(vertexBase + c);
        vertexBase += static_cast<int>(l.vertices.size());
    }
    // Neighbours: the polygon of the same layer that has the reversed side.
    at.neighbours = o.bytes.size();
    int polygonBase = 0;
    for (const Layer& l : desc.layers) {
        std::map<std::pair<int, int>, int> sideOwner;
        for (int p = 0; p < static_cast<int>(l.polygons.size()); ++p) {
            const auto& c = l.polygons[p].corners;
            for (std::size_t i = 0; i < c.size(); ++i)
                sideOwner[{c[i], c[(i + 1) % c.size()]}] = polygonBase + p;
        }
        for (int p = 0; p < static_cast<int>(l.polygons.size()); ++p) {
            const auto& c = l.polygons[p].corners;
            for (std::size_t i = 0; i < c.size(); ++i) {
                // A degenerate side finds its own polygon: a border.
                auto it = sideOwner.find({c[(i + 1) % c.size()], c[i]});
                o.i32(it == sideOwner.end() || it->second == polygonBase + p ? -1 : it->second);
            }
        }
        polygonBase += static_cast<int>(l.polygons.size());
    }
    at.polygons = o.bytes.size();
    int firstIndex = 0, polygonIndex = 0;
    for (const Layer& l : desc.layers)
        for (const Polygon& p : l.polygons) {
            o.i32(firstIndex);
            o.i32(static_cast<int>(p.corners.size()));
            o.i32(firstIndex);
            o.u16(static_cast<std::uint16_t>(polygonRegion[polygonIndex++]));
            o.u16(0);
            o.f32(p.clearance);
            o.f32(0.0f);
            o.f32(1.0f);
            o.f32(0.0f);
            o.f32(p.height);
            firstIndex += static_cast<int>(p.corners.size());
        }
    at.regions = o.bytes.size();
    for (const RegionInfo& r : regions) {
        for (int v : {r.first, r.count, r.firstWaypoint, 0, r.firstLink, r.linkCount}) o.i32(v);
        o.u16(r.attribute < 0 ? 0xFFFF : static_cast<std::uint16_t>(r.attribute));
        o.u16(0);
    }
    at.waypoints = o.bytes.size();
    for (auto [x, z] : waypoints) {
        o.f32(x);
        o.f32(z);
    }
    at.edges = o.bytes.size();
    int firstCost = 0;
    for (std::size_t e = 0; e < edges.size(); ++e) {
        o.i32(edges[e].polygon[0]);
        o.i32(edges[e].polygon[1]);
        o.u16(0xFFFF);
        o.u16(0);
        o.i32(firstCost);
        o.i32(edges[e].vertex[0]);
        o.i32(edges[e].vertex[1]);
        o.f32(edges[e].x);
        o.f32(edges[e].z);
        firstCost += static_cast<int>(edgeCosts[e].size());
    }
    at.links = o.bytes.size();
    for (auto [edge, end] : links) {
        o.i32(edge);
        o.i32(end);
    }
    at.costs = o.bytes.size();
    for (const auto& list : edgeCosts)
        for (const CostInfo& c : list) {
            o.u32(0);
            o.u32(0);
            o.i32(c.other);
            o.f32(desc.portalClearance);
            o.f32(c.cost);
        }
    at.grid = o.bytes.size();
    for (const Layer& l : desc.layers) {
        const int polys = static_cast<int>(l.polygons.size());
        const int w = (polys + 31) / 32;
        const std::size_t start = o.bytes.size();
        o.i32(kGridCells);
        o.i32(kGridCells);
        o.f32(desc.extent / kGridCells);
        o.f32(desc.extent / kGridCells);
        if (desc.expandedGrid)
            while (o.bytes.size() - start < 80) o.u32(0);  // pointers and headers, rebuilt on load
        for (int cell = 0; cell < 2 * kGridCells; ++cell)
            for (int word = 0; word < w; ++word) {
                const int bits = polys - 32 * word;
                o.u32(bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u);
            }
        const std::size_t end = start + 4 * static_cast<std::size_t>(gridWords(desc.expandedGrid, polys));
        while (o.bytes.size() < end) o.u32(0);
    }
    at.attributes = o.bytes.size();
    for (const auto& record : desc.attributes)
        for (std::uint32_t word = 0; word < desc.attributeWords; ++word)
            o.u32(word < record.size() ? record[word] : 0u);
    at.size = o.bytes.size();
    putU32(o.bytes, 12, static_cast<std::uint32_t>(at.size));
    if (layout) *layout = at;
    return o.bytes;
}

}  // namespace navitest
