// Bonuses: bundles of up to five grants (money, event flags, achievements,
// experience, rates and parameter bonuses, gifts) handed out at once, read
// from "Saves/bonus/Bonus.xml". Lasting effects go to the user data's bonus
// counters, which the other systems read.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct BonusEntryRecord {
    std::int32_t kind;
    std::int32_t prm[3];
};

struct BonusRecord {
    BonusEntryRecord entries[5];
    std::int32_t nameStrId;
};

class BonusManager {
public:
    static constexpr const char* kPath = "Saves/bonus/Bonus.xml";
    static constexpr std::int32_t kEntryCount = 5;
    static constexpr std::int32_t kKindCount = 63;
    // Kind 9 grants other bonuses; a table whose bonuses grant each other in
    // a cycle would never end, so nested grants stop at this depth.
    static constexpr std::int32_t kMaxNesting = 8;

    enum Kind : std::int32_t {
        kGetMoney = 0,
        kEventTagOn = 1,
        kEventTagOff = 2,
        kEventFlagOn = 3,
        kEventFlagAdd = 4,
        kGetTrophy = 5,
        kGetExp = 6,
        kGetMixExp = 7,
        kGetBonuses = 9,
        kAdvExpRate = 12,
        kMixExpRate = 15,
        kAddStatusAll = 20,
        kAddStatusHp = 21,
        kAddStatusMp = 22,
        kAddDropRate = 52,
        kRefreshGimmick = 56,
        kRecMoveFatigue = 57,
        kReduceBuyCost = 59,
        kGetGift = 60,
        kInitAchievement = 62,
    };

    // What a grant needs of subsystems that may be absent: the items of a
    // gift (item tag, count; none for an unknown gift), the field gimmick
    // manager's refresh (null while there is no field gimmick manager) and
    // the clearing of one record of the general save space.
    struct Services {
        std::vector<std::pair<std::int32_t, std::int32_t>> (*giftItems)(std::int32_t gift) = nullptr;
        void (*refreshGimmicks)(std::int32_t gimmickId, std::int32_t flag) = nullptr;
        void (*clearGeneralRecord)(std::int32_t record) = nullptr;
    };
    static void setServices(const Services& services);

    // The table singleton, created empty when missing.
    static std::vector<BonusRecord>& create();
    static std::vector<BonusRecord>* getTable();
    static void release();
    static bool load();
    static void registerLoadStep();

    // Grants bonus tag t (only tags 0 and 1 exist).
    static void setBonus(std::int32_t tag);

    static void addBonusValue(std::int32_t n, std::int32_t amount);
    static std::int32_t getBonusValue(std::int32_t n);

    static std::int32_t kindTagLookup(const char* name);
    static std::int32_t bonusTagLookup(const char* name);

private:
    static void grant(std::int32_t tag, std::int32_t depth);
};
