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

    vexa::CNaviMeshHandle* naviMesh = nullptr;
    ReleaseNaviMesh releaseNaviMesh = nullptr;
    vexa::CBvhResource* walls[kMaxLayers][kWallKinds] = {};
};

}  // namespace brisal
