// An item selection list over the basket, driven frame by frame with forced
// pad buttons: item tables served from memory, the balloon layouts and
// styles for its menus, and the sounds it plays recorded.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/QVFramework.h"
#include "framework/input/QVInputManager.h"
#include "framework/multilang/MLSetting.h"
#include "support/TableFixture.h"
#include "game/data/TextDataXml.h"
#include "game/data/XmlLoader.h"
#include "game/event/BalloonFixture.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemSelect.h"
#include "game/item/ItemSelectWindow.h"
#include "game/item/ItemSelectorState.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataItem.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataParty.h"
#include "platform/DebugOutput.h"
#include "support/ItemTableWriter.h"

namespace itemselecttest {

using brisal::QVInputManager;

// Forced logical buttons (decide and cancel with the circle-decide layout).
constexpr int kSelLeft = 12, kSelRight = 13, kSelUp = 14, kSelDown = 15;
constexpr int kSelDecide = 2, kSelCancel = 1, kSelSort = 3, kSelLock = 0, kSelConfirm = 11;
// Item tags of the fixture.
constexpr int kSelMaterial = 1, kSelWeapon = 2, kSelKey = 3, kSelBook = 4, kSelPowder = 5;

class ItemSelectTest : public balloontest::BalloonTest {
protected:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    void SetUp() override {
        BalloonTest::SetUp();
        // Menu lines need their texts: sort names, sub-menu and yes/no lines.
        MLSetting::setLangType(2);
        XmlLoader::clearRegistry();
        TextDataXml::registerLoadStep();
        std::vector<std::pair<std::int64_t, std::string>> texts;
        for (std::int32_t mode = 0; mode < 28; ++mode)
            texts.push_back({ItemSelector::GetSortModeTextId(mode), "sort " + std::to_string(mode)});
        for (std::uint32_t id : {0x66000bu, 0x66000au, 0x66000fu, 0x660020u, 0x660021u, 0x40003eu, 0x400040u,
                                 0x40003fu, 0x66001bu, 0x660019u, 0x400046u, 0x400047u, 0x400048u, 0x40004au,
                                 0x40004cu, 0x40004du, 0x40004eu, 0x40004fu})
            texts.push_back({id, "line " + std::to_string(id)});
        texts.push_back({0x40004b, "discard %d"});
        reader.put("ROOT:Saves/Text_EN/strCombineAll.xml.e", tablefixture::encode(tablefixture::textTable(texts)));
        XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
        ASSERT_TRUE(XmlLoader::smartLoadXml(0));
        ASSERT_TRUE(XmlLoader::endParseQueue());
        loadBalloonStyles();
        ItemXml::deleteInstance();
        UserDataKnowledge::clear();
        UserDataItem::reset();
        UserDataParty::reset();
        ItemBoxHooks::get() = ItemBoxHooks{};
        auto& items = tables.table[ItemXml::kSlotItemData];
        items[kSelMaterial] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"price", "10"}};
        items[kSelWeapon] = {{"kindTag", "ITEM_KIND_WEAPON"}, {"price", "10"}};
        items[kSelKey] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"cat_0", "ITEM_CATEGORY_KEY"},
                          {"cat_1", "ITEM_CATEGORY_POWDER"}};
        items[kSelPowder] = {{"kindTag", "ITEM_KIND_MATERIAL"}, {"cat_0", "ITEM_CATEGORY_POWDER"}, {"price", "5"}};
        items[kSelBook] = {{"kindTag", "ITEM_KIND_BOOK"}};
        for (int s = 0; s < itemwriter::ItemTables::kSlots; ++s)
            reader.put(std::string("ROOT:") + ItemXml::kFiles[s] + ".e", itemwriter::encode(tables.xml(s)));
        ASSERT_TRUE(ItemXml::createInstance()->reloadXml());
        for (ItemBox* box : {static_cast<ItemBox*>(&itembox::basket()), static_cast<ItemBox*>(&itembox::container()),
                             static_cast<ItemBox*>(&itembox::ghost())})
            box->reset();
        itembox::container().overflow = false;
        QVInputManager::initialize();
        QVInputManager::setCircleDecide(true);
        ItemSelect::ResetSortMemory();
        ItemSelect::SetRememberSortOption(true);
    }
    void TearDown() override {
        sel.reset();
        QVInputManager::clearForceButtons();
        QVInputManager::terminate();
        for (ItemBox* box : {static_cast<ItemBox*>(&itembox::basket()), static_cast<ItemBox*>(&itembox::container()),
                             static_cast<ItemBox*>(&itembox::ghost())})
            box->reset();
        ItemXml::deleteInstance();
        XmlLoader::endParseQueue();
        XmlLoader::releaseAll();
        XmlLoader::clearRegistry();
        XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);
        BalloonTest::TearDown();
    }

    // Puts one stack per (tag, count) into a box.
    static void stock(ItemBox& box, const std::vector<std::pair<int, int>>& stacks) {
        for (auto [tag, num] : stacks) {
            const ItemBoxUnit added = box.add(ItemUnit(tag), 1, false);
            ASSERT_NE(added.unit, nullptr);
            added.unit->setNum(num);
        }
    }
    // A shown, open list of the basket's entries in box order (no tabs).
    ItemSelect& open(const std::vector<std::pair<int, int>>& stacks, int style, int markRequest = 0,
                     int stackRequest = 0) {
        stock(itembox::basket(), stacks);
        sel = std::make_unique<ItemSelect>(1);
        std::vector<ItemBoxUnit> units;
        itembox::basket().listup(units);
        ItemSelect::SetupRecord r;
        r.type = 3;
        r.style = style;
        r.boxTag = 0;
        r.units = &units;
        r.requestMarkNum = markRequest;
        r.requestStackNum = stackRequest;
        sel->Setup(r);
        sel->SetFlag(0, true);
        sel->SetFlag(2, true);
        sel->Open(false);
        frame();  // the list has run a frame before the player acts
        return *sel;
    }
    struct Result {
        int ret, status;
        bool operator==(const Result&) const = default;
    };
    // One frame with the given buttons pressed; the frame's two results.
    Result frame(std::initializer_list<int> buttons = {}) {
        ++framework.updateCount;
        for (int b : buttons) QVInputManager::setForceButton(b, true);
        sel->HandleInputs();
        // A screen reads the results between the input and the update pass.
        const Result r{sel->GetPadConRet(), sel->GetStatus()};
        sel->Animate(kFrameTime);
        QVInputManager::clearForceButtons();
        return r;
    }
    std::vector<int> marks() {
        std::vector<int> out;
        for (const ItemBoxUnit& e : sel->GetDataManager().GetItemList()) out.push_back(e.marked);
        return out;
    }
    std::vector<int> selected() {
        std::vector<int> out;
        for (const ItemBoxUnit& e : sel->GetDataManager().GetItemList()) out.push_back(e.selectedCount);
        return out;
    }
    int state() { return sel->GetStateManager().GetCurrentNumber(); }

    tablefixture::MemoryReader reader;
    itemwriter::ItemTables tables;
    platform::DebugCapture capture;
    brisal::QVFramework framework;
    std::unique_ptr<ItemSelect> sel;
};

}  // namespace itemselecttest
