// The battle table store: one XML input given to every table file, then the
// lookups over whatever loaded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/battle/BtlXml.h"
#include "support/BtlTableWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    itemwriter::SameBytesReader reader(
        itemwriter::encode(std::string(reinterpret_cast<const char*>(data), size)));
    BtlXml* x = BtlXml::getInstance();
    for (std::int32_t kind = -1; kind <= BtlXml::kKindCount; ++kind) (void)x->load(kind);
    for (std::int32_t i = -1; i <= 9; ++i) {
        (void)x->getBtlFieldData(i);
        (void)x->getBtlBossData(i);
        (void)x->getInitPointData(i);
        (void)x->getAttachEffData(i);
        (void)x->getAttachCharaData(i);
        (void)x->getItemMacroData(i);
        (void)x->getItemMacroChangeData(i);
        (void)x->getPartyItemUseMacroData(i);
        (void)x->getItemRushCameraMacroData(i);
        (void)x->getTutorialFocusData(i);
        (void)x->getPartyItemUseMacro(i, i);
        (void)x->getTutorialPageCount(i);
        (void)x->pickItemRushCameraMacro(i, [](std::int32_t n) { return n - 1; });
        (void)x->findItemMacroChange(i, [](std::int32_t) { return true; });
    }
    BtlXml::deleteInstance();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::string& text : {
             itemwriter::xmlTable(
                 {btlwriter::btlField("BTL_FIELD_BF_POINT00_FOREST", "SE_BAL_001_HIT01", 4),
                  btlwriter::boss("BOSS_NORMAL", "SKILL_GEN_001", "", "BTL_INIT_POINT_0", true),
                  btlwriter::initPoint(2), btlwriter::attachEff("root", 3),
                  btlwriter::attachChara("CHARA_KNIGHT", {{0, "0.5"}, {17, "-1"}}),
                  btlwriter::itemMacro("ITEM_MAT_LIQUID_001", "SKILL_GEN_001", "ITEM_RUSH_CAMERA_MACRO_KIND_PARTY_ALL"),
                  btlwriter::itemMacroChange("ITEM_MAT_LIQUID_001", {{1, "ITEM_EFF_DAMAGE_UNI_1", "SKILL_GEN_002"}}),
                  btlwriter::partyMacro("PARTY_KNIGHT", {{7, "SKILL_GEN_003"}}),
                  btlwriter::rushCamera({"", "SKILL_GEN_004", "SKILL_ADD_DEBUFF_CURSE_SP"}),
                  btlwriter::tutorial({"STR_UI_0000", "STR_UI_0001"}, "BTL_TUTORIAL_FOCUS_DISABLE"),
                  btlwriter::tutorialFocus("BTL_TUTORIAL_MASK_CIRCLE_L")}),
             itemwriter::xmlTable(std::vector<btlwriter::Row>(9, btlwriter::initPoint(0))),
         })
        seeds.emplace_back(text.begin(), text.end());
    return seeds;
}
