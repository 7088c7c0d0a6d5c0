#include "game/save/UserDataShop.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/save/UserDataEvent.h"
#include "game/shop/ShopDevelop.h"
#include "game/store/Trophy.h"

namespace {

using S = UserDataShop;
constexpr const char* kFile = "Src\\UserDataShop";
constexpr std::int32_t kMaxedDevelopAchievement = 42;
constexpr std::int32_t kDevelopCountFlag = 33;

static_assert(sizeof(S::ItemData) == 8);
static_assert(sizeof(S::RandomItemData) == 48);
static_assert(sizeof(S::ShopInfoData) == 12);
static_assert(sizeof(S::DevelopCategoryData) == 10);

constexpr std::uint32_t kFixRewardBytes = (S::kFixRewardCount + 7) / 8;  // 114

struct ShopData {
    S::ShopInfoData info[S::kShopCount];
    S::RandomItemData random[S::kRandomItemCount];
    S::ItemData goods[S::kGoodsCount];
    S::DevelopCategoryData category[S::kCategoryCount];
    std::uint8_t product[S::kProductCount];
    std::uint32_t fixReward[(S::kFixRewardCount + 31) / 32];
};

ShopData g;
S::Table g_table;
S::ShopItemList g_lists[S::kShopCount];
S::ReplenishSlot g_replenish[S::kReplenishSlots];

// Development editing (not saved).
bool g_editing = false;
S::DevelopCategoryData g_backup[S::kCategoryCount];
std::uint16_t g_developCount[S::kFixRewardCount];
std::uint32_t g_accumulated[S::kCategoryCount];
std::int32_t g_week = 0;

void assertion(const char* function) { vexa::ReportAssertion(kFile, 0, function); }

bool inRange(std::int32_t n, std::int32_t count) {
    return static_cast<std::uint32_t>(n) < static_cast<std::uint32_t>(count);
}

void emptyRandom(S::RandomItemData& r) {
    std::memset(&r, 0, sizeof r);
    for (std::uint32_t& t : r.trait) t = S::kNone;
    for (auto& e : r.effect) e = {S::kNone, 0};
    r.itemTag = S::kNone;
}

bool isEmptyRandom(const S::RandomItemData& r) {
    S::RandomItemData empty;
    emptyRandom(empty);
    return std::memcmp(&r, &empty, sizeof r) == 0;
}

bool isAllZero(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return std::all_of(b, b + n, [](std::uint8_t v) { return v == 0; });
}

const S::GoodsRow* row(std::int32_t goods) {
    return inRange(goods, std::int32_t(std::min<std::size_t>(g_table.goods.size(), S::kGoodsCount)))
               ? &g_table.goods[std::size_t(goods)]
               : nullptr;
}

const S::DevelopCategoryData* categoryOf(const S::GoodsRow& r) {
    return inRange(r.category, S::kCategoryCount) ? &g.category[r.category] : nullptr;
}

// The goods record a shop data row starts with.
S::ItemData defaultGoods(std::int32_t goods) {
    S::ItemData d{};
    d.randomSlot = S::kNoRandomItem;
    d.shown = 0xFF;
    const S::GoodsRow* r = row(goods);
    if (!r) return d;
    d.stock = std::int8_t(std::clamp(r->initialStock, -128, 127));
    d.state = r->startEvent < 0 && r->product < 0 ? S::kNew : S::kNotOffered;
    if (inRange(r->randomTable, S::kRandomItemCount)) {
        d.randomSlot = std::uint16_t(r->randomTable);
        d.shown = 0;
    } else {
        d.randomSlot = inRange(r->ownSlot, S::kRandomItemCount) ? r->ownSlot : S::kNoRandomItem;
    }
    const S::DevelopCategoryData* c = categoryOf(*r);
    d.quality = std::uint16_t(r->baseQuality + (c ? c->qualityBonus : 0));
    return d;
}

void resetCategory(S::DevelopCategoryData& c) {
    const std::uint8_t unused = c.unused;
    c = S::DevelopCategoryData{};
    c.unused = unused;
    c.nextMilestone = 1;
}

void applyMilestone(S::DevelopCategoryData& c, const S::Milestone& m, int sign) {
    switch (m.kind) {
        case 0: c.qualityBonus = std::uint16_t(c.qualityBonus + sign * m.amount); break;
        case 1: c.rankBonus = std::uint8_t(c.rankBonus + sign * m.amount); break;
        case 2: c.effectLevelBonus = std::uint8_t(c.effectLevelBonus + sign * m.amount); break;
        case 3: c.effectCountBonus = std::uint8_t(c.effectCountBonus + sign * m.amount); break;
        default: break;
    }
}

// Older saves kept only the levels: the bonuses follow from the milestones
// the level has reached.
void rebuildBonuses(S::DevelopCategoryData& c) {
    const std::uint16_t level = c.level;
    const std::uint8_t stock = c.stockBonus;
    resetCategory(c);
    c.stockBonus = stock;
    c.level = level;
    if (level == 0) return;
    c.level = std::uint16_t(std::min<std::int32_t>(level, std::max(g_table.maxLevel, 0)));
    while (c.nextMilestone < S::kMilestoneCount) {
        const S::Milestone& m = g_table.milestones[c.nextMilestone - 1];
        if (c.level < m.threshold) break;
        applyMilestone(c, m, 1);
        ++c.nextMilestone;
    }
}

bool withinWindow(const S::GoodsRow& r) { return UserDataEvent::isEventWithin(r.startEvent, r.endEvent); }

bool productReady(const S::GoodsRow& r) {
    return r.product < 0 || (inRange(r.product, S::kProductCount) && g.product[r.product] == S::kProductAvailable);
}

// The goods states move on for goods now on offer, without restocking.
void offerGoods() {
    for (std::int32_t shop = 0; shop < S::kShopCount; ++shop) S::updateShopStock(shop, 0);
}

// Stored goods slot values are checked: a slot past the records names none.
void checkGoods(S::ItemData& d) {
    if (d.randomSlot != S::kNoRandomItem && d.randomSlot >= S::kRandomItemCount) d.randomSlot = S::kNoRandomItem;
}

struct InitOnStart {
    InitOnStart() { UserDataShop::initialize(); }
} g_initOnStart;

}  // namespace

