#include "engine/shaders/CAlbedoRetouchAccessory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/math/MathLibrary.h"
#include "engine/math/Matrix4.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

const char* CAlbedoRetouchAccessory::gOverpaintTypeName = "OverpaintType";

namespace {

const S_SHADER_PARAMETER_DESC kRetouchParameters[] = {
    {"alrPrms", ShaderClass::kPS, kParamFloat4, 5},
    {"alrLtDir", ShaderClass::kPS, kParamFloat3, 3},
};

float retouchBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void retouchWiden(CShaderParameterSet* set, std::uint32_t i, std::uint32_t e) {
    if (!set || i >= set->parameterCount) return;
    S_SHADER_PARAMETER_RECORD* r = set->record(i);
    const std::uint32_t first = r->dirtyCount ? std::min<std::uint32_t>(r->dirtyFirst, e) : e;
    const std::uint32_t end = r->dirtyCount ? std::max<std::uint32_t>(r->dirtyFirst + r->dirtyCount, e + 1) : e + 1;
    r->dirtyFirst = std::uint16_t(first);
    r->dirtyCount = std::uint16_t(end - first);
    ShaderClass::MarkDirty(set, i);
}

}  // namespace

void CAlbedoRetouchParameter::SetStartValues() {
    const float values[19] = {retouchBits(0x40AAAAA4), retouchBits(0x40AAAAA4), 25.6f, 25.6f, retouchBits(0x3F555550),
                              -0.5f, -7.2f, -12.0f, 0.5f, 0.5f, 0.5f, 1, 1, 1, 1, 1, 1, 10.0f, 1.0f};
    std::copy(values, values + 19, retouch);
    const float angles[3][2] = {{-63.4f, 24.1f}, {-111.3f, 44.2f}, {0.0f, 0.0f}};
    for (int k = 0; k < 3; ++k) {
        ShaderClass::LightDirection(lights[k].direction, angles[k][0], angles[k][1]);
        lights[k].horizontal = angles[k][0];
        lights[k].vertical = angles[k][1];
        angleMode[k] = 0;
    }
    // The reference record of the direction (0, 0, 1): horizontal
    // atan2(x, z) turned half a circle, vertical -asin(y).
    const float forward[4] = {0, 0, 1, 0};
    std::copy(forward, forward + 4, reference.direction);
    reference.horizontal = 180.0f;
    reference.vertical = -0.0f;
}

CAlbedoRetouchAccessory::~CAlbedoRetouchAccessory() {
    ShaderClass::Hold<CResource>(texture, nullptr);
    ShaderClass::Hold<CAlbedoRetouchParameter>(parameter, nullptr);
}

const S_SHADER_PARAMETER_BLOCK* CAlbedoRetouchAccessory::LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) {
    block.Link(previous, kRetouchParameters, 2);
    return &block;
}

bool CAlbedoRetouchAccessory::InitializeParameters(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return true;
    const bool a = CShaderParameterSet::SetBlockDirect(set, block.baseIndex, packed, sizeof packed);
    const bool b = CShaderParameterSet::SetBlockDirect(set, block.baseIndex + 1, lightDirections, sizeof lightDirections);
    return a && b;
}

void CAlbedoRetouchAccessory::CommitChanges(CShader* shader) {
    if (!shader) return;
    ShaderClass::PutTextureOfKind(shader, kTextureKind, textureValue);
    const CAlbedoRetouchParameter* p = parameter;
    CShaderParameterSet* set = shader->parameterSet;
    if (!p || !set) return;
    const float* r = p->retouch;
    const float rows[5][4] = {{r[1], r[0], r[3], r[2]},
                              {r[5], r[4], r[7], r[6]},
                              {r[8], r[9], r[10], r[18]},
                              {r[11], r[12], r[13], 0.0f},
                              {r[14], r[15], r[16], r[17]}};
    for (std::uint32_t e = 0; e < 5; ++e) {
        bool same = true;
        for (int k = 0; k < 4; ++k) same = same && packed[e][k] == rows[e][k];
        if (same) continue;
        std::memcpy(packed[e], rows[e], 16);
        retouchWiden(set, block.baseIndex, e);
    }
    // The lights into view space: the inverse of the camera's view.
    const CShaderContext* ctx = shader->context;
    const S_SHADER_CAMERA* cam = ctx && ctx->environment ? ctx->environment->camera : nullptr;
    Matrix4 view = Matrix4::identity(), inverse = Matrix4::identity();
    if (cam) std::memcpy(view.m, cam->view, 64);
    if (!MatrixInverse(&inverse, nullptr, &view)) inverse = Matrix4::identity();
    const std::uint32_t lights = overpaintType == 1 ? 3 : 2;
    for (std::uint32_t i = 0; i < lights; ++i) {
        const CAlbedoRetouchParameter::Light& light = p->lights[i];
        float d[4];
        if (p->angleMode[i]) {
            ShaderClass::LightDirection(d, light.horizontal + p->reference.horizontal,
                                        light.vertical + p->reference.vertical);
        } else {
            for (int c = 0; c < 3; ++c)
                d[c] = light.direction[0] * inverse.m[0][c] + light.direction[1] * inverse.m[1][c] +
                       light.direction[2] * inverse.m[2][c];
        }
        const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        for (int c = 0; c < 3; ++c) lightDirections[i][c] = length > 0.0f ? -d[c] / length : 0.0f;
        retouchWiden(set, block.baseIndex + 1, i);
    }
}

void CAlbedoRetouchAccessory::SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* held, CShader*) {
    if (kind != kTextureKind) return;
    ShaderClass::Hold(texture, held);
    textureValue = value;
}

CShaderAccessory* CAlbedoRetouchAccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc,
                                                            CShaderProgram*) {
    if (!memory) return nullptr;
    auto* a = new (memory) CAlbedoRetouchAccessory();
    const S_SHADER_PROGRAM_PROPERTY* type = CShaderPropertyTable::Find(desc, CAlbedoRetouchAccessory::gOverpaintTypeName);
    a->overpaintType = type ? type->value : 0;
    ShaderClass::Hold(a->parameter, CAlbedoRetouchParameter::GetDefault());
    return a;
}

void CAlbedoRetouchAccessoryCreator::Register() { static CAlbedoRetouchAccessoryCreator creator; }

}  // namespace vexa
