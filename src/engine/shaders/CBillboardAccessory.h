#pragma once
// Billboards computed on the CPU: at every commit the accessory builds, from
// the object's world matrix and the camera in use, a local-to-world and a
// local-to-projection matrix (or, for the position types, the camera
// position, the object's up axis and its scale) for the vertex programs.
// Twelve types; types 0 to 2 can add a quantised facing direction in the
// ground plane ("Switch"). Registered as "Billboard" and "BillboardShadow".
#include <cstdint>

#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderParameterSet.h"

namespace vexa {

struct S_SHADER_CAMERA;

// What a billboard commit reads: the object's world matrix as three rows
// (object axes in columns 0 to 2, translation in column 3), the pass's
// world-to-projection matrix and the camera.
struct S_BILLBOARD_INPUT {
    float world[3][4];
    float worldToProjection[16];
    const S_SHADER_CAMERA* camera;
};

class CBillboardAccessory : public CShaderAccessory {
public:
    static constexpr std::int32_t kTypes = 12;
    // Parameters of the type without a direction switch (0 for a type
    // outside 0 .. 11).
    static std::uint32_t BaseCount(std::int32_t type);

    const S_SHADER_PARAMETER_BLOCK* LinkParameterTable(const S_SHADER_PARAMETER_BLOCK* previous) override;
    bool InitializeParameters(CShader* shader) override;
    void CommitChanges(CShader* shader) override;

    // The commit on given inputs (the shader's own set receives the values).
    void Compute(CShaderParameterSet* set, const S_BILLBOARD_INPUT& in);
    // The ground-plane direction for an input pair (a, b), the switch and
    // the BbStep.w value (null: BbStep not bound).
    static void Direction(float a, float b, std::int32_t directionSwitch, const float* stepW, float out[3]);

    std::int32_t type = 0;
    std::int32_t directionSwitch = 0;
    std::uint8_t stereo = 0;  // "S3D": no CPU use
    S_SHADER_PARAMETER_BLOCK block;
    float localToWorld[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float localToProjection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

private:
    std::uint32_t LinkedCount() const;
};

class CBillboardAccessoryCreator : public CShaderAccessoryCreator {
public:
    using CShaderAccessoryCreator::CShaderAccessoryCreator;
    // The type's count plus 1 for a non-zero "Switch" (2 for switch 4); 0
    // without a valid "Type".
    std::uint32_t GetParameterCount(const S_SHADER_ACCESSORY_DESC* desc) override;
    // 0 without a valid "Type".
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC* desc) override;
    // Null for a missing or out-of-range "Type" or a missing "S3D".
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC* desc, CShaderProgram*) override;
    // Registers "Billboard" and "BillboardShadow" (once).
    static void Register();
};

}  // namespace vexa
