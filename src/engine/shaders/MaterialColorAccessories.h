#pragma once
// Parameter-only colour controls of a material: "MaterialScaler" (diffuse,
// specular and ambient scales) and "ColorController" (add and multiply
// colours, a second pair inside a mask, optional offsets). They declare
// their parameters with neutral values; callers change them through the
// shader's parameter setters.
#include <cstdint>

namespace vexa {

struct S_SHADER_ACCESSORY_DESC;

namespace MaterialColorAccessories {
// Registers the "MaterialScaler" creator (once).
void RegisterMaterialScaler();
// Registers the "ColorController" creator (once).
void RegisterColorController();
// The ColorController parameter count a description gives: 2, 3, 4 or 6.
std::uint32_t ColorControllerCount(const S_SHADER_ACCESSORY_DESC* desc);
}  // namespace MaterialColorAccessories

}  // namespace vexa
