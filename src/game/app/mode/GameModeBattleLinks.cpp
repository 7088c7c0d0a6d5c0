#include "game/app/mode/GameModeBattleLinks.h"

#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlActionOrderMgr.h"
#include "game/battle/BtlActionPointMgr.h"
#include "game/battle/BtlBoss.h"
#include "game/battle/BtlCamera.h"
#include "game/battle/BtlCameraMgr.h"
#include "framework/env/QVField.h"
#include "game/battle/BtlField.h"
#include "game/battle/BtlFieldActMgr.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaCoreItemMgr.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlCoreDriveMgr.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/BtlExecMacro.h"
#include "game/battle/BtlFatalDriveMgr.h"
#include "game/battle/BtlPlayTime.h"
#include "game/battle/BtlResourceServices.h"
#include "game/battle/BtlSharePassiveMgr.h"
#include "game/battle/BtlSkillChain.h"
#include "game/battle/BtlState.h"
#include "game/battle/BtlTacticsMgr.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/BtlTutorialMgr.h"
#include "game/battle/BtlVoice.h"
#include "game/battle/EventExecBtlChara.h"
#include "game/battle/hud/BtlHudCommand.h"
#include "game/battle/hud/BtlHudFatalDrive.h"
#include "game/battle/hud/BtlHudItem.h"
#include "game/battle/hud/BtlHudParamPartyS.h"
#include "game/battle/hud/BtlHudTurn.h"
#include "game/battle/hud/BtlHudTutorial.h"
#include "game/chara/Chara.h"
#include "game/event/EventManager.h"
#include "game/effect/EffectManager.h"
#include "game/data/party/PartyDataManager.h"
#include "game/save/SystemDataOption.h"

namespace {

// The battles that keep their own turn rules and difficulty (the two
// tutorial battles and the unscaled one).
constexpr std::int32_t kBattleLinksTutorialA = 346;
constexpr std::int32_t kBattleLinksTutorialB = 347;
// The face a fallen character shows.
constexpr std::int32_t kBattleLinksDownFace = 3;

// What the characters ask of their battle.
// The chain of a character's action manager; null without one.
const BtlSkillChain* battleLinksChainOf(const BtlChara* chara) {
    const BtlCharaActionMgr* actions = chara ? chara->getActionMgr() : nullptr;
    return actions ? &actions->getSkillChain() : nullptr;
}

// The chain is entered and its target lives.
bool battleLinksChainActive(const BtlChara* chara) {
    const BtlSkillChain* chain = battleLinksChainOf(chara);
    return chain && chain->active && chain->isTargetAlive();
}

class BattleCharaServices final : public BtlCharaServices {
public:
    explicit BattleCharaServices(GameModeBattle& b) : battle(b) {}

    std::int32_t getTacticsLevel() override { return battle.getTacticsLevel(); }
    // Cancelled actions of the character the camera shows bring the camera
    // back to it: at once for a time stop, else in front and reset.
    void cancelActions(BtlChara* chara, std::int32_t flag) override {
        if (!chara || chara != mgr().getControlBC()) return;
        BtlCameraMgr* cameras = battle.getCameraMgr();
        if (flag) {
            cameras->startTimeStopCamera();
        } else {
            cameras->returnCameraFront(true);
            battle.setTimeStopCamera();
        }
    }
    // Statuses given while a field act runs belong to the act.
    bool isFieldActRunning() override { return battle.getFieldActMgr()->isRunning(); }
    void addFieldActStatus(BtlChara* chara, std::int32_t statusId) override {
        (void)chara;
        battle.getFieldActMgr()->addActStatus(std::uint32_t(statusId));
    }

