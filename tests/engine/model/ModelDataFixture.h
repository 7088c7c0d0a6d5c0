#pragma once
// A device on a fresh GPU stand-in and a counting heap for the model tests:
// load a ".g1m" image, with the failure text captured.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/graphics/DeviceObjectsFixture.h"
#include "engine/model/CModelData.h"
#include "platform/DebugOutput.h"
#include "support/G1mWriter.h"
#include "support/TestAllocator.h"

// Three joints in one chain: root at (1, 0, 0), then (0, 1, 0) and (0, 0, 1)
// below it; node ids 0..2 map to joints 0..2. Bind matrix 0 moves by -1 in z.
// Material items 0 and 1 use matrix set 0 {node 0, no bind}, item 2 set 1
// {bind 0, node 2}; sub-unit item 0 lists items 0 and 1, item 1 (type 3) item 2.
inline testsupport::G1mModel chainModel(bool scaled = false) {
    testsupport::G1mModel m = testsupport::oneTriangleG1m();
    auto& s = m.skeletons[0];
    s.scaled = scaled;
    s.nodeMap = {0, 1, 2};
    s.second = {2};
    s.joints.assign(3, testsupport::G1mJoint{});
    s.joints[0].translation[0] = 1.0f;
    s.joints[1].parent = 0;
    s.joints[1].translation[1] = 1.0f;
    s.joints[2].parent = 1;
    s.joints[2].translation[2] = 1.0f;
    std::array<float, 16> bind{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1, 1};
    m.matrixChunks.push_back({bind});
    auto& g = m.geometry;
    g.matrixSets = {{{{0, 0, 0}}}, {{{0, 1, 2}}}};
    testsupport::G1mMaterialItem a, c;
    c.matrixSet = 1;
    g.materialItems = {a, a, c};
    auto& items = g.subUnits[0].first;
    items.clear();
    items.push_back({"i0", 0, 0, 0, 0, {0, 1}});
    items.push_back({"i1", 3, 0, 0, 0, {2}});
    return m;
}

class ModelDataTest : public DeviceObjectsTest {
protected:
    void TearDown() override {
        EXPECT_EQ(heap_.live, 0) << "model memory left behind";
        DeviceObjectsTest::TearDown();
    }
    vexa::CModelData* load(const std::vector<std::uint8_t>& bytes, vexa::ICreateModelDataCallBack* callback = nullptr) {
        vexa::CMemoryInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        platform::DebugCapture capture;
        vexa::CModelData* m = vexa::CModelData::CreateModelData(&stream, device_, &heap_, callback);
        log_ = capture.text();
        return m;
    }
    vexa::CModelData* load(const testsupport::G1mModel& model) { return load(testsupport::writeG1m(model)); }

    testsupport::TestAllocator heap_;
    std::string log_;
};
