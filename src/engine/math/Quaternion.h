#pragma once
#include "engine/math/Vector.h"

struct Quaternion {
    float x, y, z, w;

    // The shortest rotation turning unit vector a onto unit vector b; for
    // opposite vectors a half turn about an axis perpendicular to a.
    Quaternion& setShortestArc(const Vector3& a, const Vector3& b);

    // v turned by the unit quaternion q (q v q^-1); v.w is kept.
    static Vector4 rotate(const Quaternion& q, const Vector4& v);

    // setShortestArc of the x, y, z of a and b, in the out-argument form.
    static Quaternion* setRotateArc(Quaternion* out, const Vector4& a, const Vector4& b);

    // Fast spherical interpolation from a to b by t, the short way (b is
    // negated when a . b < 0); t is not clamped and the result is not
    // normalised. Polynomial weights for |a . b| < 0.9, linear ones beyond.
    static Quaternion* slerp(Quaternion* out, const Quaternion& a, const Quaternion& b, float t);

    // Axis (x, y, z) and angle (w, radians) of q after normalising it; a
    // rotation too small to have an axis gives (0, 0, 1, 0).
    static Vector4* toAxisAngle(Vector4* out, const Quaternion& q);
};
