#include <gtest/gtest.h>

#include <string>

#include "framework/core/ProcessEntry.h"
#include "framework/file/QVFileManager.h"
#include "game/app/HorlApp.h"
#include "game/script/ScriptFixture.h"
#include "support/PackWriter.h"

namespace {

using HorlAppMountPacks = scripttest::ScriptFixture;

// Absent packs (the sample data has none) are no failure; a pack that is there
// but damaged is, and names itself in the run's last lines.
TEST_F(HorlAppMountPacks, OnlyADamagedPackIsABootFailure) {
    testsupport::PackWriter good;
    good.add("\\data\\a.bin", std::string("payload"));
    const std::vector<std::uint8_t> bytes = good.build();
    tmp.write("Data/PACK01.PAK", std::string(bytes.begin(), bytes.end()));
    testsupport::PackWriter forged;
    forged.add("\\data\\b.bin", std::string("payload"));
    forged.setStoredCount(0x10000);
    const std::vector<std::uint8_t> bad = forged.build();
    tmp.write("Data/PACK00_02.PAK", std::string(bad.begin(), bad.end()));

    brisal::beginBootPhase();
    EXPECT_EQ(HorlApp::mountPacks(0), 1);
    const brisal::RunSummary r = brisal::lastRunSummary();
    brisal::endBootPhase();
    EXPECT_EQ(r.bootFailures, 1u);
    EXPECT_EQ(r.firstBootFailure, "pack ROOT:/Data/PACK00_02.PAK");
    EXPECT_TRUE(brisal::QVFileManager::hasPackFile());
    brisal::QVFileManager::unmountPackFiles();
}

}  // namespace
