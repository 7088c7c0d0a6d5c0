#include "game/item/ItemSort.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/core/Assert.h"
#include "game/event/BalloonSelect.h"
#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemData.h"
#include "game/item/ItemInc.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"

namespace {

constexpr std::int32_t kItemSortTagCount = 908;

using ItemSortOrder = std::function<bool(const ItemBoxUnit&, const ItemBoxUnit&)>;

const ItemUnit& itemSortUnit(const ItemBoxUnit& e) {
    static const ItemUnit empty;
    return e.unit ? *e.unit : empty;
}

bool itemSortTagOk(std::int32_t tag) { return tag >= 0 && tag < kItemSortTagCount; }

struct CountSortFunctor {
    std::shared_ptr<std::array<std::uint32_t, kItemSortTagCount>> counts =
        std::make_shared<std::array<std::uint32_t, kItemSortTagCount>>();

    void Initialize(const std::vector<ItemBoxUnit>& list) {
        counts->fill(0);
        for (const ItemBoxUnit& e : list) {
            const std::int32_t tag = itemSortUnit(e).getItemTag();
            if (itemSortTagOk(tag)) (*counts)[tag] += std::uint32_t(std::max(0, itemSortUnit(e).getNum()));
        }
    }
    std::uint32_t count(std::int32_t tag) const { return itemSortTagOk(tag) ? (*counts)[tag] : 0; }
    bool operator()(const ItemBoxUnit& a, const ItemBoxUnit& b) const {
        const std::int32_t ta = itemSortUnit(a).getItemTag(), tb = itemSortUnit(b).getItemTag();
        const std::uint32_t ca = count(ta), cb = count(tb);
        if (ca != cb) return ca > cb;
        return ta < tb;
    }
};

struct ParameterSortFunctor {
    std::int32_t param = -1;
    void Initialize(ItemSelector::SortMode mode) {
        param = (mode >= 11 && mode <= 15) ? mode - 11 : -1;
        VEXA_ASSERT(param >= 0);
    }
    bool operator()(const ItemBoxUnit& a, const ItemBoxUnit& b) const {
        if (param < 0) return false;
        return itemSortUnit(a).getEquipParam(param, 0) > itemSortUnit(b).getEquipParam(param, 0);
    }
};

struct ElementSortFunctor {
    std::int32_t element = 0;
    void Initialize(ItemSelector::SortMode mode) {
        element = mode - 16;
        VEXA_ASSERT(element >= 0 && element <= 3);
    }
    bool operator()(const ItemBoxUnit& a, const ItemBoxUnit& b) const {
        if (element < 0 || element > 3) return false;
        const bool ha = itemSortUnit(a).hasElement(std::uint32_t(element));
        const bool hb = itemSortUnit(b).hasElement(std::uint32_t(element));
        if (ha != hb) return ha;
        return itemSortUnit(a).calcElementValue() > itemSortUnit(b).calcElementValue();
    }
};

template <class Key>
ItemSortOrder itemSortDescending(Key key) {
    return [key](const ItemBoxUnit& a, const ItemBoxUnit& b) { return key(itemSortUnit(a)) > key(itemSortUnit(b)); };
}

// Forge contribution of every entry to parameter p of the reference item.
void itemSortForgeValues(std::vector<ItemBoxUnit>& list, std::int32_t p, std::int32_t referenceItem) {
    const ITEM_DATA* ref = itemSortTagOk(referenceItem) ? ItemXml::getItemData(referenceItem) : nullptr;
    if (!ref) return;
    const float weight = p == 0 ? ref->w_hp : p == 2 ? ref->w_atk : p == 3 ? ref->w_def : ref->w_spd;
    for (ItemBoxUnit& e : list) {
        const ITEM_DATA* d = e.unit ? ItemXml::getItemData(e.unit->getItemTag()) : nullptr;
        const ItemInc::CategoryData* cat = d ? ItemInc::GetCategoryDataOrNull(std::int32_t(d->cat[0])) : nullptr;
        if (!VEXA_ASSERT(d) || !VEXA_ASSERT(cat)) {
            e.sortValue = 0;
            continue;
        }
        const float grade = float(e.unit->getCalcGradPoint()) / 5.0f;
        e.sortValue = std::int32_t(std::trunc(grade * cat->weight[p] * weight));
    }
}

}  // namespace

