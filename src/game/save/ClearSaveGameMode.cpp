#include "game/save/ClearSaveGameMode.h"

#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/data/InputStrID.h"
#include "game/data/PadConStrID.h"
#include "game/data/field/FMDataFieldMapXml.h"
#include "game/event/BalloonSelect.h"
#include "game/save/SaveLoadDialog.h"
#include "game/save/SaveLoadManager.h"
#include "game/save/SystemData.h"
#include "game/save/UserDataBinder.h"
#include "game/save/UserDataContent.h"
#include "game/save/UserDataEvent.h"
#include "game/ui/Ipu.h"
#include "game/ui/MessageWindow.h"

namespace {
constexpr std::uint32_t kClearSaveYes = 0x400047;
constexpr std::uint32_t kClearSaveNo = 0x400048;
constexpr std::uint32_t kClearSaveTitle = 0x40003e;
constexpr std::uint32_t kClearSaveQuestion[3] = {0x44003d, 0x44003e, 0x44003f};
constexpr std::uint32_t kClearSaveNotice = 0x440040;
constexpr int kClearSaveDecide = 17;

std::int32_t clearSaveStatus() {
    SaveLoadManager* m = SaveLoadDialog::GetManager();
    return m ? m->getStatus() : SaveLoadManager::kNothing;
}
}  // namespace

ClearSaveGameMode::ClearSaveGameMode(GameModeManager* manager, bool startAtOnce)
    : EventExecGameModeBase(manager, kModeType),
      modes_(std::make_unique<UtilMode<ClearSaveGameMode>>(this)),
      choice_(std::make_unique<BalloonSelect>(1)),
      message_(std::make_unique<MessageWindow>()),
      pictures_(std::make_unique<IpuManager>()),
      startAtOnce_(startAtOnce) {
    using M = ClearSaveGameMode;
    modes_->addMode(&M::enterQuestion1, &M::updateQuestion, nullptr);
    modes_->addMode(&M::enterAnswer, &M::updateAnswer1, nullptr);
    modes_->addMode(&M::enterQuestion2, &M::updateQuestion, nullptr);
    modes_->addMode(&M::enterAnswer, &M::updateAnswerGiveUp, nullptr);
    modes_->addMode(&M::enterQuestion3, &M::updateQuestion, nullptr);
    modes_->addMode(&M::enterAnswer, &M::updateAnswerGiveUp, nullptr);
    modes_->addMode(&M::enterClose, &M::updateClose, nullptr);
    modes_->addMode(&M::setupSave, &M::updateSave, nullptr);
    modes_->addMode(&M::enterSystemNotice, &M::updateSystemNotice, nullptr);
    modes_->addMode(&M::setupSystemSave, &M::updateSystemSave, nullptr);
    modes_->addMode(&M::enterFirstClearNotice, &M::updateFirstClearNotice, nullptr);
    modes_->addMode(&M::enterNoticeClose, &M::updateNoticeClose, nullptr);
    modes_->addMode(&M::enterDone, nullptr, nullptr);
    modes_->addMode(&M::enterEnd, nullptr, nullptr);

    choice_->setBalloonSelect(std::vector<std::uint32_t>{kClearSaveYes, kClearSaveNo}, kClearSaveTitle);
    choice_->setBalloonSelectLineValueData(std::vector<std::uint32_t>{0, 1});
    const float position[4] = {971.0f, 444.0f, 0.0f, 0.0f};
    choice_->setPos(position);
    choice_->clampToScreen();
    choice_->setVisible(false);
    choice_->setEnable(false);
    message_->setAlign(0x101);
    pictures_->setPicture(2, false, 1);
    previousClearFlag_ = SystemData::getClearFlag();
    previousFlag1_ = UserDataEvent::getEventFlag(1);
    if (startAtOnce_) prepareClearSave(0);
}

ClearSaveGameMode::~ClearSaveGameMode() {
    dialog_.reset();
    binder_.reset();
    choice_.reset();
    message_.reset();
    pictures_.reset();
}

IGameMode* ClearSaveGameMode::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data) {
    return new ClearSaveGameMode(manager, data.clearSave);
}

void ClearSaveGameMode::registerMode() {
    GameModeFactory::registerCreator(kModeType, &ClearSaveGameMode::create);
}

