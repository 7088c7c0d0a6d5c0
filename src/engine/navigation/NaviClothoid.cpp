#include "engine/navigation/NaviClothoid.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/IMemoryAllocator.h"
#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/CNaviMeshData.h"
#include "engine/navigation/NaviPath.h"

namespace vexa {

namespace {

const AllocInfo kClothoidInfo{kAllocTagNavi, 0, nullptr};
constexpr float kNaviClothoidPi = 3.14159265358979f;

struct Vec {
    float x, z;
};

// (integral of cos, integral of sin) of angle + b s + c s^2 over [0, t]:
// one Simpson step.
Vec integral(float angle, float b, float c, float t) {
    auto f = [&](float s) { return angle + b * s + c * s * s; };
    const float h = t * 0.5f;
    const float a0 = f(0), a1 = f(h), a2 = f(t);
    return {(std::cos(a0) + 4 * std::cos(a1) + std::cos(a2)) * t / 6.0f,
            (std::sin(a0) + 4 * std::sin(a1) + std::sin(a2)) * t / 6.0f};
}

// Moment k of cos(angle + b s + c s^2) over [0, 1].
float cosMoment(float angle, float b, float c, int k) {
    const float w1 = k == 0 ? 1.0f : (k == 1 ? 0.5f : 0.25f);
    const float w0 = k == 0 ? 1.0f : 0.0f;
    return (w0 * std::cos(angle) + 4 * w1 * std::cos(angle + b * 0.5f + c * 0.25f) + std::cos(angle + b + c)) /
           6.0f;
}

float wrap(float a) {
    while (a > kNaviClothoidPi) a -= 2 * kNaviClothoidPi;
    while (a <= -kNaviClothoidPi) a += 2 * kNaviClothoidPi;
    return a;
}

Vec unitOf(Vec v) {
    const float len = std::hypot(v.x, v.z);
    return len > 0 ? Vec{v.x / len, v.z / len} : Vec{0, 0};
}

Vec rotate(Vec v, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.z * s, v.x * s + v.z * c};
}

float signedAngle(Vec a, Vec b) {
    const float d = std::clamp(a.x * b.x + a.z * b.z, -1.0f, 1.0f);
    const float cross = a.x * b.z - a.z * b.x;
    const float angle = std::acos(d);
    return cross < 0 ? -angle : angle;
}

float angleOf(Vec v) { return std::atan2(v.z, v.x); }

struct Fit {
    float length, angle, b, c;
};

// The G1 fit in a frame where the chord has angle `phi` and length `d`.
Fit fitG1(float a0, float a1, float phi, float d) {
    const float a = wrap(a0 - phi);
    const float turn = wrap(a1 - a0);
    float b = -4 * a - 2 * wrap(a1 - phi);
    float c = turn - b;
    for (int i = 0; i < 10; ++i) {
        const Vec in = integral(a, b, c, 1.0f);
        if (std::fabs(in.z) < 1e-7f) break;
        const float slope = cosMoment(a, b, c, 1) - cosMoment(a, b, c, 2);
        if (slope == 0.0f) break;
        b -= in.z / slope;
        c = turn - b;
    }
    const float along = integral(a, b, c, 1.0f).x;
    return {along != 0.0f ? d / along : d, a + phi, b, c};
}

struct Corner {
    float l0, l1, h, thetaM;
    float ca, bm, cm, ce;
    float ba, be;
};

// Continuity at both joins fixes the remaining rates from (h, thetaM).
bool completeCorner(Corner& k, float theta0, float theta1) {
    if (!(k.h > 1e-6f) || !(k.l0 > 0) || !(k.l1 > 0)) return false;
    const float r0 = k.l0 / k.h, r1 = k.l1 / k.h;
    const float a11 = 1 + r0 / 2, a12 = -(1 + r0), a21 = 1 + r1 / 2, a22 = 1 + r1;
    const float rhs1 = k.thetaM - theta0 - k.ba / 2, rhs2 = theta1 - k.thetaM - k.be / 2;
    const float det = a11 * a22 - a12 * a21;
    if (det == 0.0f) return false;
    k.bm = (rhs1 * a22 - a12 * rhs2) / det;
    k.cm = (a11 * rhs2 - a21 * rhs1) / det;
    k.ca = (r0 * (k.bm - 2 * k.cm) - k.ba) / 2;
    k.ce = (k.be - r1 * (k.bm + 2 * k.cm)) / 2;
    return true;
}

Vec cornerEnd(const Corner& k, Vec s, float theta0, float theta1) {
    const Vec e = integral(theta0, k.ba, k.ca, 1);
    const Vec m1 = integral(k.thetaM, -k.bm, k.cm, 1);
    const Vec m2 = integral(k.thetaM, k.bm, k.cm, 1);
    const Vec x = integral(theta1, -k.be, k.ce, 1);
    return {s.x + k.l0 * e.x + k.h * (m1.x + m2.x) + k.l1 * x.x, s.z + k.l0 * e.z + k.h * (m1.z + m2.z) + k.l1 * x.z};
}

// The three pieces in the frame whose chord runs from (-1, 0) to (1, 0).
Corner solveCorner(float theta0, float theta1, float k0, float k1) {
    const Vec s{-1, 0}, e{1, 0};
    const Fit g = fitG1(theta0, theta1, 0.0f, 2.0f);
    // The fit may have wrapped the end angle; keep the corner's angles
    // consistent with it.
    theta0 = g.angle;
    theta1 = g.angle + g.b + g.c;
    Corner k{};
    const float L = g.length;
    auto limit = [](float& l, float q) {
        if (q > 0 && 1.0f / q < l) l = 1.0f / q;
    };
    k.l0 = L / 3;
    limit(k.l0, std::fabs(L / 3 * k0 - (g.b + 2 * g.c / 3)) / 1.5707964f);
    limit(k.l0, (std::fabs(g.b + 2 * g.c / 3 + L / 3 * k0) + 2 * k.l0 * std::fabs(g.c)) / 6.2831855f);
    k.l1 = L / 3;
    limit(k.l1, std::fabs(L / 3 * k1 - (g.b + 4 * g.c / 3)) / 1.5707964f);
    limit(k.l1, (std::fabs(g.b + 4 * g.c / 3 + L / 3 * k1) + 2 * k.l1 * std::fabs(g.c)) / 6.2831855f);
    const float turn = std::fabs(theta1 - theta0);
    const float shrink = std::pow(std::cos(turn * turn * turn * turn / 992.2009f), 3.0f);
    k.l0 *= shrink;
    k.l1 *= shrink;
    k.ba = k.l0 * k0;
    k.be = k.l1 * k1;
    k.h = (L - k.l0 - k.l1) / 2;
    const float sm = L > 0 ? (k.h + k.l0) / L : 0.5f;
    k.thetaM = g.angle + g.b * sm + g.c * sm * sm;
    for (int i = 0; i < 30; ++i) {
        if (!completeCorner(k, theta0, theta1)) break;
        const Vec end = cornerEnd(k, s, theta0, theta1);
        const float rx = end.x - e.x, rz = end.z - e.z;
        if (std::fabs(rx) < 1e-7f && std::fabs(rz) < 1e-7f) break;
        // Numerical Jacobian of the end point in (h, thetaM).
        const float dh = 1e-3f, dt = 1e-3f;
        Corner kh = k, kt = k;
        kh.h += dh;
        kt.thetaM += dt;
        if (!completeCorner(kh, theta0, theta1) || !completeCorner(kt, theta0, theta1)) break;
        const Vec eh = cornerEnd(kh, s, theta0, theta1), et = cornerEnd(kt, s, theta0, theta1);
        const float j11 = (eh.x - end.x) / dh, j21 = (eh.z - end.z) / dh;
        const float j12 = (et.x - end.x) / dt, j22 = (et.z - end.z) / dt;
        const float det = j11 * j22 - j12 * j21;
        if (det == 0.0f) break;
        Corner next = k;
        next.h -= (j22 * rx - j12 * rz) / det;
        next.thetaM -= (j11 * rz - j21 * rx) / det;
        if (!completeCorner(next, theta0, theta1)) break;
        k = next;
    }
    completeCorner(k, theta0, theta1);
    return k;
}

}  // namespace