bool UserDataShop::save(SaveStream& s) {
    const std::int16_t version = kVersion;
    bool ok = s.saveData("version", &version, 2, 2);
    ok = s.saveDataV("shop_info_data", g.info, sizeof g.info, 1) && ok;
    ok = s.saveDataV("random_item_data", g.random, sizeof g.random, 1) && ok;
    ok = s.saveDataV("item_data", g.goods, sizeof g.goods, 1) && ok;
    ok = s.saveDataV("dev_category_data", g.category, sizeof g.category, 1) && ok;
    ok = s.saveDataV("dev_add_product_data", g.product, sizeof g.product, 1) && ok;
    s.beginChunk("dev_fix_reward");
    ok = s.saveBitset(g.fixReward, kFixRewardCount) && ok;
    s.endChunk();
    return ok;
}

bool UserDataShop::load(SaveStream& s) {
    std::int16_t version = 1;
    if (!s.loadData("version", &version, 2, 2)) version = 1;
    std::uint32_t stored = 0;

    s.rewindToChunkContent();
    if (s.loadDataV("shop_info_data", g.info, sizeof g.info, 1, &stored))
        for (std::uint32_t k = stored / sizeof(ShopInfoData); k < std::uint32_t(kShopCount); ++k) g.info[k] = {};

    s.rewindToChunkContent();
    if (s.loadDataV("random_item_data", g.random, sizeof g.random, 1, &stored))
        for (std::uint32_t k = stored / sizeof(RandomItemData); k < std::uint32_t(kRandomItemCount); ++k)
            emptyRandom(g.random[k]);

    s.rewindToChunkContent();
    std::uint32_t goodsStored = std::uint32_t(kGoodsCount);
    if (s.loadDataV("item_data", g.goods, sizeof g.goods, 1, &stored)) {
        goodsStored = std::min(stored / std::uint32_t(sizeof(ItemData)), std::uint32_t(kGoodsCount));
        for (std::uint32_t k = goodsStored; k < std::uint32_t(kGoodsCount); ++k) g.goods[k] = defaultGoods(std::int32_t(k));
    }
    for (ItemData& d : g.goods) checkGoods(d);

    s.rewindToChunkContent();
    s.loadDataV("dev_category_data", g.category, sizeof g.category, 1);
    for (DevelopCategoryData& c : g.category)
        c.nextMilestone = std::uint8_t(std::clamp<std::int32_t>(c.nextMilestone, 1, kMilestoneCount));

    s.rewindToChunkContent();
    if (s.loadDataV("dev_add_product_data", g.product, sizeof g.product, 1, &stored))
        for (std::uint32_t k = stored; k < std::uint32_t(kProductCount); ++k) g.product[k] = 0;

    s.rewindToChunkContent();
    if (s.searchChunk("dev_fix_reward")) {
        s.loadBitset(g.fixReward, kFixRewardCount);
        s.leaveChunk();
    }

    if (version < 2)
        for (RandomItemData& r : g.random)
            if (isAllZero(&r, sizeof r)) emptyRandom(r);
    if (version < 3)
        for (DevelopCategoryData& c : g.category) rebuildBonuses(c);

    if (goodsStored < std::uint32_t(kGoodsCount)) {
        offerGoods();
        advanceReplenishWeek(0);
    }
    return true;
}

