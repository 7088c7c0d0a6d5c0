#include "game/mix/MixSaveDataAccessor.h"

#include "engine/core/Assert.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemInc.h"
#include "game/save/UserDataAlchemyTree.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataMixLv.h"
#include "game/save/UserDataMixRecipe.h"

namespace Mix {

namespace {

// Story events the synthesis asks about.
constexpr std::int32_t kEventOpeningStart = 23;  // "EVENT_MM01_170"
constexpr std::int32_t kEventOpeningEnd = 26;
constexpr std::int32_t kEventMakingTargetFrom = 44;        // "EVENT_MM02_060"
constexpr std::int32_t kEventMakingTargetTo = 220;         // "EVENT_MM07_200"
constexpr std::int32_t kEventMakingTargetPauseFrom = 151;  // "EVENT_MM05_080"
constexpr std::int32_t kEventMakingTargetPauseTo = 152;    // "EVENT_MM05_090"

// Bonus kinds: skill-tree node type minus one.
constexpr std::int32_t kBonusMaterialMaxUp = 0;
constexpr std::int32_t kBonusRebuildLevelUp = 2;
constexpr std::int32_t kBonusSkillPointUp = 3;

constexpr std::int32_t kAccessorRecipeCount = 426;
constexpr std::int32_t kAccessorItemCount = 908;
constexpr std::int32_t kAccessorEffectCount = 2402;
constexpr std::int32_t kAccessorPotentialCount = 341;
constexpr std::int32_t kAccessorTutorialCount = 32;

bool executed(std::int32_t event) { return UserDataEvent::getExecFlag(event) != 0; }

}  // namespace

std::int32_t SaveDataAccessor::AddSkillPoint(const std::int32_t& points) {
    return std::int32_t(UserDataAlchemyTree::addSkillPoint(points));
}

bool SaveDataAccessor::IsOpeningStretch() {
    return UserDataEvent::isEventWithin(kEventOpeningStart, kEventOpeningEnd, false);
}

bool SaveDataAccessor::CanExecTutorial(const std::int32_t& tutorial) {
    if (tutorial < 13 || tutorial > 17) return false;
    return IsOpeningStretch() && !UserDataMixRecipe::getTutorialExecFlag(tutorial);
}

std::int32_t SaveDataAccessor::GetSkillBonus(const std::int32_t& kind) {
    return UserDataAlchemyTree::getSkillBonus(kind);
}

std::int32_t SaveDataAccessor::GetMaterialMaxUpBonus() { return GetSkillBonus(kBonusMaterialMaxUp); }

bool SaveDataAccessor::GetBookmarkFlag(const std::int32_t& recipe) {
    if (!VEXA_ASSERT(recipe >= 0 && recipe < kAccessorRecipeCount)) return false;
    return UserDataMixRecipe::getBookmarkFlag(recipe);
}

ItemBoxWithImportant* SaveDataAccessor::GetItemBoxWithImportant() {
    vexa::ReportSuperAssertion(__FILE__, __LINE__, "Mix::SaveDataAccessor::GetItemBoxWithImportant",
                               "[[deprecated]]");
    if (IsOpeningStretch()) return &itembox::basket();
    return &itembox::container();
}

std::int32_t SaveDataAccessor::GetEffectKnowledge(const std::int32_t& effect) {
    if (effect < 0 || effect >= kAccessorEffectCount) return -1;
    return UserDataKnowledge::effectLevel(effect);
}

std::int32_t SaveDataAccessor::GetPotentialKnowledge(const std::int32_t& potential) {
    if (potential < 0 || potential >= kAccessorPotentialCount) return -1;
    return UserDataKnowledge::potentialLevel(potential);
}

std::int32_t SaveDataAccessor::GetRecipeKnowledge(const std::int32_t& recipe) {
    if (recipe < 0 || recipe >= kAccessorRecipeCount) return -1;
    return UserDataKnowledge::recipeLevel(recipe);
}

std::int32_t SaveDataAccessor::GetItemKnowledge(const std::int32_t& item) {
    if (item < 0 || item >= kAccessorItemCount) return -1;
    return UserDataKnowledge::itemLevel(item);
}

std::int32_t SaveDataAccessor::GetMixLv() { return std::int32_t(UserDataMixLv::getMixLv()); }

std::int32_t SaveDataAccessor::GetQualityCap() {
    return std::int32_t(ItemMisc::GetQualityCap(ItemMisc::GetQualityCapLv()));
}

// The user data's bonus 2 already carries the base of 30.
std::int32_t SaveDataAccessor::GetRebuildLevel() { return GetSkillBonus(kBonusRebuildLevelUp); }

std::int32_t SaveDataAccessor::GetSkillPoint() { return std::int32_t(UserDataAlchemyTree::getSkillPoint()); }

float SaveDataAccessor::GetSkillPointRate() {
    return float(GetSkillBonus(kBonusSkillPointUp) + 100) / 100.0f;
}

std::int32_t SaveDataAccessor::GetSkillPointRatePercent() { return GetSkillBonus(kBonusSkillPointUp) + 100; }

bool SaveDataAccessor::IsTutorialExec(const std::int32_t& tutorial) {
    if (!VEXA_ASSERT(tutorial >= 0 && tutorial < kAccessorTutorialCount)) return false;
    return UserDataMixRecipe::getTutorialExecFlag(tutorial);
}

bool SaveDataAccessor::IsEventExec982() { return executed(982); }
bool SaveDataAccessor::IsEventExec983() { return executed(983); }
bool SaveDataAccessor::IsEventExec984() { return executed(984); }
bool SaveDataAccessor::IsEventExec985() { return executed(985); }
bool SaveDataAccessor::IsEventExec986() { return executed(986); }
bool SaveDataAccessor::IsEventExec990() { return executed(990); }

bool SaveDataAccessor::IsMakingTargetAvailable() {
    if (!executed(kEventMakingTargetFrom) || executed(kEventMakingTargetTo)) return false;
    return !UserDataEvent::isEventWithin(kEventMakingTargetPauseFrom, kEventMakingTargetPauseTo, false);
}

void SaveDataAccessor::SetBookmarkFlag(const std::int32_t& recipe, bool on) {
    UserDataMixRecipe::setBookmarkFlag(recipe, on);
}

bool SaveDataAccessor::SetEffectKnowledge(const std::int32_t& effect, const std::int32_t& level, bool force) {
    if (effect < 0 || effect >= kAccessorEffectCount) return false;
    return UserDataKnowledge::setEffectKnowledge(effect, level, force);
}

bool SaveDataAccessor::SetRecipeKnowledge(const std::int32_t& recipe, const std::int32_t& level, bool force) {
    return UserDataKnowledge::setRecipeKnowledge(recipe, level, force);
}

void SaveDataAccessor::SetSkillPoint(const std::int32_t& points) {
    UserDataAlchemyTree::setSkillPoint(points < 0 ? 0u : std::uint32_t(points));
}

void SaveDataAccessor::SetTutorialExecFlag(const std::int32_t& tutorial, bool on) {
    UserDataMixRecipe::setTutorialExecFlag(tutorial, on);
}

}  // namespace Mix
