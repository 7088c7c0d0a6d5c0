// The static item data: ten tables under "Saves/item/", read at boot (the
// parse runs on the loader's parse thread) and read-only afterwards. Every
// lookup creates the single instance when it is absent and never returns a
// record beyond the records actually read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/item/ItemData.h"
#include "game/mix/MixFieldData.h"

class FileXmlLoader;

class ItemXml {
public:
    static constexpr int kSlotCount = 10;
    enum Slot : int {
        kSlotItemData = 0,
        kSlotStatus,
        kSlotRecipe,
        kSlotUse,
        kSlotBook,
        kSlotEffect,
        kSlotEvEffect,
        kSlotAppearEvEffect,
        kSlotPotential,
        kSlotEssenceRecipe,
    };
    static const char* const kFiles[kSlotCount];  // "Saves/item/..." paths
    static constexpr std::uint32_t kSizeHint = 0x40000;

    static ItemXml* createInstance();
    static ItemXml* getInstance() { return createInstance(); }
    static ItemXml* peekInstance();
    static void deleteInstance();
    // The boot step (reads, then queues the parse), the reload step and the
    // release with the table loader.
    static void registerLoadStep();

    ItemXml();
    ~ItemXml();
    ItemXml(const ItemXml&) = delete;
    ItemXml& operator=(const ItemXml&) = delete;

    // Boot: reads all ten files and queues the parse; true at once when the
    // quit flag is set; false at the first file that cannot be read.
    bool loadXml();
    // The queued parse: every slot in order, stopping at the first failure.
    bool parse();
    bool reloadXml();
    bool reloadXmlByIndex(int slot);

    bool readStep(int slot);
    bool parseStep(int slot);
    bool loadStep(int slot) { return readStep(slot) && parseStep(slot); }

    bool parseItemData();
    bool parseStatusData();
    bool parseRecipeData();
    bool parseUseData();
    bool parseBookData();
    bool parseEffectData();
    bool parseEvEffectData();
    bool parseAppearEvEffectData();
    bool parsePotentialData();
    bool parseEssenceRecipeData();

    // ---- lookups (null / -1 outside the records read)
    static const ITEM_DATA* getItemData(std::int32_t itemTag);
    static const ITEM_STATUS_DATA* getStatusData(std::int32_t itemTag);
    static const ITEM_USE_DATA* getUseData(std::int32_t itemTag);
    static const ITEM_BOOK_DATA* getBookDataByIndex(std::int32_t bookNo);
    static const ITEM_BOOK_DATA* getBookData(std::int32_t itemTag);
    static bool isStatusEffect(std::int32_t effTag);
    // One search over the item tag list (1123 names), exact bytes; both
    // names are kept for their callers.
    static std::int32_t convertItemTag(const char* name);
    static std::int32_t findItemTag(const char* name) { return convertItemTag(name); }
    static std::int32_t convertParamTag(const char* name);
    static std::int32_t findParamTag(const char* name) { return convertParamTag(name); }

    static const ITEM_EFFECT_DATA* getEffectData(std::int32_t effTag);
    static const ITEM_EV_EFFECT_DATA* getEvEffectData(std::int32_t evEffTag);
    static const std::array<std::uint32_t, 3>* getAppearEvEffect(std::int32_t effTag);
    static std::vector<std::int32_t> findAppearEvEffectSources(std::int32_t evEffTag);
    static const ITEM_POTENTIAL_DATA* getPotentialData(std::int32_t potTag);
    static bool isLevelPotential(const ITEM_POTENTIAL_DATA* potData);
    static std::int32_t calcSubMin(const ITEM_POTENTIAL_SUB& sub, std::int32_t level, std::int32_t maxLevel);
    static std::int32_t calcSubMax(const ITEM_POTENTIAL_SUB& sub, std::int32_t level, std::int32_t maxLevel);
    static std::int32_t calcLevelValue(std::int32_t level, std::int32_t maxLevel, std::int32_t atLevel1,
                                       std::int32_t atMaxLevel);

    static const ITEM_RECIPE_DATA* getRecipeData(std::int32_t recipeTag);
    static std::int32_t getRecipeItemTag(std::int32_t recipeTag);
    static const ITEM_RECIPE_DATA* findRecipeDataByItemTag(std::int32_t itemTag);
    static std::int32_t getRecipeTagByItemTag(std::int32_t itemTag);
    static bool isRecipeEffect(std::int32_t effTag);
    static const ITEM_ESSENCE_RECIPE_DATA* getEssenceRecipeData(std::int32_t index);
    void clearRecipeData();
    // Rebuilds every recipe's list of recipes whose ring fields lead to it,
    // from the synthesis field-data table (called by its loader last).
    static void resetSourceRecipeTag(const Mix::FieldDataTable& fields);

    std::vector<ITEM_DATA> itemData;
    std::vector<ITEM_STATUS_DATA> statusData;
    std::vector<ITEM_RECIPE_DATA> recipeData;
    std::vector<ITEM_USE_DATA> useData;
    std::vector<ITEM_EFFECT_DATA> effectData;
    std::vector<ITEM_EV_EFFECT_DATA> evEffectData;
    std::unordered_map<std::int32_t, std::array<std::uint32_t, 3>> appearEvEffect;
    std::vector<ITEM_POTENTIAL_DATA> potentialData;
    std::vector<ITEM_BOOK_DATA> bookData;
    std::vector<ITEM_ESSENCE_RECIPE_DATA> essenceRecipeData;

private:
    void declareColumns(int slot);
    void checkCount(std::size_t count, std::size_t expected, const char* step);

    std::array<std::unique_ptr<FileXmlLoader>, kSlotCount> loaders_;
};
