#pragma once
// The light arrays of the lighting set (litDir, litPos, litCol, litAmb,
// litAtt, litCos, litOcc) assembled from the environment's and the
// context's light lists, up to the counts the shader's configuration asks.
#include <cstdint>

namespace vexa {

enum LightKind : std::uint32_t { kLightDirectional = 0, kLightPoint, kLightSpot, kLightHemisphere, kLightKinds };

// Float4 values per light record of each kind: directional {direction,
// colour}; point {position, colour, ambient, attenuation}; spot {position,
// direction, colour, ambient, attenuation, cone}; hemisphere {direction,
// colour, ambient}.
constexpr std::uint32_t kLightRecordFloat4s[kLightKinds] = {2, 4, 6, 3};
// At most this many lights of a kind reach the arrays.
constexpr std::uint32_t kMaxLightsPerKind = 8;

struct S_LIGHT_LISTS {
    std::uint32_t counts[kLightKinds] = {};
    const float* lists[kLightKinds] = {};  // records of each kind, float4 after float4
};

struct S_LIGHT_ARRAYS {
    float dir[24][4];
    float pos[16][4];
    float col[32][4];
    float amb[24][4];
    float att[16][4];
    float cos[8][4];
    float occ[6][4];
    std::uint32_t counts[7];  // float4 entries of each array, in the order above
    std::uint8_t used[kLightKinds];  // lights taken per kind (environment and context)
};

// Optional light-space change: directions through the upper 3 x 3 of the
// row-vector matrix, positions through all of it; with `normalize` every
// litDir entry is made unit length.
struct S_LIGHT_TRANSFORM {
    const float* matrix;  // 16 floats, row-major
    bool normalize;
};

// Request counts above 8 per kind are clamped; counts of a list above its
// records are the caller's promise (the lists are the caller's memory).
void AssembleLightArrays(const S_LIGHT_LISTS& environment, const S_LIGHT_LISTS& context,
                         const std::uint32_t request[kLightKinds], const float* const occlusion[3],
                         const float eye[4], const S_LIGHT_TRANSFORM* transform, S_LIGHT_ARRAYS* out);

}  // namespace vexa
