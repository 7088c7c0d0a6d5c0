// The questions the recipe data manager asks of the owned items for each
// recipe: counts, owned materials per slot and ring, who may equip an item,
// what the skill tree released, and whether the recipe can be made at all.
// Built over one list of boxes for one calculation; they must not outlive it.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

class ItemBox;
class ItemUnit;
class Party;
struct ITEM_DATA;
struct ITEM_RECIPE_DATA;

namespace Mix {

class ItemCountFunctor {
public:
    explicit ItemCountFunctor(const std::vector<ItemBox*>& boxes);
    std::int16_t operator()(const std::int32_t& itemTag) const;

private:
    std::vector<ItemBox*> m_boxes;
};

class HaveItemFunctor {
public:
    explicit HaveItemFunctor(const std::vector<ItemBox*>& boxes);
    // Slot k: some owned unit matches material slot k. Ring k: the ring's
    // requirement has an owned unit (false for rings the field lacks).
    void operator()(const ITEM_RECIPE_DATA& recipe, bool slots[4], bool rings[32]) const;
    bool HasItem(const std::int32_t& itemTag) const;
    bool HasCategory(const std::int32_t& category) const;

private:
    std::vector<const ItemUnit*> m_units;
};

class EquipableFunctor {
public:
    EquipableFunctor();
    explicit EquipableFunctor(const std::vector<Party*>& members);
    bool operator()(const ITEM_DATA& item) const;

private:
    std::vector<Party*> m_members;
};

class AlchemyTreeReleaseFunctor {
public:
    AlchemyTreeReleaseFunctor();
    explicit AlchemyTreeReleaseFunctor(std::vector<std::int32_t> released) : m_items(std::move(released)) {}
    bool operator()(const std::int32_t& itemTag) const;

private:
    std::vector<std::int32_t> m_items;
};

class CheckMixibleFunctor2 {
public:
    explicit CheckMixibleFunctor2(const std::vector<ItemBox*>& boxes);
    // One distinct owned unit for every essential ring of the recipe's field.
    bool operator()(const std::int32_t& recipeTag);

private:
    struct Item {
        const ItemUnit* unit = nullptr;
        bool used = false;
        std::bitset<45> categories;
    };
    struct Candidate {
        const ItemUnit* unit = nullptr;
        bool used = false;
        std::bitset<45> categories;
        std::uint32_t rings = 0;
    };
    struct Ring {
        std::int16_t item = -1;
        std::int8_t slot = -1;
        bool essential = false;
    };

    std::vector<Item> m_items;
    std::vector<Candidate> m_candidates;
    Ring m_rings[32];
    std::int32_t m_essentialCount = 0;
};

}  // namespace Mix
