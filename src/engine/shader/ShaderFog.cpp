// The fog set-up's formulas: fog modes 0 to 7 with their sub-modes, the
// layered fog pair and the two scattering modes.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/shader/CShader.h"

namespace vexa {

namespace {

constexpr float kEpsilon = 1.1920929e-5f;
constexpr float kInvLn2 = -1.4426950f;
constexpr float kInv4Pi = 0.07957747f;
constexpr float k3Over16Pi = 0.059683103f;

// log2(0.05): exponential fog reaches 5 % at its end distance.
float fogL() {
    static const float l = std::log2(0.05f);
    return l;
}
// Mode factors of sub-mode 1.
float modeFactor(std::uint32_t m) {
    switch (m) {
        case 1: return 1.0f;
        case 2: return -fogL();
        case 3: return std::sqrt(-fogL());
        case 4: return 1.0f;
        default: return 0.0f;  // kinds 5 and above 7 have no factor: no fog
    }
}

void set4(float* v, float x, float y, float z, float w) {
    v[0] = x;
    v[1] = y;
    v[2] = z;
    v[3] = w;
}

void layeredFog(const S_FOG_PARAM& f, S_FOG_CONSTANTS* out) {
    const float h = f.density, s = f.start, e = f.end;
    float c = f.third;
    c = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
    set4(out->layer1, h > s ? -1.0f / (h - s) : FLT_MAX, e > h ? -1.0f / (e - h) : FLT_MAX, c, 1.0f - c);
    for (int k = 0; k < 4; ++k) out->layer2[k] = f.colour[k] - f.colour2[k];
    out->layered = true;
}

void mode7Vector(const S_FOG_PARAM& f, float* v) {
    const float d = f.density > kEpsilon ? f.density : kEpsilon;
    set4(v, d, 1.0f / d, f.third, f.inScatter);
}

// The formula of mode m (1, 2, 3, 4, 6) for sub-modes other than 1.
void modeVector(const S_FOG_PARAM& f, std::uint32_t m, float r, S_FOG_CONSTANTS* out) {
    const float s = f.start, e = f.end, L = fogL();
    float* v = out->fog;
    switch (m) {
        case 1: set4(v, -r, e * r, 0, 0); break;
        case 2: set4(v, L * r, -s * L * r, 0, 0); break;
        case 3: {
            const float k = e > s ? L / (e * e - s * s) : -FLT_MAX;
            set4(v, k, -s * s * k, 0, 0);
            break;
        }
        case 4: set4(v, r, -s * r, 0, 0); break;
        case 6:
            set4(v, f.density, e, 0, 0);
            layeredFog(f, out);
            break;
        default: break;
    }
}

}  // namespace

void ComputeFogConstants(const S_FOG_PARAM& f, std::uint32_t mode, std::uint32_t subMode, bool enabled,
                         S_FOG_CONSTANTS* out) {
    *out = S_FOG_CONSTANTS{};
    const bool active = enabled && f.kind != 0 && mode != 0;
    std::memcpy(out->colour, f.colour, sizeof out->colour);
    if (active && mode == 4) out->keepColour = true;
    if (active && (mode == 4 || mode == 7)) out->scatteringDirty = true;
    const float r = f.end > f.start ? 1.0f / (f.end - f.start) : FLT_MAX;
    float* v = out->fog;
    if (subMode != 1) {
        if (active) {
            if (mode == 5) {
                if (f.kind == 1 || f.kind == 2 || f.kind == 3 || f.kind == 6) modeVector(f, f.kind, r, out);
            } else if (mode == 7) {
                mode7Vector(f, v);
            } else {
                modeVector(f, mode, r, out);
            }
        } else if (mode == 1 || (mode == 5 && f.kind == 1)) {
            set4(v, 0, 1, 0, 0);
        } else if (mode == 4) {
            out->scatWritten = true;
            out->scat[3][3] = 1.0f;
        } else if (mode == 7) {
            mode7Vector(f, v);
            out->scatWritten = true;
            out->scat[0][3] = f.start;
            out->scat[1][3] = f.end;
            out->scat[3][3] = 1.0f;
        }
    } else if (active) {
        const std::uint32_t m = mode == 5 ? f.kind : mode;
        if (m == 6) {
            set4(v, f.density, f.end, 0, 0);
            layeredFog(f, out);
        } else if (m == 7) {
            mode7Vector(f, v);
        } else {
            const float t = modeFactor(m);
            set4(v, t * r, -t * f.start * r, 0, 0);
        }
    }
    if (mode == 5) v[3] = float(f.kind);
}

void ComputeScatteringMode7(const S_FOG_PARAM& f, const float* light, float scat[4][4]) {
    const float g = f.asymmetry;
    float F[3];
    for (int c = 0; c < 3; ++c) {
        const float sum = f.rayleigh[c] + f.mie[c];
        F[c] = (f.rayleigh[c] > 0.0f ? f.scale / sum : sum) * (light ? light[c] : 0.0f);
    }
    set4(scat[0], f.rayleigh[0], f.rayleigh[1], f.rayleigh[2], f.start);
    set4(scat[1], f.mie[0], f.mie[1], f.mie[2], f.end);
    const float m = (1.0f - g * g) * kInv4Pi;
    set4(scat[3], m * f.mie[0] * F[0], m * f.mie[1] * F[1], m * f.mie[2] * F[2], 1.0f + g * g);
    set4(scat[2], k3Over16Pi * f.rayleigh[0] * F[0], k3Over16Pi * f.rayleigh[1] * F[1],
         k3Over16Pi * f.rayleigh[2] * F[2], -2.0f * g);
}

void ComputeScatteringMode4(const S_FOG_PARAM& f, const float* light, const float ambient[4], float scat[4][4]) {
    const float g = f.asymmetry;
    float beta[3], F[3];
    for (int c = 0; c < 3; ++c) {
        beta[c] = f.rayleigh[c] + f.mie[c];
        F[c] = (std::fabs(beta[c]) > kEpsilon ? f.scale / beta[c] : beta[c]) * (light ? light[c] : 0.0f);
    }
    set4(scat[0], beta[0] * kInvLn2, beta[1] * kInvLn2, beta[2] * kInvLn2, f.colour[3]);
    const float m = (1.0f - g) * (1.0f - g) * kInv4Pi;
    set4(scat[3], m * f.mie[0] * F[0], m * f.mie[1] * F[1], m * f.mie[2] * F[2], 1.0f + g * g);
    set4(scat[2], k3Over16Pi * f.rayleigh[0] * F[0], k3Over16Pi * f.rayleigh[1] * F[1],
         k3Over16Pi * f.rayleigh[2] * F[2], -2.0f * g);
    set4(scat[1], ambient[0] * f.inScatter, ambient[1] * f.inScatter, ambient[2] * f.inScatter, ambient[3]);
}

}  // namespace vexa
