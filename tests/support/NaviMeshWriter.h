#pragma once
// Writes navigation mesh files (".g1pf") for tests: flat convex polygons per
// layer, one region per polygon carrying the polygon's attribute record,
// neighbours found from shared sides, and a 2 x 2 grid per layer whose
// cells list every polygon of the layer.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace navitest {

struct Polygon {
    std::vector<int> corners;  // layer-local vertex numbers, counter-clockwise in (x, z)
    int attribute = -1;        // attribute record, -1 for none
    float height = 0.0f;       // flat plane height
    float clearance = 1.0f;    // widest agent radius the polygon admits
};

struct Layer {
    std::vector<std::pair<float, float>> vertices;  // (x, z)
    std::vector<Polygon> polygons;
    // Runs of consecutive layer-local polygons, each sharing a side with the
    // next; empty: one region per polygon. A region takes the attribute of
    // its first polygon.
    std::vector<std::vector<int>> regions;
};

// The words a wall reads of an attribute record (12 words).
std::vector<std::uint32_t> wallAttribute(float depth, float height, int group, int walled, int flip);

struct MeshDesc {
    std::vector<Layer> layers;
    std::vector<std::vector<std::uint32_t>> attributes;  // all of attributeWords words
    std::uint32_t attributeWords = 12;
    float extent = 100.0f;
    bool expandedGrid = false;
    // Portals: with this set, every side shared by polygons of two regions
    // becomes a portal edge (first polygon at end 0), every region lists its
    // portals as links, waypoints sit at the middle of the sides inside a
    // region, and each pair of portals of one region gets a cost record: the
    // walk between their middles through the region's waypoints, unless
    // `costs` gives one for the pair of global edge numbers (smaller first).
    bool portals = false;
    float portalClearance = 10.0f;
    std::map<std::pair<int, int>, float> costs;
};

// Byte offsets of the sections in a written file, for forging tests.
struct MeshLayout {
    std::uint64_t layers, vertices, indices, neighbours, polygons, regions, waypoints, edges, links, costs, grid,
        attributes, size;
};

std::vector<std::uint8_t> writeNaviMesh(const MeshDesc& desc, MeshLayout* layout = nullptr);

// Little-endian field patches.
void putU32(std::vector<std::uint8_t>& file, std::uint64_t offset, std::uint32_t value);
void putF32(std::vector<std::uint8_t>& file, std::uint64_t offset, float value);

}  // namespace navitest
