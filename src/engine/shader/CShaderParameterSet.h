#pragma once
// The CPU-side values of a shader's named constants, with what is needed to
// upload only what changed: a dirty bit per parameter, a dirty element range
// per array, and per stage where the parameter lives in the constant buffers
// of the bound program variant. A set is described by a chain of static
// descriptor blocks (a shader's own parameters, its accessories', its
// material's) and lives in one allocation: the header, then one record per
// parameter, then any bytes the creator asked for.
#include <cstdint>

namespace vexa {

class IMemoryAllocator;
class CDeviceShader;
class CDisplayList;
class CRegisterBitmap;

// Type codes of parameters.
enum ShaderParamType : std::uint8_t {
    kParamNone = 0,
    kParamFloat = 1,
    kParamFloat2 = 2,
    kParamFloat3 = 3,
    kParamFloat4 = 4,
    kParamInt = 5,
    kParamBool = 6,
    kParamMatrix = 7,
};
// Bytes of one element of a type code (0 for codes outside 0..7).
std::uint32_t ShaderParamElementSize(std::uint32_t type);

// Stage order of the shader core's per-stage fields and stage masks.
enum ShaderStage : std::uint32_t {
    kStageVertex = 0,
    kStagePixel,
    kStageHull,
    kStageDomain,
    kStageGeometry,
    kStageCompute,
    kShaderStages
};

struct S_SHADER_PARAMETER_DESC {
    const char* name;
    std::uint8_t stageMask;  // bit per ShaderStage; 0 = CPU only
    std::uint8_t type;
    std::uint16_t elementCount;  // 0 = a single value
};

struct S_SHADER_PARAMETER_BLOCK {
    const S_SHADER_PARAMETER_BLOCK* parent = nullptr;
    std::uint32_t baseIndex = 0;
    std::uint32_t count = 0;
    const S_SHADER_PARAMETER_DESC* descriptors = nullptr;

    // Fills a block stacked on `below` (which may be null).
    void Link(const S_SHADER_PARAMETER_BLOCK* below, const S_SHADER_PARAMETER_DESC* descs, std::uint32_t n) {
        parent = below;
        baseIndex = below ? below->baseIndex + below->count : 0;
        count = n;
        descriptors = descs;
    }
};

// Where a parameter's value comes from.
enum ShaderValueSource : std::uint16_t {
    kSourceNone = 0,
    kSourceInline = 1,
    kSourceBlock = 2,
    kSourceMultiBuffer = 3,
    kSourceBlockDirect = 4,
    kSourceLightSetup = 5,  // no storage: the light set-up writes the values itself
};

struct S_SHADER_PARAMETER_RECORD {
    std::uint32_t packed[kShaderStages];    // slot word in the bound variant, 0 = not bound
    std::uint32_t registers[kShaderStages];  // binding key: slot and offset, count 1
    std::uint16_t bound[kShaderStages];      // element count the variant declares
    std::int16_t local[kShaderStages];       // position among the stage's parameters, -1 = none
    std::int16_t type;
    std::uint16_t source;
    std::uint16_t elementCount;
    std::uint16_t dirtyFirst;
    std::uint16_t dirtyCount;
    std::uint16_t extraStages;  // bit 0 hull, 1 domain, 2 geometry, 3 compute
    union {
        float f[4];
        std::int32_t i[4];
        std::uint8_t bytes[16];
        struct {
            void* data;
            std::uint32_t size;
            std::int32_t headerDistance;  // multi-buffer copies: header - data
        } storage;
    } value;
};

// The prefix of a listed set: which parameters are switched on.
struct S_SHADER_ACTIVE_LIST {
    static constexpr std::uint32_t kMaxActive = 52;
    std::uint64_t mask;
    std::uint32_t count;
    std::uint8_t indices[kMaxActive];
};

// A stage binding table: for one program variant and stage, where each
// parameter of each taking-part set lives, set after set.
struct S_STAGE_BINDING_ENTRY {
    std::uint32_t packed;
    std::uint32_t registers;
    std::uint16_t elementCount;
};
struct S_STAGE_BINDING_TABLE {
    CDeviceShader* program;
    std::uint32_t capacity;
    std::uint32_t stage;
    S_STAGE_BINDING_ENTRY* entries() { return reinterpret_cast<S_STAGE_BINDING_ENTRY*>(this + 1); }
    const S_STAGE_BINDING_ENTRY* entries() const {
        return reinterpret_cast<const S_STAGE_BINDING_ENTRY*>(this + 1);
    }

    // Room for max(capacity, 1) entries, holding a reference on the stage
    // shader; null when the allocation fails.
    static S_STAGE_BINDING_TABLE* Create(std::uint32_t capacity, CDeviceShader* program, std::uint32_t stage,
                                         IMemoryAllocator* allocator);
    static void Destroy(S_STAGE_BINDING_TABLE* table, IMemoryAllocator* allocator);
};

// A placement table entry of a stage shader: {placed flag, byte offset,
// element count}.
struct S_PLACEMENT_ENTRY {
    std::uint32_t placed;
    std::uint32_t offset;
    std::uint32_t elementCount;
};

class CShaderParameterSet {
public:
    static constexpr std::uint32_t kMaxParameters = 64;

