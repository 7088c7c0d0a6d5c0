#include "game/app/mode/GameModeSaveLoad.h"

#include <string>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "framework/core/QVFramework.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/app/mode/GameModeUtil.h"
#include "game/data/InputStrID.h"
#include "game/data/system/SystemMessageXml.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonSelect.h"
#include "game/event/EventMessageLogManager.h"
#include "game/field/chara/FMCharacterCore.h"
#include "game/field/world/FMEntityAccess.h"
#include "game/field/world/FMWorld.h"
#include "game/save/SaveLoadDialog.h"
#include "game/save/SaveLoadManager.h"
#include "game/save/SaveLoadMisc.h"
#include "game/save/SystemData.h"
#include "game/save/UserDataBinder.h"
#include "game/save/UserDataEvent.h"
#include "game/sound/EventSoundService.h"
#include "game/ui/Ipu.h"
#include "game/ui/NoticeWindow.h"
#include "game/ui/UIScreenPointer.h"

namespace {

std::int32_t (*gSaveLoadPresentMap)() = nullptr;
bool gSaveLoadSystemSaveRequest = false;

constexpr std::uint32_t kSaveLoadMenuTitle = 0x40003E;
constexpr std::uint32_t kSaveLoadYes = 0x400047;
constexpr std::uint32_t kSaveLoadNo = 0x400048;
constexpr std::uint32_t kSaveLoadNoticeLabel = 0x3E0032;
constexpr std::int32_t kSaveLoadQuestionTitle = 7;
constexpr std::int32_t kSaveLoadQuestionQuit = 1066;
constexpr std::int32_t kSaveLoadDamagedMessage = 1;
constexpr std::int32_t kSaveLoadVersionRefused = -5;
constexpr std::int32_t kSaveLoadDamaged = -3;
constexpr std::uint32_t kSaveLoadClearSaveMode = 9;
constexpr std::uint32_t kSaveLoadMusicMode = 23;
constexpr std::uint32_t kSaveLoadCostumeMode = 26;
constexpr std::uint32_t kSaveLoadHousingMode = 43;
constexpr std::uint32_t kSaveLoadFieldMode = 0;

struct SaveLoadMenuLine {
    std::uint32_t text;
    std::uint32_t value;
};

bool saveLoadEventRaised(std::int32_t event) { return UserDataEvent::getExecFlag(event) != 0; }

}  // namespace

GameModeSaveLoad::GameModeSaveLoad(GameModeManager* manager, IGameMode* owner)
    : GameModeBase(manager, kModeType),
      owner_(owner),
      pictures_(std::make_unique<IpuManager>()),
      menu_(std::make_unique<BalloonSelect>(1)),
      yesNo_(std::make_unique<BalloonSelect>(2)),
      message_(std::make_unique<SystemMessageData>()),
      notice_(std::make_unique<NoticeWindow>()),
      modes_(std::make_unique<UtilMode<GameModeSaveLoad>>(this)) {
    menu_->setVisible(false);
    menu_->setEnable(false);
    yesNo_->setVisible(false);
    yesNo_->setEnable(false);
    if (FMWorld* world = FMEntityAccess::getWorld()) {
        worldFlagMemo_ = world->getMenuFlag();
        world->setMenuFlag(false);
    }
}

GameModeSaveLoad::~GameModeSaveLoad() {
    if (FMWorld* world = FMEntityAccess::getWorld()) world->setMenuFlag(worldFlagMemo_);
    dialog_.reset();
    binder_.reset();
    modes_.reset();
    notice_.reset();
    message_.reset();
    yesNo_.reset();
    menu_.reset();
    pictures_.reset();
}

IGameMode* GameModeSaveLoad::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data) {
    return new GameModeSaveLoad(manager, static_cast<IGameMode*>(data.ownerParam));
}

void GameModeSaveLoad::registerMode() {
    GameModeFactory::registerCreator(kModeType, &GameModeSaveLoad::create);
}

