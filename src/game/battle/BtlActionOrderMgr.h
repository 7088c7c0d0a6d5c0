// Action orders: the other party members' requests to the character under the
// player's control. When the controlled character acts, each other member may
// issue an order (a condition for its next action); when a later action
// fulfils every part of it, the ordering member answers at once with its
// order skill and the order is used up. Each member's orders come from the
// party tables, each usable a limited number of times per battle.
#pragma once

#include <cstdint>
#include <vector>

class BtlChara;
class BtlHudActionOrder;
class GameModeBattle;
struct PartyActionOrderData;
struct PartyActionOrderCondData;
class BtlActionOrderMgr;

// What the orders ask of the command manager, the tutorial and the voices.
// The neutral answers let them run alone; tests derive and record.
class BtlActionOrderLinks {
public:
    virtual ~BtlActionOrderLinks() = default;
    virtual bool isInputBlocked() { return false; }
    // The character under the player's control, and the command manager's
    // present target.
    virtual BtlChara* getControlChara() { return nullptr; }
    virtual BtlChara* getCommandChara() { return nullptr; }
    virtual bool isTutorialRunning() { return false; }
    virtual void playOrderVoice(BtlChara* member, BtlChara* receiver) {
        (void)member;
        (void)receiver;
    }
};

// The order a member has issued at present.
struct BtlActionOrderActiveData {
    const PartyActionOrderData* orderData = nullptr;
    std::uint8_t active = 0;
    std::int32_t turnsLeft = 0;
    std::int32_t holdTurns = 0;
    BtlChara* owner = nullptr;
    std::int32_t condId = -1;
    std::uint8_t fromCommand = 0;
    std::int32_t targetIndex = -1;

    // Fills the order of `level` (0..2) for the receiving party index; bad
    // values are reported (a level above 2 counts as 0).
    void setData(const PartyActionOrderData* data, BtlChara* owner, std::int32_t level, bool fromCommand,
                 std::int32_t targetIndex);
    // Forgets the order; the hold on new orders stays.
    void clear();
    bool isSet() const { return orderData != nullptr; }
};

class BtlActionOrderCharaData {
public:
    enum Kind : std::int32_t { KIND_NORMAL = 0, KIND_STRONG = 1, KIND_SUPPORT = 2, KIND_ANY = -1 };
    struct Record {
        const PartyActionOrderData* data;
        std::int32_t usesLeft;
    };

    BtlActionOrderCharaData(BtlActionOrderMgr* mgr, BtlChara* chara);
    // The manager that takes the member in (its links and HUD).
    void setMgr(BtlActionOrderMgr* mgr) { mgr_ = mgr; }

    void setActionOrderHud(BtlHudActionOrder* hud);
    bool issueOrder(BtlChara* receiver, bool issueFlag, std::int32_t timing);
    bool checkCond(BtlChara* receiver, std::int32_t actionKind, std::int32_t actionValue);
    void complete();
    void decreaceKindOrderUseCount();
    void cancel(std::int32_t hold);
    void turnEnd();
    void countDownTurn();
    void countDownHold();
    void updateHud();
    // One record for the timing, or null.
    const PartyActionOrderData* selectOrderData(std::int32_t timing);
    // The level of a draw 0..99 over the three level rates: each rate is
    // taken off while the draw is not below it; -1 when all are used up.
    static std::int32_t chooseLevel(const std::int32_t rates[3], std::int32_t draw);
    // The kind of order a timing asks for.
    std::int32_t getWantedKind(std::int32_t timing) const;

    BtlChara* getChara() const { return chara_; }
    bool isEnabled() const { return enabled_ != 0; }
    void setEnabled(bool on) { enabled_ = on ? 1 : 0; }
    const std::vector<Record>& getRecords() const { return records_; }
    BtlActionOrderActiveData& getCurrent() { return current_; }
    const BtlActionOrderActiveData& getCurrent() const { return current_; }
    bool hasCurrent() const { return current_.isSet(); }
    bool isCompleted() const { return completed_ != 0; }
    std::int32_t getCompletedTextId() const { return completedTextId_; }
    void clearCompletion() {
        completed_ = 0;
        completedTextId_ = -1;
    }
    bool isStrongGiven() const { return strongGiven_ != 0; }
    // A member is busy while it has actions queued or running, and stays
    // marked busy after answering an order until a turn end finds its
    // actions done (refreshBusy); a busy member issues no order.
    bool isBusy() const;
    bool isBusyMarked() const { return busy_ != 0; }
    void refreshBusy();

private:
    bool isCondFulfilled(const PartyActionOrderCondData& cond, std::int32_t part, BtlChara* receiver,
                         std::int32_t actionKind, std::int32_t actionValue) const;
    bool checkAddStatusEnemyCond(BtlChara* receiver, std::int32_t first, std::int32_t last,
                                 std::int32_t parameter) const;

