#include "game/save/UserDataShop.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <random>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "engine/core/Random.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemData.h"
#include "game/item/ItemList.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataExploreEquip.h"
#include "game/save/UserDataEvent.h"
#include "game/shop/ShopDevelop.h"
#include "game/store/Trophy.h"

namespace {

using Shop = UserDataShop;
constexpr const char* kShopFile = "Src\\UserDataShop";
constexpr std::int32_t kMaxedDevelopAchievement = 42;
constexpr std::int32_t kDevelopCountFlag = 33;

static_assert(sizeof(Shop::ItemData) == 8);
static_assert(sizeof(Shop::RandomItemData) == 48);
static_assert(sizeof(Shop::ShopInfoData) == 12);
static_assert(sizeof(Shop::DevelopCategoryData) == 10);

constexpr std::uint32_t kFixRewardBytes = (Shop::kFixRewardCount + 7) / 8;  // 114

struct ShopData {
    Shop::ShopInfoData info[Shop::kShopCount];
    Shop::RandomItemData random[Shop::kRandomItemCount];
    Shop::ItemData goods[Shop::kGoodsCount];
    Shop::DevelopCategoryData category[Shop::kCategoryCount];
    std::uint8_t product[Shop::kProductCount];
    std::uint32_t fixReward[(Shop::kFixRewardCount + 31) / 32];
};

ShopData gShop;
Shop::Table g_table;
Shop::ShopItemList g_lists[Shop::kShopCount];
Shop::ReplenishSlot g_replenish[Shop::kReplenishSlots];

// Development editing (not saved).
bool g_editing = false;
Shop::DevelopCategoryData g_backup[Shop::kCategoryCount];
std::uint16_t g_developCount[Shop::kFixRewardCount];
std::uint32_t g_accumulated[Shop::kCategoryCount];
std::int32_t g_week = 0;
bool g_displayToggle = false;
Shop::RandomSource g_random;
std::vector<std::array<std::int32_t, Shop::kPhantomDisplaySize>> g_phantom;
constexpr std::int32_t kPhantomDisplayLimit = 256;

int drawRange(int lo, int hi) {
    if (g_random.range) return g_random.range(std::min(lo, hi), std::max(lo, hi));
    return randRange(lo, hi);
}

bool drawPercent(int p) { return g_random.percent ? g_random.percent(p) : randPercent(p); }

std::uint32_t shuffleSeed() {
    if (g_random.shuffleSeed) return g_random.shuffleSeed();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::uint32_t(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

template <typename T>
void shuffle(std::vector<T>& v) {
    std::mt19937 gen(shuffleSeed());
    std::shuffle(v.begin(), v.end(), gen);
}

void shopAssertion(const char* function) { vexa::ReportAssertion(kShopFile, 0, function); }

bool inRange(std::int32_t n, std::int32_t count) {
    return static_cast<std::uint32_t>(n) < static_cast<std::uint32_t>(count);
}

void emptyRandom(Shop::RandomItemData& r) {
    std::memset(&r, 0, sizeof r);
    for (std::uint32_t& t : r.trait) t = Shop::kNone;
    for (auto& e : r.effect) e = {Shop::kNone, 0};
    r.itemTag = Shop::kNone;
}

bool isEmptyRandom(const Shop::RandomItemData& r) {
    Shop::RandomItemData empty;
    emptyRandom(empty);
    return std::memcmp(&r, &empty, sizeof r) == 0;
}

bool isAllZero(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    return std::all_of(b, b + n, [](std::uint8_t v) { return v == 0; });
}

const Shop::GoodsRow* row(std::int32_t goods) {
    return inRange(goods, std::int32_t(std::min<std::size_t>(g_table.goods.size(), Shop::kGoodsCount)))
               ? &g_table.goods[std::size_t(goods)]
               : nullptr;
}

const Shop::DevelopCategoryData* categoryOf(const Shop::GoodsRow& r) {
    return inRange(r.category, Shop::kCategoryCount) ? &gShop.category[r.category] : nullptr;
}

// The goods record a shop data row starts with.
Shop::ItemData defaultGoods(std::int32_t goods) {
    Shop::ItemData d{};
    d.randomSlot = Shop::kNoRandomItem;
    d.shown = 0xFF;
    const Shop::GoodsRow* r = row(goods);
    if (!r) return d;
    d.stock = std::int8_t(std::clamp(r->initialStock, -128, 127));
    d.state = r->startEvent < 0 && r->product < 0 ? Shop::kNew : Shop::kNotOffered;
    if (inRange(r->randomTable, Shop::kRandomItemCount)) {
        d.randomSlot = std::uint16_t(r->randomTable);
        d.shown = 0;
    } else {
        d.randomSlot = inRange(r->ownSlot, Shop::kRandomItemCount) ? r->ownSlot : Shop::kNoRandomItem;
    }
    const Shop::DevelopCategoryData* c = categoryOf(*r);
    d.quality = std::uint16_t(r->baseQuality + (c ? c->qualityBonus : 0));
    return d;
}

void resetCategory(Shop::DevelopCategoryData& c) {
    const std::uint8_t unused = c.unused;
    c = Shop::DevelopCategoryData{};
    c.unused = unused;
    c.nextMilestone = 1;
}

void applyMilestone(Shop::DevelopCategoryData& c, const Shop::Milestone& m, int sign) {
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
void rebuildBonuses(Shop::DevelopCategoryData& c) {
    const std::uint16_t level = c.level;
    const std::uint8_t stock = c.stockBonus;
    resetCategory(c);
    c.stockBonus = stock;
    c.level = level;
    if (level == 0) return;
    c.level = std::uint16_t(std::min<std::int32_t>(level, std::max(g_table.maxLevel, 0)));
    while (c.nextMilestone < Shop::kMilestoneCount) {
        const Shop::Milestone& m = g_table.milestones[c.nextMilestone - 1];
        if (c.level < m.threshold) break;
        applyMilestone(c, m, 1);
        ++c.nextMilestone;
    }
}

bool withinWindow(const Shop::GoodsRow& r) { return UserDataEvent::isEventWithin(r.startEvent, r.endEvent); }

bool productReady(const Shop::GoodsRow& r) {
    return r.product < 0 ||
           (inRange(r.product, Shop::kProductCount) && gShop.product[r.product] == Shop::kProductAvailable);
}

// The goods states move on for goods now on offer, without restocking.
void offerGoods() {
    for (std::int32_t shop = 0; shop < Shop::kShopCount; ++shop) Shop::updateShopStock(shop, 0);
}

// Stored goods slot values are checked: a slot past the records names none.
void checkGoods(Shop::ItemData& d) {
    if (d.randomSlot != Shop::kNoRandomItem && d.randomSlot >= Shop::kRandomItemCount)
        d.randomSlot = Shop::kNoRandomItem;
}

// The random-item slot a goods row names now.
std::uint16_t rowSlot(const Shop::GoodsRow& r) {
    if (inRange(r.randomTable, Shop::kRandomItemCount)) return std::uint16_t(r.randomTable);
    return inRange(r.ownSlot, Shop::kRandomItemCount) ? r.ownSlot : Shop::kNoRandomItem;
}

std::vector<const Shop::RandomCandidate*> candidatesOf(std::int32_t slot) {
    std::vector<const Shop::RandomCandidate*> out;
    for (const Shop::RandomCandidate& c : g_table.candidates)
        if (c.slot == slot) out.push_back(&c);
    return out;
}

const Shop::RandomCandidate* chooseCandidate(std::int32_t slot) {
    const std::vector<const Shop::RandomCandidate*> list = candidatesOf(slot);
    if (list.empty()) return nullptr;
    return list[std::size_t(std::clamp(drawRange(0, int(list.size()) - 1), 0, int(list.size()) - 1))];
}

// The goods' slot is emptied and rolled again from one of its candidates;
// the goods takes the candidate's stock.
void updateRandomItem(std::int32_t goods) {
    Shop::ItemData& d = gShop.goods[goods];
    if (d.randomSlot == Shop::kNoRandomItem || d.randomSlot >= Shop::kRandomItemCount) return;
    Shop::RandomItemData& rec = gShop.random[d.randomSlot];
    emptyRandom(rec);
    const Shop::RandomCandidate* c = chooseCandidate(d.randomSlot);
    if (!c) return;
    const Shop::GoodsRow* r = row(goods);
    const Shop::DevelopCategoryData* cat = r ? categoryOf(*r) : nullptr;
    d.stock = std::int8_t(std::clamp(c->stock + (cat ? cat->stockBonus : 0), -128, 127));
    Shop::rollRandomItem(*c, rec);
    d.state = Shop::kRolled;
}

struct ShopInitOnStart {
    ShopInitOnStart() { UserDataShop::initialize(); }
} g_shopInitOnStart;

}  // namespace

bool UserDataShop::save(SaveStream& s) {
    const std::int16_t version = kVersion;
    bool ok = s.saveData("version", &version, 2, 2);
    ok = s.saveDataV("shop_info_data", gShop.info, sizeof gShop.info, 1) && ok;
    ok = s.saveDataV("random_item_data", gShop.random, sizeof gShop.random, 1) && ok;
    ok = s.saveDataV("item_data", gShop.goods, sizeof gShop.goods, 1) && ok;
    ok = s.saveDataV("dev_category_data", gShop.category, sizeof gShop.category, 1) && ok;
    ok = s.saveDataV("dev_add_product_data", gShop.product, sizeof gShop.product, 1) && ok;
    s.beginChunk("dev_fix_reward");
    ok = s.saveBitset(gShop.fixReward, kFixRewardCount) && ok;
    s.endChunk();
    return ok;
}

bool UserDataShop::load(SaveStream& s) {
    std::int16_t version = 1;
    if (!s.loadData("version", &version, 2, 2)) version = 1;
    std::uint32_t stored = 0;

    s.rewindToChunkContent();
    if (s.loadDataV("shop_info_data", gShop.info, sizeof gShop.info, 1, &stored))
        for (std::uint32_t k = stored / sizeof(ShopInfoData); k < std::uint32_t(kShopCount); ++k)
            gShop.info[k] = {};

    s.rewindToChunkContent();
    if (s.loadDataV("random_item_data", gShop.random, sizeof gShop.random, 1, &stored))
        for (std::uint32_t k = stored / sizeof(RandomItemData); k < std::uint32_t(kRandomItemCount); ++k)
            emptyRandom(gShop.random[k]);

    s.rewindToChunkContent();
    std::uint32_t goodsStored = std::uint32_t(kGoodsCount);
    if (s.loadDataV("item_data", gShop.goods, sizeof gShop.goods, 1, &stored)) {
        goodsStored = std::min(stored / std::uint32_t(sizeof(ItemData)), std::uint32_t(kGoodsCount));
        for (std::uint32_t k = goodsStored; k < std::uint32_t(kGoodsCount); ++k)
            gShop.goods[k] = defaultGoods(std::int32_t(k));
    }
    for (ItemData& d : gShop.goods) checkGoods(d);

    s.rewindToChunkContent();
    s.loadDataV("dev_category_data", gShop.category, sizeof gShop.category, 1);
    for (DevelopCategoryData& c : gShop.category)
        c.nextMilestone = std::uint8_t(std::clamp<std::int32_t>(c.nextMilestone, 1, kMilestoneCount));

    s.rewindToChunkContent();
    if (s.loadDataV("dev_add_product_data", gShop.product, sizeof gShop.product, 1, &stored))
        for (std::uint32_t k = stored; k < std::uint32_t(kProductCount); ++k) gShop.product[k] = 0;

    s.rewindToChunkContent();
    if (s.searchChunk("dev_fix_reward")) {
        s.loadBitset(gShop.fixReward, kFixRewardCount);
        s.leaveChunk();
    }

    if (version < 2)
        for (RandomItemData& r : gShop.random)
            if (isAllZero(&r, sizeof r)) emptyRandom(r);
    if (version < 3)
        for (DevelopCategoryData& c : gShop.category) rebuildBonuses(c);

    // Goods the save did not hold roll their random items from the row.
    for (std::uint32_t k = goodsStored; k < std::uint32_t(kGoodsCount); ++k) updateRandomItem(std::int32_t(k));
    fillEmptyRandomItems();

    if (goodsStored < std::uint32_t(kGoodsCount)) {
        offerGoods();
        advanceReplenishWeek(0);
    }
    updateAllPhantomShopDisplayDataIndex();
    return true;
}

void UserDataShop::setTable(const Table& table) {
    g_table = table;
    if (g_table.goods.size() > std::size_t(kGoodsCount)) g_table.goods.resize(std::size_t(kGoodsCount));
    std::int32_t displays = 0;
    for (std::int32_t d : g_table.phantomDisplay)
        if (d >= 0 && d < kPhantomDisplayLimit) displays = std::max(displays, d + 1);
    g_phantom.assign(std::size_t(displays), {});
    for (auto& display : g_phantom) display.fill(-1);
}

void UserDataShop::initialize() {
    for (DevelopCategoryData& c : gShop.category) {
        c = DevelopCategoryData{};
        c.nextMilestone = 1;
    }
    std::memset(gShop.product, 0, sizeof gShop.product);
    std::memset(gShop.fixReward, 0, sizeof gShop.fixReward);
    std::memset(gShop.info, 0, sizeof gShop.info);
    for (RandomItemData& r : gShop.random) emptyRandom(r);
    for (std::int32_t goods = 0; goods < kGoodsCount; ++goods) {
        gShop.goods[goods] = defaultGoods(goods);
        updateRandomItem(goods);
    }
    for (ReplenishSlot& slot : g_replenish) {
        slot.item.clear();
        slot.remaining = -1;
    }
    g_week = 0;
    g_displayToggle = false;
    g_editing = false;
    for (auto& display : g_phantom) display.fill(-1);
    setupShopItemList();
    offerGoods();
    advanceReplenishWeek(0);
    for (std::int32_t shop = 0; shop < kShopCount; ++shop) {
        updateRandomItemDisplay(shop);
        updatePhantomShopDisplayDataIndex(shop);
    }
}

const UserDataShop::ShopItemList* UserDataShop::getItemList(std::int32_t shop) {
    if (!inRange(shop, kShopCount)) {
        shopAssertion("UserDataShop::getItemList");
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
            shopAssertion("UserDataShop::setupShopItemList");
            vexa::DebugPrint("Shop data dose not have shop tag! Shop data no:%d\n", int(goods));
            continue;
        }
        ShopItemList& l = g_lists[shop];
        if (l.count >= kShopItemMax) {
            shopAssertion("UserDataShop::setupShopItemList");
            vexa::DebugPrint("Over shop max item! shop no:%d\n", shop);
            continue;
        }
        l.goods[l.count++] = std::int32_t(goods);
    }
}

UserDataShop::ItemData* UserDataShop::getItemData(std::int32_t goods) {
    if (!inRange(goods, kGoodsCount)) {
        shopAssertion("UserDataShop::getItemData");
        return nullptr;
    }
    return &gShop.goods[goods];
}

std::int32_t UserDataShop::getStock(std::int32_t goods) {
    return inRange(goods, kGoodsCount) ? gShop.goods[goods].stock : 0;
}

void UserDataShop::sellStock(std::int32_t goods, std::int32_t count) {
    if (!inRange(goods, kGoodsCount)) {
        shopAssertion("UserDataShop::sellStock");
        return;
    }
    gShop.goods[goods].stock = std::int8_t(std::clamp(gShop.goods[goods].stock - count, -128, 127));
}

std::uint8_t UserDataShop::getItemState(std::int32_t goods) {
    return inRange(goods, kGoodsCount) ? gShop.goods[goods].state : 0xFF;
}

void UserDataShop::setItemState(std::int32_t goods, std::uint8_t state) {
    if (inRange(goods, kGoodsCount)) gShop.goods[goods].state = state;
}

std::int32_t UserDataShop::getItemQuality(std::int32_t goods) {
    return inRange(goods, kGoodsCount) ? std::int32_t(std::int16_t(gShop.goods[goods].quality)) : 0;
}

UserDataShop::RandomItemData* UserDataShop::getRandomItemData(std::int32_t slot) {
    return inRange(slot, kRandomItemCount) ? &gShop.random[slot] : nullptr;
}

bool UserDataShop::isRandomItemEmpty(std::int32_t slot) {
    return !inRange(slot, kRandomItemCount) || isEmptyRandom(gShop.random[slot]);
}

std::uint8_t UserDataShop::getShopInfoFlag(std::int32_t shop, std::int32_t index) {
    return inRange(shop, kShopCount) && inRange(index, 4) ? gShop.info[shop].flag[index] : 0;
}

void UserDataShop::setShopInfoFlag(std::int32_t shop, std::int32_t index, std::uint8_t value) {
    if (inRange(shop, kShopCount) && inRange(index, 4)) gShop.info[shop].flag[index] = value;
}

bool UserDataShop::isShopVisited(std::int32_t shop) {
    return inRange(shop, kShopCount) && gShop.info[shop].visited;
}

void UserDataShop::setShopVisited(std::int32_t shop) {
    if (inRange(shop, kShopCount) && gShop.info[shop].visited == 0) gShop.info[shop].visited = 1;
}

std::uint32_t UserDataShop::getShopTally(std::int32_t shop) {
    return inRange(shop, kShopCount) ? gShop.info[shop].tally : 0;
}

void UserDataShop::setShopTally(std::int32_t shop, std::uint32_t value) {
    if (inRange(shop, kShopCount)) gShop.info[shop].tally = value;
}

void UserDataShop::addShopTally(std::int32_t shop, std::uint32_t amount) {
    if (inRange(shop, kShopCount)) gShop.info[shop].tally += amount;
}

std::uint32_t UserDataShop::sumShopTallyByGroup(std::int32_t group) {
    std::uint32_t sum = 0;
    for (std::size_t shop = 0; shop < g_table.shopGroup.size() && shop < std::size_t(kShopCount); ++shop)
        if (g_table.shopGroup[shop] == group) sum += gShop.info[shop].tally;
    return sum;
}

UserDataShop::DevelopCategoryData* UserDataShop::getDevelopCategoryData(std::int32_t category) {
    if (!inRange(category, kCategoryCount)) {
        shopAssertion("UserDataShop::getDevelopCategoryData");
        return nullptr;
    }
    return &gShop.category[category];
}

std::uint8_t UserDataShop::getAddProductState(std::int32_t product) {
    if (!inRange(product, kProductCount)) {
        shopAssertion("UserDataShop::getAddProductState");
        return 0;
    }
    return gShop.product[product];
}

void UserDataShop::setAddProductState(std::int32_t product, std::uint8_t state) {
    if (inRange(product, kProductCount)) gShop.product[product] = state;
}

bool UserDataShop::getDevelopFixRewardFlag(std::int32_t item) {
    return inRange(item, kFixRewardCount) && (gShop.fixReward[item / 32] >> (item % 32) & 1u);
}

void UserDataShop::setDevelopFixRewardFlag(std::int32_t item, bool on) {
    if (!inRange(item, kFixRewardCount)) return;
    if (on)
        gShop.fixReward[item / 32] |= 1u << (item % 32);
    else
        gShop.fixReward[item / 32] &= ~(1u << (item % 32));
}

namespace {

const Shop::DevelopRecord* developRecord(const ItemUnit& item) {
    const std::int32_t tag = item.getItemTag();
    return tag >= 0 && std::size_t(tag) < g_table.develop.size() && tag < Shop::kFixRewardCount
               ? &g_table.develop[std::size_t(tag)]
               : nullptr;
}

bool editing(const char* function, const char* message) {
    if (g_editing) return true;
    vexa::ReportAssertion(kShopFile, 0, function);
    vexa::ReportWarning(kShopFile, 0, function);
    vexa::DebugPrint("%s\n", message);
    return false;
}

std::int32_t developLevelOf(std::uint32_t accumulated) {
    return std::int32_t(std::min<std::uint32_t>(accumulated, std::uint32_t(std::max(g_table.maxLevel, 0))));
}

}  // namespace

void UserDataShop::beginOperateDevelopData() {
    if (g_editing) {
        vexa::ReportAssertion(kShopFile, 0, "UserDataShop::beginOperateDevelopData");
        vexa::DebugPrint("Already operable develop data!\n");
    }
    g_editing = true;
    std::memcpy(g_backup, gShop.category, sizeof g_backup);
    for (std::int32_t item = 0; item < kFixRewardCount; ++item)
        g_developCount[item] = getDevelopFixRewardFlag(item) ? 1 : 0;
    for (std::int32_t c = 0; c < kCategoryCount; ++c) g_accumulated[c] = gShop.category[c].level;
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
                gShop.product[r->product] = kProductAdded;
                if (result) result->product = r->product;
            } else {
                gShop.category[r->stockCategory].stockBonus =
                    std::uint8_t(gShop.category[r->stockCategory].stockBonus + r->stockAmount);
                if (result) result->stockCategory = r->stockCategory;
            }
        }
        ++g_developCount[tag];
    }
    const std::int32_t points = calcDevelopPoint(&item);
    if (points < 1) return;
    for (std::int32_t category : r->category) {
        if (!inRange(category, kCategoryCount)) continue;
        DevelopCategoryData& c = gShop.category[category];
        g_accumulated[category] += std::uint32_t(points);
        c.level = std::uint16_t(developLevelOf(g_accumulated[category]));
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
            vexa::ReportAssertion(kShopFile, 0, "UserDataShop::undevelop");
        } else if (--g_developCount[tag] == 0) {
            setDevelopFixRewardFlag(tag, false);
            if (product) {
                gShop.product[r->product] = kProductNone;
            } else {
                DevelopCategoryData& c = gShop.category[r->stockCategory];
                if (c.stockBonus < r->stockAmount)
                    vexa::ReportAssertion(kShopFile, 0, "UserDataShop::undevelop");
                c.stockBonus = std::uint8_t(std::max(0, c.stockBonus - r->stockAmount));
            }
        }
    }
    const std::int32_t points = calcDevelopPoint(&item);
    if (points < 1) return;
    for (std::int32_t category : r->category) {
        if (!inRange(category, kCategoryCount)) continue;
        DevelopCategoryData& c = gShop.category[category];
        g_accumulated[category] -= std::min(g_accumulated[category], std::uint32_t(points));
        c.level = std::uint16_t(developLevelOf(g_accumulated[category]));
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
        vexa::ReportAssertion(kShopFile, 0, "UserDataShop::endOperateDevelopData");
        vexa::DebugPrint("Already inoperable develop data!\n");
        return;
    }
    g_editing = false;
    if (cancel) {
        std::memcpy(gShop.category, g_backup, sizeof g_backup);
        return;
    }
    bool maxed = false;
    for (DevelopCategoryData& c : gShop.category) {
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
        ItemData& d = gShop.goods[goods];
        const DevelopCategoryData* c = categoryOf(*r);
        if (days > 0 && c) d.quality = std::uint16_t(r->baseQuality + c->qualityBonus);
        const std::uint16_t slot = rowSlot(*r);
        if (slot != d.randomSlot) {
            d.randomSlot = slot;
            updateRandomItem(goods);
        }
        if (r->restock) {
            if (d.state == kNotOffered) {
                d.state = kNew;
                gShop.info[shop].flag[2] = 1;
            }
            if (days > 0 && d.randomSlot == kNoRandomItem) {
                const std::int32_t stock = std::clamp(r->initialStock + (c ? c->stockBonus : 0), -128, 127);
                if (stock > d.stock) gShop.info[shop].flag[3] = 1;
                d.stock = std::int8_t(stock);
            } else if (days > 0) {
                updateRandomItem(goods);
            }
        } else if (d.state == kNotOffered) {
            d.state = kOffered;
            gShop.info[shop].flag[1] = 1;
        } else if (d.state == kNew) {
            d.state = kOffered;
        }
    }
    if (days > 0) {
        updateRandomItemDisplay(shop);
        updatePhantomShopDisplayDataIndex(shop);
    }
}

