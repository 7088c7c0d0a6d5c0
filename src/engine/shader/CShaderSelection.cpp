// Technique, variant and material selection of a shader: the seven selector
// indices, the records copied out of the program's selector tables, the
// sampler names of the current pass and the material textures.
//
// State flags: 0x4 technique changes apply at once, 0x8 pass dirty, 0x10
// technique dirty, 0x20 variant dirty, 0x40 material textures dirty, 0x80
// material description not yet matched, 0x100 sampler list changed, 0x200
// layers to send, 0x400 shadow samplers to fetch, 0x800 inside a decorated
// commit, 0x1000 the device's material mode at the last match.
#include <algorithm>
#include <cstring>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTextureBody.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"

namespace vexa {

namespace {

namespace H = ShaderProgramHeader;
using SelectionSet = CShaderParameterSet;

constexpr std::uint32_t kSamplerNameCount = 16;
constexpr std::uint32_t kSelectionPixelStage = 4;
constexpr const char* kStageNames[8] = {"sStage0", "sStage1", "sStage2", "sStage3",
                                        "sStage4", "sStage5", "sStage6", "sStage7"};
constexpr const char* kShadowNames[4] = {"sShadow", "sShadow2", "sShadow3", "sShadow4"};

std::uint32_t shadowSamplers(std::uint32_t kind) {
    switch (kind) {
    case 13: case 16: return 2;
    case 14: case 17: return 3;
    case 15: case 18: return 4;
    default: return 1;
    }
}

std::uint32_t word32(const std::uint8_t* p, std::uint32_t at) {
    std::uint32_t v;
    std::memcpy(&v, p + at, 4);
    return v;
}
std::uint16_t word16(const std::uint8_t* p, std::uint32_t at) {
    std::uint16_t v;
    std::memcpy(&v, p + at, 2);
    return v;
}

// The device's material-mode switch. The graphics device has no such
// switch, so it reads as off and the material searches never ask for it.
bool deviceMaterialMode(const CShader*) { return false; }

SelectionSet* contextSet(CShader* shader, std::uint32_t slot) {
    return shader->context && shader->context->storage ? shader->context->sets[slot] : nullptr;
}

// Widens the dirty rows of an array parameter to cover [first, first + count).
void markRows(SelectionSet* set, std::uint32_t i, std::uint32_t first, std::uint32_t count) {
    S_SHADER_PARAMETER_RECORD* r = set->record(i);
    if (r->dirtyCount == 0) {
        r->dirtyFirst = std::uint16_t(first);
        r->dirtyCount = std::uint16_t(count);
    } else {
        const std::uint32_t lo = std::min<std::uint32_t>(r->dirtyFirst, first);
        const std::uint32_t hi = std::max<std::uint32_t>(r->dirtyFirst + r->dirtyCount, first + count);
        r->dirtyFirst = std::uint16_t(lo);
        r->dirtyCount = std::uint16_t(hi - lo);
    }
    set->dirtyMask |= std::uint64_t(1) << i;
}

bool sameColour(const float* a, const float* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

// Decode vectors of a material's first texture by its secondary kind.
void decodeVector(std::uint32_t kind, bool halve, float out[4]) {
    static const float kCode4[4] = {-1.007874f, 1.9921875f, 0.0f, 2.007874f};
    static const float kCode2[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    static const float kCode0[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    static const float kOther[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    const float* v = kind == 4 ? kCode4 : kind == 2 ? kCode2 : kind == 0 ? kCode0 : kOther;
    for (int k = 0; k < 4; ++k) out[k] = halve ? v[k] * 0.5f : v[k];
}

}  // namespace

std::uint32_t CShader::VariantKeySize() const { return program ? program->Word(H::kSelector6EntrySize) : 0; }

// ---- selectors ----

bool CShader::SetSelector0(std::uint32_t i) {
    selectorIndex[0] = i;
    if (const std::uint8_t* e = program ? program->SelectorEntry(0, i) : nullptr) std::memcpy(selector0, e, 48);
    RebuildSamplerNames();
    flags |= kFlagPassDirty | kFlagTechniqueDirty;
    return true;
}

bool CShader::SetSelector1(std::uint32_t i) {
    selectorIndex[1] = i;
    if (const std::uint8_t* e = program ? program->SelectorEntry(1, i) : nullptr) std::memcpy(&selector1, e, 4);
    flags |= kFlagPassDirty | kFlagTechniqueDirty;
    return true;
}

bool CShader::SetSelector2(std::uint32_t i) {
    selectorIndex[2] = i;
    if (const std::uint8_t* e = program ? program->SelectorEntry(2, i) : nullptr) std::memcpy(selector2, e, 16);
    flags |= kFlagPassDirty | kFlagTechniqueDirty;
    return true;
}

bool CShader::SetSelector3(std::uint32_t i) {
    selectorIndex[3] = i;
    if (const std::uint8_t* e = program ? program->SelectorEntry(3, i) : nullptr) std::memcpy(selector3, e, 8);
    flags |= kFlagPassDirty | kFlagTechniqueDirty;
    return true;
}

bool CShader::SetSelector4(std::uint32_t i) {
    selectorIndex[4] = i;
    if (const std::uint8_t* e = program ? program->SelectorEntry(4, i) : nullptr) {
        std::memcpy(selector4, e, 32);
        std::memcpy(&selector4Value, e + 32, 8);
    }
    RebuildSamplerNames();
    flags |= kFlagPassDirty | kFlagTechniqueDirty;
    return true;
}

bool CShader::SetSelector5(std::uint32_t i) {
    selectorIndex[5] = i;
    if (const std::uint8_t* e = program ? program->SelectorEntry(5, i) : nullptr) std::memcpy(&selector5, e, 4);
    flags |= kFlagPassDirty | kFlagTechniqueDirty;
    return true;
}

bool CShader::SetSelector6(std::uint32_t i) {
    selectorIndex[6] = i;
    const std::uint32_t size = VariantKeySize();
    const std::uint8_t* e = program ? program->SelectorEntry(6, i) : nullptr;
    if (e && currentKey && requestedKey && size) {
        std::memcpy(currentKey, e, size);
        std::memcpy(requestedKey, currentKey, size);
    }
    flags &= ~kFlagVariantDirty;
    flags |= kFlagPassDirty | kFlagTechniqueDirty;
    if (flags & kFlagTechniqueAtOnce) UpdateTechnique();
    return true;
}

bool CShader::MatchSelector0(const std::uint32_t key[12]) {
    bool exact = false;
    const std::int32_t i = program ? program->FindConfiguration(key, &exact) : -1;
    if (i >= 0 && std::uint32_t(i) != selectorIndex[0] && std::uint32_t(i) < program->SelectorCount(0))
        SetSelector0(std::uint32_t(i));
    return exact;
}

bool CShader::MatchSelector1(std::uint32_t key) {
    bool exact = false;
    const std::int32_t i = program ? program->FindFlags(key, &exact) : -1;
    if (i >= 0 && std::uint32_t(i) != selectorIndex[1] && std::uint32_t(i) < program->SelectorCount(1))
        SetSelector1(std::uint32_t(i));
    return exact;
}

bool CShader::MatchSelector2(const std::uint32_t key[4]) {
    bool exact = false;
    const std::int32_t i = program ? program->FindCounts(key, &exact) : -1;
    if (i >= 0 && std::uint32_t(i) != selectorIndex[2] && std::uint32_t(i) < program->SelectorCount(2))
        SetSelector2(std::uint32_t(i));
    return exact;
}

bool CShader::MatchSelector3(const std::uint32_t key[2]) {
    bool exact = false;
    const std::int32_t i = program ? program->FindPattern(key, &exact) : -1;
    if (i >= 0 && std::uint32_t(i) != selectorIndex[3] && std::uint32_t(i) < program->SelectorCount(3))
        SetSelector3(std::uint32_t(i));
    return exact;
}

bool CShader::MatchSelector4(const std::uint8_t key[40]) {
    bool exact = false;
    const std::int32_t i = program ? program->FindElements(key, &exact) : -1;
    if (i >= 0 && std::uint32_t(i) != selectorIndex[4] && std::uint32_t(i) < program->SelectorCount(4))
        SetSelector4(std::uint32_t(i));
    return exact;
}

bool CShader::MatchSelector5(std::uint32_t key) {
    bool exact = false;
    const std::int32_t i = program ? program->FindTriple(key, &exact) : -1;
    if (i >= 0 && std::uint32_t(i) != selectorIndex[5] && std::uint32_t(i) < program->SelectorCount(5))
        SetSelector5(std::uint32_t(i));
    return exact;
}

// ---- technique, variant and samplers ----

void CShader::UpdateTechnique() {
    if (!(flags & kFlagTechniqueDirty)) return;
    const std::uint32_t* s = selectorIndex;
    passTable = program ? program->GetTechnique(s[0], s[1], s[2], s[3], s[4], s[5], s[6]) : nullptr;
    SetupPassSamplers(currentPass < 1 ? 0 : std::uint32_t(currentPass));
    flags &= ~kFlagTechniqueDirty;
}

bool CShader::UpdateVariant() {
    flags &= ~kFlagVariantDirty;
    const std::uint32_t count = program ? program->SelectorCount(6) : 0;
    const std::uint32_t size = VariantKeySize();
    if (!currentKey || !requestedKey || size == 0) return false;
    if (selectorIndex[6] < count && VariantKeyMatches(currentKey, requestedKey)) return true;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!VariantKeyMatches(program->SelectorEntry(6, i), requestedKey)) continue;
        if (i != selectorIndex[6]) SetSelector6(i);
        return true;
    }
    OnNoVariantMatch();
    std::memcpy(requestedKey, currentKey, size);
    return false;
}

void CShader::SetupPassSamplers(std::uint32_t n) {
    if (!program) return;
    const std::uint8_t* list = nullptr;
    // The pass entry of the current technique; beyond the technique's
    // passes there is no list.
    if (passTable && n < program->Word(H::kPassesPerTechnique)) {
        const S_SHADER_PASS_ENTRY& entry = passTable[n];
        list = static_cast<const std::uint8_t*>(program->At(entry.samplerList));
    }
    if (list == samplerList) return;
    samplerList = list;
    RebuildSamplerNames();
    CShaderTextureKindTable::Reset(&textureKinds);
    RegisterTextures(&textureKinds);
    flags |= kFlagSamplersChanged;
}

void CShader::RebuildSamplerNames() {
    const std::uint32_t stages = std::min<std::uint32_t>(word32(selector4, 4), 8);
    const std::uint32_t flags4 = word32(selector4, 0);
    const bool special = flags4 & 0x20;
    std::fill(std::begin(samplerNames), std::end(samplerNames), nullptr);
    for (std::uint32_t k = 0; k < stages; ++k) samplerNames[k] = kStageNames[k];
    if (special) samplerNames[stages] = "sSpMap";
    std::uint32_t& s0 = samplerCounts[0];
    std::uint32_t& start = samplerCounts[1];
    std::uint32_t& shadows = samplerCounts[2];
    std::uint32_t& total = samplerCounts[3];
    const std::uint32_t shadowMode = selector0[8];
    if (shadowMode != 0) {
        const std::uint32_t newShadows = shadowSamplers(selector0[9]);
        const std::uint32_t newStart = stages + (special ? 1 : 0);
        const std::uint32_t newTotal = newStart + newShadows + ((shadowMode & 4) ? 1 : 0);
        if (newStart != start || newTotal != total || newShadows != shadows) flags |= kFlagShadowSamplers;
        shadows = newShadows;
        start = newStart;
        total = newTotal;
        for (std::uint32_t k = 0; k < shadows && start + k < kSamplerNameCount; ++k)
            samplerNames[start + k] = kShadowNames[k];
        if ((shadowMode & 4) && start + shadows < kSamplerNameCount) samplerNames[start + shadows] = "sJitter";
    } else {
        start = 0xFFFFFFFFu;
        shadows = 0;
        total = stages + (special ? 1 : 0);
        flags &= ~kFlagShadowSamplers;
    }
    s0 = (flags4 & 0xA0) == 0xA0 ? stages + 1 : stages;
    if (samplerList && program) {
        const std::uint32_t n = word16(samplerList, 0);
        total += word16(samplerList, 2);
        for (std::uint32_t r = 0; r < n; ++r) {
            const std::uint8_t* rec = samplerList + 4 + r * H::kSamplerRecordSize;
            const std::uint32_t slot = word16(rec, 4);
            // Slot codes with bit 0x40 are no pixel sampler of the table.
            if ((slot & 0x40) || slot >= kSamplerNameCount) continue;
            samplerNames[slot] = static_cast<const char*>(program->At(word32(rec, 8)));
        }
    }
}

void CShader::RegisterTextures(CShaderTextureKindTable* table) {
    if (!samplerList || !table) return;
    const std::uint32_t n = word16(samplerList, 0);
    for (std::uint32_t r = 0; r < n; ++r) {
        const std::uint8_t* rec = samplerList + 4 + r * H::kSamplerRecordSize;
        const std::uint16_t kind = word16(rec, 0), second = word16(rec, 2);
        const std::int32_t slot = word16(rec, 4);
        const std::int32_t unit = std::int16_t(word16(rec, 6));
        const void* name = program ? program->At(word32(rec, 8)) : nullptr;
        if (kind != 0) CShaderTextureKindTable::SetPrimary(table, kind, slot, unit, name);
        if (second != 0 && second != kind) CShaderTextureKindTable::SetSecondary(table, second, slot, unit, name);
    }
}

bool CShader::RequestSelector1(std::uint32_t mask) {
    const std::uint32_t cap = program ? program->CapabilityFlags() : 0;
    if ((cap & 0xC) != 0xC || ((selector1 ^ mask) & 0xF1FF1) == 0) return true;
    return MatchSelector1(mask);
}

// ---- material colours and skinning ----

void CShaderContext::ApplyMaterialColours(std::uint32_t newFlags, const float colours[4][4]) {
    SelectionSet* m = storage ? sets[kSlotMaterial] : nullptr;
    if (!m) return;
    using namespace ctxparam;
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (newFlags != materialFlags) {
        if ((newFlags ^ materialFlags) & 0xFF) {
            const float d = (newFlags & 0x2) ? 1.0f : 0.0f, a = (newFlags & 0x20) ? 1.0f : 0.0f;
            const float src[4] = {d, a, 1.0f - a, 1.0f - d};
            SelectionSet::SetFloat4(m, vDiffSrc, src);
            if (!(newFlags & 0x1)) {
                SelectionSet::SetFloat4(m, cDiff, materialBase);
                std::memcpy(materialColourA, kWhite, sizeof kWhite);
            }
            if (!(newFlags & 0x10)) {
                SelectionSet::SetFloat4(m, cAmb, materialBase);
                std::memcpy(materialColourB, kWhite, sizeof kWhite);
            }
        }
        if ((newFlags ^ materialFlags) & 0xFF00) {
            SelectionSet::SetInt(m, bSpec, std::int32_t((newFlags >> 8) & 15));
            const float src[4] = {(newFlags & 0x200) ? 1.0f : 0.0f, (newFlags & 0x2000) ? 1.0f : 0.0f, 0.0f, 0.0f};
            SelectionSet::SetFloat4(m, vMatSrc, src);
            if (!(newFlags & 0x100)) SelectionSet::SetFloat4(m, cSpec, kBlack);
            if (!(newFlags & 0x1000)) SelectionSet::SetFloat4(m, cEmis, kBlack);
        }
        materialFlags = newFlags;
    }
    if (!colours) return;
    auto tinted = [&](std::uint32_t param, float* kept, const float* colour) {
        if (sameColour(kept, colour)) return;
        std::memcpy(kept, colour, 16);
        const float v[4] = {materialBase[0] * colour[0], materialBase[1] * colour[1], materialBase[2] * colour[2],
                            materialBase[3] * colour[3]};
        SelectionSet::SetFloat4(m, param, v);
    };
    if (newFlags & 0x1) tinted(cDiff, materialColourA, colours[0]);
    if (newFlags & 0x10) tinted(cAmb, materialColourB, colours[1]);
    if (newFlags & 0x100) SelectionSet::SetFloat4(m, cSpec, colours[2]);
    if (newFlags & 0x1000) SelectionSet::SetFloat4(m, cEmis, colours[3]);
}

bool CShader::SetMaterialColours(std::uint32_t newFlags, const float colours[4][4]) {
    const std::uint32_t cap = program ? program->CapabilityFlags() : 0;
    if (!(cap & 0x40)) return true;
    bool result = true;
    const std::uint32_t cur = selector3[1], opt = selector3[0];
    if (cur != newFlags && (cap & 0x80)) {
        const std::uint32_t differ = cur ^ newFlags;
        const bool serves = (newFlags & ~cur) == 0 && ((opt & 0x1) || !(differ & 0x2)) &&
                            ((opt & 0x2) || !(differ & 0x20)) && ((opt & 0x4) || !(differ & 0x200)) &&
                            ((opt & 0x8) || !(differ & 0x2000));
        if (!serves) {
            const std::uint32_t key[2] = {0, newFlags};
            result = MatchSelector3(key);
        }
    }
    if (context) context->ApplyMaterialColours(newFlags, colours);
    return result;
}

bool CShader::SetSkinning(std::uint32_t weights, std::uint32_t bones, std::uint64_t skinFlags, std::uint32_t fourth) {
    const std::uint32_t cap = program ? program->CapabilityFlags() : 0;
    if (!(cap & 0x10)) return true;
    if (weights > 7) return false;
    bool result = true;
    const std::uint32_t opt = selector2[0], w = selector2[1], b = selector2[2], f = selector2[3];
    if (cap & 0x20) {
        const bool serves = ((opt & 0x4) || ((bones == 0) == (b == 0))) && (b >= bones || bones < 2) &&
                            f >= fourth && (f == 0 || fourth != 0) && ((opt & 0x1) || weights == w) &&
                            ((skinFlags & 0x20) || !(opt & 0x20)) && (opt & 0xC0) == (skinFlags & 0xC0);
        if (!serves) {
            const std::uint32_t key[4] = {std::uint32_t(skinFlags & 0xE0), weights, bones, fourth};
            if (!MatchSelector2(key)) {
                result = false;
                bones = std::min(bones, selector2[2]);
            }
        }
    } else {
        bones = std::min(b, bones);
    }
    const bool on = bones != 0;
    std::uint32_t matrices = on ? bones : weights + 1;
    if (skinFlags & 0x80) matrices *= 2;

    SelectionSet* sys = contextSet(this, kSlotSystem);
    SelectionSet* xf = contextSet(this, kSlotTransforms);
    if (sys) {
        using namespace ctxparam;
        if (sys->record(nBLoop)->value.i[0] != std::int32_t(weights) || sys->record(nBLoop)->source == 0) {
            SelectionSet::SetInt(sys, nBLoop, std::int32_t(weights));
            const std::int32_t skin[3] = {std::int32_t((weights >> 1) & 1), std::int32_t(weights & 1),
                                          std::int32_t((weights >> 2) & 1)};
            SelectionSet::SetBoolArray(sys, bSkin, 0, 3, skin);
            S_SHADER_PARAMETER_RECORD* r = sys->record(wmask);
            if (r->value.storage.data && r->value.storage.size >= 32) {
                float* mask = static_cast<float*>(r->value.storage.data);
                for (std::uint32_t k = 0; k < 8; ++k) mask[k] = k < weights ? 1.0f : 0.0f;
                if (sys->boundMask & (std::uint64_t(1) << wmask)) markRows(sys, wmask, 0, 2);
            }
        }
        SelectionSet::SetFloat(sys, bMatIdx, on ? 1.0f : 0.0f);
    }
    if (xf) {
        S_SHADER_PARAMETER_RECORD* r = xf->record(ctxparam::mL2W);
        const std::uint32_t rows = std::min<std::uint32_t>(3 * matrices, 0xFFFF);
        r->elementCount = std::uint16_t(rows);
        if (rows > r->dirtyFirst) {
            r->dirtyCount = std::uint16_t(std::min<std::uint32_t>(r->dirtyCount, rows - r->dirtyFirst));
        } else {
            r->dirtyFirst = r->dirtyCount = 0;
            xf->dirtyMask &= ~(std::uint64_t(1) << ctxparam::mL2W);
        }
    }
    return result;
}

// ---- material textures ----

namespace {

bool sameDescription(const S_MATERIAL_DESCRIPTION& a, const S_MATERIAL_DESCRIPTION& b) {
    if (a.totalCount != b.totalCount || a.textureCount != b.textureCount || a.special != b.special ||
        a.entries[0].secondKind != b.entries[0].secondKind)
        return false;
    const std::uint32_t n = std::min<std::uint32_t>(a.textureCount, 15);
    const std::uint32_t total = std::min<std::uint32_t>(a.totalCount, 15);
    for (std::uint32_t i = 1; i < n; ++i) {
        const auto &x = a.entries[i], &y = b.entries[i];
        if (x.layer != y.layer || x.secondKind != y.secondKind || x.sampling[0] != y.sampling[0] ||
            x.sampling[1] != y.sampling[1])
            return false;
    }
    for (std::uint32_t i = std::max<std::uint32_t>(n, 1); i < total; ++i) {
        const auto &x = a.entries[i], &y = b.entries[i];
        if (x.layer != y.layer || x.kind != y.kind || x.secondKind != y.secondKind) return false;
    }
    return true;
}

}  // namespace

bool CShader::SetMaterial(const S_MATERIAL_DESCRIPTION* description, S_MATERIAL_TEXTURE_SET* textures,
                          std::uint32_t indexBase) {
    if (!description) return false;
    std::fill(std::begin(pixelTextures), std::begin(pixelTextures) + 16, std::uint64_t(1));
    const std::uint32_t cap = program ? program->CapabilityFlags() : 0;
    if ((cap & 0x200) && !(flags & kFlagMaterialChanged) && !sameDescription(*description, material))
        flags |= kFlagMaterialChanged;
    material = *description;
    if (textures) ++textures->refCount;
    if (textureSet) --textureSet->refCount;
    textureSet = textures;
    if (indexBase)
        for (auto& e : material.entries) e.texture = std::uint16_t(e.texture + indexBase);
    flags |= kFlagMaterialTextures | kFlagSamplersChanged;
    flags &= ~kFlagShadowSamplers;
    if (selector0[8] != 0) flags |= kFlagShadowSamplers;
    if (!(cap & 0x100) || (flags & 0x2)) return true;

    // The material match.
    const S_MATERIAL_DESCRIPTION& d = material;
    const std::uint32_t n = std::min<std::uint32_t>(d.textureCount, 15);
    const std::uint32_t total = std::min<std::uint32_t>(d.totalCount, 15);
    const std::int32_t s = d.special;
    const bool mode = deviceMaterialMode(this);
    bool result = true;
    if (mode != bool(flags & kFlagMaterialMode)) flags |= kFlagMaterialChanged;
    if ((cap & 0x200) && (flags & kFlagMaterialChanged)) {
        flags &= ~kFlagMaterialChanged;
        bool ordered = true;
        for (std::uint32_t i = 0; i < n; ++i) ordered = ordered && d.entries[i].layer == i;
        // Whether the kinds beyond the textures and the special entry fit
        // a selector-4 record of these flags.
        auto kindsFit = [&](std::uint32_t f4) {
            if (n < total && !(f4 & 0x208))
                for (std::uint32_t i = n; i < total; ++i) {
                    const auto& e = d.entries[i];
                    for (const CShaderTextureKindTable::Entry* k :
                         {textureKinds.Primary(e.kind), textureKinds.Secondary(e.secondKind)})
                        if (k && k->samplerUnit < 8 && k->samplerUnit != e.layer) return false;
                }
            if (s < 0) return bool((f4 & 0x10) || !(f4 & 0x60));
            if (s == 0 && n > 0) return (f4 & 0x288) != 0x80 && (f4 & 0x160) != 0;
            if (!(f4 & 0x20)) return false;
            if (!(f4 & 0x208) && s < 15) {
                const auto& e = d.entries[s];
                std::uint32_t want = 0;
                if ((f4 & 0x1C0) == 0x80)
                    if (const auto* k = textureKinds.Secondary(2)) want = k->samplerUnit;
                if (e.layer != want) return false;
            }
            return true;
        };
        const std::uint32_t f4 = word32(selector4, 0), stages = word32(selector4, 4);
        bool serves = (f4 & 0x1) ? n <= stages : n == stages;
        if (serves && n > 0) {
            const auto& e0 = d.entries[0];
            const bool layered = word16(selector4, 10) != 0;
            if (e0.secondKind != 2 && e0.sampling[1] != 0 && !layered) serves = false;
            if (!(f4 & 0x100) && e0.secondKind == 4) serves = false;
            if (!(f4 & 0x2))
                for (std::uint32_t i = 1; i < n && serves; ++i)
                    serves = word16(selector4, 8 + 4 * i) == d.entries[i].sampling[0] &&
                             word16(selector4, 10 + 4 * i) == d.entries[i].sampling[1];
            if (!(f4 & 0x208) && !ordered) serves = false;
        }
        serves = serves && kindsFit(f4) && mode == bool(f4 & 0x800);
        if (!serves) {
            std::uint8_t key[40] = {};
            std::uint32_t kf = 0;
            if (s < 0) kf = 0;
            else if (s == 0 && n > 0) kf = d.entries[0].secondKind == 4 ? 0x100 : 0x40;
            else kf = (s < 15 && d.entries[s].layer != 0) ? 0xA0 : 0x20;
            if (!ordered) kf |= 0x8;
            if (mode) kf |= 0x800;
            std::memcpy(key + 4, &n, 4);
            for (std::uint32_t i = 0; i < n && i < 8; ++i) std::memcpy(key + 8 + 4 * i, d.entries[i].sampling, 4);
            std::memcpy(key, &kf, 4);
            result = MatchSelector4(key);
            const std::uint32_t after = word32(selector4, 0);
            if (!(after & 0x208) && !kindsFit(after)) {
                kf |= 0x8;
                std::memcpy(key, &kf, 4);
                result = MatchSelector4(key);
            }
        }
        flags = mode ? flags | kFlagMaterialMode : flags & ~kFlagMaterialMode;
    }

    // Step 5: the render context's material values.
    if (SelectionSet* sys = contextSet(this, kSlotSystem)) {
        using namespace ctxparam;
        const std::uint32_t f4 = word32(selector4, 0);
        SelectionSet::SetFloat(sys, nStageNum, textures ? float(n) : 0.0f);
        if ((f4 & 0x2) && n > 1) {
            // The context blends stages 1 on onto stage 0: stage 0's codes do not count.
            const std::uint32_t blended = std::min<std::uint32_t>(n, 8);
            std::uint16_t pairs[8][2] = {};
            bool differ = false;
            for (std::uint32_t i = 0; i < blended; ++i) {
                pairs[i][0] = d.entries[i].sampling[0];
                pairs[i][1] = d.entries[i].sampling[1];
                if (i > 0 && (context->stageBlend[i][0] != pairs[i][0] || context->stageBlend[i][1] != pairs[i][1]))
                    differ = true;
            }
            if (differ) context->SetTextureBlend(blended, pairs);
        }
        if (f4 & 0x10) {
            static const float kNone[4] = {0, 0, 1, 1}, kFirst[4] = {0, 1, 0, 1}, kOther[4] = {1, 0, 1, 0};
            SelectionSet::SetFloat4(sys, vSpMap, s < 0 ? kNone : (s == 0 && n > 0 && (f4 & 0x140)) ? kFirst : kOther);
        }
        if (f4 & 0x102) {
            float v[4];
            decodeVector(n > 0 ? d.entries[0].secondKind : 0, program && program->Word(0x38) < 0x10010, v);
            SelectionSet::SetFloat4(sys, vSAMap, v);
        }
    }
    return result;
}

void CShader::FillMaterialTextures() {
    const std::uint32_t f4 = word32(selector4, 0);
    const std::uint32_t stages = std::min<std::uint32_t>(word32(selector4, 4), 16);
    const S_MATERIAL_DESCRIPTION& d = material;
    const std::uint32_t n = std::min<std::uint32_t>(d.textureCount, 15);
    const std::uint32_t total = std::min<std::uint32_t>(d.totalCount, 15);
    auto textureOf = [&](std::uint32_t index) -> std::uint64_t {
        return textureSet && index < textureSet->count && textureSet->textures ? textureSet->textures[index] : 0;
    };
    SelectionSet* sys = contextSet(this, kSlotSystem);
    {
        std::uint32_t layers = 0;
        if (!(flags & 0x2)) {
            const std::uint32_t taken = textureSet ? std::min(stages, n) : 0;
            for (std::uint32_t i = 0; i < stages; ++i) {
                pixelTextures[i] = i < taken ? textureOf(d.entries[i].texture) : 0;
                textureLayers[i] = i < taken ? float(d.entries[i].layer) : float(i);
            }
            if ((f4 & 0x20) && stages < 16) {
                const std::int32_t s = d.special;
                const bool none = !textureSet || s < 0 || (s == 0 && n > 0 && (f4 & 0x140)) || s >= 15;
                pixelTextures[stages] = none ? 0 : textureOf(d.entries[s].texture);
                if (f4 & 0x80) textureLayers[stages] = (s < 0 || s >= 15) ? 0.0f : float(d.entries[s].layer);
            }
            layers = samplerCounts[0];
        } else if (total == 0) {
            if (sys) SelectionSet::SetFloat(sys, ctxparam::nStageNum, 0.0f);
        } else if (!textureSet) {
            for (std::uint32_t i = 0; i < stages; ++i) {
                pixelTextures[i] = 0;
                textureLayers[i] = 0.0f;
            }
            layers = stages;
        } else {
            std::uint32_t taken = 0;
            bool outOfOrder = false;
            for (std::uint32_t i = 0; i < n && taken < 16; ++i) {
                const auto& e = d.entries[i];
                const bool take = i == 0 ? (e.secondKind == 1 || e.secondKind == 4)
                                         : (e.secondKind == 1 && e.sampling[1] == 4);
                if (!take) continue;
                if (i == 0 && sys) {
                    float v[4];
                    decodeVector(e.secondKind, program && program->Word(0x38) < 0x10010, v);
                    SelectionSet::SetFloat4(sys, ctxparam::vSAMap, v);
                }
                if (i != 0 && e.layer != taken) outOfOrder = true;
                pixelTextures[taken] = textureOf(e.texture);
                textureLayers[taken] = float(e.layer);
                ++taken;
            }
            if (sys) SelectionSet::SetFloat(sys, ctxparam::nStageNum, float(taken));
            const std::uint32_t cap = program ? program->CapabilityFlags() : 0;
            if ((cap & 0x200) && (flags & kFlagMaterialChanged)) {
                flags &= ~kFlagMaterialChanged;
                const bool kind4 = d.entries[0].secondKind == 4;
                const bool serves = !(stages < taken || (!(f4 & 0x1) && stages != taken) ||
                                      (!(f4 & 0x100) && kind4) || (outOfOrder && !(f4 & 0x208)));
                if (!serves) {
                    std::uint8_t key[40] = {};
                    const std::uint32_t kf = (kind4 ? 0x100u : 0u) | (outOfOrder ? 0x8u : 0u);
                    std::memcpy(key, &kf, 4);
                    std::memcpy(key + 4, &taken, 4);
                    for (std::uint32_t i = 0; i < taken && i < 8; ++i) {
                        const std::uint16_t pair[2] = {4, 4};
                        std::memcpy(key + 8 + 4 * i, pair, 4);
                    }
                    MatchSelector4(key);
                }
            }
            for (std::uint32_t i = taken; i < stages; ++i) {
                pixelTextures[i] = 0;
                textureLayers[i] = 0.0f;
            }
            layers = std::max(taken, stages);
        }
        materialLayerCount = layers;
        flags &= ~kFlagMaterialTextures;
        flags |= kFlagLayers;
    }
}

void CShader::UploadTextureLayers() {
    const std::uint32_t f4 = word32(selector4, 0);
    SelectionSet* sys = contextSet(this, kSlotSystem);
    if ((f4 & 0x208) && sys) {
        S_SHADER_PARAMETER_RECORD* r = sys->record(ctxparam::texIdx);
        const std::uint32_t count = std::min<std::uint32_t>(
            std::max<std::uint32_t>(std::min<std::int32_t>(textureKinds.samplerCount, 8), materialLayerCount), 8);
        if (r->value.storage.data && r->value.storage.size >= 32) {
            float* stored = static_cast<float*>(r->value.storage.data);
            bool differ = false;
            for (std::uint32_t k = 0; k < count; ++k) differ = differ || stored[k] != textureLayers[k];
            if (differ) {
                markRows(sys, ctxparam::texIdx, 0, 2);
                std::memcpy(stored, textureLayers, 32);
            }
        }
    }
    flags &= ~kFlagLayers;
}

void CShader::SendPixelTextures() {
    CDisplayList* list = context ? context->List() : nullptr;
    if (!list) return;
    for (std::uint32_t i = 0; i < 16; ++i)
        if (pixelTextures[i] != kUnsetTexture)
            list->SetTextureWithSampler(kSelectionPixelStage, i,
                                        reinterpret_cast<const CTextureBody*>(static_cast<std::uintptr_t>(pixelTextures[i])));
}

void CShader::UpdateLightLayout() {
    FillMaterialTextures();
    UploadTextureLayers();
    SendPixelTextures();
}

std::uint16_t CShader::BoundTextureDescription(std::uint32_t index) const {
    if (!textureSet || !textureSet->textures || index >= textureSet->count) return 0;
    const std::uint64_t value = textureSet->textures[index];
    if (value <= kUnsetTexture) return 0;
    return reinterpret_cast<const CTextureBody*>(static_cast<std::uintptr_t>(value))->desc;
}

void CShader::CommitMaterial() {
    const S_MATERIAL_DESCRIPTION& d = material;
    const std::uint32_t n = std::min<std::uint32_t>(d.textureCount, 15);
    const std::uint32_t total = std::min<std::uint32_t>(d.totalCount, 15);
    auto textureOf = [&](std::uint32_t index) -> std::uint64_t {
        return textureSet && index < textureSet->count && textureSet->textures ? textureSet->textures[index] : 0;
    };
    if (flags & kFlagMaterialTextures) FillMaterialTextures();
    UpdateTechnique();
    if (flags & kFlagSamplersChanged) {
        if (textureKinds.rebuild == 0) {
            for (std::uint32_t i = n; i < total; ++i) {
                const auto& e = d.entries[i];
                for (CShaderTextureKindTable::Entry* k :
                     {textureKinds.Primary(e.kind), textureKinds.Secondary(e.secondKind)}) {
                    if (!k) continue;
                    k->materialIndex = i;
                    const std::uint32_t unit = std::min<std::uint32_t>(k->textureUnit, 16);
                    pixelTextures[unit] = textureOf(e.texture);
                    if (k->samplerUnit < 16) textureLayers[k->samplerUnit] = float(e.layer);
                    samplerNames[unit] = static_cast<const char*>(k->description);
                }
            }
            if (textureKinds.samplerCount > 0) flags |= kFlagLayers;
        }
        flags &= ~kFlagSamplersChanged;
    }
    if (flags & kFlagShadowSamplers) {
        S_SHADER_ENVIRONMENT* env = context ? context->environment : nullptr;
        if (env && env->shadowProvider && samplerCounts[1] != 0xFFFFFFFFu) {
            const std::uint32_t start = samplerCounts[1], shadows = samplerCounts[2];
            for (std::uint32_t k = 0; k < shadows && start + k < 16; ++k)
                pixelTextures[start + k] = env->shadowProvider->ShadowTexture(k);
            if ((selector0[8] & 4) && start + shadows < 16)
                pixelTextures[start + shadows] = env->shadowProvider->JitterTexture();
        }
        flags &= ~kFlagShadowSamplers;
    }
    if (flags & kFlagLayers) UploadTextureLayers();
    SendPixelTextures();
}

}  // namespace vexa
