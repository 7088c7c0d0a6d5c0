#include "engine/shader/CShaderStageLayout.h"

#include <cstring>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

namespace {

constexpr std::uint16_t kAllocTagShaderLayout = 6;
constexpr std::uint32_t kSystemSet = 4, kOwnSet = 5;

// Whether parameter i of a set takes a slot in the stage.
bool usesStage(const CShaderParameterSet* set, std::uint32_t i, std::uint32_t stage, const std::uint64_t* mask) {
    if (set->record(i)->local[stage] < 0) return false;
    return !mask || (*mask >> (i % 64) & 1);
}

std::uint32_t setStageCount(const CShaderParameterSet* set, std::uint32_t stage, const std::uint64_t* mask) {
    if (!set) return 0;
    if (!mask) return set->stageCounts[stage];
    std::uint32_t n = 0;
    for (std::uint64_t rest = *mask; rest; rest &= rest - 1) {
        const std::uint32_t i = std::uint32_t(__builtin_ctzll(rest));
        if (i < set->parameterCount && set->record(i)->local[stage] >= 0) ++n;
    }
    return n;
}

std::uint32_t stageTotal(CShaderParameterSet* const sets[10], std::uint64_t mask, std::uint32_t stage) {
    std::uint32_t total = 0;
    for (std::uint32_t k = 0; k < 10; ++k) total += setStageCount(sets[k], stage, k == kSystemSet ? &mask : nullptr);
    return total;
}

}  // namespace

std::uint32_t StageEntryCount(const S_STAGE_LAYOUT_SOURCES& sources, std::uint32_t stage) {
    return stage < 6 ? stageTotal(sources.sets, sources.systemMask, stage) : 0;
}

S_STAGE_BINDING_TABLE* BuildStageBindingTable(const S_STAGE_LAYOUT_SOURCES& sources, CDeviceShader* program,
                                              std::uint32_t stage, IMemoryAllocator* allocator) {
    if (!program || stage >= 6) return nullptr;
    S_STAGE_BINDING_TABLE* table =
        S_STAGE_BINDING_TABLE::Create(StageEntryCount(sources, stage), program, stage, allocator);
    if (!table) return nullptr;
    std::uint32_t position = 0;
    for (std::uint32_t k = 0; k < 10; ++k) {
        if (!sources.sets[k]) continue;
        const std::uint64_t mask = k == kSystemSet ? sources.systemMask : ~std::uint64_t(0);
        if (!CShaderParameterSet::FillTable(sources.sets[k], table, &position, mask)) {
            S_STAGE_BINDING_TABLE::Destroy(table, allocator);
            return nullptr;
        }
    }
    return table;
}

CShaderStageLayoutBuilder* CShaderStageLayoutBuilder::Init(CShaderStageLayoutBuilder* builder,
                                                           const S_STAGE_LAYOUT_SOURCES& sources) {
    if (!builder) return nullptr;
    for (CRegisterBitmap& b : builder->bitmaps) CRegisterBitmap::Clear(&b);
    std::memcpy(builder->sets, sources.sets, sizeof(builder->sets));
    builder->systemMask = sources.systemMask;
    for (std::uint32_t s = 0; s < 6; ++s)
        builder->totals[s] = std::uint16_t(stageTotal(builder->sets, builder->systemMask, s));
    return builder;
}

std::uint32_t CShaderStageLayout::StageStart(std::uint32_t stage) const {
    std::uint32_t start = 0;
    for (std::uint32_t s = 0; s < stage; ++s) start += counts[s] & 0x7FFF;
    return start;
}

CShaderStageLayout* CShaderStageLayout::Create(const S_STAGE_LAYOUT_SOURCES& sources, IMemoryAllocator* allocator) {
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    if (!allocator) return nullptr;
    std::uint32_t totals[6];
    std::uint64_t sum = 0;
    for (std::uint32_t s = 0; s < 6; ++s) {
        totals[s] = stageTotal(sources.sets, sources.systemMask, s);
        // Counts keep 15 bits; a stage with more slots cannot be laid out.
        if (totals[s] > 0x7FFF) return nullptr;
        sum += totals[s];
    }
    if (sum == 0) return nullptr;
    const AllocInfo info{kAllocTagShaderLayout, 0, nullptr};
    void* block = allocator->Alloc(sizeof(CShaderStageLayout) + sum * sizeof(Slot), &info);
    if (!block) return nullptr;
    auto* layout = new (block) CShaderStageLayout();
    layout->allocator = allocator;
    layout->systemMask = sources.systemMask;
    for (std::uint32_t s = 0; s < 6; ++s) layout->counts[s] = std::uint16_t(totals[s] | kUnchecked);
    std::memset(static_cast<void*>(layout->slots()), 0, sum * sizeof(Slot));
    return layout;
}

