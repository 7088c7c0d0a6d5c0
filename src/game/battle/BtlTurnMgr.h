// The battle's shared timeline: every fighter's turn entry and the time
// cards, kept sorted by wait and counted down at 50 wait points a second
// (difficulty-scaled for monsters); ready entries are handed to the command
// manager, and after an action the actor gets its next wait. The entries'
// cards go to the HUD's turn part.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "game/battle/BtlTurn.h"

class BtlChara;
class BtlCharaMgr;
class BtlInit;
class GameModeBattle;

// What the timeline asks of the rest of the battle.
class BtlTurnLinks {
public:
    virtual ~BtlTurnLinks() = default;
    // Difficulty 0..4 and whether the battle is an ordinary one (not the
    // tutorial battles 346 and 347 nor 370).
    virtual std::int32_t getDifficulty() { return 1; }
    virtual bool isOrdinaryBattle() { return true; }
    // A battle tutorial runs: party initiative 1000 and fixed waits (a
    // positive fixed wait replaces the random one).
    virtual bool isTutorialRunning() { return false; }
    virtual float getTutorialFixWait(BtlChara* chara) {
        (void)chara;
        return 0.0f;
    }
    // The command manager: the player is choosing (not in its wait mode);
    // the character is the controlled one during its escape mode.
    virtual bool isCommandChoosing() { return false; }
    virtual bool isEscapeChara(BtlChara* chara) {
        (void)chara;
        return false;
    }
    virtual bool isFatalDriveCharging(BtlChara* chara) {
        (void)chara;
        return false;
    }
    // The character's action manager has an action queued or running.
    virtual bool hasActionQueued(BtlChara* chara) {
        (void)chara;
        return false;
    }
    // The character's follow-up check after its time step.
    virtual void afterTimeStep(BtlChara* chara) { (void)chara; }
    // The character's last wait (the whole part of its next wait).
    virtual void setLastWait(BtlChara* chara, std::int32_t wait) {
        (void)chara;
        (void)wait;
    }
};

class BtlTurnMgr {
public:
    static constexpr float kWaitPerSecond = 50.0f;
    static constexpr float kMaxWait = BtlTurn::kMaxWait;
    static constexpr std::int32_t kRowFill = 4;

    explicit BtlTurnMgr(GameModeBattle* battle);
    virtual ~BtlTurnMgr();
    BtlTurnMgr(const BtlTurnMgr&) = delete;
    BtlTurnMgr& operator=(const BtlTurnMgr&) = delete;

    void setLinks(BtlTurnLinks* links) { links_ = links; }
    BtlTurnLinks& links();
    // Characters are looked up by manager id here.
    void setCharaMgr(BtlCharaMgr* mgr) { charaMgr_ = mgr; }
    BtlCharaMgr* getCharaMgr() const { return charaMgr_; }
    BtlChara* findChara(std::int32_t id) const;

    // ---- life cycle and frame
    void clear();
    void initHud(BtlHudTurn* hud);
    BtlHudTurn* getHud() const { return hud_; }
    void init(BtlCharaMgr* charaMgr, BtlInit* init);
    void updateCards(float dt);
    struct Ready {
        std::int32_t charaId;
        std::int32_t serial;
    };
    bool update(float dt, std::vector<Ready>& ready);
    void advanceTime(float dt);
    void collectReadyTurn(std::vector<Ready>& out) const;

