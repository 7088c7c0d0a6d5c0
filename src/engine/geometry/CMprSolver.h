#pragma once
// Minkowski portal refinement for two convex shapes of any kind, each seen
// through a support adaptor. One solver object serves one query and lives on
// the caller's stack: Begin, then Intersect, Penetrate or Separate (or
// Penetrate followed by FindClosestPoints when it found no overlap).
#include <cstdint>

#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/Shapes.h"

namespace vexa {

// What the solver knows of a shape: a point inside, the farthest point in a
// unit direction (hull adaptors also report the vertex number through
// `feature`), and the nearest point of the shape to a point.
class CSupportShape {
public:
    virtual ~CSupportShape() = default;
    virtual void GetCenter(Vector4& out) const {}
    virtual void GetSupport(Vector4& out, const Vector4& d, std::int32_t* feature) const {}
    virtual void GetClosestPoint(Vector4& out, const Vector4& p) const {}
};

class CSupportBox : public CSupportShape {
public:
    explicit CSupportBox(const COBB* s) : shape(s) {}
    void GetCenter(Vector4& out) const override;
    void GetSupport(Vector4& out, const Vector4& d, std::int32_t* feature) const override;
    void GetClosestPoint(Vector4& out, const Vector4& p) const override;
    const COBB* shape;
};

class CSupportSphere : public CSupportShape {
public:
    explicit CSupportSphere(const CSphere* s) : shape(s) {}
    void GetCenter(Vector4& out) const override;
    void GetSupport(Vector4& out, const Vector4& d, std::int32_t* feature) const override;
    void GetClosestPoint(Vector4& out, const Vector4& p) const override;
    const CSphere* shape;
};

class CSupportCylinder : public CSupportShape {
public:
    explicit CSupportCylinder(const CCylinder* s) : shape(s) {}
    void GetCenter(Vector4& out) const override;
    void GetSupport(Vector4& out, const Vector4& d, std::int32_t* feature) const override;
    void GetClosestPoint(Vector4& out, const Vector4& p) const override;
    const CCylinder* shape;
};

class CSupportCapsule : public CSupportShape {
public:
    explicit CSupportCapsule(const CCapsule* s) : shape(s) {}
    void GetCenter(Vector4& out) const override;
    void GetSupport(Vector4& out, const Vector4& d, std::int32_t* feature) const override;
    void GetClosestPoint(Vector4& out, const Vector4& p) const override;
    const CCapsule* shape;
};

class CSupportSegment : public CSupportShape {
public:
    explicit CSupportSegment(const CSegment* s) : shape(s) {}
    void GetCenter(Vector4& out) const override;
    void GetSupport(Vector4& out, const Vector4& d, std::int32_t* feature) const override;
    void GetClosestPoint(Vector4& out, const Vector4& p) const override;
    const CSegment* shape;
};

class CSupportTriangle : public CSupportShape {
public:
    explicit CSupportTriangle(const CTriangle* s) : shape(s) {}
    void GetCenter(Vector4& out) const override;
    void GetSupport(Vector4& out, const Vector4& d, std::int32_t* feature) const override;
    void GetClosestPoint(Vector4& out, const Vector4& p) const override;
    const CTriangle* shape;
};

// A triangle swept along -normal over twice the thickness.
struct S_THICK_TRIANGLE {
    CTriangle triangle;
    float thickness;
};

class CSupportThickTriangle : public CSupportShape {
public:
    explicit CSupportThickTriangle(const S_THICK_TRIANGLE* s) : shape(s) {}
    void GetCenter(Vector4& out) const override;
    void GetSupport(Vector4& out, const Vector4& d, std::int32_t* feature) const override;
    void GetClosestPoint(Vector4& out, const Vector4& p) const override;
    const S_THICK_TRIANGLE* shape;
};

// A hull in world space.
class CSupportHull : public CSupportShape {
public:
    explicit CSupportHull(const CConvexHull* s) : shape(s) {}
    void GetCenter(Vector4& out) const override;
    void GetSupport(Vector4& out, const Vector4& d, std::int32_t* feature) const override;
    void GetClosestPoint(Vector4& out, const Vector4& p) const override;
    const CConvexHull* shape;
};

// A hull in its own frame (its own copy of the record, identity matrix).
class CSupportLocalHull : public CSupportShape {
public:
    explicit CSupportLocalHull(const CConvexHull& s) : shape(s) {}
    // The copy the pair tests use: identity matrix, the data's vertex
    // bounds, scale 1.
    static CSupportLocalHull ForData(CConvexHullResource* data);
    void GetCenter(Vector4& out) const override;
    void GetSupport(Vector4& out, const Vector4& d, std::int32_t* feature) const override;
    void GetClosestPoint(Vector4& out, const Vector4& p) const override;
    CConvexHull shape;
};

class CMprSolver {
public:
    // Clears the fourth lanes and the hit flag, as every query expects.
    CMprSolver();

    void Begin(const CSupportShape* a, const CSupportShape* b);
    std::uint8_t Intersect();
    // On 1, pointA - pointB = depth * normal with the unit normal from A toward B.
    std::uint8_t Penetrate(Vector4* normal);
    // True when apart, with the closest points in pointA and pointB.
    bool Separate();

    bool DiscoverPortal();
    bool UpdatePortalNormal();
    bool ExpandPortal();
    void ReplacePortalVertex();
    bool CheckPortal();
    void ComputeContact(Vector4* normal);
    void FindClosestPoints();

    Vector4 pointA, pointB;
    Vector4 V0, V1, V2, V3, V4;
    Vector4 centreA, supA1, supA2, supA3, supA4;
    Vector4 centreB, supB1, supB2, supB3, supB4;
    Vector4 n;
    const CSupportShape* adaptorA = nullptr;
    const CSupportShape* adaptorB = nullptr;
    std::uint8_t hit = 0;
    std::int32_t idA[5] = {-1, -1, -1, -1, -1};
    std::int32_t idB[5] = {-1, -1, -1, -1, -1};

private:
    // V_k = B's support in n minus A's support in -n, with their ids.
    void SupportInto(int k);
    void MoveVertex(int from, int to);
};

}  // namespace vexa
