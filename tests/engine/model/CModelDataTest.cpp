#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "ModelDataFixture.h"
#include "engine/graphics/CIndexBuffer.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/model/ModelNameRegistry.h"

namespace {

using testsupport::G1mBytes;
using testsupport::G1mModel;
using testsupport::g1mVersion;

float loadFloat(const std::uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}
std::uint32_t loadWord(const std::uint8_t* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// ---- the one-triangle model in every geometry version ----

class OneTriangleTest : public ModelDataTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OneTriangleTest, LoadsEveryTableIntoOneBlock) {
    const std::uint32_t version = testsupport::g1mVersion(reinterpret_cast<const char(&)[5]>(*GetParam()));
    vexa::CModelData* m = load(testsupport::oneTriangleG1m(version));
    ASSERT_NE(m, nullptr) << log_;
    EXPECT_EQ(heap_.live, 1);
    EXPECT_EQ(heap_.lastTag, vexa::kModelDataAllocTag);
    EXPECT_EQ(m->GetRefCount(), 1);
    EXPECT_EQ(m->geometryVersion, version);
    EXPECT_EQ(m->boxMin[0], -1.0f);
    EXPECT_EQ(m->boxMax[3], 1.0f);

    ASSERT_EQ(m->skeletonCount, 1u);
    const vexa::S_G1M_SKELETON* s = m->skeletons[0];
    EXPECT_EQ(s->jointCount, 2);
    EXPECT_EQ(s->nodeCount, 2);
    EXPECT_EQ(s->ChainCount(), 1u);
    EXPECT_EQ(s->joints[1].parent, 0);
    EXPECT_EQ(s->joints[1].translation[1], 1.0f);
    EXPECT_EQ(s->JointOfNode(1), 1);
    EXPECT_EQ(s->JointOfNode(2), -1);

