#include "engine/shader/CShader.h"
#include "engine/core/CResource.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTextureKindTable.h"
#include "engine/core/IMemoryAllocator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace vexa {

void CShaderContext::SetFog(const S_FOG_PARAM* param) {
    if (param) fog = *param;
    ++fogWrites;
    S_FOG_CONSTANTS out;
    ComputeFogConstants(fog, fogMode, fogSubMode, fogFlag != 0, &out);
    std::memcpy(constants.fog, out.fog, sizeof constants.fog);
    if (!out.keepColour) std::memcpy(constants.fogColour, out.colour, sizeof constants.fogColour);
    if (out.layered) {
        std::memcpy(constants.layer1, out.layer1, sizeof constants.layer1);
        std::memcpy(constants.layer2, out.layer2, sizeof constants.layer2);
    }
    if (out.scatWritten) std::memcpy(constants.scat, out.scat, sizeof constants.scat);
    if (out.scatteringDirty) scatteringDirty = true;
    if (out.scatWritten) scatteringDirty = false;
    StoreFogConstants(out);
}

void CShaderContext::ApplyShadingMode() {
    ++shadingModeWrites;
    const std::uint32_t m = shadingMode & 15u;
    std::int32_t* p = constants.shadingMode;
    if (m == 0) {
        p[0] = p[1] = p[2] = 0;
    } else if (m <= 3) {
        p[0] = 1;
        p[1] = static_cast<std::int32_t>((m - 1) & 1u);
        p[2] = static_cast<std::int32_t>(((m - 1) >> 1) & 1u);
    } else {
        p[0] = p[1] = p[2] = 1;
    }
    constants.changedMask |= S_SHADER_CONSTANTS::kShadingModeChanged;
    if (m & 4u) {
        const std::uint32_t param = m * 8 - 28;
        if (constants.modeParameter.value != param || constants.modeParameter.marker != 1) {
            constants.modeParameter.value = param;
            constants.modeParameter.marker = 1;
            constants.changedMask |= S_SHADER_CONSTANTS::kModeParameterChanged;
        }
        const float scale = 1.0f / (static_cast<float>(param) * 2.0f + 8.0f);
        if (constants.modeScale[2] != scale) {
            constants.modeScale[2] = scale;
            constants.changedMask |= S_SHADER_CONSTANTS::kModeScaleChanged;
        }
    }
}

bool CShader::Begin() {
    if (!context) return passCount > 0 || (flags & kFlagPerRecordPasses);
    if (!context->storage) {
        // A context without system sets only tracks the bound shader.
        context->boundShader = this;
        return passCount > 0 || (flags & kFlagPerRecordPasses);
    }
    context->BindShader(this);
    context->SetMainLightKind(selector0[5]);
    receivedShadow = false;
    if (selector0[8] != 0 && context->environment && context->environment->shadowProvider) {
        context->environment->shadowProvider->ApplyShadow(this);
        receivedShadow = true;
        flags |= kFlagShadowSamplers;
    }
    if (context->fogMode != selector0[6] || context->fogSubMode != selector0[7]) {
        context->fogMode = selector0[6];
        context->fogSubMode = selector0[7];
        context->SetFog(nullptr);
    }
    const bool applied = program ? ApplyPass(0) : passCount > 0 || (flags & kFlagPerRecordPasses);
    if (!applied) {
        // No pass to apply: nothing of this shader may be uploaded.
        context->SetParameterSet(kSlotShader, nullptr);
        return false;
    }
    return true;
}

void CShader::End() {
    ReleaseMaterialTextures();
    if (!context) return;
    if (!context->storage) {
        if (context->boundShader == this) context->boundShader = nullptr;
        currentPass = -1;
        return;
    }
    context->RestoreDefaultShaders();
}

std::uint32_t CShader::GetPassCount() {
    if (flags & kFlagVariantDirty) {
        SelectVariant();
        flags &= ~kFlagVariantDirty;
    }
    return PeekPassCount();
}

bool CShader::BeginPass(std::uint32_t pass) {
    if (!ApplyPass(pass)) return false;
    currentPass = static_cast<std::int32_t>(pass);
    SetupPassSamplers(pass);
    CDisplayList* list = context ? context->List() : nullptr;
    if (!list) return true;
    if (context->passScope) {
        if (list->passScopeOpen()) {
            OnPassScopeOpen(pass);
            return true;
        }
        list->OpenPassScope();
    } else {
        list->ClosePassScope();
    }
    return true;
}

void CShader::EndPass() { currentPass = -1; }

void CShader::EndPasses() {
    if (CDisplayList* list = context ? context->List() : nullptr) list->ClosePassScope();
}

namespace {
bool writeInto(CShaderParameterSet* set, std::int32_t i, std::uint32_t type, std::uint32_t count, const void* data) {
    if (!set || i < 0) return false;
    if (set->record(std::uint32_t(i))->elementCount != 0)
        return CShaderParameterSet::SetArray(set, std::uint32_t(i), type, 0, count, data);
    return CShaderParameterSet::SetValue(set, std::uint32_t(i), type, data);
}
}  // namespace

