// Keeps the made item of a synthesis and its field state manager in step:
// every board operation goes through here. Essences act on every material of
// their stage, so putting an essence or replacing a material replays the
// synthesis from its start; a snapshot of the pair taken before such a change
// is what undoes it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class ItemBoxUnit;
class ItemUnit;
class MixingItem;

namespace Mix {

class FieldStateManager;

class Coordinator {
public:
    // The made item and the manager, owned together; copied and assigned deep.
    struct Pair {
        Pair();
        Pair(const Pair& o);
        Pair& operator=(const Pair& o);
        ~Pair();

        std::unique_ptr<MixingItem> item;
        std::unique_ptr<FieldStateManager> manager;
    };

    Coordinator();
    Coordinator(const Coordinator& o);
    // The live objects are assigned into, never replaced, so pointers to
    // them (the essence data manager's made item) stay valid.
    Coordinator& operator=(const Coordinator& o);
    ~Coordinator();

    void Reset();
    void InitializeByRecipe(const std::int32_t& recipeTag);
    void InitializeRebuild(const ItemBoxUnit& entry);

    MixingItem* GetMixingItem() const { return m_live->item.get(); }
    FieldStateManager* GetFieldStateManager() const { return m_live->manager.get(); }
    bool IsGreatSuccess() const;
    std::int32_t GetGreatSuccessThreshold() const { return m_threshold; }
    bool GetChangeRecipeInfo(std::int32_t* recipe, std::int32_t* ring) const;
    std::size_t GetSnapshotCount() const { return m_snapshots.size(); }

    // Each answers the element points lost to ring maxima.
    std::int32_t addMaterial(const ItemBoxUnit& entry, std::int32_t ring);
    std::int32_t AddMaterials(const std::vector<ItemBoxUnit>& entries, std::int32_t ring);
    // ring -1: an essence on the whole field.
    std::int32_t AddEssence(const ItemBoxUnit& entry, std::int32_t ring);
    // Restores the snapshot of the last AddEssence or ChangeMaterial.
    void RemoveEssence();
    // Replaces the placed material whose unit is `placed`. When the replay
    // cannot follow the recorded recipe stages the pair goes back to the
    // snapshot taken before, the snapshot is dropped and *failed is set, so
    // that no material ends up put twice.
    std::int32_t ChangeMaterial(const ItemBoxUnit& entry, const ItemUnit* placed, bool* failed = nullptr);
    void ChangeRecipe(const std::int32_t& recipeTag);
    void removeLastMaterial();
    void Refresh(bool commit);

private:
    void dropSnapshots();
    void takeSnapshot();
    // The made item takes the manager's state and is built without commit.
    void rebuildItem(bool commit = false);
    void restart(const MixingItem& before);
    // {essence id, ring} of every essence entry of `before`, ring + 64 for
    // ring essences of stages whose recipe is not the one now in force.
    std::vector<std::pair<std::int32_t, std::int32_t>> stageEssences(const MixingItem& before) const;
    std::vector<std::int32_t> offeredRecipes() const;
    std::int32_t essenceReplay(const ItemBoxUnit& entry, std::int32_t ring);
    bool materialReplay(const ItemBoxUnit& entry, const ItemUnit* placed, std::int32_t& total);

    std::unique_ptr<Pair> m_live;
    std::vector<std::unique_ptr<Pair>> m_snapshots;
    std::int32_t m_threshold = 100;
};

// The essence id an essence item carries (its item data's essence value).
std::int32_t EssenceIdOf(const ItemUnit* unit);

}  // namespace Mix
