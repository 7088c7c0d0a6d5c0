#pragma once
// Table-driven rim lighting: one process-wide rim table of 64 entries
// (colour, integer extras, emission, reflection and transmission screen
// values) in its own parameter set, plus one texture. A material picks its
// entry with `rmIndex`; its "IndexedRim" accessory hands the table's set to
// the shader so the table is uploaded with the shader's constants.
#include <cstdint>

#include "engine/shader/CFeatureParameter.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

class CTexture;

// Drawing thread only. Entry indices outside 0 .. 63 are ignored.
class CIndexedRimTable : public CFeatureParameter<CIndexedRimTable> {
public:
    static constexpr std::uint32_t kEntries = 64;
    enum : std::uint32_t { kColour, kExtra, kEmission, kReflection, kTransmission, kExpScale, kParameters };

    // Count 1, with its parameter set; null when the allocation or the set
    // fails.
    static CIndexedRimTable* Create(IMemoryAllocator* allocator);

    void SetColour(std::uint32_t i, const float value[4]);
    void SetExtraX(std::uint32_t i, std::uint32_t value);
    void SetExtraY(std::uint32_t i, std::uint32_t value);
    void SetExtraZ(std::uint32_t i, std::uint32_t value);
    void SetEmission(std::uint32_t i, const float first[4], const float second[4]);
    void SetReflection(std::uint32_t i, const float first[4], const float second[4]);
    void SetTransmission(std::uint32_t i, const float value[3]);
    // Zero (or null) for an index outside the table.
    std::uint32_t GetExtraX(std::uint32_t i) const { return i < kEntries ? extra[i][0] : 0; }
    std::uint32_t GetExtraY(std::uint32_t i) const { return i < kEntries ? extra[i][1] : 0; }
    std::uint32_t GetExtraZ(std::uint32_t i) const { return i < kEntries ? extra[i][2] : 0; }
    const float* GetColour(std::uint32_t i) const { return i < kEntries ? colour[i] : nullptr; }
    // Reference exchange on the holder; the handle is kept as given.
    void SetTexture(std::uint64_t handle, CResource* holder);
    // The texture object itself as holder, its body as handle (null: none).
    void SetTexture(CTexture* texture);

    CShaderParameterSet* set = nullptr;
    float colour[kEntries][4];
    std::uint32_t extra[kEntries][4];
    float emission[2 * kEntries][4] = {};
    float reflection[2 * kEntries][4];
    float transmission[kEntries][4];
    CResource* textureHolder = nullptr;
    std::uint64_t textureHandle = 0;

private:
    friend class CFeatureParameter<CIndexedRimTable>;
    CIndexedRimTable();
    ~CIndexedRimTable() override;
    // Stores the first n components of row `e` of parameter `p`'s array and
    // widens its dirty range when one differs (floats compare as floats,
    // words as words).
    void Write(std::uint32_t p, void* rows, std::uint32_t e, const void* value, std::uint32_t n, bool words);
};

class CIndexedRimAccessory : public CShaderAccessory {
public:
    ~CIndexedRimAccessory() override;
    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    CShaderParameterSet* GetSharedParameterSet(IMemoryAllocator* allocator) override;
    bool InitializeParameters(CShader* shader) override;
    void CommitChanges(CShader* shader) override;

    CIndexedRimTable* table = nullptr;
    S_SHADER_PARAMETER_BLOCK block;
};

class CIndexedRimAccessoryCreator : public CShaderAccessoryCreator {
public:
    CIndexedRimAccessoryCreator() : CShaderAccessoryCreator("IndexedRim") {}
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC*) override { return 1; }
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return sizeof(CIndexedRimAccessory); }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC*, CShaderProgram*) override;
    static void Register();
};

}  // namespace vexa
