// The shops' saved state ("shop"): per-shop flags and tallies, the stock
// and state of every goods, the pre-rolled random items, the development
// categories, products and first-development marks; and, not saved, the
// shops' goods lists and the replenish slots.
//
// What each goods row is (its shop, stock, events, category, random-item
// slot) comes from the shop data, which hands the rows in through setTable.
#pragma once

#include <cstdint>
#include <vector>

#include "game/item/ItemUnit.h"
#include "game/save/UserDataBase.h"

class UserDataShop : public UserDataBase {
public:
    static constexpr const char* kChunkName = "shop";
    static constexpr std::int16_t kVersion = 3;
    static constexpr std::int32_t kShopCount = 19;
    static constexpr std::int32_t kGoodsCount = 818;
    static constexpr std::int32_t kRandomItemCount = 502;
    static constexpr std::int32_t kCategoryCount = 45;
    static constexpr std::int32_t kProductCount = 143;
    static constexpr std::int32_t kFixRewardCount = 908;
    static constexpr std::int32_t kShopItemMax = 100;
    static constexpr std::int32_t kReplenishSlots = 10;
    static constexpr std::int32_t kMilestoneCount = 20;
    static constexpr std::uint16_t kNoRandomItem = 0xFFFF;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    enum GoodsState : std::uint8_t { kNotOffered = 0, kNew = 1, kOffered = 2, kRolled = 3 };
    enum ProductState : std::uint8_t { kProductNone = 0, kProductAdded = 1, kProductAvailable = 2 };

    struct ItemData {
        std::int8_t stock;
        std::uint8_t state;
        std::uint8_t shown;  // 0xFF for goods without random items
        std::uint8_t pad;
        std::uint16_t quality;
        std::uint16_t randomSlot;
    };
    struct RandomItemData {
        std::uint16_t quality;
        std::uint16_t word;
        std::uint32_t trait[4];
        struct {
            std::uint32_t id;
            std::uint32_t level;
        } effect[3];
        std::uint32_t itemTag;
    };
    struct ShopInfoData {
        std::uint8_t flag[4];  // 0, new goods, new offer, restocked
        std::uint32_t tally;
        std::uint8_t visited;
        std::uint8_t pad[3];
    };
    struct DevelopCategoryData {
        std::uint8_t nextMilestone;
        std::uint8_t unused;
        std::uint16_t level;
        std::uint16_t qualityBonus;
        std::uint8_t effectCountBonus;
        std::uint8_t rankBonus;
        std::uint8_t effectLevelBonus;
        std::uint8_t stockBonus;
    };
    struct ShopItemList {
        std::int32_t goods[kShopItemMax];
        std::int32_t count;
    };

    // One goods row of the shop data.
    struct GoodsRow {
        std::int32_t shop = -1;
        std::int32_t initialStock = 0;
        std::int32_t startEvent = -1;
        std::int32_t endEvent = -1;
        std::int32_t product = -1;      // -1 none
        std::int32_t category = -1;     // -1 none
        std::int32_t randomTable = -1;  // its random-item slot; -1 none
        std::uint16_t ownSlot = kNoRandomItem;
        std::int32_t baseQuality = 0;
        bool restock = false;  // offered as new and restocked each day
    };
    struct Milestone {
        std::int32_t threshold = 0;
        std::int32_t kind = 0;  // 0 quality, 1 rank, 2 effect level, 3 effect count
        std::int32_t amount = 0;
    };
    // What developing an item does (by item tag).
    struct DevelopRecord {
        std::int32_t product = -1;        // product added on its first development
        std::int32_t stockCategory = -1;  // or a category whose stock bonus grows
        std::int32_t stockAmount = 0;
        std::int32_t category[2] = {-1, -1};  // categories its points go to
    };
    struct DevelopResult {
        std::int32_t product = -1;
        std::int32_t stockCategory = -1;
        bool qualityReward = false;
        bool effectReward = false;
    };
    struct Table {
        std::vector<DevelopRecord> develop;  // by item tag
        std::vector<GoodsRow> goods;  // at most 818 rows are used
        Milestone milestones[kMilestoneCount];
        std::int32_t maxLevel = 0;
        std::vector<std::int32_t> shopGroup;  // group of each shop
    };
    struct ReplenishSlot {
        ItemUnit item;
        std::int32_t remaining = -1;
    };

    // The development data alone, kept across a takeover.
    struct DevelopData {
        DevelopCategoryData category[kCategoryCount];
        std::uint8_t product[kProductCount];
        std::uint32_t fixReward[(kFixRewardCount + 31) / 32];
    };
    static void getDevelopData(DevelopData& out);
    static void setDevelopData(const DevelopData& data);

    const char* getChunkName() const override { return kChunkName; }
    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;

    static void setTable(const Table& table);
    static void initialize();

    static const ShopItemList* getItemList(std::int32_t shop);
    static void setupShopItemList();
    static ItemData* getItemData(std::int32_t goods);
    static std::int32_t getStock(std::int32_t goods);
    static void sellStock(std::int32_t goods, std::int32_t count);
    static std::uint8_t getItemState(std::int32_t goods);
    static void setItemState(std::int32_t goods, std::uint8_t state);
    static std::int32_t getItemQuality(std::int32_t goods);
    static RandomItemData* getRandomItemData(std::int32_t slot);
    static bool isRandomItemEmpty(std::int32_t slot);
    static std::uint8_t getShopInfoFlag(std::int32_t shop, std::int32_t index);
    static void setShopInfoFlag(std::int32_t shop, std::int32_t index, std::uint8_t value);
    static bool isShopVisited(std::int32_t shop);
    static void setShopVisited(std::int32_t shop);
    static std::uint32_t getShopTally(std::int32_t shop);
    static void setShopTally(std::int32_t shop, std::uint32_t value);
    static void addShopTally(std::int32_t shop, std::uint32_t amount);
    static std::uint32_t sumShopTallyByGroup(std::int32_t group);
    static DevelopCategoryData* getDevelopCategoryData(std::int32_t category);
    static std::uint8_t getAddProductState(std::int32_t product);
    static void setAddProductState(std::int32_t product, std::uint8_t state);
    static bool getDevelopFixRewardFlag(std::int32_t item);
    static void setDevelopFixRewardFlag(std::int32_t item, bool on);

    // Development editing: begin backs the categories up, develop and
    // undevelop apply or take back one item's development (points from the
    // item's development value), end keeps the result or, cancelled,
    // restores the backup.
    static void beginOperateDevelopData();
    static void develop(const ItemUnit& item, DevelopResult* result);
    static void undevelop(const ItemUnit& item);
    static void endOperateDevelopData(bool cancel);
    static bool isOperatingDevelopData();

    // The shop's goods on offer move on; with days passed their quality
    // follows their category and restocking goods without random items
    // get their stock back.
    static void updateShopStock(std::int32_t shop, std::int32_t days);
    // Products added this time become available when days pass; every
    // shop's stock is updated and the replenish week moves on.
    static void passDays(std::int32_t days);

    static std::int32_t getReplenishSlotNum();
    static std::int32_t getReplenishStockMax();
    static std::int32_t getReplenishFreeNum();
    static void addReplenishItem(const ItemUnit& item);
    static const ReplenishSlot* getReplenishSlot(std::int32_t slot);
    static void subReplenishStock(std::int32_t slot, std::int32_t count);
    static void advanceReplenishWeek(std::int32_t days);
    static std::uint32_t calcItemUnitPrice(const ItemUnit& item);
};
