// The layout vertex check over a temporary "ROOT:" folder: which files it
// measures, the 5000-vertex limit, the ranking across files and an empty
// file list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/CResource.h"
#include "engine/core/CSystem.h"
#include "engine/fs/FsTestFixture.h"
#include "framework/file/QVFileManager.h"
#include "game/app/SequenceUIVerticesCheck.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UINode.h"
#include "platform/DebugOutput.h"

namespace {

class VerticesCheckTest : public ::testing::Test {
protected:
    static constexpr std::size_t kBlock = 4u << 20;
    void SetUp() override {
        block_ = std::aligned_alloc(64, kBlock);
        const vexa::S_SYSTEM_DESC desc{0x220002, 15, 7, 1, 0, nullptr};
        system_ = vexa::CSystem::CreateInBuffer(block_, kBlock, &desc);
        ASSERT_NE(system_, nullptr);
        brisal::QVFileManager::addMountPoint(tmp.prog.c_str(), "ROOT:");
    }
    void TearDown() override {
        if (system_) vexa::CResource::LockedRelease(system_);
        std::free(block_);
    }
    platform::DebugCapture quiet;
    fstest::TempFolder tmp;
    void* block_ = nullptr;
    vexa::CSystem* system_ = nullptr;
};

TEST_F(VerticesCheckTest, OnlyLayoutFilesOutsideTheSkippedFoldersAreMeasured) {
    const char* layout = "<root><node name=\"top\"/></root>";
    for (const char* path : {"Saves/ui_CMN/uil_a.xml", "Saves/ui_CMN/sub/uil_b.xml", "Saves/ui_CMN/q44_x/uil_c.xml",
                             "Saves/ui_CMN/deep/q45/uil_d.xml", "Saves/ui_CMN/uis_uil_e.xml",
                             "Saves/ui_CMN/uia_f.xml", "Saves/ui_CMN/uil_g.txt", "Saves/ui_JP/uil_h.xml"})
        tmp.write(path, layout);
    UIDataBaseMgr ui;
    SequenceUIVerticesCheck check;
    std::vector<std::string> names;
    for (const auto& f : check.getFiles()) names.push_back(f.path);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Saves/ui_CMN/sub/uil_b.xml", "Saves/ui_CMN/uil_a.xml",
                                                "Saves/ui_JP/uil_h.xml"}));
    // One file per two frames, then the report once.
    for (int i = 0; i < 6; ++i) check.update(0.0f);
    EXPECT_EQ(check.getStep(), SequenceUIVerticesCheck::kReport);
    check.update(0.0f);
    EXPECT_EQ(check.getStep(), SequenceUIVerticesCheck::kDone);
    EXPECT_NE(quiet.text().find("error UI report"), std::string::npos);
}

TEST_F(VerticesCheckTest, NodesAboveTheLimitAreRankedAcrossFiles) {
    UIDataBaseMgr ui;
    SequenceUIVerticesCheck check;
    EXPECT_TRUE(check.getFiles().empty());
    UIDataBase db;
    const std::string two = "<root><node name=\"a\"/><node name=\"b\"/></root>";
    ASSERT_TRUE(db.loadText(two.data(), two.size(), "uil_x.xml"));
    UINode* a = db.getRoot()->findNode("a");
    UINode* b = db.getRoot()->findNode("b");
    check.measure({{a, 5000}, {b, 5001}}, "first");
    check.measure({{a, 9000}}, "second");
    check.printReport();
    const auto& r = check.getReport();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].vertices, 9000u);
    EXPECT_EQ(r[0].layout, "second");
    EXPECT_EQ(r[1].vertices, 5001u);
    EXPECT_NE(r[1].path.find("b"), std::string::npos);
    EXPECT_NE(quiet.text().find(" 1:     9000 vertices. [db = second]"), std::string::npos);
    // An empty file list goes to the report without reading an entry.
    check.update(0.0f);
    EXPECT_EQ(check.getStep(), SequenceUIVerticesCheck::kReport);
}

}  // namespace
