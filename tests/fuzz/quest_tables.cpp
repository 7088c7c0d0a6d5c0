// The quest tables: the input is served as every one of the eighteen files,
// plain and encoded; the full load converts them and the lookups walk the
// records by number and by position.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/driver/TableFiles.h"
#include "game/quest/QuestXml.h"
#include "support/XmlTableWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    fuzzenv::TableFiles files(data, size);
    QuestXml::createInstance();
    QuestXml* q = QuestXml::getInstance();
    q->loadXml();
    for (int k = 0; k < QuestXml::kKindCount; ++k) {
        for (std::int32_t n : {-1, 0, 1, q->getMaxQuestNo(k)}) {
            const QuestData* d = q->findQuest(k, n);
            if (!d) continue;
            q->questCond(d->cond);
            if (const QuestPrizeData* p = q->questPrize(d->prize))
                for (int s = 0; s < 2; ++s)
                    if (p->kind[s] == 1) q->prizeItem(p->value[s]);
            q->deliveryItem(d->delivery.item);
            q->battleTargetGroup(d->btlTargetGroup);
            q->deliveryTargetGroup(d->dlvTargetGroup);
            q->boardQuestCond(d->boardCond);
        }
    }
    for (std::int32_t i : {-1, 0, 7, 8})
        if (const ReputationData* r = q->reputation(i)) q->reputationPointGroup(r->pointGroup);
    QuestXml::destroyInstance();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using testsupport::writeXmlTable;
    const std::string texts[] = {
        writeXmlTable({{{"QuestTag", "NORMAL_QUEST_BATTLE_003"},
                        {"isValid", "1"},
                        {"QuestCondTag", "QUEST_COND_QN01_010"},
                        {"PrizeTag", "QUEST_PRIZE_QN01_010"},
                        {"PrizeItemTag00", "QUEST_PRIZE_ITEM_000"},
                        {"PrizeNum00", "1"},
                        {"TargetName00", "MONSTER_GEN_001"},
                        {"TargetRace00", "RACE_GEN_01"},
                        {"DeliveryItemTag", "QUEST_DELIVERY_ITEM_QN01_030"},
                        {"ReputationPointGroupTag", "REPUTATION_POINT_GROUP_000"},
                        {"BtlTargetGroupTag", "BOARD_QUEST_BATTLE_TARGET_GROUP_000"},
                        {"AcceptableCondQuest0", "BOARD_QUEST_DELIVERY_001"}},
                       {{"QuestTag", "BOARD_QUEST_BATTLE_001"}, {"isValid", "2"}, {"PrizeMoney01", "100"}}}),
        "<root><!-- c --><q isValid=\"1\" QuestTag=\"NORMAL_QUEST_ONLY_TALK_256\"/></root>",
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::string& t : texts) seeds.emplace_back(t.begin(), t.end());
    return seeds;
}
