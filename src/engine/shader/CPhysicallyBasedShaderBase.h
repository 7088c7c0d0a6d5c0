#pragma once
// The base of the physically based shaders, put under a shader class T: an
// environment texture, eight ambient specular maps with their weights, the
// ambient specular map count the program announces, and an optional
// material record, written as one block of six parameters from index B of
// the shader's own table (B is T's kPhysicallyBasedBlockStart when it has
// one, else the end of the range T reports through GetExtraRange).
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

class CShaderProgram;
class CTexture;

// The material values a physically based draw reads at Begin; made with
// one reference, freed at the last Release.
class CPhysicallyBasedMaterial : public CResource {
public:
    static CPhysicallyBasedMaterial* Create();
    void Destroy() override;
    float scale[2] = {1.0f, 1.0f};
    float a = 1.0f;
    float b = 1.0f;
    float colourC[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float colourD[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

namespace PhysicallyBased {

constexpr std::uint32_t kSlots = 8;
constexpr std::uint32_t kEnvironmentUsage = 26;
constexpr std::uint32_t kFirstMapUsage = 27;

// The fields the template adds, kept apart so the operations below need no
// template.
struct SState {
    std::uint32_t blockStart = 0;
    std::uint32_t mapCount = 0;
    std::uint32_t mapGroups = 0;
    bool branch = false;
    std::uint64_t environmentValue = 0;
    CResource* environmentHolder = nullptr;
    float presence = 0.0f;
    float intensity = 1.0f;
    CResource* materialHolder = nullptr;
};

// "MultiAmbientSpecularMap": "Count" sets the count and its groups of four
// (a missing count keeps both), "Branch" the branch flag; no entry changes
// nothing.
void ReadAmbientMapInfo(const CShaderProgram* program, SState* state);
// Writes B..B+5 (each only when it changes) and widens B+2's upload range
// when the weights changed.
void WriteBlock(CShader* shader, SState* state, const float inverseMip[2], CTexture* const* textures,
                std::uint8_t* dirty);
// Puts the environment texture and the first `mapCount` maps into the units
// of usage 26 and from the unit of usage 27 on.
void BindTextures(CShader* shader, const SState& state, CTexture* const* textures);
void HoldEnvironment(SState* state, std::uint64_t value, CResource* holder);
std::uint64_t BindingOf(const CTexture* texture);
// Mip level count - 1 and 1 / width of a texture (0 and 0 for none).
void MipInfo(const CTexture* texture, float out[2]);
// The texture behind a holder handed over with a usage code (null when the
// holder is no texture).
CTexture* TextureOf(CResource* holder);

}  // namespace PhysicallyBased

template <class T = CShader>
class CPhysicallyBasedShaderBase : public T {
public:
    static constexpr std::uint32_t kSlots = PhysicallyBased::kSlots;

    using T::T;
    ~CPhysicallyBasedShaderBase() override { ReleaseAll(); }

    // Puts a texture into map slot n (a reference taken on `holder`, the old
    // holder's released); slot 0's texture also gives the mip count and
    // inverse width. True when the weight changed, which marks the weights.
    // A slot beyond the eight changes nothing.
    bool SetTexture(std::uint32_t slot, CTexture* texture, CResource* holder, float weight) {
        if (slot >= kSlots) return false;
        if (slot == 0 && texture != textures[0]) PhysicallyBased::MipInfo(texture, inverseMip);
        textures[slot] = texture;
        if (holder) holder->AddRef();
        if (holders[slot]) holders[slot]->Release();
        holders[slot] = holder;
        if (values[slot] == weight) return false;
        values[slot] = weight;
        dirty |= 1;
        return true;
    }
    // The material record read at Begin (held with a reference; null: none).
    void SetMaterialRecord(CPhysicallyBasedMaterial* record) {
        if (record) record->AddRef();
        if (pb.materialHolder) pb.materialHolder->Release();
        pb.materialHolder = record;
    }
    void SetIntensity(float f) { pb.intensity = f; }
    void ReadMultiAmbientSpecularMapInfo() { PhysicallyBased::ReadAmbientMapInfo(this->program, &pb); }

    // Usage 26: the environment texture; 27: map slot 0 with weight 1.
    void OnSetTextureByKind(std::uint32_t usage, std::uint64_t value, CResource* holder) override {
        if (usage == PhysicallyBased::kEnvironmentUsage) {
            PhysicallyBased::HoldEnvironment(&pb, value, holder);
        } else if (usage == PhysicallyBased::kFirstMapUsage) {
            SetTexture(0, PhysicallyBased::TextureOf(holder), holder, 1.0f);
        } else {
            T::OnSetTextureByKind(usage, value, holder);
        }
    }
    // The older entry: kinds 6 and 27 fill map slot 0, 26 the environment
    // texture; every other kind goes on by usage.
    void SetTextureByKind(std::uint32_t kind, std::uint64_t value, CResource* holder) override {
        if (kind == 6) {
            SetTexture(0, PhysicallyBased::TextureOf(holder), holder, 1.0f);
            return;
        }
        T::SetTextureByKind(kind, value, holder);
    }
    bool InitializeParameters() override {
        if (!T::InitializeParameters()) return false;
        pb.blockStart = BlockStart();
        ReadMultiAmbientSpecularMapInfo();
        CShaderParameterSet::SetBlockDirect(this->parameterSet, pb.blockStart + 2, values, sizeof(values));
        return true;
    }
    bool Begin() override {
        if (!T::Begin()) return false;
        PhysicallyBased::WriteBlock(this, &pb, inverseMip, textures, &dirty);
        return true;
    }
    void CommitChanges() override {
        this->ReselectVariant();
        this->UpdateTechnique();
        PhysicallyBased::BindTextures(this, pb, textures);
        T::CommitChanges();
    }
    // Hands usage 26 over empty (so accessories drop theirs too), empties
    // the maps and the material record, then T's Destroy.
    void Destroy() override {
        this->OnSetTextureByKind(PhysicallyBased::kEnvironmentUsage, 0, nullptr);
        ReleaseAll();
        T::Destroy();
    }

    std::uint32_t BlockStart() {
        if constexpr (requires { T::kPhysicallyBasedBlockStart; }) {
            return T::kPhysicallyBasedBlockStart;
        } else {
            std::uint32_t first = 0, count = 0;
            this->GetExtraRange(&first, &count);
            return first + count;
        }
    }

    CResource* holders[kSlots] = {};
    CTexture* textures[kSlots] = {};
    float values[kSlots] = {};  // the weights, bound as one 32-byte block
    // Slot 0's texture: mip level count - 1 and 1 / width (0 without one).
    float inverseMip[2] = {};
    std::uint8_t dirty = 0;  // bit 0: a weight changed
    PhysicallyBased::SState pb;

private:
    void ReleaseAll() {
        PhysicallyBased::HoldEnvironment(&pb, 0, nullptr);
        for (std::uint32_t i = 0; i < kSlots; ++i) SetTexture(i, nullptr, nullptr, 0.0f);
        SetMaterialRecord(nullptr);
    }
};

}  // namespace vexa