void ClearSaveGameMode::prepareClearSave(std::int32_t kind) {
    if (!binder_) {
        binder_ = std::make_unique<UserDataBinder>();
        binder_->reserveBuffers();
    }
    previousClearFlag_ = SystemData::getClearFlag();
    previousFlag1_ = UserDataEvent::getEventFlag(1);
    if (kind == 0) {
        firstClear_ = previousClearFlag_ == 0;
        SystemData::setClearFlag(1);
        UserDataEvent::setEventFlag(1, 3);
        modes_->changeMode(kQuestion1);
    } else if (kind == 1) {
        modes_->changeMode(kSystemNotice);
    } else {
        vexa::ReportAssertion("ClearSaveGameMode", 480, "ClearSaveGameMode::prepareClearSave");
    }
}

void ClearSaveGameMode::setSavePlaceVantrel() {
    const FMDataFieldMapXml* table = FMDataFieldMapXml::peekInstance();
    const auto* info = table ? table->getFieldMapInfo(0) : nullptr;
    if (!info) {
        vexa::ReportAssertion("ClearSaveGameMode", 376, "ClearSaveGameMode::setSavePlaceVantrel");
        return;
    }
    UserDataGlobal::Position p{};
    p.map = 0;
    p.facing = info->spawnRotDegree;
    p.x = info->spawnPos.x;
    p.y = info->spawnPos.y;
    p.z = info->spawnPos.z;
    p.extra0 = 0;
    p.extra1 = 0;
    UserDataGlobal::setPosition(p);
}

// ---- game-mode steps

bool ClearSaveGameMode::handleInputs(float dt) {
    choice_->handleInputs(dt);
    if (dialog_) dialog_->handleInputs(dt);
    return true;
}

bool ClearSaveGameMode::update(float dt) {
    modes_->update(dt);
    pictures_->update(dt);
    choice_->animate(dt);
    message_->update(dt);
    if (dialog_) dialog_->animate(dt);
    return true;
}

bool ClearSaveGameMode::render() {
    beginPostEffect(false);
    pictures_->render();
    message_->render();
    choice_->render();
    if (dialog_) dialog_->render();
    return true;
}

// ---- event commands (ignored when the mode started at once)

bool ClearSaveGameMode::isEventMacro(const EventCommand& command) {
    if (startAtOnce_ || command.empty()) return false;
    if (command[0] != kStartCommand && command[0] != kWaitCommand) return false;
    setSavePlaceVantrel();
    return true;
}

bool ClearSaveGameMode::eventMacroIntercept(const EventCommand& command) {
    return !startAtOnce_ && !command.empty() && command[0] == kIdleCommand;
}

bool ClearSaveGameMode::eventMacroExecSet(const EventCommand& command) {
    if (startAtOnce_ || command.empty() || command[0] != kStartCommand) return true;
    std::int32_t argument = 0;
    if (command.size() < 2)
        vexa::ReportAssertion("ClearSaveGameMode", 205, "getEventSequenceData");
    else
        argument = std::int32_t(command[1]);
    prepareClearSave(argument);
    busy_ = true;
    return true;
}

bool ClearSaveGameMode::eventMacroExecWait(float, const EventCommand& command) {
    if (startAtOnce_ || command.empty() || command[0] != kWaitCommand) return true;
    if (busy_) return false;
    dialog_.reset();
    binder_.reset();
    return true;
}

// ---- modes

std::int32_t ClearSaveGameMode::answer() const {
    const std::int32_t result = choice_->getResult();
    if (result == 0) return choice_->getCursorValue() == 0 ? 0 : 1;
    return result == 1 ? 1 : -1;
}

void ClearSaveGameMode::ask(std::uint32_t textId) {
    choice_->setVisible(true);
    choice_->setEnable(false);
    if (PadConStrID* pad = choice_->getMenu()) pad->setEnableStrID(31, 1, 0x400042);
    choice_->fadeIn();
    message_->setText(textId);
    message_->open();
}

void ClearSaveGameMode::enterQuestion1() { ask(kClearSaveQuestion[0]); }
void ClearSaveGameMode::enterQuestion2() { ask(kClearSaveQuestion[1]); }
void ClearSaveGameMode::enterQuestion3() { ask(kClearSaveQuestion[2]); }

std::int32_t ClearSaveGameMode::updateQuestion(float) {
    if (choice_->isFading() || message_->isPlaying()) return 0;
    modes_->changeMode(getMode() + 1);
    return 0;
}

void ClearSaveGameMode::enterAnswer() { choice_->setEnable(true); }

std::int32_t ClearSaveGameMode::updateAnswer1(float) {
    const std::int32_t a = answer();
    if (a < 0) return 0;
    nextMode_ = a == 0 ? kSave : (startAtOnce_ ? kEnd : kQuestion2);
    choice_->setEnable(false);
    modes_->changeMode(kClose);
    return 0;
}

