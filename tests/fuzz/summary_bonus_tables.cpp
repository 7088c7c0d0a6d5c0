// The story summary and bonus tables: the input is served as both files,
// plain and encoded; each table loads it and the queries walk the records.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/driver/TableFiles.h"
#include "game/event/BonusManager.h"
#include "game/event/SummaryTable.h"
#include "game/save/UserDataBonus.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataMoney.h"
#include "support/XmlTableWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    fuzzenv::TableFiles files(data, size);
    SummaryTable* summary = SummaryTable::getTable();
    summary->load();
    for (std::int32_t e : {-1, 0, 23, 2078}) summary->getEventPages(e);
    BonusManager::load();
    BonusManager::setBonus(0);
    BonusManager::setBonus(1);
    SummaryTable::deleteTable();
    BonusManager::release();
    UserDataBonus::initialize();
    UserDataEvent::clear();
    UserDataMoney::initialize();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using testsupport::writeXmlTable;
    const std::string texts[] = {
        writeXmlTable({{{"str_title", "STR_SYSTEM_MESSAGE_000"},
                        {"startEV", "EVENT_AA01_010"},
                        {"endEV1", "EVENT_MM01_170"},
                        {"check_event3", "EVENT_MM01_180"},
                        {"page_type", "SUMMARY_PAGETYPE_SHOP"},
                        {"img_no", "2"}}}),
        writeXmlTable({{{"BonusEntry1", "BonusEntry_Get_Bonuses"},
                        {"Entry1Prm1", "1"},
                        {"Entry1Prm2", "0"},
                        {"BonusEntry2", "BonusEntry_Add_Status_ALL"},
                        {"Entry2Prm1", "5"}},
                       {{"BonusEntry1", "BonusEntry_Get_Bonuses"},
                        {"Entry1Prm1", "0"},
                        {"BonusEntry3", "BonusEntry_Event_Flag_Add"},
                        {"Entry3Prm1", "EVENT_FLAG_GEN_001"},
                        {"NameStrID", "3"}}}),
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::string& t : texts) seeds.emplace_back(t.begin(), t.end());
    return seeds;
}
