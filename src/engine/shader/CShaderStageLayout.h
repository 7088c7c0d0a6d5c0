#pragma once
// One slot per parameter that each pipeline stage uses across a shader's
// parameter sets, merged from the stage binding tables of every variant
// compared, so that a stage whose variants place a parameter differently (or
// overlap two parameters) is marked as conflicting.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/shader/CRegisterBitmap.h"

namespace vexa {

class CDeviceShader;
class CShaderParameterSet;
class IMemoryAllocator;
struct S_STAGE_BINDING_TABLE;

// The sets a shader draws with, in binding order: the context's four fixed
// sets, its system set, the shader's own set and four accessory sets (the
// last five may be null), and the program's system-parameter mask.
struct S_STAGE_LAYOUT_SOURCES {
    CShaderParameterSet* sets[10] = {};
    std::uint64_t systemMask = 0;
};

// Entries a stage binding table of a variant needs for these sets: the
// context's fixed sets, the masked system parameters, the shader's own and
// accessory sets.
std::uint32_t StageEntryCount(const S_STAGE_LAYOUT_SOURCES& sources, std::uint32_t stage);
// A variant's stage binding table, filled set after set in binding order;
// null when the allocation or a fill fails (the table is released then).
S_STAGE_BINDING_TABLE* BuildStageBindingTable(const S_STAGE_LAYOUT_SOURCES& sources, CDeviceShader* program,
                                              std::uint32_t stage, IMemoryAllocator* allocator);

struct CShaderStageLayoutBuilder {
    CShaderParameterSet* sets[10];
    std::uint64_t systemMask;
    std::uint16_t totals[6];
    CRegisterBitmap bitmaps[6];

    static CShaderStageLayoutBuilder* Init(CShaderStageLayoutBuilder* builder, const S_STAGE_LAYOUT_SOURCES& sources);
};

class CShaderStageLayout : public CResource {
public:
    static constexpr std::uint32_t kNoConflict = 0xFFFFFFFFu;
    static constexpr std::uint16_t kUnchecked = 0x8000;

    struct Slot {
        std::uint32_t offset;  // 0 = not placed yet
        std::uint16_t elementCount;
    };

    // Null when no stage uses any parameter or the allocation fails; a null
    // allocator is the engine's default. Every stage starts marked.
    static CShaderStageLayout* Create(const S_STAGE_LAYOUT_SOURCES& sources, IMemoryAllocator* allocator);
    static void Reset(CShaderStageLayout* layout);
    // Merges one stage shader's table; false (and the stage marked) on a
    // conflict in any set but the shader's own.
    static bool Merge(CShaderStageLayout* layout, CShaderStageLayoutBuilder* builder, std::uint32_t stage,
                      const S_STAGE_BINDING_TABLE* table);
    static bool MergeVertex(CShaderStageLayout* l, CShaderStageLayoutBuilder* b, const S_STAGE_BINDING_TABLE* t) {
        return Merge(l, b, 0, t);
    }
    static bool MergePixel(CShaderStageLayout* l, CShaderStageLayoutBuilder* b, const S_STAGE_BINDING_TABLE* t) {
        return Merge(l, b, 1, t);
    }
    static bool MergeHull(CShaderStageLayout* l, CShaderStageLayoutBuilder* b, const S_STAGE_BINDING_TABLE* t) {
        return Merge(l, b, 2, t);
    }
    static bool MergeDomain(CShaderStageLayout* l, CShaderStageLayoutBuilder* b, const S_STAGE_BINDING_TABLE* t) {
        return Merge(l, b, 3, t);
    }
    static bool MergeGeometry(CShaderStageLayout* l, CShaderStageLayoutBuilder* b, const S_STAGE_BINDING_TABLE* t) {
        return Merge(l, b, 4, t);
    }
    static bool MergeCompute(CShaderStageLayout* l, CShaderStageLayoutBuilder* b, const S_STAGE_BINDING_TABLE* t) {
        return Merge(l, b, 5, t);
    }
    // One set's placements; the parameter that conflicts, or kNoConflict.
    // With a mask the set is the system set and only masked parameters count.
    static std::uint32_t MergeSet(CShaderStageLayout* layout, const CShaderParameterSet* set,
                                  const S_STAGE_BINDING_TABLE* table, std::uint32_t stage, std::uint32_t firstSlot,
                                  const std::uint64_t* systemMask, CRegisterBitmap* bitmap);

    void Destroy() override;

    std::uint64_t systemMask = 0;
    IMemoryAllocator* allocator = nullptr;
    std::uint16_t counts[6] = {};
    Slot* slots() { return reinterpret_cast<Slot*>(this + 1); }
    const Slot* slots() const { return reinterpret_cast<const Slot*>(this + 1); }
    std::uint32_t StageStart(std::uint32_t stage) const;

private:
    CShaderStageLayout() = default;
};

}  // namespace vexa
