// Reading a ".g1m" into a CModelData: the header, the info chunk, the
// skeleton, matrix and geometry chunks and the entry-list chunks are read into
// staging tables; every index between them is checked; then the object and
// all its tables are laid out in one block sized from what was read, and the
// palette offsets are computed.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/model/CModelData.h"
#include "engine/model/CModelDataInput.h"
#include "engine/model/ModelNameRegistry.h"

namespace vexa {

namespace {

constexpr std::uint32_t kLoaderMagicFile = 0x47314D5F;
constexpr std::uint32_t kLoaderInfo = 0x47314D46;
constexpr std::uint32_t kLoaderSkeleton = 0x47314D53;
constexpr std::uint32_t kLoaderMatrix = 0x47314D4D;
constexpr std::uint32_t kLoaderGeometry = 0x47314D47;
constexpr std::uint32_t kLoaderName = 0x47314D4E;

const char kLoaderFunction[] = "vexa::CModelData::CreateModelData";

void loaderFail(const char* line) {
    ReportSuperAssertion(__FILE__, __LINE__, kLoaderFunction, "CModelData::CreateModelData() NULL %s\n", line);
}
void loaderSectionFail(const char* what) {
    ReportSuperAssertion(__FILE__, __LINE__, "vexa::CModelData::ReadGeometryPallete", "CModelData::ReadGeometryPallete() %s \n",
                         what);
}

std::uint32_t loaderInfoBytes(std::uint32_t v) {
    static const std::uint32_t table[][2] = {
        {G1mVersionWord("0020"), 128}, {G1mVersionWord("0021"), 132}, {G1mVersionWord("0022"), 148},
        {G1mVersionWord("0023"), 192}, {G1mVersionWord("0024"), 248}, {G1mVersionWord("0025"), 256},
        {G1mVersionWord("0026"), 264}, {G1mVersionWord("0027"), 284}, {G1mVersionWord("0028"), 288},
        {G1mVersionWord("0029"), 292}, {G1mVersionWord("0030"), 296}, {G1mVersionWord("0031"), 316},
        {G1mVersionWord("0032"), 324}, {G1mVersionWord("0033"), 380}};
    for (const auto& row : table)
        if (row[0] == v) return row[1];
    return 384;
}

struct StagedSkeleton {
    S_G1M_SKELETON head;
    std::vector<std::int16_t> map, second;
    std::vector<S_JOINT> joints;
};
struct StagedStageSet {
    S_G1M_TEXTURE_STAGE_SET head;
    std::vector<S_G1M_STAGE> stages;
};
struct StagedProperty {
    S_G1M_PROPERTY head;
    std::vector<char> name;  // with a NUL added
    std::vector<std::uint8_t> value;
};
struct StagedStreamSet {
    CVertexDeclaration* declaration = nullptr;
    std::vector<std::uint32_t> streams;
};
struct StagedMaterialItem {
    S_G1M_MATERIAL_ITEM head{};
    std::vector<S_G1M_DRAW_RANGE> ranges;
};
struct StagedSubUnit {
    S_G1M_SUBUNIT head;
    std::vector<S_G1M_SUBUNIT_ITEM> items;
    std::vector<std::vector<std::uint32_t>> lists;
};

}  // namespace

// Everything read so far; owns the device objects until they pass to the model.
class CModelDataLoader {
public:
    CModelDataLoader(IInputStream* stream, CGraphicsDevice* device, ICreateModelDataCallBack* callback)
        : in(stream), device(device), callback(callback) {}
    ~CModelDataLoader() { ReleaseDeviceObjects(); }

    CModelData* Load(IMemoryAllocator* allocator);

private:
    bool ReadHeader(std::uint32_t& chunkCount);
    bool ReadInfo();
    bool ReadSkeleton(std::uint32_t size);
    bool ReadMatrices(std::uint32_t size);
    bool ReadGeometry(std::uint32_t size, std::uint32_t version);
    bool ReadSection(std::uint16_t type, std::uint32_t version);
    bool ReadStageSets();
    bool ReadPropertySets();
    bool ReadVertexStreams(std::uint32_t version);
    bool ReadStreamSets();
    bool ReadMatrixSets();
    bool ReadIndexStreams(std::uint32_t version);
    bool ReadMaterials();
    bool ReadMaterialItems();
    bool ReadSubUnits(std::uint32_t version);
    bool CheckGeometry();
    bool Finish();
    CModelData* Pack(IMemoryAllocator* allocator);
    void ReleaseVertexStreams();
    void ReleaseIndexStreams();
    void ReleaseStreamSets();
    void ReleaseDeviceObjects();

    CModelDataInput in;
    CGraphicsDevice* device;
    ICreateModelDataCallBack* callback;

