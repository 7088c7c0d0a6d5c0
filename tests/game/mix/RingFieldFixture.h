// Small ring fields for the board rules: item and recipe tables served from
// memory, ring-field records written ring by ring and loaded through the
// synthesis tables, and material units with a chosen element value.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemTestFixture.h"
#include "game/item/ItemUnit.h"
#include "game/mix/MixFieldData.h"
#include "game/mix/MixXml.h"
#include "game/save/UserDataEvent.h"

// Rings are written with designated initializers that name only what a
// test sets; the rest keep their defaults on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace ringfield {

using itemwriter::Row;

// One ring element of a field record.
struct Ring {
    int type = 4;
    int elem = -1;
    bool essential = false;
    std::vector<int> children;  // slot -> ring, -1 empty (missing slots empty)
    int upper = -1, dir = 0, val = 0, qual = 0, connectElem = -1;
    std::vector<std::pair<int, int>> levels = {{1, 0}, {2, 10}, {3, 10}};  // {value, need}
    std::string recipeValue;  // type 6: the recipe tag name of level 0
    int evLv = 0;
    int exMaterial = -1;
    int restrict = -1;
};

inline std::string ringXml(const Ring& r) {
    std::string s = "<ring type=\"" + std::to_string(r.type) + "\" elem=\"" + std::to_string(r.elem) + "\"";
    if (r.essential) s += " is_essential=\"true\"";
    if (r.evLv) s += " EvLv=\"" + std::to_string(r.evLv) + "\"";
    if (r.restrict >= 0) s += " restrict=\"" + std::to_string(r.restrict) + "\"";
    if (r.exMaterial >= 0) {
        char name[32];
        std::snprintf(name, sizeof name, "ITEM_GEN_%04d", r.exMaterial);
        s += std::string(" ex_material=\"") + name + "\"";
    }
    s += ">";
    std::string slots;
    for (int k = 0; k < 6; ++k)
        slots += std::to_string(k < int(r.children.size()) ? r.children[k] : -1) + ",";
    s += "<Child indexes=\"" + slots + "\"/><Param";
    for (std::size_t k = 0; k < r.levels.size(); ++k) {
        const std::string v =
            k == 0 && !r.recipeValue.empty() ? r.recipeValue : std::to_string(r.levels[k].first);
        s += " v" + std::to_string(k) + "=\"" + v + "\" e" + std::to_string(k) + "=\"" +
             std::to_string(r.levels[k].second) + "\"";
    }
    s += "/>";
    if (r.upper >= 0)
        s += "<Connect idx=\"" + std::to_string(r.upper) + "\" dir=\"" + std::to_string(r.dir) + "\" val=\"" +
             std::to_string(r.val) + "\" qual=\"" + std::to_string(r.qual) + "\" elem=\"" +
             std::to_string(r.connectElem) + "\"/>";
    return s + "</ring>";
}

inline std::string fieldXml(const char* itemTag, const std::vector<Ring>& rings, int extendLevel = 0) {
    std::string s =
        std::string("<field tag=\"") + itemTag + "\" EvLv=\"" + std::to_string(extendLevel) + "\">";
    for (const Ring& r : rings) s += ringXml(r);
    for (std::size_t i = rings.size(); i < 32; ++i) s += "<ring/>";
    return s + "</field>";
}

// Items: 1 and 2 are made by recipes 0 and 1; 10.. are materials whose
// element flags the tests choose.
class RingFieldTest : public itemtest::ItemTest {
protected:
    std::vector<std::string> fields;
    std::vector<std::unique_ptr<ItemUnit>> units;

    void SetUp() override {
        ItemTest::SetUp();
        UserDataEvent::initialize();
        MixXml::deleteInstance();
        randSeed(5489);
        std::vector<Row>& items = tables.table[ItemXml::kSlotItemData];
        items[1] = {{"kindTag", "ITEM_KIND_ATTACK"}, {"lv", "10"}, {"cat_0", "ITEM_CATEGORY_BOMB"}};
        items[2] = {{"kindTag", "ITEM_KIND_ATTACK"}, {"lv", "10"}, {"cat_0", "ITEM_CATEGORY_BOMB"}};
        // 10 fire, 11 ice, 12 fire+ice, 13 none, 14 thunder, 15 air
        const char* flags[] = {"elemFire", "elemIce", nullptr, nullptr, "elemThunder", "elemAir"};
        for (int i = 0; i < 6; ++i) {
            Row row = {{"kindTag", "ITEM_KIND_MATERIAL"},
                       {"lv", "1"},
                       {"cat_0", "ITEM_CATEGORY_ORE"},
                       {"elemValue", "5"}};
            if (flags[i]) row.push_back({flags[i], "1"});
            if (i == 2) row.insert(row.end(), {{"elemFire", "1"}, {"elemIce", "1"}});
            items[10 + i] = row;
        }
        std::vector<Row>& recipes = tables.table[ItemXml::kSlotRecipe];
        recipes.clear();
        for (int r = 0; r < 2; ++r) {
            recipes.push_back({{"ItemTag", r == 0 ? "ITEM_GEN_0001" : "ITEM_GEN_0002"},
                               {"HasData", "1"},
                               {"MakeNum", "1"},
                               {"MatTag", "ITEM_GEN_0010"},
                               {"NeedNum", "1"}});
            recipes.push_back({{"MatTag", "ITEM_CATEGORY_ORE"}, {"IsCategory", "1"}, {"NeedNum", "1"}});
            recipes.push_back({});
            recipes.push_back({});
        }
        while (recipes.size() < 426 + 6) recipes.push_back({});
    }
    void TearDown() override {
        MixXml::deleteInstance();
        UserDataEvent::initialize();
        ItemTest::TearDown();
    }

    // Serves the item tables and the field records, then loads both.
    void loadAll() {
        ASSERT_TRUE(load());
        std::string xml = "<mixFieldData>";
        for (const std::string& f : fields) xml += f;
        xml += "</mixFieldData>";
        reader.put(std::string("ROOT:") + MixXml::kFieldDataPath + ".e", itemwriter::encode(xml));
        ASSERT_TRUE(MixXml::getInstance()->loadFieldData());
    }

    // A material unit of item `tag` whose element value is `value`.
    ItemBoxUnit material(int tag, int value) {
        auto u = std::make_unique<ItemUnit>(tag);
        u->setBonusElementValue(0);
        u->setBonusElementValue(value - u->calcElementValue());
        EXPECT_EQ(u->calcElementValue(), value);
        u->setNum(1);
        units.push_back(std::move(u));
        return ItemBoxUnit(2, int(units.size()) - 1, units.back().get());
    }
};

}  // namespace ringfield
