#pragma once
// The corridor mesh and the mesh-loading fixture shared by the navigation
// tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/navigation/CNaviMesh.h"
#include "support/NaviMeshWriter.h"
#include "support/SystemInBufferTest.h"

namespace navitest {

// A room on the left (A) and one on the right (B) joined by a lower and an
// upper corridor of two polygons each:
//
//   z 30 +----+---------+----+
//        |    | U1 | U2 |    |
//   z 20 |    +----+----+    |
//        | A            | B  |
//   z 10 |    +----+----+    |
//        |    | L1 | L2 |    |
//   z  0 +----+----+----+----+
//        0   10   20   30   40
// Portal edges: 0 A-L1, 1 A-U1, 2 L2-B, 3 U2-B.
inline MeshDesc corridors() {
    navitest::MeshDesc desc;
    navitest::Layer l;
    l.vertices = {{0, 0},   {10, 0},  {10, 10}, {10, 20}, {10, 30}, {0, 30},  {20, 0},  {20, 10},
                  {20, 20}, {20, 30}, {30, 0},  {30, 10}, {30, 20}, {30, 30}, {40, 0},  {40, 30}};
    l.polygons = {{{0, 1, 2, 3, 4, 5}, 0, 0.0f},     {{1, 6, 7, 2}, 1, 0.0f},  {{6, 10, 11, 7}, 1, 0.0f},
                  {{3, 8, 9, 4}, 2, 0.0f},           {{8, 12, 13, 9}, 2, 0.0f},
                  {{10, 14, 15, 13, 12, 11}, 3, 0.0f}};
    l.regions = {{0}, {1, 2}, {3, 4}, {5}};
    desc.layers = {l};
    desc.attributes = {navitest::wallAttribute(0, 0, 0, 0, 0), navitest::wallAttribute(0, 0, 1, 0, 0),
                       navitest::wallAttribute(0, 0, 2, 0, 0), navitest::wallAttribute(0, 0, 3, 0, 0)};
    desc.portals = true;
    return desc;
}


class NaviMeshTest : public testsupport::SystemInBufferTest<8u << 20> {
protected:
    void TearDown() override {
        if (handle) vexa::CNaviMeshHandle::Release(handle);
        SystemInBufferTest::TearDown();
    }
    vexa::CNaviMesh* load(const navitest::MeshDesc& desc, std::uint32_t maxPaths = 4, bool bounds = false) {
        file = navitest::writeNaviMesh(desc);
        vexa::CMemoryInputStream stream;
        stream.Open(file.data(), 0, file.size());
        vexa::S_NAVI_MESH_PARAM params{maxPaths, 2, 0, bounds ? std::uint8_t{1} : std::uint8_t{0}};
        handle = vexa::CNaviMesh::Load(&stream, &params, system->GetAllocator());
        return handle ? handle->GetMesh() : nullptr;
    }
    vexa::CNaviMeshHandle* handle = nullptr;
    std::vector<std::uint8_t> file;
};


}  // namespace navitest