    float boxMin[4] = {0, 0, 0, 1}, boxMax[4] = {0, 0, 0, 1};
    std::vector<StagedSkeleton> skeletons;
    std::vector<std::array<float, 16>> matrices;
    std::vector<std::array<std::uint32_t, 16>> materials;
    std::vector<StagedStageSet> stageSets;
    std::vector<std::vector<StagedProperty>> propertySets;
    std::vector<S_G1M_VERTEX_STREAM> vertexStreams;
    std::vector<std::uint32_t> vertexCounts;
    std::vector<StagedStreamSet> streamSets;
    std::vector<std::vector<S_G1M_MATRIX_SET_ENTRY>> matrixSets;
    std::vector<S_G1M_INDEX_STREAM> indexStreams;
    std::vector<std::uint32_t> indexCounts;
    std::vector<StagedMaterialItem> materialItems;
    std::vector<StagedSubUnit> subUnits;
    S_MODEL_DATA_STAGED_TABLE physics[kG1mPhysicsTableCount];
    bool softHolder = false;
    bool sawGeometry = false;
    std::uint32_t geometryVersion = 0;
};

// ---- header, info, skeleton, matrices ----

bool CModelDataLoader::ReadHeader(std::uint32_t& chunkCount) {
    std::uint32_t h[6];
    if (!in.Read(h, 24)) return false;
    if (h[0] != kLoaderMagicFile || h[1] < G1mVersionWord("0033") || h[1] > G1mVersionWord("0037")) return false;
    if (h[3] < 24 || !in.Skip(h[3] - 24u)) return false;
    chunkCount = h[5];
    return true;
}

bool CModelDataLoader::ReadInfo() {
    std::uint32_t head[3];
    if (!in.Read(head, 12) || head[0] != kLoaderInfo) return false;
    std::uint8_t payload[384] = {};
    return in.Read(payload, loaderInfoBytes(head[1]));
}

bool CModelDataLoader::ReadSkeleton(std::uint32_t size) {
    if (skeletons.size() >= kMaxModelSkeletons || size < 28) return false;
    CModelDataInput::Bound chunk(in, size - 12u);
    if (!chunk.ok()) return false;
    std::uint32_t jointsOffset = 0;
    StagedSkeleton s;
    std::uint16_t words[4];
    if (!in.U32(jointsOffset) || !in.U32(s.head.word) || !in.Read(words, 8)) return false;
    s.head.jointCount = words[0];
    s.head.mapCount = std::int16_t(words[1]);
    s.head.secondCount = std::int16_t(words[2]);
    if (s.head.mapCount < 0 || s.head.secondCount < 0) return false;
    const std::uint32_t a = std::uint32_t(s.head.mapCount), b = std::uint32_t(s.head.secondCount);
    const std::uint32_t tableBytes = 2 * (a + b), rounded = (tableBytes + 3) / 4 * 4;
    std::vector<std::uint8_t> tables;
    if (!in.Append(tables, rounded)) return false;
    s.map.resize(a);
    s.second.resize(b);
    if (a) std::memcpy(s.map.data(), tables.data(), 2 * a);
    if (b) std::memcpy(s.second.data(), tables.data() + 2 * a, 2 * b);
    if (jointsOffset < 28 + rounded || !in.Skip(jointsOffset - 28 - rounded)) return false;
    std::vector<std::uint8_t> joints;
    if (!in.AppendArray(joints, s.head.jointCount, sizeof(S_JOINT)) || in.Left() != 0) return false;
    s.joints.resize(s.head.jointCount);
    if (!joints.empty()) std::memcpy(s.joints.data(), joints.data(), joints.size());
    // Each joint hangs from an earlier joint or from a node of the host object.
    const std::int32_t j = s.head.jointCount;
    for (std::int32_t i = 0; i < j; ++i) {
        const std::int32_t p = s.joints[i].parent;
        if (p >= i) return false;  // negative: a node of the host object
    }
    for (std::int16_t e : s.map)
        if (e < -1 || e >= j) return false;
    const std::uint32_t chains = s.head.ChainCount();
    std::uint32_t nodes = s.head.jointCount;
    for (std::uint32_t i = chains; i < b; ++i) nodes += 65535u - std::uint16_t(s.second[i]);
    s.head.nodeCount = std::uint16_t(nodes);
    skeletons.push_back(std::move(s));
    return true;
}

bool CModelDataLoader::ReadMatrices(std::uint32_t size) {
    if (size < 16) return false;
    CModelDataInput::Bound chunk(in, size - 12u);
    std::uint32_t n = 0;
    if (!chunk.ok() || !in.U32(n)) return false;
    std::vector<std::uint8_t> bytes;
    if (!in.AppendArray(bytes, n, 64) || in.Left() != 0) return false;
    matrices.resize(n);
    if (n) std::memcpy(matrices.data(), bytes.data(), bytes.size());
    return true;
}

// ---- geometry ----

bool CModelDataLoader::ReadGeometry(std::uint32_t size, std::uint32_t version) {
    if (size < 12) return false;
    CModelDataInput::Bound chunk(in, size - 12u);
    std::uint32_t head[9];
    if (!chunk.ok() || !in.Read(head, 36)) {
        loaderFail("VEXA_G1M_INFO_MAGIC_GEOMETRY 1");
        return false;
    }
    sawGeometry = true;
    geometryVersion = version;
    std::memcpy(boxMin, &head[2], 12);
    std::memcpy(boxMax, &head[5], 12);
    boxMin[3] = boxMax[3] = 1.0f;
    for (std::uint32_t s = 0; s < head[8]; ++s) {
        std::uint16_t sectionHead[4];
        if (!in.Read(sectionHead, 8)) {
            loaderSectionFail("__palleteHeader size incollect");
            loaderFail("VEXA_G1M_INFO_MAGIC_GEOMETRY 2");
            return false;
        }
        if (!ReadSection(sectionHead[0], version)) {
            loaderFail("VEXA_G1M_INFO_MAGIC_GEOMETRY 2");
            return false;
        }
    }
    if (in.Left() != 0 || !CheckGeometry()) {
        loaderFail("VEXA_G1M_INFO_MAGIC_GEOMETRY 2");
        return false;
    }
    return true;
}

bool CModelDataLoader::ReadSection(std::uint16_t type, std::uint32_t version) {
    bool ok = true;
    const char* what = nullptr;
    switch (type) {
        case 1: ok = ReadMaterials(), what = "failed ReadMaterialPallete"; break;
        case 2: ok = ReadStageSets(), what = "failed ReadTextureStageSetPallete"; break;
        case 3: ok = ReadPropertySets(), what = "failed ReadPropertySetPallete"; break;
        case 4: ok = ReadVertexStreams(version), what = "failed ReadVertexStreamPallete"; break;
        case 5: ok = ReadStreamSets(), what = "failed ReadVertexStreamSetPallete"; break;
        case 6: ok = ReadMatrixSets(), what = "failed ReadMatrixSetPallete"; break;
        case 7: ok = ReadIndexStreams(version), what = "failed ReadIndexStreamPallete"; break;
        case 8: ok = ReadMaterialItems(), what = "failed ReadMaterialPallete"; break;
        case 9: ok = ReadSubUnits(version), what = "failed ReadSubUnitPallete"; break;
        default: break;
    }
    if (!ok) loaderSectionFail(what);
    return ok;
}

bool CModelDataLoader::ReadMaterials() {
    std::uint32_t n = 0, unused = 0;
    std::vector<std::uint8_t> bytes;
    if (!in.U32(n) || !in.U32(unused) || !in.AppendArray(bytes, n, 64)) return false;
    materials.resize(n);
    if (n) std::memcpy(materials.data(), bytes.data(), bytes.size());
    return true;
}

bool CModelDataLoader::ReadStageSets() {
    std::uint32_t n = 0;
    if (!in.U32(n)) return false;
    stageSets.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t head[4];
        if (!in.Read(head, 16) || head[1] > kMaxTextureStages) return false;
        StagedStageSet set;
        set.head.count = std::uint16_t(head[1]);
        set.head.a = std::uint16_t(head[2]);
        set.head.b = std::uint16_t(head[3]);
        set.stages.resize(head[1]);
        if (head[1] && !in.Read(set.stages.data(), 12ull * head[1])) return false;
        stageSets.push_back(std::move(set));
    }
    return true;
}