S_NAVI_CLOTHOID FitClothoidSegment(const float p0[2], float a0, const float p1[2], float a1) {
    const float dx = p1[0] - p0[0], dz = p1[1] - p0[1];
    const Fit f = fitG1(a0, a1, std::atan2(dz, dx), std::hypot(dx, dz));
    return {{p0[0], p0[1]}, f.length, f.angle, f.b, f.c};
}

void EvaluateClothoid(float out[2], const S_NAVI_CLOTHOID& k, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const Vec in = integral(k.angle, k.b, k.c, t);
    out[0] = k.start[0] + k.length * in.x;
    out[1] = k.start[1] + k.length * in.z;
}

bool FitCornerCurve(S_NAVI_CORNER_CURVE* out, const float start[2], float startAngle, float startCurvature,
                    const float end[2], float endAngle, float endCurvature) {
    const float dx = end[0] - start[0], dz = end[1] - start[1];
    const float d = std::hypot(dx, dz) / 2;
    if (!(d > 0)) return false;
    const float phi = std::atan2(dz, dx);
    const Corner k =
        solveCorner(wrap(startAngle - phi), wrap(endAngle - phi), startCurvature * d, endCurvature * d);
    const Fit g = fitG1(wrap(startAngle - phi), wrap(endAngle - phi), 0.0f, 2.0f);
    const float theta0 = g.angle, theta1 = g.angle + g.b + g.c;
    // Centre in the frame, then mapped back.
    const Vec e = integral(theta0, k.ba, k.ca, 1);
    const Vec m1 = integral(k.thetaM, -k.bm, k.cm, 1);
    const Vec centre{-1 + k.l0 * e.x + k.h * m1.x, k.l0 * e.z + k.h * m1.z};
    const Vec mid{(start[0] + end[0]) / 2, (start[1] + end[1]) / 2};
    const Vec world = rotate({centre.x * d, centre.z * d}, phi);
    out->entry = {{start[0], start[1]}, k.l0 * d, theta0 + phi, k.ba, k.ca};
    out->middle = {{mid.x + world.x, mid.z + world.z}, k.h * d, k.thetaM + phi, k.bm, k.cm};
    out->exit = {{end[0], end[1]}, k.l1 * d, theta1 + phi, k.be, k.ce};
    return true;
}

