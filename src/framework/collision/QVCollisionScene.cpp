#include "framework/collision/QVCollisionScene.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/collision/CCharacterController.h"
#include "engine/collision/CCollisionData.h"
#include "engine/collision/CCollisionObject.h"
#include "engine/collision/CCollisionSystem.h"
#include "engine/collision/CCollisionWorld.h"
#include "engine/core/Assert.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/CFileStreams.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/CHeightMap.h"
#include "engine/geometry/Shapes.h"
#include "engine/math/Matrix4.h"
#include "platform/DebugOutput.h"
#include "framework/collision/QVCollisionAppHandlerInterface.h"
#include "framework/resource/QVResourceColl.h"
#include "platform/Sleep.h"

namespace brisal {

namespace {

// Serialises engine object creation across every scene.
QVSpinLock g_systemLock(1000, 0);
std::atomic<std::uint32_t> g_queryState{0};

Quaternion eulerRotation(const Vector3& angles, Vector4 axes[3]) {
    Matrix4 m;
    m.setRotationXYZ(angles.x, angles.y, angles.z);
    vexa::COBB box{};
    for (int r = 0; r < 3; ++r) {
        box.axis[r] = Vector4{m.m[r][0], m.m[r][1], m.m[r][2], 0.0f};
        if (axes) axes[r] = box.axis[r];
    }
    Quaternion q;
    box.GetRotation(q);
    return q;
}

template <class Make>
vexa::CCollisionObject* underSystemLock(Make make) {
    vexa::CCollisionSystem* system = vexa::CCollisionSystem::GetInstance();
    if (!system) return nullptr;
    std::lock_guard<QVSpinLock> guard(g_systemLock);
    return make(*system);
}

std::int32_t truncDiv(float v, float size) { return static_cast<std::int32_t>(v / size); }

std::int32_t makeKey(std::int32_t ix, std::int32_t iz) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(ix) << 16) + static_cast<std::uint32_t>(iz));
}

}  // namespace

std::uint64_t convertEnableAttr2GrpMask(std::uint32_t skip) {
    switch (skip) {
        case 0: return 0;
        case 1: return 4;
        case 2: return 8;
        case 3: return 16;
        default:
            vexa::ReportSuperAssertion("framework/QVCollisionScene", __LINE__, "brisal::convertEnableAttr2GrpMask",
                                       "_nCollisionSkip is illegal value.");
            return 0;
    }
}

// --- objects -----------------------------------------------------------------

QVCollisionObject::QVCollisionObject(QVCollisionScene* owner, vexa::CCollisionObject* engineObject)
    : scene(owner), engine(engineObject) {}

void QVCollisionObject::commitFilter() {
    if (flags & (kEnabled | kEnablingBlocked)) return;
    engine->SetGroup(group);
    engine->SetMask(mask);
    flags |= kDirty | kEnabled;
}

void QVCollisionObject::fetchFilter() {
    if (!(flags & kEnabled)) return;
    group = engine->GetGroup();
    mask = engine->GetMask();
    flags = static_cast<std::uint16_t>((flags & ~kEnabled) | kDirty);
}

void QVCollisionObject::setGroup(std::uint64_t value) {
    group = value;
    if (flags & kEnabled) engine->SetGroup(value);
}

void QVCollisionObject::setMask(std::uint64_t value) {
    mask = value;
    if (flags & kEnabled) engine->SetMask(value);
}

std::uint64_t QVCollisionObject::getGroup() const { return (flags & kEnabled) ? engine->GetGroup() : group; }
std::uint64_t QVCollisionObject::getMask() const { return (flags & kEnabled) ? engine->GetMask() : mask; }

void QVCollisionObject::setPosition(const Vector4& p, bool reenterGrid) {
    Vector4 q = p;
    q.y = p.y - offset.y;
    Vector4 now;
    engine->GetPosition(now);
    if (now.x == q.x && now.y == q.y && now.z == q.z && p.w == 0.0f) return;
    bool removed = false;
    if (scene && reenterGrid) removed = scene->removeFromGrid(this);
    engine->SetPosition(q);
    if (scene && removed) scene->addToGrid(this);
    QVCollisionScene::markQueriesStale();
}

void QVCollisionObject::setMatrix(const Quaternion& q) {
    bool removed = false;
    if (scene && (flags & kMultiCell)) removed = scene->removeFromGrid(this);
    engine->SetRotation(q);
    if (scene && removed) scene->addToGrid(this);
    QVCollisionScene::markQueriesStale();
}

void QVCollisionObject::setScale(float factor) {
    engine->Scale(factor);
    QVCollisionScene::markQueriesStale();
}

