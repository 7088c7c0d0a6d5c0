#include "engine/navigation/NaviPath.h"

#include <new>

#include "engine/core/IMemoryAllocator.h"
#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/NaviMeshFormat.h"

namespace vexa {

namespace {

const AllocInfo kNaviInfo{kAllocTagNavi, 0, nullptr};

}  // namespace

bool CNaviPathSpline::BuildKnots() {
    if (!path || !allocator) return false;
    const std::uint32_t points = path->pointCount;
    while (degree > 1 && points < degree + 1) --degree;
    knotCount = points + degree + 1;
    knots = static_cast<float*>(allocator->Alloc(sizeof(float) * knotCount, &kNaviInfo));
    if (!knots) return false;
    const std::int64_t interior = static_cast<std::int64_t>(knotCount) - 2 * degree - 1;
    std::uint32_t j = 0;
    for (std::uint32_t i = 0; i < knotCount; ++i) {
        if (i <= degree) knots[i] = 0.0f;
        else if (static_cast<std::int64_t>(i) >= static_cast<std::int64_t>(knotCount) - degree - 1) knots[i] = 1.0f;
        else knots[i] = static_cast<float>(++j) / static_cast<float>(interior);
    }
    return true;
}

float CNaviPathSpline::Basis(std::uint32_t i, std::uint32_t p, float t) const {
    if (p == 0) return knots[i] <= t && t < knots[i + 1] ? 1.0f : 0.0f;
    if (p == 1 && t == knots[i + 1]) return 1.0f;
    float value = 0.0f;
    const float left = knots[i + p] - knots[i];
    if (left != 0.0f) value += (t - knots[i]) / left * Basis(i, p - 1, t);
    const float right = knots[i + p + 1] - knots[i + 1];
    if (right != 0.0f) value += (knots[i + p + 1] - t) / right * Basis(i + 1, p - 1, t);
    return value;
}

void CNaviPathSpline::Evaluate(float out[2], float t) const {
    out[0] = out[1] = 0.0f;
    if (!path || !knots || !path->first) return;
    if (!(t >= 0.0f)) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    std::uint32_t i = 0;
    for (const S_NAVI_PATH_POINT* p = path->first; p && i < path->pointCount; p = p->next, ++i) {
        const float w = Basis(i, degree, t);
        out[0] += w * p->x;
        out[1] += w * p->z;
    }
}

void CNaviPathSpline::GetCurrentPoint(float out[2]) const {
    const float t = sampleCount > 0 ? static_cast<float>(currentSample) / static_cast<float>(sampleCount) : 1.0f;
    Evaluate(out, t < 1.0f ? t : 1.0f);
}

CNaviPathSpline* CreatePathSpline(CNaviMesh* mesh, const S_NAVI_PATH* path, std::int32_t samples,
                                  std::uint32_t degree) {
    IMemoryAllocator* allocator = mesh ? mesh->GetAllocator() : nullptr;
    if (!allocator || !path) return nullptr;
    void* memory = allocator->Alloc(sizeof(CNaviPathSpline), &kNaviInfo);
    if (!memory) return nullptr;
    auto* spline = new (memory) CNaviPathSpline();
    spline->allocator = allocator;
    spline->path = path;
    spline->degree = degree < 2 ? 1 : degree;
    spline->sampleCount = samples;
    if (!spline->BuildKnots()) {
        FreePathSpline(mesh, spline);
        return nullptr;
    }
    return spline;
}

void FreePathSpline(CNaviMesh*, CNaviPathSpline* spline) {
    if (!spline) return;
    IMemoryAllocator* allocator = spline->allocator;
    if (spline->knots) allocator->Free(spline->knots);
    spline->~CNaviPathSpline();
    allocator->Free(spline);
}

}  // namespace vexa
