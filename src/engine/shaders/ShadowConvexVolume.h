#pragma once
// The small geometry kit of the shadow-map focusing: convex volumes of eight
// corners and six planes (boxes, oriented boxes, view frusta, volumes with
// open sides), the clipping of one volume against another into a bounded
// point set, and the bounds and matrices the focusing derives from such sets.
// Row vectors and row-major matrices (p' = p * M), single precision.
#include <cstdint>

#include "engine/math/Matrix4.h"
#include "engine/math/Vector.h"

namespace vexa {

// Below this, lengths, divisors and w values count as zero.
constexpr float kShadowEpsilon = 1.1920929e-5f;
// Reset values of empty boxes and running minima.
constexpr float kShadowEmptyBox = 3.3e33f;
constexpr float kShadowFloatMax = 3.4028235e38f;
constexpr float kShadowFloatMin = 1.1754944e-38f;

// Min and max corner with w kept at 1.
struct SShadowBox {
    Vector4 min{kShadowEmptyBox, kShadowEmptyBox, kShadowEmptyBox, 1.0f};
    Vector4 max{-kShadowEmptyBox, -kShadowEmptyBox, -kShadowEmptyBox, 1.0f};
    void Reset() { *this = SShadowBox{}; }
    bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void Grow(float x, float y, float z);
    void Grow(const SShadowBox& other);
};

// Largest |x/z|, largest |y/z|, smallest and largest z.
struct SAngularBounds {
    float tanX = 0.0f, tanY = 0.0f, nearZ = kShadowEmptyBox, farZ = -kShadowEmptyBox;
};

struct SShadowSphere {
    float x = 0.0f, y = 0.0f, z = 0.0f, r = 0.0f;
};

// Three half-axis rows and the centre row.
struct SOrientedBoxRows {
    Vector4 axis[3];
    Vector4 centre;
};

struct SClipPointSet {
    static constexpr uint32_t kCapacity = 48;
    Vector4 points[kCapacity];
    uint32_t count = 0;
    // False (nothing added) once the set is full.
    bool Add(const Vector4& p);
    bool Full() const { return count >= kCapacity; }
};

struct SConvexVolume {
    static constexpr uint32_t kAllPlanes = 63, kAllEdges = 4095, kAllCorners = 255;
    // Corner index bits: 4 high x (right), 2 high y (top), 1 high z (far).
    Vector4 corners[8] = {};
    // Inside plane k: n . p + d * p.w >= 0.
    Vector4 planes[6] = {};
    uint32_t planeMask = kAllPlanes, edgeMask = kAllEdges, cornerMask = kAllCorners;

    void SetCornersFromBox(const Vector4& min, const Vector4& max);
    void SetFromBox(const Vector4& min, const Vector4& max);
    void SetFromBoxTransformed(const Vector4& min, const Vector4& max, const Matrix4& cornerMatrix,
                               const Matrix4& planeMatrix);
    void SetCornersFromOrientedBox(const SOrientedBoxRows& box);
    void SetFromOrientedBox(const SOrientedBoxRows& box);
    void SetCornersFromMatrixBox(const Vector4& low, const Vector4& high, const Matrix4& m);
    void SetFromFrustum(const Vector4& eye, const Vector4& forward, const Vector4& up, const Vector4& right,
                        float nearZ, float farZ, float tanX, float tanY);
    // View-space corners of (tan-x, tan-y, near, far); planes untouched.
    void SetCornersFromViewBounds(const SAngularBounds& bounds);
    void SetPlaneMask(uint32_t mask);
    void MakeClosed() { planeMask = kAllPlanes, edgeMask = kAllEdges, cornerMask = kAllCorners; }

    float PlaneValue(uint32_t k, const Vector4& p) const {
        const Vector4& n = planes[k];
        return n.x * p.x + n.y * p.y + n.z * p.z + n.w * p.w;
    }
    bool IsPointInside(const Vector4& p, int skippedPlane = -1) const;
};

// Edge k joins corners kShadowEdges[k][0] and [1]; it lies on faces
// kShadowEdgeFaces[k][0] and [1].
extern const uint8_t kShadowEdges[12][2];
extern const uint8_t kShadowEdgeFaces[12][2];
extern const uint8_t kShadowFaceCorners[6][4];

// 2 when the box straddles the plane, 1 when wholly outside, 0 inside.
int ClassifyOrientedBox(const Vector4& plane, const SOrientedBoxRows& box);
// Cone with its apex at the origin along +z, |xy| <= z * slope up to length.
bool SphereTouchesCone(const SShadowSphere& sphere, float slope, float length);

void ClipBoxByPlane(SClipPointSet* out, const Vector4 corners[8], const Vector4& plane);
void IntersectClosedVolumes(SClipPointSet* out, const SConvexVolume& a, const SConvexVolume& b);
void IntersectVolumes(SClipPointSet* out, const SConvexVolume& a, const SConvexVolume& b);

SShadowBox GetBoxOfOrientedBox(const SOrientedBoxRows& box);
// The box, in the space of m, of a box placed by `placement`; `axes` are the
// rows its half-axes are measured along (usually m's first three columns).
SShadowBox GetBoxOfPlacedBox(const SOrientedBoxRows& placement, const Matrix4& m, const Vector4 axes[3]);
void ExpandBoxByOrientedBox(SShadowBox* box, const SOrientedBoxRows& oriented);
// Each point taken as (x, y, z, 1) times m.
void ExpandBoxByPoints(SShadowBox* box, const Vector4* points, uint32_t count, const Matrix4& m);
void ExpandAngularBounds(SAngularBounds* bounds, const Vector4* points, uint32_t count);
void ExpandAngularBoundsTransformed(SAngularBounds* bounds, const Vector4* points, uint32_t count,
                                    const Matrix4& m);
void GrowSphere(SShadowSphere* sphere, const Vector4* points, uint32_t count);
// (-sum x/z^2, -sum y/z^2, 0) over sum 1/z^2; zero without usable points.
Vector4 GetWeightedCentreOffset(const Vector4* points, uint32_t count);

// Rows: normalise(up x dir), normalise(dir x that), dir, position.
Matrix4 MakeLookBasis(const Vector4& direction, const Vector4& up, const Vector4& position);
// The inverse of MakeLookBasis for an orthonormal basis.
Matrix4 MakeLightView(const Vector4& direction, const Vector4& up, const Vector4& position);
// False, `out` untouched, for a zero-sized width or height.
bool SetOrthographic(Matrix4* out, float halfWidth, float halfHeight, float nearZ, float farZ);
void SetPerspectiveFromBounds(Matrix4* out, const SAngularBounds& bounds, float scale);

// Small vector helpers shared by the focusing code.
namespace shadowmath {
inline Vector4 Sub(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline Vector4 Add(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline Vector4 Scale(const Vector4& a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline float Dot3(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector4 Cross3(const Vector4& a, const Vector4& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
// Unit length in xyz (w 0); the input unchanged when its length is zero.
Vector4 Normalise3(const Vector4& v);
Vector4 Transform(const Vector4& p, const Matrix4& m);
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
Matrix4 Zero();
// Adds (x, y, z) to m's translation row.
void Translate(Matrix4* m, float x, float y, float z);
}  // namespace shadowmath

}  // namespace vexa
