// Stateless queries over the item tables. Each bounds its tag and answers a
// fixed "none" value outside the table.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class ItemUnit;
struct ITEM_POTENTIAL_SUB;

namespace ItemList {

std::int32_t getName(std::int32_t itemTag);
std::int32_t getRecipeName(std::int32_t recipeTag);
std::int32_t getEffNameID(std::int32_t effTag);
std::int32_t getEvEffNameID(std::int32_t evEffTag);
std::int32_t getPotentialNameID(std::int32_t potTag);
std::int32_t getBookNameID(std::int32_t bookNo);
std::int32_t getCategoryStrID(std::int32_t category);
std::int32_t getCategoryImageNo(std::int32_t category);

std::int32_t getKindTag(std::int32_t itemTag);
std::int32_t getUseTag(std::int32_t itemTag);
std::int32_t getItemLevel(std::int32_t itemTag);
std::int32_t getPrice(std::int32_t itemTag);
std::int32_t getCategory(std::int32_t itemTag, std::int32_t n);
void getCategoryList(std::int32_t itemTag, std::vector<std::int32_t>& out);
bool hasCategory(std::int32_t itemTag, std::int32_t category);
void getDamage(std::int32_t itemTag, std::int32_t& min, std::int32_t& max);
bool canEquip(std::int32_t itemTag, std::int32_t charaIndex);
bool isNotMaterial(std::int32_t itemTag);
bool isUsableUseTag(std::int32_t useTag);

bool hasUseData(std::int32_t itemTag);
std::int32_t getTargetType(std::int32_t itemTag);
std::int32_t getEffRange(std::int32_t itemTag);
bool isAreaRange(std::int32_t itemTag);
std::int32_t getWtCost(std::int32_t itemTag);
std::int32_t getStun(std::int32_t itemTag);
std::int32_t getCCCost(std::int32_t itemTag);
std::int32_t getCoolTime(std::int32_t itemTag);

std::int32_t getBookNo(std::int32_t itemTag);
bool isEvExtendedRecipe(std::int32_t recipeTag);
bool isEvExtendedItem(std::int32_t itemTag);
float getRecipeValue(std::int32_t recipeTag);
float getRecipeValueByItemTag(std::int32_t itemTag);

std::int32_t getImageNo(std::int32_t kind);
std::int32_t getImageNoByIndex(std::int32_t index);

std::int32_t calcPrice(const ItemUnit& unit);
std::int32_t calcDuplicateCost(const ItemUnit& unit);

std::int32_t calcQualityValue(std::int32_t value, std::int32_t quality);
std::int32_t calcQualityRateValue(std::int32_t value, std::int32_t quality);
std::int32_t calcEffQualityValue(std::int32_t value, std::int32_t actTag, std::int32_t quality);
bool isQualityScaledAct(std::int32_t actTag, std::int32_t flag, float quality);

// ---- potentials
std::int32_t getRevClassTag(std::int32_t kind);
std::int32_t calcSub(std::int32_t potTag, std::int32_t level, std::int32_t subTag, bool average);
std::int32_t calcSubBySlot(std::int32_t potTag, std::int32_t level, std::int32_t slot, bool average);
std::int32_t calcSubValue(const ITEM_POTENTIAL_SUB& sub, std::int32_t level, std::int32_t maxLevel,
                          bool average);
bool hasSubTag(std::int32_t potTag, std::int32_t subTag, std::int32_t slot);
std::int32_t getPotentialGrade(std::int32_t potTag);
std::int32_t getTotalPotentialGrade(const ItemUnit& unit);
void listupPotential(std::vector<std::int32_t>& out, std::int32_t itemTag, std::int32_t gradeMin,
                     std::int32_t gradeMax, bool byItem, std::int32_t knowledgeLimit);
void listupPotentialWithBonus(std::vector<std::int32_t>& out, std::int32_t itemTag, std::int32_t gradeMin,
                              std::int32_t gradeMax, std::int32_t bonus, std::uint8_t minCount, bool byItem);
// Combines potentials of a made item; list of {tag, level}.
void checkPotentialTagChange(std::vector<std::pair<std::int32_t, std::int32_t>>& list, std::int32_t itemTag);

}  // namespace ItemList

namespace ItemData {
bool isInherit(std::int32_t potTag, std::int32_t itemTag);
}

namespace Act {
// The act property table: flag 0 marks acts whose first value range scales
// with item quality. Acts above 546 have no row.
bool isActProperty(std::int32_t act, std::int32_t flag);
}  // namespace Act