    void collectCharaList(std::int32_t kind, std::uint32_t mask, std::vector<BtlChara*>& out) override {
        mgr().collectCharaList(out, kind, mask);
    }
    void calcParamAll(std::int32_t side) override { mgr().calcParamAll(side); }
    void addSharedPassiveParams(BtlChara* chara, std::int32_t* param) override {
        if (BtlSharePassiveMgr* passives = battle.getSharePassiveMgr())
            passives->addPassiveParam(param, chara);
    }
    BtlChara* getBC(std::int32_t id) override { return mgr().getBC(id); }
    BtlChara* getBCByRefId(std::int32_t ref) override { return mgr().getBCByRefId(std::uint32_t(ref)); }
    void setRefChara(std::int32_t ref, BtlChara* chara) override {
        mgr().setRefChara(std::uint32_t(ref), chara);
    }
    std::int32_t addEffectChara(std::int32_t effect) override { return mgr().addEffect(effect); }
    std::int32_t addDummyChara() override { return mgr().addDummy(); }
    void removeChara(BtlChara* chara) override {
        if (mgr().isRegistered(chara)) mgr().removeChara(chara);
    }
    void requestRemove(BtlChara* chara) override { mgr().requestRemove(chara); }
    BtlChara* findByCharaIndex(std::int32_t charaIndex) override {
        return mgr().findByCharaIndex(charaIndex);
    }
    std::int32_t getCharaFieldPoint(BtlChara* chara) override {
        const std::int32_t point = battle.findSquadPoint(chara);
        return point < 0 ? GameModeBattle::kFieldPointCount : point;
    }
    bool getFieldPointPos(std::int32_t point, float out[3]) override {
        return GameModeBattle::getFieldPointPos(point, out);
    }
    void addTurnWait(BtlChara* chara, float wait, bool flag) override {
        if (BtlTurnMgr* turns = battle.getTurnMgr()) turns->addTurnWait(chara, wait, flag);
    }
    void resetCharaTurn(BtlChara* chara) override {
        if (BtlTurnMgr* turns = battle.getTurnMgr()) turns->resetCharaTurn(chara);
    }
    bool isCharaAlive(std::int32_t charaId) override { return mgr().isCharaAlive(charaId); }
    std::int32_t getActionPoints() override {
        const BtlActionPointMgr* points = battle.getActionPointMgr();
        return points && points->isEnabled() ? points->getPoint() : 0;
    }
    void addActionPoints(BtlChara* chara, std::int32_t amount, std::int32_t kind) override {
        (void)amount;  // the gain table and the character's bonuses decide the amount
        BtlActionPointMgr* points = battle.getActionPointMgr();
        // The pool is the party's: only party actions (or the battle itself)
        // fill it.
        if (points && kind >= 0 && (!chara || chara->isParty())) points->addActionPoint(kind, chara);
    }
    std::int32_t getCommandMode() override {
        const BtlCommandMgr* commands = battle.getCommandMgr();
        return commands ? commands->getMode() : 0;
    }
    bool hasBoss() override { return battle.getBoss() && battle.getBoss()->isBoss(); }
    BtlCoreItemMgr* getCoreItemMgr() override { return battle.getCoreItemMgr(); }
    void startAutoRevive(BtlChara* chara) override {
        if (!chara) return;
        mgr().setPerformActor(chara);
        mgr().refreshCharaSets();
        BtlExecMacro::autoReviveMacro(chara);
    }
    void startRevive(BtlChara* chara) override { BtlExecMacro::reviveMotionMacro(chara); }
    // A performance of the battle macro table on the character (front flag,
    // run-now flag): the boss's entry and defeat, a macro's follow-up.
    void startBattleMacro(BtlChara* chara, std::int32_t macro, bool front, bool now) override {
        BtlExecMacro::commonSkill(macro, chara, front, now);
    }
    void playDamageVoice(BtlChara* chara, float share) override { BtlVoice::playDamage(chara, share); }
    void playDefeatVoice(BtlChara* chara) override { BtlVoice::playDead(chara); }
    void playReviveVoice(BtlChara* chara) override { BtlVoice::playRevive(chara); }
    void startDefeat(BtlChara* chara, bool immediate) override {
        if (!chara) return;
        if (chara->getFlag(btl::STATE_LEFT)) {
            BtlExecMacro::hideMacro(chara);
            return;
        }
        // An immediate defeat plays no performance (the character has put
        // its model to rest).
        if (immediate) return;
        BtlBoss* boss = battle.getBoss();
        if (boss && boss->getBossChara() == chara) {
            // The monsters still standing fall with their boss.
            mgr().killGroup(7);
            if (boss->startDeadMacro()) return;
        }
        chara->presentFace(kBattleLinksDownFace);
        BtlExecMacro::deadMacro(chara);
    }

private:
    BtlCharaMgr& mgr() { return *battle.getCharaMgr(); }
    GameModeBattle& battle;
};

// The action flow's requests to the turn order, the command input, the
// action points, areas and time-stop stands.
class BattleActionServices final : public BtlResourceServices {
public:
    explicit BattleActionServices(GameModeBattle& b)
        : BtlResourceServices(b.getActionPointMgr(), b.getAreaMgr(), b.getFieldPointMgr()), battle(b) {}

    void lockTurn(std::int32_t serial, std::int32_t lockKind) override { turns().lockTurn(serial, lockKind); }
    void unlockTurn(std::int32_t serial) override { turns().unlockTurn(serial); }
    void unlockCharaTurn(BtlChara* chara) override { turns().unlockCharaTurn(chara); }
    void unlockAll() override { turns().unlockAll(); }
    void endTurn(BtlChara* chara, std::int32_t serial, float wait, std::int32_t skill, bool add) override {
        (void)chara;
        turns().endTurn(serial, wait, skill, add);
        battle.countTurn();
        // Reaction rules may fire again after every ended turn.
        battle.getCharaMgr()->resetReactionsAll();
    }
    void clearCharge(std::int32_t serial) override { turns().clearCharge(serial); }
    void setChargeWait(std::int32_t serial, float wait) override { turns().setChargeWait(serial, wait); }
    bool isTimeCardSerial(std::int32_t serial) override { return turns().isTimeCardSerial(serial); }
    std::int32_t getTurnSerial(BtlChara* chara) override { return turns().getTurnSerial(chara, false); }
    float getTurnWait(BtlChara* chara) override { return turns().getTurnWait(chara, false); }
    void advanceTurnWait(BtlChara* chara, float amount) override {
        turns().advanceTurnWait(chara, amount, true);
    }