void QVCollisionObject::updateShape(const Vector4& size) {
    engine->SetSize(size);
    QVCollisionScene::markQueriesStale();
}

Vector4 QVCollisionObject::getPosition() const {
    Vector4 p;
    engine->GetPosition(p);
    p.w = 0.0f;
    return p;
}

Quaternion QVCollisionObject::getRotation() const { return engine->GetRotation(); }

Vector4 QVCollisionObject::getExtents() const {
    Vector4 s;
    engine->GetSize(s);
    s.w = 0.0f;
    return s;
}

std::uint8_t QVCollisionObject::getShapeType() const { return engine->GetShapeType(); }

void QVCollisionObject::setAppData(ICollisionAppData* data) {
    if (engine) engine->SetAppData(data);
}

ICollisionAppData* QVCollisionObject::getAppData() const { return appDataOf(engine); }

// --- scene -------------------------------------------------------------------

class QVCollisionScene::Callback : public vexa::CCollisionCallback {
public:
    Callback(QVCollisionScene* scene, bool broad) : scene(scene), broad(broad) {}
    std::uint64_t Invoke(void* input, void* output) override {
        return broad ? scene->onBroadPhasePair(input) : scene->onNarrowPhasePair(input, output);
    }

private:
    QVCollisionScene* scene;
    bool broad;
};

QVCollisionScene::QVCollisionScene()
    : broadPhase(new Callback(this, true)), narrowPhase(new Callback(this, false)) {
    registry.reserve(128);
}

QVCollisionScene::~QVCollisionScene() {
    terminate();
    pending.clear();
    delete broadPhase;
    delete narrowPhase;
}

std::uint32_t QVCollisionScene::setModuleHandlerPolicy(std::uint32_t request) {
    if (request >= 1 && request <= 3) return request - 1;
    vexa::ReportSuperAssertion("framework/QVCollisionScene", __LINE__, "brisal::QVCollisionScene::setModuleHandlerPolicy",
                               "illegal policy request %u", request);
    return 3;
}

void QVCollisionScene::registerModuleHandlers() {
    world->SetCallback(0, 0, bpPolicy, broadPhase);
    world->SetCallback(0, 1, npPolicy, narrowPhase);
}

std::uint64_t QVCollisionScene::onBroadPhasePair(void* pair) {
    if (!handler) return 0;
    BpPairInfo info(static_cast<vexa::CCollisionBpPair*>(pair));
    return handler->onBroadPhasePair(&info);
}

std::uint64_t QVCollisionScene::onNarrowPhasePair(void* input, void* output) {
    if (!handler) return 0;
    NpPairInfo info(static_cast<vexa::CCollisionBpPair*>(input), static_cast<vexa::S_CE_BNP_OUTPUT*>(output));
    return handler->onNarrowPhasePair(&info);
}

bool QVCollisionScene::initialize(std::uint32_t bpPolicyRequest, std::uint32_t npPolicyRequest) {
    vexa::CCollisionSystem* system = vexa::CCollisionSystem::GetInstance();
    if (!system) return false;
    world = system->CreateWorld(128);
    if (!world) return false;
    bpPolicy = setModuleHandlerPolicy(bpPolicyRequest);
    npPolicy = setModuleHandlerPolicy(npPolicyRequest);
    registerModuleHandlers();
    return true;
}

void QVCollisionScene::terminate() {
    // The system's list holds the world's one reference for the scene: the
    // release destroys it and the world lets go of its objects.
    if (world) {
        world->Release();
        world = nullptr;
    }
    deleteAllCollisionObject();
}

QVCollisionObject* QVCollisionScene::adopt(vexa::CCollisionObject* engineObject, std::uint64_t group,
                                           std::uint64_t mask, bool writeMask) {
    if (!engineObject) return nullptr;
    engineObject->SetGroup(group);
    if (writeMask) engineObject->SetMask(mask);
    auto* object = new QVCollisionObject(this, engineObject);
    object->group = group;
    object->mask = writeMask ? mask : 0;
    std::lock_guard<QVSpinLock> guard(lock);
    registry.push_back(object);
    return object;
}

QVCollisionObject* QVCollisionScene::createBox(const Vector4& offset, const Vector3& angles,
                                               const Vector3& halfExtents, std::uint64_t group, bool toGrid) {
    vexa::COBB box{};
    box.center = Vector4{offset.x, offset.y, offset.z, 0.0f};
    const Quaternion q = eulerRotation(angles, box.axis);
    box.extents = Vector4{halfExtents.x, halfExtents.y, halfExtents.z, 0.0f};
    vexa::CCollisionObject* engineObject = underSystemLock([&](vexa::CCollisionSystem& s) { return s.CreateOBB(box); });
    if (engineObject) engineObject->SetRotation(q);
    QVCollisionObject* object = adopt(engineObject, group, 0, false);
    if (!object) return nullptr;
    object->commitFilter();
    if (toGrid)
        addToGrid(object);
    else
        object->flags |= QVCollisionObject::kActive;
    return object;
}

