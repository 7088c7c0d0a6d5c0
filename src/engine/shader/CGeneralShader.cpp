#include "engine/shader/CGeneralShader.h"

#include <cstring>
#include <vector>

#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/StageTextureList.h"

namespace vexa {

namespace {

namespace H = ShaderProgramHeader;
using MaterialSet = CShaderParameterSet;

constexpr std::uint16_t kMaterialAllocTag = 6;
constexpr std::uint32_t kVersion4000 = 0x30303034, kVersion5000 = 0x30303035;
// One constant buffer: no parameter can be bound beyond it.
constexpr std::uint64_t kMaxParameterBytes = 4096 * 16;

std::uint32_t blockWord(const std::uint8_t* p, std::uint32_t at) {
    std::uint32_t v;
    std::memcpy(&v, p + at, 4);
    return v;
}
std::uint64_t materialRound(std::uint64_t n) { return (n + 15) & ~std::uint64_t(15); }

bool isIntegerParam(std::uint32_t type) { return type == kParamInt || type == kParamBool; }

// Bytes of storage a material parameter needs: arrays (but integer and
// boolean arrays of up to four, kept inline) and single matrices.
std::uint64_t storageSize(std::uint32_t type, std::uint32_t count) {
    if (count == 0) return type == kParamMatrix ? 64 : 0;
    if (isIntegerParam(type) && count <= 4) return 0;
    return std::uint64_t(ShaderParamElementSize(type)) * count;
}

struct MaterialParameter {
    const std::uint8_t* record;
    const char* name;
    std::uint32_t flags, type, count;
    std::uint64_t storage;
};

}  // namespace

const std::uint8_t* CGeneralShader::MaterialBlock() const {
    if (!program) return nullptr;
    const std::uint32_t at = program->Word(H::kMaterialBlock);
    if (!at) return nullptr;
    const auto* block = static_cast<const std::uint8_t*>(program->At(at));
    const std::uint32_t version = blockWord(block, 4);
    return version == kVersion4000 || version == kVersion5000 ? block : nullptr;
}

std::uint32_t CGeneralShader::MaterialTextureCount() const {
    const std::uint8_t* block = MaterialBlock();
    return block ? blockWord(block, 0x0C) : 0;
}

const std::uint8_t* CGeneralShader::TextureRecord(std::uint32_t i) const {
    const std::uint8_t* block = MaterialBlock();
    const std::uint8_t* table = block + blockWord(block, 0x18);
    return table + blockWord(table, 4 * i);
}

bool CGeneralShader::InitializeParameters() {
    if (!program) return false;
    const std::uint8_t* block = MaterialBlock();
    if (!block) return true;
    const std::uint32_t paramCount = blockWord(block, 0x08), textureCount = blockWord(block, 0x0C);
    const std::uint8_t* paramTable = block + blockWord(block, 0x14);

    std::vector<MaterialParameter> counted;
    std::uint64_t storageBytes = 0;
    for (std::uint32_t i = 0; i < paramCount; ++i) {
        const std::uint8_t* rec = paramTable + blockWord(paramTable, 4 * i);
        MaterialParameter p{rec, reinterpret_cast<const char*>(rec + blockWord(rec, 0x10)), blockWord(rec, 0), 0, 0, 0};
        if (p.flags & 0x8) continue;
        // What the shader or an accessory defines already keeps its entry.
        if (parameterSet && MaterialSet::FindParameter(parameterSet->top, p.name) >= 0) continue;
        p.type = blockWord(rec, 4) & 0xFF;
        p.count = blockWord(rec, 8) & 0xFFFF;
        p.storage = storageSize(p.type, p.count);
        if (p.storage > kMaxParameterBytes) return false;
        storageBytes += materialRound(p.storage);
        counted.push_back(p);
    }
    const S_SHADER_PARAMETER_BLOCK* parent = parameterSet ? parameterSet->top : nullptr;
    materialBlock.parent = parent;
    materialBlock.baseIndex = parent ? parent->baseIndex + parent->count : 0;
    materialBlock.count = std::uint32_t(counted.size());
    materialBlock.descriptors = nullptr;
    if (counted.empty() && textureCount == 0) return true;

    IMemoryAllocator* from = allocator;
    if (!from && CSystem::Get()) from = CSystem::Get()->GetAllocator();
    if (!from) return false;
    const std::uint64_t descBytes = materialRound(counted.size() * sizeof(S_SHADER_PARAMETER_DESC));
    std::uint64_t setBytes = 0;
    if (!counted.empty()) {
        setBytes = MaterialSet::RequiredSize(&materialBlock);  // the descriptors are not read for the size
        if (setBytes == 0) return false;                // more parameters than a set takes
        setBytes = materialRound(setBytes);
    }
    const std::uint64_t textureBytes = std::uint64_t(textureCount) * 8;
    const AllocInfo info{kMaterialAllocTag, 0, nullptr};
    auto* memory = static_cast<std::uint8_t*>(
        from->Alloc((counted.empty() ? 0 : descBytes + setBytes + storageBytes) + 2 * textureBytes, &info));
    if (!memory) return false;
    materialMemory = memory;
    std::uint8_t* cursor = memory;

    if (!counted.empty()) {
        auto* descs = reinterpret_cast<S_SHADER_PARAMETER_DESC*>(cursor);
        for (std::size_t k = 0; k < counted.size(); ++k) {
            const MaterialParameter& p = counted[k];
            std::uint8_t mask = 0;
            static const std::uint32_t kNotInStage[6] = {0x1, 0x2, 0x10, 0x20, 0x40, 0x80};
            for (std::uint32_t s = 0; s < 6; ++s)
                if (!(p.flags & kNotInStage[s])) mask |= std::uint8_t(1u << s);
            descs[k] = {p.name, mask, std::uint8_t(p.type), std::uint16_t(p.count)};
        }
        materialBlock.descriptors = descs;
        cursor += descBytes;
        CShaderParameterSet* set = MaterialSet::Initialize(cursor, &materialBlock);
        if (!set) return false;
        parameterSet = set;
        cursor += setBytes;
        for (std::size_t k = 0; k < counted.size(); ++k) {
            const MaterialParameter& p = counted[k];
            const std::uint32_t index = materialBlock.baseIndex + std::uint32_t(k);
            if (p.storage) {
                MaterialSet::SetBlock(set, index, cursor, std::uint32_t(p.storage));
                cursor += materialRound(p.storage);
            }
            const std::uint32_t defaultsAt = blockWord(p.record, 0x20);
            if (!defaultsAt) continue;
            const std::uint8_t* raw = p.record + defaultsAt;
            const std::uint32_t components = p.type == kParamMatrix ? 16 : ShaderParamElementSize(p.type) / 4;
            const std::uint32_t floats = p.count ? components * p.count : (p.type == kParamMatrix ? 4 : components);
            std::vector<float> values(floats);
            std::memcpy(values.data(), raw, std::size_t(floats) * 4);
            if (p.count && isIntegerParam(p.type)) {
                for (std::uint32_t e = 0; e < p.count; ++e) {
                    const std::int32_t v = std::int32_t(values[e]);
                    MaterialSet::SetArray(set, index, p.type, e, 1, &v);
                }
            } else if (p.count) {
                MaterialSet::SetArray(set, index, p.type, 0, p.count, values.data());
            } else if (p.type == kParamMatrix) {
                float m[16];
                for (int row = 0; row < 4; ++row) std::memcpy(m + 4 * row, values.data(), 16);
                MaterialSet::SetMatrix(set, index, m);
            } else if (isIntegerParam(p.type)) {
                MaterialSet::SetInt(set, index, std::int32_t(values[0]));
            } else {
                MaterialSet::SetValue(set, index, p.type, values.data());
            }
        }
    }
    materialTextures = reinterpret_cast<CResource**>(cursor);
    materialValues = reinterpret_cast<std::uint64_t*>(cursor + textureBytes);
    std::memset(cursor, 0, std::size_t(2 * textureBytes));
    for (std::uint32_t i = 0; i < textureCount; ++i) {
        const std::int32_t slot = std::int32_t(blockWord(TextureRecord(i), 0x18));
        if (slot >= 0 && slot < 16 && std::uint32_t(slot) >= textureSlotCount) textureSlotCount = std::uint32_t(slot) + 1;
    }
    return true;
}

void CGeneralShader::CommitChanges() {
    const std::uint32_t n = materialValues ? MaterialTextureCount() : 0;
    for (std::uint32_t k = 0; k < n && currentPass >= 0 && currentPass < 32; ++k) {
        const std::uint8_t* rec = TextureRecord(k);
        const std::uint32_t flagsWord = blockWord(rec, 0);
        const std::int32_t slot = std::int32_t(blockWord(rec, 0x18));
        if (!(flagsWord & (1u << currentPass)) || (rec[0x14] & 0x30) || (flagsWord & 0x200)) continue;
        if (slot >= 0 && !(flagsWord & 0x100)) continue;
        const std::uint32_t kind = blockWord(rec, 4);
        if (kind == 0) continue;
        const CShaderTextureKindTable::Entry* entry = textureKinds.Primary(kind);
        if (!entry) continue;
        pixelTextures[entry->textureUnit < 16 ? entry->textureUnit : 16] = materialValues[k];
    }
    CShader::CommitChanges();
}

void CGeneralShader::HoldTexture(std::uint32_t i, CResource* texture) {
    if (texture) texture->AddRef();
    if (materialTextures[i]) materialTextures[i]->Release();
    materialTextures[i] = texture;
}

void CGeneralShader::OnSetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture) {
    const std::uint32_t n = materialValues ? MaterialTextureCount() : 0;
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint8_t* rec = TextureRecord(k);
        if (blockWord(rec, 4) != kind && blockWord(rec, 8) != kind) continue;
        materialValues[k] = value;
        HoldTexture(k, texture);
    }
}