    std::uint64_t dirtyMask;
    std::uint64_t boundMask;
    const CDeviceShader* lastProgram[kShaderStages];
    const S_SHADER_PARAMETER_BLOCK* top;
    IMemoryAllocator* owner;
    std::uint32_t refCount;
    std::uint32_t parameterCount;
    std::uint32_t stageCounts[kShaderStages];
    std::uint32_t listed;  // 1 when an active list sits before the set

    S_SHADER_PARAMETER_RECORD* records() { return reinterpret_cast<S_SHADER_PARAMETER_RECORD*>(this + 1); }
    const S_SHADER_PARAMETER_RECORD* records() const {
        return reinterpret_cast<const S_SHADER_PARAMETER_RECORD*>(this + 1);
    }
    S_SHADER_PARAMETER_RECORD* record(std::uint32_t i) { return records() + i; }
    const S_SHADER_PARAMETER_RECORD* record(std::uint32_t i) const { return records() + i; }
    // The bytes the creator asked for behind the records.
    void* extra() { return records() + parameterCount; }
    S_SHADER_ACTIVE_LIST* activeList() {
        return listed ? reinterpret_cast<S_SHADER_ACTIVE_LIST*>(this) - 1 : nullptr;
    }
    const S_SHADER_ACTIVE_LIST* activeList() const {
        return listed ? reinterpret_cast<const S_SHADER_ACTIVE_LIST*>(this) - 1 : nullptr;
    }

    // Bytes Initialize needs for a chain (header and records); 0 when the
    // chain names more than 64 parameters.
    static std::uint64_t RequiredSize(const S_SHADER_PARAMETER_BLOCK* top);
    static constexpr std::uint64_t ListedPrefixSize() { return sizeof(S_SHADER_ACTIVE_LIST); }

    // One block (tag 6) for header, records and extra bytes; a null
    // allocator means the engine's default. Null when the allocation fails
    // or the chain names more than 64 parameters.
    static CShaderParameterSet* Create(IMemoryAllocator* allocator, const S_SHADER_PARAMETER_BLOCK* top,
                                       std::uint32_t extraBytes);
    // The same in memory owned by someone else (also rebuilds a set in
    // place); null for more than 64 parameters.
    static CShaderParameterSet* Initialize(void* memory, const S_SHADER_PARAMETER_BLOCK* top);
    // A listed set: the active-list prefix at `memory`, the set behind it.
    static CShaderParameterSet* InitializeWithActiveList(void* memory, const S_SHADER_PARAMETER_BLOCK* top);
    static void AddRef(CShaderParameterSet* set) {
        if (set) ++set->refCount;
    }
    // At 0 an owned set returns its memory; a set without owner is left.
    static void Release(CShaderParameterSet* set);

    static std::int32_t FindParameter(const S_SHADER_PARAMETER_BLOCK* top, const char* name);
    static std::int32_t FindHandle(const S_SHADER_PARAMETER_BLOCK* top, const char* name);
    // The index a stored handle names in this set, checked against `name`
    // (null: unchecked); -1 when neither the index nor the position within
    // a block holds that name.
    static std::int32_t FindIndexByHandle(const CShaderParameterSet* set, std::uint32_t handle, const char* name);
    static std::int32_t ResolveHandle(const CShaderParameterSet* set, std::uint32_t handle, const char* name);

    // Setters answer false (and change nothing) for an index beyond the
    // set, a wrong type, elements beyond the array or its storage, and
    // values that need storage none was bound for.
    static bool SetFloat(CShaderParameterSet* set, std::uint32_t i, float v);
    static bool SetFloat2(CShaderParameterSet* set, std::uint32_t i, const float* v);
    static bool SetFloat3(CShaderParameterSet* set, std::uint32_t i, const float* v);
    static bool SetFloat4(CShaderParameterSet* set, std::uint32_t i, const float* v);
    static bool SetInt(CShaderParameterSet* set, std::uint32_t i, std::int32_t v);
    static bool SetMatrix(CShaderParameterSet* set, std::uint32_t i, const float* m);
    static bool SetValue(CShaderParameterSet* set, std::uint32_t i, std::uint32_t type, const void* v);