void UserDataShop::passDays(std::int32_t days) {
    if (days > 0)
        for (std::uint8_t& p : gShop.product)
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
    std::memcpy(out.category, gShop.category, sizeof gShop.category);
    std::memcpy(out.product, gShop.product, sizeof gShop.product);
    std::memcpy(out.fixReward, gShop.fixReward, sizeof gShop.fixReward);
}

void UserDataShop::setDevelopData(const DevelopData& data) {
    std::memcpy(gShop.category, data.category, sizeof gShop.category);
    std::memcpy(gShop.product, data.product, sizeof gShop.product);
    std::memcpy(gShop.fixReward, data.fixReward, sizeof gShop.fixReward);
}

void UserDataShop::setRandomSource(const RandomSource& source) { g_random = source; }

void UserDataShop::rollRandomItem(const RandomCandidate& c, RandomItemData& out) {
    const DevelopCategoryData* cat =
        inRange(c.category, kCategoryCount) ? &gShop.category[c.category] : nullptr;
    emptyRandom(out);
    out.quality = std::uint16_t(drawRange(c.qualityMin, c.qualityMax) + (cat ? cat->qualityBonus : 0));
    const std::int32_t effectCount =
        std::min(drawRange(c.effectCountMin, c.effectCountMax) + (cat ? cat->effectCountBonus : 0), 3);
    const std::int32_t extraRank = cat ? cat->rankBonus : 0;
    const std::int32_t levelBonus = cat ? cat->effectLevelBonus : 0;
    out.itemTag = std::uint32_t(c.itemTag);
    out.word = c.word;
    for (auto& e : out.effect) e = {kNone, 1};

    std::int32_t filled = 0;
    for (const auto& fixed : c.fixedEffect) {
        if (fixed.id < 0 || filled >= 3) continue;
        out.effect[filled++] = {std::uint32_t(fixed.id), std::uint32_t(fixed.level + levelBonus)};
    }

    // Drawn potentials: never one already on the record.
    auto drawFrom = [&](std::int32_t rankLo, std::int32_t rankHi) {
        std::vector<std::int32_t> list;
        ItemList::listupPotential(list, c.itemTag, rankLo, rankHi, true, -1);
        while (filled < effectCount && !list.empty()) {
            const std::size_t k = std::size_t(std::clamp(drawRange(0, int(list.size()) - 1), 0, int(list.size()) - 1));
            const std::int32_t pot = list[k];
            list.erase(list.begin() + std::ptrdiff_t(k));
            if (std::any_of(std::begin(out.effect), std::end(out.effect),
                            [&](const auto& e) { return e.id == std::uint32_t(pot); }))
                continue;
            std::int32_t level = 1;
            const ITEM_POTENTIAL_DATA* p = ItemXml::getPotentialData(pot);
            if (ItemXml::isLevelPotential(p))
                level = std::min(drawRange(c.levelMin, c.levelMax) + levelBonus, std::int32_t(p->max_level));
            out.effect[filled++] = {std::uint32_t(pot), std::uint32_t(level)};
        }
    };
    if (extraRank > 0) {
        drawFrom(c.rankMin + extraRank, c.rankMax + extraRank);
        drawFrom(c.rankMin, c.rankMin + extraRank - 1);
    } else {
        drawFrom(c.rankMin, c.rankMax);
    }

    for (std::int32_t k = 0; k < 4; ++k)
        out.trait[k] = drawPercent(c.trait[k].chance) && c.trait[k].tag >= 0 ? std::uint32_t(c.trait[k].tag) : kNone;
}

