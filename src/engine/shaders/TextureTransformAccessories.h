#pragma once
// Texture-coordinate transforms fed to a material's programs: a pattern
// texture projected onto the world, and three 2 x 3 texture matrices set
// directly or composed from rotation, scale and translation.
#include <cstdint>

namespace vexa {

namespace PatternMap {
// World-to-pattern matrix (row vectors, row-major) projecting world points
// along `direction` onto the pattern plane of a w x h pattern offset by
// (offsetU, offsetV).
void WorldToPattern(const float direction[4], const float view[16], float width, float height, float offsetU,
                    float offsetV, float out[16]);
}  // namespace PatternMap

namespace TextureMatrix {
// Rows of a 2 x 3 texture matrix from rotation r (radians), scale and
// translation; false (out untouched) for a zero scale component.
bool Compose(float r, const float scale[2], const float translation[2], float out[6]);
}  // namespace TextureMatrix

namespace TextureTransformAccessories {
// Each registers its creator once; Register does both.
void RegisterPatternMap();
void RegisterTextureMatrix();
void Register();
}

}  // namespace vexa
