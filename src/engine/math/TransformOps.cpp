#include "engine/math/TransformOps.h"

#include "engine/math/MathUtil.h"
#include "engine/math/Matrix4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace TransformOps {

Matrix4* setInverseRigid(Matrix4* out, const Matrix4* m) {
    const Matrix4 a = *m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out->m[i][j] = a.m[j][i];
    for (int j = 0; j < 3; ++j)
        out->m[3][j] = -(a.m[3][0] * a.m[j][0] + a.m[3][1] * a.m[j][1] + a.m[3][2] * a.m[j][2]);
    out->m[0][3] = out->m[1][3] = out->m[2][3] = 0.0f;
    out->m[3][3] = 1.0f;
    return out;
}

Quaternion* setRotateXYZ(Quaternion* out, const Vector4* angles) {
    float sx, cx, sy, cy, sz, cz;
    sinCos(angles->x * 0.5f, &sx, &cx);
    sinCos(angles->y * 0.5f, &sy, &cy);
    sinCos(angles->z * 0.5f, &sz, &cz);
    const Quaternion q{sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz,
                       cx * cy * cz + sx * sy * sz};
    *out = q;
    return out;
}

Vector4* rotateAxis(Vector4* out, const Vector4* v, const Vector4* a, float angle) {
    float s, c;
    sinCos(angle, &s, &c);
    const Vector4 p = *v;
    const Vector4 k = *a;
    const float d = (k.x * p.x + k.y * p.y + k.z * p.z) * (1.0f - c);
    out->x = p.x * c + (k.y * p.z - k.z * p.y) * s + k.x * d;
    out->y = p.y * c + (k.z * p.x - k.x * p.z) * s + k.y * d;
    out->z = p.z * c + (k.x * p.y - k.y * p.x) * s + k.z * d;
    out->w = p.w;
    return out;
}

}  // namespace TransformOps
