#pragma once
// The 2D shaders' own parameter set as the test shaders carry it: the five
// parameters the primitives set (in their order) and "fScreenInfo", with
// values that show what was never written.
#include <cstdint>
#include <vector>

#include "engine/shader/CShaderParameterSet.h"

namespace prim2d {

struct PrimParameterSet {
    PrimParameterSet() {
        block.Link(nullptr, kDescs, 6);
        memory.assign(vexa::CShaderParameterSet::RequiredSize(&block) / 8 + 1, 0);
        set = vexa::CShaderParameterSet::Initialize(memory.data(), &block);
        for (std::uint32_t i : {1u, 2u, 4u}) set->record(i)->value.i[0] = 99;
        set->record(3)->value.f[0] = -1.0f;
    }
    PrimParameterSet(const PrimParameterSet&) = delete;
    PrimParameterSet& operator=(const PrimParameterSet&) = delete;

    static constexpr vexa::S_SHADER_PARAMETER_DESC kDescs[6] = {
        {"materialColor", 2, vexa::kParamFloat4, 0}, {"maskFlag", 2, vexa::kParamBool, 0},
        {"ignoreVtxColorFlag", 2, vexa::kParamBool, 0}, {"greyScaleRatio", 2, vexa::kParamFloat, 0},
        {"reverseAlplhaMaskFlag", 2, vexa::kParamBool, 0}, {"fScreenInfo", 2, vexa::kParamFloat2, 0},
    };
    vexa::S_SHADER_PARAMETER_BLOCK block;
    std::vector<std::uint64_t> memory;
    vexa::CShaderParameterSet* set = nullptr;
};

}  // namespace prim2d