void UserDataShop::setTable(const Table& table) {
    g_table = table;
    if (g_table.goods.size() > std::size_t(kGoodsCount)) g_table.goods.resize(std::size_t(kGoodsCount));
}

void UserDataShop::initialize() {
    for (DevelopCategoryData& c : g.category) {
        c = DevelopCategoryData{};
        c.nextMilestone = 1;
    }
    std::memset(g.product, 0, sizeof g.product);
    std::memset(g.fixReward, 0, sizeof g.fixReward);
    std::memset(g.info, 0, sizeof g.info);
    for (RandomItemData& r : g.random) emptyRandom(r);
    for (std::int32_t goods = 0; goods < kGoodsCount; ++goods) g.goods[goods] = defaultGoods(goods);
    for (ReplenishSlot& slot : g_replenish) {
        slot.item.clear();
        slot.remaining = -1;
    }
    g_week = 0;
    g_editing = false;
    setupShopItemList();
    offerGoods();
    advanceReplenishWeek(0);
}

const UserDataShop::ShopItemList* UserDataShop::getItemList(std::int32_t shop) {
    if (!inRange(shop, kShopCount)) {
        assertion("UserDataShop::getItemList");
        return nullptr;
    }
    return &g_lists[shop];
}

void UserDataShop::setupShopItemList() {
    for (ShopItemList& l : g_lists) {
        std::fill(std::begin(l.goods), std::end(l.goods), -1);
        l.count = 0;
    }
    for (std::size_t goods = 0; goods < g_table.goods.size(); ++goods) {
        const std::int32_t shop = g_table.goods[goods].shop;
        if (!inRange(shop, kShopCount)) {
            assertion("UserDataShop::setupShopItemList");
            vexa::DebugPrint("Shop data dose not have shop tag! Shop data no:%d\n", int(goods));
            continue;
        }
        ShopItemList& l = g_lists[shop];
        if (l.count >= kShopItemMax) {
            assertion("UserDataShop::setupShopItemList");
            vexa::DebugPrint("Over shop max item! shop no:%d\n", shop);
            continue;
        }
        l.goods[l.count++] = std::int32_t(goods);
    }
}

UserDataShop::ItemData* UserDataShop::getItemData(std::int32_t goods) {
    if (!inRange(goods, kGoodsCount)) {
        assertion("UserDataShop::getItemData");
        return nullptr;
    }
    return &g.goods[goods];
}

std::int32_t UserDataShop::getStock(std::int32_t goods) { return inRange(goods, kGoodsCount) ? g.goods[goods].stock : 0; }

void UserDataShop::sellStock(std::int32_t goods, std::int32_t count) {
    if (!inRange(goods, kGoodsCount)) {
        assertion("UserDataShop::sellStock");
        return;
    }
    g.goods[goods].stock = std::int8_t(std::clamp(g.goods[goods].stock - count, -128, 127));
}

std::uint8_t UserDataShop::getItemState(std::int32_t goods) {
    return inRange(goods, kGoodsCount) ? g.goods[goods].state : 0xFF;
}

void UserDataShop::setItemState(std::int32_t goods, std::uint8_t state) {
    if (inRange(goods, kGoodsCount)) g.goods[goods].state = state;
}

std::int32_t UserDataShop::getItemQuality(std::int32_t goods) {
    return inRange(goods, kGoodsCount) ? std::int32_t(std::int16_t(g.goods[goods].quality)) : 0;
}

