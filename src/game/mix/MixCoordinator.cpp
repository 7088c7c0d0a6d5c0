#include "game/mix/MixCoordinator.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Random.h"
#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemData.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/mix/MixFieldData.h"
#include "game/mix/MixFieldStateManager.h"
#include "game/mix/MixingItem.h"

namespace Mix {

namespace {

// Placements keep their ring in a byte: 255 is the whole field (-1).
std::int32_t ringOf(const Material& m) { return std::int32_t(std::int8_t(m.ring)); }

void reportUnexpected() {
    vexa::ReportSuperAssertion(__FILE__, __LINE__, "Mix::Coordinator::addEssence",
                               "!!! FATAL_ERROR : Unexpected !!!\n");
}

}  // namespace

std::int32_t EssenceIdOf(const ItemUnit* unit) {
    if (!unit) return -1;
    const ITEM_DATA* d = ItemXml::getItemData(unit->getItemTag());
    return d ? std::int32_t(d->essence) : -1;
}

// ---- Pair

Coordinator::Pair::Pair()
    : item(std::make_unique<MixingItem>()), manager(std::make_unique<FieldStateManager>()) {}
Coordinator::Pair::Pair(const Pair& o)
    : item(std::make_unique<MixingItem>(*o.item)), manager(std::make_unique<FieldStateManager>(*o.manager)) {}
Coordinator::Pair& Coordinator::Pair::operator=(const Pair& o) {
    *item = *o.item;
    *manager = *o.manager;
    return *this;
}
Coordinator::Pair::~Pair() = default;

// ---- Coordinator

Coordinator::Coordinator() : m_live(std::make_unique<Pair>()) { m_snapshots.reserve(4); }

Coordinator::Coordinator(const Coordinator& o)
    : m_live(std::make_unique<Pair>(*o.m_live)), m_threshold(o.m_threshold) {
    for (const auto& s : o.m_snapshots) m_snapshots.push_back(std::make_unique<Pair>(*s));
}

Coordinator& Coordinator::operator=(const Coordinator& o) {
    if (this == &o) return *this;
    *m_live = *o.m_live;
    dropSnapshots();
    for (const auto& s : o.m_snapshots) m_snapshots.push_back(std::make_unique<Pair>(*s));
    m_threshold = o.m_threshold;
    return *this;
}

Coordinator::~Coordinator() {
    dropSnapshots();
    m_live->item->initialize();
}

void Coordinator::dropSnapshots() { m_snapshots.clear(); }

void Coordinator::takeSnapshot() { m_snapshots.push_back(std::make_unique<Pair>(*m_live)); }

void Coordinator::Reset() {
    dropSnapshots();
    m_live->item->initialize();
}

void Coordinator::InitializeByRecipe(const std::int32_t& recipeTag) {
    dropSnapshots();
    MixingItem& item = *m_live->item;
    item.initialize();
    item.setCreateMode(MixingItem::kCreateModeNew);
    item.setRecipe(recipeTag);
    m_live->manager->InitializeByRecipe(recipeTag);
    m_threshold = randRange(1, 100);
}

void Coordinator::InitializeRebuild(const ItemBoxUnit& entry) {
    dropSnapshots();
    MixingItem& item = *m_live->item;
    item.initialize();
    item.setCreateMode(MixingItem::kCreateModeRebuild);
    item.setRebuildItem(entry);
    if (entry.unit)
        m_live->manager->Initialize(*entry.unit);
    else
        VEXA_ASSERT(false);
    m_threshold = randRange(1, 100);
}

bool Coordinator::IsGreatSuccess() const {
    const MixingItem::History* last = m_live->item->getLastHistory();
    return last && last->GetFieldState().overflowTotal >= m_threshold;
}

void Coordinator::rebuildItem(bool commit) {
    MixingItem& item = *m_live->item;
    item.setFieldState(m_live->manager->GetFieldState());
    item.createUnit_body(commit ? 1 : 0);
    item.calcPotentialList();
}

void Coordinator::Refresh(bool commit) { rebuildItem(commit); }

std::vector<std::int32_t> Coordinator::offeredRecipes() const {
    MixingItem::FieldParam param;
    m_live->item->calcRecipeFieldParam(param);
    return param.recipes;
}

bool Coordinator::GetChangeRecipeInfo(std::int32_t* recipe, std::int32_t* ring) const {
    MixingItem::FieldParam param;
    m_live->item->calcRecipeFieldParam(param);
    const std::int32_t best = param[MixingItem::FieldParam::kLearnedRecipe];
    std::int32_t found = -1;
    const bool valid = best >= 0 && best < itemdata::kRecipeCount;
    if (valid) {
        const FieldState state = m_live->manager->GetFieldState();
        if (const FieldData* field = state.field) {
            for (std::int32_t r = 0; r < kRingCount && found < 0; ++r) {
                const RingData& data = field->rings[r];
                if (state.rings[r].Has(RingState::kOpen) && data.IsRecipeRing() &&
                    data.CalcRingParam(state.rings[r].value) == best)
                    found = r;
            }
        }
    }
    if (recipe) *recipe = best;
    if (ring) *ring = found;
    return valid;
}

std::int32_t Coordinator::addMaterial(const ItemBoxUnit& entry, std::int32_t ring) {
    MixingItem& item = *m_live->item;
    FieldStateManager& manager = *m_live->manager;
    item.addMat(entry, ring);
    const std::int32_t level = item.getLevel();
    // The quality lock is judged with the quality the item has with this material.
    FieldState preview;
    manager.UpdateStateTemp(ring, entry, level, preview);
    item.setFieldState(preview);
    item.createUnit_body(0);
    const std::int32_t r = manager.UpdateState(ring, entry, level, item.getQuality());
    rebuildItem();
    return r;
}

std::int32_t Coordinator::AddMaterials(const std::vector<ItemBoxUnit>& entries, std::int32_t ring) {
    std::int32_t total = 0;
    for (const ItemBoxUnit& e : entries) total += addMaterial(e, ring);
    return total;
}

void Coordinator::restart(const MixingItem& before) {
    MixingItem& item = *m_live->item;
    FieldStateManager& manager = *m_live->manager;
    if (before.getCreateMode() == MixingItem::kCreateModeRebuild) {
        const ItemBoxUnit rebuild = before.getRebuildItem();
        if (rebuild.unit) manager.Initialize(*rebuild.unit);
        item.initialize();
        item.setCreateMode(MixingItem::kCreateModeRebuild);
        item.setRebuildItem(rebuild);
        return;
    }
    const std::vector<MixingItem::History>& stages = before.getHistoryList();
    const std::int32_t recipe = stages.empty() ? -1 : stages.front().m_recipe_tag;
    manager.InitializeByRecipe(recipe);
    item.initialize();
    item.setCreateMode(MixingItem::kCreateModeNew);
    item.setRecipe(recipe);
}

std::vector<std::pair<std::int32_t, std::int32_t>> Coordinator::stageEssences(
    const MixingItem& before) const {
    std::vector<std::pair<std::int32_t, std::int32_t>> list;
    const std::int32_t current = m_live->item->getRecipeTag();
    for (const MixingItem::History& stage : before.getHistoryList())
        for (const Material& m : stage.m_materials) {
            if (!m.IsEssence()) continue;
            std::int32_t ring = ringOf(m);
            if (IsValidRingIndex(ring) && stage.m_recipe_tag != current) ring += 64;
            list.push_back({EssenceIdOf(m.GetItem()), ring});
        }
    return list;
}

std::int32_t Coordinator::AddEssence(const ItemBoxUnit& entry, std::int32_t ring) {
    takeSnapshot();
    FieldStateManager& manager = *m_live->manager;
    manager.ClearUpdateInfo();
    const std::int32_t r = essenceReplay(entry, ring);
    manager.RemoveUpdateInfoIf([ring](const FieldUpdateInfo& i) { return i.ring != ring; });
    manager.KeepUpdateInfoKinds({FieldUpdateInfo::kEssence});
    manager.AddRefreshAll();
    manager.UniqueUpdateInfo();
    return r;
}

std::int32_t Coordinator::essenceReplay(const ItemBoxUnit& entry, std::int32_t ring) {
    const MixingItem before = *m_live->item;
    MixingItem& item = *m_live->item;
    FieldStateManager& manager = *m_live->manager;
    restart(before);
    std::int32_t total = 0;
    const std::vector<MixingItem::History>& stages = before.getHistoryList();
    const std::size_t n = stages.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto list = stageEssences(before);
        if (!IsValidRingIndex(ring) || i + 1 == n) list.push_back({EssenceIdOf(entry.unit), ring});
        manager.UpdateStateByEssence(std::move(list));
        rebuildItem();
        for (const Material& m : stages[i].m_materials) {
            if (m.IsEssence())
                item.addEssenceMat(m.box, ringOf(m));
            else
                total += addMaterial(m.box, ringOf(m));
        }
        if (i + 1 == n) break;
        const std::vector<std::int32_t> offered = offeredRecipes();
        if (offered.empty()) continue;
        const std::int32_t next = stages[i + 1].m_recipe_tag;
        if (std::find(offered.begin(), offered.end(), next) == offered.end()) {
            reportUnexpected();
            break;
        }
        manager.ChangeRecipe(next);
        item.changeRecipe(next);
        rebuildItem();
    }
    item.addEssenceMat(entry, ring);
    return total;
}

