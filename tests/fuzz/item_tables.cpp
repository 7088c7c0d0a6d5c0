// The item tables: one XML input given to all ten item files, then the
// lookups and the item record's derived values over the records read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/item/ItemList.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "support/ItemTableWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    itemwriter::SameBytesReader reader(
        itemwriter::encode(std::string(reinterpret_cast<const char*>(data), size)));
    ItemXml* xml = ItemXml::createInstance();
    for (int slot = 0; slot < ItemXml::kSlotCount; ++slot) xml->reloadXmlByIndex(slot);
    for (std::int32_t tag : {0, 1, 2, 3, 100, 907}) {
        ItemUnit unit(tag);
        std::vector<EffectValueRecord> effects;
        unit.listupEffData(effects, 0);
        (void)unit.getCalcGradPoint();
        (void)unit.getPrice();
        (void)unit.getDuplicateCost();
        (void)unit.getEquipParam(2, 100);
        (void)unit.calcCCCost();
        (void)unit.calcElementValue();
        (void)ItemList::getBookNo(tag);
        std::vector<std::int32_t> list;
        ItemList::listupPotential(list, tag, 0, 255, true, -1);
        for (std::uint32_t s = 0; s < 3; ++s)
            (void)ItemList::calcSub(unit.getPotentialTag(s, false), 50, 12, true);
    }
    for (std::int32_t e : {0, 1, 2401}) (void)ItemXml::findAppearEvEffectSources(e);
    ItemXml::deleteInstance();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    itemwriter::ItemTables t;
    t.table[0][1] = {{"kindTag", "ITEM_KIND_WEAPON"},
                     {"useTag", "ITEM_USE_EQUIP"},
                     {"price", "100"},
                     {"cat_0", "ITEM_CATEGORY_WEAPON"},
                     {"lv", "5"},
                     {"element", "3"}};
    t.table[1][1] = {{"eff_0", "ITEM_EFF_GEN_0001"}, {"pot_0", "ITEM_POTENTIAL_GEN_001"}};
    t.table[5][1] = {
        {"actTag_0", "ACT_EQUIP_ADD_PARAM_ATK"}, {"min_1_0", "5"}, {"max_1_0", "9"}, {"baseAttTag", "ATT_A_FIRE"}};
    t.table[8][1] = {{"grade", "20"},
                     {"wep", "1"},
                     {"give_range", "1"},
                     {"max_level", "10"},
                     {"subTag_0", "ITEM_SUB_EQI_ADD_ATTACK"},
                     {"min_0", "1"},
                     {"lv99_min_0", "30"}};
    std::vector<std::vector<uint8_t>> seeds;
    for (int slot : {0, 1, 5, 8}) {
        const std::string text = t.xml(slot);
        seeds.emplace_back(text.begin(), text.end());
    }
    const std::string appear = itemwriter::xmlTable({{{"srcEff", "ITEM_EFF_GEN_0001"},
                                                      {"evEffUseEnemy", "ITEM_EV_EFF_DUMMY_1"},
                                                      {"evEffUseParty", "ITEM_EV_EFF_DUMMY_1"}}});
    seeds.emplace_back(appear.begin(), appear.end());
    return seeds;
}