    // ---- entries of characters
    void addChara(BtlChara* chara, float wait);
    void changeChara(BtlChara* oldChara, BtlChara* newChara);
    void resetCharaTurn(BtlChara* chara);
    void endTurn(std::int32_t serial, float wait, std::int32_t skill, bool add);
    void setChargeWait(std::int32_t serial, float wait);
    void clearCharge(std::int32_t serial);
    void lockTurn(std::int32_t serial, std::int32_t lockKind);
    static std::int32_t getLockKind(std::int32_t actionKind);
    void unlockTurn(std::int32_t serial);
    void unlockCharaTurn(BtlChara* chara);
    void unlockAll();
    std::int32_t getTurnSerial(BtlChara* chara, bool timeCard) const;
    BtlTurn* getTurn(BtlChara* chara, bool timeCard = false, bool anyKind = false) const;
    BtlTurn* getTurnBySerial(std::int32_t serial) const;
    bool isTimeCardSerial(std::int32_t serial) const;
    float getTurnWait(BtlChara* chara, bool timeCard) const;
    void getTurnWaitPair(BtlChara* chara, float* wait, float* waitMax, bool timeCard) const;
    bool isTurnReady(BtlChara* chara) const;
    void addTurnWait(BtlChara* chara, float amount, bool reposition);
    void advanceTurnWait(BtlChara* chara, float amount, bool reposition);
    void clearTurnWait(BtlChara* chara);
    void delayTurn(BtlChara* chara);
    // The delay a party character's break costs (as delayTurn).
    void delayBreak(BtlChara* chara) { delayTurn(chara); }
    void collectCharaTurns(std::vector<BtlTurn*>& out, BtlChara* chara, bool timeCard, bool anyKind) const;
    void collectTurnsByCardId(std::vector<BtlTurn*>& out, std::int32_t cardId) const;

    // ---- time cards
    void addDot(BtlChara* caster, const SkillUtil::TimeCardRecord* record, std::int32_t skillIndex,
                std::int32_t extraValue, std::int32_t useCount, std::int32_t cardCount, const ItemUnit* item);
    std::int32_t countTimeCards(std::int32_t side) const;
    std::int32_t countTimeCardsById(std::int32_t cardId) const;
    void collectTimeCardIndices(std::vector<std::int32_t>& out) const;
    bool isTimeCardFull(std::int32_t side) const;
    bool removeLastTimeCard(std::int32_t side);
    void removeTimeCards(std::int32_t side);
    void addTimeCardUse(std::int32_t delta, std::int32_t side);
    void releaseCard(BtlTurn* turn);

    // ---- queries and HUD flags
    BtlTurn* getNextTurn() const;
    BtlTurn* findFreeCard(bool partyRow, float wait) const;
    BtlTurn* findCardAtPosition(bool partyRow) const;
    bool isCardMoving() const;
    float getCommandTimeScale();
    float getBreakTimeScale(const BtlTurn* turn, const BtlChara* chara) const;
    bool isActive(const BtlTurn* turn);
    void setActiveControl(BtlChara* chara, bool on);
    void setPartyAlive(BtlChara* chara);
    void setCardBreak(BtlChara* chara, bool on);
    void setCardBreakDown(BtlChara* chara, bool on);
    void setControlDisp(BtlChara* controlled);
    void setMainTarget(BtlChara* target);
    void clearAllCardMasks();

    void sortTurns();
    void placeAll();
    std::int32_t nextSerial() { return serialCounter_++; }

    const std::vector<std::unique_ptr<BtlTurn>>& getTurns() const { return turns_; }
    float getEnemyWaitBonus() const { return enemyWaitBonus_; }
    float getEnemyTimeScale() const { return enemyTimeScale_; }

private:
    BtlTurn* createEntry(bool partyRow, BtlChara* chara, float wait);
    bool isOwnEntry(const BtlTurn* t, bool anyKind) const;
    std::int32_t countRow(bool partyRow) const;

    GameModeBattle* battle_ = nullptr;
    BtlHudTurn* hud_ = nullptr;
    std::vector<std::unique_ptr<BtlTurn>> turns_;
    std::uint8_t maskResetDone_ = 0;
    float enemyWaitBonus_ = 0.0f;
    float enemyTimeScale_ = 1.0f;
    BtlTurnLinks* links_ = nullptr;
    BtlCharaMgr* charaMgr_ = nullptr;
    std::int32_t serialCounter_ = 0;
};
