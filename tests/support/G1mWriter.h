#pragma once
// Builds ".g1m" model files for the model reader's tests: the header, the
// info chunk, skeleton, matrix and geometry chunks with every section kind,
// and the entry-list chunks of cloth, hair, soft bodies, collision and extra
// records. Each part has a knob for the malformed cases the reader refuses.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Version words and chunk codes as the file stores them (little-endian
// values whose bytes read backwards: version 0037 is "7300").
constexpr std::uint32_t g1mVersion(const char (&v)[5]) {
    return (std::uint32_t(std::uint8_t(v[0])) << 24) | (std::uint32_t(std::uint8_t(v[1])) << 16) |
           (std::uint32_t(std::uint8_t(v[2])) << 8) | std::uint32_t(std::uint8_t(v[3]));
}
constexpr std::uint32_t kG1mMagicFile = 0x47314D5F;
constexpr std::uint32_t kG1mInfo = 0x47314D46;
constexpr std::uint32_t kG1mSkeleton = 0x47314D53;
constexpr std::uint32_t kG1mMatrix = 0x47314D4D;
constexpr std::uint32_t kG1mGeometry = 0x47314D47;
constexpr std::uint32_t kG1mName = 0x47314D4E;
constexpr std::uint32_t kG1mColl = 0x434F4C4C;
constexpr std::uint32_t kG1mExtr = 0x45585452;
constexpr std::uint32_t kG1mHair = 0x48414952;
constexpr std::uint32_t kG1mNuno = 0x4E554E4F;
constexpr std::uint32_t kG1mNuns = 0x4E554E53;
constexpr std::uint32_t kG1mNunv = 0x4E554E56;
constexpr std::uint32_t kG1mSoft = 0x534F4654;

// Little-endian byte building.
struct G1mBytes {
    std::vector<std::uint8_t> b;
    G1mBytes& u8(std::uint8_t v);
    G1mBytes& u16(std::uint16_t v);
    G1mBytes& u32(std::uint32_t v);
    G1mBytes& f32(float v);
    G1mBytes& raw(const void* p, std::size_t n);
    G1mBytes& zeros(std::size_t n);
    G1mBytes& pad4();
    std::size_t size() const { return b.size(); }
};

// A chunk: 12-byte header {magic, version, size} and its payload. A forced
// size (non-zero) replaces the true size.
std::vector<std::uint8_t> writeG1mChunk(std::uint32_t magic, std::uint32_t version,
                                        const std::vector<std::uint8_t>& payload, std::uint32_t forcedSize = 0);

struct G1mJoint {
    float scale[3] = {1.0f, 1.0f, 1.0f};
    std::int32_t parent = -1;
    float rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float translation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};

struct G1mSkeleton {
    bool scaled = false;
    std::uint16_t chains = 1;            // stored as chains - 1 in bits 1..15
    std::vector<std::int16_t> nodeMap;   // node id -> joint, -1 none
    std::vector<std::int16_t> second;    // first `chains` entries: descendant counts
    std::vector<G1mJoint> joints;
    std::uint32_t gap = 0;               // bytes between the tables and the joints
    std::int32_t sizeDelta = 0;          // added to the chunk's size field
};

struct G1mProperty {
    std::string name;                    // written with its NUL unless rawName is set
    std::vector<std::uint8_t> rawName;   // used in place of name + NUL when not empty
    std::uint16_t kind = 0;
    std::uint16_t valueType = 0;
    std::vector<std::uint8_t> value;
};

struct G1mVertexStream {
    std::uint32_t stride = 12;
    std::uint32_t count = 0;
    std::uint32_t usage = 0;
    std::vector<std::uint8_t> data;      // written as given (may be shorter than stride x count)
};

struct G1mElement {
    std::uint16_t stream = 0, offset = 0;
    std::uint8_t type = 2, method = 0, usage = 0, usageIndex = 0;
};

struct G1mStreamSet {
    std::vector<std::uint32_t> streams;
    std::vector<G1mElement> elements;
};

struct G1mIndexStream {
    std::uint32_t bits = 16;
    std::uint32_t usage = 0;
    std::vector<std::uint32_t> indices;
};

struct G1mDrawRange {
    std::uint32_t topology = 3, a = 0, b = 0, first = 0, count = 3;
};

