#include "engine/shader/CShaderParameterSet.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/shader/CRegisterBitmap.h"

namespace vexa {

namespace {

constexpr std::uint16_t kAllocTagShaderParams = 6;
constexpr std::uint32_t kElementSize[8] = {0, 4, 8, 12, 16, 4, 4, 64};

bool isArray(const S_SHADER_PARAMETER_RECORD& r) { return r.elementCount > 0; }
bool isIntType(std::int32_t type) { return type == kParamInt || type == kParamBool; }
// Integer and boolean arrays of up to four elements live in the inline value.
bool isInlineIntArray(std::int32_t type, std::uint32_t count) { return isIntType(type) && count > 0 && count <= 4; }
bool hasStorage(const S_SHADER_PARAMETER_RECORD& r) {
    return (r.source == kSourceBlock || r.source == kSourceMultiBuffer || r.source == kSourceBlockDirect) &&
           r.value.storage.data;
}

void widenDirty(S_SHADER_PARAMETER_RECORD& r, std::uint32_t first, std::uint32_t count) {
    const std::uint32_t newFirst = std::min<std::uint32_t>(r.dirtyFirst, first);
    const std::uint32_t end = std::max<std::uint32_t>(r.dirtyFirst + r.dirtyCount, first + count);
    r.dirtyFirst = std::uint16_t(newFirst);
    r.dirtyCount = std::uint16_t(end - newFirst);
}

void fillRecords(CShaderParameterSet* set, const S_SHADER_PARAMETER_BLOCK* block) {
    if (!block) return;
    fillRecords(set, block->parent);
    for (std::uint32_t k = 0; k < block->count; ++k) {
        const std::uint32_t index = block->baseIndex + k;
        if (index >= set->parameterCount) break;
        const S_SHADER_PARAMETER_DESC& d = block->descriptors[k];
        S_SHADER_PARAMETER_RECORD& r = *set->record(index);
        std::memset(&r, 0, sizeof(r));
        r.type = d.type;
        r.elementCount = d.elementCount;
        const bool inlineValue = (d.type >= kParamFloat && d.type <= kParamFloat4 && d.elementCount == 0) ||
                                 (isIntType(d.type) && d.elementCount <= 4);
        r.source = inlineValue ? kSourceInline : kSourceNone;
        for (std::uint32_t s = 0; s < kShaderStages; ++s) {
            if (d.stageMask >> s & 1)
                r.local[s] = std::int16_t(set->stageCounts[s]++);
            else
                r.local[s] = -1;
        }
    }
}

const S_SHADER_PARAMETER_DESC* descriptorOf(const S_SHADER_PARAMETER_BLOCK* top, std::uint32_t index) {
    for (const S_SHADER_PARAMETER_BLOCK* b = top; b; b = b->parent)
        if (b->baseIndex <= index) return index - b->baseIndex < b->count ? &b->descriptors[index - b->baseIndex] : nullptr;
    return nullptr;
}

std::uint32_t chainCount(const S_SHADER_PARAMETER_BLOCK* top) { return top ? top->baseIndex + top->count : 0; }

S_SHADER_PARAMETER_RECORD* recordFor(CShaderParameterSet* set, std::uint32_t i) {
    return set && i < set->parameterCount ? set->record(i) : nullptr;
}

bool setInline(CShaderParameterSet* set, std::uint32_t i, const void* value, std::uint32_t bytes, bool integer) {
    S_SHADER_PARAMETER_RECORD* r = recordFor(set, i);
    // A single value only: written over an array or a matrix it would
    // overwrite the storage pointer the record holds.
    if (!r || isArray(*r) || r->type < kParamFloat || r->type > kParamBool || isIntType(r->type) != integer)
        return false;
    if (r->source == kSourceInline) {
        // Floats compare as floats (0.0 equals -0.0), integers as words.
        bool same = true;
        for (std::uint32_t k = 0; k < bytes / 4; ++k)
            same = same && (integer ? r->value.i[k] == static_cast<const std::int32_t*>(value)[k]
                                    : r->value.f[k] == static_cast<const float*>(value)[k]);
        if (same) return true;
    }
    set->dirtyMask |= std::uint64_t(1) << i;
    r->source = kSourceInline;
    std::memcpy(r->value.bytes, value, bytes);
    return true;
}

bool setArray(CShaderParameterSet* set, std::uint32_t i, std::uint32_t type, std::uint32_t first,
              std::uint32_t count, const void* values) {
    S_SHADER_PARAMETER_RECORD* r = recordFor(set, i);
    if (!r || !values || std::uint32_t(r->type) != type) return false;
    const std::uint64_t end = std::uint64_t(first) + count;
    if (count == 0) return true;
    if (isInlineIntArray(r->type, r->elementCount) && (r->source == kSourceInline || r->source == kSourceNone)) {
        if (end > r->elementCount) return false;
        const std::int32_t* v = static_cast<const std::int32_t*>(values);
        // A parameter that held no value yet changes with any write.
        bool changed = r->source == kSourceNone;
        r->source = kSourceInline;
        for (std::uint32_t k = 0; k < count; ++k) {
            changed = changed || r->value.i[first + k] != v[k];
            r->value.i[first + k] = v[k];
        }
        if (changed) {
            set->dirtyMask |= std::uint64_t(1) << i;
            widenDirty(*r, first, count);
        }
        return true;
    }
    // Everything else lives in bound storage the set does not own: it must
    // have been bound, and the elements must lie inside it.
    const std::uint32_t size = kElementSize[type];
    if (!hasStorage(*r) || (r->elementCount > 0 && end > r->elementCount) || end * size > r->value.storage.size)
        return false;
    if (r->elementCount == 0 && end > 1) return false;
    set->dirtyMask |= std::uint64_t(1) << i;
    widenDirty(*r, first, count);
    std::memcpy(static_cast<std::uint8_t*>(r->value.storage.data) + std::uint64_t(first) * size, values,
                std::uint64_t(count) * size);
    return true;
}

bool bindStorage(CShaderParameterSet* set, std::uint32_t i, void* data, std::uint32_t size, std::uint16_t source,
                 std::int32_t headerDistance) {
    S_SHADER_PARAMETER_RECORD* r = recordFor(set, i);
    if (!r) return false;
    const S_SHADER_PARAMETER_DESC* d = descriptorOf(set->top, i);
    if (!d) return false;
    const std::uint32_t type = d->type;
    if (type == kParamNone || type > kParamMatrix) return false;
    if (d->elementCount == 0 && type != kParamMatrix) return false;
    if (isInlineIntArray(std::int32_t(type), d->elementCount)) return false;
    if (!data || size == 0) {
        r->source = kSourceNone;
        r->value.storage.data = nullptr;
        r->value.storage.size = 0;
        r->value.storage.headerDistance = 0;
        r->elementCount = d->elementCount;
        set->dirtyMask &= ~(std::uint64_t(1) << i);
        return true;
    }
    r->value.storage.data = data;
    r->value.storage.size = size;
    r->value.storage.headerDistance = headerDistance;
    r->source = source;
    if (d->elementCount > 0) {
        const std::uint16_t n = std::uint16_t(size / kElementSize[type]);
        const std::uint32_t end = std::min<std::uint32_t>(r->dirtyFirst + r->dirtyCount, n);
        r->elementCount = n;
        r->dirtyFirst = std::uint16_t(std::min<std::uint32_t>(r->dirtyFirst, n));
        r->dirtyCount = std::uint16_t(end > r->dirtyFirst ? end - r->dirtyFirst : 0);
    }
    return true;
}

}  // namespace

std::uint32_t ShaderParamElementSize(std::uint32_t type) { return type < 8 ? kElementSize[type] : 0; }

std::uint64_t CShaderParameterSet::RequiredSize(const S_SHADER_PARAMETER_BLOCK* top) {
    const std::uint32_t n = chainCount(top);
    if (n > kMaxParameters) return 0;
    return sizeof(CShaderParameterSet) + std::uint64_t(n) * sizeof(S_SHADER_PARAMETER_RECORD);
}

namespace {
CShaderParameterSet* initializeSet(void* memory, const S_SHADER_PARAMETER_BLOCK* top, bool listed) {
    if (!memory || chainCount(top) > CShaderParameterSet::kMaxParameters) return nullptr;
    auto* set = static_cast<CShaderParameterSet*>(memory);
    std::memset(set, 0, sizeof(CShaderParameterSet));
    set->listed = listed ? 1 : 0;
    set->top = top;
    set->refCount = 1;
    set->parameterCount = chainCount(top);
    fillRecords(set, top);
    return set;
}
}  // namespace

CShaderParameterSet* CShaderParameterSet::Initialize(void* memory, const S_SHADER_PARAMETER_BLOCK* top) {
    return initializeSet(memory, top, false);
}

CShaderParameterSet* CShaderParameterSet::InitializeWithActiveList(void* memory,
                                                                   const S_SHADER_PARAMETER_BLOCK* top) {
    if (!memory || chainCount(top) > kMaxParameters) return nullptr;
    auto* list = static_cast<S_SHADER_ACTIVE_LIST*>(memory);
    std::memset(list, 0, sizeof(*list));
    return initializeSet(list + 1, top, true);
}

CShaderParameterSet* CShaderParameterSet::Create(IMemoryAllocator* allocator, const S_SHADER_PARAMETER_BLOCK* top,
                                                 std::uint32_t extraBytes) {
    const std::uint64_t size = RequiredSize(top);
    if (size == 0) return nullptr;
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    if (!allocator) return nullptr;
    const AllocInfo info{kAllocTagShaderParams, 0, nullptr};
    void* block = allocator->Alloc(size + extraBytes, &info);
    if (!block) return nullptr;
    CShaderParameterSet* set = Initialize(block, top);
    set->owner = allocator;
    return set;
}

void CShaderParameterSet::Release(CShaderParameterSet* set) {
    if (!set || set->refCount == 0) return;
    if (--set->refCount == 0 && set->owner) set->owner->Free(set);
}

std::int32_t CShaderParameterSet::FindParameter(const S_SHADER_PARAMETER_BLOCK* top, const char* name) {
    const std::int32_t handle = FindHandle(top, name);
    return handle < 0 ? -1 : std::int32_t(ShaderHandleIndex(std::uint32_t(handle)));
}

std::int32_t CShaderParameterSet::FindHandle(const S_SHADER_PARAMETER_BLOCK* top, const char* name) {
    if (!name) return -1;
    for (const S_SHADER_PARAMETER_BLOCK* b = top; b; b = b->parent)
        for (std::uint32_t k = 0; k < b->count; ++k)
            if (b->descriptors[k].name && std::strcmp(b->descriptors[k].name, name) == 0)
                return std::int32_t((b->baseIndex + k) | k << 8);
    return -1;
}

std::int32_t CShaderParameterSet::FindIndexByHandle(const CShaderParameterSet* set, std::uint32_t handle,
                                                    const char* name) {
    if (!set) return -1;
    const auto same = [](const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; };
    const std::uint32_t i = handle & 0xFF;
    if (i < set->parameterCount) {
        if (!name) return std::int32_t(i);
        const S_SHADER_PARAMETER_BLOCK* b = set->top;
        while (b && i < b->baseIndex) b = b->parent;
        if (b && i - b->baseIndex < b->count && same(b->descriptors[i - b->baseIndex].name, name))
            return std::int32_t(i);
    }
    if (!name) return -1;
    const std::uint32_t p = handle >> 8 & 0x3F;
    for (const S_SHADER_PARAMETER_BLOCK* b = set->top; b; b = b->parent)
        if (p < b->count && same(b->descriptors[p].name, name)) return std::int32_t(b->baseIndex + p);
    return -1;
}

std::int32_t CShaderParameterSet::ResolveHandle(const CShaderParameterSet* set, std::uint32_t handle,
                                                const char* name) {
    if (!set || !name) return -1;
    const std::uint32_t index = handle & 0xFF, position = handle >> 8 & 0x3F;
    const S_SHADER_PARAMETER_BLOCK* b = set->top;
    while (b && index < b->baseIndex) b = b->parent;
    if (b && index - b->baseIndex < b->count) {
        const char* n = b->descriptors[index - b->baseIndex].name;
        if (n && std::strcmp(n, name) == 0) return std::int32_t(index | (index - b->baseIndex) << 8);
    }
    for (b = set->top; b; b = b->parent)
        if (position < b->count && b->descriptors[position].name &&
            std::strcmp(b->descriptors[position].name, name) == 0)
            return std::int32_t((b->baseIndex + position) | position << 8);
    return FindHandle(set->top, name);
}

bool CShaderParameterSet::SetFloat(CShaderParameterSet* set, std::uint32_t i, float v) {
    return setInline(set, i, &v, 4, false);
}
bool CShaderParameterSet::SetFloat2(CShaderParameterSet* set, std::uint32_t i, const float* v) {
    return v && setInline(set, i, v, 8, false);
}
bool CShaderParameterSet::SetFloat3(CShaderParameterSet* set, std::uint32_t i, const float* v) {
    return v && setInline(set, i, v, 12, false);
}
bool CShaderParameterSet::SetFloat4(CShaderParameterSet* set, std::uint32_t i, const float* v) {
    return v && setInline(set, i, v, 16, false);
}
bool CShaderParameterSet::SetInt(CShaderParameterSet* set, std::uint32_t i, std::int32_t v) {
    return setInline(set, i, &v, 4, true);
}

bool CShaderParameterSet::SetMatrix(CShaderParameterSet* set, std::uint32_t i, const float* m) {
    S_SHADER_PARAMETER_RECORD* r = recordFor(set, i);
    if (!r || !m || r->type != kParamMatrix || isArray(*r) || !hasStorage(*r) || r->value.storage.size < 64)
        return false;
    float* stored = static_cast<float*>(r->value.storage.data);
    bool same = true;
    for (int k = 0; k < 16; ++k) same = same && stored[k] == m[k];
    if (same) return true;
    set->dirtyMask |= std::uint64_t(1) << i;
    std::memcpy(stored, m, 64);
    return true;
}

bool CShaderParameterSet::SetValue(CShaderParameterSet* set, std::uint32_t i, std::uint32_t type, const void* v) {
    if (!v) return false;
    const float* f = static_cast<const float*>(v);
    switch (type) {
        case kParamFloat: return SetFloat(set, i, *f);
        case kParamFloat2: return SetFloat2(set, i, f);
        case kParamFloat3: return SetFloat3(set, i, f);
        case kParamFloat4: return SetFloat4(set, i, f);
        case kParamInt:
        case kParamBool: return SetInt(set, i, *static_cast<const std::int32_t*>(v));
        case kParamMatrix: return SetMatrix(set, i, f);
        default: return false;
    }
}

bool CShaderParameterSet::SetFloatArray(CShaderParameterSet* set, std::uint32_t i, std::uint32_t first,
                                        std::uint32_t count, const float* v) {
    return setArray(set, i, kParamFloat, first, count, v);
}
bool CShaderParameterSet::SetFloat2Array(CShaderParameterSet* set, std::uint32_t i, std::uint32_t first,
                                         std::uint32_t count, const float* v) {
    return setArray(set, i, kParamFloat2, first, count, v);
}
bool CShaderParameterSet::SetFloat3Array(CShaderParameterSet* set, std::uint32_t i, std::uint32_t first,
                                         std::uint32_t count, const float* v) {
    return setArray(set, i, kParamFloat3, first, count, v);
}
bool CShaderParameterSet::SetFloat4Array(CShaderParameterSet* set, std::uint32_t i, std::uint32_t first,
                                         std::uint32_t count, const float* v) {
    return setArray(set, i, kParamFloat4, first, count, v);
}
bool CShaderParameterSet::SetIntArray(CShaderParameterSet* set, std::uint32_t i, std::uint32_t first,
                                      std::uint32_t count, const std::int32_t* v) {
    return setArray(set, i, kParamInt, first, count, v);
}
bool CShaderParameterSet::SetBoolArray(CShaderParameterSet* set, std::uint32_t i, std::uint32_t first,
                                       std::uint32_t count, const std::int32_t* v) {
    return setArray(set, i, kParamBool, first, count, v);
}
bool CShaderParameterSet::SetMatrixArray(CShaderParameterSet* set, std::uint32_t i, std::uint32_t first,
                                         std::uint32_t count, const float* v) {
    return setArray(set, i, kParamMatrix, first, count, v);
}
bool CShaderParameterSet::SetArray(CShaderParameterSet* set, std::uint32_t i, std::uint32_t type,
                                   std::uint32_t first, std::uint32_t count, const void* v) {
    if (type < kParamFloat || type > kParamMatrix) return false;
    return setArray(set, i, type, first, count, v);
}

bool CShaderParameterSet::SetBlock(CShaderParameterSet* set, std::uint32_t i, void* data, std::uint32_t size) {
    return bindStorage(set, i, data, size, kSourceBlock, 0);
}
bool CShaderParameterSet::SetBlockDirect(CShaderParameterSet* set, std::uint32_t i, void* data,
                                         std::uint32_t size) {
    return bindStorage(set, i, data, size, kSourceBlockDirect, 0);
}
bool CShaderParameterSet::SetMultiBuffer(CShaderParameterSet* set, std::uint32_t i, void* header) {
    if (!header) return bindStorage(set, i, nullptr, 0, kSourceMultiBuffer, 0);
    std::uint32_t words[4];
    std::memcpy(words, header, sizeof(words));
    const std::uint64_t at = 16 + std::uint64_t(words[2]) * words[0];
    if (at > 0x7FFFFFFF) return false;
    auto* data = static_cast<std::uint8_t*>(header) + at;
    return bindStorage(set, i, data, words[0], kSourceMultiBuffer, -std::int32_t(at));
}

void CShaderParameterSet::MarkAllDirty(CShaderParameterSet* set) {
    if (!set) return;
    for (std::uint32_t i = 0; i < set->parameterCount; ++i) {
        S_SHADER_PARAMETER_RECORD& r = *set->record(i);
        if (r.source == kSourceNone) continue;
        set->dirtyMask |= std::uint64_t(1) << i;
        r.dirtyFirst = 0;
        r.dirtyCount = std::min<std::uint16_t>(r.elementCount, std::max(r.bound[kStageVertex], r.bound[kStagePixel]));
    }
}

void CShaderParameterSet::SetActiveMask(CShaderParameterSet* set, std::uint64_t mask) {
    S_SHADER_ACTIVE_LIST* list = set ? set->activeList() : nullptr;
    if (!list) return;
    // Only parameters the set has, and no more than the list holds.
    if (set->parameterCount < 64) mask &= (std::uint64_t(1) << set->parameterCount) - 1;
    const std::uint64_t previous = list->mask;
    std::uint32_t count = 0;
    std::uint32_t stageCounts[kShaderStages] = {};
    for (std::uint64_t rest = mask; rest; rest &= rest - 1) {
        const std::uint32_t p = std::uint32_t(__builtin_ctzll(rest));
        if (count == S_SHADER_ACTIVE_LIST::kMaxActive) {
            mask &= (std::uint64_t(1) << p) - 1;
            break;
        }
        list->indices[count++] = std::uint8_t(p);
        S_SHADER_PARAMETER_RECORD& r = *set->record(p);
        if (!(previous >> p & 1)) std::memset(r.registers, 0, sizeof(r.registers));
        for (std::uint32_t s = 0; s < kShaderStages; ++s)
            if (r.local[s] >= 0) r.local[s] = std::int16_t(stageCounts[s]++);
    }
    list->mask = mask;
    list->count = count;
    std::memcpy(set->stageCounts, stageCounts, sizeof(stageCounts));
}

// ---- register placement ----

namespace {

// Registers a parameter of the set holds in a stage: [start, start + count).
struct RegisterRange {
    std::uint32_t start, count;
};
RegisterRange heldRange(const S_SHADER_PARAMETER_RECORD& r, std::uint32_t stage) {
    const std::uint32_t per = r.type == kParamMatrix ? 4 : 1;
    return {r.registers[stage] & 0xFFFF, std::max<std::uint32_t>(1, r.bound[stage]) * per};
}

std::int32_t placeOne(CShaderParameterSet* set, std::uint32_t p, std::uint32_t stage, const S_PLACEMENT_ENTRY* table,
                      std::int32_t base, CRegisterBitmap* bitmap) {
    S_SHADER_PARAMETER_RECORD& r = *set->record(p);
    const std::int32_t l = r.local[stage];
    if (l < 0) return -1;
    const S_PLACEMENT_ENTRY& entry = table[base + l + 1];
    if (!entry.placed) return -1;
    const std::uint32_t per = r.type == kParamMatrix ? 4 : 1;
    const std::uint32_t e = std::max<std::uint32_t>(1, r.elementCount > 0 ? entry.elementCount & 0xFFFF : 0);
    const std::uint32_t registers = e * per, b = entry.offset;
    // Ranges the bitmap cannot hold (past register 2047 or longer than 64
    // registers) are conflicts like any other.
    if (b == 0 || registers > CRegisterBitmap::kMaxRange || b / 16 + registers > CRegisterBitmap::kRegisters ||
        b > 0xFFFF)
        return std::int32_t(p);
    auto overlapsOther = [&](std::uint32_t start, std::uint32_t end, bool startOnly) {
        for (std::uint32_t q = 0; q < set->parameterCount; ++q) {
            const S_SHADER_PARAMETER_RECORD& o = *set->record(q);
            if (q == p || o.registers[stage] == 0) continue;
            const RegisterRange h = heldRange(o, stage);
            const std::uint32_t hs = h.start, he = h.start + 16 * h.count;
            if (startOnly ? (start >= hs && start < he) : (start < he && hs < end)) return true;
        }
        return false;
    };
    const std::uint32_t w = r.registers[stage] & 0xFFFF;
    if (r.registers[stage] != 0) {
        if (w != b) return std::int32_t(p);
        const std::uint32_t c = r.bound[stage];
        if (c < e) {
            // Element c starts c whole elements in (four registers each for
            // a matrix).
            if (CRegisterBitmap::TestRange(bitmap, b + 16 * c * per, (e - c) * per) ||
                overlapsOther(b, b + 16 * registers, false))
                return std::int32_t(p);
            r.bound[stage] = std::uint16_t(e);
        }
    } else {
        if (CRegisterBitmap::TestRange(bitmap, b, registers) || overlapsOther(b, b, true)) return std::int32_t(p);
        r.bound[stage] = std::uint16_t(e);
    }
    r.registers[stage] = b;
    CRegisterBitmap::MarkRange(bitmap, b, registers);
    return -1;
}

}  // namespace

std::int32_t CShaderParameterSet::Place(CShaderParameterSet* set, std::uint32_t stage, const S_PLACEMENT_ENTRY* table,
                                        std::int32_t base, CRegisterBitmap* bitmap) {
    if (!set || stage >= kShaderStages || !table || !bitmap) return -1;
    for (std::uint32_t p = 0; p < set->parameterCount; ++p)
        if (placeOne(set, p, stage, table, base, bitmap) >= 0) return std::int32_t(p);
    return -1;
}

std::int32_t CShaderParameterSet::PlaceListed(CShaderParameterSet* set, std::uint32_t stage,
                                              const S_PLACEMENT_ENTRY* table, std::int32_t base,
                                              CRegisterBitmap* bitmap) {
    const S_SHADER_ACTIVE_LIST* list = set ? set->activeList() : nullptr;
    if (!list || stage >= kShaderStages || !table || !bitmap) return -1;
    for (std::uint32_t k = 0; k < list->count; ++k)
        if (placeOne(set, list->indices[k], stage, table, base, bitmap) >= 0) return std::int32_t(k);
    return -1;
}

// ---- binding and upload ----

namespace {

// The display list's constant commands run vertex, pixel, geometry, hull,
// domain, compute.
constexpr std::uint32_t kOpcodeStage[kShaderStages] = {0, 1, 3, 4, 2, 5};

std::uint16_t extraBit(std::uint32_t stage) { return stage >= kStageHull ? std::uint16_t(1u << (stage - 2)) : 0; }

bool boundElsewhere(const S_SHADER_PARAMETER_RECORD& r, std::uint32_t stage) {
    for (std::uint32_t s = kStageVertex; s <= kStagePixel; ++s)
        if (s != stage && (r.packed[s] || r.registers[s])) return true;
    return (r.extraStages & ~extraBit(stage)) != 0;
}

void unbindRecord(CShaderParameterSet* set, std::uint32_t i, std::uint32_t stage) {
    S_SHADER_PARAMETER_RECORD& r = *set->record(i);
    r.packed[stage] = 0;
    r.registers[stage] = 0;
    r.bound[stage] = 0;
    r.extraStages &= ~extraBit(stage);
    const std::uint64_t bit = std::uint64_t(1) << i;
    set->boundMask = boundElsewhere(r, stage) ? set->boundMask | bit : set->boundMask & ~bit;
}

// A new or unchanged binding key for one stage: dirty range, dirty bit and
// register word as the key demands; n is the element count now visible.
void rebindKey(CShaderParameterSet* set, std::uint32_t i, std::uint32_t stage, std::uint32_t key, std::uint32_t n,
               bool force) {
    S_SHADER_PARAMETER_RECORD& r = *set->record(i);
    const std::uint32_t v = std::min<std::uint32_t>(n, r.elementCount);
    const std::uint64_t bit = std::uint64_t(1) << i;
    if (!force && key != 0 && key == r.registers[stage]) {
        if (r.bound[stage] < n) {
            if (r.dirtyCount == 0) r.dirtyFirst = std::uint16_t(std::min<std::uint32_t>(r.elementCount, r.bound[stage]));
            r.dirtyCount = std::uint16_t(v > r.dirtyFirst ? v - r.dirtyFirst : 0);
            if (v != r.dirtyFirst) set->dirtyMask |= bit;
        }
    } else {
        r.dirtyFirst = 0;
        r.dirtyCount = std::uint16_t(v);
        if (r.source != kSourceNone) set->dirtyMask |= bit;
        r.registers[stage] = key;
    }
}

void bindRecord(CShaderParameterSet* set, std::uint32_t i, std::uint32_t stage, const S_STAGE_BINDING_TABLE* t,
                std::uint32_t offset, bool force) {
    S_SHADER_PARAMETER_RECORD& r = *set->record(i);
    const std::uint32_t at = offset + std::uint32_t(r.local[stage]);
    // An entry past the table's end reads as a constant the stage lacks.
    const S_STAGE_BINDING_ENTRY none{0, 0, 0};
    const S_STAGE_BINDING_ENTRY& e = at < t->capacity ? t->entries()[at] : none;
    r.packed[stage] = e.packed;
    if (e.packed == 0) {
        unbindRecord(set, i, stage);
        return;
    }
    const std::uint32_t n = r.elementCount > 0 ? e.elementCount : 0;
    rebindKey(set, i, stage, e.registers, n, force);
    r.extraStages |= extraBit(stage);
    r.bound[stage] = std::uint16_t(n);
    set->boundMask |= std::uint64_t(1) << i;
}

void bindSet(CShaderParameterSet* set, std::uint32_t stage, const S_STAGE_BINDING_TABLE* t, std::uint32_t offset,
             bool force, bool listed) {
    const S_SHADER_ACTIVE_LIST* list = listed ? set->activeList() : nullptr;
    if (listed && !list) return;
    const std::uint32_t n = listed ? list->count : set->parameterCount;
    auto indexAt = [&](std::uint32_t k) { return listed ? std::uint32_t(list->indices[k]) : k; };
    if (!t || !t->program || offset >= t->capacity) {
        for (std::uint32_t k = 0; k < n; ++k)
            if (set->record(indexAt(k))->local[stage] >= 0) unbindRecord(set, indexAt(k), stage);
        set->lastProgram[stage] = t ? t->program : nullptr;
        if (listed) set->boundMask &= list->mask;
        return;
    }
    if (!listed && stage >= kStageHull && set->stageCounts[stage] == 0) {
        set->lastProgram[stage] = t->program;
        return;
    }
    for (std::uint32_t k = 0; k < n; ++k)
        if (set->record(indexAt(k))->local[stage] >= 0) bindRecord(set, indexAt(k), stage, t, offset, force);
    set->lastProgram[stage] = t->program;
    if (listed) set->boundMask &= list->mask;
}

// Source bytes of a record's value: the inline value, or its storage.
const std::uint8_t* valueBytes(const S_SHADER_PARAMETER_RECORD& r, std::uint64_t* available) {
    if (r.source == kSourceInline) {
        *available = 16;
        return r.value.bytes;
    }
    if (r.source != kSourceNone && r.value.storage.data) {
        *available = r.value.storage.size;
        return static_cast<const std::uint8_t*>(r.value.storage.data);
    }
    *available = 0;
    return nullptr;
}

// The slot word moved `delta` bytes on; 0 when the offset would leave the
// 16-bit field.
std::uint32_t advanceSlot(std::uint32_t word, std::uint64_t delta) {
    const std::uint64_t offset = (word & 0xFFFF) + delta;
    return offset > 0xFFFF ? 0 : (word & ~0xFFFFu) | std::uint32_t(offset);
}

}  // namespace

void CShaderParameterSet::Bind(CShaderParameterSet* set, std::uint32_t stage, const S_STAGE_BINDING_TABLE* table,
                               std::uint32_t offset, bool force) {
    if (set && stage < kShaderStages) bindSet(set, stage, table, offset, force, false);
}

void CShaderParameterSet::BindListed(CShaderParameterSet* set, std::uint32_t stage,
                                     const S_STAGE_BINDING_TABLE* table, std::uint32_t offset, bool force) {
    if (set && stage < kShaderStages) bindSet(set, stage, table, offset, force, true);
}

void CShaderParameterSet::WritePacked(std::uint32_t stage, CDisplayList* list, const S_SHADER_PARAMETER_RECORD* r) {
    if (!list || !r || stage >= kShaderStages || r->packed[stage] == 0) return;
    const std::uint32_t type = std::uint32_t(r->type);
    const std::uint32_t size = ShaderParamElementSize(type);
    std::uint64_t available = 0;
    const std::uint8_t* data = valueBytes(*r, &available);
    if (!data || size == 0) return;
    const std::uint32_t b = r->bound[stage], op = kOpcodeStage[stage];
    if (b > 0) {
        std::uint64_t n = std::min<std::uint32_t>(b, r->dirtyFirst + r->dirtyCount);
        n = std::min<std::uint64_t>(n, available / size);
        if (n) list->SetShaderConstantArray(op, r->packed[stage], size, 0, std::uint32_t(n), data);
        return;
    }
    if (size > available) return;
    list->SetShaderConstants(op, r->packed[stage], data, size / 4);
}

void CShaderParameterSet::WriteRegisters(std::uint32_t stage, CDisplayList* list,
                                         const S_SHADER_PARAMETER_RECORD* r) {
    if (!list || !r || stage >= kShaderStages || r->registers[stage] == 0) return;
    const std::uint32_t type = std::uint32_t(r->type);
    const std::uint32_t size = ShaderParamElementSize(type);
    std::uint64_t available = 0;
    const std::uint8_t* data = valueBytes(*r, &available);
    if (!data || size == 0) return;
    const std::uint32_t R = r->registers[stage], b = r->bound[stage], op = kOpcodeStage[stage];
    if (b == 0) {
        const std::uint32_t words = type == kParamMatrix ? 16 : (type == kParamInt || type == kParamBool) ? 1 : 4;
        if (words * 4 > available) return;
        list->SetShaderConstants(op, R, data, words);
        return;
    }
    const std::int64_t a = std::int64_t(b) - r->dirtyFirst;
    if (a < 0) return;
    std::uint64_t n = std::min<std::uint64_t>(std::uint64_t(a), r->dirtyCount);
    const std::uint64_t first = r->dirtyFirst;
    if (first * size >= available) return;
    n = std::min<std::uint64_t>(n, (available - first * size) / size);
    if (n == 0) return;
    const std::uint8_t* from = data + first * size;
    const std::uint32_t dest = advanceSlot(R, first * (type == kParamMatrix ? 64 : 16));
    if (dest == 0) return;
    switch (type) {
        case kParamFloat:
        case kParamFloat2:
        case kParamFloat3:
            for (std::uint64_t k = 0; k < n; ++k) {
                float lanes[4] = {0, 0, 0, 0};
                std::memcpy(lanes, from + k * size, size);
                if (type == kParamFloat) lanes[1] = lanes[2] = lanes[3] = lanes[0];
                const std::uint32_t at = advanceSlot(dest, k * 16);
                if (at == 0) return;
                list->SetShaderConstants(op, at, lanes, 4);
            }
            return;
        default: list->SetShaderConstantArray(op, dest, size, 0, std::uint32_t(n), from); return;
    }
}

void CShaderParameterSet::Write(CShaderParameterSet* set, std::uint32_t stage, CDisplayList* list,
                                std::uint64_t mask) {
    if (!set || stage >= kShaderStages) return;
    if (set->parameterCount < 64) mask &= (std::uint64_t(1) << set->parameterCount) - 1;
    for (; mask; mask &= mask - 1) {
        S_SHADER_PARAMETER_RECORD* r = set->record(std::uint32_t(__builtin_ctzll(mask)));
        if (r->packed[stage]) WritePacked(stage, list, r);
        r->dirtyFirst = 0;
        r->dirtyCount = 0;
    }
}

void CShaderParameterSet::WriteListed(CShaderParameterSet* set, std::uint32_t stage, CDisplayList* list,
                                      std::uint64_t mask) {
    const S_SHADER_ACTIVE_LIST* active = set ? set->activeList() : nullptr;
    if (!active || stage >= kShaderStages) return;
    for (std::uint32_t k = 0; k < active->count && mask; ++k) {
        const std::uint64_t bit = std::uint64_t(1) << active->indices[k];
        if (!(mask & bit)) continue;
        mask &= ~bit;
        S_SHADER_PARAMETER_RECORD* r = set->record(active->indices[k]);
        if (r->packed[stage]) WritePacked(stage, list, r);
        r->dirtyFirst = 0;
        r->dirtyCount = 0;
    }
}

namespace {
void uploadRecord(CDisplayList* list, S_SHADER_PARAMETER_RECORD* r) {
    const std::uint32_t stages = r->extraStages ? kShaderStages : kStageHull;
    for (std::uint32_t s = 0; s < stages; ++s) {
        if (r->packed[s])
            CShaderParameterSet::WritePacked(s, list, r);
        else if (r->registers[s])
            CShaderParameterSet::WriteRegisters(s, list, r);
    }
    r->dirtyFirst = 0;
    r->dirtyCount = 0;
}
}  // namespace

void CShaderParameterSet::UploadDirect(CShaderParameterSet* set, CDisplayList* list, std::uint64_t mask) {
    if (!set) return;
    if (set->parameterCount < 64) mask &= (std::uint64_t(1) << set->parameterCount) - 1;
    for (; mask; mask &= mask - 1) uploadRecord(list, set->record(std::uint32_t(__builtin_ctzll(mask))));
}

void CShaderParameterSet::UploadListed(CShaderParameterSet* set, CDisplayList* list, std::uint64_t mask) {
    const S_SHADER_ACTIVE_LIST* active = set ? set->activeList() : nullptr;
    if (!active) return;
    for (std::uint32_t k = 0; k < active->count && mask; ++k) {
        const std::uint64_t bit = std::uint64_t(1) << active->indices[k];
        if (!(mask & bit)) continue;
        mask &= ~bit;
        uploadRecord(list, set->record(active->indices[k]));
    }
}

void CShaderParameterSet::ClearDirtyDirect(CShaderParameterSet* set, std::uint64_t mask) {
    if (!set) return;
    if (set->parameterCount < 64) mask &= (std::uint64_t(1) << set->parameterCount) - 1;
    for (; mask; mask &= mask - 1) {
        S_SHADER_PARAMETER_RECORD* r = set->record(std::uint32_t(__builtin_ctzll(mask)));
        r->dirtyFirst = 0;
        r->dirtyCount = 0;
    }
}

void CShaderParameterSet::ClearDirtyListed(CShaderParameterSet* set, std::uint64_t mask) {
    const S_SHADER_ACTIVE_LIST* active = set ? set->activeList() : nullptr;
    if (!active) return;
    for (std::uint32_t k = 0; k < active->count && mask; ++k) {
        const std::uint64_t bit = std::uint64_t(1) << active->indices[k];
        if (!(mask & bit)) continue;
        mask &= ~bit;
        S_SHADER_PARAMETER_RECORD* r = set->record(active->indices[k]);
        r->dirtyFirst = 0;
        r->dirtyCount = 0;
    }
}

void CShaderParameterSet::WriteArray(CDisplayList* list, const CShaderParameterSet* set, std::uint32_t i,
                                     std::uint32_t count, const float* data) {
    if (!list || !set || i >= set->parameterCount || !data) return;
    const S_SHADER_PARAMETER_RECORD& r = *set->record(i);
    const std::uint32_t stages = r.extraStages ? kShaderStages : kStageHull;
    for (std::uint32_t s = 0; s < stages; ++s) {
        const std::uint32_t slot = r.packed[s] ? r.packed[s] : r.registers[s];
        const std::uint32_t n = std::min<std::uint32_t>(r.bound[s], count);
        if (slot && n) list->SetShaderConstantArray(kOpcodeStage[s], slot, 16, 0, n, data);
    }
}

void CShaderParameterSet::BindStageLayout(CShaderParameterSet* set, const std::uint32_t* counts,
                                          const S_STAGE_BINDING_ENTRY* entries, const std::uint32_t* offsets,
                                          bool listed) {
    if (!set || !counts || !entries || !offsets) return;
    const S_SHADER_ACTIVE_LIST* list = listed ? set->activeList() : nullptr;
    if (listed && !list) return;
    const std::uint32_t n = listed ? list->count : set->parameterCount;
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint32_t i = listed ? list->indices[k] : k;
        S_SHADER_PARAMETER_RECORD& r = *set->record(i);
        std::uint32_t block = 0;
        for (std::uint32_t s = 0; s < kShaderStages; ++s) {
            const std::uint32_t count = counts[s] & 0x7FFF;
            const bool governed = !(counts[s] & 0x8000);
            if (governed && r.local[s] >= 0) {
                const std::uint32_t at = offsets[s] + std::uint32_t(r.local[s]);
                const S_STAGE_BINDING_ENTRY none{0, 0, 0};
                const S_STAGE_BINDING_ENTRY& e = at < count ? entries[block + at] : none;
                r.packed[s] = 0;
                rebindKey(set, i, s, e.registers, e.elementCount, false);
                r.bound[s] = e.elementCount;
                if (e.registers)
                    r.extraStages |= extraBit(s);
                else
                    r.extraStages &= ~extraBit(s);
            }
            block += count;
        }
        bool bound = r.extraStages != 0;
        for (std::uint32_t s = kStageVertex; s <= kStagePixel; ++s) bound = bound || r.packed[s] || r.registers[s];
        const std::uint64_t bit = std::uint64_t(1) << i;
        set->boundMask = bound ? set->boundMask | bit : set->boundMask & ~bit;
    }
    if (listed) set->boundMask &= list->mask;
}

