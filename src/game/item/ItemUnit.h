// One owned item: a plain 100-byte record that boxes hold in flat arrays and
// the save data stores byte for byte (little-endian, fixed offsets). Derived
// values are computed on demand from the record and the item tables; nothing
// derived is cached. Every index the record carries may come from a save
// file, so each is bounds-checked where it is used for a lookup.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

struct ITEM_EFFECT_ACT;

struct ItemUnitWeaponData {
    std::int16_t param[5];    // bonus HP, MP, ATK, DEF, SPD
    std::uint8_t forgeLevel;  // 0 never forged, 1..21, 22..41 with the forge's mark
    std::uint8_t reserved;
};

struct ItemUnitMixFieldState {
    static constexpr std::uint32_t kRingCount = 32;
    static constexpr std::uint32_t kEssenceRings = 30;

    std::int8_t elementValue[32];
    std::uint32_t openFlags;
    std::uint32_t putFlags;
    std::uint16_t essenceRing[4];  // above 29: empty slot
    std::uint8_t essenceKind[4];   // 0xFF: empty

    bool getOpenFlag(std::uint32_t ring) const;
    void setOpenFlag(std::uint32_t ring, bool on);
    bool getPutFlag(std::uint32_t ring) const;
    void setPutFlag(std::uint32_t ring, bool on);
    bool addEssence(std::int32_t kind, std::uint32_t ring);
    bool getEssence(std::uint32_t slot, std::int32_t& kind, std::int32_t& ring) const;
    void clearEssence();
    bool hasEssence() const { return essenceRing[0] < kEssenceRings; }
};

// One listed effect value (the 64-byte effect value record).
struct EffectValueRecord {
    std::int32_t act = -1;
    std::int32_t att = -1;
    std::int32_t range1[2] = {0, 0};
    std::int32_t range2[2] = {0, 0};
    std::int32_t baseAtt = -1;
    std::int32_t zero0[4] = {0, 0, 0, 0};
    float rate = 1.0f;
    std::int32_t minusOne = -1;
    std::int32_t zero1[3] = {0, 0, 0};
};
static_assert(sizeof(EffectValueRecord) == 64);

class ItemUnit {
public:
    static constexpr std::uint8_t kFlagNew = 1u << 0;
    static constexpr std::uint8_t kFlagProtect = 1u << 1;
    static constexpr std::uint8_t kFlagRebuildable = 1u << 2;
    static constexpr std::uint8_t kFlagLock0 = 1u << 3;

    ItemUnit() { clear(); }
    explicit ItemUnit(std::int32_t tag);

    void clear();
    void setItemTag(std::int32_t tag);
    void assignID();
    void setID(std::int16_t id) { m_id = id; }
    std::int16_t getID() const { return m_id; }

    std::int32_t getItemTag() const { return m_itemTag; }
    void changeItemTag(std::int32_t tag) { m_itemTag = std::int16_t(tag); }
    std::int32_t getNum() const { return m_num; }
    void setNum(std::int32_t n) { m_num = std::int8_t(n); }
    void addNum(std::int32_t n) { m_num = std::int8_t(m_num + n); }
    std::int32_t getLevel() const { return m_level; }
    void setLevel(std::int32_t lv) { m_level = std::int8_t(lv); }
    std::int32_t getBaseLevel() const { return m_baseLevel; }
    void setBaseLevel(std::int32_t lv) { m_baseLevel = std::int8_t(lv); }
    std::int32_t getQuality() const { return m_quality; }
    std::int32_t getBaseQuality() const { return m_baseQuality; }
    std::int32_t getBonusCCCost() const { return m_bonusCCCost; }
    void setBonusCCCost(std::int32_t v) { m_bonusCCCost = std::int8_t(v); }
    std::int32_t getBonusElementValue() const { return m_bonusElementValue; }
    void setBonusElementValue(std::int32_t v);
    std::int32_t getEvEff() const { return m_evEffTag; }
    void setEvEff(std::int32_t tag) { m_evEffTag = std::int16_t(tag); }
    bool getIsNew() const { return m_flags & kFlagNew; }
    void setIsNew(bool b) { setFlag(kFlagNew, b); }
    bool getIsProtect() const { return m_flags & kFlagProtect; }
    void setIsProtect(bool b) { setFlag(kFlagProtect, b); }
    bool getIsRebuildable() const { return m_flags & kFlagRebuildable; }
    void setIsRebuildable(bool b) { setFlag(kFlagRebuildable, b); }