void GameModeSaveLoad::setPresentMapQuery(std::int32_t (*query)()) { gSaveLoadPresentMap = query; }
void GameModeSaveLoad::setSystemSaveRequest(bool on) { gSaveLoadSystemSaveRequest = on; }
bool GameModeSaveLoad::isSystemSaveRequested() { return gSaveLoadSystemSaveRequest; }

void GameModeSaveLoad::initialize() {
    using M = GameModeSaveLoad;
    modes_->addMode(&M::enterMenu, &M::updateMenu, &M::leaveMenu);
    modes_->addMode(&M::enterConfirm, &M::updateConfirm, &M::leaveConfirm);
    modes_->addMode(&M::enterTransition, &M::updateTransition, nullptr);
    modes_->addMode(&M::enterSave, &M::updateSaveLoad, nullptr);
    modes_->addMode(&M::enterLoad, &M::updateSaveLoad, nullptr);
    modes_->addMode(&M::enterSystemSave, &M::updateSaveLoad, &M::leaveSystemSave);
    modes_->addMode(&M::enterClearSave, nullptr, nullptr);
    modes_->addMode(&M::enterMusic, nullptr, nullptr);
    modes_->addMode(&M::enterReturnToTitle, nullptr, nullptr);
    modes_->addMode(&M::enterCostume, nullptr, nullptr);
    modes_->addMode(&M::enterHousingFirst, nullptr, nullptr);
    modes_->addMode(&M::enterHousingSecond, nullptr, nullptr);
    modes_->addMode(&M::enterQuit, nullptr, nullptr);
    modes_->addMode(&M::enterDataModified, &M::updateDataModified, nullptr);
    modes_->addMode(&M::enterVersionMismatch, &M::updateVersionMismatch, nullptr);
    // The system data's first flag follows a story that has begun.
    if (SystemData::record().eventFlag[0] == 0 && UserDataEvent::getEventFlag(1) != 0)
        SystemData::record().eventFlag[0] = 1;
    modes_->changeMode(kModeMenu);
}

bool GameModeSaveLoad::handleInputs(float dt) {
    menu_->handleInputs(dt);
    yesNo_->handleInputs(dt);
    if (!pictures_->isPictureVisible()) message_->handleInputs(dt);
    if (dialog_) dialog_->handleInputs(dt);
    return true;
}

bool GameModeSaveLoad::update(float dt) {
    if (owner_ && !busyWithData_) owner_->update(dt);
    if (end_) {
        menu_->setEnable(false);
        pictures_->setPicture(1, false, 1);
        requestPop(getLayer());
        return true;
    }
    pictures_->update(dt);
    yesNo_->animate(dt);
    message_->update(dt);
    notice_->update(dt);
    if (dialog_) dialog_->animate(dt);
    modes_->update(dt);
    menu_->animate(dt);
    menuResult_ = menu_->getResult();
    return true;
}

bool GameModeSaveLoad::render() {
    if (getMode() == kModeClearSave) {
        beginPostEffect(false);
        return true;
    }
    if (owner_) owner_->render();
    menu_->render();
    message_->render();
    notice_->render();
    yesNo_->render();
    pictures_->render();
    if (dialog_) dialog_->render();
    if (UIScreenPointer* pointer = UIScreenPointer::getInstance()) pointer->render();
    return true;
}

UserDataBinder& GameModeSaveLoad::binder() {
    if (!binder_) {
        binder_ = std::make_unique<UserDataBinder>();
        binder_->reserveBuffers();
    }
    return *binder_;
}

SaveLoadDialog& GameModeSaveLoad::dialog() {
    if (!dialog_) dialog_ = std::make_unique<SaveLoadDialog>();
    return *dialog_;
}

// ---- menu

