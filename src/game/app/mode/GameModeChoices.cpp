#include "game/app/mode/GameModeChoices.h"

#include <string>
#include <vector>

#include "framework/multilang/MLSetting.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeManager.h"
#include "game/data/PadConStrID.h"
#include "game/data/TextData.h"
#include "game/event/BalloonSelect.h"
#include "game/save/SaveLoadMisc.h"
#include "game/save/UserDataEvent.h"
#include "game/ui/MessageWindow.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

// --- game-state selector (39) -------------------------------------------------

namespace {
constexpr std::uint32_t kStateSelectorMenuType = 1;
constexpr std::uint32_t kStateSelectorStyle = 2;
constexpr std::uint32_t kStateSelectorMessageStyle = 257;
}  // namespace

GameModeGameStateSelector::GameModeGameStateSelector(GameModeManager* manager)
    : GameModeBase(manager, kModeType),
      modes_(std::make_unique<UtilMode<GameModeGameStateSelector>>(this)),
      choice_(std::make_unique<BalloonSelect>(kStateSelectorMenuType)),
      message_(std::make_unique<MessageWindow>()) {
    modes_->addMode(&GameModeGameStateSelector::enterShow, &GameModeGameStateSelector::updateShow, nullptr);
    modes_->addMode(&GameModeGameStateSelector::enterAsk, &GameModeGameStateSelector::updateAsk, nullptr);
    modes_->addMode(&GameModeGameStateSelector::enterHide, &GameModeGameStateSelector::updateHide, nullptr);
    modes_->addMode(&GameModeGameStateSelector::setupPostProcess, &GameModeGameStateSelector::updateDone, nullptr);
    choice_->initialize();
    choice_->setStyle(kStateSelectorStyle);
    const std::vector<std::uint32_t> lines = {kLineTexts[0], kLineTexts[1]};
    choice_->setBalloonSelect(lines, kTitleText, true);
    choice_->setBalloonSelectLineValueData(std::vector<std::uint32_t>{0, 1});
    const float pos[4] = {971.0f, 444.0f, 0.0f, 0.0f};
    choice_->setPos(pos);
    choice_->setVisible(false);
    message_->Initialize();
    message_->setAlign(kStateSelectorMessageStyle);
    modes_->changeMode(0);
}

GameModeGameStateSelector::~GameModeGameStateSelector() {
    modes_.reset();
    choice_.reset();
    message_.reset();
}

IGameMode* GameModeGameStateSelector::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA&) {
    return new GameModeGameStateSelector(manager);
}

bool GameModeGameStateSelector::handleInputs(float dt) {
    choice_->handleInputs(dt);
    return true;
}

bool GameModeGameStateSelector::update(float dt) {
    modes_->update(dt);
    choice_->animate(dt);
    message_->update(dt);
    return true;
}

bool GameModeGameStateSelector::render() {
    message_->render();
    choice_->render();
    return true;
}

void GameModeGameStateSelector::enterShow() {
    choice_->setVisible(true);
    choice_->setEnable(false);
    if (PadConStrID* pad = choice_->getMenu()) {
        pad->setEnableText(2, 0, "");
        pad->setEnableStrID(31, 1, kGuideText);
    }
    choice_->fadeIn();
    message_->setText(kMessageText);
    message_->open();
    answer_ = -1;
}

std::int32_t GameModeGameStateSelector::updateShow(float) {
    if (choice_->isFading() || message_->isPlaying()) return 0;
    modes_->changeMode(1);
    return 0;
}

void GameModeGameStateSelector::enterAsk() { choice_->setEnable(true); }

void GameModeGameStateSelector::onChoiceResult(std::int32_t result, std::int32_t value) {
    if (getMode() != 1 || result != 0) return;
    choice_->setEnable(false);
    answer_ = value;
    modes_->changeMode(2);
}

std::int32_t GameModeGameStateSelector::updateAsk(float) {
    onChoiceResult(choice_->getResult(), choice_->getCursorValue());
    return 0;
}

void GameModeGameStateSelector::enterHide() {
    choice_->fadeOut();
    message_->close();
}

std::int32_t GameModeGameStateSelector::updateHide(float) {
    if (choice_->isFading() || message_->isPlaying()) return 0;
    modes_->changeMode(3);
    return 0;
}

void GameModeGameStateSelector::setupPostProcess() {
    if (answer_ == 0)
        UserDataEvent::setEventFlag(kStoryFlag, 5);
    else if (answer_ == 1)
        UserDataEvent::setEventFlag(kStoryFlag, 4);
    SaveLoadMisc::ChangeScene(getGameModeManager());
}

// --- language screen (66) -------------------------------------------------------

namespace {
void mlSettingManagerSwitch(GameModeManager* manager, std::int32_t language) {
    if (manager) manager->changeLanguage(language);
}
GameModeMLSetting::LanguageSwitch g_mlSettingSwitch = mlSettingManagerSwitch;
constexpr std::uint32_t kMlSettingMenuType = 1;
constexpr std::uint32_t kMlSettingTitle = 0x40003E;
}  // namespace