bool CModelDataLoader::ReadPropertySets() {
    std::uint32_t n = 0;
    if (!in.U32(n)) return false;
    propertySets.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t m = 0;
        if (!in.U32(m)) return false;
        std::vector<StagedProperty> set;
        for (std::uint32_t k = 0; k < m; ++k) {
            std::uint32_t head[4];
            if (!in.Read(head, 16)) return false;
            if (head[0] < 16 || head[1] > head[0] - 16) return false;
            StagedProperty p;
            p.head.nameLength = head[1];
            p.head.valueLength = head[0] - 16 - head[1];
            p.head.kindWord = head[2];
            p.head.typeWord = head[3];
            std::vector<std::uint8_t> name;
            if (!in.Append(name, head[1]) || !in.Append(p.value, p.head.valueLength)) return false;
            p.name.assign(name.begin(), name.end());
            p.name.push_back('\0');
            if (head[1] >= 4 && std::memcmp(name.data(), "fBW\0", 4) == 0)
                p.head.kindWord = (p.head.kindWord & 0xFFFF0000u) | 2u;
            set.push_back(std::move(p));
        }
        propertySets.push_back(std::move(set));
    }
    return true;
}

void CModelDataLoader::ReleaseVertexStreams() {
    for (auto& s : vertexStreams)
        if (s.buffer) s.buffer->Release();
    vertexStreams.clear();
    vertexCounts.clear();
}