struct G1mMaterialItem {
    std::uint32_t flags = 1, streamSet = 0, matrixSet = 0, material = 0, unused = 0, propertySet = 0,
                  stageSet = 0, indexStream = 0;
    std::vector<G1mDrawRange> ranges{G1mDrawRange{}};
};

struct G1mSubUnitItem {
    std::string name;
    std::uint16_t value16 = 0;
    std::uint8_t value8 = 0;
    std::uint8_t position = 0;
    std::uint16_t value16b = 0;
    std::vector<std::uint32_t> items;
};

struct G1mSubUnit {
    std::uint32_t skeleton = 0;
    std::uint32_t kindWord = 0;          // kind in the low 31 bits, flag in the top bit
    std::vector<G1mSubUnitItem> first, second;
    std::uint32_t words[4] = {};
};

struct G1mStageSet {
    std::uint32_t a = 0, b = 0;
    std::vector<std::array<std::uint32_t, 3>> stages;
};

struct G1mGeometry {
    std::uint32_t version = g1mVersion("0044");
    float boxMin[3] = {-1.0f, -1.0f, -1.0f};
    float boxMax[3] = {1.0f, 1.0f, 1.0f};
    std::vector<std::array<std::uint32_t, 16>> materials;
    std::vector<G1mStageSet> stageSets;
    std::vector<std::vector<G1mProperty>> propertySets;
    std::vector<G1mVertexStream> vertexStreams;
    std::vector<G1mStreamSet> streamSets;
    std::vector<std::vector<std::array<std::uint32_t, 3>>> matrixSets;
    std::vector<G1mIndexStream> indexStreams;
    std::vector<G1mMaterialItem> materialItems;
    std::vector<G1mSubUnit> subUnits;
    // Section order (types 1..9; other values write a bare section header).
    std::vector<std::uint16_t> order{1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::int32_t sizeDelta = 0;
    std::uint32_t sectionCountDelta = 0;  // added to the stored section count
};

// One entry of an entry-list chunk: its type word and the body after the
// size word (the record count N and the records). The size word counts the
// type word; forcedSize (non-zero) replaces it.
struct G1mEntry {
    std::uint32_t type = 1;
    std::vector<std::uint8_t> body;
    std::uint32_t forcedSize = 0;
};

struct G1mEntryChunk {
    std::uint32_t magic = kG1mNuno;
    std::uint32_t version = g1mVersion("0030");
    std::vector<G1mEntry> entries;
    std::vector<std::uint8_t> tail;      // bytes after the entries (skipped by the reader)
    std::int32_t sizeDelta = 0;
};

struct G1mRawChunk {
    std::uint32_t magic = kG1mName;
    std::uint32_t version = 0;
    std::vector<std::uint8_t> payload;
    std::uint32_t forcedSize = 0;
};

struct G1mModel {
    std::uint32_t magic = kG1mMagicFile;
    std::uint32_t version = g1mVersion("0037");
    std::uint32_t headerSize = 24;
    std::uint32_t infoMagic = kG1mInfo;
    std::uint32_t infoVersion = g1mVersion("0034");  // any version past 0033 has 384 bytes
    std::vector<std::uint32_t> infoWords;           // written over a zeroed payload
    std::vector<G1mSkeleton> skeletons;
    std::vector<std::vector<std::array<float, 16>>> matrixChunks;
    bool hasGeometry = true;
    G1mGeometry geometry;
    std::vector<G1mEntryChunk> physics;
    std::vector<G1mRawChunk> rawChunks;   // written after everything else
    bool geometryFirst = false;           // geometry chunk before the skeletons
    std::int32_t chunkCountDelta = 0;
    std::uint32_t matrixCountDelta = 0;   // added to each matrix chunk's stored count
};

// Payload bytes of the info chunk of a version.
std::uint32_t g1mInfoPayloadBytes(std::uint32_t version);

std::vector<std::uint8_t> writeG1mSkeleton(const G1mSkeleton& skeleton);
std::vector<std::uint8_t> writeG1mGeometry(const G1mGeometry& geometry);
std::vector<std::uint8_t> writeG1mEntryChunk(const G1mEntryChunk& chunk);
std::vector<std::uint8_t> writeG1m(const G1mModel& model);

// A one-triangle model: one skeleton of two joints (root and a child moved
// by (0, 1, 0)), three positions, one 16-bit index stream, one material
// item with one draw range and one kind-0 sub-unit named "body".
G1mModel oneTriangleG1m(std::uint32_t geometryVersion = g1mVersion("0044"));

}  // namespace testsupport
