#pragma once
// The loaded form of a ".g1m" model file: skeletons, matrices, the geometry
// palettes with their device buffers and vertex declarations, sub-units and
// the physics and collision tables, all in one allocation with the object.
#include <cstdint>

#include "engine/core/CResource.h"
#include "engine/model/CModelObject.h"
#include "engine/model/ICreateModelDataCallBack.h"

namespace vexa {

class CGraphicsDevice;
class CIndexBuffer;
class CVertexBuffer;
class CVertexDeclaration;
class IInputStream;
class IMemoryAllocator;
struct S_VERTEX_ELEMENT;

constexpr std::uint16_t kModelDataAllocTag = 7;
constexpr std::uint32_t kMaxModelSkeletons = 8;
constexpr std::uint32_t kMaxTextureStages = 16;

// The skeleton as the file keeps it: its 12-byte header (the last field the
// node count), the two index tables and the joints.
struct S_G1M_SKELETON {
    std::uint32_t word = 0;            // bit 0: joints carry scale; bits 1..15: chains - 1
    std::uint16_t jointCount = 0;
    std::int16_t mapCount = 0;         // A: node id -> joint entries
    std::int16_t secondCount = 0;      // B: first C entries are chain descendant counts
    std::uint16_t nodeCount = 0;
    const std::int16_t* nodeMap = nullptr;
    const std::int16_t* second = nullptr;
    const S_JOINT* joints = nullptr;

    std::uint32_t ChainCount() const { return ((word >> 1) & 0x7FFF) + 1; }
    // The joint of a node id, -1 when none.
    std::int32_t JointOfNode(std::uint32_t nodeId) const;
};

struct S_G1M_STAGE {
    std::uint32_t words[3];
};
struct S_G1M_TEXTURE_STAGE_SET {
    std::uint16_t count = 0, a = 0, b = 0;
    const S_G1M_STAGE* stages = nullptr;
};

struct S_G1M_PROPERTY {
    std::uint32_t valueLength = 0;
    std::uint32_t nameLength = 0;
    std::uint32_t kindWord = 0;        // low 16: kind; high 16: shader handle (65535 unresolved)
    std::uint32_t typeWord = 0;        // low 16: value type
    const char* name = nullptr;
    const std::uint8_t* value = nullptr;
};
struct S_G1M_PROPERTY_SET {
    std::uint32_t count = 0;
    S_G1M_PROPERTY* properties = nullptr;
};

struct S_G1M_VERTEX_STREAM {
    std::uint32_t stride = 0;
    std::uint32_t offset = 0;
    CVertexBuffer* buffer = nullptr;
};
struct S_G1M_VERTEX_STREAM_SET {
    CVertexDeclaration* declaration = nullptr;
    std::uint32_t streamCount = 0;
    const std::uint32_t* streams = nullptr;
};
struct S_G1M_INDEX_STREAM {
    std::uint32_t baseIndex = 0;
    CIndexBuffer* buffer = nullptr;
    std::uint32_t rangeValue = 0;      // the extension value its index range was computed for
};

struct S_G1M_MATRIX_SET_ENTRY {
    std::uint32_t joint;               // top bit: the second joint kind
    std::uint32_t words[2];
};
struct S_G1M_MATRIX_SET {
    std::uint32_t count = 0;
    const S_G1M_MATRIX_SET_ENTRY* entries = nullptr;
};

struct S_G1M_DRAW_RANGE {
    std::uint32_t topology, a, b, firstIndex, indexCount;
};
struct S_G1M_MATERIAL_ITEM {
    std::uint32_t flags, streamSet, matrixSet, material, unused, propertySet, stageSet, indexStream;
    std::uint32_t rangeCount;
    const S_G1M_DRAW_RANGE* ranges;
};

struct S_G1M_SUBUNIT_ITEM {
    std::uint32_t nameHash = 0;
    std::uint16_t handle = 0xFFFF;
    std::uint16_t value16 = 0;
    std::uint8_t value8 = 0;
    std::uint8_t position = 0;
    std::uint16_t value16b = 0;
    std::uint32_t paletteOffset = 0;
    std::uint32_t count = 0;
    const std::uint32_t* items = nullptr;
};
struct S_G1M_SUBUNIT {
    const S_G1M_SKELETON* skeleton = nullptr;
    std::uint32_t skeletonIndex = 0;
    std::uint32_t kind = 0;
    std::uint32_t flag = 0;            // the top bit of the kind word
    std::uint32_t firstCount = 0;      // A
    std::uint32_t secondCount = 0;     // B
    std::uint32_t paletteTotal = 0;
    // Version 0042 and later: the four head words as read. Before: the
    // minimum joint and the range of each joint kind (min0, range0, min1, range1).
    std::uint32_t words[4] = {};
    S_G1M_SUBUNIT_ITEM* items = nullptr;
    std::uint32_t ItemCount() const { return firstCount + secondCount; }
};
struct S_G1M_SUBUNIT_PALETTE {
    std::uint32_t count = 0;
    S_G1M_SUBUNIT* units = nullptr;
    std::uint32_t kindCount[2] = {};
    std::uint32_t kindFirst[2] = {};
};

// A physics or collision table kept as read (with the defaults and rewrites
// the file's version asks for): `count` records, record i at bytes +
// offsets[i]. A flag word for the tables that keep one.
struct S_G1M_RECORD_TABLE {
    std::uint32_t count = 0;
    std::uint32_t byteSize = 0;
    const std::uint8_t* bytes = nullptr;
    const std::uint32_t* offsets = nullptr;
    std::uint32_t flag = 0;
    const std::uint8_t* Record(std::uint32_t i) const { return i < count ? bytes + offsets[i] : nullptr; }
};

// The physics tables, one per chunk entry type.
enum G1mPhysicsTable : std::uint32_t {
    kG1mCollisionShapeSets,
    kG1mCollisionBlocks,
    kG1mExtraRecords,
    kG1mExtraEntries,
    kG1mHairSets,
    kG1mCloth1,
    kG1mCloth2,
    kG1mCloth3,
    kG1mCloth4,
    kG1mCloth5,
    kG1mSkinnedCloth,
    kG1mVerletCloth,
    kG1mSoftBodies,
    kG1mSoftBodyRecords,
    kG1mPhysicsTableCount
};

class CModelData : public CResource {
public:
    // Reads a ".g1m" from the stream's start. Null allocator: the engine
    // system's; null callback: the default one. Null on failure, after the
    // failure lines are printed and everything made is released.
    static CModelData* CreateModelData(IInputStream* stream, CGraphicsDevice* device,
                                       IMemoryAllocator* allocator, ICreateModelDataCallBack* callback);
    // A model data sharing the source's tables; null when no memory.
    static CModelData* CreateInstance(CModelData* source);

