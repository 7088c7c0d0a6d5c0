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
#include "game/battle/BtlCommandPartyGrid.h"

class BtlAreaFigure;
class BtlChara;
class BtlCharaMgr;
class BtlCommandGuardMgr;
class BtlCommandInput;
class BtlDirectionMgr;
class BtlHudCommand;
class BtlHudItem;
class BtlTargetMgr;
class BtlTurnMgr;
class BtlTutorialMgr;

// What the command manager asks of the battle's other managers and HUD
// parts. The neutral answers let it run alone; tests derive and record.
class BtlCommandLinks {
public:
    virtual ~BtlCommandLinks() = default;
    virtual bool isResultDecided() { return false; }
    // Command input starts for the battle (a special battle raises the
    // tactics level).
    virtual void onCommandStart() {}
    // The battle camera comes to the front of the character at once.
    virtual void cameraFront(BtlChara* chara) { (void)chara; }
    // The camera returns to the front of the character (a control that can
    // no longer act leaves the menu).
    virtual void cameraFrontReturn(BtlChara* chara) { (void)chara; }
    // The time effects of the battle: off (1, 3, 4 at 0) or back on (1..4
    // at 100); the battle field hides while they are off.
    virtual void setTimeEffects(bool on) { (void)on; }
    // The performance of a control change by the player.
    virtual void playControlChange(BtlChara* chara) { (void)chara; }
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
    // The camera of TurnStart (type 1) or CommandEnd (type 7) is busy: the
    // battle camera's active controller is of that type and performing.
    virtual bool isCameraBusy(std::int32_t type);
    virtual bool isFieldMoving(const BtlChara* chara) {
        (void)chara;
        return false;
    }
    virtual void playGuardMotion(BtlChara* chara, bool start) {
        (void)chara;
        (void)start;
    }
    // ---- action orders: the controlled character acted in this turn; the
    // members refresh their orders; the controlled character changed
    // (orderFlag: the acted list only moves on to the new character).
    virtual void addActed(BtlChara* chara) { (void)chara; }
    virtual void updateActionOrders() {}
    virtual void onControlChange(BtlChara* incoming, BtlChara* previous, bool orderFlag) {
        (void)incoming;
        (void)previous;
        (void)orderFlag;
    }
    virtual void refreshActionPoints() {}
    // The skill index selected on the skill command part.
    virtual std::int32_t getSelectedSkillIndex() { return -1; }
    // The change partner's voice as it is called in.
    virtual void playChangeVoice(BtlChara* partner) { (void)partner; }
    // The core item manager has a core item holder (the pause's item page).
    virtual bool hasCoreItemHolder() { return false; }
    // The party's core charge regenerates with the command phase's time.
    virtual void addCoreChargeByTime(float dt) { (void)dt; }

    // ---- the skill command part: its four lists
    // The list has a usable skill list at all.
    virtual bool hasUsableSkillList() { return true; }
    // The skill index selected on list 0..3 (-1 for none), and whether the
    // list is active.
    virtual std::int32_t getSkillListSkill(std::int32_t list) {
        (void)list;
        return getSelectedSkillIndex();
    }
    virtual bool isSkillListActive(std::int32_t list) {
        (void)list;
        return true;
    }
    // The list chosen becomes the part's present list (its skill the one
    // getSelectedSkillIndex answers).
    virtual void setSkillList(std::int32_t list) { (void)list; }
    // A replacement target set when the character's old target fell.
    virtual BtlChara* getReplaceTarget(const BtlChara* chara) {
        (void)chara;
        return nullptr;
    }

    // ---- the item part: one frame of it answers -1 nothing, 0 decided,
    // 1 cancelled, 2 cursor moved.
    virtual std::int32_t updateItemPart() { return -1; }
    virtual std::int32_t getItemSelectSlot() { return -1; }
    // The decision fell on an item slot / on the execute entry.
    virtual bool isItemSelectCoreItem() { return true; }
    virtual bool isItemSelectDecision() { return false; }
    // The item part's core drive entry is enabled.
    virtual bool isItemCoreDriveEnabled() { return false; }
    // Target type and range of the character's item in use (item use data).
    virtual std::int32_t getItemTargetType(const BtlChara* chara) {
        (void)chara;
        return 0;
    }
    virtual std::int32_t getItemRange(const BtlChara* chara) {
        (void)chara;
        return 0;
    }

