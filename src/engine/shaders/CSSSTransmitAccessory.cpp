#include "engine/shaders/CSSSTransmitAccessory.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/CResource.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTextureKindTable.h"

namespace vexa {

namespace {

constexpr std::uint8_t kSssVertex = 0x1, kSssPixel = 0x2;
const S_SHADER_PARAMETER_DESC kTransmitParameters[] = {
    {"mTrsW2S", kSssVertex | kSssPixel, kParamMatrix, 4},
    {"sssScl", kSssVertex | kSssPixel, kParamFloat, 0},
    {"vcLightDir", kSssPixel, kParamFloat4, 0},
    {"clLightDiffuse", kSssPixel, kParamFloat4, 0},
    {"vDepth2VZ", kSssPixel, kParamFloat4, 0},
    {"vDepth2LZ", kSssPixel, kParamFloat4, 8},
    {"vCDepth", kSssPixel, kParamFloat4, 0},
    {"vCOffset", kSssPixel, kParamFloat4, 4},
    {"sssScnScl", kSssPixel, kParamFloat4, 0},
    {"threshold", kSssPixel, kParamFloat, 0},
};

using SssSet = CShaderParameterSet;

float sssScaleOf(float a, float b) { return (1.0f - a) * 8.25f / b; }

}  // namespace

std::uint32_t CSSSTransmitAccessory::CascadeCount(std::uint32_t t) {
    switch (t) {
        case 0: case 1: return 1;
        case 6: case 9: case 13: case 16: return 2;
        case 7: case 10: case 14: case 17: return 3;
        case 8: case 11: case 15: case 18: return 4;
        default: return 0;
    }
}

std::uint32_t CSSSTransmitAccessory::DepthTextureCount(std::uint32_t t) {
    switch (t) {
        case 13: case 16: return 2;
        case 14: case 17: return 3;
        case 15: case 18: return 4;
        default: return 1;
    }
}

CSSSTransmitAccessory::~CSSSTransmitAccessory() {
    for (CResource*& t : depthTextures) {
        if (t) t->Release();
        t = nullptr;
    }
}

const S_SHADER_PARAMETER_BLOCK* CSSSTransmitAccessory::LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) {
    block.Link(previous, kTransmitParameters, kCount);
    return &block;
}

bool CSSSTransmitAccessory::InitializeParameters(CShader* shader) {
    scatterA = 0.83f;
    scatterB = 0.012f;
    screenScale = 1.0f;
    threshold = 0.0f;
    for (auto& m : matrices) {
        std::memset(m, 0, sizeof(m));
        m[0] = m[5] = m[10] = m[15] = 1.0f;
    }
    std::fill(lightDir, lightDir + 4, 0.0f);
    std::fill(lightColour, lightColour + 4, 0.0f);
    const float viewZ[4] = {0, 0, 0, -1};
    std::copy(viewZ, viewZ + 4, depthToViewZ);
    std::memset(depthToLightZ, 0, sizeof(depthToLightZ));
    std::fill(cascadeDepth, cascadeDepth + 4, 0.0f);
    for (auto& row : cascadeOffset) {
        row[0] = row[1] = 1.0f;
        row[2] = row[3] = 0.0f;
    }
    SssSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return true;
    const std::uint32_t b = block.baseIndex, k = CascadeCount(depthMapType);
    if (k) {
        SssSet::SetBlock(set, b + kMatrices, matrices, k * 64);
        SssSet::SetBlock(set, b + kCascadeOffset, cascadeOffset, k * 16);
    }
    SssSet::SetBlock(set, b + kDepthToLightZ, depthToLightZ, sizeof(depthToLightZ));
    SssSet::SetFloat(set, b + kScale, 116.875015f);
    SssSet::SetFloat4(set, b + kLightDir, lightDir);
    SssSet::SetFloat4(set, b + kLightColour, lightColour);
    SssSet::SetFloat4(set, b + kDepthToViewZ, depthToViewZ);
    SssSet::SetFloat4(set, b + kCascadeDepth, cascadeDepth);
    const float screen[4] = {1.0f, 1.0f, 0.005f, 0.0f};
    SssSet::SetFloat4(set, b + kScreenScale, screen);
    SssSet::SetFloat(set, b + kThreshold, 0.0f);
    return true;
}