    void setQuality(std::int32_t q, bool alsoBase);
    void setBaseQuality(std::int32_t q);

    // ---- effects (slots 0..3 own, 4..6 from the ev-effect)
    std::int32_t getEff(std::uint32_t i) const;
    bool setEff(std::int32_t tag);
    void setEff(std::uint32_t slot, std::int32_t tag, bool warn);
    void clearEff(bool withEv);
    std::int32_t getValidEff(std::int32_t i, bool withEv) const;
    bool hasEff(std::int32_t tag, bool withEv) const;
    bool hasEffAtt(std::int32_t act) const;
    std::int32_t getHitSe() const;
    void getEffValue(std::int32_t act, std::int32_t& a, std::int32_t& b) const;

    // ---- potentials
    bool getIsLockedPotential(std::uint32_t slot) const;
    void setIsLockedPotential(std::uint32_t slot, bool on);
    std::int32_t getPotentialTag(std::uint32_t slot, bool skipLocked) const;
    std::int32_t getPotentialLevel(std::uint32_t slot, bool skipLocked) const;
    void getPotentialData(std::uint32_t slot, std::int32_t& tag, std::int32_t& level, bool skipLocked) const;
    // Stores any tag; readers check it against the table.
    void setPotentialDirect(std::uint32_t slot, std::int32_t tag, std::int32_t level);
    void setPotential(std::uint32_t slot, std::int32_t tag, std::int32_t level);
    // Locked slots count as occupied: a locked trait is never overwritten.
    bool addPotentialDirect(std::int32_t tag, std::int32_t level);
    bool addPotential(std::int32_t tag, std::int32_t level);
    void clearPotential();
    bool hasPotential(std::int32_t tag, bool skipLocked) const;
    bool hasPotentialSubTag(std::int32_t sub) const;
    std::int32_t countPotential() const;
    static std::int32_t convertPotential2Effect(std::int32_t tag);

    // ---- categories and elements
    bool hasCategory(std::int32_t cat) const;
    bool hasCategoryFirst(std::int32_t cat) const;
    void listupCategory(std::vector<std::int32_t>& out, bool withEff) const;
    void getElementFlags(std::uint8_t out[4]) const;
    bool hasElement(std::uint32_t e) const;
    std::int32_t calcElementValue() const;

    // ---- parameters
    std::int32_t calcEffParamTotal(std::int32_t act, std::int32_t range) const;
    void addEffParams(std::map<std::int32_t, std::int32_t>& out, std::int32_t act) const;
    void addEffElements(std::vector<ITEM_EFFECT_ACT>& out, std::int32_t act, std::int32_t range) const;
    std::int32_t calcPotentialParam(std::int32_t subTag, bool average) const;
    std::int32_t calcExpansion() const;
    std::int32_t getEquipParam(std::int32_t p, std::int32_t percent) const;
    // Attack attributes of the effects and granted effects (duplicates kept);
    // only blessing when a trait changes every attribute to it.
    void getAttAList(std::vector<std::int32_t>& out) const;
    // Defence-attribute entries (ids 8..31) the item's effects grant,
    // merged into out.
    void getAttDList(std::vector<std::uint32_t>& out) const;
    void listupEffData(std::vector<EffectValueRecord>& out, std::int32_t use) const;
    void getUseRange(std::int32_t out[3], std::int32_t use) const;
    std::int32_t calcCCCost() const;
    std::int32_t getCCCost() const { return calcCCCost(); }

