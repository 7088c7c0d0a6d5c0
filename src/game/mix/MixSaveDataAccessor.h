// The synthesis's one doorway to the player's saved state: boxes, knowledge,
// the synthesis level, skill-tree bonuses and points, bookmarks, tutorial
// flags and the story events that switch synthesis features on. Stateless;
// tags come in by constant reference like every synthesis tag.
#pragma once

#include <cstdint>

class ItemBoxWithImportant;

namespace Mix {

class SaveDataAccessor {
public:
    static constexpr std::int32_t kMaxSkillPoint = 99999;
    static constexpr std::int32_t kRebuildLevelBase = 30;

    static std::int32_t AddSkillPoint(const std::int32_t& points);
    static bool CanExecTutorial(const std::int32_t& tutorial);
    static std::int32_t GetMaterialMaxUpBonus();
    static bool GetBookmarkFlag(const std::int32_t& recipe);
    // Deprecated: prints its banner and still answers the basket in the
    // opening stretch of the story, the container otherwise.
    static ItemBoxWithImportant* GetItemBoxWithImportant();
    // -1 past the tables (2402 effects, 341 traits, 426 recipes, 908 items).
    static std::int32_t GetEffectKnowledge(const std::int32_t& effect);
    static std::int32_t GetPotentialKnowledge(const std::int32_t& potential);
    static std::int32_t GetRecipeKnowledge(const std::int32_t& recipe);
    static std::int32_t GetItemKnowledge(const std::int32_t& item);
    static std::int32_t GetMaxSkillPoint() { return kMaxSkillPoint; }
    static std::int32_t GetMixLv();
    static std::int32_t GetQualityCap();
    static std::int32_t GetRebuildLevel();
    static std::int32_t GetSkillPoint();
    static float GetSkillPointRate();
    static std::int32_t GetSkillPointRatePercent();
    static bool IsTutorialExec(const std::int32_t& tutorial);
    static bool IsEventExec982();
    static bool IsEventExec983();
    static bool IsEventExec984();
    static bool IsEventExec985();
    static bool IsEventExec986();
    static bool IsEventExec990();
    static bool IsMakingTargetAvailable();
    // Story event 23 executed and 26 not yet: the basket stands in for the
    // container and a synthesis takes no time.
    static bool IsOpeningStretch();
    // Bonus kind n: the unlocked skill-tree nodes of node type n + 1.
    static std::int32_t GetSkillBonus(const std::int32_t& kind);

    static void SetBookmarkFlag(const std::int32_t& recipe, bool on);
    static bool SetEffectKnowledge(const std::int32_t& effect, const std::int32_t& level, bool force);
    static bool SetRecipeKnowledge(const std::int32_t& recipe, const std::int32_t& level, bool force);
    static void SetSkillPoint(const std::int32_t& points);
    static void SetTutorialExecFlag(const std::int32_t& tutorial, bool on);
};

}  // namespace Mix