QVCollisionObject* QVCollisionScene::createCapsule(const Vector4& center, const Vector3& angles, float height,
                                                   float radius, std::uint64_t group, bool toGrid) {
    float half = height * 0.5f - radius > 1.0f ? height * 0.5f - radius : height * 0.5f;
    half = std::max(half, 0.001f);
    const vexa::CCapsule capsule{{center.x, center.y, center.z, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, half, radius};
    vexa::CCollisionObject* engineObject =
        underSystemLock([&](vexa::CCollisionSystem& s) { return s.CreateCapsule(capsule); });
    if (engineObject) engineObject->SetRotation(eulerRotation(angles, nullptr));
    QVCollisionObject* object = adopt(engineObject, group, 0, false);
    if (!object) return nullptr;
    object->offset = Vector4{0.0f, -(half + radius), 0.0f, 0.0f};
    object->commitFilter();
    if (toGrid)
        addToGrid(object);
    else
        object->flags |= QVCollisionObject::kActive;
    return object;
}

QVCollisionObject* QVCollisionScene::createCylinder(const Vector4& center, const Vector3& angles, float height,
                                                    float radius, std::uint64_t group) {
    const vexa::CCylinder cylinder{{center.x, center.y, center.z, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, height * 0.5f,
                                   radius};
    vexa::CCollisionObject* engineObject =
        underSystemLock([&](vexa::CCollisionSystem& s) { return s.CreateCylinder(cylinder); });
    if (engineObject) engineObject->SetRotation(eulerRotation(angles, nullptr));
    QVCollisionObject* object = adopt(engineObject, group, 0, false);
    if (!object) return nullptr;
    object->commitFilter();
    addToGrid(object);
    return object;
}

QVCollisionObject* QVCollisionScene::createSphere(const Vector4& center, float radius, std::uint64_t group) {
    const vexa::CSphere sphere{{center.x, center.y, center.z, 0.0f}, radius};
    QVCollisionObject* object =
        adopt(underSystemLock([&](vexa::CCollisionSystem& s) { return s.CreateSphere(sphere); }), group, 0, false);
    if (!object) return nullptr;
    object->commitFilter();
    addToGrid(object);
    return object;
}

QVCollisionObject* QVCollisionScene::createTriangle(const Vector4& p, const Vector3& angles, float angle, float len,
                                                    std::uint64_t group) {
    Matrix4 turn = Matrix4::identity();
    turn.setRotationY(angle);
    Vector4 along{0.0f, 0.0f, len, 0.0f};
    along.transform(along, turn);
    vexa::CTriangle triangle{};
    triangle.p[0] = Vector4{p.x, p.y, p.z, 0.0f};
    triangle.p[1] = Vector4{p.x + along.x, p.y + along.y, p.z + along.z, 0.0f};
    triangle.p[2] = Vector4{p.x, p.y, p.z + len, 0.0f};
    triangle.CalcPlane();
    vexa::CCollisionObject* engineObject =
        underSystemLock([&](vexa::CCollisionSystem& s) { return s.CreateTriangle(triangle); });
    if (engineObject) engineObject->SetRotation(eulerRotation(angles, nullptr));
    QVCollisionObject* object = adopt(engineObject, group, 0, false);
    if (!object) return nullptr;
    object->commitFilter();
    addToGrid(object);
    return object;
}

QVCollisionObject* QVCollisionScene::createHeightField(vexa::CHeightMapResource* map) {
    if (!map) return nullptr;
    QVCollisionObject* object = adopt(
        underSystemLock([&](vexa::CCollisionSystem& s) { return s.CreateHeightMapFromResource(map); }), 1,
        QVCollisionObject::kDataMask, true);
    if (!object) return nullptr;
    object->flags |= QVCollisionObject::kActive;
    object->commitFilter();
    return object;
}

namespace {

bool isCollisionFile(const void* data, std::uint32_t size) {
    return data && size >= 4 && std::memcmp(data, "OC1G", 4) == 0;
}

vexa::CCollisionData* loadCollisionData(const void* data, std::uint32_t size) {
    vexa::CMemoryInputStream stream;
    if (!stream.Open(data, 0, size)) return nullptr;
    vexa::CCollisionSystem* system = vexa::CCollisionSystem::GetInstance();
    vexa::CCollisionData* loaded = nullptr;
    if (system) {
        std::lock_guard<QVSpinLock> guard(g_systemLock);
        loaded = system->LoadCollisionData(stream);
    }
    stream.Close();
    return loaded;
}

}  // namespace

QVCollisionObject* QVCollisionScene::createCollision(const QVCollisionDescription* description, std::uint64_t group) {
    if (!description || !isCollisionFile(description->data, description->size)) return nullptr;
    vexa::CCollisionData* data = loadCollisionData(description->data, description->size);
    if (!data) return nullptr;
    vexa::CCollisionObject* engineObject = underSystemLock([&](vexa::CCollisionSystem& s) -> vexa::CCollisionObject* {
        if (data->GetBvh()) return s.CreateMeshFromBvh(data->GetBvh());
        if (vexa::CConvexHullResource* hull = data->GetHull()) {
            vexa::CCollisionObject* o = s.CreateConvexFromHull(hull);
            float centre[4];
            std::memcpy(centre, hull->Block() + 64, sizeof centre);
            if (o) o->SetPosition(Vector4{centre[0], centre[1], centre[2], 0.0f});
            return o;
        }
        if (data->GetObjectCount() > 0 && data->GetObject(0))
            return s.Clone(*static_cast<vexa::CCollisionObject*>(data->GetObject(0)));
        return nullptr;
    });
    const bool empty = !data->GetBvh() && !data->GetHull() && (data->GetObjectCount() == 0 || !data->GetObject(0));
    data->Release();
    if (empty)
        vexa::ReportSuperAssertion("framework/QVCollisionScene", __LINE__, "brisal::QVCollisionScene::createCollision",
                                   "collision data holds no object");
    QVCollisionObject* object = adopt(engineObject, group, QVCollisionObject::kDataMask, true);
    if (object) object->commitFilter();
    return object;
}

QVCollisionObject* QVCollisionScene::createFromCollisionData(vexa::CCollisionData* data, std::uint64_t group) {
    if (!data || !data->GetBvh()) return nullptr;
    QVCollisionObject* object =
        adopt(underSystemLock([&](vexa::CCollisionSystem& s) { return s.CreateMeshFromBvh(data->GetBvh()); }), group,
              QVCollisionObject::kDataMask, true);
    if (!object) return nullptr;
    object->commitFilter();
    addToGrid(object);
    return object;
}

QVCollisionObject* QVCollisionScene::createFromCollisionResource(vexa::CBvhResource* bvh, std::uint32_t skip) {
    if (!bvh) return nullptr;
    QVCollisionObject* object =
        adopt(underSystemLock([&](vexa::CCollisionSystem& s) { return s.CreateMeshFromBvh(bvh); }),
              convertEnableAttr2GrpMask(skip), QVCollisionObject::kDataMask, true);
    if (!object) return nullptr;
    object->flags |= QVCollisionObject::kActive;
    object->commitFilter();
    return object;
}

QVCollisionObject* QVCollisionScene::createCollisionFromData(QVCollisionDescription* description,
                                                             std::uint64_t group) {
    if (!description || !description->data) return nullptr;
    if (isCollisionFile(description->data, description->size)) {
        vexa::CCollisionData* data = loadCollisionData(description->data, description->size);
        if (!data) return nullptr;
        description->loaded = data;
        return createFromCollisionData(data, group);
    }
    QVVector<CollisionPackageItem> items;
    if (!parseCollisionPackage(description->data, description->size, items)) return nullptr;
    QVCollisionObject* last = nullptr;
    for (const CollisionPackageItem& item : items) {
        if (vexa::CCollisionData* data = loadCollisionData(item.data, item.size)) {
            last = createFromCollisionData(data, group);
            data->Release();
        }
        std::free(item.data);
    }
    return last;
}

// --- grid --------------------------------------------------------------------

std::int32_t QVCollisionScene::cellKey(float x, float z) const {
    return makeKey(truncDiv(x, cellSize), truncDiv(z, cellSize));
}

void QVCollisionScene::gridRange(const QVCollisionObject* object, std::int32_t range[4]) const {
    const Vector4& c = object->gridCenter;
    const Vector4& h = object->gridHalf;
    range[0] = truncDiv(c.x - h.x, cellSize);
    range[1] = truncDiv(c.x + h.x, cellSize);
    range[2] = truncDiv(c.z - h.z, cellSize);
    range[3] = truncDiv(c.z + h.z, cellSize);
}

void QVCollisionScene::addToGrid(QVCollisionObject* object) {
    if (!object) return;
    vexa::CAABB box;
    object->engine->GetWorldAABB(box);
    object->gridCenter = Vector4{(box.max.x + box.min.x) * 0.5f, (box.max.y + box.min.y) * 0.5f,
                                 (box.max.z + box.min.z) * 0.5f, 0.0f};
    object->gridHalf = Vector4{(box.max.x - box.min.x) * 0.5f, (box.max.y - box.min.y) * 0.5f,
                               (box.max.z - box.min.z) * 0.5f, 0.0f};
    object->gridMin = box.min;
    object->gridMax = box.max;
    {
        std::lock_guard<QVSpinLock> guard(lock);
        gridList.push_back(object);
    }
    if (2.0f * object->gridHalf.x < cellSize && 2.0f * object->gridHalf.z < cellSize) {
        std::lock_guard<QVSpinLock> guard(lock);
        grid[cellKey(object->gridCenter.x, object->gridCenter.z)].push_back(object);
        object->flags &= static_cast<std::uint16_t>(~QVCollisionObject::kMultiCell);
        return;
    }
    std::int32_t r[4];
    gridRange(object, r);
    for (std::int32_t ix = r[0]; ix <= r[1]; ++ix) {
        for (std::int32_t iz = r[2]; iz <= r[3]; ++iz) {
            std::lock_guard<QVSpinLock> guard(lock);
            grid[makeKey(ix, iz)].push_back(object);
        }
    }
    object->flags |= QVCollisionObject::kMultiCell;
}

bool QVCollisionScene::removeFromGridCell(std::int32_t ix, std::int32_t iz, QVCollisionObject* object,
                                          bool takeLock) {
    if (takeLock) lock.lock();
    bool removed = false;
    auto cell = grid.find(makeKey(ix, iz));
    if (cell != grid.end()) {
        auto it = std::find(cell->second.begin(), cell->second.end(), object);
        if (it != cell->second.end()) {
            cell->second.erase(it);
            if (cell->second.empty()) grid.erase(cell);
            removed = true;
        }
    }
    if (takeLock) lock.unlock();
    return removed;
}

bool QVCollisionScene::removeFromGrid(QVCollisionObject* object) {
    if (!object) return false;
    bool result = false;
    if (object->engine) {
        vexa::CAABB box;
        object->engine->GetWorldAABB(box);
        const float cx = (box.max.x + box.min.x) * 0.5f, cz = (box.max.z + box.min.z) * 0.5f;
        const float hx = (box.max.x - box.min.x) * 0.5f, hz = (box.max.z - box.min.z) * 0.5f;
        if (object->flags & QVCollisionObject::kMultiCell) {
            for (std::int32_t ix = truncDiv(cx - hx, cellSize); ix <= truncDiv(cx + hx, cellSize); ++ix)
                for (std::int32_t iz = truncDiv(cz - hz, cellSize); iz <= truncDiv(cz + hz, cellSize); ++iz)
                    result = removeFromGridCell(ix, iz, object, true);
        } else {
            result = removeFromGridCell(truncDiv(cx, cellSize), truncDiv(cz, cellSize), object, true);
        }
    }
    std::lock_guard<QVSpinLock> guard(lock);
    auto it = std::find(gridList.begin(), gridList.end(), object);
    if (it != gridList.end()) gridList.erase(it);
    return result;
}

void QVCollisionScene::moveInGrid(QVCollisionObject* object, const Vector4& oldPosition,
                                  const Vector4& newPosition) {
    const std::int32_t from = cellKey(oldPosition.x, oldPosition.z);
    const std::int32_t to = cellKey(newPosition.x, newPosition.z);
    if (from == to) return;
    std::lock_guard<QVSpinLock> guard(lock);
    auto cell = grid.find(from);
    if (cell == grid.end()) return;
    auto it = std::find(cell->second.begin(), cell->second.end(), object);
    if (it == cell->second.end()) return;
    cell->second.erase(it);
    if (cell->second.empty()) grid.erase(cell);
    grid[to].push_back(object);
}

bool QVCollisionScene::collectNearbyObjects(std::vector<QVCollisionObject*>& out, const Vector4& position) {
    out.clear();
    out.reserve(128);
    const std::int32_t key = cellKey(position.x, position.z);
    static constexpr std::int32_t kNeighbours[9] = {-0x10001, -0x10000, -0xFFFF, -1, 0, 1, 0xFFFF, 0x10000, 0x10001};
    std::lock_guard<QVSpinLock> guard(lock);
    for (std::int32_t d : kNeighbours) {
        auto cell = grid.find(static_cast<std::int32_t>(static_cast<std::uint32_t>(key) + static_cast<std::uint32_t>(d)));
        if (cell != grid.end()) out.insert(out.end(), cell->second.begin(), cell->second.end());
    }
    return !out.empty();
}

bool QVCollisionScene::collectCellObjects(std::vector<QVCollisionObject*>& out, const Vector4& position) {
    out.clear();
    out.reserve(128);
    auto cell = grid.find(cellKey(position.x, position.z));
    if (cell != grid.end()) out.insert(out.end(), cell->second.begin(), cell->second.end());
    return !out.empty();
}

// --- deletion and update -----------------------------------------------------

void QVCollisionScene::deleteCollisionObject(QVCollisionObject* object) {
    if (!object) return;
    {
        std::lock_guard<QVSpinLock> guard(lock);
        auto it = std::find(gridList.begin(), gridList.end(), object);
        if (it != gridList.end()) gridList.erase(it);
    }
    if (object->engine) removeFromGrid(object);
    std::lock_guard<QVSpinLock> guard(lock);
    auto it = std::find(registry.begin(), registry.end(), object);
    if (it == registry.end()) return;
    if (object->flags & QVCollisionObject::kInWorld) {
        pending.push_back({nullptr, object->engine});  // leaves the world at the next update
    } else if (object->engine) {
        object->engine->Release();
    }
    object->engine = nullptr;
    delete object;
    registry.erase(it);
}

void QVCollisionScene::deleteAllCollisionObject() {
    gridList.clear();
    grid.clear();
    for (QVCollisionObject* object : registry) {
        if (vexa::CCollisionObject* engineObject = object->engine) {
            // The world gives its reference back first: forcing the count
            // down under it would leave the world holding a freed object.
            if (vexa::CCollisionWorld* holder = engineObject->GetWorld()) holder->RemoveObject(engineObject);
            if (engineObject->GetRefCount() > 1) {
                char text[160];
                std::snprintf(text, sizeof text,
                              "QVCollisionScene::deleteAllCollisionObject() invalid ref [object] %p ref=%d\n",
                              static_cast<void*>(engineObject), engineObject->GetRefCount());
                platform::debugOutput(text);
                while (engineObject->GetRefCount() > 1) engineObject->Release();
            }
            engineObject->Release();
        }
        delete object;
    }
    registry.clear();
    for (QVCharacterController* controller : controllerList) {
        controller->controller->Release();
        delete controller;
    }
    controllerList.clear();
    for (const PendingRelease& p : pending) {
        if (p.object) p.object->Release();
        if (p.controller) p.controller->Release();
    }
    pending.clear();
}

void QVCollisionScene::flushPendingReleases() {
    for (const PendingRelease& p : pending) {
        if (p.object) {
            world->LeaveEventChannels(p.object);
            world->RemoveObject(p.object);
        }
        else if (p.controller)
            world->RemoveController(p.controller);
        if (p.object) p.object->Release();
        if (p.controller) p.controller->Release();
    }
    pending.clear();
}

void QVCollisionScene::syncWorldMembership() {
    using F = QVCollisionObject;
    for (QVCollisionObject* object : registry) {
        const std::uint16_t f = object->flags;
        const bool active = (f & F::kActive) != 0;
        if (!(f & F::kDirty) && active == ((f & F::kActiveLastFrame) != 0)) continue;
        const bool wanted = (f & F::kEnabled) && active;
        if (wanted && !(f & F::kInWorld)) {
            object->flags |= F::kInWorld;
            world->AddObject(object->engine);
            world->JoinEventChannels(object->engine);
        } else if (!wanted && (f & F::kInWorld)) {
            object->flags &= static_cast<std::uint16_t>(~F::kInWorld);
            world->LeaveEventChannels(object->engine);
            world->RemoveObject(object->engine);
        }
        object->flags &= static_cast<std::uint16_t>(~(F::kDirty | F::kActiveLastFrame));
        if (active) object->flags |= F::kActiveLastFrame;
    }
}

void QVCollisionScene::syncControllers() {
    using F = QVCharacterController;
    for (QVCharacterController* c : controllerList) {
        if (!(c->flags & F::kDirty)) continue;
        if ((c->flags & F::kEnabled) && !(c->flags & F::kInWorld)) {
            c->flags |= F::kInWorld;
            world->AddController(c->controller);
        } else if (!(c->flags & F::kEnabled) && (c->flags & F::kInWorld)) {
            c->flags &= static_cast<std::uint16_t>(~F::kInWorld);
            world->RemoveController(c->controller);
        }
        c->flags &= static_cast<std::uint16_t>(~F::kDirty);
    }
}

void QVCollisionScene::update() {
    if (!world) return;
    flushPendingReleases();
    syncWorldMembership();
    syncControllers();
    world->Step(1);
    world->DispatchResults();
}

// --- character controllers ---------------------------------------------------

QVCharacterController::QVCharacterController(QVCollisionScene* owner, vexa::CCharacterController* engineController)
    : scene(owner), controller(engineController) {}

void QVCharacterController::commitFilter() {
    if (flags & kEnabled) return;
    controller->SetGroup(group);
    controller->SetMask(mask);
    flags |= kDirty | kEnabled;
}

void QVCharacterController::fetchFilter() {
    if (!(flags & kEnabled)) return;
    group = controller->GetGroup();
    mask = controller->GetMask();
    flags = static_cast<std::uint16_t>((flags & ~kEnabled) | kDirty);
}

void QVCharacterController::setGroup(std::uint64_t value) {
    group = value;
    if (flags & kEnabled) controller->SetGroup(value);
}

void QVCharacterController::setMask(std::uint64_t value) {
    mask = value;
    if (flags & kEnabled) controller->SetMask(value);
}

std::uint64_t QVCharacterController::getMask() const { return (flags & kEnabled) ? controller->GetMask() : mask; }
bool QVCharacterController::isOnGround() const { return controller->IsOnGround(); }

Vector4 QVCharacterController::getPosition() const {
    Vector4 p = controller->GetPosition();
    p.w = 0.0f;
    return p;
}

Vector4 QVCharacterController::getExtents() const {
    Vector4 s;
    controller->GetCapsule()->GetSize(s);
    s.w = 0.0f;
    return s;
}

void QVCharacterController::setPosition(const Vector4& p) {
    controller->SetPosition(Vector4{p.x - offset.x, p.y - offset.y, p.z - offset.z, 1.0f});
    QVCollisionScene::markQueriesStale();
}

void QVCharacterController::translate(const Vector4& v) {
    controller->Translate(v);
    QVCollisionScene::markQueriesStale();
}

void QVCharacterController::setMotion(const Vector4& v) {
    controller->SetMotion(v);
    lastMotion = v;
}

void QVCharacterController::updateShape(const Vector4& size) { controller->GetCapsule()->SetSize(size); }

void QVCharacterController::setIgnoreProximity(bool on) {
    if (on)
        flags |= kIgnoreProximity;
    else
        flags &= static_cast<std::uint16_t>(~kIgnoreProximity);
}

void QVCharacterController::moveWith(std::uint8_t flag, bool snap) {
    if (!(flags & kInWorld)) return;
    auto feet = [&] {
        const Vector4 c = controller->GetPosition();
        return Vector4{c.x + offset.x, c.y + offset.y, c.z + offset.z, c.w + offset.w};
    };
    const Vector4 old = feet();
    const Vector4 remembered = lastMotion;
    controller->Move(flag);
    const Vector4 now = feet();
    if (std::isnan(now.x) || std::isnan(now.y) || std::isnan(now.z) || std::isnan(now.w)) {
        controller->SetPosition(Vector4{old.x - offset.x, old.y - offset.y, old.z - offset.z, 1.0f});
    } else if (snap && controller->IsOnGround() && now.x == old.x && now.y == old.y && now.z == old.z &&
               now.w == old.w) {
        const float length = std::sqrt(remembered.x * remembered.x + remembered.y * remembered.y +
                                       remembered.z * remembered.z);
        if (length > 0.0f && scene) {
            QVCollisionHit hit;
            const Vector4 dir{remembered.x / length, remembered.y / length, remembered.z / length, 0.0f};
            scene->castRay(hit, QVCollisionRay{Vector4{old.x, old.y, old.z, 0.0f}, dir, length, 2031});
            if (hit.hit && hit.normal.y >= 0.95f)
                controller->SetPosition(
                    Vector4{hit.point.x - offset.x, hit.point.y - offset.y, hit.point.z - offset.z, 1.0f});
        }
    }
    const Vector4 after = feet();
    lastMotion = Vector4{after.x - old.x, after.y - old.y, after.z - old.z, after.w - old.w};
    QVCollisionScene::markQueriesStale();
}

void QVCharacterController::move(std::uint8_t flag, bool noSnap) { moveWith(flag, !noSnap); }
void QVCharacterController::moveSimple(std::uint8_t flag) { moveWith(flag, false); }

QVCharacterController* QVCollisionScene::createCharacterController(const Vector4& p, float height, float radius,
                                                                   float maxSlope, std::uint64_t group) {
    const float half = std::max(1.0f, height * 0.5f - radius);
    const vexa::CCapsule capsule{{p.x, p.y + half + radius, p.z, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, half, radius};
    vexa::CCharacterController* engineController = nullptr;
    if (vexa::CCollisionSystem::GetInstance()) {
        std::lock_guard<QVSpinLock> guard(g_systemLock);
        engineController = vexa::CCharacterController::Create(capsule);
    }
    if (!engineController) return nullptr;
    engineController->SetGroup(group);
    engineController->SetMaxSlope(maxSlope);
    engineController->SetGroundAngle(85.0f);
    auto* wrapper = new QVCharacterController(this, engineController);
    wrapper->offset = Vector4{0.0f, -(half + radius), 0.0f, 0.0f};
    wrapper->group = group;
    {
        std::lock_guard<QVSpinLock> guard(lock);
        controllerList.push_back(wrapper);
    }
    wrapper->commitFilter();
    return wrapper;
}

QVCharacterController* QVCollisionScene::createCharacterControllerByRadius(float radius) {
    const vexa::CCapsule capsule{{0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, 1.0f, radius};
    vexa::CCharacterController* engineController = nullptr;
    if (vexa::CCollisionSystem::GetInstance()) {
        std::lock_guard<QVSpinLock> guard(g_systemLock);
        engineController = vexa::CCharacterController::Create(capsule);
    }
    if (!engineController) return nullptr;
    auto* wrapper = new QVCharacterController(this, engineController);
    {
        std::lock_guard<QVSpinLock> guard(lock);
        controllerList.push_back(wrapper);
    }
    wrapper->commitFilter();
    return wrapper;
}

void QVCollisionScene::deleteCharacterController(QVCharacterController* controller) {
    std::lock_guard<QVSpinLock> guard(lock);
    auto it = std::find(controllerList.begin(), controllerList.end(), controller);
    if (it == controllerList.end()) return;
    if (controller->flags & QVCharacterController::kEnabled) {
        pending.push_back({controller->controller, nullptr});
    } else {
        if (world) world->RemoveController(controller->controller);
        controller->controller->Release();
    }
    delete controller;
    controllerList.erase(it);
}

void QVCollisionScene::sweepCharacterController(float& fraction, QVCharacterController* controller,
                                                std::uint8_t flag) {
    fraction = 1.0f;
    if (world && controller) fraction = world->MinControllerFraction(*controller->controller, flag);
}

// --- queries -----------------------------------------------------------------

void QVCollisionScene::markQueriesStale() { g_queryState.store(0); }
std::uint32_t QVCollisionScene::queryState() { return g_queryState.load(); }

namespace {

// Candidate storage of one query, so that characters' jobs may query at the
// same time. Without it (the allocator refused) the query falls back on the
// world's own storage.
struct QueryScratch {
    explicit QueryScratch(const vexa::CCollisionWorld& world) {
        if (vexa::CCollisionSystem* system = vexa::CCollisionSystem::GetInstance()) {
            allocator = system->GetAllocator();
            const vexa::AllocInfo info{17, 0, nullptr};
            memory = allocator->Align(std::max<std::uint64_t>(32, world.GetQueryScratchSize()), 16, &info);
        }
    }
    ~QueryScratch() {
        if (memory) allocator->Free(memory);
    }
    QueryScratch(const QueryScratch&) = delete;
    QueryScratch& operator=(const QueryScratch&) = delete;

    vexa::IMemoryAllocator* allocator = nullptr;
    void* memory = nullptr;
};

}  // namespace

void QVCollisionScene::prepareQuery() {
    for (;;) {
        std::uint32_t expected = 0;
        if (g_queryState.compare_exchange_strong(expected, 1)) {
            if (world) world->UpdateBroadPhase(1, nullptr, 0);
            g_queryState.store(2);
            return;
        }
        if (expected == 2) return;
        platform::sleepMs(0);
    }
}

void QVCollisionScene::castRay(QVCollisionHit& hit, const QVCollisionRay& ray) {
    hit = QVCollisionHit{};
    if (ray.length == 0.0f || !world) return;
    vexa::S_CE_RAY_QUERY query;
    query.origin = ray.origin;
    query.direction = ray.direction;
    query.maxDistance = ray.length;
    query.mask = ray.mask;
    query.maskMode = 1;
    prepareQuery();
    QueryScratch scratch(*world);
    query.scratch = scratch.memory;
    vexa::CCollisionObject* object = world->RayCastClosest(query);
    if (!object) return;
    hit.point = query.hitPoint;
    hit.normal = query.hitNormal;
    if (hit.normal.y == 1.0f) {
        hit.normal.x = 0.0f;
        hit.normal.z = 0.0f;
    }
    hit.object = object;
    hit.hit = 1;
}

float QVCollisionScene::getGroundHeight(float x, float z, std::uint64_t mask, float yLow, float yHigh) {
    if (!world || !(yHigh - yLow > 0.0f)) return FLT_MAX;
    prepareQuery();
    QueryScratch scratch(*world);
    return world->GroundHeight(vexa::S_CE_GROUND_QUERY{x, z, mask, yLow, yHigh, scratch.memory});
}

}  // namespace brisal