namespace ItemSelector {

void SortItemList(std::vector<ItemBoxUnit>& list, SortMode mode, bool group, const SortInputs& inputs) {
    ItemSortOrder order = [](const ItemBoxUnit&, const ItemBoxUnit&) { return false; };
    switch (mode) {
    case -1:
        break;
    case 0:
        order = [](const ItemBoxUnit& a, const ItemBoxUnit& b) { return itemSortUnit(a).getID() < itemSortUnit(b).getID(); };
        break;
    case 1:
        order = [](const ItemBoxUnit& a, const ItemBoxUnit& b) {
            return itemSortUnit(a).getItemTag() < itemSortUnit(b).getItemTag();
        };
        break;
    case 2: order = itemSortDescending([](const ItemUnit& u) { return u.getLevel(); }); break;
    case 3: order = itemSortDescending([](const ItemUnit& u) { return u.getQuality(); }); break;
    case 4: order = itemSortDescending([](const ItemUnit& u) { return u.getIsProtect() ? 1 : 0; }); break;
    case 5: order = itemSortDescending([](const ItemUnit& u) { return u.getBasePrice(); }); break;
    case 6: order = itemSortDescending([](const ItemUnit& u) { return u.calcElementValue(); }); break;
    case 7: order = itemSortDescending([](const ItemUnit& u) { return u.calcGemCost(); }); break;
    case 8: order = itemSortDescending([](const ItemUnit& u) { return u.calcReductionValue(); }); break;
    case 9: order = itemSortDescending([](const ItemUnit& u) { return u.calcCCCost(); }); break;
    case 10: {
        CountSortFunctor f;
        f.Initialize(list);
        order = f;
        break;
    }
    case 11: case 12: case 13: case 14: case 15: {
        ParameterSortFunctor f;
        f.Initialize(mode);
        order = f;
        break;
    }
    case 16: case 17: case 18: case 19: {
        ElementSortFunctor f;
        f.Initialize(mode);
        order = f;
        break;
    }
    case 20: case 21: case 22: case 23: {
        static constexpr std::int32_t kParam[4] = {0, 2, 3, 4};
        itemSortForgeValues(list, kParam[mode - 20], inputs.referenceItem);
        group = true;
        break;
    }
    case 24: case 25: case 26:
        if (inputs.feedingGains) {
            for (ItemBoxUnit& e : list) {
                if (e.unit) e.sortValue = inputs.feedingGains(*e.unit)[std::size_t(mode - 24)];
            }
        }
        group = true;
        break;
    case 27:
        for (ItemBoxUnit& e : list) e.getDevelopPoint();
        order = [](const ItemBoxUnit& a, const ItemBoxUnit& b) { return a.cachedValue > b.cachedValue; };
        break;
    case 28:
        VEXA_WARNING(false);
        order = [](const ItemBoxUnit& a, const ItemBoxUnit& b) { return itemSortUnit(a).getID() > itemSortUnit(b).getID(); };
        break;
    default:
        VEXA_SUPER_ASSERT(false, "!! ERROR: Undefined SortMode. !!\n");
        break;
    }
    std::stable_sort(list.begin(), list.end(), [&](const ItemBoxUnit& a, const ItemBoxUnit& b) {
        if (group && a.sortValue != b.sortValue) return a.sortValue > b.sortValue;
        return order(a, b);
    });
}

std::int32_t GetSortModeTextId(SortMode mode) {
    static constexpr std::int32_t kText[kSortModeCount] = {
        0x660017, 0x66001B, 0x66006B, 0x66001A, 0x66006C, 0x660018, 0x66006D, 0x66006E, 0x66006F, 0x660070,
        0x660019, 0x660043, 0x660044, 0x660045, 0x660046, 0x660047, 0x66005A, 0x66005B, 0x66005C, 0x66005D,
        0x660043, 0x660045, 0x660046, 0x660047, 0x660071, 0x660072, 0x660073, 0x660074, -1};
    return mode >= 0 && mode < kSortModeCount ? kText[mode] : -1;
}

}  // namespace ItemSelector

namespace {
std::int32_t g_containerSortRemembered = 0;
}

void ContainerSort::Sort(std::int32_t kind, std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) {
    using P = std::pair<std::int32_t, std::int32_t>;
    if (kind == 0) {
        std::stable_sort(pairs.begin(), pairs.end(), [](const P& a, const P& b) { return a.first < b.first; });
    } else if (kind == 1) {
        std::stable_sort(pairs.begin(), pairs.end(), [](const P& a, const P& b) {
            if (a.second != b.second) return a.second > b.second;
            return a.first < b.first;
        });
    } else {
        VEXA_ASSERT(false);
    }
}

std::int32_t ContainerSort::getRemembered() { return g_containerSortRemembered; }
void ContainerSort::setRemembered(std::int32_t value) { g_containerSortRemembered = value; }

ContainerSort::ContainerSort() : balloon_(std::make_unique<BalloonSelect>(0)) {
    balloon_->initialize();
    balloon_->setBalloonSelect(std::vector<std::uint32_t>{kLineTexts[0], kLineTexts[1]}, kTitleText);
    balloon_->setBalloonSelectLineValueData(std::vector<std::uint32_t>{0, 1});
    balloon_->setVisible(false);
    balloon_->setEnable(false);
    decided_ = g_containerSortRemembered;
    balloon_->setCursorByValue(std::uint32_t(decided_));
}

ContainerSort::~ContainerSort() { g_containerSortRemembered = decided_; }

bool ContainerSort::handleInputs(float dt) {
    if (!balloon_->isVisible() || !balloon_->isEnabled()) {
        result_ = -1;
        return false;
    }
    balloon_->handleInputs(dt);
    result_ = balloon_->getResult();
    if (result_ == 0) {
        decided_ = balloon_->getCursorValue();
        balloon_->setEnable(true);
        balloon_->clearResult();
    }
    return true;
}
