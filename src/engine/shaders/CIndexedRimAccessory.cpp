#include "engine/shaders/CIndexedRimAccessory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/graphics/CTexture.h"
#include "engine/shader/CShader.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using ShaderClass::kPS;
using ShaderClass::kVS;

const S_SHADER_PARAMETER_DESC kRimTableParameters[] = {
    {"cRimTbl", kVS | kPS, kParamFloat4, 64},     {"nRimExt", kVS | kPS, kParamFloat4, 64},
    {"vTkEmiTbl", kPS, kParamFloat4, 128},        {"vRflScrTbl", kVS | kPS, kParamFloat4, 128},
    {"vTrsScrTbl", kVS | kPS, kParamFloat4, 64},  {"bRimExpScl", kPS, kParamBool, 0},
};
const S_SHADER_PARAMETER_DESC kRimIndexParameters[] = {{"rmIndex", kVS | kPS, kParamInt, 0}};

const S_SHADER_PARAMETER_BLOCK* rimTableBlock() {
    static const S_SHADER_PARAMETER_BLOCK block = [] {
        S_SHADER_PARAMETER_BLOCK b;
        b.Link(nullptr, kRimTableParameters, CIndexedRimTable::kParameters);
        return b;
    }();
    return &block;
}

}  // namespace

CIndexedRimTable::CIndexedRimTable() {
    for (std::uint32_t i = 0; i < kEntries; ++i) {
        std::fill(colour[i], colour[i] + 4, 2.0f);
        extra[i][0] = extra[i][1] = extra[i][3] = 0;
        extra[i][2] = 0xFFFFFFFFu;
        std::fill(transmission[i], transmission[i] + 4, 1.0f);
    }
    for (auto& r : reflection) std::fill(r, r + 4, 1.0f);
}

CIndexedRimTable::~CIndexedRimTable() {
    ShaderClass::Hold<CResource>(textureHolder, nullptr);
    CShaderParameterSet::Release(set);
    set = nullptr;
}

CIndexedRimTable* CIndexedRimTable::Create(IMemoryAllocator* from) {
    CIndexedRimTable* table = CFeatureParameter::Create(from);
    if (!table) return nullptr;
    table->set = CShaderParameterSet::Create(table->allocator, rimTableBlock(), 0);
    if (!table->set) {
        table->Release();
        return nullptr;
    }
    CShaderParameterSet* s = table->set;
    const bool bound = CShaderParameterSet::SetBlockDirect(s, kColour, table->colour, sizeof table->colour) &&
                       CShaderParameterSet::SetBlockDirect(s, kExtra, table->extra, sizeof table->extra) &&
                       CShaderParameterSet::SetBlockDirect(s, kEmission, table->emission, sizeof table->emission) &&
                       CShaderParameterSet::SetBlockDirect(s, kReflection, table->reflection,
                                                           sizeof table->reflection) &&
                       CShaderParameterSet::SetBlockDirect(s, kTransmission, table->transmission,
                                                           sizeof table->transmission);
    if (!bound) {
        table->Release();
        return nullptr;
    }
    return table;
}

void CIndexedRimTable::Write(std::uint32_t p, void* rows, std::uint32_t e, const void* value, std::uint32_t n,
                             bool words) {
    auto* row = static_cast<std::uint8_t*>(rows) + 16 * std::size_t(e);
    bool same = true;
    for (std::uint32_t k = 0; k < n; ++k) {
        if (words) {
            std::uint32_t a, b;
            std::memcpy(&a, row + 4 * k, 4);
            std::memcpy(&b, static_cast<const std::uint8_t*>(value) + 4 * k, 4);
            same = same && a == b;
        } else {
            float a, b;
            std::memcpy(&a, row + 4 * k, 4);
            std::memcpy(&b, static_cast<const std::uint8_t*>(value) + 4 * k, 4);
            same = same && a == b;
        }
    }
    if (same) return;
    std::memcpy(row, value, 4 * n);
    if (!set) return;
    S_SHADER_PARAMETER_RECORD* r = set->record(p);
    if (r->source == kSourceNone) return;
    const std::uint32_t first = r->dirtyCount ? std::min<std::uint32_t>(r->dirtyFirst, e) : e;
    const std::uint32_t end = r->dirtyCount ? std::max<std::uint32_t>(r->dirtyFirst + r->dirtyCount, e + 1) : e + 1;
    r->dirtyFirst = std::uint16_t(first);
    r->dirtyCount = std::uint16_t(end - first);
    set->dirtyMask |= std::uint64_t(1) << p;
}

