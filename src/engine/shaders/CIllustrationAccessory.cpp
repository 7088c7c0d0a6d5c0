#include "engine/shaders/CIllustrationAccessory.h"

#include <algorithm>
#include <new>

#include "engine/core/CResource.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTextureKindTable.h"

namespace vexa {

const char* IllustrationAccessory::gAmbientDiffuseControlName = "AmbientDiffuseControl";
const char* IllustrationAccessory::gGlobalMaskName = "GlobalMask";

namespace {

constexpr std::uint8_t kIlluVertex = 0x1, kIlluPixel = 0x2;
const S_SHADER_PARAMETER_DESC kIllustrationParameters[] = {
    {"ilaParams", kIlluVertex, kParamFloat4, 0},   {"ilaCenter", kIlluVertex, kParamFloat4, 0},
    {"ilaScale", kIlluPixel, kParamFloat2, 0},     {"ilaFogColor", kIlluPixel, kParamFloat4, 0},
    {"ilGMParam", kIlluVertex, kParamFloat4, 0},   {"ilGMOffsetScale", kIlluVertex, kParamFloat4, 0},
};

bool illuFlagOf(const S_SHADER_ACCESSORY_DESC* desc, const char* name) {
    const S_SHADER_PROGRAM_PROPERTY* p = CShaderPropertyTable::Find(desc, name);
    return p && p->value >= 1;
}

// The pixel unit the current pass gives a texture kind (unit 16 is the
// spare entry behind the sixteen units).
void illuPutInKindSlot(CShader* shader, std::uint32_t kind, std::uint64_t value) {
    if (const CShaderTextureKindTable::Entry* e = shader->textureKinds.Primary(kind))
        shader->pixelTextures[std::min<std::uint32_t>(e->textureUnit, 16)] = value;
}

}  // namespace

CIllustrationAccessory::~CIllustrationAccessory() {
    if (maskTexture) maskTexture->Release();
    maskTexture = nullptr;
}

const S_SHADER_PARAMETER_BLOCK* CIllustrationAccessory::LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) {
    block.Link(previous, kIllustrationParameters, kCount);
    return &block;
}

bool CIllustrationAccessory::InitializeParameters(CShader* shader) {
    CShaderParameterSet* set = shader ? shader->parameterSet : nullptr;
    if (!set) return false;
    const float zero[4] = {0, 0, 0, 0}, center[4] = {0, 0, -1, 0}, unit[4] = {0, 0, 1, 1};
    const std::uint32_t b = block.baseIndex;
    return CShaderParameterSet::SetFloat4(set, b + kParams, zero) &&
           CShaderParameterSet::SetFloat4(set, b + kCenter, center) &&
           CShaderParameterSet::SetFloat2(set, b + kScale, zero) &&
           CShaderParameterSet::SetFloat4(set, b + kFogColor, zero) &&
           CShaderParameterSet::SetFloat4(set, b + kGlobalMaskParam, unit) &&
           CShaderParameterSet::SetFloat4(set, b + kGlobalMaskOffsetScale, unit);
}

void CIllustrationAccessory::SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* texture, CShader*) {
    if (kind != kMaskKind) return;
    if (texture) texture->AddRef();
    if (maskTexture) maskTexture->Release();
    maskTexture = texture;
    maskValue = value;
}

void CIllustrationAccessory::CommitChanges(CShader* shader) {
    if (!globalMask || !shader || !shader->parameterSet) return;
    illuPutInKindSlot(shader, kMaskKind, maskValue);
    const S_SHADER_ENVIRONMENT* env = shader->context ? shader->context->environment : nullptr;
    const S_SHADER_CAMERA* camera = env ? env->camera : nullptr;
    if (!camera) return;
    const float* c = shader->parameterSet->record(block.baseIndex + kCenter)->value.f;
    const float* m = camera->viewProjection;  // row-major, row vectors
    auto column = [&](int k) { return c[0] * m[k] + c[1] * m[4 + k] + c[2] * m[8 + k] + m[12 + k]; };
    const float w = column(3);
    if (w == 0.0f) return;
    const float value[4] = {column(0) / w, column(1) / w, w / 1000.0f * camera->aspect, -w / 1000.0f};
    CShaderParameterSet::SetFloat4(shader->parameterSet, block.baseIndex + kGlobalMaskParam, value);
}

CShaderAccessory* CIllustrationAccessoryCreator::Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc,
                                                           CShaderProgram*) {
    if (!memory) return nullptr;
    auto* a = new (memory) CIllustrationAccessory();
    a->ambientDiffuseControl = illuFlagOf(desc, IllustrationAccessory::gAmbientDiffuseControlName);
    a->globalMask = illuFlagOf(desc, IllustrationAccessory::gGlobalMaskName);
    return a;
}

void CIllustrationAccessoryCreator::Register() { static CIllustrationAccessoryCreator creator; }

}  // namespace vexa
