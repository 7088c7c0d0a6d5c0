// Our own item list and information panel layouts in the sample data carry
// the node names the list window and the panel look up.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/item/ItemInfo.h"
#include "game/ui/UIDrawFixture.h"
#include "game/item/ItemSelectWindow.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"
#include "platform/DebugOutput.h"
#include "support/SampleData.h"

namespace {

std::string itemLayoutText(const std::string& path) {
    std::ifstream in(testsupport::sampleDataRoot() / path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pictures and menu style the layouts name.
class ItemLayoutsTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        addTexture("pic.g1t", 16, 16);
        loadStyles(
            "<root><image name=\"common_window\" texture=\"ui/pic.g1t\" uvwh=\"0,0,16,16\"/>"
            "<image name=\"default_image\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/>"
            "<menu name=\"default_menu\" item_height=\"36\" size_w=\"400\" disp_lines=\"8\"/></root>");
    }
};

TEST_F(ItemLayoutsTest, EveryCabinetVariantHasItsSheetAndViews) {
    for (std::int32_t mode = 1; mode <= 11; ++mode) {
        SCOPED_TRACE(mode);
        const std::string text =
            itemLayoutText(std::string(ItemSelector::Window::kFolder) + ItemSelector::Window::GetLayoutFile(mode));
        UIDataBase db;
        ASSERT_TRUE(db.loadText(text.data(), text.size(), "cabinet"));
        UINode* variant = db.getRoot()->findNode("top")->findNode(ItemSelector::Window::GetVariantName(mode));
        ASSERT_NE(variant, nullptr);
        UINode* sheet = variant->findNode("sheet");
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->getChildCount(), 5u);
        EXPECT_EQ(sheet->getChild(0)->getChildCount(), 5u);
        for (const char* n : {"count", "confirm", "Sort_Mode_View", "tab_name", "item_name", "position_list/sub_menu"})
            EXPECT_NE(variant->findNode(n), nullptr) << n;
        for (const char* n : {"checkmark", "bookmark", "item_image", "highlight"})
            EXPECT_NE(sheet->getChild(0)->getChild(0)->findNode(n), nullptr) << n;
    }
    const std::string filter = itemLayoutText("Saves/ui_CMN/q47_cabinet/uil_q47_item_filter.xml");
    UIDataBase db;
    ASSERT_TRUE(db.loadText(filter.data(), filter.size(), "filter"));
    for (const char* n : {"selector_menu", "item/value", "elem_type/list", "text_hit_label/text_hitnum", "sub/menu"})
        EXPECT_NE(db.getRoot()->findNode(n), nullptr) << n;
}

TEST_F(ItemLayoutsTest, TheInfoPanelFindsAllSixFrames) {
    platform::DebugCapture capture;
    ItemInfo panel(nullptr, false, 0, itemLayoutText(ItemInfo::kLayoutFile));
    EXPECT_EQ(capture.text().find("ItemInfo::ItemInfo"), std::string::npos) << capture.text();
    ASSERT_NE(panel.GetTop(), nullptr);
    for (std::int32_t v = 0; v < ItemInfo::kViewCount; ++v)
        EXPECT_NE(panel.GetTop()->findNode(ItemInfo::getViewNodeName(v)), nullptr) << v;
    panel.SetPositionType(3);
    EXPECT_EQ(panel.GetTop()->getPosition().x, 820.0f);
}

}  // namespace