    // ---- core drive (only while it is unlocked)
    // The controlled character's core drive skill at the tactics level; -1
    // for none.
    virtual std::int32_t getCoreDriveSkill(const BtlChara* chara) {
        (void)chara;
        return -1;
    }
    virtual bool isCoreDriveAvailable() { return false; }
    // The core drive manager evaluates the chosen item slots (preview: with
    // the slot under the cursor).
    virtual void updateCoreDriveStatus(BtlChara* chara, const std::vector<std::int32_t>& slots,
                                       bool preview) {
        (void)chara;
        (void)slots;
        (void)preview;
    }
    virtual void resetCoreDriveStatus() {}
    virtual void setupCoreDrive(BtlChara* chara, bool resetEffects) {
        (void)chara;
        (void)resetEffects;
    }
    // The core drive panel opens or is erased.
    virtual void showCoreDriveHud(bool show) { (void)show; }

    // ---- fatal drive (only while it is unlocked)
    virtual bool isFatalDriveEnabled() { return false; }
    // Readiness and one frame of charge while its command is active; true
    // once the charge has completed.
    virtual bool chargeFatalDrive(BtlChara* chara, float dt) {
        (void)chara;
        (void)dt;
        return false;
    }
    virtual bool isFatalDriveButtonShown() { return false; }
    virtual void resetFatalDriveCharge() {}
    // The character's fatal drive skill (its party's extra skill record).
    virtual std::int32_t getFatalDriveSkill(const BtlChara* chara) {
        (void)chara;
        return -1;
    }
    // The fatal drive is offered to (checked for) the controlled character.
    virtual void checkFatalDriveChara(BtlChara* chara) { (void)chara; }
    // Command input on: the fatal drive part opens; off: its charge is reset,
    // its button hidden and the part closed.
    virtual void setFatalDriveHud(bool open) { (void)open; }
    // The battle ends: no party character keeps the charge effect.
    virtual void clearFatalDriveEffects() {}

    // ---- the party parameter part's marks of the party grid (slots 0..3)
    virtual void markPartySlots(std::int32_t cursorSlot, std::uint32_t marked) {
        (void)cursorSlot;
        (void)marked;
    }
    // The characters of the character's area (the group of its fight).
    virtual void getAreaSquad(BtlChara* chara, std::vector<BtlChara*>& out) {
        (void)chara;
        (void)out;
    }
    // The item-rush select performance (enter or leave) of the controlled
    // character; its camera and event queue are idle again when it ends.
    virtual void itemRushSelectMacro(BtlChara* chara, bool enter) {
        (void)chara;
        (void)enter;
    }
    virtual bool isEventQueueEmpty(const BtlChara* chara) {
        (void)chara;
        return true;
    }

    // ---- the battle's elapsed time: started with command input, advanced
    // while battle time flows, stopped when the battle ends.
    virtual void startPlayTime() {}
    virtual void updatePlayTime(float dt) { (void)dt; }
    virtual void stopPlayTime() {}

    // ---- tutorial: restriction flags 0..10 (false while no tutorial runs),
    // one update of the tutorial per frame answering its command state (-1
    // runs the command input normally, 0 leaves it to the tutorial), the
    // reset while the battle is built and the guard-wait end.
    virtual bool isTutorialRestriction(std::int32_t restriction) {
        (void)restriction;
        return false;
    }
    virtual std::int32_t updateTutorial(float dt) {
        (void)dt;
        return -1;
    }
    virtual void resetTutorial() {}
    virtual void setTutorialGuardWaitEnd(BtlChara* chara, std::int32_t a, std::int32_t b, std::int32_t c) {
        (void)chara;
        (void)a;
        (void)b;
        (void)c;
    }

    // ---- battle-start voices: 0 no boss, 1 a boss, 2 the final boss.
    virtual std::int32_t getBossBattleKind() { return 0; }
    virtual void playBossBattleStartVoice(BtlChara* chara) { (void)chara; }
    // True when the line played.
    virtual bool playFinalBossBattleStartVoice(BtlChara* chara) {
        (void)chara;
        return false;
    }
    // The controlled member's line as it enters an item rush.
    virtual void playItemRushEnterVoice(BtlChara* chara) { (void)chara; }

