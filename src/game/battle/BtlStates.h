// The twelve battle states: entry, start wait, the command phase's wait,
// the end check, the chained encounter, the boss defeat, the end wait, the
// result start, the three result screens and the return to the field.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/battle/BtlState.h"

class BtlChara;
class BtlHudDropWindow;
class Party;

// Confirm on the result screens: decide just pressed.
bool btlStateConfirmPressed();

class BtlStateEnter : public BtlState {
public:
    // The party members' own entry performances (party index 0..6) and the
    // common ones.
    static constexpr std::int32_t kFirstPartyEntryMacro = 321;
    static constexpr std::int32_t kEntryRowIndex = 6;

    using BtlState::BtlState;
    void init() override;
    bool update(float dt) override;

    // Every fighter turns to its nearest opponent on the field points.
    void setCharaRotNear();
    void setEnterMacro();
    void playStartVoice();
    // The entry-position row's points for the first three of each side.
    void setNormalEnterMacroPos();
    // The macro index of a party character's own entry performance; -1 for
    // anyone else.
    static std::int32_t getEntryMacro(const BtlChara* chara);

    std::uint8_t phase = 0;
    std::uint8_t positionsSet = 0;
};

class BtlStateStartWait : public BtlState {
public:
    using BtlState::BtlState;
    void init() override;
    std::int32_t getRenderSkip() const override { return 1; }
};

class BtlStateWaitTurn : public BtlState {
public:
    static constexpr float kResultInWait = 2.5f;
    using BtlState::BtlState;
    void init() override;
    bool update(float dt) override;
    void wrapUp();

    std::int32_t phase = 0;
    float timer = 0.0f;
};

class BtlStateEndCheck : public BtlState {
public:
    using BtlState::BtlState;
    void init() override;
};

class BtlStateChainEncount : public BtlState {
public:
    using BtlState::BtlState;
    void init() override;
};

class BtlStateDeadBoss : public BtlState {
public:
    using BtlState::BtlState;
    void init() override;
    bool update(float dt) override;
};

class BtlStateEndWait : public BtlState {
public:
    using BtlState::BtlState;
    void init() override;
};

class BtlStateResultStart : public BtlState {
public:
    static constexpr std::int32_t kVictoryBgm = 5059;
    using BtlState::BtlState;
    void init() override;
    bool update(float dt) override;
    void startWinPose();
    void startLoseMacro();

    float countdown = 0.5f;
    std::uint8_t countdownDone = 0;
    std::int32_t outcome = -1;
};

class BtlStateResultCountExp : public BtlState {
public:
    static constexpr std::int32_t kExploreExpItem = 372;
    static constexpr std::int32_t kConfirmSe = 1610;
    using BtlState::BtlState;
    void init() override;
    bool update(float dt) override;
    void calcFinalExp();

    std::int32_t exp[10] = {};
    std::int32_t money = 0;
    std::int32_t goldCoin = 0;
    std::int32_t mixMist[5] = {};
    std::int32_t ccRecovery = 0;
    std::int32_t coreShard = 0;
};

class BtlStateResultLevelUp : public BtlState {
public:
    using BtlState::BtlState;
    void init() override;
    bool update(float dt) override;
    void present(BtlChara* chara);

    std::vector<BtlChara*> risen;
    std::int32_t presented = -1;
};

class BtlStateResultDropItem : public BtlState {
public:
    BtlStateResultDropItem(GameModeBattle* owner);
    ~BtlStateResultDropItem() override;
    void init() override;
    void exit() override;
    bool update(float dt) override;
    bool draw() override;

    std::unique_ptr<BtlHudDropWindow> itemWindow;
};

class BtlStateAfterBattle : public BtlState {
public:
    using BtlState::BtlState;
    void init() override;
    bool update(float dt) override {
        (void)dt;
        return false;
    }
};

// Applies the levels a member's experience reached: the new level, its
// parameters and the skills it unlocks (appended to `learned`); false when
// the level did not rise.
bool btlApplyLevelUp(Party& member, std::vector<std::int32_t>* learned);
// Difficulty rates of the results (difficulty outside 0..4: 1.0 and 0).
float btlResultMoneyRate(std::int32_t difficulty);
float btlResultExpRate(std::int32_t difficulty);
float btlResultGoldCoinRate(std::int32_t difficulty);
std::int32_t btlResultShardBonus(std::int32_t difficulty);
// The result arithmetic. Experience: the base scaled by the rate, plus the
// tactics bonus (levels 3, 4, 5: 3, 5, 10 percent, at least 1); `bonus`
// receives the bonus.
std::int32_t btlResultExp(std::int32_t baseExp, float expRate, std::int32_t tacticsLevel,
                          std::int32_t* bonus);
// Money: the scaled base plus the hideout's percent of it.
std::int32_t btlResultMoney(std::int64_t base, float moneyRate, std::int32_t hideoutPercent);
// Gold coins: none without coins, else at least 1.
std::int32_t btlResultGoldCoin(std::int64_t coins, float rate);
// CC points given back: 12.5 percent of the charge (rounded up) plus the
// members' end-of-battle charges, never past the maximum.
std::int32_t btlResultCcRecovery(std::int64_t charge, std::int64_t extra, std::int32_t present,
                                 std::int32_t max);
// Core shards: 20 per count plus the difficulty's percent (rounded).
std::int32_t btlResultCoreShard(std::int64_t count, std::int32_t percent);