bool CModelDataLoader::ReadVertexStreams(std::uint32_t version) {
    std::uint32_t n = 0;
    if (!in.U32(n)) return false;
    ReleaseVertexStreams();
    const bool usage = version >= G1mVersionWord("0041");
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t head[4] = {};
        if (!in.Read(head, usage ? 16 : 12)) return false;
        if (head[1] && head[2] > in.Left() / head[1]) return false;
        S_G1M_VERTEX_STREAM record;
        std::uint64_t bytesRead = 0;
        // The callback reads from the stream itself: it gets the chunk's
        // budget checked above and is charged with what it read.
        const std::uint64_t size = std::uint64_t(head[1]) * head[2];
        CModelDataInput::Bound data(in, size);
        if (!callback->CreateVertexBuffer(&record, &bytesRead, head, in.Stream(), device) || bytesRead != size) {
            in.Charge(bytesRead);
            if (record.buffer) record.buffer->Release();
            return false;
        }
        in.Charge(bytesRead);
        vertexStreams.push_back(record);
        vertexCounts.push_back(head[2]);
    }
    return true;
}

void CModelDataLoader::ReleaseStreamSets() {
    for (auto& s : streamSets)
        if (s.declaration) CResource::LockedRelease(s.declaration);
    streamSets.clear();
}

bool CModelDataLoader::ReadStreamSets() {
    std::uint32_t n = 0;
    if (!in.U32(n)) return false;
    ReleaseStreamSets();
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t k = 0, m = 0;
        StagedStreamSet set;
        std::vector<std::uint8_t> bytes;
        if (!in.U32(k) || !in.AppendArray(bytes, k, 4)) return false;
        set.streams.resize(k);
        if (k) std::memcpy(set.streams.data(), bytes.data(), bytes.size());
        if (!in.U32(m) || m > kMaxVertexElements) return false;
        S_VERTEX_ELEMENT elements[kMaxVertexElements];
        if (m && !in.Read(elements, 8ull * m)) return false;
        set.declaration = device ? device->GetVertexDeclaration(elements, m) : nullptr;
        if (!set.declaration) return false;
        streamSets.push_back(std::move(set));
    }
    return true;
}

bool CModelDataLoader::ReadMatrixSets() {
    std::uint32_t n = 0;
    if (!in.U32(n)) return false;
    matrixSets.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t k = 0;
        std::vector<std::uint8_t> bytes;
        if (!in.U32(k) || !in.AppendArray(bytes, k, 12)) return false;
        std::vector<S_G1M_MATRIX_SET_ENTRY> set(k);
        if (k) std::memcpy(set.data(), bytes.data(), bytes.size());
        matrixSets.push_back(std::move(set));
    }
    return true;
}

void CModelDataLoader::ReleaseIndexStreams() {
    for (auto& s : indexStreams)
        if (s.buffer) s.buffer->Release();
    indexStreams.clear();
    indexCounts.clear();
}

bool CModelDataLoader::ReadIndexStreams(std::uint32_t version) {
    std::uint32_t n = 0;
    if (!in.U32(n)) return false;
    ReleaseIndexStreams();
    const bool usage = version >= G1mVersionWord("0041");
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t head[3] = {};
        if (!in.Read(head, usage ? 12 : 8)) return false;
        if (head[1] != 8 && head[1] != 16 && head[1] != 32) return false;
        const std::uint64_t size = std::uint64_t(head[0]) * (head[1] / 8);
        if (size > in.Left()) return false;
        S_G1M_INDEX_STREAM record;
        std::uint64_t bytesRead = 0;
        {
            CModelDataInput::Bound data(in, size);
            const bool made = callback->CreateIndexBuffer(&record, &bytesRead, head, in.Stream(), device);
            in.Charge(bytesRead);
            if (!made || bytesRead != size) {
                if (record.buffer) record.buffer->Release();
                return false;
            }
        }
        if ((size & 3) && !in.Skip(4 - (size & 3))) {
            record.buffer->Release();
            return false;
        }
        indexStreams.push_back(record);
        indexCounts.push_back(head[0]);
    }
    return true;
}

bool CModelDataLoader::ReadMaterialItems() {
    std::uint32_t n = 0;
    if (!in.U32(n)) return false;
    materialItems.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        StagedMaterialItem item;
        std::uint32_t w[9];
        if (!in.Read(w, 36)) return false;
        item.head = S_G1M_MATERIAL_ITEM{w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], nullptr};
        std::vector<std::uint8_t> bytes;
        if (!in.AppendArray(bytes, w[8], 20)) return false;
        item.ranges.resize(w[8]);
        if (w[8]) std::memcpy(item.ranges.data(), bytes.data(), bytes.size());
        materialItems.push_back(std::move(item));
    }
    return true;
}

