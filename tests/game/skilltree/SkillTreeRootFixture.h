#pragma once
// A temporary "ROOT:" folder behind the file manager, with the skill tree's
// effect-player file in it, for the screen's tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/CResource.h"
#include "engine/core/CSystem.h"
#include "engine/fs/FsTestFixture.h"
#include "framework/file/QVFileManager.h"

namespace skilltreetest {

// Groups 0..5 as the views use them; 3 runs until stopped (the background).
inline const char* effectFileText() {
    return "<ez_eff_player>"
           "<group no=\"0\" name=\"lock_open\" life=\"1.0\"/>"
           "<group no=\"1\" name=\"lock_open_sp\" life=\"1.0\"/>"
           "<group no=\"2\" name=\"unlock\" life=\"1.5\"/>"
           "<group no=\"3\" name=\"background\" life=\"-1\"/>"
           "<group no=\"4\" name=\"release\" life=\"1.0\"/>"
           "<group no=\"5\" name=\"hold\" life=\"-1\" fade=\"0.25\"/>"
           "</ez_eff_player>";
}

class RootFixture : public ::testing::Test {
protected:
    static constexpr std::size_t kBlock = 4u << 20;

    void SetUp() override {
        block_ = std::aligned_alloc(64, kBlock);
        const vexa::S_SYSTEM_DESC desc{0x220002, 15, 7, 1, 0, nullptr};
        system_ = vexa::CSystem::CreateInBuffer(block_, kBlock, &desc);
        ASSERT_NE(system_, nullptr);
        brisal::QVFileManager::addMountPoint(tmp.prog.c_str(), "ROOT:");
        tmp.write("Saves/ez_eff_player/alchemy_tree.xml", effectFileText());
    }
    void TearDown() override {
        if (system_) vexa::CResource::LockedRelease(system_);
        std::free(block_);
    }

    fstest::TempFolder tmp;

private:
    void* block_ = nullptr;
    vexa::CSystem* system_ = nullptr;
};

}  // namespace skilltreetest
