#pragma once
// Paths of a navigation mesh: a record owning a doubly linked chain of
// points, both taken from the mesh's block pool; and the B-spline a follower
// walks a path along.
#include <cstdint>

namespace vexa {

class CNaviMesh;
class IMemoryAllocator;

struct S_NAVI_PATH_POINT {
    S_NAVI_PATH_POINT* previous;
    S_NAVI_PATH_POINT* next;
    float x;
    float z;
    std::uint8_t layer;
    std::uint16_t polygon;  // 0xFFFF: none
    std::uint16_t edge;     // 0xFFFF: none
};

struct S_NAVI_PATH {
    CNaviMesh* owner;
    S_NAVI_PATH_POINT* first;
    float distance;
    float cost;
    std::uint16_t pointCount;
    std::uint8_t searched;
};

static_assert(sizeof(S_NAVI_PATH) <= 32 && sizeof(S_NAVI_PATH_POINT) <= 32, "both use the 32-byte size class");

// A clamped uniform B-spline over a path's points, sampled in equal steps.
class CNaviPathSpline {
public:
    // Evaluates at t (clamped to [0, 1]); an empty path gives (0, 0).
    void Evaluate(float out[2], float t) const;
    void GetCurrentPoint(float out[2]) const;
    void Advance() {
        if (currentSample < sampleCount) ++currentSample;
    }
    std::uint32_t GetDegree() const { return degree; }
    std::int32_t GetCurrentSample() const { return currentSample; }

private:
    friend CNaviPathSpline* CreatePathSpline(CNaviMesh* mesh, const S_NAVI_PATH* path, std::int32_t samples,
                                             std::uint32_t degree);
    friend void FreePathSpline(CNaviMesh* mesh, CNaviPathSpline* spline);
    bool BuildKnots();
    float Basis(std::uint32_t i, std::uint32_t p, float t) const;

    IMemoryAllocator* allocator = nullptr;
    const S_NAVI_PATH* path = nullptr;
    float* knots = nullptr;
    std::uint32_t knotCount = 0;
    std::uint32_t degree = 1;
    std::int32_t currentSample = 0;
    std::int32_t sampleCount = 0;
};

CNaviPathSpline* CreatePathSpline(CNaviMesh* mesh, const S_NAVI_PATH* path, std::int32_t samples,
                                  std::uint32_t degree);
void FreePathSpline(CNaviMesh* mesh, CNaviPathSpline* spline);

}  // namespace vexa
