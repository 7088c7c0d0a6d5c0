// The rules of the ring board: the field state in force, its history for
// undo, the update records that tell the board view what the last steps did,
// and each ring's element maximum. Putting a material spreads its value
// through the tree and opens rings; essences, quality locks and recipe
// changes are applied here too. Copied member by member (the coordinator's
// snapshots rely on it).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "game/mix/MixFieldState.h"

class ItemBoxUnit;
class ItemUnit;

namespace Mix {

struct FieldUpdateInfo {
    enum Kind : std::int32_t {
        kPut = 0,
        kOpen = 1,
        kFlow = 2,
        kBlocked = 3,
        kPass = 5,
        kQualityLock = 6,
        kOpening = 7,
        kEssentialFilled = 8,
        kTreeOpened = 9,
        kRefresh = 10,
        kEssence = 11,
    };
    std::int32_t kind = 0;
    std::int32_t ring = -1;
    std::int32_t step = 0;
    std::int32_t from = -1;

    bool operator==(const FieldUpdateInfo&) const = default;
};

class FieldStateManager {
public:
    static constexpr std::int32_t kModeNone = -1;
    static constexpr std::int32_t kModeNew = 0;
    static constexpr std::int32_t kModeRebuild = 1;

    // {essence id, ring}
    using EssenceList = std::vector<std::pair<std::int32_t, std::int32_t>>;

    FieldStateManager() = default;

    // A rebuild of a made item; a new synthesis of a recipe.
    bool Initialize(const ItemUnit& item);
    bool InitializeByRecipe(std::int32_t recipeTag);

    bool IsRebuild() const { return m_mode == kModeRebuild; }
    std::int32_t GetMode() const { return m_mode; }
    bool IsOpenAndActive(std::int32_t ring) const;
    const FieldData* GetFieldData() const { return m_state.field; }
    const ITEM_RECIPE_DATA* GetRecipeData() const { return m_state.recipeData; }
    std::int32_t GetRecipeTag() const { return m_state.recipeTag; }
    std::vector<FieldState>& GetHistory() { return m_history; }
    const std::vector<FieldState>& GetHistory() const { return m_history; }
    std::vector<FieldUpdateInfo>& GetUpdateInfo() { return m_updates; }
    const std::vector<FieldUpdateInfo>& GetUpdateInfo() const { return m_updates; }
    FieldState& GetFieldState() { return m_state; }
    const FieldState& GetFieldState() const { return m_state; }
    std::int32_t GetMaxElementValue(std::int32_t ring) const;
    std::int32_t CountPutMaterial(std::int32_t ring) const;
    bool HasPutMaterial(std::int32_t ring) const { return CountPutMaterial(ring) > 0; }

    // Each records the state before it in the history. Returns the element
    // points lost to ring maxima.
    std::int32_t UpdateState(std::int32_t ring, const ItemBoxUnit& material, std::int32_t level,
                             std::int32_t quality);
    // The same placement as a preview into `out`; the manager stays as it was.
    std::int32_t UpdateStateTemp(std::int32_t ring, const ItemBoxUnit& material, std::int32_t level,
                                 FieldState& out);
    // `list` names every essence to be in force, not only a new one.
    bool UpdateStateByEssence(EssenceList list);
    bool ChangeRecipe(std::int32_t recipeTag);
    void UpdateQualityLock(std::int32_t quality);
    bool Undo();
    void setupMaxElementValue();

    void ClearUpdateInfo() { m_updates.clear(); }
    void KeepUpdateInfoKinds(std::initializer_list<std::int32_t> kinds);
    void RemoveUpdateInfoIf(const std::function<bool(const FieldUpdateInfo&)>& predicate);
    void AddRefreshAll();
    void UniqueUpdateInfo();

    bool operator==(const FieldStateManager& o) const;

private:
    bool setupRecipe(std::int32_t recipeTag);
    void setInitialValues();
    std::int32_t placement(std::int32_t ring, const ItemUnit& item, std::int32_t level);
    std::int32_t spread(std::int32_t ring, std::int32_t depth, std::int32_t range, std::int32_t fromDirection,
                        const std::uint8_t flags[4], std::int32_t value, std::uint32_t& visited);
    void updateOpen();
    // The recipe was changed since the first step of this synthesis.
    bool recipeChangedSinceStart(const FieldData* field) const;
    void addInfo(std::int32_t kind, std::int32_t ring, std::int32_t step, std::int32_t from) {
        m_updates.push_back({kind, ring, step, from});
    }

    std::int32_t m_mode = kModeNone;
    FieldState m_state;
    std::vector<FieldState> m_history;
    std::vector<FieldUpdateInfo> m_updates;
    std::int32_t m_max[32] = {};
};

}  // namespace Mix
