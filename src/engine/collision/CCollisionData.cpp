#include "engine/collision/CCollisionData.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/collision/CBvhResource.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/IInputStream.h"
#include "engine/geometry/CConvexHull.h"
#include "engine/geometry/Shapes.h"

namespace vexa {

namespace {

constexpr std::uint16_t kAllocTagCollisionData = 17;
constexpr std::uint16_t kAllocTagCollisionFile = 28;
constexpr std::uint64_t kReadChunk = 64 * 1024;

bool HeaderAccepted(const S_COLLISION_DATA_HEADER& h) {
    return h.magic == kCollisionDataMagic && h.version >= kCollisionDataMinVersion && h.objectCount > 0;
}

template <class T>
T ReadRecord(const std::uint8_t* at, std::uint32_t size) {
    T shape{};
    std::memcpy(&shape, at, size);
    return shape;
}

}  // namespace

ICollisionDataCreator::~ICollisionDataCreator() = default;

std::uint32_t CollisionDataRecordSize(std::int8_t code) {
    switch (code) {
        case COLLISION_DATA_OBB: return 80;
        case COLLISION_DATA_SPHERE: return 20;
        case COLLISION_DATA_CYLINDER:
        case COLLISION_DATA_CAPSULE: return 40;
        default: return 0;
    }
}

namespace {

// Appends `rest` bytes from the stream, growing only as they arrive.
bool ReadRest(IInputStream& stream, std::uint64_t rest, std::vector<std::uint8_t>& out) {
    const std::uint64_t target = out.size() + rest;
    while (out.size() < target) {
        const std::uint64_t want = target - out.size() < kReadChunk ? target - out.size() : kReadChunk;
        const std::size_t at = out.size();
        out.resize(at + want);
        std::uint64_t got = 0;
        while (got < want) {
            const std::uint64_t n = stream.Read(out.data(), at + got, want - got);
            if (n == 0) return false;
            got += n;
        }
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> CCollisionData::ReadBlock(IInputStream& stream, std::uint32_t magic,
                                                    std::uint32_t minVersion, std::uint32_t headerSize,
                                                    std::uint32_t maxSize) {
    std::vector<std::uint8_t> block(headerSize);
    if (headerSize < 16 || stream.Read(block.data(), 0, headerSize) != headerSize) return {};
    std::uint32_t fields[4];
    std::memcpy(fields, block.data(), sizeof fields);
    if (fields[0] != magic || fields[1] < minVersion || fields[3] < headerSize || fields[3] > maxSize) return {};
    if (!ReadRest(stream, fields[3] - headerSize, block)) return {};
    return block;
}

std::uint8_t* CCollisionData::ReadFileImage(IInputStream& stream, IMemoryAllocator* allocator,
                                            std::uint64_t reserve) {
    if (!allocator) return nullptr;
    S_COLLISION_DATA_HEADER h;
    if (stream.Read(&h, 0, sizeof h) != sizeof h) return nullptr;
    if (!HeaderAccepted(h) || h.fileSize < static_cast<std::int32_t>(sizeof h)) return nullptr;

    const std::uint64_t rest = static_cast<std::uint64_t>(h.fileSize) - sizeof h;
    std::vector<std::uint8_t> body;
    if (!ReadRest(stream, rest, body)) return nullptr;  // short read

    const AllocInfo info{kAllocTagCollisionFile, 0, nullptr};
    auto* image = static_cast<std::uint8_t*>(allocator->Align(reserve + h.fileSize, 16, &info));
    if (!image) return nullptr;
    std::memcpy(image + reserve, &h, sizeof h);
    if (rest) std::memcpy(image + reserve + sizeof h, body.data(), rest);
    return image;
}

CBvhResource* CCollisionData::CreateBvhFromMemory(const void* block, std::uint64_t bytes,
                                                  IMemoryAllocator* allocator, bool computePlanes) {
    if (!block || !allocator || !CBvhResource::CheckBlock(block, bytes)) return nullptr;
    S_BVH_HEADER h;
    std::memcpy(&h, block, sizeof h);
    if (h.version < kBvhVersion) return nullptr;
    // Planes stored in a file are never trusted: the copy ends at the block.
    std::vector<std::uint8_t> copy(static_cast<const std::uint8_t*>(block),
                                   static_cast<const std::uint8_t*>(block) + h.size);
    h.planeOffset = 0;
    if (computePlanes && h.triangleCount > 0) {
        if (h.size % 16 != 0) return nullptr;
        h.planeOffset = h.size;
        copy.resize(h.size + 16ull * h.triangleCount);
        const auto* indices = copy.data() + h.indexOffset;
        const auto* positions = copy.data() + h.positionOffset;
        for (std::uint32_t t = 0; t < h.triangleCount; ++t) {
            CTriangle tri{};
            for (int k = 0; k < 3; ++k) {
                std::uint16_t v;
                std::memcpy(&v, indices + 6ull * t + 2 * k, 2);
                float p[4];
                std::memcpy(p, positions + 16ull * v, sizeof p);
                tri.p[k] = Vector4{p[0], p[1], p[2], 0.0f};
            }
            tri.CalcPlane();
            const float plane[4] = {tri.plane.x, tri.plane.y, tri.plane.z, tri.plane.w};
            std::memcpy(copy.data() + h.size + 16ull * t, plane, sizeof plane);
        }
    }
    std::memcpy(copy.data(), &h, sizeof h);
    return CBvhResource::Create(copy.data(), copy.size(), allocator);
}

CCollisionData* CCollisionData::Create(ICollisionDataCreator& creator, const void* image, std::uint64_t bytes) {
    if (!image || bytes < sizeof(S_COLLISION_DATA_HEADER)) return nullptr;
    const auto* base = static_cast<const std::uint8_t*>(image);
    S_COLLISION_DATA_HEADER h;
    std::memcpy(&h, base, sizeof h);
    if (!HeaderAccepted(h)) return nullptr;
    // The file is what the header says it is, and no more than what is here.
    if (h.fileSize < static_cast<std::int32_t>(sizeof h) || static_cast<std::uint64_t>(h.fileSize) > bytes ||
        h.skipLength < 0)
        return nullptr;
    const std::uint64_t end = static_cast<std::uint64_t>(h.fileSize);
    std::uint64_t cursor = sizeof h + static_cast<std::uint64_t>(h.skipLength);
    if (cursor > end) return nullptr;

    IMemoryAllocator* allocator = creator.GetDataAllocator();
    if (!allocator) return nullptr;
    const AllocInfo info{kAllocTagCollisionData, 0, nullptr};
    void* memory = allocator->Align(sizeof(CCollisionData), 16, &info);
    if (!memory) return nullptr;
    auto* data = new (memory) CCollisionData(allocator);
    const std::uint32_t capacity = static_cast<std::uint32_t>(h.objectCount);
    data->objects_ = static_cast<CResource**>(allocator->AlignZero(capacity * sizeof(CResource*), 16, &info));
    if (!data->objects_) {
        data->Destroy();
        return nullptr;
    }
    data->capacity_ = capacity;

    bool ok = true;
    if (h.bodyKind == COLLISION_DATA_BODY_MESH) {
        data->bvh_ = CreateBvhFromMemory(base + cursor, end - cursor, allocator, creator.GetComputePlanes());
        ok = data->bvh_ != nullptr;
        if (ok) data->objects_[data->count_++] = creator.CreateMeshFromBvh(data->bvh_);
    } else if (h.bodyKind == COLLISION_DATA_BODY_HULL) {
        data->hull_ = CConvexHullResource::Create(base + cursor, end - cursor, allocator);
        ok = data->hull_ != nullptr;
        if (ok) data->objects_[data->count_++] = creator.CreateConvexFromHull(data->hull_);
    } else {
        if (capacity > end - cursor) {
            ok = false;
        } else {
            const std::uint8_t* codes = base + cursor;
            cursor += capacity;
            for (std::uint32_t i = 0; ok && i < capacity; ++i) {
                const auto code = static_cast<std::int8_t>(codes[i]);
                const std::uint32_t size = CollisionDataRecordSize(code);
                if (size == 0) continue;  // unknown code: no object, no record
                if (size > end - cursor) {
                    ok = false;
                    break;
                }
                const std::uint8_t* record = base + cursor;
                CResource* object = nullptr;
                switch (code) {
                    case COLLISION_DATA_OBB: object = creator.CreateOBB(ReadRecord<COBB>(record, size)); break;
                    case COLLISION_DATA_SPHERE:
                        object = creator.CreateSphere(ReadRecord<CSphere>(record, size));
                        break;
                    case COLLISION_DATA_CYLINDER:
                        object = creator.CreateCylinder(ReadRecord<CCylinder>(record, size));
                        break;
                    default: object = creator.CreateCapsule(ReadRecord<CCapsule>(record, size)); break;
                }
                // A null from an exhausted pool still takes its slot.
                data->objects_[data->count_++] = object;
                cursor += size;
            }
        }
    }
    if (!ok) {
        data->Destroy();
        return nullptr;
    }
    return data;
}

CCollisionData* CCollisionData::Load(ICollisionDataCreator& creator, IInputStream& stream) {
    IMemoryAllocator* allocator = creator.GetDataAllocator();
    std::uint8_t* image = ReadFileImage(stream, allocator, 0);
    if (!image) return nullptr;
    S_COLLISION_DATA_HEADER h;
    std::memcpy(&h, image, sizeof h);
    CCollisionData* data = Create(creator, image, static_cast<std::uint64_t>(h.fileSize));
    allocator->Free(image);
    return data;
}

CCollisionData::~CCollisionData() {
    for (std::uint32_t i = 0; i < count_; ++i) {
        if (objects_[i]) objects_[i]->Release();
        objects_[i] = nullptr;
    }
    if (objects_) allocator_->Free(objects_);
    objects_ = nullptr;
    if (bvh_) bvh_->Release();
    if (hull_) hull_->Release();
}

void CCollisionData::Destroy() {
    IMemoryAllocator* allocator = allocator_;
    this->~CCollisionData();
    allocator->Free(this);
}

}  // namespace vexa
