#pragma once
// 4x4 matrix stored row by row, element (row, column) at 4 * row + column,
// with the translation in the fourth row: the layout of the platform math
// library the program was written against. See Vector.h for conventions.
#include "engine/math/Vector.h"

struct Quaternion;

struct Matrix4 {
    float m[4][4];

    float& operator()(int row, int col) { return m[row][col]; }
    float operator()(int row, int col) const { return m[row][col]; }

    static Matrix4 identity();

    // Rotation about Y: a positive angle turns +X towards -Z.
    Matrix4& setRotationY(float a);
    Matrix4& setRotateZ(float a);
    // Rotation about the unit axis by the angle of sine s and cosine c (right
    // hand rule for row vectors); translation zero.
    Matrix4& setRotateAxisSinCos(const Vector4& axis, float s, float c);
    // Rx * Ry * Rz: applied to a row vector X first, then Y, then Z.
    Matrix4& setRotationXYZ(float x, float y, float z);
    // The angles (x, y, z) that setRotationXYZ turns into the rotation part
    // of m; at gimbal lock (y = +-pi/2) z is 0.
    static Vector3 getEulerXYZ(const Matrix4& m);
    // The same angles written to out.x, .y, .z (out.w untouched).
    static Vector4* getRotateXYZ(Vector4* out, const Matrix4& m);
    // out = a * b with out's fourth column forced to (0, 0, 0, 1); out may
    // be a or b.
    static Matrix4* mulAffine(Matrix4* out, const Matrix4& a, const Matrix4& b);
    // Rotation of a unit quaternion; translation zero.
    Matrix4& setRotateQuaternion(const Quaternion& q);
    // *this = m * T(t); m may be *this.
    Matrix4& mulTranslation(const Matrix4& m, const Vector3& t);
    // setRotateQuaternion with row 3 = (t, 1).
    Matrix4& setRotateQuaternionTranslate(const Quaternion& q, const Vector4& t);
    // Inverse of an affine m (3x3 part by cofactors, translation carried back,
    // last column (0, 0, 0, 1)). A 3x3 part of determinant exactly 0 leaves
    // *this unchanged. m may be *this.
    Matrix4& setInverseAffine(const Matrix4& m);
    // m * diag(s.x, s.y, s.z, 1): columns x, y, z scaled in every row.
    Matrix4& scaleColumns(const Matrix4& m, const Vector4& s);
};