// Questions 2 and 3 ask whether to give up: yes ends without saving.
std::int32_t ClearSaveGameMode::updateAnswerGiveUp(float) {
    const std::int32_t a = answer();
    if (a < 0) return 0;
    if (a == 0) {
        UserDataEvent::setEventFlag(1, previousFlag1_);
        nextMode_ = kDone;
    } else {
        nextMode_ = kSave;
    }
    choice_->setEnable(false);
    modes_->changeMode(kClose);
    return 0;
}

void ClearSaveGameMode::enterClose() {
    if (choice_->isVisible()) choice_->fadeOut();
    message_->close();
}

std::int32_t ClearSaveGameMode::updateClose(float) {
    if ((choice_->isVisible() && choice_->isFading()) || message_->isPlaying()) return 0;
    choice_->setVisible(false);
    modes_->changeMode(nextMode_);
    return 0;
}

void ClearSaveGameMode::setupSave() {
    if (!binder_) {
        vexa::ReportAssertion("ClearSaveGameMode", 706, "ClearSaveGameMode::setupSave");
        return;
    }
    UserDataGlobal::addClearCount(1);
    binder_->saveBeforeUser(false);
    if (!dialog_) dialog_ = std::make_unique<SaveLoadDialog>();
    dialog_->Boot(SaveLoadDialog::kUserSave, &binder_->userImage(), nullptr);
}

std::int32_t ClearSaveGameMode::updateSave(float) {
    if (dialog_ && !dialog_->isIdle()) return 0;
    if (SaveLoadDialog::IsFinalWithoutError(clearSaveStatus())) {
        modes_->changeMode(kSystemSave);
        return 0;
    }
    UserDataGlobal::subClearCount(1);
    modes_->changeMode(startAtOnce_ ? kEnd : kQuestion3);
    return 0;
}

void ClearSaveGameMode::enterSystemNotice() {
    message_->setText(kClearSaveNotice);
    message_->open();
}

std::int32_t ClearSaveGameMode::updateSystemNotice(float) {
    if (message_->isPlaying()) return 0;
    if (!InputStrID::isButton(kClearSaveDecide, 1, 0x40000b, 1)) return 0;
    nextMode_ = kSystemSave;
    modes_->changeMode(kClose);
    return 0;
}

void ClearSaveGameMode::setupSystemSave() {
    if (!binder_) {
        vexa::ReportAssertion("ClearSaveGameMode", 762, "ClearSaveGameMode::setupSystemSave");
        return;
    }
    SystemData::updateExtraUserData();
    binder_->saveBeforeSystem();
    if (!dialog_) dialog_ = std::make_unique<SaveLoadDialog>();
    dialog_->Boot(SaveLoadDialog::kSystemSave, &binder_->systemImage(), nullptr);
}

// A failed system save is reported here only; the clear flag stays set in
// memory and goes out with the next system save.
std::int32_t ClearSaveGameMode::updateSystemSave(float) {
    if (dialog_ && !dialog_->isIdle()) return 0;
    const std::int32_t status = clearSaveStatus();
    if (!SaveLoadDialog::IsFinalWithoutError(status)) {
        vexa::ReportWarning("ClearSaveGameMode", 789, "SUPER WARNING");
        vexa::DebugPrint("??? FATAL WARNING : System save do NOT success. (status=%x) ???\n",
                         unsigned(status));
    }
    modes_->changeMode(firstClear_ ? kFirstClearNotice : kDone);
    return 0;
}

void ClearSaveGameMode::enterFirstClearNotice() {
    message_->setText(kClearSaveNotice);
    message_->open();
}

std::int32_t ClearSaveGameMode::updateFirstClearNotice(float) {
    if (message_->isPlaying()) return 0;
    if (!InputStrID::isButton(kClearSaveDecide, 0, 0x40003f, 1)) return 0;
    modes_->changeMode(kNoticeClose);
    return 0;
}

void ClearSaveGameMode::enterNoticeClose() { message_->close(); }

std::int32_t ClearSaveGameMode::updateNoticeClose(float) {
    if (message_->isPlaying()) return 0;
    modes_->changeMode(kDone);
    return 0;
}

void ClearSaveGameMode::enterDone() { modes_->changeMode(kEnd); }

void ClearSaveGameMode::enterEnd() {
    if (previousFlag1_ == 2) UserDataEvent::setEventFlag(1, 2);
    if (startAtOnce_)
        requestPop(getLayer());
    else
        busy_ = false;
}
