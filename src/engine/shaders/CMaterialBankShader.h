#pragma once
// Material bank shaders: up to four sub-materials picked from the bank the
// program carries, by index or by name; the chosen records are copied into
// the shader's parameter arrays before each draw.
#include <cstdint>

#include "engine/shader/CShader.h"

namespace vexa {

class CMaterialBank;
struct S_SHADER_PARAMETER_BLOCK;

namespace bankparam {
enum : std::uint32_t { MBNum = 0, MBIdx, rDirt, MBOff, MBSiz, MBsc, MBAmb };
}

// An entry of a parameter list set by name: {name, type, count, data}.
struct S_SHADER_PARAMETER_ENTRY {
    const char* name;
    std::uint32_t type;
    std::uint32_t count;
    const void* data;
};

class CMaterialBankShader : public CShader {
public:
    explicit CMaterialBankShader(CShaderContext* context) : CShader(context) {}
    ~CMaterialBankShader() override;

    static const S_SHADER_PARAMETER_BLOCK* OwnParameters();

    bool InitializeParameters() override;
    void CommitChanges() override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;

    // Choices of a parameter of the own set: for MBIdx the bank's records.
    std::uint32_t GetChoiceCount(std::uint32_t parameter) const;
    std::uint32_t GetChoiceName(char* buffer, std::uint32_t size, std::uint32_t parameter,
                                std::uint32_t index) const;
    // Sets the listed parameters by name; with a named bank, "MBName" texts
    // (names separated by line ends) pick MBIdx elements by record name.
    void ApplyParameterList(const S_SHADER_PARAMETER_ENTRY* entries, std::uint32_t count);

    void SetBank(CMaterialBank* bank);
    CMaterialBank* Bank() const { return bank_; }
    // Reads the bank from the program's data block; false when it has none
    // or it does not read (the shader then works without one).
    bool LoadBankFromProgram();
    void SetKeyWord1(std::uint32_t value);
    std::uint32_t KeyWord1() const;
    std::uint32_t KeyWord2() const;

protected:
    // Copies the chosen records into the four arrays.
    void CopyRecords();
    CMaterialBank* bank_ = nullptr;
    float offsets_[16] = {};
    float sizes_[16] = {};
    float scales_[16] = {};
    float ambients_[16] = {};
    bool lit_ = false;
};

// The lit variant: the vertex-key rule on key words 3 to 5 joins the key
// test, and its commit runs the vertex-key step on words 4 and 5 first.
class CLitMaterialBankShader : public CMaterialBankShader {
public:
    explicit CLitMaterialBankShader(CShaderContext* context) : CMaterialBankShader(context) { lit_ = true; }
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;
};

}  // namespace vexa