void GameModeSaveLoad::buildMenu() {
    const std::int32_t map = gSaveLoadPresentMap ? gSaveLoadPresentMap() : -1;
    const bool housing = map == 0 && saveLoadEventRaised(252);
    const SaveLoadMenuLine all[] = {
        {0x440001, kLineSave},          {0x440002, kLineLoad},    {0x44000C, kLineHousingFirst},
        {0x44000D, kLineHousingSecond}, {0x44000A, kLineCostume}, {0x440007, kLineMusic},
        {0x44000E, kLineClearSave},     {0x440009, kLineTitle},   {0x440024, kLineQuit}};
    std::vector<std::uint32_t> ids;
    lineValues_.clear();
    for (const SaveLoadMenuLine& line : all) {
        if ((line.value == kLineHousingFirst || line.value == kLineHousingSecond) && !housing) continue;
        if (line.value == kLineMusic && !saveLoadEventRaised(1623)) continue;
        if (line.value == kLineClearSave && UserDataEvent::getEventFlag(1) != 2) continue;
        ids.push_back(line.text);
        lineValues_.push_back(line.value);
    }
    menu_->setBalloonSelect(ids, kSaveLoadMenuTitle);
    menu_->setBalloonSelectLineValueData(lineValues_);
    const float position[4] = {70.0f, 225.0f, 0.0f, 0.0f};
    menu_->setPos(position);
    menuBuilt_ = true;
}

void GameModeSaveLoad::enterMenu() {
    if (!menuBuilt_) buildMenu();
    menu_->setVisible(true);
    menu_->setEnable(true);
    menu_->fadeIn();
}

std::int32_t GameModeSaveLoad::updateMenu(float) {
    if (menuResult_ == 1) {
        end_ = true;
        return 0;
    }
    if (menuResult_ != 0) return 0;
    menuResult_ = -1;
    switch (std::uint32_t(menu_->getCursorValue())) {
        case kLineSave:
            transitionTo(kModeSave, 0.01f, true, true, false);
            break;
        case kLineLoad:
            transitionTo(kModeLoad, 0.01f, true, true, false);
            break;
        case kLineClearSave:
            transitionTo(kModeClearSave, 0.01f, true, true, false);
            break;
        case kLineMusic:
            modes_->changeMode(kModeMusic);
            break;
        case kLineCostume:
            modes_->changeMode(kModeCostume);
            break;
        case kLineHousingFirst:
            modes_->changeMode(kModeHousingFirst);
            break;
        case kLineHousingSecond:
            modes_->changeMode(kModeHousingSecond);
            break;
        case kLineTitle:
            ask(kSaveLoadQuestionTitle, kModeReturnToTitle, true, 1);
            break;
        case kLineQuit:
            ask(kSaveLoadQuestionQuit, kModeQuit, true, 1);
            break;
        default:
            break;
    }
    return 0;
}

void GameModeSaveLoad::leaveMenu() { menu_->setEnable(false); }

// ---- questions and transitions

void GameModeSaveLoad::ask(std::int32_t question, std::uint32_t target, bool endOnNo,
                           std::int32_t defaultAnswer) {
    question_ = question;
    confirmTarget_ = target;
    endOnNo_ = endOnNo;
    defaultAnswer_ = defaultAnswer;
    confirmReturn_ = getMode();
    modes_->changeMode(kModeConfirm);
}

void GameModeSaveLoad::enterConfirm() {
    message_->openMessage(question_);
    if (Balloon* b = message_->getBalloon()) b->setAdvanceEnabled(false);
    yesNo_->setBalloonSelect(std::vector<std::uint32_t>{kSaveLoadYes, kSaveLoadNo}, std::string());
    yesNo_->setBalloonSelectLineValueData(std::vector<std::uint32_t>{0, 1});
    yesNo_->setCursor(defaultAnswer_);
    yesNo_->setVisible(true);
    yesNo_->setEnable(true);
    yesNo_->fadeIn();
    yesNo_->animate(0.32f);
}

std::int32_t GameModeSaveLoad::updateConfirm(float) {
    const std::int32_t result = yesNo_->getResult();
    if (result != 0 && result != 1) return 0;
    const bool yes = result == 0 && yesNo_->getCursorValue() == 0;
    yesNo_->setVisible(false);
    message_->close();
    if (yes)
        transitionTo(confirmTarget_, 1.5f, true, true, true);
    else if (endOnNo_)
        end_ = true;
    else
        modes_->changeMode(confirmReturn_);
    return 0;
}

void GameModeSaveLoad::leaveConfirm() { yesNo_->setEnable(false); }

