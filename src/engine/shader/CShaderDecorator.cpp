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
            shader->Destroy();
            return fail();
        }
        for (std::uint32_t k = 0; k < args.extraCount; ++k) sets[shared + k] = args.extraSets[k];
        setCount = shared + args.extraCount;
    } else {
        shader = make.plain(block, args.context);
        shader->allocator = allocator;
        if (args.extraCount > 4) {
            shader->Destroy();
            return fail();
        }
        for (std::uint32_t k = 0; k < args.extraCount; ++k) sets[k] = args.extraSets[k];
        setCount = args.extraCount;
    }
    // The stage-variant arrays follow the parameter records, vertex to
    // compute, one pointer per variant of the stage.
    S_STAGE_BINDING_TABLE** variantArrays[CShaderProgram::kStageCount] = {};
    auto** nextArray = reinterpret_cast<S_STAGE_BINDING_TABLE**>(records + layout.records);
    for (std::uint32_t s = 0; s < CShaderProgram::kStageCount; ++s) {
        const std::uint32_t n = program->StageCount(CShaderProgram::Stage(s));
        variantArrays[s] = n ? nextArray : nullptr;
        nextArray += n;
    }
    const bool ready =
        shader->Initialize(args.device, allocator, program, records, params ? top : nullptr, setCount, sets,
                           variantArrays, layout.keys ? keys : nullptr, args.context) &&
        (!args.prepare || shader->PrepareAllVariants(args.discard));
    program->Release();
    if (!ready) {
        shader->Release();
        return nullptr;
    }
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

bool AllBeginCompute(CShaderAccessory* head, S_SHADER_COMPUTE_CONTEXT* compute, CShader* shader) {
    for (CShaderAccessory* a = head; a; a = a->next)
        if (!a->BeginCompute(compute, shader)) return false;
    return true;
}

void AllEndCompute(CShaderAccessory* head, S_SHADER_COMPUTE_CONTEXT* compute, CShader* shader) {
    for (CShaderAccessory* a = head; a; a = a->next) a->EndCompute(compute, shader);
}

void AllCommitChangesCompute(CShaderAccessory* head, S_SHADER_COMPUTE_CONTEXT* compute, CShader* shader) {
    for (CShaderAccessory* a = head; a; a = a->next) a->CommitChangesCompute(compute, shader);
}

}  // namespace ShaderCreation

}  // namespace vexa
