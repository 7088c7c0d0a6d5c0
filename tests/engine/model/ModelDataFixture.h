#pragma once
// A device on a fresh GPU stand-in and a counting heap for the model tests:
// load a ".g1m" image, with the failure text captured.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/graphics/DeviceObjectsFixture.h"
#include "engine/model/CModelData.h"
#include "platform/DebugOutput.h"
#include "support/G1mWriter.h"
#include "support/TestAllocator.h"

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