    bool isCommandPaused() override { return commands().isPaused(); }
    void setInputActive(bool on) override { commands().setInputActive(on); }
    void setInputActiveKeepMode(bool on) override { commands().setInputActiveKeepMode(on); }
    void setPartyAnimate(BtlChara* except, bool on) override { commands().setPartyAnimate(except, on); }
    void setSuspend(bool on) override { commands().setSuspend(on); }

    // A successful escape ends the battle as an escape, the stage fading
    // to a dim shade meanwhile.
    void onEscape(BtlChara* chara, bool success) override {
        (void)chara;
        ++battle.global().escapeCount;
        if (!success) return;
        battle.global().escaped = true;
        if (BtlField* field = battle.getBtlField()) field->startColorFade({0.3f, 0.3f, 0.3f, 1.0f}, 0.25f, 0);
    }
    // The battle camera's active controller as command input waits on it.
    BtlCameraBusyState getCameraBusyState() override {
        const BtlCamera* camera = battle.getBtlCamera();
        return camera ? camera->getBusyState() : BtlCameraBusyState{};
    }
    void clearCameraQueue() override {
        if (BtlCamera* camera = battle.getBtlCamera()) camera->clearCommandQueue();
    }
    bool isBattleFinished() override { return battle.isBattleFinished(); }
    bool hasBossEntry() override { return battle.getBoss() && battle.getBoss()->isBoss(); }

    // The action orders: order skills waiting, and whether an action that
    // ended fulfils an order.
    bool hasOrderSkillQueued() override {
        const BtlActionOrderMgr* orders = battle.getActionOrderMgr();
        return orders && orders->hasOrderSkillQueued();
    }
    void onActionOrder(BtlChara* chara, std::uint32_t kind, std::uint32_t id) override {
        if (BtlActionOrderMgr* orders = battle.getActionOrderMgr())
            orders->checkOrder(chara, std::int32_t(kind), std::int32_t(id));
    }
    void killAllEffects() override {
        if (EffectManager* effects = battle.getEffectManager(0)) effects->killAll();
    }
    void setCameraFov(float radians) override { battle.setCameraFov(radians); }
    bool setTimeStopCamera() override {
        battle.setTimeStopCamera();
        return true;
    }