void GameModeSaveLoad::transitionTo(std::uint32_t target, float delay, bool fade, bool waitPictures,
                                    bool stopMusic) {
    transitionTarget_ = target;
    delay_ = delay;
    fade_ = fade;
    waitPictures_ = waitPictures;
    stopMusic_ = stopMusic;
    modes_->changeMode(kModeTransition);
}

void GameModeSaveLoad::enterTransition() {
    if (fade_) {
        pictures_->clearPicture();
        pictures_->crossFadePicture(2, 0.3f);
    }
    if (stopMusic_)
        if (IEventSoundService* sound = EventSound::getService()) sound->stopBGM(0, 0.5f);
}

std::int32_t GameModeSaveLoad::updateTransition(float dt) {
    delay_ -= dt;
    if (delay_ > 0.0f) return 0;
    if (waitPictures_ && pictures_->isPictureVisible()) return 0;
    modes_->changeMode(transitionTarget_);
    return 0;
}

// ---- save and load

void GameModeSaveLoad::enterSave() {
    busyWithData_ = true;
    vexa::DebugPrint("@@@ save\n");
    UserDataBinder& b = binder();
    b.saveBeforeUser(false);
    if (SystemData::updateExtraUserData()) {
        b.saveBeforeSystem();
        dialog().Boot(SaveLoadDialog::kUserSave, &b.userImage(), &b.systemImage());
    } else {
        dialog().Boot(SaveLoadDialog::kUserSave, &b.userImage(), nullptr);
    }
}

void GameModeSaveLoad::enterLoad() {
    busyWithData_ = true;
    vexa::DebugPrint("@@@ load\n");
    binder().prepareUserLoad();
    dialog().Boot(SaveLoadDialog::kUserLoad, &binder().userImage(), nullptr);
}

void GameModeSaveLoad::enterSystemSave() {
    SystemData::updateExtraUserData();
    vexa::DebugPrint("@@@ system save\n");
    binder().saveBeforeSystem();
    dialog().Boot(SaveLoadDialog::kSystemSave, &binder().systemImage(), nullptr);
    systemSaveRunning_ = true;
}

void GameModeSaveLoad::leaveSystemSave() { systemSaveRunning_ = false; }

std::int32_t GameModeSaveLoad::updateSaveLoad(float) {
    if (!dialog_ || !dialog_->isIdle()) return 0;
    SaveLoadManager* manager = SaveLoadDialog::GetManager();
    const std::int32_t status = manager ? manager->getStatus() : SaveLoadManager::kNothing;
    switch (status) {
        case SaveLoadDialog::kStatusSaveCancelled:
        case SaveLoadDialog::kStatusLoadCancelled:
            end_ = true;
            break;
        case SaveLoadManager::kSaveFailed:
        case SaveLoadManager::kLoadFailed:
            vexa::ReportWarning(__FILE__, __LINE__, "GameModeSaveLoad::updateSaveLoad");
            end_ = true;
            break;
        case SaveLoadManager::kSaved:
        case 11:
            if (gSaveLoadSystemSaveRequest) {
                gSaveLoadSystemSaveRequest = false;
                if (systemSaveRunning_) {
                    vexa::ReportWarning(__FILE__, __LINE__, "GameModeSaveLoad::updateSaveLoad");
                    end_ = true;
                } else {
                    transitionTo(kModeSystemSave, 0.01f, false, false, false);
                }
            } else {
                end_ = true;
            }
            break;
        case SaveLoadManager::kLoaded:
        case 13: {
            const std::int32_t result = binder().loadAfterUser();
            if (result == kSaveLoadVersionRefused || result == kSaveLoadDamaged) {
                pictures_->crossFadePicture(-1, 0.3f);
                menu_->setVisible(false);
                busyWithData_ = false;
                modes_->changeMode(result == kSaveLoadVersionRefused ? kModeVersionMismatch
                                                                     : kModeDataModified);
                break;
            }
            vexa::DebugPrint(
                "+++ "
                "\xE3\x83\x81\xE3\x82\xA7\xE3\x83\xB3\xE3\x82\xB8\xE3\x82\xB7\xE3\x83\xBC\xE3\x83\xB3!!!!!!"
                "\n");
            SaveLoadMisc::ChangeScene(getGameModeManager());
            GameModeUtil::resetFieldTransition();
            if (EventMessageLogManager* log = EventMessageLogManager::getInstance()) log->clear();
            end_ = true;
            break;
        }
        default:
            // Still running; any other final status (an entry that vanished)
            // ends the mode rather than leaving it waiting.
            if (!SaveLoadDialog::IsRunningStatus(status)) end_ = true;
            break;
    }
    return 0;
}