    static bool SetFloatArray(CShaderParameterSet* set, std::uint32_t i, std::uint32_t first, std::uint32_t count,
                              const float* v);
    static bool SetFloat2Array(CShaderParameterSet* set, std::uint32_t i, std::uint32_t first,
                               std::uint32_t count, const float* v);
    static bool SetFloat3Array(CShaderParameterSet* set, std::uint32_t i, std::uint32_t first,
                               std::uint32_t count, const float* v);
    static bool SetFloat4Array(CShaderParameterSet* set, std::uint32_t i, std::uint32_t first,
                               std::uint32_t count, const float* v);
    static bool SetIntArray(CShaderParameterSet* set, std::uint32_t i, std::uint32_t first, std::uint32_t count,
                            const std::int32_t* v);
    static bool SetBoolArray(CShaderParameterSet* set, std::uint32_t i, std::uint32_t first, std::uint32_t count,
                             const std::int32_t* v);
    static bool SetMatrixArray(CShaderParameterSet* set, std::uint32_t i, std::uint32_t first,
                               std::uint32_t count, const float* v);
    static bool SetArray(CShaderParameterSet* set, std::uint32_t i, std::uint32_t type, std::uint32_t first,
                         std::uint32_t count, const void* v);

    static bool SetBlock(CShaderParameterSet* set, std::uint32_t i, void* data, std::uint32_t size);
    static bool SetBlockDirect(CShaderParameterSet* set, std::uint32_t i, void* data, std::uint32_t size);
    // `header`: u32 copy size, u32, u32 current copy, u32, then the copies.
    static bool SetMultiBuffer(CShaderParameterSet* set, std::uint32_t i, void* header);

    static void MarkAllDirty(CShaderParameterSet* set);
    static void SetActiveMask(CShaderParameterSet* set, std::uint64_t mask);

    // ---- register placement: -1 when every parameter of the stage found
    // room, else the parameter (or list position) that did not ----
    static std::int32_t Place(CShaderParameterSet* set, std::uint32_t stage, const S_PLACEMENT_ENTRY* table,
                              std::int32_t base, CRegisterBitmap* bitmap);
    static std::int32_t PlaceListed(CShaderParameterSet* set, std::uint32_t stage, const S_PLACEMENT_ENTRY* table,
                                    std::int32_t base, CRegisterBitmap* bitmap);

    // ---- binding to a stage binding table and recording uploads ----
    static void Bind(CShaderParameterSet* set, std::uint32_t stage, const S_STAGE_BINDING_TABLE* table,
                     std::uint32_t offset, bool force);
    static void BindListed(CShaderParameterSet* set, std::uint32_t stage, const S_STAGE_BINDING_TABLE* table,
                           std::uint32_t offset, bool force);
    // Uploads the masked records bound in the stage (packed form) and resets
    // their dirty ranges.
    static void Write(CShaderParameterSet* set, std::uint32_t stage, CDisplayList* list, std::uint64_t mask);
    static void WriteListed(CShaderParameterSet* set, std::uint32_t stage, CDisplayList* list,
                            std::uint64_t mask);
    // All-stage uploads of the render context's commit: vertex, pixel and,
    // for records with extra-stage flags, hull, domain, geometry and compute;
    // packed form where the stage has a packed word, else register form.
    // The direct form walks bit i = parameter i, the listed form the active
    // list in order.
    static void UploadDirect(CShaderParameterSet* set, CDisplayList* list, std::uint64_t mask);
    static void UploadListed(CShaderParameterSet* set, CDisplayList* list, std::uint64_t mask);
    static void ClearDirtyDirect(CShaderParameterSet* set, std::uint64_t mask);
    static void ClearDirtyListed(CShaderParameterSet* set, std::uint64_t mask);
    static void WritePacked(std::uint32_t stage, CDisplayList* list, const S_SHADER_PARAMETER_RECORD* r);
    static void WriteRegisters(std::uint32_t stage, CDisplayList* list, const S_SHADER_PARAMETER_RECORD* r);
    // Writes `count` float4 of `data` straight into every stage that binds
    // parameter i (at most its bound count there); the dirty range stays.
    static void WriteArray(CDisplayList* list, const CShaderParameterSet* set, std::uint32_t i, std::uint32_t count,
                           const float* data);
    // Re-binds against a whole-pipeline layout: `counts` per stage (bit 15 =
    // the stage is not governed), `entries` the stages' blocks one after
    // another, `offsets` where this set starts within each stage's block.
    static void BindStageLayout(CShaderParameterSet* set, const std::uint32_t* counts,
                                const S_STAGE_BINDING_ENTRY* entries, const std::uint32_t* offsets, bool listed);

    // Fills table entries from `position` for every parameter used in the
    // stage whose bit is in `mask`; false when the table is full.
    static bool FillTable(const CShaderParameterSet* set, S_STAGE_BINDING_TABLE* table, std::uint32_t* position,
                          std::uint64_t mask);

    static bool BindsInStage(const S_SHADER_PARAMETER_RECORD& r, std::uint32_t stage) { return r.local[stage] >= 0; }
};

// Handle bits of a parameter handle: 0..7 index, 8..13 position in block.
constexpr std::uint32_t ShaderHandleIndex(std::uint32_t handle) { return handle & 0xFF; }

}  // namespace vexa
