// The field act: a battle-wide effect started as a damage record from the
// character the battle is processing. While it runs, the hits of
// performances run its record instead of the characters' own, and the
// statuses given meanwhile are kept with the act and removed from every
// character when it ends. A battle event can hold the acts back for a number
// of a holder's status turns.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/battle/BtlDamageData.h"

class BtlDamageMgr;
class GameModeBattle;

class BtlFieldActMgr {
public:
    static constexpr std::int32_t kActKinds = 2;

    struct Act {
        std::uint32_t kind = 0;
        std::vector<std::uint32_t> actStatuses;
    };

    BtlFieldActMgr(GameModeBattle* battle, BtlDamageMgr* damageMgr);
    virtual ~BtlFieldActMgr();
    BtlFieldActMgr(const BtlFieldActMgr&) = delete;
    BtlFieldActMgr& operator=(const BtlFieldActMgr&) = delete;

    // Requested, or kept pending while the acts are held back.
    void requestFieldAct(std::int32_t kind);
    // Starts a requested act and runs its record once.
    void applyRequestedFieldAct();
    void runFieldAct();
    bool isRunning() const { return running_ != 0; }
    void addActStatus(std::uint32_t statusId);
    // Holds the acts back for `count` status turns of `holder`; a running
    // act is remembered and, with a holder, ended.
    void suspendFieldActs(const void* holder, std::int32_t count);
    // One status turn of `holder` (null: of whoever holds the acts); the
    // last one starts the remembered act.
    void countDownSuspend(const void* holder);
    std::int32_t getFieldActKind() const { return act_ ? std::int32_t(act_->kind) : -1; }
    // The other kind than the running one, or a random kind.
    void setRandomFieldAct();
    void endFieldAct();

    bool isSuspended() const { return holder_ != nullptr || holdCount_ > 0; }
    std::int32_t getRequestedKind() const { return requestedKind_; }
    std::int32_t getPendingKind() const { return pendingKind_; }
    const void* getHolder() const { return holder_; }
    std::int32_t getHoldCount() const { return holdCount_; }
    const Act* getAct() const { return act_.get(); }
    BtlDamageData& getDamage() { return damage_; }
    void setFlag(bool on) { flag_ = on ? 1 : 0; }

private:
    void startFieldAct(std::int32_t kind);
    void runRecord();

    GameModeBattle* battle_;
    std::unique_ptr<Act> act_;
    std::int32_t requestedKind_ = -1;
    std::uint8_t running_ = 0;
    BtlDamageMgr* damageMgr_;
    BtlDamageData damage_;
    std::int32_t pendingKind_ = -1;
    const void* holder_ = nullptr;
    std::int32_t holdCount_ = 0;
    std::uint8_t flag_ = 0;
};