void CIndexedRimTable::SetColour(std::uint32_t i, const float value[4]) {
    if (i < kEntries && value) Write(kColour, colour, i, value, 4, false);
}

void CIndexedRimTable::SetExtraX(std::uint32_t i, std::uint32_t value) {
    if (i >= kEntries) return;
    std::uint32_t words[4] = {value, extra[i][1], extra[i][2], extra[i][3]};
    Write(kExtra, extra, i, words, 4, true);
}

void CIndexedRimTable::SetExtraY(std::uint32_t i, std::uint32_t value) {
    if (i >= kEntries) return;
    std::uint32_t words[4] = {extra[i][0], value, extra[i][2], extra[i][3]};
    Write(kExtra, extra, i, words, 4, true);
}

void CIndexedRimTable::SetExtraZ(std::uint32_t i, std::uint32_t value) {
    if (i >= kEntries) return;
    std::uint32_t words[4] = {extra[i][0], extra[i][1], value, extra[i][3]};
    Write(kExtra, extra, i, words, 4, true);
}

void CIndexedRimTable::SetEmission(std::uint32_t i, const float first[4], const float second[4]) {
    if (i >= kEntries || !first || !second) return;
    Write(kEmission, emission, 2 * i, first, 4, false);
    Write(kEmission, emission, 2 * i + 1, second, 4, false);
}

void CIndexedRimTable::SetReflection(std::uint32_t i, const float first[4], const float second[4]) {
    if (i >= kEntries || !first || !second) return;
    Write(kReflection, reflection, 2 * i, first, 4, false);
    Write(kReflection, reflection, 2 * i + 1, second, 4, false);
}

void CIndexedRimTable::SetTransmission(std::uint32_t i, const float value[3]) {
    if (i < kEntries && value) Write(kTransmission, transmission, i, value, 3, false);
}

void CIndexedRimTable::SetTexture(std::uint64_t handle, CResource* holder) {
    ShaderClass::Hold(textureHolder, holder);
    textureHandle = handle;
}

void CIndexedRimTable::SetTexture(CTexture* texture) {
    SetTexture(texture ? reinterpret_cast<std::uint64_t>(&texture->body) : 0, texture);
}

CIndexedRimAccessory::~CIndexedRimAccessory() { ShaderClass::Hold<CIndexedRimTable>(table, nullptr); }

const S_SHADER_PARAMETER_BLOCK* CIndexedRimAccessory::LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) {
    block.Link(previous, kRimIndexParameters, 1);
    return &block;
}

CShaderParameterSet* CIndexedRimAccessory::GetSharedParameterSet(IMemoryAllocator*) {
    return table ? table->set : nullptr;
}

bool CIndexedRimAccessory::InitializeParameters(CShader* shader) {
    if (CShaderParameterSet* set = shader ? shader->parameterSet : nullptr)
        CShaderParameterSet::SetInt(set, block.baseIndex, 0);
    return true;
}

void CIndexedRimAccessory::CommitChanges(CShader* shader) {
    if (shader && table) ShaderClass::PutTextureOfKind(shader, 65, table->textureHandle);
}

CShaderAccessory* CIndexedRimAccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC*,
                                                         CShaderProgram*) {
    if (!memory) return nullptr;
    auto* a = new (memory) CIndexedRimAccessory();
    ShaderClass::Hold(a->table, CIndexedRimTable::GetDefault());
    return a;
}

void CIndexedRimAccessoryCreator::Register() { static CIndexedRimAccessoryCreator creator; }

}  // namespace vexa