void UserDataShop::fillEmptyRandomItems() {
    for (std::int32_t slot = 0; slot < kRandomItemCount; ++slot) {
        if (!isEmptyRandom(gShop.random[slot])) continue;
        if (const RandomCandidate* c = chooseCandidate(slot)) rollRandomItem(*c, gShop.random[slot]);
    }
}

void UserDataShop::updateRandomItemDisplay(std::int32_t shop) {
    const ShopItemList* list = getItemList(shop);
    if (!list) return;
    std::vector<std::int32_t> preferred, others;
    for (std::int32_t k = 0; k < list->count; ++k) {
        const std::int32_t goods = list->goods[k];
        if (!inRange(goods, kGoodsCount)) continue;
        ItemData& d = gShop.goods[goods];
        // Goods without random items keep their 0xFF mark.
        if (d.shown != 0xFF) d.shown = 0;
        const GoodsRow* r = row(goods);
        if (!r || !inRange(r->randomTable, kRandomDisplayTables) || !withinWindow(*r)) continue;
        if (isRandomItemEmpty(d.randomSlot) || !productReady(*r) || d.stock < 1) continue;
        (r->preferred ? preferred : others).push_back(goods);
    }
    if (preferred.size() > std::size_t(kRandomDisplayMax))
        shuffle(preferred);
    else if (preferred.size() + others.size() > std::size_t(kRandomDisplayMax))
        shuffle(others);
    std::int32_t shown = 0;
    for (const std::vector<std::int32_t>* v : {&preferred, &others})
        for (std::int32_t goods : *v)
            if (shown < kRandomDisplayMax) {
                gShop.goods[goods].shown = 1;
                ++shown;
            }
}

