// The synthesis data manager: what the synthesis states reach the running
// synthesis through. It owns the current and the preview coordinator, the
// recipe, essence and evolve-link data managers and the board's undo
// history, starts a synthesis of a recipe and settles a finished one.
#pragma once

#include <cstdint>

#include "game/item/ItemBoxUnit.h"

class GameModeMix;
class MixingItem;

namespace Mix {
class Coordinator;
class EssenceDataManager;
class EvolveLinkDataManager;
class FieldStateManager;
class RecipeDataManager;
class UndoHistory;
}  // namespace Mix

class MixDataManager {
public:
    // The making mode the settlement needs when no game mode is given.
    static constexpr std::int32_t kMakingModeRecipe = 0;
    static constexpr std::int32_t kMakingModeRebuild = 1;

    explicit MixDataManager(GameModeMix* mode);
    ~MixDataManager();
    MixDataManager(const MixDataManager&) = delete;
    MixDataManager& operator=(const MixDataManager&) = delete;

    Mix::FieldStateManager* getFieldStateManager() const;
    MixingItem* getMixingItem() const;
    std::int32_t getRecipeTag() const;
    void initializeByRecipe(const std::int32_t& recipeTag);
    void syncPreview();

    // Takes the made item's materials and essences out of the boxes (and, in
    // a rebuild, the rebuilt item and its gems).
    ItemBoxUnit makingItemMatDel();
    // Puts n made items into the container (one fewer when one took the
    // place of an equipped material).
    ItemBoxUnit makingItemPut(std::int32_t n);

    GameModeMix* getGameMode() const { return m_mode; }
    Mix::Coordinator* getCoordinator() const { return m_current; }
    Mix::Coordinator* getPreviewCoordinator() const { return m_preview; }
    Mix::RecipeDataManager* getRecipeDataManager() const { return m_recipe; }
    Mix::EssenceDataManager* getEssenceDataManager() const { return m_essence; }
    Mix::EvolveLinkDataManager* getEvolveLinkDataManager() const { return m_evolve; }
    Mix::UndoHistory* getUndoHistory() const { return m_undo; }
    bool isMadeItemEquipped() const { return m_made_item_equipped; }

    // The making mode of the owner; without one (headless runs) the one set
    // here, a synthesis from a recipe by default.
    std::int32_t getMakingMode() const;
    void setMakingMode(std::int32_t mode) { m_making_mode = mode; }

private:
    GameModeMix* m_mode = nullptr;
    Mix::Coordinator* m_current = nullptr;
    Mix::Coordinator* m_preview = nullptr;
    Mix::RecipeDataManager* m_recipe = nullptr;
    Mix::EssenceDataManager* m_essence = nullptr;
    Mix::EvolveLinkDataManager* m_evolve = nullptr;
    Mix::UndoHistory* m_undo = nullptr;
    bool m_made_item_equipped = false;
    std::int32_t m_making_mode = kMakingModeRecipe;
};