    // The index clicked on the pause's character list this frame (-1 none);
    // reading it resets it.
    virtual std::int32_t takeCharaListClick() { return -1; }
    // The shown information page still plays its change animation (its
    // state 2); it takes no input until it has settled.
    virtual bool isInfoPageChanging() { return false; }

    // ---- pause: the two looping sounds of running actions stop.
    virtual void stopActionSounds() {}

    // ---- control change
    // The previous character's model turns toward its present target.
    virtual void turnToTarget(BtlChara* chara) { (void)chara; }
    // The party parameter part shows the two other front-line members.
    virtual void setPartyPanelCharas(BtlChara* first, BtlChara* second) {
        (void)first;
        (void)second;
    }
    // The chain part shows nothing; false when the HUD has no chain part.
    virtual bool resetChainHud() { return true; }
    // The turn part learns whether the last automatic or controlled command
    // handed out went to a party member.
    virtual void setTurnHudLastParty(bool party) { (void)party; }

    // ---- quick help: the help part and the skill command part
    virtual bool isHelpBusy() { return false; }
    virtual bool isHelpVisible() { return false; }
    virtual void openHelp() {}
    virtual void closeHelp() {}
    virtual void showCommandHelp(std::int32_t command, std::int32_t quadrant) {
        (void)command;
        (void)quadrant;
    }
    virtual void showSkillHelp(std::int32_t skill, std::int32_t quadrant) {
        (void)skill;
        (void)quadrant;
    }
};

// One chosen entry of an item rush.
struct BtlRushEntry {
    std::int32_t slot = -1;  // core item slot 0..3; -1 the core drive
    std::uint32_t area = 0xFFFFFFFFu;
    BtlChara* target = nullptr;
    std::uint8_t first = 0;
    std::int32_t cost = 0;
    std::uint8_t isCoreDrive = 0;
};

class BtlCommandMgr {
    // The tutorial drives the mode machine, the pause and the chain and
    // guard inputs frame by frame.
    friend class BtlTutorialMgr;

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
    static constexpr std::int32_t kItemRushPoints = 10;

    // The target cursor: the characters the controlled character can aim a
    // plain attack at and the one under the cursor.
    class BtlCommandTargetSelect {
    public:
        explicit BtlCommandTargetSelect(BtlCommandMgr* owner) : owner(owner) {}
        // Rebuilds the list; its size.
        std::int32_t refresh(bool keepIndex);
        // Moves the cursor onto a monster of the list.
        void setTargetSelect(BtlChara* chara, bool setAction);
        bool setTargetSelectControlBcTgt();
        // Moves the cursor by a signed step over living targets.
        void step(std::int32_t step);
        BtlChara* getCursorChara() const {
            return cursor >= 0 && cursor < std::int32_t(targets.size()) ? targets[std::size_t(cursor)]
                                                                        : nullptr;
        }

        BtlCommandMgr* owner;
        std::int32_t cursor = 0;
        std::vector<BtlChara*> targets;
    };

    BtlCommandMgr(BtlCharaMgr* charaMgr, BtlTurnMgr* turnMgr, BtlHudCommand* hud, BtlCommandInput* input,
                  BtlDirectionMgr* direction = nullptr, BtlCommandLinks* links = nullptr);
    virtual ~BtlCommandMgr();
    BtlCommandMgr(const BtlCommandMgr&) = delete;
    BtlCommandMgr& operator=(const BtlCommandMgr&) = delete;

    void initControlBC(std::int32_t memberIndex);
    void init();
    // The tutorial's hooks: its reset while the battle is built, the guard
    // wait it ends (only under restriction 9), the skill command part shown
    // in place of the command part, and the toggled skill list.
    void resetTutorial();
    void setTutorialGuardWaitEnd(BtlChara* chara, std::int32_t a, std::int32_t b, std::int32_t c);
    void setSkillCommandHud(bool on);
    void setSkillSelectOn(bool on) { skillSelectOn_ = on ? 1 : 0; }
    // The battle tutorial, made with the manager.
    BtlTutorialMgr& getTutorial() { return *tutorial_; }
    std::int32_t animate(float dt);
    void changeControlBC(BtlChara* chara, bool playSound, bool orderFlag);
    void changeControlBCStep(std::int32_t step);

