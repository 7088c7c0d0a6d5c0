// The synthesis tables: ring fields, essence effects (with their joints
// expanded into ring bonuses), motions and voices, all from one XML input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/item/ItemXml.h"
#include "game/mix/MixEssence.h"
#include "game/mix/MixFieldData.h"
#include "game/mix/MixRingBonus.h"
#include "game/mix/MixXml.h"
#include "support/ItemTableWriter.h"
#include "support/MixTableWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    itemwriter::SameBytesReader reader(
        itemwriter::encode(std::string(reinterpret_cast<const char*>(data), size)));
    MixXml* xml = MixXml::getInstance();
    xml->loadFieldData();
    xml->loadEssenceData();
    xml->loadMotionData();
    xml->loadVoiceData();
    for (std::int32_t item = -1; item <= 908; ++item)
        if (const Mix::FieldData* f = xml->getMixFieldData(item)) f->Traverse([](const Mix::RingData&) {});
    std::vector<Mix::EssenceBaseData> list;
    for (std::int32_t e = -1; e <= 30; ++e)
        Mix::EssenceDataManager::AddEssenceBaseDataList(e % 3 - 1, e, list);
    Mix::RingBonus bonus[32];
    Mix::RingBonus* rings[32];
    for (int r = 0; r < 32; ++r) rings[r] = &bonus[r];
    Mix::EssenceDataManager::GetEssenceBonusParameter(list, rings);
    std::int32_t pairs[9][2] = {};
    Mix::EssenceDataManager::GetEssenceAllParameter(list, pairs);
    for (std::uint32_t s = 0; s < 30; ++s)
        for (std::uint32_t chara : {0u, 1u, 1599u, 1600u}) {
            (void)xml->getMixActionData(s, chara, -1);
            (void)xml->getMixActionData(s, chara, 3);
            (void)xml->getMixVoiceData(s, chara, -1);
            (void)xml->getMixVoiceData(s, chara, 0);
        }
    MixXml::deleteInstance();
    ItemXml::deleteInstance();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    std::vector<std::string> texts;
    texts.push_back(mixwriter::fieldTable(
        {mixwriter::fieldRecord({{"tag", "ITEM_GEN_0010"}, {"EvLv", "1"}},
                                {{{{"type", "4"}}, "1,2,-1,-1,-1,-1,", {{"v0", "5"}, {"e0", "0"}}, {}},
                                 {{{"type", "6"}, {"is_essential", "true"}},
                                  "",
                                  {{"v0", "ITEM_RECIPE_ITEM_GEN_003"}},
                                  {{"idx", "0"}, {"dir", "3"}, {"val", "10"}}},
                                 {{{"type", "0"}, {"EvLv", "2"}}, "1,", {}, {{"idx", "0"}, {"dir", "4"}}}}),
         mixwriter::fieldRecord({{"tag", "ITEM_GEN_0011"}}, {}, 3)}));
    std::vector<mixwriter::Attrs> essences;
    for (int i = 0; i < 30; ++i)
        essences.push_back(
            {{"pri", std::to_string(i % 4)},
             {"base", i % 5 ? "MIX_ESSENCE_EFFECT_BASE_QUALITY" : "MIX_ESSENCE_EFFECT_BASE_JOINT"},
             {"param1", std::to_string((i + 1) % 30)},
             {"param2", "MIX_ESSENCE_EFFECT_GEN_05"},
             {"param3", "-1"}});
    texts.push_back(mixwriter::rowTable(essences, "mixEssenceEffect"));
    texts.push_back(mixwriter::rowTable(
        {{{"start", "1"}, {"rate", "3"}, {"mix_action", "MIX_ACTION_WAIT"}},
         {{"start", "2"}, {"rate", "-1"}, {"mix_action", "MIX_ACTION_WAIT"}, {"chara", "CHARA_KNIGHT"}}},
        "mixMotion"));
    texts.push_back(mixwriter::rowTable(
        {{{"voice_no", "3"}, {"rate", "2"}, {"mix_voice", "MIX_VOICE_FINISH"}, {"chara", "CHARA_ALCHEMIST"}},
         {{"voice_no", "4"}, {"mix_voice", "MIX_VOICE_FINISH"}, {"sys_msg", "SYSTEM_MESSAGE_GEN_0004"}}},
        "mixVoice"));
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::string& t : texts) seeds.emplace_back(t.begin(), t.end());
    return seeds;
}
