// The shader made from a program: its set-up, the stage binding tables of
// its variants, and how a pass reaches the render context.
#include <algorithm>
#include <cstring>

#include "engine/core/CResource.h"
#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTextureKindTable.h"

namespace vexa {

namespace H = ShaderProgramHeader;

namespace {

constexpr std::uint32_t kStages = CShaderProgram::kStageCount;

// The table of variant v of stage s, or null when the pass names none or
// the variant lies beyond the program's.
S_STAGE_BINDING_TABLE* tableOf(const CShader* s, std::uint32_t stage, std::int32_t v) {
    if (v < 0 || !s->program || !s->stageVariants[stage]) return nullptr;
    if (std::uint32_t(v) >= s->program->StageCount(CShaderProgram::Stage(stage))) return nullptr;
    return s->stageVariants[stage][v];
}

// Builds (once) the stage binding table of variant v of a stage: the
// context's part, the own set, then the accessory sets. A table whose fill
// failed stays where it is and is not filled again.
bool buildTable(CShader* s, std::uint32_t stage, std::uint32_t v) {
    S_STAGE_BINDING_TABLE*& slot = s->stageVariants[stage][v];
    if (slot) return true;
    CDeviceShader* object = s->program->GetStageShader(s->device, CShaderProgram::Stage(stage), v);
    if (!object) return false;
    S_STAGE_BINDING_TABLE* table =
        S_STAGE_BINDING_TABLE::Create(s->GetParameterCount(stage), object, stage, s->allocator);
    object->Release();
    if (!table) return false;
    slot = table;
    if (s->context && s->context->storage && !s->context->FillTable(table, s)) return false;
    std::uint32_t position = s->context ? s->context->GetSystemCount(stage, s) : 0;
    if (s->parameterSet && !CShaderParameterSet::FillTable(s->parameterSet, table, &position, ~std::uint64_t(0)))
        return false;
    for (CShaderParameterSet* a : s->accessorySets)
        if (a && !CShaderParameterSet::FillTable(a, table, &position, ~std::uint64_t(0))) return false;
    return true;
}

const char* nameText(const void* record) {
    if (!record) return nullptr;
    std::uint32_t offset;
    std::memcpy(&offset, static_cast<const std::uint8_t*>(record) + 36, 4);
    return offset ? static_cast<const char*>(record) + offset : nullptr;
}

}  // namespace

std::int16_t S_SHADER_PASS_ENTRY::StageIndex(std::uint32_t stage) const {
    switch (stage) {
        case kStageVertex: return vertex;
        case kStagePixel: return pixel;
        case kStageHull: return hull;
        case kStageDomain: return domain;
        case kStageGeometry: return geometry;
        default: return compute;
    }
}

bool CShader::Initialize(CGraphicsDevice* dev, IMemoryAllocator* from, CShaderProgram* prog, void* ownSetMemory,
                         const S_SHADER_PARAMETER_BLOCK* ownChain, std::uint32_t accessoryCount,
                         CShaderParameterSet* const* accessories, S_STAGE_BINDING_TABLE** const variantArrays[6],
                         void* keyMemory, CShaderContext* ctx) {
    if (dev) dev->AddRef();
    device = dev;
    allocator = from;
    program = prog;
    if (prog) prog->AddRef();
    if (ctx) {
        ctx->AddRef();
        context = ctx;
    } else {
        context = CShaderContext::GetDefault(dev, from);
    }
    ownsContext = context != nullptr;

    parameterSet = ownChain && ownSetMemory ? CShaderParameterSet::Initialize(ownSetMemory, ownChain) : nullptr;
    if (ownChain && !parameterSet) return false;
    if (accessoryCount > 4) return false;
    for (std::uint32_t k = 0; k < 4; ++k) {
        CShaderParameterSet::Release(accessorySets[k]);
        accessorySets[k] = k < accessoryCount && accessories ? accessories[k] : nullptr;
        CShaderParameterSet::AddRef(accessorySets[k]);
    }

    for (std::uint32_t s = 0; s < kStages; ++s) {
        stageVariants[s] = variantArrays ? variantArrays[s] : nullptr;
        if (prog && stageVariants[s])
            std::fill_n(stageVariants[s], prog->StageCount(CShaderProgram::Stage(s)), nullptr);
    }
    if (prog && !prog->HasAcceptedStageFormats()) return false;

    std::fill(std::begin(pixelTextures), std::end(pixelTextures), kUnsetTexture);
    std::fill(std::begin(samplerNames), std::end(samplerNames), nullptr);

    capabilityFlags = 0;
    currentKey = requestedKey = nullptr;
    if (prog) {
        capabilityFlags = prog->CapabilityFlags();
        systemMask = std::uint64_t(prog->Word(H::kUsageMask)) | std::uint64_t(prog->Word(H::kUsageMask + 4)) << 32;
        if (const std::uint8_t* e = prog->SelectorEntry(0, 0)) std::memcpy(selector0, e, sizeof selector0);
        if (const std::uint8_t* e = prog->SelectorEntry(1, 0)) std::memcpy(&selector1, e, 4);
        if (const std::uint8_t* e = prog->SelectorEntry(2, 0)) std::memcpy(selector2, e, 16);
        if (const std::uint8_t* e = prog->SelectorEntry(3, 0)) std::memcpy(selector3, e, 8);
        if (const std::uint8_t* e = prog->SelectorEntry(4, 0)) {
            std::memcpy(selector4, e, 32);
            std::memcpy(&selector4Value, e + 32, 8);
        }
        if (const std::uint8_t* e = prog->SelectorEntry(5, 0)) std::memcpy(&selector5, e, 4);
        const std::uint32_t keySize = prog->Word(H::kSelector6EntrySize);
        if (keySize && keyMemory) {
            currentKey = static_cast<std::uint8_t*>(keyMemory);
            requestedKey = currentKey + keySize;
            const std::uint8_t* e = prog->SelectorEntry(6, 0);
            if (e) {
                std::memcpy(currentKey, e, keySize);
                std::memcpy(requestedKey, e, keySize);
            } else {
                std::memset(currentKey, 0, 2 * std::size_t(keySize));
            }
        }
        passTable = prog->GetTechnique(0, 0, 0, 0, 0, 0, 0);
        samplerList = passTable ? static_cast<const std::uint8_t*>(prog->At(passTable->samplerList)) : nullptr;
        RebuildSamplerNames();
    } else {
        samplerCounts[1] = 0xFFFFFFFFu;
        samplerCounts[3] = 16;
    }

    flags |= kFlagTechniqueDirty | kFlagPassDirty;
    std::fill(std::begin(selectorIndex), std::end(selectorIndex), 0u);
    currentPass = -1;
    material.totalCount = 0;
    material.textureCount = 0;
    material.special = -1;
    ReleaseMaterialTextures();

    if (!InitializeParameters()) return false;

    CShaderTextureKindTable::Reset(&textureKinds);
    RegisterTextures(&textureKinds);
    flags |= kFlagSamplersChanged;
    return true;
}

bool CShader::PreparePassVariants() {
    if (!program) return false;
    flags &= ~kFlagPassDirty;
    UpdateTechnique();
    if (!passTable) return false;
    const std::uint32_t passes = PeekPassCount();
    for (std::uint32_t p = 0; p < passes; ++p) {
        for (std::uint32_t s = 0; s < kStages; ++s) {
            const std::int16_t v = passTable[p].StageIndex(s);
            if (v < 0) continue;
            if (!stageVariants[s] || std::uint32_t(v) >= program->StageCount(CShaderProgram::Stage(s))) return false;
            if (!buildTable(this, s, std::uint32_t(v))) return false;
        }
    }
    return true;
}

bool CShader::PrepareAllVariants(bool discardByteCode) {
    if (!program) return true;
    bool ok = true;
    for (std::uint32_t s = 0; s < kStages; ++s) {
        const std::uint32_t n = program->StageCount(CShaderProgram::Stage(s));
        if (n && !stageVariants[s]) {
            ok = false;
            continue;
        }
        for (std::uint32_t v = 0; v < n; ++v) ok &= buildTable(this, s, v);
    }
    if (ok && discardByteCode) program->ReleaseData();
    return ok;
}

void CShader::ReleaseStageVariants() {
    if (!program) return;
    for (std::uint32_t s = 0; s < kStages; ++s) {
        if (!stageVariants[s]) continue;
        const std::uint32_t n = program->StageCount(CShaderProgram::Stage(s));
        for (std::uint32_t v = 0; v < n; ++v) {
            S_STAGE_BINDING_TABLE*& t = stageVariants[s][v];
            if (!t) continue;
            // The context must not keep a table that is about to go.
            if (context)
                for (const S_STAGE_BINDING_TABLE*& current : context->currentTables)
                    if (current == t) current = nullptr;
            S_STAGE_BINDING_TABLE::Destroy(t, allocator);
            t = nullptr;
        }
    }
}

std::uint32_t CShader::PeekPassCount() const {
    return program ? program->Word(H::kPassesPerTechnique) : passCount;
}

bool CShader::ApplyPass(std::uint32_t pass) {
    if (!program) return pass < passCount;
    if ((flags & kFlagPassDirty) && !PreparePassVariants()) return false;
    UpdateTechnique();
    if (!passTable || pass >= PeekPassCount()) return false;
    const S_SHADER_PASS_ENTRY& e = passTable[pass];
    if (!context) return true;
    CDisplayList* list = context->List();
    for (std::uint32_t s : {kStageVertex, kStageHull, kStageDomain, kStageGeometry, kStageCompute, kStagePixel})
        context->ApplyTable(s, tableOf(this, s, e.StageIndex(s)), list);
    return true;
}

bool CShader::ApplyPassCompute(S_SHADER_COMPUTE_CONTEXT* compute, std::uint32_t pass) {
    if (!program || !compute) return false;
    if ((flags & kFlagPassDirty) && !PreparePassVariants()) return false;
    UpdateTechnique();
    if (!passTable || pass >= PeekPassCount()) return false;
    const S_STAGE_BINDING_TABLE* table = tableOf(this, kStageCompute, passTable[pass].compute);
    const CDeviceShader* shader = table ? table->program : nullptr;
    if (context && compute->list) {
        context->ApplyTable(kStageCompute, table, compute->list);
    } else if (context) {
        context->ApplyComputeTableAsync(compute, table);
    }
    compute->computeShader = shader;
    return true;
}

bool CShader::CanBeginCompute(S_SHADER_COMPUTE_CONTEXT*, std::uint32_t) { return false; }

bool CShader::BeginCompute(S_SHADER_COMPUTE_CONTEXT* compute, std::uint32_t argument) {
    if (!CanBeginCompute(compute, argument)) return false;
    if (context && context->storage) context->BindShader(this);
    if (!ApplyPassCompute(compute, 0)) {
        if (context) context->SetParameterSet(kSlotShader, nullptr);
        return false;
    }
    return true;
}

bool CShader::BeginPassCompute(S_SHADER_COMPUTE_CONTEXT* compute, std::uint32_t pass) {
    if (!ApplyPassCompute(compute, pass)) return false;
    currentPass = std::int32_t(pass);
    OnBeginPassCompute(compute, pass);
    return true;
}

bool CShader::CommitChangesCompute(S_SHADER_COMPUTE_CONTEXT* compute) {
    if (flags & kFlagVariantDirty) {
        SelectVariant();
        flags &= ~kFlagVariantDirty;
    }
    if ((flags & kFlagPassDirty) && currentPass >= 0 && !ApplyPassCompute(compute, std::uint32_t(currentPass)))
        return false;
    if (context) context->ClearComputeChanges();
    return true;
}

void CShader::EndCompute(S_SHADER_COMPUTE_CONTEXT* compute) {
    ReleaseMaterialTextures();
    if (!compute) return;
    if (compute->list) {
        compute->list->SetComputeShader(nullptr);
        if (context && context->List() == compute->list) context->stageShaders[kStageCompute] = nullptr;
    }
    compute->computeShader = nullptr;
}

bool CShader::GetDispatchSize(std::uint32_t* x, std::uint32_t* y, std::uint32_t* z) { return false; }

void CShader::ReleaseMaterialTextures() {
    if (!textureSet) return;
    --textureSet->refCount;
    textureSet = nullptr;
    flags |= kFlagMaterialTextures | kFlagMaterialChanged | kFlagSamplersChanged;
}

void CShader::Destroy() {
    IMemoryAllocator* from = allocator;
    if (!from) return;
    this->~CShader();
    from->Free(this);
}

const char* CShader::GetName() const {
    if (!program) return "";
    if (const std::uint32_t full = program->Word(H::kFullName))
        return static_cast<const char*>(program->At(full));
    return reinterpret_cast<const char*>(program->header() + H::kShortName);
}

std::uint32_t CShader::CountNameListItems(const void* record) {
    const char* text = nameText(record);
    if (!text) return 0;
    std::uint32_t n = 1;
    std::size_t length = 0;
    for (; text[length]; ++length)
        if (text[length] == ';') ++n;
    if (length > 0 && text[length - 1] == ';') --n;
    return n;
}

std::uint32_t CShader::GetNameListItem(char* out, std::uint32_t size, const void* record, std::uint32_t index) {
    if (out && size) out[0] = 0;
    const char* text = nameText(record);
    if (!text) return 0;
    for (std::uint32_t k = 0; k < index; ++k) {
        text = std::strchr(text, ';');
        if (!text) return 0;
        ++text;
    }
    const char* end = std::strchr(text, ';');
    const std::uint32_t length = std::uint32_t(end ? end - text : std::strlen(text));
    if (!end && length == 0 && index > 0) return 0;
    if (!out || length >= size) return length;
    std::memcpy(out, text, length);
    out[length] = 0;
    return length;
}

}  // namespace vexa