void EvaluateCornerCurve(float out[2], const S_NAVI_CORNER_CURVE& k, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float l0 = k.entry.length, h = k.middle.length, l1 = k.exit.length;
    const float total = l0 + 2 * h + l1;
    const float u = t * total;
    if (!(total > 0)) {
        out[0] = k.entry.start[0], out[1] = k.entry.start[1];
        return;
    }
    if (u <= l0 && l0 > 0) {
        EvaluateClothoid(out, k.entry, u / l0);
        return;
    }
    const S_NAVI_CLOTHOID& m = k.middle;
    if (u <= l0 + h && h > 0) {
        const Vec in = integral(m.angle, -m.b, m.c, 1 - (u - l0) / h);
        out[0] = m.start[0] - h * in.x, out[1] = m.start[1] - h * in.z;
        return;
    }
    if (u <= l0 + 2 * h && h > 0) {
        const Vec in = integral(m.angle, m.b, m.c, (u - l0 - h) / h);
        out[0] = m.start[0] + h * in.x, out[1] = m.start[1] + h * in.z;
        return;
    }
    const S_NAVI_CLOTHOID& x = k.exit;
    const float s = l1 > 0 ? 1 - (u - l0 - 2 * h) / l1 : 0.0f;
    const Vec in = integral(x.angle, -x.b, x.c, std::clamp(s, 0.0f, 1.0f));
    out[0] = x.start[0] - l1 * in.x, out[1] = x.start[1] - l1 * in.z;
}

namespace {

const S_NAVI_PATH_POINT* clothoidPointAt(const S_NAVI_PATH* path, std::int32_t k) {
    const S_NAVI_PATH_POINT* p = path->first;
    for (std::int32_t i = 0; p && i < k; ++i) p = p->next;
    return p;
}

bool joins(const S_NAVI_PATH_POINT* p) { return p->next && p->polygon == kNaviNone; }

}  // namespace

std::int32_t CNaviPathClothoid::GetPointCount() const { return path ? path->pointCount : -1; }

void CNaviPathClothoid::NextSegment() {
    if (currentSegment < GetPointCount() - 2) {
        ++currentSegment;
        currentStep = 0;
    }
}

void CNaviPathClothoid::GetPathPoint(float out[2], std::int32_t k) const {
    const std::int32_t n = GetPointCount();
    if (n <= 0) return;
    const S_NAVI_PATH_POINT* p = clothoidPointAt(path, std::clamp(k, 0, n - 1));
    out[0] = p->x, out[1] = p->z;
}

void CNaviPathClothoid::EvaluateAt(float out[2], std::int32_t segment, float t) const {
    const std::int32_t n = GetPointCount();
    if (segment < 0 || segment > n - 2) {
        GetPathPoint(out, n - 1);
        return;
    }
    t = std::clamp(t, 0.0f, 1.0f);
    if (corners)
        EvaluateCornerCurve(out, corners[segment], t);
    else
        EvaluateClothoid(out, segments[segment], t);
}

