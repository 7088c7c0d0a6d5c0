// Synthesis tests: the item tables and the four synthesis tables served from
// memory, empty user data and boxes, and helpers for owned materials and
// hand-built ring fields.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemTestFixture.h"
#include "game/mix/MixFieldData.h"
#include "game/mix/MixFieldState.h"
#include "game/mix/MixXml.h"
#include "game/save/UserDataAlchemyTree.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataExploreEquip.h"
#include "game/save/UserDataMixLv.h"
#include "game/save/UserDataMixRecipe.h"
#include "support/MixTableWriter.h"

namespace mixtest {

using itemwriter::Row;
using mixwriter::Attrs;

inline std::string itemName(int tag) {
    char name[24];
    std::snprintf(name, sizeof name, "ITEM_GEN_%04d", tag);
    return name;
}

inline std::string recipeName(int recipe) {
    char name[40];
    std::snprintf(name, sizeof name, "ITEM_RECIPE_ITEM_GEN_%03d", recipe);
    return name;
}

class MixTest : public itemtest::ItemTest {
protected:
    // Recipe r: its four material rows (the first also names the recipe);
    // recipes not given are undefined single rows.
    std::map<int, std::vector<Row>> recipes;
    std::vector<std::string> fields;
    std::vector<Attrs> essences;
    std::vector<Attrs> motions;
    std::vector<Attrs> voices;

    void SetUp() override {
        ItemTest::SetUp();
        MixXml::deleteInstance();
        UserDataEvent::initialize();
        UserDataMixRecipe::initialize();
        UserDataAlchemyTree::resetData();
        UserDataAlchemyTree::updateSkillBonus();
        UserDataMixLv::initialize(0, 20);
        UserDataExploreEquip::initialize();
        randSeed(5489);
    }
    void TearDown() override {
        MixXml::deleteInstance();
        ItemTest::TearDown();
    }

    // Item `tag` with the given data columns.
    void item(int tag, const Row& columns) {
        tables.table[ItemXml::kSlotItemData][std::size_t(tag)] = columns;
    }

    // Recipe `index` making `made`: slots are {tag, need, isCategory}.
    struct Slot {
        std::string tag;
        int need = 1;
        bool category = false;
        Row extra = {};
    };
    void recipe(int index, int made, const std::vector<Slot>& slots, Row head = {}) {
        std::vector<Row> rows;
        for (std::size_t k = 0; k < 4; ++k) {
            Row r;
            if (k < slots.size() && !slots[k].tag.empty()) {
                r = {{"MatTag", slots[k].tag}, {"NeedNum", std::to_string(slots[k].need)}};
                if (slots[k].category) r.push_back({"IsCategory", "1"});
                r.insert(r.end(), slots[k].extra.begin(), slots[k].extra.end());
            }
            rows.push_back(r);
        }
        Row first = {{"ItemTag", itemName(made)}, {"HasData", "1"}};
        first.insert(first.end(), head.begin(), head.end());
        rows[0].insert(rows[0].begin(), first.begin(), first.end());
        recipes[index] = rows;
    }

    void serveItems() {
        std::vector<Row> r;
        for (int i = 0; i < 426; ++i) {
            auto it = recipes.find(i);
            if (it == recipes.end())
                r.push_back({});
            else
                r.insert(r.end(), it->second.begin(), it->second.end());
        }
        tables.table[ItemXml::kSlotRecipe] = r;
        for (int s = 0; s < itemtest::ItemTables::kSlots; ++s) put(s);
    }
    void serveMix() {
        reader.put(std::string("ROOT:") + MixXml::kFieldDataPath + ".e",
                   itemwriter::encode(mixwriter::fieldTable(fields)));
        reader.put(std::string("ROOT:") + MixXml::kEssenceEffectPath + ".e",
                   itemwriter::encode(mixwriter::rowTable(essences, "mixEssenceEffect")));
        reader.put(std::string("ROOT:") + MixXml::kMotionPath + ".e",
                   itemwriter::encode(mixwriter::rowTable(motions, "mixMotion")));
        reader.put(std::string("ROOT:") + MixXml::kVoicePath + ".e",
                   itemwriter::encode(mixwriter::rowTable(voices, "mixVoice")));
    }
    // Item tables, then the synthesis tables.
    bool loadAll() {
        serveItems();
        ItemXml::deleteInstance();
        if (!ItemXml::createInstance()->reloadXml()) return false;
        serveMix();
        MixXml::deleteInstance();
        return MixXml::getInstance()->loadAll();
    }

    // `count` units of `tag` in the container, of the given quality.
    ItemBoxUnit own(int tag, int count, int quality = 50) {
        ItemUnit u(tag);
        u.setQuality(quality, true);
        return itembox::container().add(u, count, false);
    }
};

// A ring of a hand-built field: open and in effect at `value`.
inline void setRing(Mix::FieldData& field, Mix::FieldState& state, int ring, int type,
                    const std::vector<std::pair<int, int>>& levels, int value) {
    Mix::RingData& r = field.rings[ring];
    r.type = std::int8_t(type);
    for (std::size_t k = 0; k < levels.size() && k < 6; ++k) {
        r.params[k].value = std::int16_t(levels[k].first);
        r.params[k].need = std::int8_t(levels[k].second);
    }
    r.resetLimitedLevel();
    r.resetMaxLevle();
    state.rings[ring].flags |= Mix::RingState::kOpen | Mix::RingState::kActive;
    state.rings[ring].value = value;
}

}  // namespace mixtest
