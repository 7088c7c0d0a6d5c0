#include "game/app/mode/GameModeBattleLinks.h"

#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlActionPointMgr.h"
#include "game/battle/BtlBoss.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/BtlExecMacro.h"
#include "game/battle/BtlResourceServices.h"
#include "game/battle/BtlSharePassiveMgr.h"
#include "game/battle/BtlSkillChain.h"
#include "game/battle/BtlTacticsMgr.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/EventExecBtlChara.h"
#include "game/battle/hud/BtlHudCommand.h"
#include "game/save/SystemDataOption.h"

namespace {

// The battles that keep their own turn rules and difficulty (the two
// tutorial battles and the unscaled one).
constexpr std::int32_t kBattleLinksTutorialA = 346;
constexpr std::int32_t kBattleLinksTutorialB = 347;

// What the characters ask of their battle.
class BattleCharaServices final : public BtlCharaServices {
public:
    explicit BattleCharaServices(GameModeBattle& b) : battle(b) {}

    std::int32_t getTacticsLevel() override { return battle.getTacticsLevel(); }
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
    void startAutoRevive(BtlChara* chara) override {
        if (!chara) return;
        mgr().setPerformActor(chara);
        BtlExecMacro::autoReviveMacro(chara);
    }
    void startRevive(BtlChara* chara) override { BtlExecMacro::reviveMotionMacro(chara); }
    void startDefeat(BtlChara* chara, bool immediate) override {
        if (!chara) return;
        if (chara->getFlag(btl::STATE_LEFT)) {
            BtlExecMacro::hideMacro(chara);
            return;
        }
        // An immediate defeat plays no performance.
        if (immediate) return;
        BtlBoss* boss = battle.getBoss();
        if (boss && boss->getBossChara() == chara && boss->startDeadMacro()) return;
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

    // A successful escape ends the battle as an escape.
    void onEscape(BtlChara* chara, bool success) override {
        (void)chara;
        ++battle.global().escapeCount;
        if (success) battle.global().escaped = true;
    }
    bool isBattleFinished() override { return battle.isBattleFinished(); }
    bool hasBossEntry() override { return battle.getBoss() && battle.getBoss()->isBoss(); }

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

private:
    GameModeBattle& battle;
};

class BattleChainLinks final : public BtlSkillChainLinks {
public:
    explicit BattleChainLinks(GameModeBattle& b) : battle(b) {}
    std::int32_t getTacticsLevel() override { return battle.getTacticsLevel(); }
    BtlChara* getCommandChara() override {
        const BtlCommandMgr* commands = battle.getCommandMgr();
        return commands ? commands->getCommandChara() : nullptr;
    }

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
    bool hasActionQueued(BtlChara* chara) override {
        const BtlCharaActionMgr* actions = chara ? chara->getActionMgr() : nullptr;
        return actions && (!actions->getQueue().empty() || actions->isActionRunning());
    }

private:
    GameModeBattle& battle;
};

class BattleCommandLinks final : public BtlCommandLinks {
public:
    explicit BattleCommandLinks(GameModeBattle& b) : battle(b) {}
    bool isResultDecided() override { return battle.isBattleFinished(); }
    std::uint32_t getTacticsLevel() override { return std::uint32_t(battle.getTacticsLevel()); }
    void playSE(std::int32_t id) override { BtlCharaServices::get().playSE(id); }

private:
    GameModeBattle& battle;
};

class BattleHudCommandLinks final : public BtlHudCommandLinks {
public:
    explicit BattleHudCommandLinks(GameModeBattle& b) : battle(b) {}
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
          points(b) {}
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
