#pragma once
// Two one-question modes: the game-state selector (39) sets story flag 1
// from a two-line choice and hands over to the loaded game's scene; the
// language screen (66) lists the languages, confirms a change, switches the
// language resources and returns to the title screen.
#include <cstdint>
#include <memory>

#include "game/app/mode/IGameMode.h"
#include "game/app/mode/UtilMode.h"

class BalloonSelect;
class MessageWindow;
class UIDataBase;
class UIMenu;

class GameModeGameStateSelector : public GameModeBase {
public:
    static constexpr std::uint32_t kModeType = 39;
    static constexpr std::uint32_t kTitleText = 0x40003E, kGuideText = 0x400042, kMessageText = 0x440042;
    static constexpr std::uint32_t kLineTexts[2] = {0x440043, 0x440044};
    static constexpr std::int32_t kStoryFlag = 1;

    explicit GameModeGameStateSelector(GameModeManager* manager);
    ~GameModeGameStateSelector() override;
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);

    bool handleInputs(float dt) override;
    bool update(float dt) override;
    bool render() override;

    std::int32_t getMode() const { return modes_->getCurrentMode(); }
    std::int32_t getAnswer() const { return answer_; }
    BalloonSelect* getChoice() const { return choice_.get(); }
    // What the choice reported this frame: a decision (0) on the line with
    // `value` moves on; a cancel (1) or nothing is not taken.
    void onChoiceResult(std::int32_t result, std::int32_t value);

private:
    void enterShow();
    std::int32_t updateShow(float dt);
    void enterAsk();
    std::int32_t updateAsk(float dt);
    void enterHide();
    std::int32_t updateHide(float dt);
    void setupPostProcess();
    std::int32_t updateDone(float dt) { return 0; }

    std::unique_ptr<UtilMode<GameModeGameStateSelector>> modes_;
    std::unique_ptr<BalloonSelect> choice_;
    std::unique_ptr<MessageWindow> message_;
    std::int32_t answer_ = -1;
};

class GameModeMLSetting : public GameModeBase {
public:
    static constexpr std::uint32_t kModeType = 66;
    static constexpr const char* kLayoutPath = "Saves/ui_CMN/q47_ml_setting/uil_q47_ml_setting.xml";
    static constexpr std::int32_t kLanguages[3] = {3, 2, 1};

    explicit GameModeMLSetting(GameModeManager* manager);
    ~GameModeMLSetting() override;
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);

    bool handleInputs(float dt) override;
    bool update(float dt) override;
    bool render() override;
    void initialize() override;

    std::int32_t getMode() const { return modes_ ? modes_->getCurrentMode() : -1; }
    bool isClosing() const { return closing_ != 0; }
    std::uint32_t getChosenLanguage() const { return chosen_; }
    UIMenu* getMenu() const { return menu_; }
    // The list's result (0 decided, 1 cancelled) and the confirmation's
    // (0 decided on `line`, 1 cancelled), as the updates read them.
    void onListResult(std::int32_t result);
    void onConfirmResult(std::int32_t result, std::int32_t line);

    // The language switch (the manager's by default); tests watch it.
    using LanguageSwitch = void (*)(GameModeManager* manager, std::int32_t language);
    static void setLanguageSwitch(LanguageSwitch change);

private:
    void enterList();
    std::int32_t updateList(float dt);
    void enterConfirm();
    std::int32_t updateConfirm(float dt);
    void apply();

    std::unique_ptr<UtilMode<GameModeMLSetting>> modes_;
    std::unique_ptr<BalloonSelect> choice_;
    std::unique_ptr<UIDataBase> layout_;
    UIMenu* menu_ = nullptr;
    std::uint32_t chosen_;
    std::uint32_t starting_;
    std::uint8_t closing_ = 0;
    std::int32_t confirmResult_ = -1;
};
