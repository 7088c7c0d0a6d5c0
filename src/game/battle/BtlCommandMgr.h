// The battle's command input: which party character the player controls,
// the menus and states of command input as one mode machine, the timeline's
// ready turns handed out in order (the controlled character waits for the
// player, the others get automatic commands), the pause, the escape
// countdown and the shortcuts that bypass the menu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/app/mode/UtilMode.h"

class BtlChara;
class BtlCharaMgr;
class BtlCommandGuardMgr;
class BtlCommandInput;
class BtlDirectionMgr;
class BtlHudCommand;
class BtlTurnMgr;

// What the command manager asks of the battle's other managers and HUD
// parts. The neutral answers let it run alone; tests derive and record.
class BtlCommandLinks {
public:
    virtual ~BtlCommandLinks() = default;
    virtual bool isResultDecided() { return false; }
    virtual bool isTimeStopExecuting() { return false; }
    virtual std::uint32_t getTacticsLevel() { return 1; }
    virtual bool isTutorialRunning() { return false; }
    // The character's skill chain is active with a living chain target.
    virtual bool isSkillChainActive(const BtlChara* chara) {
        (void)chara;
        return false;
    }
    virtual void playSE(std::int32_t id) { (void)id; }
    // A battle HUD part opened, closed or told something ("escape open",
    // "pause close", "message command end", ...).
    virtual void hud(const std::string& what) { (void)what; }
    virtual void setEscapeGauge(float ratio) { (void)ratio; }
    // The camera of TurnStart (type 1) or CommandEnd (type 7) is busy.
    virtual bool isCameraBusy(std::int32_t type) {
        (void)type;
        return false;
    }
    virtual bool isFieldMoving(const BtlChara* chara) {
        (void)chara;
        return false;
    }
    virtual void playGuardMotion(BtlChara* chara, bool start) {
        (void)chara;
        (void)start;
    }
    virtual void addActed(BtlChara* chara) { (void)chara; }
    virtual void refreshActionPoints() {}
    // The skill index selected on the skill command part.
    virtual std::int32_t getSelectedSkillIndex() { return -1; }
    // The change partner's voice as it is called in.
    virtual void playChangeVoice(BtlChara* partner) { (void)partner; }
    // The core item manager has a core item holder (the pause's item page).
    virtual bool hasCoreItemHolder() { return false; }
};

class BtlCommandMgr {
public:
    enum Mode : std::int32_t {
        MODE_WAIT = 0,
        MODE_TURN_START,
        MODE_COMMAND_END,
        MODE_SELECT_COMMAND,
        MODE_SELECT_SKILL,
        MODE_SELECT_ITEM,
        MODE_SELECT_TGT_PARTY,
        MODE_INFO_PARTY,
        MODE_INFO_SKILL,
        MODE_INFO_ITEM,
        MODE_INFO_MONSTER,
        MODE_ESCAPE,
        MODE_INPUT_GUARD,
        MODE_ITEM_RUSH_WAIT,
        MODE_ITEM_RUSH_START,
        MODE_ITEM_RUSH_END,
        MODE_SELECT_ITEM_RUSH_ITEM,
        MODE_SELECT_ITEM_RUSH_TGT_PARTY,
        MODE_SELECT_CORE_DRIVE_TGT_PARTY,
        MODE_COUNT
    };
    static constexpr float kEscapeTime = 3.0f;
    static constexpr std::uint32_t kKeyAssignBattle = 2;
    static constexpr std::uint32_t kKeyAssignMenu = 4;

    BtlCommandMgr(BtlCharaMgr* charaMgr, BtlTurnMgr* turnMgr, BtlHudCommand* hud, BtlCommandInput* input,
                  BtlDirectionMgr* direction = nullptr, BtlCommandLinks* links = nullptr);
    virtual ~BtlCommandMgr();
    BtlCommandMgr(const BtlCommandMgr&) = delete;
    BtlCommandMgr& operator=(const BtlCommandMgr&) = delete;

    void initControlBC(std::int32_t memberIndex);
    void init();
    std::int32_t animate(float dt);
    void changeControlBC(BtlChara* chara, bool playSound, bool orderFlag);
    void changeControlBCStep(std::int32_t step);

    void setInputActive(bool active);
    void setInputActiveKeepMode(bool active);
    void setSuspend(bool flag);
    void setPartyAnimate(BtlChara* except, bool flag);
    void cancelEscape();
    void resetState();

