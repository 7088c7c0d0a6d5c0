// Essences: items put on one ring or on the whole field besides the
// materials. The manager lists the owned essence items for the running
// synthesis, answers which may be placed where, and turns the essences on a
// field into ring bonuses and whole-field sums.
#pragma once

#include <cstdint>
#include <vector>

#include "game/item/ItemBoxUnit.h"

class MixingItem;
struct MixEssenceEffectData;

namespace Mix {
class RingData;
struct RingBonus;

struct EssenceBaseData {
    static constexpr std::int32_t kKindJoint = 0;
    static constexpr std::int32_t kKindEnd = 26;

    std::int32_t kind = 0;
    std::int32_t param1 = 0;
    std::int32_t param2 = 0;
    std::int32_t param3 = 0;
    std::int32_t target = -1;  // ring 0..31; anything else: the whole field
};

class Essence {
public:
    Essence() = default;
    Essence(const ItemBoxUnit& entry, std::int32_t usedCount, std::int32_t index,
            const MixEssenceEffectData* data);
    Essence(const Essence& o);
    Essence& operator=(const Essence& o) = default;

    ItemBoxUnit m_box;
    std::int32_t m_used_count = 0;
    std::int32_t m_index = -1;
    const MixEssenceEffectData* m_data = nullptr;
};

class EssenceDataManager {
public:
    static constexpr std::int32_t kEssenceCount = 30;
    static constexpr std::int32_t kWholeFieldPairs = 9;

    explicit EssenceDataManager(const MixingItem* owner);

    // The argument is reserved and must be null.
    void MakeEssenceList(const void* reserved = nullptr);
    // What may be placed now on the ring (null: the whole field).
    void GetEssenceList(const RingData* ring, bool wholeFieldAllowed, const std::int32_t& itemTag,
                        std::vector<Essence>& out) const;
    void GetEssenceListAsItem(const RingData* ring, bool wholeFieldAllowed, const std::int32_t& itemTag,
                              std::vector<ItemBoxUnit>& out) const;
    bool HasUsableEssence(const RingData* ring, bool wholeFieldAllowed, const std::int32_t& itemTag) const;
    const Essence* FindEssence(const std::int32_t& itemTag) const;
    const std::vector<Essence>& GetList() const { return m_list; }

    // The field state's side: the actions of one placed essence (joints
    // expanded breadth first, closed by an end entry), the whole-field sums
    // of kinds 17..25 and the ring bonuses of kinds 1..16.
    static void AddEssenceBaseDataList(const std::int32_t& target, const std::int32_t& essence,
                                       std::vector<EssenceBaseData>& list);
    static void GetEssenceAllParameter(const std::vector<EssenceBaseData>& list,
                                       std::int32_t pairs[kWholeFieldPairs][2]);
    static void GetEssenceBonusParameter(const std::vector<EssenceBaseData>& list,
                                         RingBonus* const rings[32]);

private:
    // The filter shared by the list and the usable test: ring null for the
    // whole field; recipeRing for a recipe-change ring.
    bool passes(const Essence& e, bool hasRing, bool recipeRing, bool wholeFieldAllowed) const;
    void listFiltered(bool hasRing, bool recipeRing, bool wholeFieldAllowed, const std::int32_t& itemTag,
                      std::vector<Essence>& out) const;
    bool hasUsable(bool hasRing, bool recipeRing, bool wholeFieldAllowed, const std::int32_t& itemTag) const;

    const MixingItem* m_owner = nullptr;
    std::vector<Essence> m_list;
};

}  // namespace Mix