    BtlActionOrderMgr* mgr_;
    BtlChara* chara_;
    std::uint8_t busy_ = 0;
    std::uint8_t enabled_ = 1;
    std::uint8_t strongGiven_ = 0;
    std::uint8_t completed_ = 0;
    std::int32_t completedTextId_ = -1;
    std::vector<Record> records_;
    BtlHudActionOrder* hud_ = nullptr;
    BtlActionOrderActiveData current_;
};

class BtlActionOrderMgr {
public:
    static constexpr std::int32_t kEventFlag = 28;
    static constexpr std::int32_t kIssueSound = 986;
    static constexpr std::int32_t kCompleteSound = 987;
    static constexpr std::int32_t kActionPointKind = 4;

    explicit BtlActionOrderMgr(GameModeBattle* battle);
    virtual ~BtlActionOrderMgr() = default;
    BtlActionOrderMgr(const BtlActionOrderMgr&) = delete;
    BtlActionOrderMgr& operator=(const BtlActionOrderMgr&) = delete;

    void setLinks(BtlActionOrderLinks* links) { links_ = links; }
    BtlActionOrderLinks& links();
    // On with story event 28; the HUD is the battle HUD's panel.
    void setup(BtlHudActionOrder* hud);
    void setEnabled(bool on) { enabled_ = on ? 1 : 0; }
    bool isEnabled() const { return enabled_ != 0; }
    BtlHudActionOrder* getHud() const { return hud_; }

    // Takes the party characters in battle slots 0..3 that have orders.
    void init(const std::vector<BtlChara*>& party);
    void onAction(BtlChara* actor, std::int32_t timing, bool issueFlag);
    void checkOrder(BtlChara* actor, std::int32_t actionKind, std::int32_t actionValue);
    void pushOrderCommand(BtlChara* member, BtlChara* actor, std::int32_t skill);
    bool setCharaChangeActionOrder(BtlChara* incoming, BtlChara* previous);
    void turnEndUpdate(std::int32_t actionKind, BtlChara* chara, bool skip, bool reissue);
    void addActed(BtlChara* chara);
    void removeActed(BtlChara* chara);
    bool isActed(const BtlChara* chara) const;
    void onCharaChange(bool flag, BtlChara* incoming, BtlChara* previous);
    void cancelAll();
    void addActionPoint(BtlChara* chara);
    void refreshMembers();
    void clearIssueFlags();
    // A character that leaves the battle is no member, actor or fulfiller.
    void forgetChara(const BtlChara* chara);
    // Some member has its order skill queued.
    bool hasOrderSkillQueued() const;

    const std::vector<BtlActionOrderCharaData*>& getMembers() const { return members_; }
    BtlActionOrderCharaData* findMember(const BtlChara* chara) const;
    BtlChara* getLastFulfilled() const { return lastFulfilled_; }
    void setLastFulfilled(BtlChara* chara) { lastFulfilled_ = chara; }
    std::int32_t getPendingTiming() const { return pendingTiming_; }
    GameModeBattle* getBattle() const { return battle_; }

private:
    void issueAll(BtlChara* receiver, bool issueFlag, std::int32_t timing, const BtlChara* except);

    GameModeBattle* battle_;
    std::uint8_t enabled_ = 0;
    BtlHudActionOrder* hud_ = nullptr;
    std::vector<BtlActionOrderCharaData*> members_;
    std::vector<BtlChara*> actedList_;
    BtlChara* lastFulfilled_ = nullptr;
    std::int32_t pendingTiming_ = -1;
    BtlActionOrderLinks* links_ = nullptr;
};
