#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/CResource.h"
#include "engine/core/CSystem.h"
#include "framework/file/QVFileManager.h"
#include "game/script/ScriptCore.h"
#include "platform/DebugOutput.h"
#include "platform/NativePath.h"
#include "support/SampleData.h"

namespace {

// The sample data folder of the repository.
std::string sampleScriptsSampleRoot() {
    return testsupport::sampleDataRoot().string();
}

TEST(SampleScripts, BootScriptsCompileRunAndAnswerCalls) {
    constexpr std::size_t kBlock = 4u << 20;
    void* block = std::aligned_alloc(64, kBlock);
    const vexa::S_SYSTEM_DESC desc{0x220002, 15, 7, 1, 0, nullptr};
    vexa::CSystem* system = vexa::CSystem::CreateInBuffer(block, kBlock, &desc);
    ASSERT_NE(system, nullptr);
    platform::DebugCapture capture;
    brisal::QVFileManager::addMountPoint(platform::toProgramPath(sampleScriptsSampleRoot()).c_str(), "ROOT:");
    {
        nspSQ::ScriptCore core;
        core.initialize();
        EXPECT_EQ(core.bootScripts(), 0);  // the sample run has no boot failure
        EXPECT_EQ(capture.text().find("Failed to compile script."), std::string::npos) << capture.text();
        EXPECT_EQ(capture.text().find("An error occurred"), std::string::npos) << capture.text();
        EXPECT_TRUE(core.isCompiled("npc/WALKING_STUDENT_01"));
        EXPECT_EQ(core.runSQString("if (!sampleSelfCheck()) throw \"self check failed\";"), 0);
        core.callSQFunction("mapChangeEffect", 1, 2, 3, 4, 5, 6, 7, 8);
        EXPECT_EQ(core.runSQString("if (::lastMapChange[7] != 8) throw \"order\";"), 0);
    }
    vexa::CResource::LockedRelease(system);
    std::free(block);
}

}  // namespace