bool CShader::SetParameterByName(const char* name, std::uint32_t type, std::uint32_t count, const void* data) {
    std::int32_t i = -1;
    if (CShaderParameterSet* set = FindParameterSet(name, &i); set && i >= 0)
        return writeInto(set, i, type, count, data);
    return false;
}

bool CShader::SetAccessoryParameter(std::uint32_t handle, std::uint32_t type, std::uint32_t count,
                                    const void* data, const char* name) {
    const std::uint32_t start = handle >= 0x4000 ? (handle >> 14 & 3) - 1 : 0;
    for (std::uint32_t k = 0; k < 4; ++k) {
        CShaderParameterSet* set = accessorySets[(start + k) & 3];
        if (!set) continue;
        const std::int32_t i = CShaderParameterSet::FindIndexByHandle(set, handle, name);
        if (i >= 0) return writeInto(set, i, type, count, data);
    }
    return false;
}

bool CShader::SetParameter(std::uint32_t handle, std::uint32_t type, std::uint32_t count, const void* data,
                           const char* name) {
    handle &= 0xFFFF;
    if (handle >= 0x4000 && SetAccessoryParameter(handle, type, count, data, name)) return true;
    if (parameterSet) {
        const std::int32_t i = CShaderParameterSet::FindIndexByHandle(parameterSet, handle, name);
        if (i >= 0) return writeInto(parameterSet, i, type, count, data);
    }
    if (handle >= 0x4000) return false;
    return SetAccessoryParameter(handle, type, count, data, name);
}

std::int32_t CShader::ResolveParameterHandle(std::uint16_t hint, const char* name) const {
    if (!parameterSet) return -1;
    std::int32_t h = CShaderParameterSet::ResolveHandle(parameterSet, hint, name);
    for (std::uint32_t k = 0; h < 0 && k < 4; ++k) {
        if (!accessorySets[k]) continue;
        const std::int32_t a = CShaderParameterSet::ResolveHandle(accessorySets[k], hint, name);
        if (a >= 0) h = std::int32_t((k + 1) << 14 | (std::uint32_t(a) & 0x3FFF));
    }
    return h;
}

void CShader::ResolveParameterHandles(void* list) {
    if (!list || !parameterSet) return;
    std::uint32_t n;
    std::memcpy(&n, list, 4);
    auto* entry = static_cast<std::uint8_t*>(list) + 4;
    for (std::uint32_t e = 0; e < n; ++e, entry += 32) {
        std::uint16_t handle;
        const char* name;
        std::memcpy(&handle, entry, 2);
        std::memcpy(&name, entry + 8, sizeof(name));
        const std::int32_t h = ResolveParameterHandle(handle, name);
        const std::uint16_t out = std::uint16_t(std::uint32_t(h) & 0xFFFF);
        std::memcpy(entry, &out, 2);
    }
}

void CShader::CommitChanges() {
    if (flags & kFlagVariantDirty) {
        SelectVariant();
        flags &= ~kFlagVariantDirty;
    }
    if (!context) return;
    // Material textures, technique, texture kinds, shadow samplers, layers
    // and the pixel textures; a context without system sets takes these too.
    CommitMaterial();
    if (!context->storage) return;
    CDisplayList* list = context->List();
    if (program && (flags & kFlagPassDirty) && currentPass >= 0) ApplyPass(std::uint32_t(currentPass));
    CShaderParameterSet* lighting = context->sets[kSlotLighting];
    CShaderParameterSet* lists = context->sets[kSlotLightLists];
    // The light arrays (lighting parameters 3 to 9) and the four light lists.
    constexpr std::uint64_t kArrays = 0x3F8, kLists = 0xF;
    if ((lighting->dirtyMask & kArrays) || (lists->dirtyMask & kLists)) {
        context->SetupLights(list, selector0 + 1);
        lighting->dirtyMask &= ~kArrays;
        lists->dirtyMask &= ~kLists;
    }
    context->Flush(list);
}

CShader::~CShader() {
    if (program) {
        ReleaseStageVariants();
        program->Release();
        program = nullptr;
    }
    if (parameterSet && context && context->boundShader == this) context->BindShader(nullptr);
    for (CShaderParameterSet*& set : accessorySets) {
        CShaderParameterSet::Release(set);
        set = nullptr;
    }
    ReleaseMaterialTextures();
    if (ownsContext && context) context->Release();
    if (device) device->Release();
}

bool CShader::AddAccessorySet(CShaderParameterSet* set) {
    if (!set) return false;
    for (CShaderParameterSet*& slot : accessorySets)
        if (!slot) {
            slot = set;
            CShaderParameterSet::AddRef(set);
            return true;
        }
    return false;
}

void CShader::SetAccessorySet(std::uint32_t i, CShaderParameterSet* set) {
    if (i >= 4 || !set) return;
    CShaderParameterSet::AddRef(set);
    CShaderParameterSet::Release(accessorySets[i]);
    accessorySets[i] = set;
}