void UserDataShop::updatePhantomShopDisplayDataIndex(std::int32_t shop) {
    if (!inRange(shop, kShopCount) || std::size_t(shop) >= g_table.phantomDisplay.size()) return;
    const std::int32_t display = g_table.phantomDisplay[std::size_t(shop)];
    if (!inRange(display, std::int32_t(g_phantom.size()))) return;
    auto& entries = g_phantom[std::size_t(display)];
    entries.fill(-1);
    std::vector<std::int32_t> goods;
    const ShopItemList& list = g_lists[shop];
    for (std::int32_t k = 0; k < list.count; ++k) {
        const std::int32_t n = list.goods[k];
        if (!inRange(n, kGoodsCount)) {
            shopAssertion("UserDataShop::updatePhantomShopDisplayDataIndex");
            continue;
        }
        const GoodsRow* r = row(n);
        if (r && r->randomTable < 0) goods.push_back(n);
    }
    if (goods.size() > std::size_t(kPhantomDisplaySize)) {
        shuffle(goods);
        goods.resize(std::size_t(kPhantomDisplaySize));
    }
    std::copy(goods.begin(), goods.end(), entries.begin());
}

void UserDataShop::updateAllPhantomShopDisplayDataIndex() {
    for (std::int32_t shop = 0; shop < kShopCount; ++shop) updatePhantomShopDisplayDataIndex(shop);
}