    // The party's voice lines of actions and battle moments.
    void playActionVoice(BtlChara* actor, std::int32_t voice, std::int32_t value) override {
        switch (voice) {
            case VOICE_SKILL:
                // A member's skill lines stand in the order of its skills.
                if (actor) BtlVoice::playSkillParty(actor, actor->findSkillSlot(value));
                break;
            case VOICE_ATTACK:
                BtlVoice::playNormalAttackParty(actor, value);
                break;
            case VOICE_ITEM_USE:
                BtlVoice::playItemUse(actor);
                break;
            case VOICE_ITEM_RUSH_START:
                BtlVoice::playItemRushActStart(actor);
                break;
            case VOICE_CORE_DRIVE:
                BtlVoice::playCoreDriveUse(actor);
                break;
            default:
                break;
        }
    }
    bool playBattleVoice(BtlChara* speaker, std::int32_t voice, BtlChara* addressed) override {
        switch (voice) {
            case BATTLE_VOICE_BOSS_START:
                return BtlVoice::playBossBattleStart(speaker);
            case BATTLE_VOICE_FINAL_BOSS_START:
                return BtlVoice::playFinalBossBattleStart(speaker);
            case BATTLE_VOICE_PARTY_CHANGE:
                BtlVoice::playPartyChange(speaker);
                return true;
            case BATTLE_VOICE_ACTION_ORDER:
                BtlVoice::playActionOrder(speaker, addressed);
                return true;
            case BATTLE_VOICE_ITEM_RUSH_ENTER:
                BtlVoice::playItemRushEnter(speaker);
                return true;
            default:
                return false;
        }
    }

protected:
    // The performer of the running action, and its target.
    const BtlChara* getTimeStopCentre(std::int32_t side) override {
        const BtlChara* actor = battle.getCharaMgr()->getPerformActor();
        if (side == 0 || !actor) return actor;
        return actor->getCurrentTarget();
    }

private:
    BtlTurnMgr& turns() { return *battle.getTurnMgr(); }
    BtlCommandMgr& commands() { return *battle.getCommandMgr(); }
    GameModeBattle& battle;
};

// The damage manager's requests to the command input and the action points.
class BattleDamageLinks final : public BtlDamageLinks {
public:
    explicit BattleDamageLinks(GameModeBattle& b) : battle(b) {}
    bool cancelEscape(BtlChara* chara) override {
        BtlCommandMgr* commands = battle.getCommandMgr();
        if (!commands || !commands->isEscapeChara(chara)) return false;
        commands->cancelEscape();
        return true;
    }
    // The action points spent on the fatal drive raise party damage.
    std::int32_t getFatalDriveStage() override {
        const BtlFatalDriveMgr* fatal = battle.getFatalDriveMgr();
        return fatal ? fatal->getActionPoint() : -1;
    }
    // Effect kinds that give or take the party's action points.
    void changeActionPoints(std::int32_t delta) override {
        BtlActionPointMgr* points = battle.getActionPointMgr();
        if (!points) return;
        if (delta >= 0)
            points->addPoint(delta);
        else
            points->subPoint(-delta);
    }

private:
    GameModeBattle& battle;
};

class BattleEventLinks final : public BtlEventLinks {
public:
    explicit BattleEventLinks(GameModeBattle& b) : battle(b) {}
    bool isBattleDecided() override { return battle.isBattleFinished(); }
    bool isShuttingDown() override { return battle.isShuttingDown(); }
    BtlChara* getControlChara() override {
        const BtlCommandMgr* commands = battle.getCommandMgr();
        return commands ? commands->getControlChara() : nullptr;
    }
    // The release command of a performance: the present state stops holding.
    void clearRenderSkip() override {
        if (BtlState* top = battle.getStateMgr() ? battle.getStateMgr()->top() : nullptr) top->setWait(false);
    }
    bool isEventBusy() override {
        const EventManager* events = battle.getEventManager();
        return events && events->eventCount() > 0;
    }
    // The field act runs its record in place of the characters' hits.
    bool isFieldActRunning() override { return battle.getFieldActMgr()->isRunning(); }
    void runFieldAct(std::int32_t a, std::int32_t b, float rate) override {
        (void)a;
        (void)b;
        (void)rate;
        battle.getFieldActMgr()->runFieldAct();
    }
    void applyRequestedFieldAct() override { battle.getFieldActMgr()->applyRequestedFieldAct(); }
    // The stage's own commands.
    void changeField(std::int32_t fieldTag) override { battle.changeField(fieldTag, 0); }
    void setFieldColor(const float rgba[4]) override {
        if (BtlField* field = battle.getBtlField()) {
            field->setColor({rgba[0], rgba[1], rgba[2], rgba[3]});
            field->stopColorFade();
        }
    }
    void startFieldColorFade(const float rgba[4], float time, std::int32_t easing) override {
        if (BtlField* field = battle.getBtlField())
            field->startColorFade({rgba[0], rgba[1], rgba[2], rgba[3]}, time, easing);
    }
    bool isFieldColorFadeOver() override {
        const BtlField* field = battle.getBtlField();
        return !field || !field->waitColorFade();
    }
    void setFieldSkySkip(bool skip) override {
        if (BtlField* field = battle.getBtlField()) field->setSkySkip(skip);
    }
    // Under the tutorial's guard-wait restriction a hit ends the wait.
    bool isGuardWaitTutorial() override { return BtlTutorialMgr::isRestriction(9); }
    void setTutorialGuardWaitEnd() override {
        if (BtlCommandMgr* commands = battle.getCommandMgr())
            commands->setTutorialGuardWaitEnd(commands->getControlChara(), 0, 0, 0);
    }

private:
    GameModeBattle& battle;
};

class BattleChainLinks final : public BtlSkillChainLinks {
public:
    explicit BattleChainLinks(GameModeBattle& b) : battle(b) {}
    std::int32_t getTacticsLevel() override { return battle.getTacticsLevel(); }
    // The character the player commands (not the one under the target
    // cursor): its chain is the one the HUD shows and order skills join.
    BtlChara* getCommandChara() override { return battle.getCharaMgr()->getControlBC(); }
    BtlHudChain* getHudChain() override { return battle.getHudChain(); }
    bool isAnyReservedAction() override { return battle.getCharaMgr()->isAnyReservedAction(); }
    bool isAnyChainSkillAction() override { return battle.getCharaMgr()->isAnyChainSkillAction(nullptr); }

private:
    GameModeBattle& battle;
};

class BattleTurnLinks final : public BtlTurnLinks {
public:
    explicit BattleTurnLinks(GameModeBattle& b) : battle(b) {}
    std::int32_t getDifficulty() override { return SystemDataOption::getDifficulty(); }
    bool isOrdinaryBattle() override {
        const std::int32_t key = battle.getGlobal().enemyKey;
        return key != kBattleLinksTutorialA && key != kBattleLinksTutorialB && !battle.isDifficultyExcluded();
    }
    bool isCommandChoosing() override {
        const BtlCommandMgr* commands = battle.getCommandMgr();
        return commands && commands->isNotWait();
    }
    bool isEscapeChara(BtlChara* chara) override {
        const BtlCommandMgr* commands = battle.getCommandMgr();
        return commands && commands->isEscapeChara(chara);
    }
    // A held fatal drive button freezes the charging character's card.
    bool isFatalDriveCharging(BtlChara* chara) override {
        const BtlFatalDriveMgr* fatal = battle.getFatalDriveMgr();
        return fatal && fatal->isFatalDriveCharging(chara);
    }
    bool hasActionQueued(BtlChara* chara) override {
        const BtlCharaActionMgr* actions = chara ? chara->getActionMgr() : nullptr;
        return actions && (!actions->getQueue().empty() || actions->isActionRunning());
    }
    // The tutorial battles give their fighters fixed first waits.
    bool isTutorialRunning() override { return battle.getTutorialNo() != -1; }
    float getTutorialFixWait(BtlChara* chara) override {
        return static_cast<float>(BtlTutorialMgr::getTutorialFixWait(battle.getGlobal().enemyKey, chara));
    }

private:
    GameModeBattle& battle;
};

// The tutorial's window, rows, action points and party.
class BattleTutorialLinks final : public BtlTutorialLinks {
public:
    explicit BattleTutorialLinks(GameModeBattle& b) : battle(b) {}
    std::int32_t getEnemyKey() override { return battle.getGlobal().enemyKey; }
    BtlHudTutorial* getTutorialWindow() override { return &window; }
    void onTutorialNo(std::int32_t n) override { battle.setTutorialNo(n); }
    void addActionPoints(std::int32_t n) override {
        if (BtlActionPointMgr* points = battle.getActionPointMgr()) points->addPoint(n);
    }
    void clearTurnWait(BtlChara* chara) override {
        if (chara && battle.getTurnMgr()) battle.getTurnMgr()->clearTurnWait(chara);
    }
    void collectPartyOnField(std::vector<BtlChara*>& out) override {
        battle.getCharaMgr()->collectCharaList(out, 6, 0);
    }
    void playSE(std::int32_t id) override { BtlCharaServices::get().playSE(id); }