// ---- destinations

void GameModeSaveLoad::replaceWith(const GAMEMODE_CREATE_DATA& data) { requestChange(0, data); }

void GameModeSaveLoad::enterClearSave() {
    GAMEMODE_CREATE_DATA data(kSaveLoadClearSaveMode);
    data.clearSave = true;
    replaceWith(data);
}

void GameModeSaveLoad::enterMusic() {
    GAMEMODE_CREATE_DATA data(kSaveLoadMusicMode);
    data.modeParams[0] = std::int32_t(kModeType);
    replaceWith(data);
}

void GameModeSaveLoad::enterReturnToTitle() {
    GAMEMODE_CREATE_DATA data(kSaveLoadFieldMode);
    data.setTitle();
    requestAllPop(getLayer());
    requestPush(getLayer(), data);
}

void GameModeSaveLoad::enterCostume() {
    GAMEMODE_CREATE_DATA data(kSaveLoadCostumeMode);
    data.setCostume(true);
    replaceWith(data);
    if (FMCharacterCore* characters = FMEntityAccess::getCharacterCore()) characters->clearNpcs();
}

void GameModeSaveLoad::enterHousingFirst() {
    GAMEMODE_CREATE_DATA data(kSaveLoadHousingMode);
    data.setHousing(false);
    replaceWith(data);
}

void GameModeSaveLoad::enterHousingSecond() {
    GAMEMODE_CREATE_DATA data(kSaveLoadHousingMode);
    data.setHousing(true);
    replaceWith(data);
}

void GameModeSaveLoad::enterQuit() {
    if (brisal::QVFramework* fw = brisal::QVFramework::instance()) fw->requestEnd();
}

// ---- notices

// Damaged data at a save point: the notice, then back to the menu. The
// running game is kept (the damaged image was never applied).
void GameModeSaveLoad::enterDataModified() {
    vexa::DebugPrint("+++ data modified +++\n");
    message_->openMessage(kSaveLoadDamagedMessage);
    if (Balloon* b = message_->getBalloon()) b->setAdvanceEnabled(true);
    afterNotice_ = kModeMenu;
}

std::int32_t GameModeSaveLoad::updateDataModified(float) {
    if (message_->getState() != SystemMessageData::kFinished &&
        message_->getState() != SystemMessageData::kShowing)
        return 0;
    if (message_->getState() == SystemMessageData::kShowing) {
        const Balloon* b = message_->getBalloon();
        const bool ended =
            !b || b->getState() == Balloon::kStateClosing || b->getState() == Balloon::kStateIdle;
        if (!ended) return 0;
    }
    menu_->setEnable(true);
    modes_->changeMode(afterNotice_);
    return 0;
}

void GameModeSaveLoad::enterVersionMismatch() {
    vexa::DebugPrint("+++ App Version mismatch +++\n");
    std::string text;
    SaveLoadMisc::GetVersionMismatchMessage(text);
    notice_->SetWindowInfo(0, text.c_str(), 0xFFFFFFFFu);
    notice_->open();
    afterNotice_ = kModeMenu;
}

std::int32_t GameModeSaveLoad::updateVersionMismatch(float) {
    if (notice_->isPlaying()) return 0;
    if (notice_->isOpen()) {
        if (InputStrID::isButton(2, 1, kSaveLoadNoticeLabel, 1) ||
            InputStrID::isButton(1, 1, kSaveLoadNoticeLabel, 1))
            notice_->close();
        return 0;
    }
    menu_->setEnable(true);
    modes_->changeMode(afterNotice_);
    return 0;
}
