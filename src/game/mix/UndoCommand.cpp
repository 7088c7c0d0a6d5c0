#include "game/mix/UndoCommand.h"

#include "engine/core/Assert.h"
#include "game/item/ItemData.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/mix/MixCoordinator.h"
#include "game/mix/MixDataManager.h"
#include "game/mix/MixingItem.h"

namespace Mix {

namespace {

constexpr std::uint64_t kNoTag = 908;

std::uint64_t tag10(std::int32_t tag) {
    return std::uint32_t(tag) > std::uint32_t(itemdata::kItemCount - 1) ? kNoTag : std::uint64_t(tag) & 0x3FF;
}

void reportArgument(const char* function) {
    vexa::ReportSuperAssertion(__FILE__, __LINE__, function, "!!! FATAL_ERROR : ArgumentException !!!\n");
}

Coordinator* coordinatorOf(MixDataManager* owner) { return owner ? owner->getCoordinator() : nullptr; }

}  // namespace

UndoCommandBase::UndoCommandBase(MixDataManager* owner, const ItemBoxUnit& material, const char* function)
    : m_owner(owner), m_material(material) {
    if (!owner) {
        reportArgument(function);
        return;
    }
    if (const MixingItem* item = owner->getMixingItem()) m_madeItemTag = item->getItemTag();
}

std::uint64_t UndoCommandBase::tagRecord() const {
    const std::int32_t materialTag = m_material.unit ? m_material.unit->getItemTag() : -1;
    return tag10(m_madeItemTag) | (tag10(materialTag) << 16);
}

void UndoCommandBase::syncPreview() {
    if (m_owner) m_owner->syncPreview();
}

// ---- put material

UndoCommandPutMaterial::UndoCommandPutMaterial(MixDataManager* owner, const ItemBoxUnit& material,
                                               std::int32_t ring)
    : UndoCommandBase(owner, material, "Mix::UndoCommandPutMaterial::UndoCommandPutMaterial"), m_ring(ring) {
    if (std::uint32_t(ring) > 31) reportArgument("Mix::UndoCommandPutMaterial::UndoCommandPutMaterial");
}

std::int32_t UndoCommandPutMaterial::Redo() {
    Coordinator* c = coordinatorOf(m_owner);
    if (!c) return 0;
    const std::int32_t r = c->addMaterial(m_material, m_ring);
    syncPreview();
    return r;
}

std::int32_t UndoCommandPutMaterial::Undo() {
    Coordinator* c = coordinatorOf(m_owner);
    if (!c) return 0;
    c->removeLastMaterial();
    syncPreview();
    return 0;
}

std::uint64_t UndoCommandPutMaterial::GetHistoryRecord() const {
    return tagRecord() | (std::uint64_t(std::uint32_t(m_ring) & 0x1F) << 32);
}

// ---- put essence

UndoCommandPutEssence::UndoCommandPutEssence(MixDataManager* owner, const ItemBoxUnit& essence,
                                             std::int32_t ring)
    : UndoCommandBase(owner, essence, "Mix::UndoCommandPutEssence::UndoCommandPutEssence"), m_ring(ring) {}

std::int32_t UndoCommandPutEssence::Redo() {
    Coordinator* c = coordinatorOf(m_owner);
    if (!c) return 0;
    const std::int32_t r = c->AddEssence(m_material, m_ring);
    syncPreview();
    return r;
}

std::int32_t UndoCommandPutEssence::Undo() {
    Coordinator* c = coordinatorOf(m_owner);
    if (!c) return 0;
    c->RemoveEssence();
    syncPreview();
    return 0;
}

std::uint64_t UndoCommandPutEssence::GetHistoryRecord() const {
    std::uint64_t essence = 30;
    if (m_material.unit)
        if (const ITEM_DATA* d = ItemXml::getItemData(m_material.unit->getItemTag()))
            essence = d->essence < 30 ? d->essence : 30;
    return tagRecord() | (essence << 32) | (std::uint64_t(std::uint32_t(m_ring) & 0x1F) << 40);
}

// ---- change material

UndoCommandChangeMaterial::UndoCommandChangeMaterial(MixDataManager* owner, const ItemBoxUnit& material,
                                                     ItemUnit* placed)
    : UndoCommandBase(owner, material, "Mix::UndoCommandChangeMaterial::UndoCommandChangeMaterial"),
      m_placed(placed) {}

std::int32_t UndoCommandChangeMaterial::Redo() {
    if (m_failed) return UndoCommandDummy("change material").Redo();
    Coordinator* c = coordinatorOf(m_owner);
    if (!c) return 0;
    bool failed = false;
    const std::int32_t r = c->ChangeMaterial(m_material, m_placed, &failed);
    // A replay that failed left the board as it was; from now on this step
    // stands in the history like a dummy, so one undo still matches it.
    m_failed = failed;
    syncPreview();
    return r;
}

std::int32_t UndoCommandChangeMaterial::Undo() {
    if (m_failed) return UndoCommandDummy("change material").Undo();
    Coordinator* c = coordinatorOf(m_owner);
    if (!c) return 0;
    c->RemoveEssence();
    syncPreview();
    return 0;
}

}  // namespace Mix
