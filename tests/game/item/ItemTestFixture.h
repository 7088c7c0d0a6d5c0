// Item tables served from memory, loaded synchronously, with the debug
// output captured; every test starts from empty user data and boxes.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/TableFixture.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataItem.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataParty.h"
#include "platform/DebugOutput.h"
#include "support/ItemTableWriter.h"

namespace itemtest {

using itemwriter::ItemTables;
using itemwriter::Row;

class ItemTest : public ::testing::Test {
protected:
    tablefixture::MemoryReader reader;
    platform::DebugCapture capture;
    ItemTables tables;

    void SetUp() override {
        ItemXml::deleteInstance();
        UserDataKnowledge::clear();
        UserDataItem::reset();
        UserDataParty::reset();
        itembox::container().overflow = false;
        ItemBoxHooks::get() = ItemBoxHooks{};
    }
    void TearDown() override {
        ItemXml::deleteInstance();
        ItemBoxHooks::get() = ItemBoxHooks{};
    }

    void put(int slot) {
        reader.put(std::string("ROOT:") + ItemXml::kFiles[slot] + ".e", itemwriter::encode(tables.xml(slot)));
    }
    // Serves every table and loads them all at once.
    bool load() {
        for (int s = 0; s < ItemTables::kSlots; ++s) put(s);
        ItemXml::deleteInstance();
        return ItemXml::createInstance()->reloadXml();
    }
    int count(const std::string& text) const {
        const std::string all = capture.text();
        int n = 0;
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
        return n;
    }
};

}  // namespace itemtest