UserDataShop::RandomItemData* UserDataShop::getRandomItemData(std::int32_t slot) {
    return inRange(slot, kRandomItemCount) ? &g.random[slot] : nullptr;
}

bool UserDataShop::isRandomItemEmpty(std::int32_t slot) {
    return !inRange(slot, kRandomItemCount) || isEmptyRandom(g.random[slot]);
}

std::uint8_t UserDataShop::getShopInfoFlag(std::int32_t shop, std::int32_t index) {
    return inRange(shop, kShopCount) && inRange(index, 4) ? g.info[shop].flag[index] : 0;
}

void UserDataShop::setShopInfoFlag(std::int32_t shop, std::int32_t index, std::uint8_t value) {
    if (inRange(shop, kShopCount) && inRange(index, 4)) g.info[shop].flag[index] = value;
}

bool UserDataShop::isShopVisited(std::int32_t shop) { return inRange(shop, kShopCount) && g.info[shop].visited; }

void UserDataShop::setShopVisited(std::int32_t shop) {
    if (inRange(shop, kShopCount) && g.info[shop].visited == 0) g.info[shop].visited = 1;
}

std::uint32_t UserDataShop::getShopTally(std::int32_t shop) { return inRange(shop, kShopCount) ? g.info[shop].tally : 0; }

void UserDataShop::setShopTally(std::int32_t shop, std::uint32_t value) {
    if (inRange(shop, kShopCount)) g.info[shop].tally = value;
}

void UserDataShop::addShopTally(std::int32_t shop, std::uint32_t amount) {
    if (inRange(shop, kShopCount)) g.info[shop].tally += amount;
}

std::uint32_t UserDataShop::sumShopTallyByGroup(std::int32_t group) {
    std::uint32_t sum = 0;
    for (std::size_t shop = 0; shop < g_table.shopGroup.size() && shop < std::size_t(kShopCount); ++shop)
        if (g_table.shopGroup[shop] == group) sum += g.info[shop].tally;
    return sum;
}

UserDataShop::DevelopCategoryData* UserDataShop::getDevelopCategoryData(std::int32_t category) {
    if (!inRange(category, kCategoryCount)) {
        assertion("UserDataShop::getDevelopCategoryData");
        return nullptr;
    }
    return &g.category[category];
}

std::uint8_t UserDataShop::getAddProductState(std::int32_t product) {
    if (!inRange(product, kProductCount)) {
        assertion("UserDataShop::getAddProductState");
        return 0;
    }
    return g.product[product];
}

void UserDataShop::setAddProductState(std::int32_t product, std::uint8_t state) {
    if (inRange(product, kProductCount)) g.product[product] = state;
}

bool UserDataShop::getDevelopFixRewardFlag(std::int32_t item) {
    return inRange(item, kFixRewardCount) && (g.fixReward[item / 32] >> (item % 32) & 1u);
}

void UserDataShop::setDevelopFixRewardFlag(std::int32_t item, bool on) {
    if (!inRange(item, kFixRewardCount)) return;
    if (on)
        g.fixReward[item / 32] |= 1u << (item % 32);
    else
        g.fixReward[item / 32] &= ~(1u << (item % 32));
}

namespace {

const S::DevelopRecord* developRecord(const ItemUnit& item) {
    const std::int32_t tag = item.getItemTag();
    return tag >= 0 && std::size_t(tag) < g_table.develop.size() && tag < S::kFixRewardCount
               ? &g_table.develop[std::size_t(tag)]
               : nullptr;
}

bool editing(const char* function, const char* message) {
    if (g_editing) return true;
    vexa::ReportAssertion(kFile, 0, function);
    vexa::ReportWarning(kFile, 0, function);
    vexa::DebugPrint("%s\n", message);
    return false;
}

std::int32_t levelOf(std::uint32_t accumulated) {
    return std::int32_t(std::min<std::uint32_t>(accumulated, std::uint32_t(std::max(g_table.maxLevel, 0))));
}

}  // namespace

void UserDataShop::beginOperateDevelopData() {
    if (g_editing) {
        vexa::ReportAssertion(kFile, 0, "UserDataShop::beginOperateDevelopData");
        vexa::DebugPrint("Already operable develop data!\n");
    }
    g_editing = true;
    std::memcpy(g_backup, g.category, sizeof g_backup);
    for (std::int32_t item = 0; item < kFixRewardCount; ++item)
        g_developCount[item] = getDevelopFixRewardFlag(item) ? 1 : 0;
    for (std::int32_t c = 0; c < kCategoryCount; ++c) g_accumulated[c] = g.category[c].level;
}

