#pragma once
// Builds "HVB_" mesh blocks from a triangle list for the mesh query tests:
// a single leaf root, or a tree that splits the triangle run in up to
// `fanOut` parts per level until a leaf holds `leafSize` triangles.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/collision/CBvhResource.h"
#include "engine/geometry/CBvhMesh.h"
#include "engine/geometry/Shapes.h"
#include "support/TestAllocator.h"

namespace geomtest {

struct MeshBuilder {
    std::vector<Vector4> positions;
    std::vector<std::uint16_t> indices;

    std::uint16_t Vertex(const Vector4& p) {
        positions.push_back({p.x, p.y, p.z, 0.0f});
        return static_cast<std::uint16_t>(positions.size() - 1);
    }
    void Triangle(const Vector4& a, const Vector4& b, const Vector4& c) {
        const std::uint16_t i = Vertex(a), j = Vertex(b), k = Vertex(c);
        indices.insert(indices.end(), {i, j, k});
    }
    // A flat square grid in the plane y = h, n x n quads of size `cell`
    // from (x0, z0), wound to face +y.
    void Ground(int n, float cell, float x0, float z0, float h) {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const float x = x0 + cell * i, z = z0 + cell * j;
                const Vector4 a{x, h, z, 0}, b{x + cell, h, z, 0}, c{x + cell, h, z + cell, 0},
                    d{x, h, z + cell, 0};
                Triangle(a, c, b);
                Triangle(a, d, c);
            }
    }
    std::uint32_t TriangleCount() const { return static_cast<std::uint32_t>(indices.size() / 3); }


    std::vector<std::uint8_t> Bytes(int fanOut, std::uint32_t leafSize, bool planes = false) const {
        std::vector<vexa::S_BVH_NODE> nodes;
        Build(nodes, 0, TriangleCount(), fanOut, leafSize);
        vexa::S_BVH_HEADER h{};
        h.magic = vexa::kBvhMagic;
        h.version = vexa::kBvhVersion;
        h.nodeCount = static_cast<std::uint32_t>(nodes.size());
        h.nodeOffset = 48;
        h.triangleCount = TriangleCount();
        h.indexOffset = 48 + 48 * h.nodeCount;
        h.positionCount = static_cast<std::uint32_t>(positions.size());
        h.positionOffset = (h.indexOffset + 2 * static_cast<std::uint32_t>(indices.size()) + 15) & ~15u;
        h.size = h.positionOffset + 16 * h.positionCount;
        h.planeOffset = planes ? h.size : 0;
        std::vector<std::uint8_t> out(h.size + (planes ? 16 * h.triangleCount : 0), 0);
        std::memcpy(out.data(), &h, sizeof h);
        std::memcpy(out.data() + 48, nodes.data(), nodes.size() * sizeof(vexa::S_BVH_NODE));
        std::memcpy(out.data() + h.indexOffset, indices.data(), indices.size() * 2);
        std::memcpy(out.data() + h.positionOffset, positions.data(), positions.size() * 16);
        if (planes)
            for (std::uint32_t t = 0; t < h.triangleCount; ++t) {
                vexa::CTriangle tri{};
                for (int k = 0; k < 3; ++k) tri.p[k] = positions[indices[3 * t + k]];
                tri.CalcPlane();
                std::memcpy(out.data() + h.planeOffset + 16 * t, &tri.plane, 16);
            }
        return out;
    }

private:
    void Box(vexa::S_BVH_NODE& n, std::uint32_t first, std::uint32_t count) const {
        float mx[3] = {-1e30f, -1e30f, -1e30f}, mn[3] = {1e30f, 1e30f, 1e30f};
        for (std::uint32_t t = first; t < first + count; ++t)
            for (int k = 0; k < 3; ++k) {
                const Vector4& p = positions[indices[3 * t + k]];
                const float c[3] = {p.x, p.y, p.z};
                for (int a = 0; a < 3; ++a) {
                    mx[a] = c[a] > mx[a] ? c[a] : mx[a];
                    mn[a] = c[a] < mn[a] ? c[a] : mn[a];
                }
            }
        for (int a = 0; a < 3; ++a) {
            n.max[a] = mx[a];
            n.min[a] = mn[a];
        }
        n.max[3] = n.min[3] = 0.0f;
    }
    // Children are placed right after their parent's siblings, breadth first
    // per node: the node's children are appended as one run, then each child
    // is expanded in turn.
    void Build(std::vector<vexa::S_BVH_NODE>& nodes, std::uint32_t first, std::uint32_t count, int fanOut,
               std::uint32_t leafSize) const {
        nodes.push_back({});
        Expand(nodes, 0, first, count, fanOut, leafSize);
    }
    void Expand(std::vector<vexa::S_BVH_NODE>& nodes, std::size_t at, std::uint32_t first, std::uint32_t count,
                int fanOut, std::uint32_t leafSize) const {
        Box(nodes[at], first, count);
        if (count <= leafSize || fanOut < 2) {
            nodes[at].childCount = 0;
            nodes[at].childOffset = vexa::kBvhLeafChildOffset;
            nodes[at].triangleCount = count;
            nodes[at].firstTriangle = first;
            return;
        }
        std::uint32_t parts = static_cast<std::uint32_t>(fanOut);
        if (parts > count) parts = count;
        const std::size_t base = nodes.size();
        nodes[at].childCount = parts;
        nodes[at].childOffset = static_cast<std::uint32_t>(base - at);
        nodes[at].triangleCount = 0;
        nodes[at].firstTriangle = 0;
        nodes.resize(base + parts);
        std::uint32_t start = first;
        for (std::uint32_t p = 0; p < parts; ++p) {
            const std::uint32_t n = count / parts + (p < count % parts ? 1 : 0);
            Expand(nodes, base + p, start, n, fanOut, leafSize);
            start += n;
        }
    }
};

// Owns the resources of the meshes a test makes.
struct MeshOwner {
    explicit MeshOwner(testsupport::TestAllocator& h) : heap(h) {}
    ~MeshOwner() {
        for (vexa::CBvhResource* r : owned) r->Release();
    }
    vexa::CBvhMesh Make(const std::vector<std::uint8_t>& bytes, const Matrix4& m = Matrix4::identity()) {
        vexa::CBvhResource* r = vexa::CBvhResource::Create(bytes.data(), bytes.size(), &heap);
        EXPECT_NE(r, nullptr);
        owned.push_back(r);
        return vexa::CBvhMesh{m, {}, 1.0f, 0, r};
    }
    testsupport::TestAllocator& heap;
    std::vector<vexa::CBvhResource*> owned;
};

}  // namespace geomtest