std::int32_t CGeneralShader::FindMaterialTexture(const char* name, std::uint64_t value) {
    const std::uint32_t n = materialValues && name ? MaterialTextureCount() : 0;
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint8_t* rec = TextureRecord(k);
        if (std::strcmp(reinterpret_cast<const char*>(rec + blockWord(rec, 0x1C)), name) != 0) continue;
        materialValues[k] = value;
        return std::int32_t(k);
    }
    return -1;
}

bool CGeneralShader::SetMaterialTexture(const char* name, CTexture* texture) {
    const std::uint64_t value = texture ? reinterpret_cast<std::uintptr_t>(&texture->body) : 0;
    const std::int32_t k = FindMaterialTexture(name, value);
    if (k < 0) return false;
    HoldTexture(std::uint32_t(k), texture);
    return true;
}

bool CGeneralShader::SetMaterialTextureFromArray(const char* name, CRenderTextureArray* array, std::int32_t i) {
    CTexture* texture = array && i >= 0 && std::uint32_t(i) < array->count ? array->textures()[i] : nullptr;
    const std::uint64_t value = texture ? reinterpret_cast<std::uintptr_t>(&texture->body) : 0;
    const std::int32_t k = FindMaterialTexture(name, value);
    if (k < 0) return false;
    HoldTexture(std::uint32_t(k), array);
    return true;
}

CGeneralShader::~CGeneralShader() {
    if (!materialMemory) return;
    const std::uint32_t n = MaterialTextureCount();
    for (std::uint32_t k = 0; k < n; ++k)
        if (materialTextures[k]) materialTextures[k]->Release();
    if (context && context->sets[kSlotShader] == parameterSet) context->sets[kSlotShader] = nullptr;
    if (parameterSet && parameterSet->top == &materialBlock) parameterSet = nullptr;
    IMemoryAllocator* from = allocator;
    if (!from && CSystem::Get()) from = CSystem::Get()->GetAllocator();
    if (from) from->Free(materialMemory);
    materialMemory = nullptr;
}

}  // namespace vexa