bool UserDataShop::isOperatingDevelopData() { return g_editing; }

void UserDataShop::develop(const ItemUnit& item, DevelopResult* result) {
    if (!editing("UserDataShop::develop", "Inoperable develop data!")) return;
    const DevelopRecord* r = developRecord(item);
    if (!r) return;
    const std::int32_t tag = item.getItemTag();
    const bool product = inRange(r->product, kProductCount);
    const bool stock = inRange(r->stockCategory, kCategoryCount);
    if (product || stock) {
        if (g_developCount[tag] == 0) {
            setDevelopFixRewardFlag(tag, true);
            if (product) {
                g.product[r->product] = kProductAdded;
                if (result) result->product = r->product;
            } else {
                g.category[r->stockCategory].stockBonus =
                    std::uint8_t(g.category[r->stockCategory].stockBonus + r->stockAmount);
                if (result) result->stockCategory = r->stockCategory;
            }
        }
        ++g_developCount[tag];
    }
    const std::int32_t points = calcDevelopPoint(&item);
    if (points < 1) return;
    for (std::int32_t category : r->category) {
        if (!inRange(category, kCategoryCount)) continue;
        DevelopCategoryData& c = g.category[category];
        g_accumulated[category] += std::uint32_t(points);
        c.level = std::uint16_t(levelOf(g_accumulated[category]));
        while (c.nextMilestone >= 1 && c.nextMilestone < kMilestoneCount) {
            const Milestone& m = g_table.milestones[c.nextMilestone - 1];
            if (c.level < m.threshold) break;
            applyMilestone(c, m, 1);
            if (result) (m.kind == 0 ? result->qualityReward : result->effectReward) = true;
            ++c.nextMilestone;
        }
    }
}

void UserDataShop::undevelop(const ItemUnit& item) {
    if (!editing("UserDataShop::undevelop", "Inoperable develop data!")) return;
    const DevelopRecord* r = developRecord(item);
    if (!r) return;
    const std::int32_t tag = item.getItemTag();
    const bool product = inRange(r->product, kProductCount);
    const bool stock = inRange(r->stockCategory, kCategoryCount);
    if (product || stock) {
        if (g_developCount[tag] < 1) {
            vexa::ReportAssertion(kFile, 0, "UserDataShop::undevelop");
        } else if (--g_developCount[tag] == 0) {
            setDevelopFixRewardFlag(tag, false);
            if (product) {
                g.product[r->product] = kProductNone;
            } else {
                DevelopCategoryData& c = g.category[r->stockCategory];
                if (c.stockBonus < r->stockAmount) vexa::ReportAssertion(kFile, 0, "UserDataShop::undevelop");
                c.stockBonus = std::uint8_t(std::max(0, c.stockBonus - r->stockAmount));
            }
        }
    }
    const std::int32_t points = calcDevelopPoint(&item);
    if (points < 1) return;
    for (std::int32_t category : r->category) {
        if (!inRange(category, kCategoryCount)) continue;
        DevelopCategoryData& c = g.category[category];
        g_accumulated[category] -= std::min(g_accumulated[category], std::uint32_t(points));
        c.level = std::uint16_t(levelOf(g_accumulated[category]));
        while (c.nextMilestone > 1 && c.nextMilestone <= kMilestoneCount) {
            const Milestone& m = g_table.milestones[c.nextMilestone - 2];
            if (c.level >= m.threshold) break;
            applyMilestone(c, m, -1);
            --c.nextMilestone;
        }
    }
}

void UserDataShop::endOperateDevelopData(bool cancel) {
    if (!g_editing) {
        vexa::ReportAssertion(kFile, 0, "UserDataShop::endOperateDevelopData");
        vexa::DebugPrint("Already inoperable develop data!\n");
        return;
    }
    g_editing = false;
    if (cancel) {
        std::memcpy(g.category, g_backup, sizeof g_backup);
        return;
    }
    bool maxed = false;
    for (DevelopCategoryData& c : g.category) {
        if (c.level > g_table.maxLevel) c.level = std::uint16_t(std::max(g_table.maxLevel, 0));
        maxed = maxed || (g_table.maxLevel > 0 && c.level == g_table.maxLevel);
    }
    if (maxed) Trophy::unlock(kMaxedDevelopAchievement);
    UserDataEvent::addEventFlag(kDevelopCountFlag, 1);
}