    ASSERT_EQ(m->vertexStreamCount, 1u);
    EXPECT_EQ(m->vertexStreams[0].stride, 12u);
    ASSERT_NE(m->vertexStreams[0].buffer, nullptr);
    const auto& vb = m->vertexStreams[0].buffer->buffer()->bytes();
    ASSERT_EQ(vb.size(), 36u);
    EXPECT_EQ(loadFloat(vb.data() + 12), 1.0f);
    ASSERT_EQ(m->indexStreamCount, 1u);
    EXPECT_EQ(m->indexStreams[0].buffer->count(), 3u);
    ASSERT_EQ(m->streamSetCount, 1u);
    EXPECT_EQ(m->streamSets[0].declaration->count(), 1u);
    EXPECT_EQ(m->streamSets[0].streams[0], 0u);
    ASSERT_EQ(m->propertySetCount, 1u);
    const vexa::S_G1M_PROPERTY& p = m->propertySets[0].properties[0];
    EXPECT_STREQ(p.name, "vColor");
    EXPECT_EQ(p.valueLength, 16u);
    EXPECT_EQ(loadFloat(p.value + 4), 0.5f);
    EXPECT_EQ(p.kindWord >> 16, 0xFFFFu);
    ASSERT_EQ(m->stageSetCount, 1u);
    EXPECT_EQ(m->stageSets[0].count, 1);
    EXPECT_EQ(m->stageSets[0].a, 1);
    EXPECT_EQ(m->stageSets[0].stages[0].words[0], 7u);
    EXPECT_EQ(m->materials[0][7], 5u);
    ASSERT_EQ(m->materialItemCount, 1u);
    EXPECT_EQ(m->materialItems[0].ranges[0].indexCount, 3u);
    ASSERT_EQ(m->subUnits.count, 1u);
    const vexa::S_G1M_SUBUNIT& u = m->subUnits.units[0];
    EXPECT_EQ(u.skeleton, s);
    EXPECT_EQ(u.items[0].nameHash, vexa::HashName("body"));
    EXPECT_EQ(u.items[0].handle, 0xFFFF);
    EXPECT_EQ(u.paletteTotal, 2u);  // one matrix set of two joints
    m->Release();
    EXPECT_EQ(heap_.live, 0);
}

INSTANTIATE_TEST_SUITE_P(GeometryVersions, OneTriangleTest, ::testing::Values("0040", "0041", "0042", "0043", "0044"));

TEST_F(ModelDataTest, NullAllocatorWithoutASystemAndNullStreamYieldNothing) {
    const auto bytes = testsupport::writeG1m(testsupport::oneTriangleG1m());
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    EXPECT_EQ(vexa::CModelData::CreateModelData(nullptr, device_, &heap_, nullptr), nullptr);
}

// ---- malformed files: null, the exact lines, nothing left behind ----

struct BadModelCase {
    const char* name;
    std::function<void(G1mModel&)> mutate;
    std::vector<const char*> lines;
    std::size_t truncateTo = 0;  // non-zero: cut the file to this many bytes
};

const char kGeo2[] = "CModelData::CreateModelData() NULL VEXA_G1M_INFO_MAGIC_GEOMETRY 2\n";

std::vector<BadModelCase> badModelCases() {
    using testsupport::G1mEntry;
    using testsupport::G1mEntryChunk;
    using testsupport::G1mRawChunk;
    const char* header = "CModelData::CreateModelData() NULL ReadG1MHeader\n";
    return {
        {"WrongMagic", [](G1mModel& m) { m.magic = 0x47314D5E; }, {header}},
        {"Version0032", [](G1mModel& m) { m.version = g1mVersion("0032"); }, {header}},
        {"Version0038", [](G1mModel& m) { m.version = g1mVersion("0038"); }, {header}},
        {"HeaderSizeBelow24", [](G1mModel& m) { m.headerSize = 20; }, {header}},
        {"ShortHeader", [](G1mModel&) {}, {header}, 10},
        {"InfoNotFirst", [](G1mModel& m) { m.infoMagic = testsupport::kG1mSkeleton; },
         {"CModelData::CreateModelData() NULL ReadFileInfoSection\n"}},
        {"ShortInfo", [](G1mModel&) {}, {"CModelData::CreateModelData() NULL ReadFileInfoSection\n"}, 200},
        {"MissingChunkHeader", [](G1mModel& m) { m.chunkCountDelta = 1; },
         {"CModelData::CreateModelData() NULL S_G1M_INFO_HEADER\n"}},
        {"SkeletonSizeMismatch", [](G1mModel& m) { m.skeletons[0].sizeDelta = 4; },
         {"CModelData::CreateModelData() NULL VEXA_G1M_INFO_MAGIC_SKELETON\n"}},
        {"NineSkeletons", [](G1mModel& m) { m.skeletons.resize(9, m.skeletons[0]); },
         {"CModelData::CreateModelData() NULL VEXA_G1M_INFO_MAGIC_SKELETON\n"}},
        {"JointHangsFromALaterJoint", [](G1mModel& m) { m.skeletons[0].joints[0].parent = 1; },
         {"CModelData::CreateModelData() NULL VEXA_G1M_INFO_MAGIC_SKELETON\n"}},
        {"NodeMapNamesNoJoint", [](G1mModel& m) { m.skeletons[0].nodeMap[1] = 2; },
         {"CModelData::CreateModelData() NULL VEXA_G1M_INFO_MAGIC_SKELETON\n"}},
        {"MatrixCountBeyondChunk",
         [](G1mModel& m) {
             m.matrixChunks.push_back({{}});
             m.matrixCountDelta = 1;
         },
         {"CModelData::CreateModelData() NULL VEXA_G1M_INFO_MAGIC_MATRIX\n"}},
        {"GeometryHeadShort",
         [](G1mModel& m) {
             m.hasGeometry = false;
             m.rawChunks.push_back(G1mRawChunk{testsupport::kG1mGeometry, g1mVersion("0044"), std::vector<std::uint8_t>(20)});
         },
         {"CModelData::CreateModelData() NULL VEXA_G1M_INFO_MAGIC_GEOMETRY 1\n"}},
        {"SectionHeaderShort", [](G1mModel& m) { m.geometry.sectionCountDelta = 1; },
         {"CModelData::ReadGeometryPallete() __palleteHeader size incollect \n", kGeo2}},
        {"SeventeenStages", [](G1mModel& m) { m.geometry.stageSets[0].stages.resize(17); },
         {"CModelData::ReadGeometryPallete() failed ReadTextureStageSetPallete \n", kGeo2}},
        {"ThirtyThreeElements", [](G1mModel& m) { m.geometry.streamSets[0].elements.resize(33); },
         {"CModelData::ReadGeometryPallete() failed ReadVertexStreamSetPallete \n", kGeo2}},
        {"StreamSetNamesNoStream", [](G1mModel& m) { m.geometry.streamSets[0].streams = {4}; },
         {"CModelData::ReadGeometryPallete() failed ReadVertexStreamSetPallete \n", kGeo2}},
        {"ShortVertexData", [](G1mModel& m) { m.geometry.vertexStreams[0].count = 40; },
         {"CModelData::ReadGeometryPallete() failed ReadVertexStreamPallete \n", kGeo2}},
        {"IndexBitsTwelve", [](G1mModel& m) { m.geometry.indexStreams[0].bits = 12; },
         {"CModelData::ReadGeometryPallete() failed ReadIndexStreamPallete \n", kGeo2}},
        {"ItemNamesNoIndexStream", [](G1mModel& m) { m.geometry.materialItems[0].indexStream = 5; },
         {"CModelData::ReadGeometryPallete() failed ReadMaterialPallete \n", kGeo2}},
        {"ItemNamesNoMatrixSet", [](G1mModel& m) { m.geometry.materialItems[0].matrixSet = 2; },
         {"CModelData::ReadGeometryPallete() failed ReadMaterialPallete \n", kGeo2}},
        {"DrawRangePastTheIndices", [](G1mModel& m) { m.geometry.materialItems[0].ranges[0].first = 1; },
         {"CModelData::ReadGeometryPallete() failed ReadMaterialPallete \n", kGeo2}},
        {"SubUnitKindTwo", [](G1mModel& m) { m.geometry.subUnits[0].kindWord = 2; },
         {"CModelData::ReadGeometryPallete() failed ReadSubUnitPallete \n", kGeo2}},
        {"SubUnitNamesNoSkeleton", [](G1mModel& m) { m.geometry.subUnits[0].skeleton = 1; },
         {"CModelData::ReadGeometryPallete() failed ReadSubUnitPallete \n", kGeo2}},
        {"SkeletonAfterGeometry", [](G1mModel& m) { m.geometryFirst = true; },
         {"CModelData::ReadGeometryPallete() failed ReadSubUnitPallete \n", kGeo2}},
        {"SubUnitItemNamesNoMaterialItem", [](G1mModel& m) { m.geometry.subUnits[0].first[0].items = {3}; },
         {"CModelData::ReadGeometryPallete() failed ReadSubUnitPallete \n", kGeo2}},
        {"KindOneWithoutAPair",
         [](G1mModel& m) { m.geometry.subUnits[0].kindWord = 1; },
         {"CModelData::ReadGeometryPallete() failed ReadSubUnitPallete \n", kGeo2}},
        {"NameChunkBelowTwelve", [](G1mModel& m) { m.rawChunks.push_back(G1mRawChunk{testsupport::kG1mName, 0, {}, 8}); },
         {"CModelData::CreateModelData() NULL VEXA_G1M_INFO_MAGIC_NAME\n"}},
        {"UnknownChunkPastTheEnd",
         [](G1mModel& m) { m.rawChunks.push_back(G1mRawChunk{0x58585858, 0, {}, 64}); },
         {"CModelData::CreateModelData() NULL default\n"}},
        {"HairOfVersion0013",
         [](G1mModel& m) { m.physics.push_back(G1mEntryChunk{testsupport::kG1mHair, g1mVersion("0013"), {}, {}, 0}); },
         {"CModelData::CreateModelData() NULL VEXA_G1M_INFO_MAGIC_HAIR\n"}},
        {"ClothEntrySizeBeyondChunk",
         [](G1mModel& m) {
             m.physics.push_back(G1mEntryChunk{testsupport::kG1mNuno, g1mVersion("0030"), {G1mEntry{1, {0, 0, 0, 0}, 400}}, {}, 0});
         },
         {"CModelData::CreateModelData() NULL VEXA_G1M_INFO_MAGIC_CLOTH\n"}},
        {"ClothRecordsBeyondEntry",
         [](G1mModel& m) {
             m.physics.push_back(G1mEntryChunk{testsupport::kG1mNuno, g1mVersion("0030"), {G1mEntry{1, {5, 0, 0, 0}, 0}}, {}, 0});
         },
         {"CModelData::CreateModelData() NULL VEXA_G1M_INFO_MAGIC_CLOTH\n"}},
        {"CollisionBlocksNotExact",
         [](G1mModel& m) {
             G1mBytes b;
             b.u32(1).u32(8).u32(0).u32(0);  // one empty block and 4 stray bytes
             m.physics.push_back(G1mEntryChunk{testsupport::kG1mColl, g1mVersion("0013"), {G1mEntry{2, b.b, 0}}, {}, 0});
         },
         {"CModelData::CreateModelData() NULL VEXA_G1M_INFO_MAGIC_COLLISIONSET\n"}},
    };
}

class BadModelTest : public ModelDataTest, public ::testing::WithParamInterface<BadModelCase> {};

TEST_P(BadModelTest, FailsWithItsLinesAndLeavesNothing) {
    const BadModelCase& c = GetParam();
    G1mModel model = testsupport::oneTriangleG1m();
    c.mutate(model);
    std::vector<std::uint8_t> bytes = testsupport::writeG1m(model);
    if (c.truncateTo) bytes.resize(c.truncateTo);
    EXPECT_EQ(load(bytes), nullptr);
    for (const char* line : c.lines) EXPECT_NE(log_.find(line), std::string::npos) << line << " in\n" << log_;
    EXPECT_NE(log_.find("SUPER ASSERTION -> "), std::string::npos);
    EXPECT_NE(log_.find("vexa::CModelData::CreateModelData"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadModelTest, ::testing::ValuesIn(badModelCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelDataTest, ARefusedBlockReportsTheRawBufferLine) {
    heap_.refuse = true;
    EXPECT_EQ(load(testsupport::oneTriangleG1m()), nullptr);
    EXPECT_NE(log_.find("CModelData::CreateModelData() NULL pRawBuf\n"), std::string::npos);
}

TEST_F(ModelDataTest, EveryTruncationFailsCleanly) {
    G1mModel model = testsupport::oneTriangleG1m();
    G1mBytes nuno;
    nuno.u32(1).zeros(116);
    model.physics.push_back(testsupport::G1mEntryChunk{testsupport::kG1mNuno, g1mVersion("0030"), {{1, nuno.b, 0}}, {}, 0});
    const std::vector<std::uint8_t> whole = testsupport::writeG1m(model);
    for (std::size_t n = 0; n < whole.size(); n += 7) {
        std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
        EXPECT_EQ(load(cut), nullptr) << n;
    }
    vexa::CModelData* m = load(whole);
    ASSERT_NE(m, nullptr);
    m->Release();
}

// ---- layout variants the reader accepts ----

TEST_F(ModelDataTest, HeaderPaddingInfoVersionsAndSkippedChunks) {
    for (const char* info : {"0019", "0020", "0033", "0040"}) {
        G1mModel model = testsupport::oneTriangleG1m();
        model.headerSize = 40;
        model.infoVersion = g1mVersion(reinterpret_cast<const char(&)[5]>(*info));
        model.rawChunks.push_back({testsupport::kG1mName, 0, std::vector<std::uint8_t>(9), 0});
        model.rawChunks.push_back({0x41424344, 0, std::vector<std::uint8_t>(5), 0});
        vexa::CModelData* m = load(model);
        ASSERT_NE(m, nullptr) << info << log_;
        EXPECT_EQ(m->subUnits.count, 1u);
        m->Release();
    }
}

TEST_F(ModelDataTest, SkeletonTablesPaddingGapAndNodeCount) {
    G1mModel model = testsupport::oneTriangleG1m();
    auto& s = model.skeletons[0];
    s.scaled = true;
    s.chains = 2;
    s.nodeMap = {0, -1, 1};
    s.second = {1, 1, -3, -2};  // 65533 and 65534; odd total of 7 entries: 2 bytes of padding
    s.gap = 8;
    vexa::CModelData* m = load(model);
    ASSERT_NE(m, nullptr) << log_;
    const vexa::S_G1M_SKELETON* k = m->skeletons[0];
    EXPECT_EQ(k->ChainCount(), 2u);
    EXPECT_EQ(k->word & 1u, 1u);
    EXPECT_EQ(k->nodeCount, 2 + 2 + 1);
    EXPECT_EQ(k->JointOfNode(1), -1);
    EXPECT_EQ(k->JointOfNode(2), 1);
    EXPECT_EQ(k->second[3], -2);
    m->Release();
}

TEST_F(ModelDataTest, IndexWidthsAndPadding) {
    G1mModel model = testsupport::oneTriangleG1m();
    model.geometry.indexStreams[0].bits = 8;
    model.geometry.indexStreams[0].indices = {0, 1, 2, 2, 1};
    testsupport::G1mIndexStream wide;
    wide.bits = 32;
    wide.indices = {2, 1, 0};
    model.geometry.indexStreams.push_back(wide);
    vexa::CModelData* m = load(model);
    ASSERT_NE(m, nullptr) << log_;
    ASSERT_EQ(m->indexStreamCount, 2u);
    EXPECT_EQ(m->indexStreams[0].buffer->count(), 5u);
    EXPECT_EQ(m->indexStreams[0].buffer->indexSize(), 2u);  // widened from 8 bits
    const auto& narrow = m->indexStreams[0].buffer->buffer()->bytes();
    EXPECT_EQ(narrow[8], 1);
    EXPECT_EQ(m->indexStreams[1].buffer->indexSize(), 4u);
    m->Release();
}

TEST_F(ModelDataTest, OnlyTheExactNameFBWForcesKindTwo) {
    G1mModel model = testsupport::oneTriangleG1m();
    testsupport::G1mProperty bw, bwx, typed;
    bw.name = "fBW";
    bw.kind = 5;
    bw.value = {1, 2, 3, 4};
    bwx.name = "fBWx";
    bwx.kind = 5;
    bwx.value = {1, 2, 3, 4};
    typed.name = "tex";
    typed.valueType = 4;
    typed.value = {9, 9, 9, 9};
    model.geometry.propertySets[0].push_back(bw);
    model.geometry.propertySets[0].push_back(bwx);
    model.geometry.propertySets[0].push_back(typed);
    vexa::CModelData* m = load(model);
    ASSERT_NE(m, nullptr) << log_;
    const vexa::S_G1M_PROPERTY* p = m->propertySets[0].properties;
    EXPECT_EQ(p[1].kindWord & 0xFFFF, 2u);
    EXPECT_EQ(p[1].kindWord >> 16, 0xFFFFu);
    EXPECT_EQ(p[2].kindWord & 0xFFFF, 5u);
    // Values of type 4 and 7 come from the end of the value region.
    EXPECT_EQ(p[3].value, p[0].value + 32 - 4);
    EXPECT_EQ(p[1].value, p[0].value + 16);
    m->Release();
}

// Material items 0..2 on matrix sets 0 (2 entries), 1 (3 entries), 0.
G1mModel paletteModel(std::uint32_t version) {
    G1mModel model = testsupport::oneTriangleG1m(version);
    auto& g = model.geometry;
    g.matrixSets = {{{{0, 0, 0}}, {{1, 0, 0}}}, {{{3, 0, 0}}, {{0x80000002u, 0, 0}}, {{4, 0, 0}}}};
    testsupport::G1mMaterialItem a, b;
    b.matrixSet = 1;
    g.materialItems = {a, b, a};
    auto& items = g.subUnits[0].first;
    items.clear();
    items.push_back({"i0", 0, 0, 0, 0, {0, 1}});
    items.push_back({"i1", 0, 0, 0, 0, {1}});
    items.push_back({"i2", 3, 0, 0, 0, {2}});
    testsupport::G1mSubUnit partner;
    partner.kindWord = 1;
    partner.first.push_back({"p0", 0, 0, 2, 0, {}});
    partner.first.push_back({"p1", 0, 0, 0, 0, {}});
    g.subUnits.push_back(partner);
    return model;
}

TEST_F(ModelDataTest, PaletteOffsetsFollowTheMatrixSetsAndPairKindOne) {
    struct Row {
        const char* version;
        std::uint32_t offsets[3], total;
        std::uint32_t partner[2];
    };
    // 0044: item 2 (u16 == 3) keeps its offset but adds nothing; item 1
    // repeats set 1 first, so it points back at it. 0043: positions of the
    // kind-1 items are replaced by 0, 1.
    const Row rows[] = {{"0044", {0, 2, 5}, 5, {5, 0}},
                        {"0043", {0, 2, 5}, 5, {0, 2}},
                        {"0041", {0, 2, 5}, 7, {0, 2}}};
    for (const Row& r : rows) {
        vexa::CModelData* m = load(paletteModel(g1mVersion(reinterpret_cast<const char(&)[5]>(*r.version))));
        ASSERT_NE(m, nullptr) << r.version << log_;
        const vexa::S_G1M_SUBUNIT& u = m->subUnits.units[0];
        for (int i = 0; i < 3; ++i) EXPECT_EQ(u.items[i].paletteOffset, r.offsets[i]) << r.version << i;
        EXPECT_EQ(u.paletteTotal, r.total) << r.version;
        const vexa::S_G1M_SUBUNIT& p = m->subUnits.units[1];
        EXPECT_EQ(p.paletteTotal, r.total);
        EXPECT_EQ(p.items[0].paletteOffset, r.partner[0]) << r.version;
        EXPECT_EQ(p.items[1].paletteOffset, r.partner[1]) << r.version;
        EXPECT_EQ(m->subUnits.kindCount[1], 1u);
        EXPECT_EQ(m->subUnits.kindFirst[1], 1u);
        m->Release();
    }
}

TEST_F(ModelDataTest, OldGeometryKeepsJointMinimaAndRangesPerKind) {
    vexa::CModelData* m = load(paletteModel(g1mVersion("0041")));
    ASSERT_NE(m, nullptr) << log_;
    const std::uint32_t* w = m->subUnits.units[0].words;
    EXPECT_EQ(w[0], 0u);
    EXPECT_EQ(w[1], 5u);
    EXPECT_EQ(w[2], 2u);
    EXPECT_EQ(w[3], 1u);
    m->Release();
}

// ---- physics and collision chunks ----

class ModelPhysicsTest : public ModelDataTest {
protected:
    vexa::CModelData* loadWith(std::uint32_t magic, const char (&version)[5],
                               std::vector<testsupport::G1mEntry> entries) {
        G1mModel model = testsupport::oneTriangleG1m();
        model.physics.push_back({magic, g1mVersion(version), std::move(entries), {1, 2, 3}, 0});
        return load(model);
    }
};

TEST_F(ModelPhysicsTest, ClothEntriesFillTheirTablesAndUnknownTypesTakeTheirTypeWord) {
    G1mBytes one, three, empty;
    one.u32(1).u32(0).u32(1).zeros(108).zeros(16 + 24);  // A = 1
    three.u32(1).u32(0).zeros(212);
    empty.u32(0).u32(0xDEADBEEF);
    vexa::CModelData* m = loadWith(testsupport::kG1mNuno, "0029", {{1, one.b, 0}, {2, empty.b, 0}, {3, three.b, 0}, {7, {}, 0}});
    ASSERT_NE(m, nullptr) << log_;
    EXPECT_EQ(m->physics[vexa::kG1mCloth1].count, 1u);
    EXPECT_EQ(m->physics[vexa::kG1mCloth1].byteSize, 116u + 40u);
    EXPECT_EQ(m->physics[vexa::kG1mCloth2].count, 0u);
    ASSERT_EQ(m->physics[vexa::kG1mCloth3].count, 1u);
    // D = 0 keeps the single pair {0, A - 1}.
    const std::uint8_t* r = m->physics[vexa::kG1mCloth3].Record(0);
    EXPECT_EQ(loadWord(r + 216), 0u);
    EXPECT_EQ(loadWord(r + 220), 0xFFFFFFFFu);
    m->Release();
}

TEST_F(ModelPhysicsTest, OldClothHeadsTakeAHundredBytesAndClearTheTail) {
    G1mBytes one;
    one.u32(1).zeros(80).u32(0x11111111).u32(0x22222222).u32(0x33333333).u32(0x44444444).u32(0x55555555);
    vexa::CModelData* m = loadWith(testsupport::kG1mNuno, "0023", {{1, one.b, 0}});
    ASSERT_NE(m, nullptr) << log_;
    const std::uint8_t* r = m->physics[vexa::kG1mCloth1].Record(0);
    EXPECT_EQ(loadWord(r + 80), 0x11111111u);
    EXPECT_EQ(loadWord(r + 84), 0u);
    EXPECT_EQ(loadWord(r + 96), 0u);
    m->Release();
}

TEST_F(ModelPhysicsTest, HairDefaultsAndDerivedNodeVector) {
    G1mBytes v11;
    v11.u32(1).u32(0).u32(0).u32(0).u32(0).u32(1).u32(2).u32(3).zeros(20).u32(77);
    vexa::CModelData* m = loadWith(testsupport::kG1mHair, "0011", {{1, v11.b, 0}});
    ASSERT_NE(m, nullptr) << log_;
    const std::uint8_t* r = m->physics[vexa::kG1mHairSets].Record(0);
    EXPECT_EQ(loadWord(r + 48), 77u);
    EXPECT_EQ(loadWord(r + 52), 2u);
    EXPECT_EQ(loadFloat(r + 56), -1.0f);
    EXPECT_EQ(loadWord(r + 60), 1u);
    EXPECT_EQ(loadWord(r + 68), 3u);
    EXPECT_EQ(loadFloat(r + 72), -1.0f);
    m->Release();

    G1mBytes v10;
    v10.u32(1).u32(0).u32(1).u32(0).u32(2).zeros(32);  // P = 1, R = 2
    v10.zeros(24).u32(0);                               // node naming point 0
    v10.f32(0).f32(0).f32(0).f32(1).f32(0).f32(0);
    m = loadWith(testsupport::kG1mHair, "0010", {{1, v10.b, 0}});
    ASSERT_NE(m, nullptr) << log_;
    r = m->physics[vexa::kG1mHairSets].Record(0);
    EXPECT_EQ(loadWord(r + 48), 20u);
    const std::uint8_t* node = r + 76;
    EXPECT_EQ(loadFloat(node + 28), -1.0f);
    EXPECT_NEAR(loadFloat(node + 32), 0.0f, 1e-6f);
    EXPECT_NEAR(loadFloat(node + 36), 1.0f, 1e-6f);
    EXPECT_NEAR(loadFloat(node + 40), 0.0f, 1e-6f);
    m->Release();

    v10.b.resize(v10.b.size() - 12);  // one point: the node names a pair it lacks
    G1mBytes fixed;
    fixed.raw(v10.b.data(), 4 + 12).u32(1).raw(v10.b.data() + 20, v10.b.size() - 20);
    EXPECT_EQ(loadWith(testsupport::kG1mHair, "0010", {{1, fixed.b, 0}}), nullptr);
}

TEST_F(ModelPhysicsTest, CollisionShapesAreScaledToTheirExtentsExceptFlatKinds) {
    G1mBytes set;
    set.u32(1).u32(0).u32(2);
    for (std::uint32_t type : {1u, 6u}) {
        set.u32(type).zeros(12).f32(2).f32(3).f32(4).zeros(4);
        set.f32(1).f32(0).f32(0).f32(1).f32(0).f32(1).f32(0).f32(1).f32(0).f32(0).f32(1).f32(1);
        set.zeros(112 - 80);
    }
    vexa::CModelData* m = loadWith(testsupport::kG1mColl, "0013", {{1, set.b, 0}});
    ASSERT_NE(m, nullptr) << log_;
    const std::uint8_t* r = m->physics[vexa::kG1mCollisionShapeSets].Record(0);
    const std::uint8_t* scaled = r + 8;
    EXPECT_EQ(loadFloat(scaled + 32), 2.0f);
    EXPECT_EQ(loadFloat(scaled + 44), 2.0f);
    EXPECT_EQ(loadFloat(scaled + 52), 3.0f);
    EXPECT_EQ(loadFloat(scaled + 72), 4.0f);
    const std::uint8_t* flat = r + 8 + 112;
    EXPECT_EQ(loadFloat(flat + 32), 1.0f);
    m->Release();

    G1mBytes old;
    old.u32(1).u32(0).u32(1).u32(6).zeros(92);
    m = loadWith(testsupport::kG1mColl, "0012", {{1, old.b, 0}});
    ASSERT_NE(m, nullptr) << log_;
    EXPECT_EQ(loadWord(m->physics[vexa::kG1mCollisionShapeSets].Record(0) + 8 + 96), 0xFFFFFFFFu);
    m->Release();
}

TEST_F(ModelPhysicsTest, SoftBodyNodesItemsAndLimits) {
    auto soft = [](std::uint32_t k) {
        G1mBytes b;
        b.u32(1);
        b.u32(0).u32(1).zeros(28);                      // head of 36 bytes: P = 1
        b.zeros(64).f32(1.0f);                          // node of 68 bytes, w16 = 1.0
        b.zeros(36).u32(k).zeros(8 * k).zeros(32);      // P item with k slots
        return b.b;
    };
    vexa::CModelData* m = loadWith(testsupport::kG1mSoft, "0012", {{1, soft(2), 0}});
    ASSERT_NE(m, nullptr) << log_;
    ASSERT_TRUE(m->hasSoftBodyHolder);
    const std::uint8_t* r = m->physics[vexa::kG1mSoftBodies].Record(0);
    EXPECT_EQ(loadWord(r + 36) & 2u, 2u);
    EXPECT_EQ(loadWord(r + 44), 1u);
    const std::uint8_t* node = r + 52;
    EXPECT_EQ(loadFloat(node), 1.0f);
    EXPECT_EQ(loadFloat(node + 4 * 16), 0.8f);
    const std::uint8_t* item = node + 96;
    EXPECT_EQ(loadWord(item + 40 + 16), 0xFFFFFFFFu);
    EXPECT_EQ(loadWord(item + 40 + 20), 0u);
    EXPECT_EQ(loadWord(item + 40 + 24), 0xFFFFFFFFu);
    m->Release();

    EXPECT_EQ(loadWith(testsupport::kG1mSoft, "0012", {{1, soft(5), 0}}), nullptr);
    EXPECT_NE(log_.find("CModelData::CreateModelData() NULL VEXA_G1M_INFO_MAGIC_SOFTBODY\n"), std::string::npos);
}

TEST_F(ModelPhysicsTest, SkinnedClothWithoutPairsKeepsTheWholeRange) {
    G1mBytes b;
    b.u32(1).u32(0).u32(0).u32(7).zeros(180);
    vexa::CModelData* m = loadWith(testsupport::kG1mNuns, "0010", {{1, b.b, 0}});
    ASSERT_NE(m, nullptr) << log_;
    const std::uint8_t* r = m->physics[vexa::kG1mSkinnedCloth].Record(0);
    EXPECT_EQ(loadWord(r + 192), 0u);
    EXPECT_EQ(loadWord(r + 196), 6u);
    m->Release();
}

TEST_F(ModelPhysicsTest, ExtraRecordsFlagNegativeWords) {
    G1mBytes b;
    b.u32(2).u32(1).u32(2).zeros(40).u32(3).u32(0xFFFFFFFF).zeros(40);
    vexa::CModelData* m = loadWith(testsupport::kG1mExtr, "0010", {{1, b.b, 0}});
    ASSERT_NE(m, nullptr) << log_;
    EXPECT_EQ(m->physics[vexa::kG1mExtraRecords].count, 2u);
    EXPECT_EQ(m->physics[vexa::kG1mExtraRecords].flag, 1u);
    m->Release();
}

// ---- instances, extension, stream copies ----

TEST_F(ModelDataTest, InstancesShareTablesAndKeepTheirSourceAlive) {
    vexa::CModelData* m = load(testsupport::oneTriangleG1m());
    ASSERT_NE(m, nullptr);
    vexa::CVertexBuffer* vb = m->vertexStreams[0].buffer;
    vexa::CModelData* a = vexa::CModelData::CreateInstance(m);
    ASSERT_NE(a, nullptr);
    vexa::CModelData* b = vexa::CModelData::CreateInstance(a);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->source, a);
    EXPECT_EQ(b->subUnits.units, m->subUnits.units);
    EXPECT_EQ(vb->GetRefCount(), 3);
    EXPECT_EQ(m->GetRefCount(), 2);
    m->Release();
    a->Release();
    EXPECT_EQ(heap_.live, 3);
    b->Release();
    EXPECT_EQ(heap_.live, 0);
}

TEST_F(ModelDataTest, ExtensionAddsUpToFourStreamsOnce) {
    vexa::CModelData* m = load(testsupport::oneTriangleG1m());
    ASSERT_NE(m, nullptr);
    vexa::S_VERTEX_ELEMENT five[5];
    for (int i = 0; i < 5; ++i) five[i] = vexa::S_VERTEX_ELEMENT{std::int16_t(2 + i), 0, 2, 0, 5, 0};
    EXPECT_FALSE(m->ExtendVertexStreams(five, 5, 2, 0));
    EXPECT_FALSE(m->IsExtended());
    const vexa::S_VERTEX_ELEMENT extra[2] = {{5, 0, 2, 0, 5, 1}, {7, 0, 3, 0, 5, 2}};
    ASSERT_TRUE(m->ExtendVertexStreams(extra, 2, 2, 0));
    EXPECT_EQ(m->extraStreams[0], 5);
    EXPECT_EQ(m->extraStreams[1], 7);
    EXPECT_EQ(m->extraStreams[2], 0xFF);
    EXPECT_EQ(m->extraStrides[0], 12);
    EXPECT_EQ(m->extraStrides[1], 16);
    EXPECT_EQ(m->extraStreamCount, 2);
    EXPECT_EQ(m->extensionValue, 2);
    EXPECT_EQ(m->streamSets[0].declaration->count(), 3u);
    EXPECT_EQ(m->indexStreams[0].rangeValue, 2u);
    EXPECT_FALSE(m->ExtendVertexStreams(extra, 2, 3, 0));
    m->Release();
}

TEST_F(ModelDataTest, StreamCopiesOwnTheListedBuffers) {
    vexa::CModelData* m = load(testsupport::oneTriangleG1m());
    ASSERT_NE(m, nullptr);
    const std::uint32_t which[] = {0};
    vexa::S_G1M_VERTEX_STREAM* copy = m->CopyVertexStreams(&heap_, which, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy[0].buffer, m->vertexStreams[0].buffer);
    EXPECT_EQ(copy[0].buffer->buffer()->bytes(), m->vertexStreams[0].buffer->buffer()->bytes());
    vexa::S_G1M_VERTEX_STREAM* shared = m->CopyVertexStreams(&heap_, nullptr, 0);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared[0].buffer, m->vertexStreams[0].buffer);
    vexa::CModelData::FreeVertexStreamCopy(copy, 1, &heap_);
    vexa::CModelData::FreeVertexStreamCopy(shared, 1, &heap_);
    m->Release();
}

// ---- names ----

TEST(ModelNameRegistryTest, HashAndRegistry) {
    // h = c0 + sum c_i x 31^(i+1), NUL included.
    EXPECT_EQ(vexa::HashName("a"), 97u + 97u * 31u);
    EXPECT_EQ(vexa::HashName(""), 0u);
    EXPECT_EQ(vexa::HashNameOrHexId("@1F"), 0x1Fu);
    EXPECT_EQ(vexa::HashNameOrHexId("ab"), vexa::HashName("ab"));
    testsupport::TestAllocator heap;
    EXPECT_EQ(vexa::EnableModelNameRegistry(true, 1, &heap), 1);
    EXPECT_EQ(vexa::EnableModelNameRegistry(true, 4, &heap), 0);
    vexa::RegisterModelName(5, "first_name_that_is_longer_than_thirty_one");
    vexa::RegisterModelName(6, "full");
    EXPECT_STREQ(vexa::FindModelName(5), "first_name_that_is_longer_than_");
    EXPECT_EQ(vexa::FindModelName(6), nullptr);
    EXPECT_EQ(vexa::EnableModelNameRegistry(false, 0, nullptr), 1);
    EXPECT_EQ(vexa::FindModelName(5), nullptr);
    EXPECT_EQ(heap.live, 0);
}

}  // namespace
