#pragma once
// Small operations on the math types that the scene, characters, cameras and
// effects share: the inverse of a rigid transform, a quaternion from Euler
// angles and the turn of a vector about an axis. Each writes `out` and
// returns it; out may be the input. Sines and cosines come from sinCos.
struct Matrix4;
struct Quaternion;
struct Vector4;

namespace TransformOps {

// Inverse of a rotation plus translation: the 3x3 part transposed, the
// translation carried back through it, last column (0, 0, 0, 1). The 3x3
// part is taken as orthonormal (not checked). For any affine matrix use
// Matrix4::setInverseAffine.
Matrix4* setInverseRigid(Matrix4* out, const Matrix4* m);

// Rotation by the Euler angles (x, y, z) of `angles` (w ignored): X is turned
// first, then Y, then Z (the product qz * qy * qx).
Quaternion* setRotateXYZ(Quaternion* out, const Vector4* angles);

// v turned by `angle` about the unit axis (length not checked), the way
// Matrix4::setRotateAxisSinCos turns row vectors; w kept.
Vector4* rotateAxis(Vector4* out, const Vector4* v, const Vector4* axis, float angle);

}  // namespace TransformOps
