#include "engine/shader/CShaderDecorator.h"

#include <cstring>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"

namespace vexa {

namespace {

namespace H = ShaderProgramHeader;
constexpr std::uint16_t kShaderBlockTag = 6;

std::uint64_t blockRound(std::uint64_t n) { return (n + 15) & ~std::uint64_t(15); }

std::uint32_t ownParameterCount(const S_SHADER_PARAMETER_BLOCK* top) {
    std::uint32_t n = 0;
    for (const S_SHADER_PARAMETER_BLOCK* b = top; b; b = b->parent) n += b->count;
    return n;
}

// Where the pieces of a shader's block lie.
struct Layout {
    std::uint64_t object = 0, chain = 0, records = 0, variants = 0, keys = 0;
    std::uint64_t total() const { return object + chain + records + variants + keys; }
};

// The set-up a created shader needs from its program and creation: program,
// context and sets, the selector records of entry 0 of each table, the first
// technique's samplers, the own parameter set-up and the texture kinds.
bool initializeCreated(CShader* shader, const S_SHADER_CREATION& args, IMemoryAllocator* allocator,
                       void* recordMemory, const S_SHADER_PARAMETER_BLOCK* top, CShaderParameterSet* const* sets,
                       std::uint32_t setCount, std::uint8_t* keyMemory) {
    CShaderProgram* program = args.program;
    shader->allocator = allocator;
    program->AddRef();
    shader->program = program;
    if (!shader->context) shader->context = args.context ? args.context : CShaderContext::Default();
    if (top) shader->parameterSet = CShaderParameterSet::Initialize(recordMemory, top);
    if (setCount > 4) return false;
    for (std::uint32_t k = 0; k < setCount; ++k) shader->AddAccessorySet(sets[k]);
    if (!program->HasAcceptedStageFormats()) return false;
    shader->capabilityFlags = program->CapabilityFlags();
    const std::uint32_t keySize = shader->VariantKeySize();
    if (keyMemory && keySize) {
        shader->currentKey = keyMemory;
        shader->requestedKey = keyMemory + keySize;
    }
    // The records of entry 0, copied without the classes' own selector
    // operations: nothing but the copy is wanted before the parameters exist.
    if (program->SelectorCount(0)) shader->CShader::SetSelector0(0);
    if (program->SelectorCount(1)) shader->CShader::SetSelector1(0);
    if (program->SelectorCount(2)) shader->CShader::SetSelector2(0);
    if (program->SelectorCount(3)) shader->CShader::SetSelector3(0);
    if (program->SelectorCount(4)) shader->CShader::SetSelector4(0);
    if (program->SelectorCount(5)) shader->CShader::SetSelector5(0);
    if (program->SelectorCount(6)) shader->CShader::SetSelector6(0);
    shader->passTable = program->GetTechnique(0, 0, 0, 0, 0, 0, 0);
    shader->samplerList = shader->passTable
                              ? static_cast<const std::uint8_t*>(program->At(shader->passTable->samplerList))
                              : nullptr;
    shader->RebuildSamplerNames();
    shader->flags |= CShader::kFlagTechniqueDirty | CShader::kFlagPassDirty;
    shader->currentPass = -1;
    if (!shader->InitializeParameters()) return false;
    CShaderTextureKindTable::Reset(&shader->textureKinds);
    shader->RegisterTextures(&shader->textureKinds);
    shader->flags |= CShader::kFlagSamplersChanged;
    return true;
}

}  // namespace

namespace ShaderCreation {

CShader* Create(const S_SHADER_CREATION& args, const S_SHADER_PARAMETER_BLOCK* own, const Constructors& make) {
    CShaderProgram* program = args.program;
    if (!program) return nullptr;
    auto fail = [&]() -> CShader* {
        program->Release();
        return nullptr;
    };
    S_ACCESSORY_TOTALS totals;
    if (!ShaderAccessories::Count(program, &totals)) return fail();
    const std::uint32_t params = totals.parameters + ownParameterCount(own);
    if (params > CShaderParameterSet::kMaxParameters) return fail();

    const bool decorated = totals.bytes != 0;
    Layout layout;
    layout.object = blockRound(decorated ? make.decoratedSize : make.plainSize);
    layout.chain = totals.bytes;
    if (params) layout.records = blockRound(sizeof(CShaderParameterSet) + std::uint64_t(params) * sizeof(S_SHADER_PARAMETER_RECORD));
    std::uint64_t variants = 0;
    for (std::uint32_t s = 0; s < CShaderProgram::kStageCount; ++s)
        variants += program->StageCount(CShaderProgram::Stage(s));
    layout.variants = blockRound(variants * 8);
    const std::uint32_t keySize = program->Word(H::kSelector6EntrySize);
    if (program->Word(H::kSelectorCounts + 24) && keySize) layout.keys = blockRound(2 * std::uint64_t(keySize));

    IMemoryAllocator* allocator = args.allocator;
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    if (!allocator) return fail();
    const AllocInfo info{kShaderBlockTag, 0, nullptr};
    auto* block = static_cast<std::uint8_t*>(allocator->Alloc(layout.total(), &info));
    if (!block) return fail();
    std::memset(block + layout.object, 0, layout.total() - layout.object);
    std::uint8_t* chainArea = block + layout.object;
    std::uint8_t* records = chainArea + layout.chain;
    std::uint8_t* keys = records + layout.records + layout.variants;

    CShader* shader = nullptr;
    const S_SHADER_PARAMETER_BLOCK* top = own;
    CShaderParameterSet* sets[4] = {};
    std::uint32_t setCount = 0;
    if (decorated) {
        shader = make.decorated(block, args.context);
        shader->allocator = allocator;
        CShaderAccessory** head = make.chainOf(shader);
        const bool built = ShaderAccessories::Build(chainArea, program, nullptr, 0, head) && *head;
        std::uint32_t shared = 0;
        if (built) {
            top = ShaderAccessories::LinkParameterTables(*head, own);
            shared = ShaderAccessories::CollectSharedSets(*head, allocator, sets);
        }
        if (!built || shared + args.extraCount > 4) {
            CShader::DestroyInBlock(shader);
            return fail();
        }
        for (std::uint32_t k = 0; k < args.extraCount; ++k) sets[shared + k] = args.extraSets[k];
        setCount = shared + args.extraCount;
    } else {
        shader = make.plain(block, args.context);
        shader->allocator = allocator;
        if (args.extraCount > 4) {
            CShader::DestroyInBlock(shader);
            return fail();
        }
        for (std::uint32_t k = 0; k < args.extraCount; ++k) sets[k] = args.extraSets[k];
        setCount = args.extraCount;
    }
    if (!initializeCreated(shader, args, allocator, records, params ? top : nullptr, sets, setCount,
                           layout.keys ? keys : nullptr)) {
        CShader::DestroyInBlock(shader);
        return fail();
    }
    program->Release();
    return shader;
}

CShaderProgram* LoadForCreation(IInputStream* stream, IMemoryAllocator* allocator, bool prepare,
                                IMemoryAllocator* dataAllocator) {
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    CShaderProgram* program =
        CShaderProgram::Load(stream, allocator, prepare && dataAllocator ? dataAllocator : allocator);
    if (program && program->Word(0) != H::kMagicS2G) {
        program->Release();
        return nullptr;
    }
    return program;
}

bool AllBegin(CShaderAccessory* head, CShader* shader) {
    for (CShaderAccessory* a = head; a; a = a->next)
        if (!a->Begin(shader)) return false;
    return true;
}

bool AllInitializeParameters(CShaderAccessory* head, CShader* shader) {
    for (CShaderAccessory* a = head; a; a = a->next)
        if (!a->InitializeParameters(shader)) return false;
    return true;
}

void AllEnd(CShaderAccessory* head, CShader* shader) {
    for (CShaderAccessory* a = head; a; a = a->next) a->End(shader);
}

void AllCommitChanges(CShaderAccessory* head, CShader* shader) {
    for (CShaderAccessory* a = head; a; a = a->next) a->CommitChanges(shader);
}

void AllRegisterTextures(CShaderAccessory* head, CShader* shader) {
    for (CShaderAccessory* a = head; a; a = a->next) a->RegisterTextures(shader);
}

void AllSetTextureByKind(CShaderAccessory* head, std::uint32_t kind, std::uint64_t value, CResource* texture,
                         CShader* shader) {
    for (CShaderAccessory* a = head; a; a = a->next) a->SetTextureByKind(kind, value, texture, shader);
}

}  // namespace ShaderCreation

}  // namespace vexa