void UserDataShop::updateShopStock(std::int32_t shop, std::int32_t days) {
    const ShopItemList* list = getItemList(shop);
    if (!list) return;
    for (std::int32_t k = 0; k < list->count; ++k) {
        const std::int32_t goods = list->goods[k];
        const GoodsRow* r = row(goods);
        if (!r || !withinWindow(*r) || !productReady(*r)) continue;
        ItemData& d = g.goods[goods];
        const DevelopCategoryData* c = categoryOf(*r);
        if (days > 0 && c) d.quality = std::uint16_t(r->baseQuality + c->qualityBonus);
        if (r->restock) {
            if (d.state == kNotOffered) {
                d.state = kNew;
                g.info[shop].flag[2] = 1;
            }
            if (days > 0 && d.randomSlot == kNoRandomItem) {
                const std::int32_t stock = std::clamp(r->initialStock + (c ? c->stockBonus : 0), -128, 127);
                if (stock > d.stock) g.info[shop].flag[3] = 1;
                d.stock = std::int8_t(stock);
            }
        } else if (d.state == kNotOffered) {
            d.state = kOffered;
            g.info[shop].flag[1] = 1;
        } else if (d.state == kNew) {
            d.state = kOffered;
        }
    }
}

void UserDataShop::passDays(std::int32_t days) {
    if (days > 0)
        for (std::uint8_t& p : g.product)
            if (p == kProductAdded) p = kProductAvailable;
    for (std::int32_t shop = 0; shop < kShopCount; ++shop) updateShopStock(shop, days);
    advanceReplenishWeek(days);
}

std::int32_t UserDataShop::getReplenishSlotNum() { return UserDataEvent::getExecFlag(0) ? 10 : 3; }
std::int32_t UserDataShop::getReplenishStockMax() { return UserDataEvent::getExecFlag(0) ? 10 : 1; }

std::int32_t UserDataShop::getReplenishFreeNum() {
    const std::int32_t slots = getReplenishSlotNum();
    for (std::int32_t k = 0; k < slots; ++k)
        if (g_replenish[k].item.getItemTag() < 0) return slots - k;
    return 0;
}

void UserDataShop::addReplenishItem(const ItemUnit& item) {
    const std::int32_t slots = getReplenishSlotNum();
    for (std::int32_t k = 0; k < slots; ++k) {
        if (g_replenish[k].item.getItemTag() >= 0) continue;
        g_replenish[k].item = item;
        g_replenish[k].item.setID(std::int16_t(-1));  // unique id 0xFFFF: none
        g_replenish[k].remaining = 1;
        return;
    }
}

const UserDataShop::ReplenishSlot* UserDataShop::getReplenishSlot(std::int32_t slot) {
    return inRange(slot, kReplenishSlots) ? &g_replenish[slot] : nullptr;
}

void UserDataShop::subReplenishStock(std::int32_t slot, std::int32_t count) {
    if (inRange(slot, kReplenishSlots)) g_replenish[slot].remaining -= count;
}

void UserDataShop::advanceReplenishWeek(std::int32_t days) {
    g_week += days;
    if (g_week < 7) return;
    g_week = 0;
    const std::int32_t slots = getReplenishSlotNum();
    for (std::int32_t k = 0; k < slots; ++k)
        if (g_replenish[k].item.getItemTag() >= 0) g_replenish[k].remaining = getReplenishStockMax();
}

std::uint32_t UserDataShop::calcItemUnitPrice(const ItemUnit& item) {
    const double q = double(item.getQuality()) + 5.0;
    const double price = q * q * 0.5 + double(item.getBasePrice());
    return std::uint32_t(std::clamp(price, 0.0, 99999.0));
}

void UserDataShop::getDevelopData(DevelopData& out) {
    std::memcpy(out.category, g.category, sizeof g.category);
    std::memcpy(out.product, g.product, sizeof g.product);
    std::memcpy(out.fixReward, g.fixReward, sizeof g.fixReward);
}

void UserDataShop::setDevelopData(const DevelopData& data) {
    std::memcpy(g.category, data.category, sizeof g.category);
    std::memcpy(g.product, data.product, sizeof g.product);
    std::memcpy(g.fixReward, data.fixReward, sizeof g.fixReward);
}
