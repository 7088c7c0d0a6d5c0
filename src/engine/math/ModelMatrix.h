#pragma once
// Quaternion and model-matrix helpers of the graphics side's model matrices,
// in the row-vector convention of Matrix4.
struct Matrix4;
struct Quaternion;
struct Vector4;

namespace Flamme {

struct ModelMatrix {
    // out = a x b (Hamilton product); out may be a or b.
    static Quaternion* multiplyQuaternion(Quaternion* out, const Quaternion& a, const Quaternion& b);
    // Rows 0-2: the rotation of unit q scaled by scale.x, .y, .z; row 3 the
    // translation with w 1.
    static Matrix4* buildMatrix(Matrix4* out, const Vector4& scale, const Quaternion& q,
                                const Vector4& translation);
};

}  // namespace Flamme
