#include "game/save/UserDataManager.h"

#include <atomic>

#include "game/data/field/FieldSaveQueries.h"
#include "game/save/SystemData.h"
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
#include "game/save/UserDataMixLv.h"
#include "game/save/UserDataMixRecipe.h"
#include "game/save/UserDataMoney.h"
#include "game/save/UserDataParty.h"
#include "game/save/UserDataQuest.h"
#include "game/save/UserDataRecord.h"
#include "game/save/UserDataRuin.h"
#include "game/save/UserDataSecretBase.h"
#include "game/save/UserDataShop.h"
#include "game/store/Trophy.h"

namespace {

std::uint32_t g_managerFlags = 0;
bool g_partyInit = false;
std::atomic<UserDataManager::StepObserver> g_observer{nullptr};

enum When : std::uint8_t { kAlways, kUnlessKeepEvents, kPartySwitch, kPlayClock, kUnlessKeepHead };

struct Step {
    const char* name;
    void (*run)();
    When when;
};

// The new-game order of the blocks' starting states; blocks not listed here
// keep theirs until their step is added at its place.
constexpr Step kSteps[] = {
    {"bonus", &UserDataBonus::initialize, kAlways},
    {"event", &UserDataEvent::initialize, kUnlessKeepEvents},
    {"knowledge", &UserDataKnowledge::clear, kAlways},
    {"item", &UserDataItem::reset, kAlways},
    {"money", &UserDataMoney::initialize, kAlways},
    {"party", &UserDataParty::initialize, kPartySwitch},
    {"fieldmap", &UserDataFMap::initialize, kAlways},
    {"friend", &UserDataFriend::initialize, kAlways},
    {"library", &UserDataLibrary::initialize, kAlways},
    {"time", &UserDataTime::initialize, kPlayClock},
    {"fieldmap_effect", &UserDataFMapEffect::initialize, kAlways},
    {"event_check", &UserDataEventCheck::initialize, kAlways},
    {"date", &UserDataDate::initialize, kAlways},
    {"global", &UserDataGlobal::initialize, kAlways},
    {"mix_recipe", &UserDataMixRecipe::initialize, kAlways},
    {"mix_lv", &UserDataMixLv::setMaxLv, kAlways},
    {"explore_equip", &UserDataExploreEquip::initialize, kAlways},
    {"shop", &UserDataShop::initialize, kAlways},
    {"system", &UserDataSystem::initialize, kAlways},
    {"dlcbgm", &UserDataDLCBgm::initialize, kAlways},
    {"achievement", &UserDataAchievement::initialize, kAlways},
    {"quest", &UserDataQuest::clear, kAlways},
    {"dlc", &UserDataDLC::initialize, kUnlessKeepHead},
    {"PlayGo", &UserDataPlayGo::initialize, kUnlessKeepHead},
    {"info", &UserDataInfo::initialize, kUnlessKeepHead},
    {"costume", &UserDataCostume::initialize, kAlways},
    {"secret_base", &UserDataSecretBase::initialize, kAlways},
    {"ruin", &UserDataRuin::initialize, kAlways},
    {"collectData", &UserDataCollectData::initialize, kAlways},
    {"battlescore", &UserDataBattleScore::initialize, kAlways},
    {"lambRoast", &UserDataLambRoast::initialize, kAlways},
    {"Feeding", &UserDataFeeding::initialize, kAlways},
    {"weaponskin", &UserDataWeaponSkin::initialize, kAlways},
    {"record", &UserDataRecord::initialize, kAlways},
    {"AlchemyTree", &UserDataAlchemyTree::clear, kAlways},
    // The version fields once more, whatever the flags: a loaded save's
    // version served only to accept it.
    {"info_again", &UserDataInfo::initialize, kAlways},
};

bool runs(When when, bool resetPlayClock) {
    switch (when) {
        case kAlways: return true;
        case kUnlessKeepEvents: return !(g_managerFlags & UserDataManager::kKeepEvents);
        case kPartySwitch: return g_partyInit;
        case kPlayClock: return resetPlayClock;
        case kUnlessKeepHead: return !(g_managerFlags & UserDataManager::kKeepHead);
    }
    return true;
}

}  // namespace

void UserDataManager::setupStorage() {
    UserDataItem::setup();
    Trophy::listenToItemKnowledge();
    FieldSaveQueries queries;
    queries.getEventExecFlag = [](std::int32_t event) { return UserDataEvent::getExecFlag(event) != 0; };
    queries.isNoticeSeen = [](std::uint32_t notice) {
        return notice > 0x7FFFFFFFu || UserDataFMap::isDispNotice(std::int32_t(notice));
    };
    queries.hasPastAppData = [] { return SystemData::getHasPastAppDataFlag(); };
    setFieldSaveQueries(&queries);

    // The day change steps the save blocks' own daily state; the field and
    // the quests add theirs to these.
    UserDataDate::Hooks hooks = UserDataDate::getHooks();
    hooks.shopPassDays = &UserDataShop::passDays;
    hooks.feedingPassDay = &UserDataFeeding::passDay;
    hooks.fieldMapDays = &UserDataFMap::updateDate;
    UserDataDate::setHooks(&hooks);
}

void UserDataManager::releaseStorage() {
    UserDataDate::Hooks hooks = UserDataDate::getHooks();
    hooks.shopPassDays = nullptr;
    hooks.feedingPassDay = nullptr;
    hooks.fieldMapDays = nullptr;
    UserDataDate::setHooks(&hooks);
    UserDataKnowledge::setItemKnownListener(nullptr);
    setFieldSaveQueries(nullptr);
    UserDataFMap::releaseLists();
}

void UserDataManager::initialize(bool resetPlayClock) {
    const StepObserver observer = g_observer.load();
    for (const Step& step : kSteps) {
        if (!runs(step.when, resetPlayClock)) continue;
        if (observer) observer(step.name);
        step.run();
    }
    g_managerFlags = 0;
}

void UserDataManager::initializeAfterHead() {
    setInitFlags(kKeepHead);
    initialize(true);
}

void UserDataManager::setInitFlags(std::uint32_t mask) { g_managerFlags |= mask; }
void UserDataManager::clearInitFlags() { g_managerFlags = 0; }
bool UserDataManager::hasInitFlag(std::uint32_t mask) { return (g_managerFlags & mask) != 0; }
void UserDataManager::setPartyInitEnabled(bool on) { g_partyInit = on; }
bool UserDataManager::isPartyInitEnabled() { return g_partyInit; }
void UserDataManager::setStepObserver(StepObserver observer) { g_observer.store(observer); }
