#include "framework/resource/QVResourceSurface.h"

#include <cstring>

#include "framework/resource/QVSectionReader.h"

namespace brisal {

namespace {

constexpr std::uint16_t kDecalArrayTag = 49;
constexpr std::uint32_t kDefaultHeap = 3;
constexpr std::uint32_t kRiverFixedSize = (20 + 29) * 4 + 4;

template <class T>
bool resourceSurfaceReadList(QVSectionReader& reader, std::vector<T>& out, const char* what) {
    std::uint32_t count = 0;
    if (!reader.readU32(count, what)) return false;
    const std::int32_t signedCount = static_cast<std::int32_t>(count);
    if (signedCount <= 0) return true;
    if (!reader.fits(count, sizeof(T), what)) return false;
    out.reserve(count);
    for (std::int32_t i = 0; i < signedCount; ++i) {
        T element;
        if (!reader.read(&element, sizeof element, what)) return false;
        out.push_back(element);
    }
    return true;
}

template <class T>
T* finishOrDrop(QVSectionReader& reader, T* object, bool ok) {
    reader.finish();
    if (object && !ok) {
        object->Release();
        return nullptr;
    }
    return object;
}

}  // namespace

QVResourceDecal* QVResourceDecal::CreateDecal(vexa::IInputStream* stream, vexa::IMemoryAllocator* allocator,
                                              std::uint64_t size) {
    QVSectionReader reader(stream, size, "brisal::QVResourceDecal::CreateDecal");
    if (!allocator) allocator = resourceHeap(1);
    QVResourceDecal* decal = vexa::NewObject<QVResourceDecal>(allocator, kResourceAllocTag);
    if (!decal) return finishOrDrop<QVResourceDecal>(reader, nullptr, false);
    decal->allocator = allocator;
    std::uint8_t header[kDecalHeaderSize];
    bool ok = reader.read(header, sizeof header, "decal header");
    std::uint16_t count = 0;
    if (ok) {
        std::memcpy(&count, header + kDecalCountOffset, 2);
        ok = reader.fits(count, kDecalRecordSize, "decal records");
    }
    if (ok && count) {
        vexa::IMemoryAllocator* heap = resourceHeap(kDefaultHeap);
        if (!heap) heap = allocator;
        const vexa::AllocInfo info{kDecalArrayTag, 0, nullptr};
        decal->records =
            static_cast<DecalRecord*>(heap->AllocZero(std::uint64_t(count) * kDecalRecordSize, &info));
        if (decal->records) {
            decal->recordAllocator = heap;
            decal->count = count;
            ok = reader.read(decal->records, std::uint64_t(count) * kDecalRecordSize, "decal records");
        } else {
            ok = reader.fail("decal array of %u records cannot be allocated", count);
        }
    }
    return finishOrDrop(reader, decal, ok);
}

QVResourceDecal::~QVResourceDecal() {
    if (records && recordAllocator) recordAllocator->Free(records);
    records = nullptr;
}

void QVResourceDecal::Destroy() { destroyTypedResource(this); }

QVResourceGrass* QVResourceGrass::CreateGrass(vexa::IInputStream* stream, vexa::IMemoryAllocator* allocator,
                                              std::uint64_t size) {
    QVSectionReader reader(stream, size, "brisal::QVResourceGrass::CreateGrass");
    if (!allocator) allocator = resourceHeap(1);
    QVResourceGrass* grass = vexa::NewObject<QVResourceGrass>(allocator, kResourceAllocTag);
    if (!grass) return finishOrDrop<QVResourceGrass>(reader, nullptr, false);
    grass->allocator = allocator;
    bool ok = reader.readU32(grass->head, "grass head") && reader.read(grass->values, 20, "grass values") &&
              resourceSurfaceReadList(reader, grass->params, "grass parameters") &&
              resourceSurfaceReadList(reader, grass->types, "grass types") &&
              resourceSurfaceReadList(reader, grass->entries, "grass type entries") &&
              resourceSurfaceReadList(reader, grass->cells, "grass cells");
    return finishOrDrop(reader, grass, ok);
}

void QVResourceGrass::Destroy() { destroyTypedResource(this); }

std::int32_t QVResourceGrass::cellType(std::uint32_t column, std::uint32_t row) const {
    const std::uint64_t index = std::uint64_t(column) * rows() + row;
    if (row >= rows() || index >= cells.size()) return -1;
    return static_cast<std::int8_t>(cells[index] & 0xFFu);
}

QVResourceRiver* QVResourceRiver::CreateRiver(vexa::IInputStream* stream, vexa::IMemoryAllocator* allocator,
                                              std::uint64_t size) {
    QVSectionReader reader(stream, size, "brisal::QVResourceRiver::CreateRiver");
    if (!allocator) allocator = resourceHeap(1);
    QVResourceRiver* river = vexa::NewObject<QVResourceRiver>(allocator, kResourceAllocTag);
    if (!river) return finishOrDrop<QVResourceRiver>(reader, nullptr, false);
    river->allocator = allocator;
    std::int32_t count = 0;
    bool ok = reader.readI32(count, "river count");
    if (ok && count > 0) {
        ok = reader.fits(static_cast<std::uint32_t>(count), kRiverFixedSize, "rivers");
        if (ok) river->rivers.reserve(static_cast<std::uint32_t>(count));
        RiverRecord record;
        for (std::int32_t i = 0; ok && i < count; ++i) {
            std::memset(&record, 0, sizeof record);
            ok = reader.read(record.valuesA, sizeof record.valuesA, "river values") &&
                 reader.read(record.valuesB, sizeof record.valuesB, "river values") &&
                 reader.readI32(record.pointCount, "river point count");
            if (ok && (record.pointCount < 0 ||
                       record.pointCount > static_cast<std::int32_t>(RiverRecord::kMaxPoints)))
                ok = reader.fail("river %d has %d points, a river holds 0..%u", i, record.pointCount,
                                 RiverRecord::kMaxPoints);
            if (ok) ok = reader.read(record.points, sizeof(RiverPoint) * record.pointCount, "river points");
            if (ok) river->rivers.push_back(record);
        }
    }
    return finishOrDrop(reader, river, ok);
}

void QVResourceRiver::Destroy() { destroyTypedResource(this); }

}  // namespace brisal
