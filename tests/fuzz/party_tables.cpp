// The party and core-crystal tables: one XML input given to all thirteen
// files, then the party queries and a member's initialisation.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/chara/Party.h"
#include "game/data/party/PartyDataManager.h"
#include "game/data/party/PartyXml.h"
#include "support/ItemTableWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    itemwriter::SameBytesReader reader(
        itemwriter::encode(std::string(reinterpret_cast<const char*>(data), size)));
    PartyXml::getInstance()->loadAll();
    for (std::int32_t slot = -1; slot <= 10; ++slot) {
        const std::int32_t count = PartyDataManager::getSkillNum(slot);
        for (std::int32_t n = -1; n <= count; ++n) {
            (void)PartyDataManager::calcSkillLevel(slot, n);
            (void)PartyDataManager::getMaxLevelSkillIndex(slot, n);
            (void)PartyDataManager::checkSkillEnable(slot, n, 10);
            (void)PartyDataManager::isExtraSkill(slot, n);
        }
        (void)PartyDataManager::getBaseParam(slot, 50, 4);
        (void)PartyDataManager::getCoreChargeMax(slot, 1);
        (void)PartyDataManager::getCoreDriveCondDataByDrive(slot);
        Party member;
        PartyDataManager::setPartyData(slot, member);
    }
    PartyXml::deleteInstance();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::string& text : {
             itemwriter::xmlTable({{{"charaTag", "CHARA_KNIGHT"},
                                    {"param00", "100"},
                                    {"equip00", "ITEM_GEN_0002"},
                                    {"skillTag", "SKILL_GEN_001"},
                                    {"original", "0"},
                                    {"next_index", "0"},
                                    {"party_tag", "PARTY_KNIGHT"},
                                    {"core_drive_cond_tag", "CORE_DRIVE_COND_GEN_01"}},
                                   {{"skillTag", "SKILL_GEN_002"}, {"original", "0"}, {"next_index", "1"}}}),
             itemwriter::xmlTable(std::vector<itemwriter::Row>(120, {{"param000", "5"}, {"cc_max_00", "3"}})),
         })
        seeds.emplace_back(text.begin(), text.end());
    return seeds;
}
