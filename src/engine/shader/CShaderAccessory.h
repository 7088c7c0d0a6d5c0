#pragma once
// Shader accessories: optional material features attached to one shader,
// built from the accessory descriptions a program lists by the creator
// registered under the description's name. Creators live in one list sorted
// by name hash; accessories of a shader live in the shader's own block,
// chained in program order. Also the property table through which creators
// and accessories read a description's {name hash, value} pairs.
#include <cstdint>

namespace vexa {

class CResource;
class CShader;
class CShaderContext;
class CShaderParameterSet;
class CShaderProgram;
class IMemoryAllocator;
struct S_SHADER_ACCESSORY_DESC;
struct S_SHADER_COMPUTE_CONTEXT;
struct S_SHADER_PARAMETER_BLOCK;
struct S_SHADER_PROGRAM_PROPERTY;

class CShaderPropertyTable {
public:
    // The first property whose hash equals the hash of `name` (the text is
    // never compared); null for no table.
    static const S_SHADER_PROGRAM_PROPERTY* Find(const S_SHADER_ACCESSORY_DESC* table, const char* name);
    // The program's description (property group) of that name, or null.
    static const S_SHADER_ACCESSORY_DESC* FindGroup(const CShaderProgram* program, const char* name);
};

// Bit of a description's flags byte: no shader without this accessory.
constexpr std::uint32_t kAccessoryRequired = 2;

class CShaderAccessory {
public:
    CShaderAccessory() = default;
    CShaderAccessory(const CShaderAccessory&) = delete;
    CShaderAccessory& operator=(const CShaderAccessory&) = delete;
    // Never frees: accessories live inside their shader's allocation.
    virtual ~CShaderAccessory() = default;

    // Stacks the accessory's descriptor blocks on `previous` and returns the
    // top one; an accessory without parameters passes `previous` on.
    virtual const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) {
        return previous;
    }
    virtual CShaderParameterSet* GetSharedParameterSet(IMemoryAllocator*) { return nullptr; }
    virtual bool InitializeParameters(CShader*) { return true; }
    virtual bool BeginCompute(S_SHADER_COMPUTE_CONTEXT*, CShader*) { return true; }
    virtual bool Begin(CShader*) { return true; }
    virtual void EndCompute(S_SHADER_COMPUTE_CONTEXT*, CShader*) {}
    virtual void End(CShader*) {}
    virtual void CommitChangesCompute(S_SHADER_COMPUTE_CONTEXT*, CShader*) {}
    virtual void CommitChanges(CShader*) {}
    virtual void RegisterTextures(CShader*) {}
    virtual void SetTextureByKind(std::uint32_t, std::uint64_t, CResource*, CShader*) {}
    virtual bool IsNamed(const char* name, std::uint32_t hash) const;

    CShaderAccessory* next = nullptr;
    const S_SHADER_ACCESSORY_DESC* description = nullptr;
};

class CShaderAccessoryCreator {
public:
    // Registers the creator; the name is kept, not copied.
    explicit CShaderAccessoryCreator(const char* name);
    CShaderAccessoryCreator(const CShaderAccessoryCreator&) = delete;
    CShaderAccessoryCreator& operator=(const CShaderAccessoryCreator&) = delete;
    virtual ~CShaderAccessoryCreator();

    virtual std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) { return 0; }
    // Bytes of the accessory built for the description; 0 builds nothing.
    virtual std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) { return 0; }
    virtual CShaderAccessory* Construct(void*, const S_SHADER_ACCESSORY_DESC*, CShaderProgram*) { return nullptr; }
    virtual CShaderAccessory* Create(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram* program) {
        return Construct(memory, desc, program);
    }

    // The creator whose hash and name equal the description's; among equal
    // names the one registered last.
    static CShaderAccessoryCreator* Find(const S_SHADER_ACCESSORY_DESC* desc);
    static CShaderAccessoryCreator* First();

    std::uint32_t nameHash;
    const char* name;
    CShaderAccessoryCreator* next = nullptr;
};

// What a shader's accessories add: parameter entries and bytes of accessory
// memory (each accessory rounded up to 16).
struct S_ACCESSORY_TOTALS {
    std::uint32_t parameters = 0;
    std::uint64_t bytes = 0;
};

// The walks a shader makes over its accessory chain, in chain order.
namespace ShaderAccessories {
// False when a required accessory has no creator.
bool Count(const CShaderProgram* program, S_ACCESSORY_TOTALS* totals);
bool Count(const S_SHADER_ACCESSORY_DESC* const* descs, std::uint32_t n, S_ACCESSORY_TOTALS* totals);
// Builds the chain at `memory` (the program's descriptions, then the
// extra ones); false when a creator fails. `*head` is null for none.
bool Build(void* memory, CShaderProgram* program, const S_SHADER_ACCESSORY_DESC* const* extra, std::uint32_t n,
           CShaderAccessory** head);
const S_SHADER_PARAMETER_BLOCK* LinkParameterTables(CShaderAccessory* head, const S_SHADER_PARAMETER_BLOCK* own);
// Keeps the first four shared sets in `out`; answers how many there were.
std::uint32_t CollectSharedSets(CShaderAccessory* head, IMemoryAllocator* allocator, CShaderParameterSet* out[4]);
CShaderAccessory* Find(CShaderAccessory* head, const char* name);
void DestroyAll(CShaderAccessory* head);
}  // namespace ShaderAccessories

}  // namespace vexa