bool CModelDataLoader::ReadSubUnits(std::uint32_t version) {
    std::uint32_t n = 0;
    if (!in.U32(n)) return false;
    subUnits.clear();
    const bool words = version >= G1mVersionWord("0042");
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t head[9] = {};
        if (!in.Read(head, words ? 36 : 20)) return false;
        // Skeleton chunks come first; a sub-unit names one of them.
        if (head[0] >= skeletons.size()) return false;
        const std::uint32_t kind = head[1] & 0x7FFFFFFFu;
        if (kind > 1) return false;
        StagedSubUnit u;
        u.head.skeletonIndex = head[0];
        u.head.kind = kind;
        u.head.flag = head[1] & 0x80000000u;
        u.head.firstCount = head[3];
        u.head.secondCount = head[4];
        if (words) std::memcpy(u.head.words, &head[5], 16);
        const std::uint64_t items = std::uint64_t(head[3]) + head[4];
        if (items > in.Left() / 28) return false;
        for (std::uint64_t k = 0; k < items; ++k) {
            std::uint8_t raw[28];
            if (!in.Read(raw, 28)) return false;
            char name[17] = {};
            std::memcpy(name, raw, 16);
            S_G1M_SUBUNIT_ITEM item;
            item.nameHash = callback->CalcNameHash(name, 33);
            RegisterModelName(item.nameHash, name);
            std::memcpy(&item.value16, raw + 16, 2);
            item.value8 = raw[18];
            item.position = raw[19];
            std::memcpy(&item.value16b, raw + 20, 2);
            std::memcpy(&item.count, raw + 24, 4);
            if (kind == 1 && version < G1mVersionWord("0044")) item.position = std::uint8_t(k);
            std::vector<std::uint8_t> bytes;
            if (!in.AppendArray(bytes, item.count, 4)) return false;
            std::vector<std::uint32_t> list(item.count);
            if (item.count) std::memcpy(list.data(), bytes.data(), bytes.size());
            u.items.push_back(item);
            u.lists.push_back(std::move(list));
        }
        subUnits.push_back(std::move(u));
    }
    return true;
}

// Every number one table gives into another must name an entry that exists.
bool CModelDataLoader::CheckGeometry() {
    for (const auto& set : streamSets)
        for (std::uint32_t s : set.streams)
            if (s >= vertexStreams.size()) {
                loaderSectionFail("failed ReadVertexStreamSetPallete");
                return false;
            }
    for (const auto& item : materialItems) {
        const S_G1M_MATERIAL_ITEM& h = item.head;
        bool ok = h.streamSet < streamSets.size() && h.matrixSet < matrixSets.size() &&
                  h.propertySet < propertySets.size() && h.stageSet < stageSets.size() &&
                  h.indexStream < indexStreams.size() && (!(h.flags & 1u) || h.material < materials.size());
        for (std::size_t r = 0; ok && r < item.ranges.size(); ++r) {
            const std::uint64_t end = std::uint64_t(item.ranges[r].firstIndex) + item.ranges[r].indexCount;
            ok = end <= indexCounts[h.indexStream];
        }
        if (!ok) {
            loaderSectionFail("failed ReadMaterialPallete");
            return false;
        }
    }
    for (const auto& u : subUnits)
        for (const auto& list : u.lists)
            for (std::uint32_t i : list)
                if (i >= materialItems.size()) {
                    loaderSectionFail("failed ReadSubUnitPallete");
                    return false;
                }
    return true;
}

// ---- finishing step: palette offsets ----

