#include "framework/pathfind/QVPathFinder.h"

#include "engine/collision/CBvhResource.h"
#include "engine/core/DebugPrint.h"
#include "engine/navigation/CNaviMesh.h"
#include "framework/core/QVHeapMgr.h"
#include "framework/file/QVBufferedFileInputStreamMemory.h"
#include "framework/pathfind/QVPathFinderUtils.h"

namespace {

// Search room beyond the file image that a field map's mesh is given.
constexpr std::int32_t kNaviWorkingRoom = 0x40000;

void releaseHandle(vexa::CNaviMeshHandle* mesh) { vexa::CNaviMeshHandle::Release(mesh); }

}  // namespace

namespace brisal {

QVPathFinder::QVPathFinder() = default;

QVPathFinder::~QVPathFinder() { clear(); }

bool QVPathFinder::load(const char* path, StepHook callback) {
    clear();
    QVBufferedFileInputStreamMemory stream;
    if (!path || !stream.Open(path)) {
        vexa::DebugPrint("------------------------------\n");
        vexa::DebugPrint("open error path\n%s\n", path ? path : "(null)");
        vexa::DebugPrint("------------------------------\n");
        return false;
    }
    brisal::QVHeapMgr* heaps = brisal::QVHeapMgr::getInstance();
    vexa::IMemoryAllocator* heap0 = heaps ? heaps->getAllocator(brisal::kHeapEngineObjects) : nullptr;
    if (!heap0) return false;
    const vexa::S_NAVI_MESH_PARAM params{1, 0, static_cast<std::int32_t>(stream.size + kNaviWorkingRoom), 0};
    vexa::CNaviMeshHandle* mesh = vexa::CNaviMeshHandle::Load(&stream, &params, heap0);
    stream.Close();
    if (!mesh) return false;
    naviMesh = mesh;
    releaseNaviMesh = &releaseHandle;
    mesh->SetStepHook(callback);

    const std::int32_t layers = mesh->GetData()->GetLayerCount();
    for (std::int32_t layer = 0; layer < layers && layer < kMaxLayers; ++layer) {
        const pfu::CreateWallParam param{nullptr, layer};
        pfu::CreateWall(walls[layer], mesh, heap0, &param);
    }
    return true;
}

void QVPathFinder::clear() {
    if (naviMesh && releaseNaviMesh) releaseNaviMesh(naviMesh);
    naviMesh = nullptr;
    for (auto& layer : walls) {
        for (vexa::CBvhResource*& tree : layer) {
            // The trees are only used on the thread that owns the holder.
            if (tree) tree->Release();
            tree = nullptr;
        }
    }
}

bool QVPathFinder::setWall(int layer, int kind, vexa::CBvhResource* tree) {
    if (layer < 0 || layer >= kMaxLayers || kind < 0 || kind >= kWallKinds) return false;
    vexa::CBvhResource*& slot = walls[layer][kind];
    if (slot && slot != tree) slot->Release();
    slot = tree;
    return true;
}

vexa::CBvhResource* QVPathFinder::getWall(int layer, int kind) const {
    if (layer < 0 || layer >= kMaxLayers || kind < 0 || kind >= kWallKinds) return nullptr;
    return walls[layer][kind];
}

}  // namespace brisal