    BtlHudTutorial window;

private:
    GameModeBattle& battle;
};

class BattleCommandLinks final : public BtlCommandLinks {
public:
    explicit BattleCommandLinks(GameModeBattle& b) : battle(b), tutorial(b) {}
    // The tutorial of the command manager, with the battle's restrictions.
    bool isTutorialRestriction(std::int32_t n) override { return BtlTutorialMgr::isRestriction(n); }
    std::int32_t updateTutorial(float dt) override {
        BtlCommandMgr* commands = battle.getCommandMgr();
        if (!commands) return -1;
        commands->getTutorial().update(dt);
        return commands->getTutorial().getCommandState();
    }
    void resetTutorial() override {
        BtlCommandMgr* commands = battle.getCommandMgr();
        if (!commands) return;
        commands->getTutorial().setLinks(&tutorial);
        commands->getTutorial().resetTutorial();
    }
    void setTutorialGuardWaitEnd(BtlChara* chara, std::int32_t a, std::int32_t b, std::int32_t c) override {
        if (BtlCommandMgr* commands = battle.getCommandMgr()) commands->getTutorial().setGuardWaitEnd(chara, a, b, c);
    }
    bool isResultDecided() override { return battle.isBattleFinished(); }
    std::uint32_t getTacticsLevel() override { return std::uint32_t(battle.getTacticsLevel()); }
    bool isTutorialRunning() override { return battle.getTutorialNo() != -1; }
    bool isSkillChainActive(const BtlChara* chara) override { return battleLinksChainActive(chara); }
    void playSE(std::int32_t id) override { BtlCharaServices::get().playSE(id); }
    void cameraFront(BtlChara* chara) override { BtlExecMacro::cameraFrontJustMacro(chara); }
    void cameraFrontReturn(BtlChara* chara) override { BtlExecMacro::cameraFrontMacro(chara, true); }
    // The stage is hidden while the party is frozen and shown again after.
    void setTimeEffects(bool on) override {
        if (on)
            BtlExecMacro::timeEffectOnMacro();
        else
            BtlExecMacro::timeEffectOffMacro();
        if (BtlField* field = battle.getBtlField()) {
            field->setHideFlag(!on);
            if (on && field->getField()) field->getField()->display = true;
        }
    }
    // The control change's camera steps.
    void hud(const std::string& what) override {
        BtlCameraMgr* cameras = battle.getCameraMgr();
        if (what == "camera follow clear") cameras->setFollowFlag(false);
        else if (what == "camera follow chara") cameras->followControlledChara();
    }
    void playControlChange(BtlChara* chara) override {
        (void)chara;
        BtlExecMacro::controlChangeMacro();
    }
    // A special battle (special kinds 1..9) starts a tactics level higher.
    // A tutorial under restriction 0 starts one higher without the effect.
    void onCommandStart() override {
        const std::int32_t special = battle.getGlobal().specialKind;
        BtlTacticsMgr* tactics = battle.getTacticsMgr();
        if (!tactics) return;
        if (special >= 1 && special <= 9)
            tactics->addTacticsLevel(1, true);
        else if (isTutorialRestriction(0))
            tactics->addTacticsLevel(1, false);
        else
            return;
        if (BtlActionPointMgr* points = battle.getActionPointMgr())
            points->setMaxByLevel(tactics->getLevel());
    }