void CNaviPathClothoid::Evaluate(float out[2], std::int32_t segment, std::int32_t step) const {
    const std::int32_t n = GetPointCount();
    if (segment < 0 || segment > n - 2) {
        GetPathPoint(out, n - 1);
        return;
    }
    const float length = segments[segment].length;
    const float t = length > 0 ? std::min(kStepLength * static_cast<float>(step) / length, 1.0f) : 1.0f;
    if (t >= 1.0f) {
        GetPathPoint(out, segment + 1);
        return;
    }
    if (!corners) {
        EvaluateClothoid(out, segments[segment], t);
        return;
    }
    const S_NAVI_CORNER_CURVE& k = corners[segment];
    const float total = k.entry.length + 2 * k.middle.length + k.exit.length;
    EvaluateCornerCurve(out, k, total > 0 ? std::min(kStepLength * static_cast<float>(step) / total, 1.0f) : 1.0f);
}

bool CNaviPathClothoid::Build(const CNaviMesh* mesh) {
    const std::int32_t n = GetPointCount();
    const std::int32_t segs = n - 1;
    tangents = static_cast<float(*)[4]>(allocator->Alloc(sizeof(float) * 4 * segs, &kClothoidInfo));
    segments = static_cast<S_NAVI_CLOTHOID*>(allocator->Alloc(sizeof(S_NAVI_CLOTHOID) * segs, &kClothoidInfo));
    if (!tangents || !segments) return false;

    auto chord = [&](std::int32_t i) {
        const S_NAVI_PATH_POINT* a = clothoidPointAt(path, i);
        return unitOf({a->next->x - a->x, a->next->z - a->z});
    };
    auto bisector = [&](std::int32_t i) {
        const Vec u = chord(i), v = chord(i + 1);
        const Vec m = unitOf({u.x + v.x, u.z + v.z});
        return m.x == 0 && m.z == 0 ? u : m;
    };
    auto set = [&](std::int32_t i, Vec s, Vec e) {
        tangents[i][0] = s.x, tangents[i][1] = s.z, tangents[i][2] = e.x, tangents[i][3] = e.z;
    };
    for (std::int32_t i = 0; i < segs; ++i) {
        const Vec u = chord(i);
        const S_NAVI_PATH_POINT* start = clothoidPointAt(path, i);
        if (n == 2 || joins(start)) {
            set(i, u, u);
        } else if (i == 0) {
            if (joins(start->next)) {
                set(i, u, u);
            } else {
                const Vec m = bisector(i);
                set(i, rotate(u, -signedAngle(u, m)), m);
            }
        } else if (i < segs - 1) {
            const Vec s{tangents[i - 1][2], tangents[i - 1][3]};
            set(i, s, joins(start->next) ? u : bisector(i));
        } else {
            if (joins(start->previous)) {
                set(i, u, u);
            } else {
                const Vec s{tangents[i - 1][2], tangents[i - 1][3]};
                set(i, s, rotate(u, signedAngle(s, u)));
            }
        }
        const float p0[2] = {start->x, start->z}, p1[2] = {start->next->x, start->next->z};
        segments[i] = FitClothoidSegment(p0, angleOf({tangents[i][0], tangents[i][1]}), p1,
                                         angleOf({tangents[i][2], tangents[i][3]}));
    }
    corners = static_cast<S_NAVI_CORNER_CURVE*>(
        allocator->Alloc(sizeof(S_NAVI_CORNER_CURVE) * segs, &kClothoidInfo));
    if (corners) {
        FitCorners();
        CheckOnMesh(mesh);
    }
    return true;
}

void CNaviPathClothoid::FitCorners() {
    const std::int32_t segs = GetPointCount() - 1;
    const float bound = minRadius != 0.0f ? 1.0f / std::fabs(minRadius) : 0.0f;
    auto clampCurvature = [&](float k) { return bound > 0 ? std::clamp(k, -bound, bound) : k; };
    for (std::int32_t i = 0; i < segs; ++i) {
        const S_NAVI_CLOTHOID& s = segments[i];
        float k0 = 0.0f;
        if (i == 0)
            k0 = s.length != 0 ? s.b / s.length : 0.0f;
        else
            k0 = corners[i - 1].exit.length != 0 ? corners[i - 1].exit.b / corners[i - 1].exit.length : 0.0f;
        float k1 = s.length != 0 ? (s.b + 2 * s.c) / s.length : 0.0f;
        if (i + 1 < segs && segments[i + 1].length != 0) {
            const float next = segments[i + 1].b / segments[i + 1].length;
            if (std::fabs(next) <= std::fabs(k1)) k1 = next;
        }
        k0 = clampCurvature(k0);
        k1 = clampCurvature(k1);
        float end[2];
        EvaluateClothoid(end, s, 1.0f);
        if (!FitCornerCurve(&corners[i], s.start, s.angle, k0, end, s.angle + s.b + s.c, k1)) {
            // Coincident ends: a point.
            corners[i] = {{{s.start[0], s.start[1]}, 0, s.angle, 0, 0},
                          {{s.start[0], s.start[1]}, 0, s.angle, 0, 0},
                          {{end[0], end[1]}, 0, s.angle, 0, 0}};
        }
    }
}

