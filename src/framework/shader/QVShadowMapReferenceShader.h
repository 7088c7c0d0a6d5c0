#pragma once
// A physically based shader that samples the shadow maps: the shadow
// strength "fOverallShadow" and, laid out right behind it, the semi-static
// shadow texture's texel size, the shadow texture matrix (bound as a block
// of the shader) and the shadow mode. The shadow texture samples by
// comparison between Begin and End when the cascade mapper asks for it.
#include <cstdint>

#include "engine/shader/CShaderDecorator.h"
#include "engine/shader/CShaderParameterSet.h"
#include "framework/shader/IShadowMapReferenceShader.h"

namespace vexa {
struct CTextureBody;
}

namespace brisal {

namespace ShadowReference {

// The four parameters the class adds, stacked on `below`.
void LinkBlock(vexa::S_SHADER_PARAMETER_BLOCK* block, const vexa::S_SHADER_PARAMETER_BLOCK* below);

struct SState {
    std::int32_t handle = -1;
    vexa::CShadowMapper* source = nullptr;      // borrowed
    vexa::CTextureBody* textureState = nullptr;  // borrowed
    alignas(16) float matrix[16] = {};
    bool comparison = false;
};

void SetOverallShadow(vexa::CShader* shader, const SState& state, float value);
void SetShadowMap(vexa::CShader* shader, SState* state, vexa::CTexture* texture, vexa::CShadowMapper* source,
                  vexa::CShadowMapper* cascade);
void SetShadowMode(vexa::CShader* shader, const SState& state, std::uint32_t mode);
void InitializeParameters(vexa::CShader* shader, SState* state);
// Begin's steps before the base: the matrix from the source, comparison
// sampling on the shadow texture.
void BeforeBegin(SState* state);
// Clears the comparison flag bit of the shadow texture.
void AfterDraw(const SState& state);
// Marks the matrix for upload and binds the shadow texture (usage 33).
void Commit(vexa::CShader* shader, const SState& state);

}  // namespace ShadowReference

template <class T>
class QVShadowMapReferenceShader : public T, public IShadowMapReferenceShader {
public:
    explicit QVShadowMapReferenceShader(vexa::CShaderContext* context) : T(context) {}

    static const vexa::S_SHADER_PARAMETER_BLOCK* OwnParameters() {
        static const vexa::S_SHADER_PARAMETER_BLOCK block = [] {
            vexa::S_SHADER_PARAMETER_BLOCK b;
            ShadowReference::LinkBlock(&b, vexa::ShaderCreation::OwnParameters<T>());
            return b;
        }();
        return &block;
    }

    // Clamped to 0..1.
    void SetOverallShadow(float value) override { ShadowReference::SetOverallShadow(this, shadow, value); }
    void SetShadowMap(vexa::CTexture* texture, vexa::CShadowMapper* source, vexa::CShadowMapper* cascade) override {
        ShadowReference::SetShadowMap(this, &shadow, texture, source, cascade);
    }
    void SetShadowMode(std::uint32_t mode) override { ShadowReference::SetShadowMode(this, shadow, mode); }

    bool InitializeParameters() override {
        if (!T::InitializeParameters()) return false;
        ShadowReference::InitializeParameters(this, &shadow);
        return true;
    }
    bool Begin() override {
        ShadowReference::BeforeBegin(&shadow);
        return T::Begin();
    }
    void End() override {
        ShadowReference::AfterDraw(shadow);
        T::End();
    }
    void CommitChanges() override {
        this->ReselectVariant();
        this->UpdateTechnique();
        ShadowReference::Commit(this, shadow);
        T::CommitChanges();
    }

    ShadowReference::SState shadow;
};

}  // namespace brisal
