// A party character's core items: up to four items from equipment slots 4..7
// usable in battle any number of times, each use paying core charge from the
// character's own gauge. It keeps the four slots, the gauge and its maximum,
// extra per-slot costs, the core-charge-up passive and the charge spent in
// this battle. The party character forwards its core item operations here.
//
// `BtlCoreItemMgr` is the battle-wide list of party characters: it lets their
// gauges regenerate with time and sums them for the battle results.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class BtlChara;
class GameModeBattle;
class ItemUnit;

class BtlCharaCoreItemMgr {
public:
    static constexpr std::int32_t kSlotCount = 4;
    static constexpr std::int32_t kFirstEquipSlot = 4;
    static constexpr std::int32_t kPassiveChargeUp = 524;
    static constexpr std::int32_t kPassiveCostDown = 520;
    static constexpr std::int32_t kPassiveAttCostDown = 532;
    static constexpr std::int32_t kPassiveTacticsChargeUp = 494;
    static constexpr std::int32_t kStatusChargeUp = 26;
    static constexpr std::int32_t kFullSound = 982;
    static constexpr std::int32_t kTotalMax = 99999;
    static constexpr std::int32_t kAdditionalMax = 99;
    static constexpr float kFullEpsilon = 1.1920929e-5f;
    static constexpr float kRegenPerSecond = 0.05f;

    // The core-charge-up passive's record.
    struct PassiveRate {
        std::int32_t present = 0;
        std::int32_t initial = 0;
        std::int32_t decrement = 0;
        std::int32_t lastCount = 0;
    };

    // The owner must be a party character (reported otherwise).
    BtlCharaCoreItemMgr(GameModeBattle* battle, BtlChara* owner);
    BtlCharaCoreItemMgr(const BtlCharaCoreItemMgr&) = delete;
    BtlCharaCoreItemMgr& operator=(const BtlCharaCoreItemMgr&) = delete;

    void initCoreItem();
    void initCoreCharge();
    void initCoreChargeUpRate();

    std::int32_t getOwnerPartyTag() const;
    static bool isValidSlot(std::int32_t slot) { return std::uint32_t(slot) < std::uint32_t(kSlotCount); }
    const ItemUnit* getCoreItem(std::int32_t slot) const;
    bool isSetCoreItem(std::int32_t slot) const { return getCoreItem(slot) != nullptr; }
    bool hasCoreItem() const { return hasCoreItem_; }
    bool isEnabled() const { return enabled_; }
    // -1 for a bad or empty slot; otherwise at least 1.
    std::int32_t getCoreItemCost(std::int32_t slot) const;
    bool isEnableUseCoreItem(std::int32_t slot) const;

    std::int32_t getNowCoreCharge() const;
    std::int32_t getMaxCoreCharge() const;
    void getNowCoreChargeDetail(std::int32_t* whole, float* fraction) const;
    float getNowCoreChargeF() const { return charge_; }
    float getMaxCoreChargeF() const { return maxCharge_; }
    std::int32_t getTotalUseCoreCharge() const { return totalUsed_; }
    bool isCoreChargeMax() const;
    std::int32_t getAdditionalCost(std::int32_t slot) const { return isValidSlot(slot) ? additional_[slot] : 0; }

    // Gains: all of them stop at the maximum and play the full sound when
    // the gauge fills.
    void addCoreCharge(float amount);
    void addCoreChargeUseSkill(float amount, const std::vector<std::int32_t>& elements);
    void addCoreChargeByChain(std::int32_t chainCount);
    void updateCoreCharge(float seconds);
    void decCoreCharge(float amount);
    void addAdditionalCoreCharge(std::int32_t slot, std::int32_t n);
    void payCoreChargeCost(std::int32_t slot);
    void addTotalUseCoreCharge(std::int32_t n);
    void clearAdditionalCoreCharge();
    void clearCoreItem();
    // The core-charge-up percentage, worn down by the owner's finished
    // actions; 0 without the passive.
    std::int32_t getCoreChargeUpRate();
    // The chain table's gain (0 for a chain count not in it).
    static float getChainGain(std::int32_t chainCount);
    GameModeBattle* getBattle() const { return battle_; }

private:
    GameModeBattle* battle_;
    BtlChara* owner_;
    bool enabled_ = false;
    bool hasCoreItem_ = false;
    const ItemUnit* slots_[kSlotCount] = {};
    float charge_ = 0.0f;
    float maxCharge_ = 0.0f;
    std::int32_t totalUsed_ = 0;
    std::int32_t additional_[kSlotCount] = {};
    std::map<std::int32_t, PassiveRate> passives_;
};

class BtlCoreItemMgr {
public:
    explicit BtlCoreItemMgr(GameModeBattle* battle) : battle_(battle) {}
    virtual ~BtlCoreItemMgr() = default;

    void initCoreItemMgr() { enabled_ = true; }
    // Every party character of the battle.
    void initCharaList();
    // A character that leaves the battle leaves the list.
    void forgetChara(const BtlChara* chara);
    bool isEnabled() const { return enabled_; }
    // Each frame of the command phase: the gauges regenerate.
    void addCoreChargeByTime(float seconds);
    std::int32_t getTotalNowCoreCharge() const;
    std::int32_t getTotalUseCoreCharge() const;
    const std::vector<BtlChara*>& getCharaList() const { return charas_; }
    GameModeBattle* getBattle() const { return battle_; }

private:
    GameModeBattle* battle_;
    bool enabled_ = false;
    std::vector<BtlChara*> charas_;
};