const std::int32_t* UserDataShop::getPhantomShopDisplay(std::int32_t shop) {
    if (!inRange(shop, kShopCount) || std::size_t(shop) >= g_table.phantomDisplay.size()) return nullptr;
    const std::int32_t display = g_table.phantomDisplay[std::size_t(shop)];
    return inRange(display, std::int32_t(g_phantom.size())) ? g_phantom[std::size_t(display)].data() : nullptr;
}

void UserDataShop::getReplenishItemList(std::vector<SaleItem>& out, std::int32_t shop) {
    const ShopItemList* list = getItemList(shop);
    std::int32_t index = list ? list->count : 0;
    const std::int32_t slots = getReplenishSlotNum();
    for (std::int32_t k = 0; k < slots; ++k) {
        const ItemUnit& item = g_replenish[k].item;
        if (item.getItemTag() < 0) continue;
        SaleItem sale;
        sale.item = item;
        sale.price = calcItemUnitPrice(item);
        sale.held = itembox::basket().getItemNum(item.getItemTag()) + itembox::container().getItemNum(item.getItemTag());
        sale.kind = kReplenishSaleKind;
        sale.index = index++;
        out.push_back(sale);
    }
}

void UserDataShop::setDisplayToggle(bool on) { g_displayToggle = on; }
bool UserDataShop::getDisplayToggle() { return g_displayToggle; }

