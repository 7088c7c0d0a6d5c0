#pragma once
// Occluder quads of a map, kept in one array of records linked into a used
// and a free list by signed distances. Records of one occluder file form one
// group whose id is the index of the record taken last.
//
// Update builds, once per frame and camera, one occluder volume per visible
// occluder; afterwards the queries only read, so any number of threads may
// ask them at once until the next Update or record change.
#include <cstdint>
#include <memory>

#include "engine/geometry/CFrustum.h"

namespace vexa {

class IInputStream;
struct S_CAMERA;
struct CConvexHull;
struct CBvhMesh;

struct S_OCCLUDER {
    float points[4][4];
    std::uint32_t id;  // 0xFFFFFFFF while free
    std::uint8_t fromFile;
    std::uint8_t enabled;
    std::int32_t next;  // distance in records; 0 ends the list
    std::int32_t prev;  // distance in records within the used list; 0 none
};

// The space an occluder hides from the eye: four edge planes through the eye
// and the occluder's own plane, all pointing into the hidden space. A plane
// whose normal is (0, 0, 0) is not in use.
struct S_OCCLUDER_VOLUME {
    Vector4 edges[4];
    Vector4 plane;
    const S_OCCLUDER* source;
    float depth;            // nearest distance of the occluder in front of the camera
    std::uint8_t corners;   // 2-bit point numbers: c0 = E0/E2, c1 = E1/E2, c2 = E0/E3, c3 = E1/E3
    std::uint8_t hidden;

    int corner(int k) const { return (corners >> (2 * k)) & 3; }
};

class COcclusionCuller {
public:
    static constexpr std::uint32_t kNoId = 0xFFFFFFFFu;

    explicit COcclusionCuller(std::uint32_t capacity);
    ~COcclusionCuller();
    COcclusionCuller(const COcclusionCuller&) = delete;
    COcclusionCuller& operator=(const COcclusionCuller&) = delete;

    void Reset();
    std::uint32_t AddOccluder(const float corners[16]);
    // The new group's id, -1 on any failure (the culler is then unchanged).
    std::int32_t LoadOccluderFile(IInputStream* stream);
    bool RemoveOccluder(std::uint32_t id);
    bool SetOccluderEnabled(std::uint32_t id, std::uint8_t enabled);
    S_OCCLUDER* GetEditableOccluder(std::uint32_t id);
    bool SetOccluderQuad(std::uint32_t id, const float corners[16]);
    std::uint32_t IndexOf(const S_OCCLUDER* record) const;

    // Rebuilds the volumes for the camera; returns at once when nothing
    // changed since the last call and the camera's frustum is the same.
    bool Update(const S_CAMERA& camera);

    // True when the shape lies wholly inside one occluder's volume. No until
    // the next Update after any change.
    bool IsBoxOccluded(const CAABB& box) const;
    bool IsOrientedBoxOccluded(const COBB& box) const;
    bool IsHullOccluded(const CConvexHull& hull) const;
    bool IsMeshShapeOccluded(const CBvhMesh& mesh) const;
    bool IsCapsuleOccluded(const CCapsule& capsule) const;
    bool IsCylinderOccluded(const CCylinder& cylinder) const;
    bool IsSphereOccluded(const CSphere& sphere) const;
    bool IsTriangleOccluded(const CTriangle& triangle) const;
    // Every point grown by the radius (w of the points is taken as 1).
    bool ArePointsOccluded(const Vector4* points, std::uint32_t count, float radius) const;

    std::uint32_t capacity() const { return capacity_; }
    std::uint32_t activeCount() const { return activeCount_; }
    bool valid() const { return valid_ != 0; }
    const S_OCCLUDER* usedHead() const { return used_; }
    static const S_OCCLUDER* Next(const S_OCCLUDER* r) { return r->next ? r + r->next : nullptr; }
    std::uint32_t volumeCount() const { return volumeCount_; }
    const S_OCCLUDER_VOLUME* volumes() const { return volumes_.get(); }
    const CFrustum& frustum() const { return frustum_; }

private:
    bool CheckId(std::uint32_t id) const;
    S_OCCLUDER* Take();
    // Frees r and answers the record that followed it in the used list.
    S_OCCLUDER* Free(S_OCCLUDER* r);
    template <class Inside>
    bool Query(float shapeDepth, Inside inside) const;
    template <class Shape>
    bool QueryBySupport(const Shape& shape) const;

    std::unique_ptr<S_OCCLUDER[]> records_;
    std::unique_ptr<S_OCCLUDER_VOLUME[]> volumes_;
    CFrustum frustum_{};
    std::uint32_t volumeCount_ = 0;
    S_OCCLUDER* used_ = nullptr;
    S_OCCLUDER* free_ = nullptr;
    std::uint32_t capacity_ = 0;
    std::uint32_t activeCount_ = 0;
    std::uint8_t valid_ = 0;
};

// True when the planes through corners (0, 1, 2) and (1, 2, 3) differ by at
// most about 10 degrees.
bool IsQuadPlanar(const float corners[16]);

}  // namespace vexa