    bool isInputBlocked() const;
    bool isNotWait() const { return getMode() != MODE_WAIT; }
    bool isEscape() const { return getMode() == MODE_ESCAPE; }
    bool isEscapeChara(const BtlChara* chara) const { return chara && chara == controlChara_ && isEscape(); }
    std::int32_t getMode() const { return mode_.getCurrentMode(); }
    BtlChara* getControlChara() const { return controlChara_; }
    BtlChara* getCommandChara() const;
    // The character shown on the pause's information pages.
    BtlChara* getSelectChara() const { return selectChara_; }
    bool isPaused() const { return paused_ != 0; }
    float getEscapeTime() const { return escapeTime_; }
    std::uint32_t getSkillSelectStyle() const { return skillSelectStyle_; }
    void setSkillSelectInputStyle();
    void setSkillSelectStyle(std::uint32_t style) { skillSelectStyle_ = style; }
    bool isSkillCommandShown() const { return skillCommandShown_; }
    BtlCommandGuardMgr& getGuard() { return *guard_; }
    std::int32_t getInputKind() const { return inputKind_; }

    void pushCommand(BtlChara* chara, BtlChara* target, std::uint32_t kind, std::uint32_t id, std::uint32_t area,
                     std::uint32_t turnCard, BtlChara* extra, std::uint32_t itemSlot, bool isRush, bool isRushFirst);
    void pushCommandInput(BtlChara* target, std::uint32_t area, BtlChara* extra, std::uint32_t itemSlot, bool isRush,
                          bool isRushFirst);
    void pushCommandTimeCard(BtlChara* chara, BtlChara* target, std::uint32_t kind, std::uint32_t id,
                             std::uint32_t turnCard);
    void onCharaStateChange(BtlChara* chara);
    void setInputKind(std::int32_t kind) { inputKind_ = kind; }
    void thinkPartyCommand(BtlChara* chara, std::int32_t turnCard);
    void thinkMonsterCommand(BtlChara* chara, std::int32_t turnCard);
    void refreshCommandHud();

    // The two global bytes the pause writes: the application's pause flag
    // (a frame time of 0 goes to the running game mode) and the freeze of
    // every framework character's motion.
    static bool getAppPauseFlag();
    static bool getCharacterFreezeFlag();
    static void setAppPauseFlag(bool on);
    static void setCharacterFreezeFlag(bool on);

private:
    // Mode handlers.
    void setupWait();
    std::int32_t animateWait(float dt);
    void leaveWait();
    void enterTurnStart();
    std::int32_t animateTurnStart(float dt);
    void enterCommandEnd();
    std::int32_t animateCommandEnd(float dt);
    void setupSelectCommand();
    std::int32_t animateSelectCommand(float dt);
    void setupSelectSkill();
    std::int32_t animateSelectSkill(float dt);
    void leaveSelectSkill();
    void enterInfoParty();
    void enterInfoMonster();
    std::int32_t animateInfo(float dt);
    void leaveInfo();
    void moveInfoChara(std::int32_t step);
    void setupEscape();
    std::int32_t animateEscape(float dt);
    void leaveEscape();
    void setupInputGuard();
    std::int32_t animateInputGuard(float dt);
    void leaveInputGuard();
    std::int32_t animateIdle(float dt);
    void onModeSwitched();

    void requestMode(std::int32_t mode) { mode_.changeMode(std::uint32_t(mode)); }
    bool animatePause();
    bool animateShortcut();
    bool checkPartyFrontDown();
    bool checkControlBCDisabled();
    bool inputChangeControlBC();
    bool inputGuard();
    bool inputSupport();
    void inputDirection();
    void animateWaitTurn(float dt);
    bool isInputSkillSelect();
    void endCommand();
    BtlChara* randomOpponent(const BtlChara* chara) const;
    std::int32_t ownTurnSerial(BtlChara* chara) const;
    BtlCommandLinks& links();

    BtlCharaMgr* charaMgr_;
    BtlTurnMgr* turnMgr_;
    BtlHudCommand* hudCommand_;
    BtlCommandInput* input_;
    BtlDirectionMgr* direction_;
    BtlCommandLinks* links_;
    UtilMode<BtlCommandMgr> mode_{this};
    std::unique_ptr<BtlCommandGuardMgr> guard_;
    BtlChara* controlChara_ = nullptr;
    BtlChara* selectChara_ = nullptr;
    std::uint8_t initialized_ = 0;
    std::uint8_t ended_ = 0;
    std::uint8_t inputActive_ = 1;
    std::uint8_t suspended_ = 0;
    std::uint8_t inputStopped_ = 0;
    std::uint8_t paused_ = 0;
    std::uint8_t skillFromWait_ = 0;
    std::uint8_t controlChanged_ = 0;
    std::uint8_t resumeGuard_ = 0;
    std::int32_t inputKind_ = -1;
    std::int32_t pausedMode_ = 0;
    std::uint8_t itemRush_ = 0;
    float escapeTime_ = kEscapeTime;
    std::uint32_t skillSelectStyle_ = 0;
    std::uint8_t skillSelectOn_ = 0;
    bool skillCommandShown_ = false;
};