    void setInputActive(bool active);
    void setInputActiveKeepMode(bool active);
    void setSuspend(bool flag);
    void setPartyAnimate(BtlChara* except, bool flag);
    // Everything but the item rush stands still: time effects off, the field
    // hidden, characters frozen; off brings them back.
    void setPartyFreeze(bool on);
    void cancelEscape();
    void resetState();

    bool isInputBlocked() const;
    bool isNotWait() const { return getMode() != MODE_WAIT; }
    bool isEscape() const { return getMode() == MODE_ESCAPE; }
    bool isEscapeChara(const BtlChara* chara) const { return chara && chara == controlChara_ && isEscape(); }
    std::int32_t getMode() const { return mode_.getCurrentMode(); }
    BtlChara* getControlChara() const { return controlChara_; }
    // The target cursor moves onto a character the controlled member was
    // given as its action target directly (no sound of its own beyond the
    // cursor's; nothing when the character is not the controlled one).
    void moveTargetCursorFor(BtlChara* member, BtlChara* target);
    BtlChara* getCommandChara() const;
    // The character shown on the pause's information pages.
    BtlChara* getSelectChara() const { return selectChara_; }
    bool isPaused() const { return paused_ != 0; }
    // The command phase has ended with the decided outcome.
    bool isBattleEnd() const { return ended_ != 0; }
    // init has run: the manager works every frame.
    bool isInitialized() const { return initialized_ != 0; }
    float getEscapeTime() const { return escapeTime_; }
    std::uint32_t getSkillSelectStyle() const { return skillSelectStyle_; }
    void setSkillSelectInputStyle();
    void setSkillSelectStyle(std::uint32_t style) { skillSelectStyle_ = style; }
    bool isSkillCommandShown() const { return skillCommandShown_; }
    BtlCommandGuardMgr& getGuard() { return *guard_; }
    // The battle-area display, updated with the command input.
    BtlAreaFigure& getAreaFigure() { return *figure_; }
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

