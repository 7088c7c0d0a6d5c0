#include "game/save/UserDataBinder.h"

#include <cstring>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/save/SystemData.h"
#include "game/save/SystemDataOption.h"
#include "game/save/UserDataAchievement.h"
#include "game/save/UserDataAlchemyTree.h"
#include "game/save/UserDataBattleScore.h"
#include "game/save/UserDataBonus.h"
#include "game/save/UserDataCollectData.h"
#include "game/save/UserDataContent.h"
#include "game/save/UserDataCostume.h"
#include "game/save/UserDataDate.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataExploreEquip.h"
#include "game/save/UserDataFMap.h"
#include "game/save/UserDataFeeding.h"
#include "game/save/UserDataFriend.h"
#include "game/save/UserDataInfo.h"
#include "game/save/UserDataItem.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataLambRoast.h"
#include "game/save/UserDataLibrary.h"
#include "game/save/UserDataManager.h"
#include "game/save/UserDataMixLv.h"
#include "game/save/UserDataMixRecipe.h"
#include "game/save/UserDataMoney.h"
#include "game/save/UserDataParty.h"
#include "game/save/UserDataQuest.h"
#include "game/save/UserDataRecord.h"
#include "game/save/UserDataRuin.h"
#include "game/save/UserDataSecretBase.h"
#include "game/save/UserDataShop.h"
#include "game/store/AchievementNotice.h"

namespace {

constexpr const char* kBinderFile = "UserDataBinder";
void (*g_memoReset)() = nullptr;
constexpr std::uint32_t kFirstChunk = UserDataChunkIO::kImageHeaderSize;

template <class T>
void addBlock(UserDataBinder::BlockList& list) {
    list.push_back(std::make_unique<T>());
}

}  // namespace

UserDataBinder::BlockList UserDataBinder::createUserBlocks() {
    BlockList l;
    addBlock<UserDataInfo>(l);
    addBlock<UserDataPlayGo>(l);
    addBlock<UserDataDLC>(l);
    addBlock<UserDataEvent>(l);
    addBlock<UserDataKnowledge>(l);
    addBlock<UserDataMoney>(l);
    addBlock<UserDataParty>(l);
    addBlock<UserDataFMap>(l);
    addBlock<UserDataFriend>(l);
    addBlock<UserDataLibrary>(l);
    addBlock<UserDataItem>(l);
    addBlock<UserDataTime>(l);
    addBlock<UserDataFMapEffect>(l);
    addBlock<UserDataEventCheck>(l);
    addBlock<UserDataDate>(l);
    addBlock<UserDataGlobal>(l);
    addBlock<UserDataMixLv>(l);
    addBlock<UserDataExploreEquip>(l);
    addBlock<UserDataBonus>(l);
    addBlock<UserDataSystem>(l);
    addBlock<UserDataDLCBgm>(l);
    addBlock<UserDataShop>(l);
    addBlock<UserDataMixRecipe>(l);
    addBlock<UserDataAchievement>(l);
    addBlock<UserDataQuest>(l);
    addBlock<UserDataCollectData>(l);
    addBlock<UserDataCostume>(l);
    addBlock<UserDataRuin>(l);
    addBlock<UserDataSecretBase>(l);
    addBlock<UserDataBattleScore>(l);
    addBlock<UserDataLambRoast>(l);
    addBlock<UserDataFeeding>(l);
    addBlock<UserDataWeaponSkin>(l);
    addBlock<UserDataRecord>(l);
    addBlock<UserDataAlchemyTree>(l);
    return l;
}

UserDataBinder::BlockList UserDataBinder::createSystemBlocks() {
    BlockList l;
    addBlock<SystemData>(l);
    addBlock<SystemDataOption>(l);
    return l;
}

void UserDataBinder::setMemoReset(void (*reset)()) { g_memoReset = reset; }

UserDataBinder::UserDataBinder() { registerChunks(); }

UserDataBinder::UserDataBinder(BlockList user, BlockList system)
    : m_user(std::move(user)), m_system(std::move(system)) {}

UserDataBinder::~UserDataBinder() = default;

void UserDataBinder::registerChunks() {
    m_user = createUserBlocks();
    m_system = createSystemBlocks();
}

void UserDataBinder::reserveBuffers() {
    m_userImage.reserve(kUserCapacity);
    m_systemImage.reserve(kSystemCapacity);
}

bool UserDataBinder::collectData(bool isSystem) {
    PushBackArray& image = isSystem ? m_systemImage : m_userImage;
    image.reserve(isSystem ? kSystemCapacity : kUserCapacity);
    image.size = 0;
    if (!UserDataChunkIO::writeImageHeader(image)) {
        vexa::ReportAssertion(kBinderFile, __LINE__, "UserDataBinder::collectData");
        return false;
    }
    m_stream.attachBuffer(&image);
    for (const auto& block : isSystem ? m_system : m_user) {
        m_stream.beginChunk(block->getChunkName());
        block->save(m_stream);
        m_stream.endChunk();
    }
    vexa::DebugPrint("chunkData.size()=%d\n", int(image.size));
    if (m_stream.writeFailed()) {
        vexa::ReportAssertion(kBinderFile, 330, "UserDataBinder::collectData");
        return false;
    }
    return true;
}

