#include "engine/collision/CCollisionSystem.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

#include "engine/collision/CBvhResource.h"
#include "engine/collision/CCollisionData.h"
#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/collision/CCharacterController.h"
#include "engine/collision/CCollisionObject.h"
#include "engine/collision/CCollisionWorld.h"
#include "engine/collision/ConvexHullBuilder.h"
#include "engine/geometry/CBvhMesh.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/CHeightMap.h"
#include "engine/geometry/ShapeQueryTables.h"
#include "engine/geometry/Shapes.h"
#include "engine/math/Matrix4.h"

namespace vexa {

namespace {

constexpr std::uint16_t kAllocTagCollisionSystem = 17;

std::atomic<CCollisionSystem*> g_instance{nullptr};
// Guards creating and tearing down the singleton.
std::atomic<std::uint32_t> g_createLock{0};

void TakeSpin(std::atomic<std::uint32_t>& word) {
    std::uint32_t expected = 0;
    while (!word.compare_exchange_weak(expected, 1, std::memory_order_acquire)) {
        expected = 0;
        std::this_thread::yield();
    }
}

void DropSpin(std::atomic<std::uint32_t>& word) { word.store(0, std::memory_order_release); }

}  // namespace

CCollisionSystem* CCollisionSystem::Create(IMemoryAllocator* allocator, std::uint32_t blocksPerPage,
                                           bool parallel, IMemoryAllocator* fileAllocator,
                                           const S_SYSTEM_DESC* engineDesc) {
    if (!AcquireEngineSystem(allocator, engineDesc)) return nullptr;
    if (!allocator) allocator = CSystem::Get()->GetAllocator();
    TakeSpin(g_createLock);
    CCollisionSystem* system = nullptr;
    if (allocator && !g_instance.load()) {
        const AllocInfo info{kAllocTagCollisionSystem, 0, nullptr};
        if (void* memory = allocator->Align(sizeof(CCollisionSystem), 16, &info)) {
            system = new (memory) CCollisionSystem(allocator, fileAllocator ? fileAllocator : allocator);
            if (system->pool_.Init(allocator, kObjectBlockSize, blocksPerPage)) {
                system->parallel_ = parallel;
                g_instance.store(system);
            } else {
                system->~CCollisionSystem();
                allocator->Free(memory);
                system = nullptr;
            }
        }
    }
    DropSpin(g_createLock);
    if (!system) ReleaseEngineSystem();
    return system;
}

CCollisionSystem* CCollisionSystem::GetInstance() { return g_instance.load(); }

bool CCollisionSystem::AcquireEngineSystem(IMemoryAllocator* allocator, const S_SYSTEM_DESC* desc) {
    return CSystem::Create(allocator, desc) != nullptr;
}

void CCollisionSystem::ReleaseEngineSystem() {
    if (CSystem* engine = CSystem::Get()) CResource::LockedRelease(engine);
}

std::uint64_t CCollisionSystem::GetMemoryUsage() {
    CCollisionSystem* system = GetInstance();
    if (!system || !system->allocator_) return 0;
    return system->allocator_->GetUsedSizeByTag(kAllocTagCollisionSystem) + system->allocator_->GetUsedSizeByTag(28);
}

CCollisionSystem::~CCollisionSystem() { pool_.Release(); }

void CCollisionSystem::Destroy() {
    // Each world's destructor takes itself off the list.
    const std::vector<CCollisionWorld*> worlds = worlds_;
    for (CCollisionWorld* world : worlds) world->Destroy();
    worlds_.clear();
    worlds_.shrink_to_fit();
    TakeSpin(g_createLock);
    IMemoryAllocator* allocator = allocator_;
    if (g_instance.load() == this) g_instance.store(nullptr);
    this->~CCollisionSystem();
    allocator->Free(this);
    DropSpin(g_createLock);
    ReleaseEngineSystem();
}

void CCollisionSystem::Lock() { TakeSpin(lock_); }
void CCollisionSystem::Unlock() { DropSpin(lock_); }

void* CCollisionSystem::AllocObjectBlock() {
    const bool locked = threadSafe_;
    if (locked) Lock();
    void* block = pool_.Alloc();
    if (locked) Unlock();
    return block;
}

void CCollisionSystem::FreeObject(CResource* object) {
    if (!object) return;
    object->~CResource();
    const bool locked = threadSafe_;
    if (locked) Lock();
    pool_.Free(object);
    if (locked) Unlock();
}

CBvhResource* CCollisionSystem::LoadBvh(IInputStream& stream) {
    const std::vector<std::uint8_t> block =
        CCollisionData::ReadBlock(stream, kBvhMagic, kBvhVersion, sizeof(S_BVH_HEADER), 0xFFFFFFFFu);
    if (block.empty()) return nullptr;
    return CCollisionData::CreateBvhFromMemory(block.data(), block.size(), allocator_, computePlanes_);
}

CConvexHullResource* CCollisionSystem::LoadConvexHull(IInputStream& stream) {
    const std::vector<std::uint8_t> block =
        CCollisionData::ReadBlock(stream, CConvexHullResource::kMagic, CConvexHullResource::kVersion,
                                  CConvexHullResource::kHeaderSize, CConvexHullResource::kMaxBlockSize);
    if (block.empty()) return nullptr;
    return CConvexHullResource::Create(block.data(), block.size(), allocator_);
}

namespace {

const Quaternion kIdentityMatrix{0.0f, 0.0f, 0.0f, 1.0f};

// The rotation of a matrix whose first three rows are the axes.
Quaternion MatrixRotation(const Matrix4& m) {
    COBB box{};
    for (int r = 0; r < 3; ++r) {
        Vector4 axis{m.m[r][0], m.m[r][1], m.m[r][2], 0.0f};
        const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        if (len > 0.0f) axis = {axis.x / len, axis.y / len, axis.z / len, 0.0f};
        box.axis[r] = axis;
    }
    Quaternion q;
    box.GetRotation(q);
    return q;
}

}  // namespace

CCollisionObject* CCollisionSystem::Make(std::uint8_t type, const void* descriptor, const Quaternion& rotation) {
    void* block = AllocObjectBlock();
    if (!block) return nullptr;
    auto* object = new (block) CCollisionObject(type);
    std::memcpy(object->ShapeData(), descriptor, kShapeDataSizes[type]);
    object->SetRotation(rotation);
    return object;
}

CCollisionObject* CCollisionSystem::CreateOBB(const COBB& box) {
    Quaternion q;
    box.GetRotation(q);
    return Make(COLLISION_SHAPE_OBB, &box, q);
}

CCollisionObject* CCollisionSystem::CreateSphere(const CSphere& sphere) {
    return Make(COLLISION_SHAPE_SPHERE, &sphere, kIdentityMatrix);
}

CCollisionObject* CCollisionSystem::CreateCylinder(const CCylinder& cylinder) {
    Quaternion q;
    CCapsule::GetRotation(cylinder.axis, q);
    return Make(COLLISION_SHAPE_CYLINDER, &cylinder, q);
}

CCollisionObject* CCollisionSystem::CreateCapsule(const CCapsule& capsule) {
    Quaternion q;
    capsule.GetRotation(q);
    return Make(COLLISION_SHAPE_CAPSULE, &capsule, q);
}

CCollisionObject* CCollisionSystem::CreateTriangle(const CTriangle& triangle) {
    Quaternion q;
    triangle.GetOrientation(q);
    return Make(COLLISION_SHAPE_TRIANGLE, &triangle, q);
}

CCollisionObject* CCollisionSystem::CreateConvex(const CConvexHull& hull) {
    return Make(COLLISION_SHAPE_CONVEX, &hull, MatrixRotation(hull.matrix));
}

CCollisionObject* CCollisionSystem::CreateMesh(const CBvhMesh& mesh) {
    return Make(COLLISION_SHAPE_MESH, &mesh, MatrixRotation(mesh.matrix));
}

CCollisionObject* CCollisionSystem::CreateHeightMap(const CHeightMap& map) {
    return Make(COLLISION_SHAPE_HEIGHTMAP, &map, kIdentityMatrix);
}

CCollisionObject* CCollisionSystem::CreateMeshRef(const CBvhMesh& mesh) {
    if (mesh.resource) mesh.resource->AddRef();
    CCollisionObject* object = CreateMesh(mesh);
    if (!object && mesh.resource) mesh.resource->Release();
    return object;
}

CCollisionObject* CCollisionSystem::CreateHeightMapRef(const CHeightMap& map) {
    if (map.resource) map.resource->AddRef();
    CCollisionObject* object = CreateHeightMap(map);
    if (!object && map.resource) map.resource->Release();
    return object;
}

CCollisionObject* CCollisionSystem::CreateMeshFromBvh(CBvhResource* bvh) {
    if (!bvh) return nullptr;
    CBvhMesh mesh{};
    mesh.matrix = Matrix4::identity();
    mesh.scale = 1.0f;
    mesh.resource = bvh;
    kKindOperations[COLLISION_SHAPE_MESH].localBounds(mesh.bounds, &mesh);
    return CreateMeshRef(mesh);
}

CCollisionObject* CCollisionSystem::CreateConvexFromHull(CConvexHullResource* hull) {
    if (!hull) return nullptr;
    CConvexHull shape{};
    shape.matrix = Matrix4::identity();
    shape.scale = 1.0f;
    shape.data = hull;
    shape.GetLocalBounds(shape.localBounds);
    hull->AddRef();
    CCollisionObject* object = CreateConvex(shape);
    if (!object) hull->Release();
    return object;
}

CCollisionObject* CCollisionSystem::CreateHeightMapFromResource(CHeightMapResource* map) {
    if (!map) return nullptr;
    CHeightMap shape(map);
    return CreateHeightMapRef(shape);
}

CCollisionObject* CCollisionSystem::CreateCylinderHull(std::uint32_t segments, float radius, float halfHeight,
                                                        bool buildLists) {
    CConvexHullResource* hull = CConvexHullBuilder::BuildCylinder(segments, radius, halfHeight, allocator_, buildLists);
    if (!hull) return nullptr;
    CCollisionObject* object = CreateConvexFromHull(hull);
    hull->Release();
    return object;
}

CCollisionObject* CCollisionSystem::Clone(const CCollisionObject& source) {
    void* block = AllocObjectBlock();
    if (!block) return nullptr;
    const std::uint8_t type = source.GetShapeType();
    std::uint8_t data[CCollisionObject::kMaxShapeData];
    std::memcpy(data, source.ShapeData(), kShapeDataSizes[type]);
    auto* object = new (block) CCollisionObject(type);
    std::memcpy(object->ShapeData(), data, kShapeDataSizes[type]);
    CResource* shared = nullptr;
    if (type == COLLISION_SHAPE_CONVEX) shared = object->Shape<CConvexHull>().data;
    if (type == COLLISION_SHAPE_MESH) shared = object->Shape<CBvhMesh>().resource;
    if (type == COLLISION_SHAPE_HEIGHTMAP) shared = object->Shape<CHeightMap>().resource;
    if (shared) shared->AddRef();
    object->rotation_ = source.GetRotation();
    object->group_ = source.GetGroup();
    object->mask_ = source.GetMask();
    return object;
}

namespace {

// Makes the objects of a collision data file through the system's creators.
class SystemDataCreator : public ICollisionDataCreator {
public:
    explicit SystemDataCreator(CCollisionSystem& system) : system_(system) {}
    IMemoryAllocator* GetDataAllocator() override { return system_.GetFileAllocator(); }
    bool GetComputePlanes() override { return system_.GetComputePlanes(); }
    CResource* CreateOBB(const COBB& shape) override { return system_.CreateOBB(shape); }
    CResource* CreateSphere(const CSphere& shape) override { return system_.CreateSphere(shape); }
    CResource* CreateCylinder(const CCylinder& shape) override { return system_.CreateCylinder(shape); }
    CResource* CreateCapsule(const CCapsule& shape) override { return system_.CreateCapsule(shape); }
    CResource* CreateMeshFromBvh(CBvhResource* bvh) override { return system_.CreateMeshFromBvh(bvh); }
    CResource* CreateConvexFromHull(CConvexHullResource* hull) override { return system_.CreateConvexFromHull(hull); }

private:
    CCollisionSystem& system_;
};

}  // namespace

CCollisionData* CCollisionSystem::LoadCollisionData(IInputStream& stream) {
    SystemDataCreator creator(*this);
    return CCollisionData::Load(creator, stream);
}

CCollisionData* CCollisionSystem::CreateCollisionData(const void* image, std::uint64_t bytes) {
    SystemDataCreator creator(*this);
    return CCollisionData::Create(creator, image, bytes);
}

CHeightMapResource* CCollisionSystem::CreateHeightMapFromGrid(const S_HEIGHT_GRID& grid, IMemoryAllocator* allocator) {
    if (grid.width <= 0 || grid.depth == 0 || !grid.heights || !(grid.cellSize > 0.0f)) return nullptr;
    // The image keeps the cell counts in 16 bits.
    if (grid.width > 65536 || grid.depth > 65536) return nullptr;
    if (!allocator && CSystem::Get()) allocator = CSystem::Get()->GetAllocator();
    if (!allocator) return nullptr;
    const std::uint64_t samples = static_cast<std::uint64_t>(grid.width) * grid.depth;
    const std::uint64_t imageSize = CHeightMapResource::kHeaderSize + 4 * samples;
    if (imageSize > 0xFFFFFFFFull) return nullptr;
    const AllocInfo info{28, 0, nullptr};
    auto* block = static_cast<std::uint8_t*>(allocator->Align(CHeightMapResource::BlockSize(imageSize), 16, &info));
    if (!block) return nullptr;
    std::uint8_t* image = block + sizeof(CHeightMapResource);

    float minimum = FLT_MAX;
    float maximum = -FLT_MAX;
    for (std::uint64_t i = 0; i < samples; ++i) {
        const float h = grid.heights[i];
        if (h > maximum) maximum = h;
        if (!(h >= minimum)) minimum = h;
    }
    const std::uint32_t size32 = static_cast<std::uint32_t>(imageSize);
    const std::uint32_t zero = 0;
    const std::uint16_t cellsX = static_cast<std::uint16_t>(grid.width - 1);
    const std::uint16_t cellsZ = static_cast<std::uint16_t>(grid.depth - 1);
    std::memcpy(image, "_MHV0100", 8);
    std::memcpy(image + 8, &zero, 4);
    std::memcpy(image + 12, &size32, 4);
    std::memcpy(image + 16, &cellsX, 2);
    std::memcpy(image + 18, &cellsZ, 2);
    std::memcpy(image + 20, &grid.cellSize, 4);
    std::memcpy(image + 24, &minimum, 4);
    std::memcpy(image + 28, &maximum, 4);

    const float inverse = maximum > minimum ? 1.0f / (maximum - minimum) : 0.0f;
    for (std::uint64_t i = 0; i < samples; ++i) {
        const std::uint32_t attribute = grid.randomAttributes ? static_cast<std::uint32_t>(std::rand() & 1) : 0u;
        const float scaled = (grid.heights[i] - minimum) * inverse;
        double code = static_cast<double>(scaled) * 16777215.0;
        if (!(code >= 0.0)) code = 0.0;
        if (code > 16777215.0) code = 16777215.0;
        const std::uint32_t word = attribute | (static_cast<std::uint32_t>(code) << 8);
        std::memcpy(image + CHeightMapResource::kHeaderSize + 4 * i, &word, 4);
    }
    return CHeightMapResource::Init(block, allocator);
}

CHeightMapResource* CCollisionSystem::LoadHeightMap(IInputStream& stream) {
    return CHeightMapResource::CreateFromStream(&stream, allocator_);
}

CCharacterController* CCollisionSystem::CreateCharacterController(const CCapsule& capsule) {
    return GetInstance() == this ? CCharacterController::Create(capsule) : nullptr;
}

CCollisionWorld* CCollisionSystem::CreateWorld(std::uint64_t minimumCapacity, const S_CE_WORLD_SETTINGS* settings) {
    CCollisionWorld* world = CCollisionWorld::Create(minimumCapacity, settings);
    if (!world) return nullptr;
    Lock();
    worlds_.push_back(world);
    world->AddRef();
    Unlock();
    return world;
}

void CCollisionSystem::RemoveWorld(CCollisionWorld* world) {
    Lock();
    auto it = std::find(worlds_.begin(), worlds_.end(), world);
    if (it != worlds_.end()) worlds_.erase(it);
    Unlock();
}

std::uint32_t CCollisionSystem::NextId() {
    Lock();
    std::uint32_t id = kNoId;
    if (idCounter_ < kLastId) id = static_cast<std::uint32_t>(++idCounter_);
    Unlock();
    return id;
}

void CCollisionSystem::ResetIds() {
    Lock();
    idCounter_ = kFirstId;
    Unlock();
}

}  // namespace vexa
