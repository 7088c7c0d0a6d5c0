#include "framework/resource/QVResourceColl.h"

#include "framework/collision/QVCollisionScene.h"
#include "framework/resource/QVSectionReader.h"

namespace brisal {

namespace {

std::uint32_t collisionTypeOf(std::uint32_t kind) {
    switch (kind) {
        case 1:
            return 4;
        case 2:
            return 8;
        case 3:
            return 16;
        default:
            return 0;
    }
}

template <class Record>
bool readRecords(QVSectionReader& reader, QVVector<Record>& out, const char* what) {
    std::int32_t count = 0;
    if (!reader.readI32(count, what)) return false;
    if (count <= 0) return true;
    if (!reader.fits(static_cast<std::uint32_t>(count), sizeof(Record), what)) return false;
    out.resize(static_cast<std::uint32_t>(count));
    return reader.read(out.data(), sizeof(Record) * out.size(), what);
}

}  // namespace

QVResourceColl* QVResourceColl::CreateColl(vexa::IInputStream* stream, vexa::IMemoryAllocator* allocator,
                                           std::uint64_t size) {
    QVSectionReader reader(stream, size, "brisal::QVResourceColl::CreateColl");
    if (!allocator) allocator = resourceHeap(1);
    QVResourceColl* coll = vexa::NewObject<QVResourceColl>(allocator, kResourceAllocTag);
    if (coll) {
        coll->allocator = allocator;
        if (!readRecords(reader, coll->boxes, "collision boxes") ||
            !readRecords(reader, coll->capsules, "collision capsules")) {
            coll->Release();
            coll = nullptr;
        }
    }
    reader.finish();
    return coll;
}

void QVResourceColl::Destroy() { destroyTypedResource(this); }

void QVResourceColl::addCollisionShapes(QVCollisionScene& scene, QVVector<QVCollisionObject*>* made) const {
    auto finish = [&](QVCollisionObject* object, std::uint32_t shapeId) {
        if (!object) return;
        object->setMask(kCollisionMask);
        object->userValue = shapeId;
        if (made) made->push_back(object);
    };
    for (const CollBox& b : boxes) {
        const std::uint32_t type = collisionTypeOf(b.kind);
        if (!type) continue;
        finish(scene.createBox(Vector4{b.position[0], b.position[1], b.position[2], 0.0f},
                               Vector3{b.rotation[0], b.rotation[1], b.rotation[2]},
                               Vector3{b.extents[0], b.extents[1], b.extents[2]}, type, true),
               b.shapeId);
    }
    for (const CollCapsule& c : capsules) {
        const std::uint32_t type = collisionTypeOf(c.kind);
        if (!type) continue;
        finish(scene.createCapsule(Vector4{c.position[0], c.position[1], c.position[2], 0.0f},
                                   Vector3{c.rotation[0], c.rotation[1], c.rotation[2]}, c.halfHeight * 2.0f,
                                   c.radius, type, true),
               c.shapeId);
    }
}

}  // namespace brisal

#include <cstdlib>
#include <cstring>

#include "engine/core/Assert.h"
#include "engine/fs/CCompressedInputStream.h"
#include "engine/fs/CFileStreams.h"

namespace brisal {

namespace {
constexpr std::uint64_t kPackageExpansion = 48;
constexpr std::uint32_t kPackageBlockSize = 20480;
constexpr std::uint32_t kPackageBlockLimit = 16384;
constexpr std::uint32_t kPackageCountOffset = 20;
constexpr std::uint32_t kPackageTableOffset = 28;
constexpr std::uint32_t kPackageEntrySize = 56;
constexpr std::uint32_t kPackageEntrySizeOffset = 4;

bool packageError(const char* format, std::uint64_t a, std::uint64_t b) {
    vexa::ReportSuperAssertion(__FILE__, __LINE__, "brisal::parseCollisionPackage", format,
                               static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
    return false;
}
}  // namespace

bool parseCollisionPackage(const void* data, std::uint32_t size, QVVector<CollisionPackageItem>& out) {
    if (!data || size == 0) return packageError("empty package (%llu bytes at %llx)\n", size, 0);
    const std::uint64_t capacity = std::uint64_t(size) * kPackageExpansion;
    auto* inflated = static_cast<std::uint8_t*>(std::malloc(capacity));
    if (!inflated) return packageError("no room for %llu inflated bytes (%llu stored)\n", capacity, size);

    std::uint64_t length = 0;
    bool tooLarge = false;
    {
        vexa::CMemoryInputStream source;
        vexa::CCompressedInputStream stream;
        const bool open = source.Open(data, 0, size) &&
                          stream.Initialize(kPackageBlockSize, 1, resourceHeap(3), nullptr) &&
                          stream.Open(&source, kPackageBlockLimit);
        if (open) {
            std::uint64_t n;
            while (length < capacity && (n = stream.Read(inflated, length, capacity - length)) > 0)
                length += n;
            std::uint8_t extra;
            tooLarge = length == capacity && stream.ReadByte(&extra) == 1;
            if (stream.GetError() != vexa::CCompressedInputStream::ERROR_NONE) length = 0;
            stream.Close();
        }
    }
    bool ok = true;
    if (tooLarge)
        ok = packageError("inflates past %llu bytes (%llu stored)\n", capacity, size);
    else if (length < kPackageTableOffset)
        ok = packageError("inflated to %llu bytes, header needs %llu\n", length, kPackageTableOffset);

    std::uint32_t count = 0;
    if (ok) {
        std::memcpy(&count, inflated + kPackageCountOffset, 4);
        if (std::uint64_t(count) > (length - kPackageTableOffset) / kPackageEntrySize)
            ok = packageError("entry table of %llu entries runs past %llu bytes\n", count, length);
    }
    QVVector<CollisionPackageItem> items;
    if (ok) {
        std::uint64_t offset = kPackageTableOffset + std::uint64_t(count) * kPackageEntrySize;
        for (std::uint32_t i = 0; i < count && ok; ++i) {
            std::uint32_t entrySize;
            std::memcpy(&entrySize,
                        inflated + kPackageTableOffset + i * kPackageEntrySize + kPackageEntrySizeOffset, 4);
            if (entrySize == 0) continue;
            if (entrySize > length - offset) {
                ok = packageError("entry data of %llu bytes runs past the package at %llu\n", entrySize,
                                  offset);
                break;
            }
            auto* copy = static_cast<std::uint8_t*>(std::malloc(entrySize));
            if (!copy) {
                ok = packageError("no room for an entry of %llu bytes (%llu)\n", entrySize, i);
                break;
            }
            std::memcpy(copy, inflated + offset, entrySize);
            offset += entrySize;
            items.push_back({copy, entrySize});
        }
    }
    std::free(inflated);
    if (!ok) {
        for (CollisionPackageItem& item : items) std::free(item.data);
        return false;
    }
    out.insert(out.end(), items.begin(), items.end());
    return true;
}

}  // namespace brisal
