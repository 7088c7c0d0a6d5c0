// The reaction rules of a battle character: when something happens in the
// battle (another character uses an item, someone falls low on HP or is
// defeated, the field changes ...), the character answers with an item or
// a skill of its own, at once or as a help request. The rules come from the
// party and monster data when the character is set up, stay with it and are
// reset at its turn end.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class BtlChara;
class BtlHelpMgr;
class ItemUnit;

struct BtlCharaReaction {
    static constexpr std::uint32_t kAny = 0xFFFFFFFFu;
    static constexpr std::uint32_t kNoTiming = 0xFFFFFFFFu;
    static constexpr std::uint32_t kLastCondition = 25;

    BtlCharaReaction();
    virtual ~BtlCharaReaction();
    BtlCharaReaction(const BtlCharaReaction&) = delete;
    BtlCharaReaction& operator=(const BtlCharaReaction&) = delete;

    // Timing, action argument, help kind and condition of a trigger kind;
    // kinds without them leave a rule that is never tested.
    void setTriggerKind(std::uint32_t kind);
    // Whether the rule answers this moment; sets `found` where the
    // condition names a character. A condition that needs a list and gets
    // none is reported and fails.
    bool checkCondition(BtlChara* owner, BtlChara* actor, BtlChara* target, const std::vector<BtlChara*>* list);

    std::uint32_t timing = kNoTiming;
    std::uint32_t actionArg = 0;
    std::int32_t helpKind = -1;
    std::uint32_t condition = kNoTiming;
    std::uint32_t valueA = kAny;
    std::uint32_t valueB = kAny;
    std::int32_t count = -1;
    std::uint8_t used = 0;
    std::uint32_t reactKind = 0;  // 1 item, 2 skill
    std::uint32_t reactId = 0;
    BtlChara* found = nullptr;
    std::unique_ptr<ItemUnit> item;
    std::uint32_t itemExtra = 0;
};

class BtlCharaReactionMgr {
public:
    // What the rules share across one battle: the side of the last defeated
    // character (-1 none), whether an item answer was made in this turn,
    // whether the battle field changed in this turn, and the help block.
    struct Shared {
        std::int32_t lastDefeatedKind = -1;
        bool itemAnswered = false;
        bool fieldChanged = false;
        bool helpBlocked = false;
    };
    static Shared& shared();
    // The turn end clears the per-turn values (not the help block).
    static void clearTurnValues();

    BtlCharaReactionMgr() = default;
    virtual ~BtlCharaReactionMgr();
    BtlCharaReactionMgr(const BtlCharaReactionMgr&) = delete;
    BtlCharaReactionMgr& operator=(const BtlCharaReactionMgr&) = delete;

    void initialize(BtlChara* owner);
    BtlChara* getOwner() const { return owner_; }

    void addItemReaction(std::uint32_t triggerKind, std::uint32_t itemId, const ItemUnit& item,
                         std::uint32_t itemExtra, std::uint32_t valueA, std::uint32_t valueB);
    // {skill, trigger kind, valueA, valueB, count}
    void addSkillReaction(const std::uint32_t record[5]);
    // {trigger kind, skill, valueA, valueB}; no limit on its uses.
    void addSkillReactionUnlimited(const std::uint32_t record[4]);
    // The owner's turn ended: every rule may fire again.
    void reset();

    // Tests the rules of the timing from the last to the first; the first
    // answer added ends it with true.
    bool trigger(std::uint32_t timing, BtlChara* actor, BtlChara* target, const std::vector<BtlChara*>* list);
    // Registers a help request for every rule of the timing that holds.
    void triggerHelp(BtlHelpMgr* help, std::uint32_t timing, BtlChara* actor, BtlChara* target,
                     const std::vector<BtlChara*>* list);

    std::size_t size() const { return rules_.size(); }
    BtlCharaReaction& at(std::size_t i) { return *rules_[i]; }

private:
    // The answer of a rule whose condition held; true when it was added.
    bool answer(BtlCharaReaction& rule, BtlChara* actor, BtlChara* target);

    BtlChara* owner_ = nullptr;
    std::vector<std::unique_ptr<BtlCharaReaction>> rules_;
};