namespace {

// Items keep no use count: an equipped tool is always full, so it asks
// for no refill (maximum 0 means nothing to refill).
struct UseCounts {
    std::int32_t max = 0;
    std::int32_t uses = 0;
};
UseCounts useCounts(const ItemUnit&) { return {}; }

template <typename F>
void forEachEquippedTool(F f) {
    for (std::int32_t k = 0; k < UserDataExploreEquip::kExploreSlots; ++k)
        if (const ItemUnit* u = UserDataExploreEquip::getExploreEquipItem(k); u && u->getItemTag() >= 0) f(*u);
    for (std::int32_t k = 0; k < UserDataExploreEquip::kAdventureSlots; ++k)
        if (const ItemUnit* u = UserDataExploreEquip::getAdventureEquipItem(k); u && u->getItemTag() >= 0) f(*u);
}

}  // namespace

std::uint32_t UserDataShop::calcExploreEquipRefillPrice() {
    std::uint64_t sum = 0;
    forEachEquippedTool([&](const ItemUnit& item) {
        const UseCounts n = useCounts(item);
        if (n.max <= 0 || n.uses >= n.max) return;
        sum += std::uint64_t(n.max - std::max(n.uses, 0)) * calcItemUnitPrice(item) / std::uint64_t(n.max);
    });
    return std::uint32_t(std::min<std::uint64_t>(sum, 0xFFFFFFFFu));
}

bool UserDataShop::isExploreEquipRefillNeeded() {
    if (!g_displayToggle) return false;
    bool needed = false;
    forEachEquippedTool([&](const ItemUnit& item) {
        const UseCounts n = useCounts(item);
        needed = needed || n.uses < n.max;
    });
    return needed;
}
