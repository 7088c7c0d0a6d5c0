// The navigation mesh of one field map and the wall trees built along its
// borders: up to 8 layers of 4 wall kinds. The holder owns the mesh and one
// reference of every wall tree.
#pragma once

#include <cstdint>

namespace vexa {
class CBvhResource;
class CNaviMeshHandle;
struct S_NAVI_STEP_INFO;
}  // namespace vexa

namespace brisal {

class QVPathFinder {
public:
    static constexpr int kMaxLayers = 8;
    static constexpr int kWallKinds = 4;

    // How the loader of the mesh gives it back; the holder calls it from
    // clear.
    using ReleaseNaviMesh = void (*)(vexa::CNaviMeshHandle* mesh);

    QVPathFinder();
    ~QVPathFinder();
    QVPathFinder(const QVPathFinder&) = delete;
    QVPathFinder& operator=(const QVPathFinder&) = delete;

    using StepHook = float (*)(const vexa::S_NAVI_STEP_INFO* info, void* user);

    // Loads the navigation file at `path` into heap 0 of the heap manager,
    // installs `callback` as the mesh's step hook and builds the wall trees
    // of every layer (at most 8). Whatever the holder held before is
    // released first. False, printing the path, when the file cannot be
    // opened, and false when its data cannot be read or is malformed.
    bool load(const char* path, StepHook callback);

    // Releases the mesh and every wall tree and leaves the holder empty, so
    // the next map load can fill it again. Null slots are skipped.
    void clear();

    // Takes over one reference of `tree` for the layer's wall kind, releasing
    // a tree already there. False (and the tree left with the caller) for a
    // layer or kind outside the holder.
    bool setWall(int layer, int kind, vexa::CBvhResource* tree);
    vexa::CBvhResource* getWall(int layer, int kind) const;

    // Queries on the held mesh (positions are x, y, z; most use x and z);
    // each answers its default without a mesh.
    // Ground height at (x, z) on the layer; -1.0 off the layer's mesh.
    float getHeight(const float position[3], std::int32_t layer) const;
    // Attribute record `index`, null outside the table.
    const std::uint32_t* getAttributeRecord(std::int32_t index) const;
    // Attribute index of the region under (x, z) on the layer; -1 for none
    // or a layer outside the mesh.
    std::int32_t getAttributeIndexAt(const float position[3], std::int32_t layer) const;
    // The layer whose ground at (x, z) is nearest to y / nearest at or
    // below y; -1 when none.
    std::int32_t findLayerNearest(const float position[3]) const;
    std::int32_t findLayerBelow(const float position[3]) const;
    bool isOnMesh(const float position[3], std::int32_t layer) const;
    // Queued path requests for the budget, 10 expansions per step.
    void updateRequests(float seconds);

    vexa::CNaviMeshHandle* naviMesh = nullptr;
    ReleaseNaviMesh releaseNaviMesh = nullptr;
    vexa::CBvhResource* walls[kMaxLayers][kWallKinds] = {};
};

}  // namespace brisal