std::int32_t Coordinator::ChangeMaterial(const ItemBoxUnit& entry, const ItemUnit* placed, bool* failed) {
    takeSnapshot();
    FieldStateManager& manager = *m_live->manager;
    manager.ClearUpdateInfo();
    std::int32_t total = 0;
    const bool ok = materialReplay(entry, placed, total);
    if (failed) *failed = !ok;
    if (!ok) {
        // The recorded stages cannot be followed with the new material: the
        // board stays as it was before the change.
        RemoveEssence();
        return 0;
    }
    manager.AddRefreshAll();
    manager.UniqueUpdateInfo();
    return total;
}

bool Coordinator::materialReplay(const ItemBoxUnit& entry, const ItemUnit* placed, std::int32_t& total) {
    const MixingItem before = *m_live->item;
    MixingItem& item = *m_live->item;
    FieldStateManager& manager = *m_live->manager;
    restart(before);
    const std::vector<MixingItem::History>& stages = before.getHistoryList();
    for (std::size_t i = 0; i < stages.size(); ++i) {
        manager.UpdateStateByEssence(stageEssences(before));
        rebuildItem();
        const std::vector<Material>& entries = stages[i].m_materials;
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const Material& m = entries[k];
            if (m.GetItem() == placed) {
                VEXA_ASSERT(!m.IsEssence());
                total += addMaterial(entry, ringOf(m));
            } else if (m.IsEssence()) {
                item.addEssenceMat(m.box, ringOf(m));
            } else {
                total += addMaterial(m.box, ringOf(m));
            }
            const bool lastOfStage = k + 1 == entries.size();
            const bool lastStage = i + 1 == stages.size();
            if (lastStage) continue;
            const std::vector<std::int32_t> offered = offeredRecipes();
            if (!lastOfStage) {
                if (!offered.empty()) return false;
                continue;
            }
            const std::int32_t next = stages[i + 1].m_recipe_tag;
            if (std::find(offered.begin(), offered.end(), next) == offered.end()) return false;
            manager.ChangeRecipe(next);
            item.changeRecipe(next);
            rebuildItem();
        }
        // A stage without entries that is followed by another cannot be
        // followed either: the change came from its rings.
        if (entries.empty() && i + 1 < stages.size()) return false;
    }
    return true;
}

void Coordinator::RemoveEssence() {
    if (m_snapshots.empty()) {
        VEXA_ASSERT(false);
        return;
    }
    std::unique_ptr<Pair> last = std::move(m_snapshots.back());
    m_snapshots.pop_back();
    *m_live = *last;
}

void Coordinator::ChangeRecipe(const std::int32_t& recipeTag) {
    m_live->manager->ChangeRecipe(recipeTag);
    m_live->item->changeRecipe(recipeTag);
    rebuildItem();
}

void Coordinator::removeLastMaterial() {
    FieldStateManager& manager = *m_live->manager;
    MixingItem& item = *m_live->item;
    const std::int32_t recipe = manager.GetRecipeTag();
    manager.Undo();
    if (manager.GetRecipeTag() != recipe) item.undoRecipe();
    item.removeLastMat();
    rebuildItem();
}

}  // namespace Mix
