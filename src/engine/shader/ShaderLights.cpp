#include "engine/shader/ShaderLights.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace vexa {

namespace {

void put(float (*array)[4], std::uint32_t& n, const float* v) {
    std::memcpy(array[n++], v, 16);
}

void transformDirection(const S_LIGHT_TRANSFORM* t, const float* in, float* out) {
    if (!t || !t->matrix) {
        std::memcpy(out, in, 16);
        return;
    }
    const float* m = t->matrix;
    for (int c = 0; c < 3; ++c) out[c] = in[0] * m[c] + in[1] * m[4 + c] + in[2] * m[8 + c];
    out[3] = in[3];
}

void transformPosition(const S_LIGHT_TRANSFORM* t, const float* in, float* out) {
    if (!t || !t->matrix) {
        std::memcpy(out, in, 16);
        return;
    }
    const float* m = t->matrix;
    for (int c = 0; c < 4; ++c) out[c] = in[0] * m[c] + in[1] * m[4 + c] + in[2] * m[8 + c] + in[3] * m[12 + c];
}

}  // namespace

void AssembleLightArrays(const S_LIGHT_LISTS& environment, const S_LIGHT_LISTS& context,
                         const std::uint32_t request[kLightKinds], const float* const occlusion[3],
                         const float eye[4], const S_LIGHT_TRANSFORM* transform, S_LIGHT_ARRAYS* out) {
    std::memset(out, 0, sizeof(*out));
    static const float kUp[4] = {0, 1, 0, 0}, kZero[4] = {0, 0, 0, 0}, kAtt[4] = {1, 0, 0, 0};
    std::uint32_t R[kLightKinds], E[kLightKinds], T[kLightKinds];
    for (std::uint32_t k = 0; k < kLightKinds; ++k) {
        R[k] = request[k] < kMaxLightsPerKind ? request[k] : kMaxLightsPerKind;
        E[k] = environment.lists[k] ? (environment.counts[k] < R[k] ? environment.counts[k] : R[k]) : 0;
        const std::uint32_t c = context.lists[k] ? context.counts[k] : 0;
        T[k] = E[k] + c < R[k] ? E[k] + c : R[k];
        out->used[k] = std::uint8_t(T[k]);
    }
    // Record j of a kind: environment light j, then the context's lights.
    auto recordOf = [&](std::uint32_t k, std::uint32_t j) -> const float* {
        if (j < E[k]) return environment.lists[k] + std::uint64_t(j) * kLightRecordFloat4s[k] * 4;
        if (j < T[k]) return context.lists[k] + std::uint64_t(j - E[k]) * kLightRecordFloat4s[k] * 4;
        return nullptr;
    };
    std::uint32_t nd = 0, np = 0, nc = 0, na = 0, nt = 0, ns = 0;
    float v[4];
    // litDir: directional, spot, hemisphere directions.
    const std::uint32_t dirKinds[3] = {kLightDirectional, kLightSpot, kLightHemisphere};
    const std::uint32_t dirField[3] = {0, 1, 0};
    for (std::uint32_t d = 0; d < 3; ++d)
        for (std::uint32_t j = 0; j < R[dirKinds[d]]; ++j) {
            const float* r = recordOf(dirKinds[d], j);
            if (r)
                transformDirection(transform, r + 4 * dirField[d], v);
            else
                std::memcpy(v, kUp, 16);
            if (transform && transform->normalize) {
                const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                if (len > 0)
                    for (int c = 0; c < 3; ++c) v[c] /= len;
            }
            put(out->dir, nd, v);
        }
    // litPos: point and spot positions; fillers are the eye.
    for (std::uint32_t k : {std::uint32_t(kLightPoint), std::uint32_t(kLightSpot)})
        for (std::uint32_t j = 0; j < R[k]; ++j) {
            const float* r = recordOf(k, j);
            if (r)
                transformPosition(transform, r, v);
            else
                std::memcpy(v, eye ? eye : kZero, 16);
            put(out->pos, np, v);
        }
    // litCol, litAmb, litAtt, litCos: plain copies of their fields.
    const std::uint32_t colField[4] = {1, 1, 2, 1};
    for (std::uint32_t k = 0; k < kLightKinds; ++k)
        for (std::uint32_t j = 0; j < R[k]; ++j) {
            const float* r = recordOf(k, j);
            put(out->col, nc, r ? r + 4 * colField[k] : kZero);
        }
    const std::uint32_t ambKinds[3] = {kLightPoint, kLightSpot, kLightHemisphere}, ambField[3] = {2, 3, 2};
    for (std::uint32_t a = 0; a < 3; ++a)
        for (std::uint32_t j = 0; j < R[ambKinds[a]]; ++j) {
            const float* r = recordOf(ambKinds[a], j);
            put(out->amb, na, r ? r + 4 * ambField[a] : kZero);
        }
    const std::uint32_t attField[2] = {3, 4};
    for (std::uint32_t a = 0; a < 2; ++a)
        for (std::uint32_t j = 0; j < R[kLightPoint + a]; ++j) {
            const float* r = recordOf(kLightPoint + a, j);
            put(out->att, nt, r ? r + 4 * attField[a] : kAtt);
        }
    for (std::uint32_t j = 0; j < R[kLightSpot]; ++j) {
        const float* r = recordOf(kLightSpot, j);
        put(out->cos, ns, r ? r + 20 : kZero);
    }
    // litOcc: one float per directional, point and spot light, packed.
    std::uint32_t n = 0;
    float* occ = &out->occ[0][0];
    for (std::uint32_t k = 0; k < 3; ++k)
        for (std::uint32_t j = 0; j < R[k]; ++j)
            occ[n++] = j < E[k] && occlusion && occlusion[k] ? occlusion[k][j] : 1.0f;
    for (std::uint32_t i = n; i < (n + 3) / 4 * 4; ++i) occ[i] = 1.0f;
    const std::uint32_t counts[7] = {nd, np, nc, na, nt, ns, (n + 3) / 4};
    std::memcpy(out->counts, counts, sizeof(counts));
}

}  // namespace vexa
