#pragma once
// Blend-map terrain drawn into shadow maps. Every terrain block of a group
// uploads through the binding of its group head's parameter set while each
// shader keeps its own block's set; the variant follows blending and the
// alpha test and the group's layer value.
#include <cstdint>

#include "engine/shaders/CShadowMapShader.h"

namespace vexa {

class CShaderParameterSet;

// What the shader needs of a terrain block: its count, its parameter set
// and its group (the head block and the group's layer value).
class ITerrainShadowBlock {
public:
    virtual void AddRef() = 0;
    // Destroys the block at count 0.
    virtual void Release() = 0;
    virtual CShaderParameterSet* ParameterSet() const = 0;
    // Null when the group is empty.
    virtual ITerrainShadowBlock* GroupHead() const = 0;
    virtual std::uint32_t GroupLayer() const = 0;

protected:
    ~ITerrainShadowBlock() = default;
};

class CBlendMapTerrainShadowMapShader : public CShadowMapShader {
public:
    explicit CBlendMapTerrainShadowMapShader(CShaderContext* context) : CShadowMapShader(context) {}
    ~CBlendMapTerrainShadowMapShader() override;

    std::uint32_t GetPassCount() override;
    bool Begin() override;
    void CommitChanges() override;
    // Programs older than "2000" are refused.
    bool InitializeParameters() override;
    bool VariantKeyMatches(const std::uint8_t* a, const std::uint8_t* b) override;

    void SetTerrain(ITerrainShadowBlock* terrain);
    void SetTerrainNoReference(ITerrainShadowBlock* terrain);
    // Stores the block with a reference, nothing else.
    void AttachTerrain(ITerrainShadowBlock* terrain);
    ITerrainShadowBlock* Terrain() const { return terrain_; }

private:
    // The accessory slot holding `set` (-1: none).
    int SlotOf(const CShaderParameterSet* set) const;
    // Swaps the terrain's set for `next`'s in the slot the old one held (or
    // the first empty one); unbinds the shader first when it is current.
    void SwapTerrainSet(ITerrainShadowBlock* old, ITerrainShadowBlock* next);
    void UnbindFromContext();

    ITerrainShadowBlock* terrain_ = nullptr;
    bool ownsReference_ = false;
};

}  // namespace vexa