namespace {

bool cornerOnMesh(const CNaviMeshData& data, const S_NAVI_CORNER_CURVE& k, std::int32_t layer) {
    float previous[2];
    EvaluateCornerCurve(previous, k, 0.0f);
    for (int step = 1; step <= 100; ++step) {
        float at[2];
        EvaluateCornerCurve(at, k, static_cast<float>(step) / 100.0f);
        if (!data.WalkBetweenPoints({previous[0], previous[1]}, {at[0], at[1]}, layer)) return false;
        previous[0] = at[0], previous[1] = at[1];
    }
    return true;
}

}  // namespace

void CNaviPathClothoid::CheckOnMesh(const CNaviMesh* mesh) {
    if (!mesh) return;
    const CNaviMeshData& data = mesh->GetData();
    const std::int32_t segs = GetPointCount() - 1;
    for (std::int32_t i = 0; i < segs; ++i) {
        const S_NAVI_PATH_POINT* start = clothoidPointAt(path, i);
        if (joins(start)) continue;
        S_NAVI_CORNER_CURVE& k = corners[i];
        if (cornerOnMesh(data, k, start->layer)) continue;
        float a[2], b[2];
        EvaluateCornerCurve(a, k, 0.0f);
        EvaluateCornerCurve(b, k, 1.0f);
        const Vec chordDir = unitOf({b[0] - a[0], b[1] - a[1]});
        const float chi = angleOf(chordDir);
        const float startOff = signedAngle(chordDir, {tangents[i][0], tangents[i][1]});
        const float endOff = signedAngle(chordDir, {tangents[i][2], tangents[i][3]});
        const float k0 = k.entry.length != 0 ? k.entry.b / k.entry.length : 0.0f;
        const float k1 = k.exit.length != 0 ? k.exit.b / k.exit.length : 0.0f;
        bool fixed = false;
        const float factors[3] = {0.5f, 0.25f, 0.0625f};
        for (float f : factors) {
            S_NAVI_CORNER_CURVE refit;
            if (!FitCornerCurve(&refit, a, chi + startOff * f, k0, b, chi + endOff * f, k1)) break;
            if (cornerOnMesh(data, refit, start->layer)) {
                k = refit;
                fixed = true;
                break;
            }
        }
        if (fixed) continue;
        const float d = std::hypot(b[0] - a[0], b[1] - a[1]);
        k.entry = {{a[0], a[1]}, d / 3, chi, 0, 0};
        k.middle = {{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2}, d / 6, chi, 0, 0};
        k.exit = {{b[0], b[1]}, d / 3, chi, 0, 0};
    }
}

CNaviPathClothoid* CreatePathClothoid(CNaviMesh* mesh, const S_NAVI_PATH* path, float radius) {
    IMemoryAllocator* allocator = mesh ? mesh->GetAllocator() : nullptr;
    if (!allocator || !path || path->pointCount < 2) return nullptr;
    void* memory = allocator->Alloc(sizeof(CNaviPathClothoid), &kClothoidInfo);
    if (!memory) return nullptr;
    auto* curve = new (memory) CNaviPathClothoid();
    curve->allocator = allocator;
    curve->path = path;
    curve->minRadius = radius;
    if (!curve->Build(mesh)) {
        FreePathClothoid(mesh, curve);
        return nullptr;
    }
    return curve;
}

void FreePathClothoid(CNaviMesh*, CNaviPathClothoid* curve) {
    if (!curve) return;
    IMemoryAllocator* allocator = curve->allocator;
    allocator->Free(curve->tangents);
    allocator->Free(curve->segments);
    allocator->Free(curve->corners);
    curve->~CNaviPathClothoid();
    allocator->Free(curve);
}

}  // namespace vexa