CShaderParameterSet* CShader::FindAccessorySetByDescriptor(const S_SHADER_PARAMETER_BLOCK* block) const {
    if (!block) return nullptr;
    for (CShaderParameterSet* set : accessorySets) {
        if (!set) continue;
        for (const S_SHADER_PARAMETER_BLOCK* b = set->top; b; b = b->parent)
            if (b == block) return set;
    }
    return nullptr;
}

CShaderParameterSet* CShader::FindParameterSet(const char* name, std::int32_t* index) const {
    std::int32_t found = -1;
    CShaderParameterSet* answer = nullptr;
    const auto look = [&](CShaderParameterSet* set) {
        if (!set || found >= 0) return;
        const std::int32_t i = CShaderParameterSet::FindParameter(set->top, name);
        if (i >= 0) {
            found = i;
            answer = set;
        }
    };
    look(parameterSet);
    for (CShaderParameterSet* set : accessorySets) look(set);
    if (index) *index = found;
    return answer;
}

void CShader::CommitWorldMatrices(std::uint32_t first, std::uint32_t count) {
    if (worldMatrices.size() < std::size_t(first) + count) worldMatrices.resize(std::size_t(first) + count);
}

void CShader::SetWorldMatrix(std::uint32_t instance, const float matrix[16]) {
    if (worldMatrices.size() <= instance) worldMatrices.resize(std::size_t(instance) + 1);
    std::memcpy(worldMatrices[instance].data(), matrix, sizeof(float) * 16);
}

const float* CShader::WorldMatrix(std::uint32_t instance) const {
    return instance < worldMatrices.size() ? worldMatrices[instance].data() : nullptr;
}

void CShader::setTextureByName(const char* name, CResource* texture, std::uint32_t index) {
    for (NamedTexture& n : namedTextures) {
        if (n.name == name && n.index == index) {
            n.texture = texture;
            return;
        }
    }
    namedTextures.push_back({name ? name : "", texture, index});
}

void CShader::setTexture(std::uint32_t slot, CTexture* image, CResource* texture) {
    for (SlotTexture& s : slotTextures) {
        if (s.slot == slot) {
            s = {slot, image, texture};
            return;
        }
    }
    slotTextures.push_back({slot, image, texture});
}

void CShader::SetInputRecords(const S_SHADER_INPUT_RECORD* records, std::uint32_t count) {
    inputRecordCount = records ? std::min(count, kMaxInputRecords) : 0;
    for (std::uint32_t i = 0; i < inputRecordCount; ++i) inputRecords[i] = records[i];
    if (inputElement >= 0 && std::uint32_t(inputElement) >= inputRecordCount) inputElement = -1;
    activeInputCount = 0;
    for (std::uint32_t i = 0; i < inputRecordCount; ++i)
        if (inputRecords[i].usage != 0) ++activeInputCount;
}

bool CShader::SetVertexLayout(const S_VERTEX_LAYOUT* layout, std::uint32_t element, std::uint32_t activeUsage) {
    if (!layout || layout->elementCount > S_VERTEX_LAYOUT::kMaxElements) return false;
    vertexLayout = *layout;
    S_SHADER_INPUT_RECORD records[kMaxInputRecords];
    for (std::uint32_t i = 0; i < layout->elementCount; ++i)
        records[i] = {layout->elements[i][4], layout->elements[i][3], layout->elements[i][1]};
    inputElement = -1;
    SetInputRecords(records, layout->elementCount);
    inputElement = element < inputRecordCount ? std::int32_t(element) : -1;
    activeInputUsage = activeUsage;
    return true;
}

std::int32_t CShader::InputRecordOfKind(std::uint32_t kind) const {
    for (std::uint32_t i = 0; i < inputRecordCount; ++i)
        if (inputRecords[i].kind == kind) return std::int32_t(i);
    return -1;
}

bool IsEqualVertexLayout(const S_VERTEX_LAYOUT& a, const S_VERTEX_LAYOUT& b) {
    if (a.elementCount != b.elementCount || a.leadingCount != b.leadingCount || a.header3 != b.header3)
        return false;
    const int count = a.elementCount;
    if (count > S_VERTEX_LAYOUT::kMaxElements) return false;
    if (count == 0) return true;
    // Words are numbered from 1 as in the record description.
    auto word = [](const S_VERTEX_LAYOUT& l, int record, int w) { return l.elements[record - 1][w - 1]; };
    if (word(a, 1, 4) != word(b, 1, 4)) return false;
    const int leading = a.leadingCount < count ? a.leadingCount : count;
    for (int r = 2; r <= leading; ++r)
        for (int w : {2, 4, 5, 6})
            if (word(a, r, w) != word(b, r, w)) return false;
    for (int r = leading + 1 > 2 ? leading + 1 : 2; r <= count; ++r)
        for (int w : {2, 3, 4})
            if (word(a, r, w) != word(b, r, w)) return false;
    return true;
}

}  // namespace vexa