void CShaderStageLayout::Destroy() {
    IMemoryAllocator* owner = allocator;
    this->~CShaderStageLayout();
    if (owner) owner->Free(this);
}

void CShaderStageLayout::Reset(CShaderStageLayout* layout) {
    if (!layout) return;
    std::uint32_t sum = 0;
    for (std::uint16_t& c : layout->counts) {
        c &= 0x7FFF;
        sum += c;
    }
    std::memset(static_cast<void*>(layout->slots()), 0, sum * sizeof(Slot));
}

std::uint32_t CShaderStageLayout::MergeSet(CShaderStageLayout* layout, const CShaderParameterSet* set,
                                           const S_STAGE_BINDING_TABLE* table, std::uint32_t stage,
                                           std::uint32_t firstSlot, const std::uint64_t* mask,
                                           CRegisterBitmap* bitmap) {
    if (!layout || !set || !table || stage >= 6 || !bitmap) return kNoConflict;
    const std::uint32_t block = layout->StageStart(stage), count = layout->counts[stage] & 0x7FFF;
    Slot* slots = layout->slots();
    // The slot of each parameter that passes the filter, numbered on from
    // the first slot; kNoConflict for the others.
    std::uint32_t slotOf[CShaderParameterSet::kMaxParameters];
    std::uint32_t r = firstSlot;
    for (std::uint32_t i = 0; i < set->parameterCount; ++i) slotOf[i] = usesStage(set, i, stage, mask) ? r++ : kNoConflict;
    auto registersOf = [&](std::uint32_t i) { return set->record(i)->type == kParamMatrix ? 4u : 1u; };
    for (std::uint32_t i = 0; i < set->parameterCount; ++i) {
        if (slotOf[i] == kNoConflict) continue;
        const std::uint32_t at = slotOf[i];
        // Entries and slots past the table or the stage's block cannot be
        // compared: a conflict rather than a read beyond them.
        if (at >= table->capacity || at >= count) return i;
        const S_STAGE_BINDING_ENTRY& e = table->entries()[at];
        if (e.packed == 0) continue;
        const std::uint32_t n = set->record(i)->elementCount > 0 ? e.elementCount : 0;
        const std::uint32_t per = registersOf(i), needed = (n ? n : 1) * per;
        const std::uint32_t off = e.registers & 0xFFFF;
        if (off == 0 || needed > CRegisterBitmap::kMaxRange) return i;
        Slot& slot = slots[block + at];
        auto overlaps = [&](bool startInside) {
            for (std::uint32_t j = 0; j < set->parameterCount; ++j) {
                if (j == i || slotOf[j] == kNoConflict || slotOf[j] >= count) continue;
                const Slot& other = slots[block + slotOf[j]];
                if (other.offset == 0) continue;
                const std::uint32_t end = other.offset + (other.elementCount ? other.elementCount : 1) * registersOf(j) * 16;
                if (startInside ? (other.offset <= off && off < end)
                                : (other.offset < off + n * per * 16 && off < end))
                    return true;
            }
            return false;
        };
        if (slot.offset != 0) {
            if (slot.offset != off) return i;
            if (slot.elementCount < n) {
                if (CRegisterBitmap::TestRange(bitmap, off + slot.elementCount * per * 16, (n - slot.elementCount) * per) ||
                    overlaps(false))
                    return i;
                slot.elementCount = std::uint16_t(n);
            }
        } else {
            if (CRegisterBitmap::TestRange(bitmap, off, needed) || overlaps(true)) return i;
            slot.elementCount = std::uint16_t(n);
        }
        slot.offset = off;
        CRegisterBitmap::MarkRange(bitmap, off, needed);
    }
    return kNoConflict;
}

bool CShaderStageLayout::Merge(CShaderStageLayout* layout, CShaderStageLayoutBuilder* builder, std::uint32_t stage,
                               const S_STAGE_BINDING_TABLE* table) {
    if (!layout || !builder || stage >= 6 || !table) return false;
    if (builder->totals[stage] != (layout->counts[stage] & 0x7FFF)) return false;
    if (builder->systemMask != layout->systemMask) return false;
    bool ok = true;
    std::uint32_t first = 0;
    for (std::uint32_t k = 0; k < 10; ++k) {
        const CShaderParameterSet* set = builder->sets[k];
        if (!set) continue;
        const std::uint64_t* mask = k == kSystemSet ? &builder->systemMask : nullptr;
        // Each set against a fresh copy of the stage's bitmap: the sets
        // never collide with one another.
        CRegisterBitmap bitmap = builder->bitmaps[stage];
        const std::uint32_t conflict = MergeSet(layout, set, table, stage, first, mask, &bitmap);
        if (conflict != kNoConflict && k != kOwnSet) ok = false;
        first += setStageCount(set, stage, mask);
    }
    if (!ok) layout->counts[stage] |= kUnchecked;
    return ok;
}

}  // namespace vexa