    void Destroy() override;

    // Adds extra vertex elements on up to four extra streams to every
    // vertex stream set (once).
    bool ExtendVertexStreams(const S_VERTEX_ELEMENT* elements, std::uint32_t count, std::uint16_t rangeValue,
                             std::uint32_t rangeFlags);
    // A copy of the vertex stream table in which the listed streams have
    // private buffers (from `allocator`; free it with FreeVertexStreamCopy).
    S_G1M_VERTEX_STREAM* CopyVertexStreams(IMemoryAllocator* allocator, const std::uint32_t* numbers,
                                           std::uint32_t numberCount) const;
    static void FreeVertexStreamCopy(S_G1M_VERTEX_STREAM* copy, std::uint32_t count, IMemoryAllocator* allocator);

    // The attached resource (its own reference; releases the one held).
    void SetAttachedResource(CResource* resource);
    CResource* GetAttachedResource() const { return attached; }

    IMemoryAllocator* allocator = nullptr;
    CGraphicsDevice* device = nullptr;
    CModelData* source = nullptr;
    std::uint64_t blockSize = 0;
    float boxMin[4] = {0, 0, 0, 1};
    float boxMax[4] = {0, 0, 0, 1};
    std::uint32_t skeletonCount = 0;
    S_G1M_SKELETON* skeletons[kMaxModelSkeletons] = {};
    S_G1M_SUBUNIT_PALETTE subUnits;
    std::uint32_t indexStreamCount = 0;
    S_G1M_INDEX_STREAM* indexStreams = nullptr;
    std::uint32_t vertexStreamCount = 0;
    S_G1M_VERTEX_STREAM* vertexStreams = nullptr;
    std::uint32_t streamSetCount = 0;
    S_G1M_VERTEX_STREAM_SET* streamSets = nullptr;
    std::uint32_t matrixCount = 0;
    const float (*matrices)[16] = nullptr;
    std::uint32_t matrixSetCount = 0;
    const S_G1M_MATRIX_SET* matrixSets = nullptr;
    std::uint32_t materialCount = 0;
    const std::uint32_t (*materials)[16] = nullptr;
    std::uint32_t propertySetCount = 0;
    const S_G1M_PROPERTY_SET* propertySets = nullptr;
    std::uint32_t stageSetCount = 0;
    const S_G1M_TEXTURE_STAGE_SET* stageSets = nullptr;
    std::uint32_t materialItemCount = 0;
    const S_G1M_MATERIAL_ITEM* materialItems = nullptr;
    S_G1M_RECORD_TABLE physics[kG1mPhysicsTableCount];
    bool hasSoftBodyHolder = false;
    // Extension: extra stream numbers (0xFF: none), their strides, the value, their number.
    S_G1M_VERTEX_STREAM_SET* extendedSets = nullptr;
    std::uint8_t extraStreams[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    std::uint16_t extraStrides[4] = {};
    std::uint16_t extensionValue = 1;
    std::uint16_t extraStreamCount = 0;
    std::uint32_t geometryVersion = 0;
    CResource* attached = nullptr;

    bool IsExtended() const {
        return extraStreams[0] == 0xFF && extraStreams[1] == 0xFF && extraStreams[2] == 0xFF &&
                       extraStreams[3] == 0xFF
                   ? false
                   : true;
    }

private:
    CModelData() = default;
    ~CModelData() override;
    friend class CModelDataLoader;
};

// The vertex element type sizes of the extension; 0 for unknown types.
std::uint32_t VertexElementTypeSize(std::uint8_t type);

}  // namespace vexa