    // ---- elapsed time
    void startPlayTime() override {
        if (BtlPlayTime* time = battle.getPlayTime()) time->start();
    }
    void updatePlayTime(float dt) override {
        if (BtlPlayTime* time = battle.getPlayTime()) time->update(dt);
    }
    void stopPlayTime() override {
        if (BtlPlayTime* time = battle.getPlayTime()) time->stop();
    }

    // ---- voices and sounds
    std::int32_t getBossBattleKind() override {
        const BtlBoss* boss = battle.getBoss();
        if (!boss || !boss->isBoss()) return 0;
        return boss->isFinalBoss() ? 2 : 1;
    }
    void playBossBattleStartVoice(BtlChara* chara) override {
        BtlActionServices::get().playBattleVoice(chara, BtlActionServices::BATTLE_VOICE_BOSS_START, nullptr);
    }
    bool playFinalBossBattleStartVoice(BtlChara* chara) override {
        return BtlActionServices::get().playBattleVoice(chara, BtlActionServices::BATTLE_VOICE_FINAL_BOSS_START,
                                                        nullptr);
    }
    void playItemRushEnterVoice(BtlChara* chara) override {
        BtlActionServices::get().playBattleVoice(chara, BtlActionServices::BATTLE_VOICE_ITEM_RUSH_ENTER, nullptr);
    }
    void playChangeVoice(BtlChara* partner) override {
        BtlActionServices::get().playBattleVoice(partner, BtlActionServices::BATTLE_VOICE_PARTY_CHANGE, nullptr);
    }
    void stopActionSounds() override { BtlActionServices::get().stopActionSounds(); }

    // ---- control change
    // The model turns to face its target over 0.2 s (the rotation curve of
    // a skill user turning to its first target).
    void turnToTarget(BtlChara* chara) override {
        const BtlChara* target = chara ? chara->getCurrentTarget() : nullptr;
        Chara* model = chara ? chara->getChara() : nullptr;
        const Chara* targetModel = target ? target->getChara() : nullptr;
        if (!model || !targetModel) return;
        const Vector3& p = targetModel->getWorldPosition();
        model->setRotCurve(model->getRotToPos(Vector4{p.x, p.y, p.z, 0.0f}), 0.2f, 13);
    }
    void setPartyPanelCharas(BtlChara* first, BtlChara* second) override {
        if (BtlHudParamPartyS* panel = battle.getHudParamPartyS()) {
            panel->setHudChara(0, first);
            panel->setHudChara(1, second);
        }
    }
    bool resetChainHud() override {
        BtlHudChain* chain = battle.getHudChain();
        if (!chain) return false;
        chain->reset();
        return true;
    }
    void setTurnHudLastParty(bool party) override {
        if (BtlHudTurn* hud = battle.getHudTurn()) hud->setLastCommandParty(party);
    }

    // ---- action orders
    void addActed(BtlChara* chara) override {
        if (BtlActionOrderMgr* orders = battle.getActionOrderMgr()) orders->addActed(chara);
    }
    void updateActionOrders() override {
        BtlActionOrderMgr* orders = battle.getActionOrderMgr();
        if (orders && orders->isEnabled()) orders->refreshMembers();
    }
    void onControlChange(BtlChara* incoming, BtlChara* previous, bool orderFlag) override {
        if (BtlActionOrderMgr* orders = battle.getActionOrderMgr())
            orders->onCharaChange(orderFlag, incoming, previous);
        if (BtlFatalDriveMgr* fatal = battle.getFatalDriveMgr()) fatal->checkChangeChara(incoming);
    }

    // ---- core items and the core drive
    bool hasCoreItemHolder() override {
        const BtlCoreItemMgr* items = battle.getCoreItemMgr();
        if (!items) return false;
        for (const BtlChara* c : items->getCharaList())
            if (c->hasCoreItem()) return true;
        return false;
    }
    void addCoreChargeByTime(float dt) override {
        if (BtlCoreItemMgr* items = battle.getCoreItemMgr()) items->addCoreChargeByTime(dt);
    }
    std::int32_t getCoreDriveSkill(const BtlChara* chara) override {
        const BtlCoreDriveMgr* drive = battle.getCoreDriveMgr();
        if (!chara || !drive || !drive->isEnabled()) return -1;
        return battle.getTacticsLevel() == 5 ? chara->getTacticsMaxSkill() : chara->getSpSkillTag();
    }
    // The member may use its core drive and the items chosen so far meet
    // its condition (an empty choice meets nothing).
    bool isCoreDriveAvailable() override {
        const BtlCoreDriveMgr* drive = battle.getCoreDriveMgr();
        return drive && drive->isAvailable() && drive->isSatisfied() &&
               drive->getTable(false).entry[0].enabled;
    }
    void updateCoreDriveStatus(BtlChara* chara, const std::vector<std::int32_t>& slots,
                               bool preview) override {
        BtlCoreDriveMgr* drive = battle.getCoreDriveMgr();
        if (!drive) return;
        if (preview)
            drive->updateCoreDriveCondStatusPreview(chara, slots);
        else
            drive->updateCoreDriveCondStatus(chara, slots);
    }
    void resetCoreDriveStatus() override {
        if (BtlCoreDriveMgr* drive = battle.getCoreDriveMgr()) drive->resetCoreDriveStatus(true);
    }
    void setupCoreDrive(BtlChara* chara, bool resetEffects) override {
        BtlCoreDriveMgr* drive = battle.getCoreDriveMgr();
        if (!drive) return;
        drive->setupCoreDrive(chara, resetEffects);
        if (chara) drive->initHudContents(chara);
    }
    void showCoreDriveHud(bool show) override {
        BtlCoreDriveMgr* drive = battle.getCoreDriveMgr();
        if (!drive) return;
        if (show)
            drive->dispHud();
        else
            drive->eraseHud();
    }

