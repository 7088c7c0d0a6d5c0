#include "engine/math/ModelMatrix.h"

#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"

namespace Flamme {

Quaternion* ModelMatrix::multiplyQuaternion(Quaternion* out, const Quaternion& a, const Quaternion& b) {
    const Quaternion r{
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
        a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    *out = r;
    return out;
}

Matrix4* ModelMatrix::buildMatrix(Matrix4* out, const Vector4& scale, const Quaternion& q,
                                  const Vector4& translation) {
    Matrix4 r;
    r.setRotateQuaternion(q);
    const float s[3] = {scale.x, scale.y, scale.z};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) r.m[i][j] *= s[i];
        r.m[i][3] = 0.0f;
    }
    r.m[3][0] = translation.x;
    r.m[3][1] = translation.y;
    r.m[3][2] = translation.z;
    r.m[3][3] = 1.0f;
    *out = r;
    return out;
}

}  // namespace Flamme
