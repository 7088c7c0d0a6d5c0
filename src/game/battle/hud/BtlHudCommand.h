// The command part of the battle HUD: the four command buttons of the
// controlled character and the rules for which of the nine battle commands
// may be used right now. Until the battle HUD draws it, it holds the state
// (active commands, HUD mode, slot visibility and the decide animations
// asked for) that the command manager and the tests read.
#pragma once

#include <cstdint>
#include <vector>

class BtlChara;

// What the availability rules ask of the rest of the battle.
class BtlHudCommandLinks {
public:
    virtual ~BtlHudCommandLinks() = default;
    virtual bool isSkillChainWaitingOther(const BtlChara* chara) {
        (void)chara;
        return false;
    }
    virtual bool isSkillChainActive(const BtlChara* chara) {
        (void)chara;
        return false;
    }
    virtual bool isSkillChainExecOther(const BtlChara* chara) {
        (void)chara;
        return false;
    }
    virtual bool isCommandEscape() { return false; }
    virtual bool isCommandWait() { return true; }
    virtual bool isTurnReady(BtlChara* chara) {
        (void)chara;
        return false;
    }
    virtual bool isMoving(const BtlChara* chara) {
        (void)chara;
        return false;
    }
    virtual bool isGuardCoolDown() { return false; }
    virtual bool isTutorialRestriction(std::int32_t restriction) {
        (void)restriction;
        return false;
    }
    virtual std::int32_t getActionPoints() { return 0; }
    // The party character of battle slot 3 (the change partner) and its wait.
    virtual BtlChara* getReserveChara() { return nullptr; }
    virtual float getChangeWait(const BtlChara* chara) {
        (void)chara;
        return 0.0f;
    }
    virtual std::int32_t getEventBattle() { return 0; }
    virtual std::int32_t getBattleType() { return 0; }
};

class BtlHudCommand {
public:
    static constexpr std::int32_t kCommandCount = 9;
    static constexpr std::int32_t kSlotCount = 4;
    static constexpr std::int32_t kItemRushCost = 10;

    explicit BtlHudCommand(BtlHudCommandLinks* links = nullptr);
    virtual ~BtlHudCommand() = default;

    void setLinks(BtlHudCommandLinks* links) { links_ = links; }

    // HUD slot to command and back, and each slot's effect tag.
    static std::int32_t getCommandIndex(std::int32_t slot);
    static std::int32_t getSlotIndex(std::int32_t command);
    static std::int32_t getCommandEffectTag(std::int32_t slot);
    // Whether the HUD mode allows the command at all.
    static bool isActiveMode(std::int32_t command, std::uint32_t hudMode);

    void updateMode(BtlChara* chara);
    bool checkCommandActive(BtlChara* chara, std::int32_t command);
    // The character's field-point walk (or the battle's answer) is under way.
    bool isWalking(const BtlChara* chara);
    // Re-evaluates every command for the character; the number of active
    // slots.
    std::int32_t refresh(BtlChara* chara);
    bool isActiveCommand(std::int32_t command) const;
    bool isVisibleCommand(std::int32_t command) const;
    bool hasActiveCommand() const { return activeCount_ > 0; }

    virtual void open() { visible_ = true; }
    virtual void close() { visible_ = false; }
    virtual void playDecide(std::int32_t command) { decided.push_back(command); }
    bool isVisible() const { return visible_; }

    std::uint32_t getHudMode() const { return hudMode_; }
    std::int32_t getActiveCount() const { return activeCount_; }
    // The label text id of a slot and its cost display (0: off).
    std::uint32_t getSlotLabel(std::int32_t slot) const;
    std::int32_t getSlotCost(std::int32_t slot) const;
    bool isSlotActive(std::int32_t slot) const;
    bool isSlotChainDisplay(std::int32_t slot) const;

    std::vector<std::int32_t> decided;

private:
    BtlHudCommandLinks& links();

    BtlHudCommandLinks* links_ = nullptr;
    std::uint8_t active_[kCommandCount] = {};
    std::uint8_t slotActive_[kSlotCount] = {};
    std::uint8_t slotChain_[kSlotCount] = {};
    std::uint8_t slotHidden_[kSlotCount] = {};
    std::uint32_t slotLabel_[kSlotCount] = {};
    std::int32_t slotCost_[kSlotCount] = {};
    std::int32_t activeCount_ = 0;
    std::uint32_t hudMode_ = 0;
    bool visible_ = false;
};