    // ---- the item part
    std::int32_t updateItemPart() override { return item().update(); }
    std::int32_t getItemSelectSlot() override { return item().getSelectSlot(); }
    bool isItemSelectCoreItem() override { return item().isSelectCoreItem(); }
    bool isItemSelectDecision() override { return item().isSelectDecision(); }
    bool isItemCoreDriveEnabled() override { return item().isEnableCoreDrive(); }

    // ---- the fatal drive
    bool isFatalDriveEnabled() override {
        const BtlFatalDriveMgr* fatal = battle.getFatalDriveMgr();
        return fatal && fatal->isEnabled();
    }
    bool chargeFatalDrive(BtlChara* chara, float dt) override {
        BtlFatalDriveMgr* fatal = battle.getFatalDriveMgr();
        if (!fatal || !chara) return false;
        fatal->checkReadyFatalDrive();
        return fatal->chargeFatalDrive(dt);
    }
    bool isFatalDriveButtonShown() override {
        const BtlHudFatalDrive* hud = battle.getHudFatalDrive();
        return hud && hud->buttonVisible;
    }
    void resetFatalDriveCharge() override {
        if (BtlFatalDriveMgr* fatal = battle.getFatalDriveMgr()) fatal->resetCharge();
        if (BtlHudFatalDrive* hud = battle.getHudFatalDrive()) hud->setVisibleButton(false);
    }
    // The index among the character's skills of its extra skill record's
    // fatal drive.
    std::int32_t getFatalDriveSkill(const BtlChara* chara) override {
        const PartyExtraSkillData* record =
            chara ? PartyDataManager::getExtraSkillData(chara->getCharaIndex()) : nullptr;
        return record ? chara->findSkillSlot(record->extraSkill) : -1;
    }
    void checkFatalDriveChara(BtlChara* chara) override {
        if (BtlFatalDriveMgr* fatal = battle.getFatalDriveMgr()) fatal->checkChangeChara(chara);
    }
    void setFatalDriveHud(bool open) override {
        BtlFatalDriveMgr* fatal = battle.getFatalDriveMgr();
        if (!fatal) return;
        if (open) {
            fatal->dispHud();
            return;
        }
        resetFatalDriveCharge();
        if (BtlHudFatalDrive* hud = battle.getHudFatalDrive()) hud->close();
    }
    void clearFatalDriveEffects() override {
        if (BtlFatalDriveMgr* fatal = battle.getFatalDriveMgr()) fatal->clearAllChargeEff();
    }

private:
    BtlHudItem& item() { return *battle.getHudItem(); }
    GameModeBattle& battle;
    BattleTutorialLinks tutorial;
};

// The action orders ask the command input, the tutorial and the voices.
class BattleActionOrderLinks final : public BtlActionOrderLinks {
public:
    explicit BattleActionOrderLinks(GameModeBattle& b) : battle(b) {}
    bool isInputBlocked() override {
        const BtlCommandMgr* commands = battle.getCommandMgr();
        return commands && commands->isInputBlocked();
    }
    BtlChara* getControlChara() override {
        const BtlCommandMgr* commands = battle.getCommandMgr();
        return commands ? commands->getControlChara() : nullptr;
    }
    BtlChara* getCommandChara() override {
        const BtlCommandMgr* commands = battle.getCommandMgr();
        return commands ? commands->getCommandChara() : nullptr;
    }
    bool isTutorialRunning() override { return battle.getTutorialNo() != -1; }
    // The ordering member speaks to the controlled member.
    void playOrderVoice(BtlChara* member, BtlChara* receiver) override {
        BtlActionServices::get().playBattleVoice(member, BtlActionServices::BATTLE_VOICE_ACTION_ORDER, receiver);
    }

private:
    GameModeBattle& battle;
};

// The fatal drive's charge effect is the character's resident effect.
class BattleFatalDriveLinks final : public BtlFatalDriveLinks {
public:
    void setResidentEffect(BtlChara* chara, std::int32_t effect, bool on) override {
        if (!chara) return;
        if (on)
            chara->playResidentEffect(effect);
        else
            chara->rebindResidentEffect(effect);
    }
};

class BattleHudCommandLinks final : public BtlHudCommandLinks {
public:
    explicit BattleHudCommandLinks(GameModeBattle& b) : battle(b) {}
    // The player's chain waits for the next attack; it is entered; a chained
    // attack of the chain runs.
    bool isSkillChainWaitingOther(const BtlChara* chara) override {
        const BtlSkillChain* chain = battleLinksChainOf(chara);
        return chain && chain->waiting && chain->startedByOther && chain->isTargetAlive();
    }
    bool isSkillChainActive(const BtlChara* chara) override { return battleLinksChainActive(chara); }
    bool isSkillChainExecOther(const BtlChara* chara) override {
        const BtlSkillChain* chain = battleLinksChainOf(chara);
        return chain && chain->executing && chain->startedByOther;
    }
    bool isCommandEscape() override {
        const BtlCommandMgr* commands = battle.getCommandMgr();
        return commands && commands->isEscape();
    }
    bool isCommandWait() override {
        const BtlCommandMgr* commands = battle.getCommandMgr();
        return !commands || !commands->isNotWait();
    }
    bool isTurnReady(BtlChara* chara) override {
        const BtlTurnMgr* turns = battle.getTurnMgr();
        return turns && turns->isTurnReady(chara);
    }
    std::int32_t getActionPoints() override { return BtlCharaServices::get().getActionPoints(); }
    BtlChara* getReserveChara() override { return battle.getCharaMgr()->findReserveChara(); }
    bool isTutorialRestriction(std::int32_t n) override { return BtlTutorialMgr::isRestriction(n); }

private:
    GameModeBattle& battle;
};

// The tactics level sets the action-point maximum and every character's
// parameters; spent action points feed the tactics points.
class BattleTacticsHud final : public BtlHudTactics {
public:
    explicit BattleTacticsHud(GameModeBattle& b) : battle(b) {}
    void onLevelChanged(std::int32_t level) override {
        if (BtlActionPointMgr* points = battle.getActionPointMgr()) points->setMaxByLevel(level);
        battle.getCharaMgr()->calcParamAll(-1);
    }

private:
    GameModeBattle& battle;
};

class BattleActionPointHud final : public BtlActionPointHud {
public:
    explicit BattleActionPointHud(GameModeBattle& b) : battle(b) {}
    void addTacticsPoint(std::int32_t amount) override {
        if (BtlTacticsMgr* tactics = battle.getTacticsMgr()) tactics->addTacticsPoint(amount);
    }

private:
    GameModeBattle& battle;
};

}  // namespace

