#pragma once
// A graphics device on a fresh GPU stand-in for the device-object tests,
// checking at the end that every GPU object went away and that the usage
// totals came back to zero.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/DeviceObjectState.h"
#include "engine/graphics/DeviceUsage.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"
#include "support/ShaderBlobWriter.h"

class DeviceObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::resetGpuControls();
        platform::clearGpuFaults();
        baseline_ = platform::liveGpuObjects();
        device_ = vexa::CreateGraphicsDevice(0, nullptr, nullptr);
        gpu_ = device_->gpu()->immediateContext();
    }
    void TearDown() override {
        for (uint32_t t = 0; t < uint32_t(vexa::DeviceUsage::Count); ++t)
            EXPECT_EQ(device_->GetUsage(vexa::DeviceUsage(t)), 0u)
                << vexa::DeviceUsageName(vexa::DeviceUsage(t)) << " not back to zero";
        device_->Release();
        platform::clearGpuFaults();
        platform::resetGpuControls();
        EXPECT_EQ(platform::liveGpuObjects(), baseline_) << "GPU objects leaked";
    }
    int64_t total(vexa::DeviceUsage t) { return int64_t(device_->GetUsage(t)); }
    static std::vector<uint8_t> blob(const platform::GpuShaderInfo& info) {
        return testsupport::writeShaderBlob(info);
    }

    vexa::CGraphicsDevice* device_ = nullptr;
    platform::GpuContext* gpu_ = nullptr;
    size_t baseline_ = 0;
};
