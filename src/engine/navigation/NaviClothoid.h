#pragma once
// A path laid out as clothoid pieces (tangent angle quadratic in the curve
// parameter): one fitted per segment with chosen end tangents, then
// replaced by a three-piece corner curve that also matches curvature at
// both ends and keeps it within a minimum turning radius. Pieces that would
// leave the walkable mesh are refitted flatter and, failing that, straight.
#include <cstdint>

namespace vexa {

class CNaviMesh;
class IMemoryAllocator;
struct S_NAVI_PATH;

// Tangent angle at s in [0, 1]: angle + b s + c s^2; length scales it.
struct S_NAVI_CLOTHOID {
    float start[2];
    float length;
    float angle;
    float b;
    float c;
};

// Entry piece from the segment's start; middle piece around its centre
// (start field) with its half length; exit piece laid backward from the
// segment's end (start field).
struct S_NAVI_CORNER_CURVE {
    S_NAVI_CLOTHOID entry;
    S_NAVI_CLOTHOID middle;
    S_NAVI_CLOTHOID exit;
};

// Fits a clothoid from p0 with angle a0 to p1 with angle a1.
S_NAVI_CLOTHOID FitClothoidSegment(const float p0[2], float a0, const float p1[2], float a1);
// The point of a clothoid at t in [0, 1].
void EvaluateClothoid(float out[2], const S_NAVI_CLOTHOID& curve, float t);
// A corner curve between two points with angles and curvatures at both
// ends; false for coincident points.
bool FitCornerCurve(S_NAVI_CORNER_CURVE* out, const float start[2], float startAngle, float startCurvature,
                    const float end[2], float endAngle, float endCurvature);
// The corner curve at t in [0, 1] of its arc length.
void EvaluateCornerCurve(float out[2], const S_NAVI_CORNER_CURVE& curve, float t);

class CNaviPathClothoid {
public:
    static constexpr float kStepLength = 25.0f;

    std::int32_t GetPointCount() const;
    void GetCurrentPoint(float out[2]) const { Evaluate(out, currentSegment, currentStep); }
    // The point `step` steps of 25 units into a segment.
    void Evaluate(float out[2], std::int32_t segment, std::int32_t step) const;
    void EvaluateAt(float out[2], std::int32_t segment, float t) const;
    void NextSegment();
    void NextStep() { ++currentStep; }
    void Rewind() { currentSegment = 0; }
    // Path point k, clamped to the path.
    void GetPathPoint(float out[2], std::int32_t k) const;
    std::int32_t GetCurrentSegment() const { return currentSegment; }
    std::int32_t GetCurrentStep() const { return currentStep; }
    const S_NAVI_CLOTHOID* GetSegmentCurve(std::int32_t i) const { return segments ? &segments[i] : nullptr; }
    const S_NAVI_CORNER_CURVE* GetCornerCurve(std::int32_t i) const { return corners ? &corners[i] : nullptr; }

private:
    friend CNaviPathClothoid* CreatePathClothoid(CNaviMesh* mesh, const S_NAVI_PATH* path, float radius);
    friend void FreePathClothoid(CNaviMesh* mesh, CNaviPathClothoid* curve);
    bool Build(const CNaviMesh* mesh);
    void FitCorners();
    void CheckOnMesh(const CNaviMesh* mesh);

    IMemoryAllocator* allocator = nullptr;
    const S_NAVI_PATH* path = nullptr;
    float (*tangents)[4] = nullptr;
    S_NAVI_CLOTHOID* segments = nullptr;
    std::int32_t currentSegment = 0;
    std::int32_t currentStep = 0;
    S_NAVI_CORNER_CURVE* corners = nullptr;
    float minRadius = 0.0f;
};

// Null when the path has fewer than two points or memory runs out.
CNaviPathClothoid* CreatePathClothoid(CNaviMesh* mesh, const S_NAVI_PATH* path, float radius);
void FreePathClothoid(CNaviMesh* mesh, CNaviPathClothoid* curve);

}  // namespace vexa