bool CModelDataLoader::Finish() {
    const bool above41 = geometryVersion > G1mVersionWord("0041");
    std::vector<const StagedSubUnit*> kind0;
    std::uint32_t kindCount[2] = {}, kindFirst[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    for (std::uint32_t i = 0; i < subUnits.size(); ++i) {
        const std::uint32_t k = subUnits[i].head.kind;
        if (kindFirst[k] == 0xFFFFFFFFu) kindFirst[k] = i;
        ++kindCount[k];
    }
    for (auto& u : subUnits) {
        if (u.head.kind != 0) continue;
        std::uint32_t running = 0, previous = 0xFFFFFFFFu;
        std::uint32_t minimum[2] = {0xFFFFFFFFu, 0xFFFFFFFFu}, maximum[2] = {0, 0};
        bool seen[2] = {false, false};
        for (std::size_t k = 0; k < u.items.size(); ++k) {
            S_G1M_SUBUNIT_ITEM& item = u.items[k];
            item.paletteOffset = running;
            if (above41 && item.value16 == 3) continue;
            for (std::size_t l = 0; l < u.lists[k].size(); ++l) {
                const std::uint32_t m = materialItems[u.lists[k][l]].head.matrixSet;
                const auto& set = matrixSets[m];
                const std::uint32_t count = std::uint32_t(set.size());
                if (m != previous) {
                    running += count;
                    previous = m;
                } else if (l == 0) {
                    item.paletteOffset = running - count;
                }
                if (geometryVersion <= G1mVersionWord("0041")) {
                    for (const auto& e : set) {
                        const int kind = (e.joint & 0x80000000u) ? 1 : 0;
                        const std::uint32_t j = e.joint & 0x7FFFFFFFu;
                        minimum[kind] = std::min(minimum[kind], j);
                        maximum[kind] = std::max(maximum[kind], j);
                        seen[kind] = true;
                    }
                }
            }
        }
        u.head.paletteTotal = running;
        if (geometryVersion <= G1mVersionWord("0041")) {
            for (int kind = 0; kind < 2; ++kind) {
                u.head.words[2 * kind] = seen[kind] ? minimum[kind] : 0xFFFFFFFFu;
                u.head.words[2 * kind + 1] = seen[kind] ? maximum[kind] - minimum[kind] + 1 : 0;
            }
        }
        kind0.push_back(&u);
    }
    std::size_t pairIndex = 0;
    for (auto& u : subUnits) {
        if (u.head.kind != 1) continue;
        // A kind-1 sub-unit takes the offsets of the kind-0 one at its position.
        if (pairIndex >= kind0.size()) return false;
        const StagedSubUnit& pair = *kind0[pairIndex++];
        u.head.paletteTotal = pair.head.paletteTotal;
        for (auto& item : u.items) {
            if (item.position >= pair.items.size()) return false;
            item.paletteOffset = pair.items[item.position].paletteOffset;
        }
    }
    return true;
}

// ---- one block ----

namespace {

// Lays tables out in a block; with a null base it only measures.
class ModelDataArena {
public:
    explicit ModelDataArena(std::uint8_t* base) : base_(base) {}
    template <class T>
    T* Take(std::size_t count) {
        used_ = (used_ + 15) & ~std::uint64_t(15);
        const std::uint64_t at = used_;
        used_ += sizeof(T) * count;
        if (!base_ || count == 0) return base_ ? reinterpret_cast<T*>(base_ + at) : nullptr;
        return reinterpret_cast<T*>(base_ + at);
    }
    template <class T>
    T* Copy(const T* src, std::size_t count) {
        T* dst = Take<T>(count);
        if (base_ && count) std::memcpy(static_cast<void*>(dst), src, sizeof(T) * count);
        return count ? dst : nullptr;
    }
    bool Real() const { return base_ != nullptr; }
    std::uint64_t Used() const { return used_; }

private:
    std::uint8_t* base_;
    std::uint64_t used_ = 0;
};

}  // namespace

CModelData* CModelDataLoader::Pack(IMemoryAllocator* allocator) {
    auto layout = [&](ModelDataArena& a, CModelData* m) {
        a.Take<CModelData>(1);
        const bool real = a.Real();
        for (std::size_t i = 0; i < skeletons.size(); ++i) {
            const StagedSkeleton& s = skeletons[i];
            S_G1M_SKELETON* head = a.Take<S_G1M_SKELETON>(1);
            const std::int16_t* map = a.Copy(s.map.data(), s.map.size());
            const std::int16_t* second = a.Copy(s.second.data(), s.second.size());
            const S_JOINT* joints = a.Copy(s.joints.data(), s.joints.size());
            if (!real) continue;
            *head = s.head;
            head->nodeMap = map;
            head->second = second;
            head->joints = joints;
            m->skeletons[i] = head;
        }
        const auto* mats = a.Copy(matrices.data(), matrices.size());
        const auto* materialRecords = a.Copy(materials.data(), materials.size());
        S_G1M_TEXTURE_STAGE_SET* stages = a.Take<S_G1M_TEXTURE_STAGE_SET>(stageSets.size());
        for (std::size_t i = 0; i < stageSets.size(); ++i) {
            const S_G1M_STAGE* entries = a.Copy(stageSets[i].stages.data(), stageSets[i].stages.size());
            if (real) stages[i] = stageSets[i].head, stages[i].stages = entries;
        }
        // Property values share one region: types 4 and 7 from its end down,
        // the others from its start up.
        std::uint64_t valueBytes = 0;
        for (const auto& set : propertySets)
            for (const auto& p : set) valueBytes += p.value.size();
        std::uint8_t* region = a.Take<std::uint8_t>((valueBytes + 15) / 16 * 16);
        std::uint64_t up = 0, down = (valueBytes + 15) / 16 * 16;
        S_G1M_PROPERTY_SET* sets = a.Take<S_G1M_PROPERTY_SET>(propertySets.size());
        for (std::size_t i = 0; i < propertySets.size(); ++i) {
            S_G1M_PROPERTY* props = a.Take<S_G1M_PROPERTY>(propertySets[i].size());
            for (std::size_t k = 0; k < propertySets[i].size(); ++k) {
                const StagedProperty& p = propertySets[i][k];
                const char* name = a.Copy(p.name.data(), p.name.size());
                const std::uint16_t type = std::uint16_t(p.head.typeWord);
                std::uint64_t at;
                if (type == 4 || type == 7) {
                    down -= p.value.size();
                    at = down;
                } else {
                    at = up;
                    up += p.value.size();
                }
                if (!real) continue;
                if (!p.value.empty()) std::memcpy(region + at, p.value.data(), p.value.size());
                props[k] = p.head;
                props[k].name = name;
                props[k].value = region + at;
            }
            if (real) sets[i] = S_G1M_PROPERTY_SET{std::uint32_t(propertySets[i].size()), props};
        }
        S_G1M_VERTEX_STREAM* vs = a.Copy(vertexStreams.data(), vertexStreams.size());
        S_G1M_VERTEX_STREAM_SET* vss = a.Take<S_G1M_VERTEX_STREAM_SET>(streamSets.size());
        for (std::size_t i = 0; i < streamSets.size(); ++i) {
            const std::uint32_t* streams = a.Copy(streamSets[i].streams.data(), streamSets[i].streams.size());
            if (real)
                vss[i] = S_G1M_VERTEX_STREAM_SET{streamSets[i].declaration,
                                                 std::uint32_t(streamSets[i].streams.size()), streams};
        }
        S_G1M_MATRIX_SET* msets = a.Take<S_G1M_MATRIX_SET>(matrixSets.size());
        for (std::size_t i = 0; i < matrixSets.size(); ++i) {
            const S_G1M_MATRIX_SET_ENTRY* e = a.Copy(matrixSets[i].data(), matrixSets[i].size());
            if (real) msets[i] = S_G1M_MATRIX_SET{std::uint32_t(matrixSets[i].size()), e};
        }
        S_G1M_INDEX_STREAM* is = a.Copy(indexStreams.data(), indexStreams.size());
        S_G1M_MATERIAL_ITEM* items = a.Take<S_G1M_MATERIAL_ITEM>(materialItems.size());
        for (std::size_t i = 0; i < materialItems.size(); ++i) {
            const S_G1M_DRAW_RANGE* r = a.Copy(materialItems[i].ranges.data(), materialItems[i].ranges.size());
            if (real) items[i] = materialItems[i].head, items[i].ranges = r;
        }
        S_G1M_SUBUNIT* units = a.Take<S_G1M_SUBUNIT>(subUnits.size());
        for (std::size_t i = 0; i < subUnits.size(); ++i) {
            S_G1M_SUBUNIT_ITEM* unitItems = a.Take<S_G1M_SUBUNIT_ITEM>(subUnits[i].items.size());
            for (std::size_t k = 0; k < subUnits[i].items.size(); ++k) {
                const std::uint32_t* list = a.Copy(subUnits[i].lists[k].data(), subUnits[i].lists[k].size());
                if (real) unitItems[k] = subUnits[i].items[k], unitItems[k].items = list;
            }
            if (real) {
                units[i] = subUnits[i].head;
                units[i].items = subUnits[i].items.empty() ? nullptr : unitItems;
                units[i].skeleton = m->skeletons[subUnits[i].head.skeletonIndex];
            }
        }
        S_G1M_RECORD_TABLE tables[kG1mPhysicsTableCount];
        for (std::uint32_t t = 0; t < kG1mPhysicsTableCount; ++t) {
            const S_MODEL_DATA_STAGED_TABLE& s = physics[t];
            if (!s.present) continue;
            tables[t].count = s.count;
            tables[t].flag = s.flag;
            tables[t].byteSize = std::uint32_t(s.bytes.size());
            tables[t].bytes = a.Copy(s.bytes.data(), s.bytes.size());
            tables[t].offsets = a.Copy(s.offsets.data(), s.offsets.size());
        }
        if (!real) return;
        std::memcpy(m->boxMin, boxMin, 16);
        std::memcpy(m->boxMax, boxMax, 16);
        m->skeletonCount = std::uint32_t(skeletons.size());
        m->matrixCount = std::uint32_t(matrices.size());
        m->matrices = reinterpret_cast<const float(*)[16]>(mats);
        m->materialCount = std::uint32_t(materials.size());
        m->materials = reinterpret_cast<const std::uint32_t(*)[16]>(materialRecords);
        m->stageSetCount = std::uint32_t(stageSets.size());
        m->stageSets = stages;
        m->propertySetCount = std::uint32_t(propertySets.size());
        m->propertySets = sets;
        m->vertexStreamCount = std::uint32_t(vertexStreams.size());
        m->vertexStreams = vs;
        m->streamSetCount = std::uint32_t(streamSets.size());
        m->streamSets = vss;
        m->matrixSetCount = std::uint32_t(matrixSets.size());
        m->matrixSets = msets;
        m->indexStreamCount = std::uint32_t(indexStreams.size());
        m->indexStreams = is;
        m->materialItemCount = std::uint32_t(materialItems.size());
        m->materialItems = items;
        m->subUnits.count = std::uint32_t(subUnits.size());
        m->subUnits.units = subUnits.empty() ? nullptr : units;
        for (const auto& u : subUnits) ++m->subUnits.kindCount[u.head.kind];
        for (std::uint32_t k = 0; k < 2; ++k)
            for (std::uint32_t i = 0; i < subUnits.size(); ++i)
                if (subUnits[i].head.kind == k) {
                    m->subUnits.kindFirst[k] = i;
                    break;
                }
        for (std::uint32_t t = 0; t < kG1mPhysicsTableCount; ++t) m->physics[t] = tables[t];
        m->hasSoftBodyHolder = softHolder;
        m->geometryVersion = geometryVersion;
    };
    ModelDataArena measure(nullptr);
    layout(measure, nullptr);
    const AllocInfo info{kModelDataAllocTag, 0, nullptr};
    void* block = allocator->AlignZero(measure.Used(), 16, &info);
    if (!block) {
        loaderFail("pRawBuf");
        return nullptr;
    }
    CModelData* m = new (block) CModelData();
    m->allocator = allocator;
    m->device = device;
    m->blockSize = measure.Used();
    ModelDataArena real(static_cast<std::uint8_t*>(block));
    layout(real, m);
    // The device objects now belong to the model.
    vertexStreams.clear();
    indexStreams.clear();
    streamSets.clear();
    return m;
}

void CModelDataLoader::ReleaseDeviceObjects() {
    ReleaseVertexStreams();
    ReleaseIndexStreams();
    ReleaseStreamSets();
}

CModelData* CModelDataLoader::Load(IMemoryAllocator* allocator) {
    std::uint32_t chunkCount = 0;
    if (!ReadHeader(chunkCount)) {
        loaderFail("ReadG1MHeader");
        return nullptr;
    }
    if (!ReadInfo()) {
        loaderFail("ReadFileInfoSection");
        return nullptr;
    }
    for (std::uint32_t c = 1; c < chunkCount; ++c) {
        std::uint32_t head[3];
        if (!in.Read(head, 12)) {
            loaderFail("S_G1M_INFO_HEADER");
            return nullptr;
        }
        const std::uint32_t magic = head[0], version = head[1], size = head[2];
        switch (magic) {
            case kLoaderSkeleton:
                if (!ReadSkeleton(size)) return loaderFail("VEXA_G1M_INFO_MAGIC_SKELETON"), nullptr;
                break;
            case kLoaderMatrix:
                if (!ReadMatrices(size)) return loaderFail("VEXA_G1M_INFO_MAGIC_MATRIX"), nullptr;
                break;
            case kLoaderGeometry:
                if (!ReadGeometry(size, version)) return nullptr;
                break;
            default: {
                const char* name = nullptr;
                switch (magic) {
                    case 0x434F4C4C: name = "VEXA_G1M_INFO_MAGIC_COLLISIONSET"; break;
                    case 0x45585452: name = "VEXA_G1M_INFO_MAGIC_EXTRA"; break;
                    case 0x48414952: name = "VEXA_G1M_INFO_MAGIC_HAIR"; break;
                    case 0x4E554E4F: name = "VEXA_G1M_INFO_MAGIC_CLOTH"; break;
                    case 0x4E554E53: name = "VEXA_G1M_INFO_MAGIC_CLOTH_SKINNED"; break;
                    case 0x4E554E56: name = "VEXA_G1M_INFO_MAGIC_CLOTH_VERLET"; break;
                    case 0x534F4654: name = "VEXA_G1M_INFO_MAGIC_SOFTBODY"; break;
                    default: break;
                }
                if (name) {
                    bool ok = size >= 12;
                    if (ok) {
                        CModelDataInput::Bound chunk(in, size - 12u);
                        ok = chunk.ok() && ReadModelPhysicsChunk(in, magic, version, physics, &softHolder);
                    }
                    if (!ok) return loaderFail(name), nullptr;
                } else if (size < 12 || !in.Skip(size - 12u)) {
                    return loaderFail(magic == kLoaderName ? "VEXA_G1M_INFO_MAGIC_NAME" : "default"), nullptr;
                }
                break;
            }
        }
    }
    if (!Finish()) {
        loaderSectionFail("failed ReadSubUnitPallete");
        loaderFail("VEXA_G1M_INFO_MAGIC_GEOMETRY 2");
        return nullptr;
    }
    return Pack(allocator);
}

// ---- CModelData creation and the default callback ----

namespace {

class CCreateModelDataCallBack final : public ICreateModelDataCallBack {};

}  // namespace

CModelData* CModelData::CreateModelData(IInputStream* stream, CGraphicsDevice* device, IMemoryAllocator* allocator,
                                        ICreateModelDataCallBack* callback) {
    if (!allocator) {
        CSystem* system = CSystem::Get();
        allocator = system ? system->GetAllocator() : nullptr;
    }
    if (!stream || !allocator) {
        if (stream) loaderFail("pRawBuf");
        return nullptr;
    }
    CCreateModelDataCallBack fallback;
    CModelDataLoader loader(stream, device, callback ? callback : &fallback);
    return loader.Load(allocator);
}

}  // namespace vexa