bool CShaderParameterSet::FillTable(const CShaderParameterSet* set, S_STAGE_BINDING_TABLE* table,
                                    std::uint32_t* position, std::uint64_t mask) {
    if (!set || !table || !position || table->stage >= kShaderStages) return false;
    for (std::uint32_t i = 0; i < set->parameterCount; ++i) {
        const S_SHADER_PARAMETER_RECORD& r = *set->record(i);
        if (r.local[table->stage] < 0 || !(mask >> i & 1)) continue;
        if (*position >= table->capacity) return false;
        const S_SHADER_PARAMETER_DESC* d = descriptorOf(set->top, i);
        const std::uint32_t packed = d && d->name && table->program ? table->program->GetParameterHandle(d->name) : 0;
        S_STAGE_BINDING_ENTRY& e = table->entries()[(*position)++];
        e.packed = packed;
        e.registers = packed ? (packed & 0xF000FFFFu) | 1u << 16 : 0;
        e.elementCount = std::uint16_t(packed >> 16 & 0xFFF);
    }
    return true;
}

S_STAGE_BINDING_TABLE* S_STAGE_BINDING_TABLE::Create(std::uint32_t capacity, CDeviceShader* program,
                                                     std::uint32_t stage, IMemoryAllocator* allocator) {
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    if (!allocator || stage >= kShaderStages) return nullptr;
    const AllocInfo info{kAllocTagShaderParams, 0, nullptr};
    const std::uint64_t bytes =
        sizeof(S_STAGE_BINDING_TABLE) + std::uint64_t(std::max<std::uint32_t>(capacity, 1)) * sizeof(S_STAGE_BINDING_ENTRY);
    void* block = allocator->Alloc(bytes, &info);
    if (!block) return nullptr;
    std::memset(block, 0, bytes);
    auto* table = static_cast<S_STAGE_BINDING_TABLE*>(block);
    table->program = program;
    table->capacity = capacity;
    table->stage = stage;
    if (program) program->AddRef();
    return table;
}

void S_STAGE_BINDING_TABLE::Destroy(S_STAGE_BINDING_TABLE* table, IMemoryAllocator* allocator) {
    if (!table) return;
    if (table->program) table->program->Release();
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    if (allocator) allocator->Free(table);
}

}  // namespace vexa
