// The chunks of the info, bonus, record, ruin, synthesis, statistics,
// library, equipment, party, quest, feeding, knowledge and shop blocks: each block looks for its chunk in the input
// and loads it, then its accessors run over what it read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/save/UserDataBonus.h"
#include "game/save/UserDataCollectData.h"
#include "game/save/UserDataCostume.h"
#include "game/save/UserDataExploreEquip.h"
#include "game/save/UserDataFeeding.h"
#include "game/save/UserDataInfo.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataLambRoast.h"
#include "game/save/UserDataLibrary.h"
#include "game/save/UserDataMixLv.h"
#include "game/save/UserDataMixRecipe.h"
#include "game/save/UserDataParty.h"
#include "game/save/UserDataQuest.h"
#include "game/save/UserDataRecord.h"
#include "game/save/UserDataRuin.h"
#include "game/save/UserDataSecretBase.h"
#include "game/save/UserDataShop.h"

namespace {

template <class Block>
void loadFrom(const std::vector<std::uint8_t>& bytes) {
    SaveStream stream(bytes);
    Block block;
    if (UserDataBase::findEntry(stream, Block::kChunkName)) block.load(stream);
}

template <class Block>
std::vector<std::uint8_t> chunkOf() {
    SaveStream out;
    Block block;
    UserDataBase::openEntry(out, Block::kChunkName);
    block.save(out);
    UserDataBase::closeEntry(out);
    return out.data;
}

void resetAll() {
    UserDataInfo::initialize();
    UserDataBonus::initialize();
    UserDataRecord::initialize();
    UserDataRuin::initialize();
    UserDataMixLv::setMaxLv();
    UserDataMixRecipe::initialize();
    UserDataCollectData::initialize();
    UserDataLibrary::initialize();
    UserDataExploreEquip::initialize();
    UserDataLambRoast::initialize();
    UserDataSecretBase::initialize();
    UserDataCostume::initialize();
    UserDataParty::reset();
    UserDataQuest::initialize();
    UserDataFeeding::initialize();
    UserDataKnowledge::initialize();
    UserDataShop::initialize();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    loadFrom<UserDataInfo>(bytes);
    loadFrom<UserDataBonus>(bytes);
    loadFrom<UserDataRecord>(bytes);
    loadFrom<UserDataRuin>(bytes);
    loadFrom<UserDataMixLv>(bytes);
    loadFrom<UserDataMixRecipe>(bytes);
    loadFrom<UserDataCollectData>(bytes);
    loadFrom<UserDataLibrary>(bytes);
    loadFrom<UserDataExploreEquip>(bytes);
    loadFrom<UserDataLambRoast>(bytes);
    loadFrom<UserDataSecretBase>(bytes);
    loadFrom<UserDataCostume>(bytes);
    loadFrom<UserDataParty>(bytes);
    loadFrom<UserDataQuest>(bytes);
    loadFrom<UserDataFeeding>(bytes);
    loadFrom<UserDataKnowledge>(bytes);
    loadFrom<UserDataShop>(bytes);
    for (std::int32_t goods = 0; goods < UserDataShop::kGoodsCount; ++goods)
        (void)UserDataShop::isRandomItemEmpty(UserDataShop::getItemData(goods)->randomSlot);
    std::vector<Party*> squad;
    UserDataParty::getSquadList(squad);
    std::int32_t tags[UserDataParty::kSquadSlots];
    UserDataParty::getSquadTags(tags);
    for (std::int32_t place = 0; place < UserDataParty::kBattleSlots; ++place)
        UserDataParty::setBattleControllerByIndex(UserDataParty::getBattleMember(place));
    UserDataQuest::addReceivedQuestSaveData(UserDataQuest::kKindBoardDelivery, 3);
    UserDataQuest::addReputationPoint(2, -5);
    (void)UserDataFeeding::getRestFeedNum();
    UserDataKnowledge::convertVersion();
    (void)UserDataSecretBase::referPlantData(0);
    for (std::int32_t n = 0; n < UserDataRuin::kMemoryPieceCount; ++n)
        (void)UserDataRuin::findDeployedPiece(UserDataRuin::getDeployedPiece(n));
    (void)UserDataMixLv::updateLv();
    (void)UserDataMixLv::getNextExp();
    UserDataExploreEquip::recalcExploreEffects();
    UserDataCollectData::addData(UserDataCollectData::kKillEnemy, 5, 3);
    resetAll();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    resetAll();
    UserDataRuin::setDeployedPiece(3, 7);
    UserDataMixRecipe::setBookmarkFlag(425, true);
    UserDataCollectData::addData(UserDataCollectData::kUseItem, 9, 4);
    UserDataRecord::setTrophyUnlock(39, true);
    UserDataLambRoast::updateMaxChainPrizeGiven(3);
    UserDataParty::setSquadSlot(0, 2);
    UserDataParty::setBattleMember(1, 2);
    UserDataQuest::addReceivedQuestSaveData(UserDataQuest::kKindBattle, 9);
    std::vector<std::vector<uint8_t>> seeds = {
        chunkOf<UserDataInfo>(),        chunkOf<UserDataBonus>(),      chunkOf<UserDataRecord>(),
        chunkOf<UserDataRuin>(),        chunkOf<UserDataMixLv>(),      chunkOf<UserDataMixRecipe>(),
        chunkOf<UserDataCollectData>(), chunkOf<UserDataLibrary>(),    chunkOf<UserDataExploreEquip>(),
        chunkOf<UserDataLambRoast>(),   chunkOf<UserDataSecretBase>(), chunkOf<UserDataCostume>(),
        chunkOf<UserDataParty>(),       chunkOf<UserDataQuest>(),      chunkOf<UserDataFeeding>(),
        chunkOf<UserDataKnowledge>(),   chunkOf<UserDataShop>()};
    resetAll();
    return seeds;
}