struct GameModeBattleLinks::Parts {
    explicit Parts(GameModeBattle& b)
        : battle(b),
          chara(b),
          damage(b),
          event(b),
          chain(b),
          turn(b),
          command(b),
          hudCommand(b),
          tactics(b),
          points(b),
          orders(b) {}
    GameModeBattle& battle;
    BattleCharaServices chara;
    // Made once the managers it draws on exist.
    std::unique_ptr<BattleActionServices> action;
    BattleDamageLinks damage;
    BattleEventLinks event;
    BattleChainLinks chain;
    BattleTurnLinks turn;
    BattleCommandLinks command;
    BattleHudCommandLinks hudCommand;
    BattleTacticsHud tactics;
    BattleActionPointHud points;
    BattleActionOrderLinks orders;
    BattleFatalDriveLinks fatal;
};

GameModeBattleLinks::GameModeBattleLinks(GameModeBattle& battle) : parts_(std::make_unique<Parts>(battle)) {}
GameModeBattleLinks::~GameModeBattleLinks() = default;

BtlCharaServices* GameModeBattleLinks::charaServices() { return &parts_->chara; }
void GameModeBattleLinks::connectResources() {
    parts_->action = std::make_unique<BattleActionServices>(parts_->battle);
}

BtlActionServices* GameModeBattleLinks::actionServices() { return parts_->action.get(); }
BtlDamageLinks* GameModeBattleLinks::damageLinks() { return &parts_->damage; }
BtlEventLinks* GameModeBattleLinks::eventLinks() { return &parts_->event; }
BtlSkillChainLinks* GameModeBattleLinks::chainLinks() { return &parts_->chain; }
BtlTurnLinks* GameModeBattleLinks::turnLinks() { return &parts_->turn; }
BtlCommandLinks* GameModeBattleLinks::commandLinks() { return &parts_->command; }
BtlHudCommandLinks* GameModeBattleLinks::hudCommandLinks() { return &parts_->hudCommand; }
BtlHudTactics* GameModeBattleLinks::hudTactics() { return &parts_->tactics; }
BtlActionPointHud* GameModeBattleLinks::actionPointHud() { return &parts_->points; }
BtlActionOrderLinks* GameModeBattleLinks::actionOrderLinks() { return &parts_->orders; }
BtlFatalDriveLinks* GameModeBattleLinks::fatalDriveLinks() { return &parts_->fatal; }
