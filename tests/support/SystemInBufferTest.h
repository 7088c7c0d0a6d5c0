#pragma once
// A test fixture holding an engine system object made in a block of Bytes
// bytes (default descriptor). Derived fixtures call this SetUp first and
// return when it failed, and this TearDown last.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>

#include "engine/core/CResource.h"
#include "engine/core/CSystem.h"

namespace testsupport {

template <std::size_t Bytes>
class SystemInBufferTest : public ::testing::Test {
protected:
    static constexpr std::size_t kBuffer = Bytes;

    void SetUp() override {
        buffer = std::aligned_alloc(64, kBuffer);
        vexa::S_SYSTEM_DESC desc{};
        system = vexa::CSystem::CreateInBuffer(buffer, kBuffer, &desc);
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override {
        if (system) vexa::CResource::LockedRelease(system);
        std::free(buffer);
    }

    void* buffer = nullptr;
    vexa::CSystem* system = nullptr;
};

}  // namespace testsupport