void GameModeMLSetting::setLanguageSwitch(LanguageSwitch change) {
    g_mlSettingSwitch = change ? change : mlSettingManagerSwitch;
}

GameModeMLSetting::GameModeMLSetting(GameModeManager* manager)
    : GameModeBase(manager, kModeType),
      modes_(std::make_unique<UtilMode<GameModeMLSetting>>(this)),
      choice_(std::make_unique<BalloonSelect>(kMlSettingMenuType)),
      layout_(std::make_unique<UIDataBase>()),
      chosen_(std::uint32_t(MLSetting::getLangType())),
      starting_(std::uint32_t(MLSetting::getLangType())) {}

GameModeMLSetting::~GameModeMLSetting() {
    layout_.reset();
    choice_.reset();
    modes_.reset();
}

IGameMode* GameModeMLSetting::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA&) {
    return new GameModeMLSetting(manager);
}

void GameModeMLSetting::initialize() {
    modes_->addMode(&GameModeMLSetting::enterList, &GameModeMLSetting::updateList, nullptr);
    modes_->addMode(&GameModeMLSetting::enterConfirm, &GameModeMLSetting::updateConfirm, nullptr);
    modes_->emptyHook = &GameModeMLSetting::apply;
    layout_->initialize(false);
    layout_->load(kLayoutPath);
    UINode* root = layout_->getRoot();
    menu_ = root ? UI_findMenu(root, "menu") : nullptr;
    UINode* format = root ? root->findNode("line_format") : nullptr;
    if (menu_ && format) {
        for (std::int32_t lang : kLanguages) {
            if (lang < 1 || lang > 6) continue;
            UINode* line = layout_->cloneTree(format, nullptr);
            if (!line) continue;
            if (UIText* name = UI_findText(line, "name")) name->setText(MLSetting::getLangName(lang));
            line->setVisible(true);
            menu_->addItem(line);
        }
    }
    choice_->initialize();
    choice_->setBalloonSelect(std::vector<std::string>{"OK", "Cancel"}, std::string(TextData::getStr(kMlSettingTitle)),
                              true);
    float pos[4];
    choice_->getPos(pos);
    pos[0] = 830.0f;
    choice_->setPos(pos);
    choice_->setVisible(false);
    choice_->setEnable(false);
    modes_->changeMode(0);
}

bool GameModeMLSetting::handleInputs(float dt) {
    if (closing_) return false;
    layout_->handleInputs(dt);
    choice_->handleInputs(dt);
    return true;
}

bool GameModeMLSetting::update(float dt) {
    if (closing_) return false;
    layout_->animate(dt);
    choice_->animate(dt);
    modes_->update(dt);
    return true;
}

bool GameModeMLSetting::render() {
    if (closing_) return false;
    layout_->render(false, false);
    choice_->render();
    return true;
}

void GameModeMLSetting::enterList() {
    if (menu_) menu_->setActive(true);
}

void GameModeMLSetting::onListResult(std::int32_t result) {
    if (getMode() != 0) return;
    if (result == 0) {
        modes_->changeMode(1);
    } else if (result == 1) {
        requestPop(0);
        GAMEMODE_CREATE_DATA title;
        title.setTitle();
        requestPush(getLayer(), title);
    }
}

std::int32_t GameModeMLSetting::updateList(float) {
    onListResult(menu_ ? menu_->getInputResult() : -1);
    return 0;
}

void GameModeMLSetting::enterConfirm() {
    confirmResult_ = -1;
    choice_->setVisible(true);
    choice_->setEnable(true);
    choice_->setCursor(0);
}

void GameModeMLSetting::onConfirmResult(std::int32_t result, std::int32_t line) {
    if (getMode() != 1) return;
    if (result == 0 && line == 0) {
        const std::int32_t row = menu_ ? menu_->getCursorIndex() : 0;
        if (row >= 0 && row < std::int32_t(std::size(kLanguages))) chosen_ = std::uint32_t(kLanguages[row]);
        choice_->setVisible(false);
        choice_->setEnable(false);
        confirmResult_ = 1;
    } else if (result == 0 || result == 1) {
        choice_->setVisible(false);
        choice_->setEnable(false);
        modes_->changeMode(0);
    }
}

std::int32_t GameModeMLSetting::updateConfirm(float) {
    if (confirmResult_ != 1) onConfirmResult(choice_->getResult(), choice_->getCursor());
    return confirmResult_ == 1 ? 1 : 0;
}

void GameModeMLSetting::apply() {
    closing_ = 1;
    GameModeManager* manager = getGameModeManager();
    const std::uint32_t layer = getLayer();
    if (chosen_ != starting_) {
        layout_.reset();
        choice_.reset();
        // The machine is running this hook: it goes with the mode.
        menu_ = nullptr;
        g_mlSettingSwitch(manager, std::int32_t(chosen_));
    }
    requestPop(0);
    GAMEMODE_CREATE_DATA title;
    title.setTitleWithOption();
    requestPush(layer, title);
}