    // ---- selections and targets
    // The target manager that lists the targets; without one the living
    // opponents in the order of the character manager.
    void setTargetMgr(BtlTargetMgr* targets) { targetMgr_ = targets; }
    // The HUD's item menu part (the core item list of the item rush).
    void setHudItem(BtlHudItem* hud) { hudItem_ = hud; }
    BtlCommandTargetSelect& getTargetSelect() { return targetSelect_; }
    const BtlCommandPartyGrid& getPartyGrid() const { return grid_; }
    void animateTargetFollow();
    void inputTargetChangeDirect();
    std::int32_t getRangeTag(BtlChara* chara, std::int32_t kind);
    std::int32_t getTargetType(BtlChara* chara, std::int32_t kind, std::int32_t* outType,
                               std::int32_t* outRange);
    void setPartySelectPadCon();
    void setSelectPartyHudCursor(BtlChara* chara, std::int32_t kind);
    BtlChara* getPartySlotChara(BtlChara* chara, std::int32_t step, bool frontOnly) const;
    bool hasRushSlot(std::int32_t slot) const;
    bool hasRushCoreDrive() const;
    const std::vector<BtlRushEntry>& getRushList() const { return rushList_; }
    std::int32_t getRushPoints() const { return rushPoints_; }
    bool isItemRush() const { return itemRush_ != 0; }
    // Item-rush list operations.
    void addRushItem(std::int32_t slot, std::uint32_t area, BtlChara* target);
    void addRushCoreDrive(std::uint32_t area, BtlChara* target);
    void removeRushItem(std::int32_t slot);
    void removeRushCoreDrive();
    bool executeRush();
    // The item menu's order numbers on the chosen core items, and its cursor
    // rule when nothing more can be afforded.
    void updateCoreItemOrderHud();
    void updateCoreItemSelectCursor();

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
    // The characters the present page walks (party slots 0..3, or living
    // monsters) and the shown one's place among them (-1 none).
    std::int32_t collectInfoCharas(std::vector<BtlChara*>& list) const;
    void setupEscape();
    std::int32_t animateEscape(float dt);
    void leaveEscape();
    void setupInputGuard();
    std::int32_t animateInputGuard(float dt);
    void leaveInputGuard();
    std::int32_t animateIdle(float dt);
    void onModeSwitched();
    // Selections and the item rush.
    void setupSelectItem();
    std::int32_t animateSelectItem(float dt);
    void leaveSelectItem();
    void setupSelectTgtParty();
    std::int32_t animateSelectTgtParty(float dt);
    void leavePartySelection();
    std::int32_t animateItemRushWait(float dt);
    void setupItemRushStart();
    std::int32_t animateItemRushStart(float dt);
    void setupItemRushEnd();
    std::int32_t animateItemRushEnd(float dt);
    void setupSelectItemRushItem();
    std::int32_t animateSelectItemRushItem(float dt);
    void leaveSelectItemRushItem();
    void setupSelectItemRushTgtParty();
    std::int32_t animateSelectItemRushTgtParty(float dt);
    void leaveSelectItemRushTgtParty();
    void setupSelectCoreDriveTgtParty();
    std::int32_t animateSelectCoreDriveTgtParty(float dt);
    // Builds the grid from the target list of a type and range; false when
    // both rows are empty.
    bool buildPartyGrid(std::int32_t type, std::int32_t range);
    void collectTargetList(const BtlChara* chooser, std::int32_t type, std::int32_t life,
                           std::vector<BtlChara*>& out) const;
    void showTarget(BtlChara* target);
    bool inputItemRush();
    void animateFatalDrive(float dt);
    void updateCoreDriveStatus();
    // The item part's slot enables and charge display from the points left.
    void updateItemCharge();
    void updateCoreDriveHudPreview(std::int32_t slot);
    std::vector<std::int32_t> rushSlots() const;
    // The chosen core item becomes the item in use; false when it cannot be
    // used.
    bool takeUseItem(std::int32_t slot);

    void requestMode(std::int32_t mode) { mode_.changeMode(std::uint32_t(mode)); }
    bool animatePause();
    bool animateShortcut();
    bool checkPartyFrontDown();
    bool checkControlBCDisabled();
    bool inputChangeControlBC();
    bool inputGuard();
    bool inputSupport();
    // The controlled character's waiting chain, started by another action,
    // goes on with the attack button.
    void inputChainAttack();
    void inputDirection();
    void animateWaitTurn(float dt);
    bool isInputSkillSelect();
    void endCommand();
    void playBattleStartVoice();
    // The stick help: the quadrant 0..3 asked for (-1 none), and whether it
    // found a skill or command to show there.
    void animateQuickHelp();
    std::int32_t getQuickHelpQuadrant() const;
    bool inputQuickHelp();
    BtlChara* randomOpponent(const BtlChara* chara) const;
    std::int32_t ownTurnSerial(BtlChara* chara) const;
    BtlCommandLinks& links();

    BtlCharaMgr* charaMgr_;
    BtlTurnMgr* turnMgr_;
    BtlHudCommand* hudCommand_;
    BtlCommandInput* input_;
    BtlDirectionMgr* direction_;
    BtlCommandLinks* links_;
    BtlTargetMgr* targetMgr_ = nullptr;
    BtlHudItem* hudItem_ = nullptr;
    BtlCommandTargetSelect targetSelect_{this};
    BtlCommandPartyGrid grid_;
    UtilMode<BtlCommandMgr> mode_{this};
    std::unique_ptr<BtlTutorialMgr> tutorial_;
    std::unique_ptr<BtlCommandGuardMgr> guard_;
    std::unique_ptr<BtlAreaFigure> figure_;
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
    std::uint8_t itemRushFromWait_ = 0;
    std::uint8_t quickHelpEnabled_ = 1;
    std::int32_t rushPoints_ = -1;
    std::vector<BtlRushEntry> rushList_;
    float escapeTime_ = kEscapeTime;
    std::uint32_t skillSelectStyle_ = 0;
    std::uint8_t skillSelectOn_ = 0;
    bool skillCommandShown_ = false;
};