void CSSSTransmitAccessory::CommitChanges(CShader* shader) {
    SssSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return;
    const std::uint32_t b = block.baseIndex, k = CascadeCount(depthMapType);
    if (k) {
        SssSet::SetMatrixArray(set, b + kMatrices, 0, k, &matrices[0][0]);
        SssSet::SetFloat4Array(set, b + kDepthToLightZ, 0, 2 * k, &depthToLightZ[0][0]);
        SssSet::SetFloat4Array(set, b + kCascadeOffset, 0, k, &cascadeOffset[0][0]);
    }
    SssSet::SetFloat(set, b + kScale, sssScaleOf(scatterA, scatterB));
    SssSet::SetFloat4(set, b + kLightDir, lightDir);
    SssSet::SetFloat4(set, b + kLightColour, lightColour);
    SssSet::SetFloat4(set, b + kDepthToViewZ, depthToViewZ);
    SssSet::SetFloat4(set, b + kCascadeDepth, cascadeDepth);
    const float screen[4] = {screenScale, 1.0f / screenScale, screenScale * 0.005f, 0.0f};
    SssSet::SetFloat4(set, b + kScreenScale, screen);
    SssSet::SetFloat(set, b + kThreshold, threshold);

    const CShaderTextureKindTable::Entry* e = shader->textureKinds.Primary(kDepthKind);
    const std::uint32_t j = e ? e->textureUnit : CShaderTextureKindTable::kNoTexture;
    if (j == CShaderTextureKindTable::kNoTexture) return;
    for (std::uint32_t i = 0; i < depthTextureCount && i < 4 && j + i < 16; ++i)
        shader->pixelTextures[j + i] = depthValues[i];
}

void CSSSTransmitAccessory::SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture, CShader*) {
    if (kind == kDepthKind) SetDepthTexture(0, value, texture);
}

bool CSSSTransmitAccessory::SetDepthTexture(std::uint32_t i, std::uint64_t value, CResource* texture) {
    if (i >= 4) return false;
    if (texture) texture->AddRef();
    if (depthTextures[i]) depthTextures[i]->Release();
    depthTextures[i] = texture;
    depthValues[i] = value;
    return true;
}

void CSSSTransmitAccessory::SetLight(const float direction[4], const float colour[4]) {
    std::copy(direction, direction + 4, lightDir);
    std::copy(colour, colour + 4, lightColour);
}
void CSSSTransmitAccessory::SetDepthToViewZ(const float v[4]) { std::copy(v, v + 4, depthToViewZ); }
bool CSSSTransmitAccessory::SetDepthToLightZ(std::uint32_t cascade, const float rows[8]) {
    if (cascade >= 4) return false;
    std::memcpy(depthToLightZ[2 * cascade], rows, 32);
    return true;
}
void CSSSTransmitAccessory::SetCascadeDepth(const float v[4]) { std::copy(v, v + 4, cascadeDepth); }
bool CSSSTransmitAccessory::SetCascadeOffset(std::uint32_t cascade, const float row[4]) {
    if (cascade >= 4) return false;
    std::copy(row, row + 4, cascadeOffset[cascade]);
    return true;
}
bool CSSSTransmitAccessory::SetCascadeMatrix(std::uint32_t cascade, const float m[16]) {
    if (cascade >= 4) return false;
    std::copy(m, m + 16, matrices[cascade]);
    return true;
}

CShaderAccessory* CSSSTransmitAccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc,
                                                          CShaderProgram*) {
    const S_SHADER_PROGRAM_PROPERTY* separate = CShaderPropertyTable::Find(desc, "SeparateSpec");
    const S_SHADER_PROGRAM_PROPERTY* transmit = CShaderPropertyTable::Find(desc, "Transmit");
    const S_SHADER_PROGRAM_PROPERTY* mrt = CShaderPropertyTable::Find(desc, "DepthInMRT");
    const S_SHADER_PROGRAM_PROPERTY* type = CShaderPropertyTable::Find(desc, "DepthMapType");
    if (!memory || !separate || !transmit || !mrt || !type) return nullptr;
    auto* a = new (memory) CSSSTransmitAccessory();
    a->separateSpec = separate->value != 0;
    a->transmit = transmit->value != 0;
    a->depthInMRT = mrt->value != 0;
    a->depthMapType = type->value;
    a->depthTextureCount = CSSSTransmitAccessory::DepthTextureCount(type->value);
    return a;
}

void CSSSTransmitAccessoryCreator::Register() { static CSSSTransmitAccessoryCreator creator; }

}  // namespace vexa
