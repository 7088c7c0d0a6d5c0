#include "engine/shaders/CMaterialBankShader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/CMaterialBank.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using PSet = CShaderParameterSet;
namespace BankP = bankparam;
using ShaderClass::kPS;

const S_SHADER_PARAMETER_DESC kBankDescs[] = {
    {"MBNum", 0, kParamInt, 0},   {"MBIdx", 0, kParamInt, 4},   {"rDirt", kPS, kParamFloat, 0},
    {"MBOff", kPS, kParamFloat4, 4}, {"MBSiz", kPS, kParamFloat4, 4}, {"MBsc", kPS, kParamFloat4, 4},
    {"MBAmb", kPS, kParamFloat4, 4},
};
const S_SHADER_PARAMETER_BLOCK kBankBlock = {nullptr, 0, 7, kBankDescs};

using ShaderClass::Word;

}  // namespace

const S_SHADER_PARAMETER_BLOCK* CMaterialBankShader::OwnParameters() { return &kBankBlock; }

CMaterialBankShader::~CMaterialBankShader() { SetBank(nullptr); }

void CMaterialBankShader::SetBank(CMaterialBank* bank) {
    if (bank == bank_) return;
    if (bank) bank->AddRef();
    if (bank_) bank_->Release();
    bank_ = bank;
}

bool CMaterialBankShader::LoadBankFromProgram() {
    if (!program) return false;
    namespace H = ShaderProgramHeader;
    const std::uint32_t at = program->Word(H::kMaterialBlock);
    const std::uint32_t end = program->Word(H::kByteCodeOffset);
    if (!at || end <= at) return false;
    CMaterialBank* bank = CMaterialBank::Read(static_cast<const std::uint8_t*>(program->At(at)), end - at, true,
                                              device, allocator);
    SetBank(bank);
    if (bank) bank->Release();
    return bank != nullptr;
}

bool CMaterialBankShader::InitializeParameters() {
    if (!CShader::InitializeParameters()) return false;
    LoadBankFromProgram();
    PSet* p = parameterSet;
    PSet::SetBlock(p, BankP::MBSiz, sizes_, 64);
    PSet::SetBlock(p, BankP::MBsc, scales_, 64);
    PSet::SetBlock(p, BankP::MBAmb, ambients_, 64);
    PSet::SetBlock(p, BankP::MBOff, offsets_, 64);
    PSet::SetFloat(p, BankP::rDirt, 1.0f);
    PSet::SetInt(p, BankP::MBNum, 1);
    const std::int32_t zero[4] = {};
    PSet::SetIntArray(p, BankP::MBIdx, 0, 4, zero);
    // The defaults count as a change, so the first commit copies.
    ShaderClass::MarkDirty(p, BankP::MBNum);
    return true;
}

void CMaterialBankShader::CopyRecords() {
    PSet* p = parameterSet;
    const std::int32_t num = ShaderClass::Ints(p, BankP::MBNum)[0];
    const std::uint32_t n = std::uint32_t(std::clamp(num, 0, 4));
    ShaderClass::SetKeyWord(this, 0, n);
    const std::int32_t* idx = ShaderClass::Ints(p, BankP::MBIdx);
    for (std::uint32_t i = 0; i < n; ++i) {
        const S_MATERIAL_BANK_RECORD* r = idx[i] >= 0 ? bank_->Record(std::uint32_t(idx[i])) : nullptr;
        if (r) {
            std::copy(r->offset, r->offset + 4, offsets_ + 4 * i);
            std::copy(r->size, r->size + 4, sizes_ + 4 * i);
            for (int c = 0; c < 3; ++c) std::memcpy(scales_ + 4 * i + c, &r->scale[c], 4);
            scales_[4 * i + 3] = 1.0f;
            std::copy(r->ambient, r->ambient + 4, ambients_ + 4 * i);
        } else {
            std::fill(sizes_ + 4 * i, sizes_ + 4 * i + 4, 0.0f);
            std::fill(scales_ + 4 * i, scales_ + 4 * i + 3, 0.0f);
            scales_[4 * i + 3] = 1.0f;
            std::fill(ambients_ + 4 * i, ambients_ + 4 * i + 4, 0.0f);
        }
    }
    for (std::uint32_t k : {BankP::MBOff, BankP::MBSiz, BankP::MBsc, BankP::MBAmb}) ShaderClass::MarkRows(p, k, n);
}

