// The recipe table: four-row groups, ev-extended chains and the reverse
// links from ring fields, from one XML input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/item/ItemInc.h"
#include "game/item/ItemList.h"
#include "game/item/ItemXml.h"
#include "support/ItemTableWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    itemwriter::SameBytesReader reader(
        itemwriter::encode(std::string(reinterpret_cast<const char*>(data), size)));
    ItemXml* xml = ItemXml::createInstance();
    xml->reloadXmlByIndex(ItemXml::kSlotRecipe);
    xml->reloadXmlByIndex(ItemXml::kSlotEssenceRecipe);
    // A ring field built from the input's first bytes, for every recipe's item.
    Mix::FieldDataTable fields;
    Mix::FieldData field;
    field.rings[0].type = Mix::RingData::kTypeRecipe;
    for (std::size_t i = 0; i < 6 && i < size; ++i) field.rings[0].params[i].value = std::int16_t(data[i] * 2 - 40);
    for (const ITEM_RECIPE_DATA& r : xml->recipeData) fields.push_back({std::int32_t(r.ItemTag), field});
    ItemXml::resetSourceRecipeTag(fields);
    for (std::int32_t t = -1; t < 430; ++t) {
        if (const ITEM_RECIPE_DATA* r = ItemXml::getRecipeData(t)) {
            (void)ItemInc::CountEffectGroups(*r);
            (void)ItemInc::CountValidMaterials(*r);
            (void)ItemInc::TotalMaterialCount(*r);
        }
        (void)ItemList::isEvExtendedRecipe(t);
        (void)ItemXml::findRecipeDataByItemTag(t);
    }
    (void)ItemXml::isRecipeEffect(3);
    ItemXml::deleteInstance();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    std::vector<itemwriter::Row> rows = {
        {{"ItemTag", "ITEM_GEN_0001"},
         {"HasData", "1"},
         {"MatTag", "ITEM_GEN_0002"},
         {"NeedNum", "1"},
         {"AddEff0", "ITEM_EFF_GEN_0001"},
         {"EvLv0", "1"},
         {"EvExtendRecipe", "ITEM_RECIPE_ITEM_GEN_001"},
         {"EvExtendMat", "ITEM_GEN_0003"}},
        {{"MatTag", "ITEM_CATEGORY_ORE"}, {"IsCategory", "1"}, {"NeedNum", "2"}},
        {},
        {},
        {{"ItemTag", "ITEM_GEN_0004"}, {"HasData", "1"}, {"IsEvExtended", "1"}},
        {{"ItemTag", "ITEM_GEN_0005"}, {"HasData", "1"}, {"MatTag", "ITEM_GEN_0002"}},  // cut short
    };
    std::vector<std::vector<uint8_t>> seeds;
    const std::string text = itemwriter::xmlTable(rows);
    seeds.emplace_back(text.begin(), text.end());
    const std::string essence = itemwriter::xmlTable(
        {{{"ItemTag", "ITEM_GEN_0006"}, {"NeedGemNum", "70000"}, {"Mist", "MIX_MIST_ICE"}}});
    seeds.emplace_back(essence.begin(), essence.end());
    return seeds;
}
