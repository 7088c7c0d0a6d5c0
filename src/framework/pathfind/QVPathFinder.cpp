#include "framework/pathfind/QVPathFinder.h"

#include "engine/collision/CBvhResource.h"
#include "engine/core/DebugPrint.h"
#include "engine/navigation/CNaviMesh.h"
#include "engine/navigation/NaviMeshFormat.h"
#include "engine/navigation/NaviMeshQuery.h"
#include "framework/core/QVHeapMgr.h"
#include "framework/file/QVBufferedFileInputStreamMemory.h"
#include "framework/pathfind/QVPathFinderUtils.h"

namespace {

// Search room beyond the file image that a field map's mesh is given.
constexpr std::int32_t kNaviWorkingRoom = 0x40000;

// The mesh and the engine-system reference its load took.
void releaseHandle(vexa::CNaviMeshHandle* mesh) { vexa::navi::Release(mesh); }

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
    vexa::CNaviMeshHandle* mesh = vexa::navi::Load(&stream, &params, heap0, nullptr);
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

namespace {

const vexa::CNaviMeshData* viewOf(vexa::CNaviMeshHandle* mesh) { return mesh ? mesh->GetData() : nullptr; }

bool validLayer(const vexa::CNaviMeshData* data, std::int32_t layer) {
    return data && layer >= 0 && layer < data->GetLayerCount();
}

}  // namespace

float QVPathFinder::getHeight(const float position[3], std::int32_t layer) const {
    const vexa::CNaviMeshData* data = viewOf(naviMesh);
    if (!validLayer(data, layer)) return -1.0f;
    float height = 0.0f;
    return data->FindPolygonWithHeight(position[0], position[2], layer, &height) == vexa::kNaviNone ? -1.0f : height;
}

const std::uint32_t* QVPathFinder::getAttributeRecord(std::int32_t index) const {
    const vexa::CNaviMeshData* data = viewOf(naviMesh);
    if (!data || index < 0 || index >= data->GetHeader()->attributeCount) return nullptr;
    return data->GetAttributeRecord(static_cast<std::uint16_t>(index), nullptr);
}

std::int32_t QVPathFinder::getAttributeIndexAt(const float position[3], std::int32_t layer) const {
    const vexa::CNaviMeshData* data = viewOf(naviMesh);
    if (!validLayer(data, layer)) return -1;
    const std::uint16_t polygon = data->FindPolygon(position[0], position[2], layer);
    if (polygon == vexa::kNaviNone) return -1;
    const std::uint16_t region = data->GetPolygon(polygon).region;
    const vexa::S_NAVI_REGION* r = region == vexa::kNaviNone ? nullptr : data->GetRegion(region);
    return r && r->attribute != vexa::kNaviNone ? r->attribute : -1;
}

std::int32_t QVPathFinder::findLayerNearest(const float position[3]) const {
    const vexa::CNaviMeshData* data = viewOf(naviMesh);
    std::int32_t best = -1;
    float bestGap = 0.0f;
    for (std::int32_t layer = 0; data && layer < data->GetLayerCount(); ++layer) {
        float height = 0.0f;
        if (data->FindPolygonWithHeight(position[0], position[2], layer, &height) == vexa::kNaviNone) continue;
        const float gap = height > position[1] ? height - position[1] : position[1] - height;
        if (best < 0 || gap < bestGap) {
            best = layer;
            bestGap = gap;
        }
    }
    return best;
}

std::int32_t QVPathFinder::findLayerBelow(const float position[3]) const {
    const vexa::CNaviMeshData* data = viewOf(naviMesh);
    std::int32_t best = -1;
    float bestHeight = 0.0f;
    for (std::int32_t layer = 0; data && layer < data->GetLayerCount(); ++layer) {
        float height = 0.0f;
        if (data->FindPolygonWithHeight(position[0], position[2], layer, &height) == vexa::kNaviNone) continue;
        if (height <= position[1] && (best < 0 || height > bestHeight)) {
            best = layer;
            bestHeight = height;
        }
    }
    return best;
}

bool QVPathFinder::isOnMesh(const float position[3], std::int32_t layer) const {
    const vexa::CNaviMeshData* data = viewOf(naviMesh);
    return validLayer(data, layer) && data->FindPolygon(position[0], position[2], layer) != vexa::kNaviNone;
}

void QVPathFinder::updateRequests(float seconds) {
    if (naviMesh && naviMesh->GetMesh()) naviMesh->GetMesh()->UpdateRequests(seconds, 10);
}

}  // namespace brisal