void CMaterialBankShader::CommitChanges() {
    if (lit_) ShaderClass::VertexKeyStep(this, 4);
    PSet* p = parameterSet;
    const bool copy = bank_ && (ShaderClass::IsDirty(p, BankP::MBNum) || ShaderClass::IsDirty(p, BankP::MBIdx));
    if (copy) CopyRecords();
    // CPU-only values: nothing to upload.
    ShaderClass::ClearDirty(p, BankP::MBNum);
    ShaderClass::ClearDirty(p, BankP::MBIdx);
    if (program && program->SelectorCount(6) > 1) {
        // The inputs of kinds 128 and 129 choose key words 2 and 1.
        ShaderClass::SetKeyWord(this, 2, ShaderClass::InputKindKey(this, 128));
        ShaderClass::SetKeyWord(this, 1, ShaderClass::InputKindKey(this, 129));
    }
    const bool reselect = (flags & kFlagVariantDirty) != 0;
    if (reselect) SelectVariant(), flags &= ~kFlagVariantDirty;
    UpdateTechnique();
    const std::uint32_t slot = ShaderClass::SlotOfKind(this, 130);
    if (slot < 16) pixelTextures[slot] = bank_ ? bank_->TextureView() : 0;
    if (copy && reselect) CopyRecords();
    CShader::CommitChanges();
}

bool CMaterialBankShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    const bool bothAny = Word(a, 2) == 0xFFFFFFFFu && Word(b, 2) == 0xFFFFFFFFu;
    if (!bothAny && Word(a, 0) != Word(b, 0)) return false;
    return ShaderClass::EqualOrAOne(Word(a, 1), Word(b, 1)) && ShaderClass::EqualOrAOne(Word(a, 2), Word(b, 2));
}

bool CLitMaterialBankShader::VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) {
    if (!CMaterialBankShader::VariantKeyMatches(a, b)) return false;
    return Word(a, 3) == Word(b, 3) && (Word(a, 5) != 0) == (Word(b, 5) != 0) && ShaderClass::EqualOrAOne(Word(a, 4), Word(b, 4));
}

void CMaterialBankShader::SetKeyWord1(std::uint32_t value) { ShaderClass::SetKeyWord(this, 1, value); }
std::uint32_t CMaterialBankShader::KeyWord1() const { return ShaderClass::KeyWord(this, 1, true, 0xFFFFFFFFu); }
std::uint32_t CMaterialBankShader::KeyWord2() const { return ShaderClass::KeyWord(this, 2, true, 0); }

std::uint32_t CMaterialBankShader::GetChoiceCount(std::uint32_t parameter) const {
    if (parameter == BankP::MBIdx) return bank_ ? bank_->Count() : 0;
    return 0;
}

std::uint32_t CMaterialBankShader::GetChoiceName(char* buffer, std::uint32_t size, std::uint32_t parameter,
                                                 std::uint32_t index) const {
    if (parameter != BankP::MBIdx || !buffer || size == 0) return 0;
    buffer[0] = 0;
    if (!bank_ || index >= bank_->Count()) return 0;
    if (bank_->HasNames()) {
        const std::uint32_t length = bank_->NameLength(index);
        if (length >= size) return 0;
        std::memcpy(buffer, bank_->Name(index), length);
        buffer[length] = 0;
        return length;
    }
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%u", index);
    if (length <= 0 || std::uint32_t(length) >= size) return 0;
    std::memcpy(buffer, digits, std::size_t(length) + 1);
    return std::uint32_t(length);
}

void CMaterialBankShader::ApplyParameterList(const S_SHADER_PARAMETER_ENTRY* entries, std::uint32_t count) {
    if (!entries) return;
    for (std::uint32_t e = 0; e < count; ++e)
        if (entries[e].name) SetParameterByName(entries[e].name, entries[e].type, entries[e].count, entries[e].data);
    if (!bank_ || !bank_->HasNames()) return;
    const S_SHADER_PARAMETER_ENTRY* indices = nullptr;
    for (std::uint32_t e = 0; e < count; ++e)
        if (entries[e].name && std::strcmp(entries[e].name, "MBIdx") == 0) indices = &entries[e];
    if (!indices) return;
    const std::uint32_t most = std::min<std::uint32_t>(indices->count, 4);
    for (std::uint32_t e = 0; e < count; ++e) {
        if (!entries[e].name || std::strcmp(entries[e].name, "MBName") != 0 || !entries[e].data) continue;
        const std::string text(static_cast<const char*>(entries[e].data));
        std::uint32_t element = 0;
        std::size_t at = 0;
        while (element < most && at <= text.size()) {
            std::size_t end = text.find_first_of("\r\n", at);
            if (end == std::string::npos) end = text.size();
            const std::string name = text.substr(at, end - at);
            const std::uint32_t found = bank_->FindIndex(name.c_str());
            if (found != 0xFFFFFFFFu) {
                const std::int32_t v = std::int32_t(found);
                PSet::SetIntArray(parameterSet, BankP::MBIdx, element, 1, &v);
            }
            ++element;
            if (end >= text.size()) break;
            at = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
        }
    }
}

}  // namespace vexa