bool UserDataBinder::collectUserData() {
    vexa::DebugPrint("+-+-+ collectUserData Start +-+-+\n");
    const bool ok = collectData(false);
    vexa::DebugPrint("+-+-+ collectUserData End +-+-+\n");
    return ok;
}

bool UserDataBinder::collectSystemData() {
    vexa::DebugPrint("+-+-+ collectSystemData Start +-+-+\n");
    const bool ok = collectData(true);
    vexa::DebugPrint("+-+-+ collectSystemData End +-+-+\n");
    return ok;
}

bool UserDataBinder::saveBeforeUser(bool withSystem) {
    UserDataInfo::Update();
    bool ok = collectUserData();
    if (withSystem) {
        if (!SystemData::updateExtraUserData()) {
            vexa::DebugPrint("___ SystemData::updateExtraUserData() failure!!!\n");
            vexa::ReportAssertion(kBinderFile, __LINE__, "UserDataBinder::saveBeforeUser");
        }
        ok = collectSystemData() && ok;
    }
    return ok;
}

bool UserDataBinder::saveBeforeSystem() { return collectSystemData(); }

void UserDataBinder::prepareUserLoad() {
    m_userImage.size = 0;
    m_userImage.reserve(kUserCapacity);
    m_userImage.resize(kUserCapacity, 0);
}

void UserDataBinder::prepareSystemLoad() {
    m_systemImage.size = 0;
    m_systemImage.reserve(kSystemCapacity);
    m_systemImage.resize(kSystemCapacity, 0);
}

std::int32_t UserDataBinder::parseData(bool isSystem) {
    PushBackArray& image = isSystem ? m_systemImage : m_userImage;
    const BlockList& blocks = isSystem ? m_system : m_user;
    if (!image.data || image.size == 0) {
        vexa::ReportAssertion(kBinderFile, 374, "UserDataBinder::parseData");
        return kEmpty;
    }
    vexa::DebugPrint("+++ chunk data size: %u\n", unsigned(image.size));
    const std::int32_t header = UserDataChunkIO::checkImageHeader(image);
    if (header != 0) return header;
    if (blocks.empty()) {
        vexa::DebugPrint("+++ load done!\n");
        return kLoaded;
    }

    // Every block looks at its chunk first, so a save the program cannot
    // take is refused before anything of the game changes.
    for (const auto& block : blocks) {
        m_stream.setBuffer(&image, kFirstChunk);
        if (m_stream.searchChunk(block->getChunkName()) && !block->accepts(m_stream)) {
            vexa::DebugPrint("LOAD_ERROR [%s]\n", block->getChunkName());
            return kRefused;
        }
    }

    std::int32_t result = kLoaded;
    for (const auto& block : blocks) {
        const char* name = block->getChunkName();
        // Every search starts at the first chunk: the order of the chunks in
        // the image does not matter.
        m_stream.setBuffer(&image, kFirstChunk);
        if (!m_stream.searchChunk(name)) {
            vexa::ReportSuperWarning(kBinderFile, 468, "UserDataBinder::parseData",
                                     "SEARCHCHUNK FAILED[%-20s]\n", name);
            continue;
        }
        vexa::DebugPrint("LOAD[%-20s] size=%6d\n", name, int(m_stream.getChunkSize()));
        if (!block->load(m_stream)) {
            vexa::DebugPrint("LOAD_ERROR [%s]\n", name);
            if (std::strcmp(name, "info") == 0)
                result = kRefused;
            else if (result == kLoaded)
                vexa::ReportAssertion(kBinderFile, 443, "UserDataBinder::parseData");
        }
        // After the head blocks every later block starts from its new-game
        // state, so a chunk the image lacks leaves no data of the game before.
        if (!isSystem && std::strcmp(name, "dlc") == 0) {
            if (result != kLoaded) return result;
            UserDataManager::initializeAfterHead();
        }
    }
    if (result >= 0) {
        vexa::DebugPrint("+++ load done!\n");
        return kLoaded;
    }
    return result;
}

std::int32_t UserDataBinder::parseUserData() {
    vexa::DebugPrint("+-+-+ parseUserData Start +-+-+\n");
    const std::int32_t r = parseData(false);
    vexa::DebugPrint("+-+-+ parseUserData End +-+-+\n");
    return r;
}

std::int32_t UserDataBinder::parseSystemData() {
    vexa::DebugPrint("+-+-+ parseSystemData Start +-+-+\n");
    const std::int32_t r = parseData(true);
    vexa::DebugPrint("+-+-+ parseSystemData End +-+-+\n");
    return r;
}

std::int32_t UserDataBinder::loadAfterUser() {
    const std::int32_t r = parseUserData();
    if (r < 0) {
        vexa::ReportWarning(kBinderFile, __LINE__, "UserDataBinder::loadAfterUser");
        return r;
    }
    AchievementNotice::clearAll();
    UserDataKnowledge::convertVersion();
    // The tools' effects are not saved: they follow the loaded equipment.
    UserDataExploreEquip::recalcExploreEffects();
    if (g_memoReset) g_memoReset();
    return kLoaded;
}

std::int32_t UserDataBinder::loadAfterSystem() {
    const std::int32_t r = parseSystemData();
    if (r < 0) {
        vexa::ReportWarning(kBinderFile, __LINE__, "UserDataBinder::loadAfterSystem");
        return r;
    }
    SystemDataOption::applyOption();
    return kLoaded;
}
