#include "engine/shaders/CRefractionAccessory.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/CResource.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/shader/CShader.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace vexa {

namespace {

using ShaderClass::kPS;

const S_SHADER_PARAMETER_DESC kRefrParameters[] = {
    {"vCameraPos", kPS, kParamFloat3, 0},   {"vCameraDir", kPS, kParamFloat3, 0},
    {"vCameraViewX", kPS, kParamFloat3, 0}, {"vCameraViewY", kPS, kParamFloat3, 0},
    {"vD2Z", kPS, kParamFloat2, 0},         {"mRrW2T", kPS, kParamFloat4, 3},
    {"fRrRefractiveIndex", kPS, kParamFloat, 0}, {"fRrTransparency", kPS, kParamFloat, 0},
};

}  // namespace

CRefractionAccessory::~CRefractionAccessory() {
    for (CResource*& t : textures) ShaderClass::Hold<CResource>(t, nullptr);
}

const S_SHADER_PARAMETER_BLOCK* CRefractionAccessory::LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) {
    block.Link(previous, kRefrParameters, kCount);
    return &block;
}

bool CRefractionAccessory::InitializeParameters(CShader* shader) {
    if (CShaderParameterSet* set = shader ? shader->parameterSet : nullptr)
        CShaderParameterSet::SetBlock(set, block.baseIndex + kWorldToTexture, worldToTexture, sizeof worldToTexture);
    return true;
}

void CRefractionAccessory::DepthToViewZ(float nearZ, float farZ, bool reversed, float zMin, float zMax,
                                        float out[2]) {
    const float a = reversed ? nearZ : farZ, b = reversed ? farZ : nearZ;
    const float k = 1.0f / (zMax - zMin);
    out[0] = ((zMin * k * (a - b) / a) + 1.0f) / b;
    out[1] = ((b - a) / (b * a)) * k;
}

bool CRefractionAccessory::Begin(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    const CShaderContext* ctx = shader ? shader->context : nullptr;
    const S_SHADER_CAMERA* cam = ctx && ctx->environment ? ctx->environment->camera : nullptr;
    if (!set || !cam) return true;
    using PSet = CShaderParameterSet;
    const std::uint32_t b = block.baseIndex;
    PSet::SetFloat3(set, b + kPosition, cam->eye);
    float dir[3] = {cam->target[0] - cam->eye[0], cam->target[1] - cam->eye[1], cam->target[2] - cam->eye[2]};
    const float length = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    for (float& d : dir) d /= length;
    PSet::SetFloat3(set, b + kDirection, dir);
    if (values[0] || values[1]) {
        // The view-projection followed by clip x, y to texture coordinates:
        // x * 0.5 + 0.5 w, y * -0.5 + 0.5 w. Columns 0, 1 and 3 are kept.
        const float* m = cam->viewProjection;
        for (int r = 0; r < 4; ++r) {
            const float x = m[4 * r], y = m[4 * r + 1], w = m[4 * r + 3];
            worldToTexture[0][r] = 0.5f * x + 0.5f * w;
            worldToTexture[1][r] = -0.5f * y + 0.5f * w;
            worldToTexture[2][r] = w;
        }
        ShaderClass::MarkRows(set, b + kWorldToTexture, 3);
    }
    // The camera's axes in the world: the view matrix's rotation turned back.
    const float* v = cam->view;
    const float axisX[3] = {v[0], v[4], v[8]}, axisY[3] = {v[1], v[5], v[9]};
    PSet::SetFloat3(set, b + kViewX, axisX);
    PSet::SetFloat3(set, b + kViewY, axisY);
    float zMin = 0.0f, zMax = 1.0f;
    if (CDisplayList* list = ctx->List(); list && list->GetViewportCount()) {
        const SViewport vp = list->GetViewport(0);
        zMin = vp.minDepth, zMax = vp.maxDepth;
    }
    float d2z[2];
    DepthToViewZ(cam->nearZ, cam->farZ, (cam->modeFlags & S_SHADER_CAMERA::kReversedDepth) != 0, zMin, zMax, d2z);
    PSet::SetFloat2(set, b + kDepthToZ, d2z);
    return true;
}

void CRefractionAccessory::CommitChanges(CShader* shader) {
    if (!shader) return;
    ShaderClass::PutTextureOfKind(shader, kSceneKind, values[0]);
    ShaderClass::PutTextureOfKind(shader, kDepthKind, values[1]);
}

void CRefractionAccessory::SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* held, CShader*) {
    if (kind != kSceneKind && kind != kDepthKind) return;
    const std::uint32_t k = kind - kSceneKind;
    ShaderClass::Hold(textures[k], held);
    values[k] = value;
}

CShaderAccessory* CRefractionAccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC*,
                                                         CShaderProgram*) {
    return memory ? new (memory) CRefractionAccessory() : nullptr;
}

void CRefractionAccessoryCreator::Register() { static CRefractionAccessoryCreator creator; }

}  // namespace vexa