    // ---- grade and costs
    std::int32_t getCalcGradPoint() const;
    std::int32_t getGradeRank() const;
    std::int32_t getPotentialGradePoint() const;
    std::int32_t calcReductionValue() const;
    std::int32_t calcGemCost() const;
    std::int32_t calcEvolveLinkCost(bool half) const;
    std::int32_t getDuplicateCost() const;
    std::int32_t getPrice() const;
    std::int32_t getBasePrice() const;

    // ---- equipment and synthesis blocks
    bool isEquipment() const;
    bool isWeapon() const;
    bool isMixItem() const;
    bool hasUseData() const;
    const ItemUnitWeaponData& getWeaponData() const;
    ItemUnitWeaponData& getWeaponData();
    std::int32_t getBonusParam(std::uint32_t p) const;
    static bool checkForgeLevel(const ItemUnitWeaponData& weapon);
    const ItemUnitMixFieldState& getMixFieldState() const;
    ItemUnitMixFieldState& getMixFieldState();

    // Removes the unit from the basket, else from the container.
    static bool deleteBoxItem(const ItemUnit& unit);

    // Kept for their callers; items have no use count.
    void addUseNum(std::int32_t) const;
    void setUseNum(std::int32_t) const;
    void setMaxUseNum(std::int32_t) const;
    std::int32_t getWeaponSlotNum() const;
    std::int32_t getEquipCost() const;

    // ---- the stored record (offsets are a file format)
    std::int16_t m_id;
    std::int8_t m_num;
    std::uint8_t m_flags;
    std::int16_t m_itemTag;
    std::int16_t m_quality;
    std::int16_t m_baseQuality;
    std::int8_t m_level;
    std::int8_t m_baseLevel;
    std::int8_t m_bonusCCCost;
    std::int8_t m_bonusElementValue;
    std::uint8_t m_potentialLevel[3];
    std::uint8_t m_reserved0;
    std::int16_t m_potentialTag[3];
    std::int16_t m_effTag[4];
    std::int16_t m_evEffTag;
    std::uint8_t m_reserved1[2];
    ItemUnitWeaponData m_weapon;
    ItemUnitMixFieldState m_mixField;

private:
    void setFlag(std::uint8_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
    // Effects 0..6 in order, then the effects granted by unlocked potentials.
    template <class F>
    void forEachEffect(F&& f) const;
};

static_assert(std::endian::native == std::endian::little, "the stored record is little-endian");
static_assert(sizeof(ItemUnitWeaponData) == 12);
static_assert(sizeof(ItemUnitMixFieldState) == 52);
static_assert(offsetof(ItemUnitMixFieldState, openFlags) == 32);
static_assert(offsetof(ItemUnitMixFieldState, essenceRing) == 40);
static_assert(offsetof(ItemUnitMixFieldState, essenceKind) == 48);
static_assert(sizeof(ItemUnit) == 100);
static_assert(offsetof(ItemUnit, m_num) == 0x02);
static_assert(offsetof(ItemUnit, m_flags) == 0x03);
static_assert(offsetof(ItemUnit, m_itemTag) == 0x04);
static_assert(offsetof(ItemUnit, m_quality) == 0x06);
static_assert(offsetof(ItemUnit, m_baseQuality) == 0x08);
static_assert(offsetof(ItemUnit, m_level) == 0x0A);
static_assert(offsetof(ItemUnit, m_baseLevel) == 0x0B);
static_assert(offsetof(ItemUnit, m_bonusCCCost) == 0x0C);
static_assert(offsetof(ItemUnit, m_bonusElementValue) == 0x0D);
static_assert(offsetof(ItemUnit, m_potentialLevel) == 0x0E);
static_assert(offsetof(ItemUnit, m_reserved0) == 0x11);
static_assert(offsetof(ItemUnit, m_potentialTag) == 0x12);
static_assert(offsetof(ItemUnit, m_effTag) == 0x18);
static_assert(offsetof(ItemUnit, m_evEffTag) == 0x20);
static_assert(offsetof(ItemUnit, m_reserved1) == 0x22);
static_assert(offsetof(ItemUnit, m_weapon) == 0x24);
static_assert(offsetof(ItemUnit, m_mixField) == 0x30);
