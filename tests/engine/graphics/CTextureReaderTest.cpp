#include "engine/graphics/CTextureReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "DeviceObjectsFixture.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/fs/CFileStreams.h"
#include "engine/graphics/EngineFormat.h"
#include "support/G1tWriter.h"

namespace {

using testsupport::G1tFile;
using testsupport::G1tSubresource;
using testsupport::G1tTexture;
using vexa::CTextureContainer;

G1tTexture texture(uint8_t type, uint8_t format, uint8_t widthExp, uint8_t heightExp, uint8_t mips) {
    G1tTexture t;
    t.type = type;
    t.format = format;
    t.widthExp = widthExp;
    t.heightExp = heightExp;
    t.mips = mips;
    return t;
}

G1tTexture extended(G1tTexture t, uint32_t arraySize, uint32_t size = 12) {
    t.extended = true;
    t.extendedSize = size;
    t.arraySize = arraySize;
    return t;
}

class TextureReaderTest : public DeviceObjectsTest {
protected:
    CTextureContainer* read(const std::vector<uint8_t>& bytes, uint32_t drop = 0,
                            uint32_t maxExponent = vexa::kNoExponentLimit, uint64_t fileSize = UINT64_MAX) {
        vexa::CMemoryInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        return device_->CreateTextureFromStreamEx(&stream, drop, maxExponent, fileSize);
    }
    static platform::GpuTexture* resource(const CTextureContainer* c, uint32_t i) {
        return static_cast<platform::GpuTexture*>(c->Desc(i)->body.resource);
    }
    // Every subresource the file stores equals the GPU's copy; levels the
    // file stores with fewer bytes than whole blocks lie at the start of
    // each depth slice, the rest zero.
    static void expectPixels(platform::GpuTexture* gpu, const G1tTexture& t, const std::vector<G1tSubresource>& subs,
                             uint32_t firstLevel = 0) {
        ASSERT_NE(gpu, nullptr);
        for (const G1tSubresource& s : subs) {
            if (s.level < firstLevel) continue;
            const uint32_t mips = gpu->levels();
            const platform::GpuSubresource* g = gpu->subresource(s.slice * mips + (s.level - firstLevel));
            ASSERT_NE(g, nullptr) << "slice " << s.slice << " level " << s.level;
            const size_t fileSlice = s.bytes / s.depth, gpuSlice = g->bytes.size() / s.depth;
            ASSERT_GE(gpuSlice, fileSlice);
            for (uint32_t z = 0; z < s.depth; ++z) {
                const uint8_t* want = t.pixels.data() + s.offset + z * fileSlice;
                const uint8_t* got = g->bytes.data() + z * gpuSlice;
                EXPECT_EQ(std::memcmp(want, got, fileSlice), 0) << "slice " << s.slice << " level " << s.level;
                for (size_t i = fileSlice; i < gpuSlice; ++i) EXPECT_EQ(got[i], 0) << "padding byte " << i;
            }
        }
    }
};

// ---- valid files: one texture each, every type, format family and version ----

struct ValidTextureCase {
    const char* name;
    const char* version;
    G1tTexture texture;
    uint32_t kind, width, height, depth;
};

class ValidFiles : public TextureReaderTest, public ::testing::WithParamInterface<ValidTextureCase> {};

TEST_P(ValidFiles, LoadEveryStoredSubresource) {
    ValidTextureCase c = GetParam();
    G1tFile file;
    std::memcpy(file.version, c.version, 4);
    const std::vector<G1tSubresource> subs = testsupport::fillG1tPixels(c.texture, 7);
    file.textures = {c.texture};
    CTextureContainer* container = read(testsupport::writeG1t(file));
    ASSERT_NE(container, nullptr);
    ASSERT_EQ(container->Count(), 1u);
    const vexa::CTextureBody& body = container->Desc(0)->body;
    EXPECT_EQ(body.Kind(), c.kind);
    EXPECT_EQ(body.Format(), c.texture.format);
    EXPECT_EQ(body.MipCount(), c.texture.mips);
    EXPECT_EQ(body.width, c.width);
    EXPECT_EQ(body.height, c.height);
    EXPECT_EQ(body.depth, c.depth);
    EXPECT_EQ(body.marker, 125);
    EXPECT_NE(body.linearView, nullptr);
    expectPixels(resource(container, 0), c.texture, subs);
    EXPECT_EQ(container->recordedSize, body.GetByteSize(0));
    EXPECT_EQ(total(vexa::DeviceUsage::StaticTexture), int64_t(body.GetByteSize(0)));
    container->Release();
}

const ValidTextureCase kValid[] = {
    {"RGBA2D_0200", "0200", texture(0, 0, 2, 2, 3), 0, 4, 4, 1},
    {"RGBA2D_0300", "0300", texture(0, 1, 3, 1, 2), 0, 8, 2, 1},
    {"Float2D_0400", "0400", texture(0, 3, 1, 1, 1), 0, 2, 2, 1},
    {"Float2D_0500", "0500", texture(0, 4, 1, 2, 2), 0, 2, 4, 1},
    {"BC1_2D_0600", "0600", texture(0, 6, 4, 3, 5), 0, 16, 8, 1},
    {"BC3_2D_1600", "1600", texture(0, 8, 3, 3, 4), 0, 8, 8, 1},
    {"BC7_2D_3600", "3600", texture(0, 95, 2, 2, 3), 0, 4, 4, 1},
    {"A8_2D_4600", "4600", texture(0, 15, 3, 2, 2), 0, 8, 4, 1},
    {"ExplicitSize_2600", "2600",
     [] {
         G1tTexture t = extended(texture(0, 0, 3, 3, 2), 0, 20);
         t.width = 6;
         t.height = 5;
         return t;
     }(),
     0, 6, 5, 1},
    {"ExplicitBC1_2600", "2600",
     [] {
         G1tTexture t = extended(texture(0, 6, 3, 3, 2), 0, 20);
         t.width = 6;
         t.height = 10;
         return t;
     }(),
     0, 6, 10, 1},
    {"LongExtendedHeader", "0600",
     [] {
         G1tTexture t = extended(texture(0, 0, 2, 2, 1), 0, 32);
         t.width = 3;
         t.height = 4;
         return t;
     }(),
     0, 3, 4, 1},
    {"ArrayRGBA", "0600", extended(texture(3, 0, 2, 1, 2), 3), 3, 4, 2, 3},
    {"ArrayBC3", "0600", extended(texture(3, 8, 3, 3, 4), 2), 3, 8, 8, 2},
    {"CubeRGBA", "0600", texture(1, 0, 3, 0, 4), 1, 8, 8, 1},
    {"CubeBC1WholeChain", "0600", texture(1, 6, 3, 0, 4), 1, 8, 8, 1},
    {"CubeArray", "0600", extended(texture(4, 1, 2, 0, 2), 2), 4, 4, 4, 2},
    {"CubeArrayNoSize", "0600", texture(4, 0, 1, 0, 1), 4, 2, 2, 1},
    {"VolumeRGBA", "0600",
     [] {
         G1tTexture t = texture(2, 0, 3, 2, 2);
         t.depthExp = 2;
         return t;
     }(),
     2, 8, 4, 4},
    {"VolumeBC1Small", "0600",
     [] {
         G1tTexture t = texture(2, 6, 2, 2, 3);
         t.depthExp = 1;
         return t;
     }(),
     2, 4, 4, 2},
};

INSTANTIATE_TEST_SUITE_P(TextureFile, ValidFiles, ::testing::ValuesIn(kValid),
                         [](const auto& info) { return std::string(info.param.name); });

// A BC1 cube face of width 2 takes 2 bytes in the file and 1 x 1 none,
// while the GPU reads a whole 8-byte block for each.
TEST_F(TextureReaderTest, SmallCompressedCubeLevelsArePaddedToWholeBlocks) {
    G1tTexture t = texture(1, 6, 2, 0, 3);
    const std::vector<G1tSubresource> subs = testsupport::fillG1tPixels(t, 3);
    EXPECT_EQ(subs[6].bytes, 2u);   // level 1, face 0
    EXPECT_EQ(subs[12].bytes, 0u);  // level 2, face 0
    G1tFile file;
    file.textures = {t};
    CTextureContainer* c = read(testsupport::writeG1t(file));
    ASSERT_NE(c, nullptr);
    platform::GpuTexture* gpu = resource(c, 0);
    EXPECT_EQ(gpu->subresource(1)->bytes.size(), 8u);
    expectPixels(gpu, t, subs);
    c->Release();
}

// ---- description fields ----

TEST_F(TextureReaderTest, DescriptionCarriesSamplingBiasAndColourSpace) {
    G1tTexture t = extended(texture(0, 0, 2, 2, 2), 0, 12);
    t.sampling[0] = 0x23;  // U mirror (3), V border (2)... as stored: U 3, V 2
    t.sampling[1] = 0x12;  // W 2 (ignored for 2D: clamp), magnification 1
    t.sampling[2] = 0x20;  // minification 0, mip filter 2
    t.sampling[3] = 0x05;  // anisotropy code 5
    t.lodBias = -1.5f;
    t.minLod = 3;
    t.srgb = true;
    testsupport::fillG1tPixels(t, 1);
    G1tFile file;
    file.textures = {t};
    CTextureContainer* c = read(testsupport::writeG1t(file));
    ASSERT_NE(c, nullptr);
    const vexa::S_TEXTURE_DESC& d = *c->Desc(0);
    EXPECT_EQ(d.body.sampling, 3u | 2u << 2 | 1u << 4 | 3u << 6 | 1u << 10 | 0u << 12 | 2u << 14);
    EXPECT_EQ(d.body.flags, 0x35u);
    EXPECT_FLOAT_EQ(d.body.lodBias, -1.5f);
    EXPECT_TRUE(d.body.IsSRGB());
    EXPECT_NE(d.body.srgbView, nullptr);
    EXPECT_NE(d.body.linearView, nullptr);  // both kept by default
    c->Release();
}

TEST_F(TextureReaderTest, MipFilterNeedsTwoLevelsAndVolumesKeepTheirW) {
    G1tTexture single = texture(0, 0, 1, 1, 1);
    single.sampling[2] = 0x20;
    G1tTexture volume = texture(2, 0, 1, 1, 1);
    volume.sampling[1] = 0x02;
    testsupport::fillG1tPixels(single, 1);
    testsupport::fillG1tPixels(volume, 2);
    G1tFile file;
    file.textures = {single, volume};
    CTextureContainer* c = read(testsupport::writeG1t(file));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Desc(0)->body.sampling >> 14, 0u);
    EXPECT_EQ(c->Desc(0)->body.sampling & 0x30u, 0x10u);  // 2D: W clamp
    EXPECT_EQ(c->Desc(1)->body.sampling & 0x30u, 0x20u);  // volume: W as stored
    c->Release();
}

// ---- level limits ----

TEST_F(TextureReaderTest, DroppedLevelsAreSkippedInTheFile) {
    G1tTexture t = texture(0, 6, 8, 8, 9);
    const std::vector<G1tSubresource> subs = testsupport::fillG1tPixels(t, 5);
    EXPECT_EQ(subs[0].bytes + subs[1].bytes, 32768u + 8192u);
    G1tFile file;
    file.textures = {t};
    CTextureContainer* c = read(testsupport::writeG1t(file), 2);
    ASSERT_NE(c, nullptr);
    const vexa::S_TEXTURE_DESC& d = *c->Desc(0);
    EXPECT_EQ(d.body.width, 64);
    EXPECT_EQ(d.body.height, 64);
    EXPECT_EQ(d.body.MipCount(), 7u);
    EXPECT_EQ(d.droppedLevels, 2);
    expectPixels(resource(c, 0), t, subs, 2);
    c->Release();
}

TEST_F(TextureReaderTest, LargestExponentLimitDropsLevels) {
    struct Case {
        uint8_t widthExp, heightExp, mips;
        uint32_t maxExponent, width, height, dropped;
    } cases[] = {
        {10, 9, 11, 8, 256, 128, 2},
        {10, 9, 1, 8, 1024, 512, 0},   // one level: nothing to drop
        {6, 6, 7, 8, 64, 64, 0},       // already small enough
        {9, 9, 3, 4, 128, 128, 2},     // never below one level
    };
    for (const Case& k : cases) {
        G1tTexture t = texture(0, 15, k.widthExp, k.heightExp, k.mips);
        const std::vector<G1tSubresource> subs = testsupport::fillG1tPixels(t, 9);
        G1tFile file;
        file.textures = {t};
        CTextureContainer* c = read(testsupport::writeG1t(file), 0, k.maxExponent);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->Desc(0)->body.width, k.width);
        EXPECT_EQ(c->Desc(0)->body.height, k.height);
        EXPECT_EQ(c->Desc(0)->droppedLevels, k.dropped);
        EXPECT_EQ(c->Desc(0)->body.MipCount(), k.mips - k.dropped);
        expectPixels(resource(c, 0), t, subs, k.dropped);
        c->Release();
    }
}

TEST_F(TextureReaderTest, ExplicitSizesRoundUpTheLargestExponent) {
    G1tTexture t = extended(texture(0, 0, 3, 3, 3), 0, 20);
    t.width = 5;  // exponent 3 rounded up
    t.height = 3;
    const std::vector<G1tSubresource> subs = testsupport::fillG1tPixels(t, 2);
    G1tFile file;
    file.textures = {t};
    CTextureContainer* c = read(testsupport::writeG1t(file), 0, 2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Desc(0)->body.width, 2);
    EXPECT_EQ(c->Desc(0)->body.height, 1);
    expectPixels(resource(c, 0), t, subs, 1);
    c->Release();
}

// ---- records without textures, old headers, extension records ----

TEST_F(TextureReaderTest, UnknownTypesAreCountedWithoutTexture) {
    G1tTexture odd = texture(7, 0, 1, 1, 1);
    G1tTexture plain = texture(0, 0, 1, 1, 1);
    const std::vector<G1tSubresource> subs = testsupport::fillG1tPixels(plain, 4);
    G1tFile file;
    file.textures = {odd, plain};
    CTextureContainer* c = read(testsupport::writeG1t(file));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->Count(), 2u);
    EXPECT_EQ(c->Desc(0)->body.resource, nullptr);
    EXPECT_EQ(c->Desc(0)->body.desc, 0u);
    expectPixels(resource(c, 1), plain, subs);
    c->Release();
}

TEST_F(TextureReaderTest, ExtendedFlagBeforeVersion0600ReadsNoExtendedHeader) {
    G1tTexture t = texture(0, 0, 1, 1, 1);
    t.sampling[3] = 0x10;
    const std::vector<G1tSubresource> subs = testsupport::fillG1tPixels(t, 6);
    G1tFile file;
    std::memcpy(file.version, "0500", 4);
    file.textures = {t};
    CTextureContainer* c = read(testsupport::writeG1t(file));
    ASSERT_NE(c, nullptr);
    expectPixels(resource(c, 0), t, subs);
    c->Release();
}

TEST_F(TextureReaderTest, ExtensionRecordsGoToTheirTexturesInOrder) {
    G1tFile file;
    testsupport::appendG1tExtension(file.extensions, 0x11, 0, {1, 2});
    testsupport::appendG1tExtension(file.extensions, 0x22, 0, {});
    testsupport::appendG1tExtension(file.extensions, 0x33, 0, {7});
    file.extensions[3] = 9;  // whatever was stored, the reader sets the flags
    G1tTexture a = texture(0, 0, 1, 1, 1), b = texture(0, 0, 1, 1, 1);
    a.extensionCount = 2;
    b.extensionCount = 1;
    testsupport::fillG1tPixels(a, 1);
    testsupport::fillG1tPixels(b, 2);
    file.textures = {a, b};
    CTextureContainer* c = read(testsupport::writeG1t(file));
    ASSERT_NE(c, nullptr);
    const std::vector<uint8_t>& table = c->Array()->extensions;
    EXPECT_EQ(table[3], 0);
    EXPECT_EQ(table[12 + 3], 1);
    EXPECT_EQ(table[16 + 3], 1);
    const void* data = nullptr;
    uint32_t bytes = 0;
    ASSERT_TRUE(c->Desc(0)->body.FindChunk(0x11, &data, &bytes));
    EXPECT_EQ(bytes, 8u);
    EXPECT_EQ(static_cast<const uint8_t*>(data)[4], 2);
    EXPECT_TRUE(c->Desc(0)->body.FindChunk(0x22, &data, &bytes));
    EXPECT_FALSE(c->Desc(0)->body.FindChunk(0x33, &data, &bytes));  // the next texture's
    EXPECT_TRUE(c->Desc(1)->body.FindChunk(0x33, &data, &bytes));
    c->Release();
}

// ---- describing first, loading later ----

TEST_F(TextureReaderTest, DescribeOnlyThenLoadTheSameFile) {
    G1tTexture a = texture(0, 6, 3, 3, 2), b = extended(texture(3, 0, 1, 1, 1), 2);
    const std::vector<G1tSubresource> subsA = testsupport::fillG1tPixels(a, 1);
    const std::vector<G1tSubresource> subsB = testsupport::fillG1tPixels(b, 2);
    G1tFile file;
    file.textures = {a, b};
    const std::vector<uint8_t> bytes = testsupport::writeG1t(file);
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    CTextureContainer* c = device_->CreateTextureDescsFromStream(&stream, 1, vexa::kNoExponentLimit);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Desc(0)->body.resource, nullptr);
    EXPECT_EQ(c->Desc(0)->body.width, 4);
    EXPECT_EQ(c->Desc(1)->body.depth, 2);
    EXPECT_EQ(total(vexa::DeviceUsage::StaticTexture), 0);
    stream.Open(bytes.data(), 0, bytes.size());
    ASSERT_EQ(device_->LoadTextureData(c, &stream), c);
    expectPixels(resource(c, 0), a, subsA, 1);
    expectPixels(resource(c, 1), b, subsB);
    EXPECT_EQ(total(vexa::DeviceUsage::StaticTexture), int64_t(c->recordedSize));
    // Loading again replaces the textures; nothing is left behind or counted twice.
    const uint64_t size = c->recordedSize;
    stream.Open(bytes.data(), 0, bytes.size());
    ASSERT_EQ(device_->LoadTextureData(c, &stream), c);
    expectPixels(resource(c, 1), b, subsB);
    EXPECT_EQ(c->recordedSize, size);
    EXPECT_EQ(total(vexa::DeviceUsage::StaticTexture), int64_t(size));
    c->Release();
}

// The device lists every description array that a container still refers
// to; shared containers keep the array listed until the last goes.
TEST_F(TextureReaderTest, DescriptionArraysStayListedWhileAContainerRefersToThem) {
    G1tTexture t = texture(0, 0, 2, 2, 1);
    testsupport::fillG1tPixels(t, 4);
    G1tFile file;
    file.textures = {t};
    const std::vector<uint8_t> bytes = testsupport::writeG1t(file);
    EXPECT_EQ(device_->TextureDescArrayCount(), 0u);
    CTextureContainer* a = read(bytes);
    CTextureContainer* b = read(bytes);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(device_->TextureDescArrayCount(), 2u);
    CTextureContainer* shared = device_->CreateSharedTextureContainer(a);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(device_->TextureDescArrayCount(), 2u) << "sharing makes no new array";
    a->Release();
    EXPECT_EQ(device_->TextureDescArrayCount(), 2u);
    shared->Release();
    EXPECT_EQ(device_->TextureDescArrayCount(), 1u);
    CTextureContainer* empty = device_->CreateEmptyTextureContainer(3);
    EXPECT_EQ(device_->TextureDescArrayCount(), 1u) << "an empty container has no array";
    empty->Release();
    b->Release();
    EXPECT_EQ(device_->TextureDescArrayCount(), 0u);
    // A refused file leaves no array listed.
    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 4);
    EXPECT_EQ(read(cut), nullptr);
    EXPECT_EQ(device_->TextureDescArrayCount(), 0u);
}

// Counts what passes through it; refuses once its budget of blocks is spent.
class CountingAllocator : public vexa::IMemoryAllocator {
public:
    void* Alloc(uint64_t size, const vexa::AllocInfo* info) override {
        if (budget == 0) return nullptr;
        --budget;
        ++allocations;
        lastTag = info ? info->tag : 0xFFFF;
        ++live;
        return ::operator new(size_t(size));
    }
    void Free(void* block) override {
        if (!block) return;
        --live;
        ::operator delete(block);
    }
    int allocations = 0, live = 0, budget = 1 << 30;
    uint16_t lastTag = 0;
};

TEST_F(TextureReaderTest, LevelBuffersComeFromTheLoaderAllocator) {
    G1tTexture t = texture(0, 0, 3, 3, 3);
    const std::vector<G1tSubresource> subs = testsupport::fillG1tPixels(t, 6);
    G1tFile file;
    file.textures = {t};
    const std::vector<uint8_t> bytes = testsupport::writeG1t(file);
    CountingAllocator heap;
    device_->SetLoaderAllocator(&heap);
    CTextureContainer* c = read(bytes);
    ASSERT_NE(c, nullptr);
    expectPixels(resource(c, 0), t, subs);
    EXPECT_GE(heap.allocations, 3) << "one buffer per level at least";
    EXPECT_EQ(heap.lastTag, 5u);
    EXPECT_EQ(heap.live, 0) << "the buffers go once the texture is made";
    c->Release();

    // The second level's buffer cannot be had: the load fails, nothing stays.
    heap.budget = 1;
    heap.allocations = 0;
    EXPECT_EQ(read(bytes), nullptr);
    EXPECT_EQ(heap.live, 0);
    EXPECT_EQ(device_->TextureDescArrayCount(), 0u);
    device_->SetLoaderAllocator(nullptr);
}

// Two files' arrays fill one table, one after the other.
TEST_F(TextureReaderTest, ArrayLevelsOfSeveralFilesFillOneTable) {
    std::vector<vexa::S_TEXTURE_LEVEL_DATA> table;
    uint32_t counter = 0;
    const uint32_t sliceCounts[] = {3, 2};
    for (uint32_t f = 0; f < 2; ++f) {
        G1tTexture t = extended(texture(3, 8, 3, 2, 2), sliceCounts[f], 12);
        const std::vector<G1tSubresource> subs = testsupport::fillG1tPixels(t, 10 + f);
        G1tFile file;
        file.textures = {t};
        const std::vector<uint8_t> bytes = testsupport::writeG1t(file);
        vexa::CMemoryInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        CTextureContainer* c = device_->CreateTextureDescsFromStream(&stream, 0, vexa::kNoExponentLimit);
        ASSERT_NE(c, nullptr);
        const size_t record = 28 + 4;  // header, one offset
        stream.Open(bytes.data(), 0, bytes.size());
        stream.Seek(record + 8 + 12);
        ASSERT_TRUE(device_->ReadTextureArrayLevels(&stream, *c->Desc(0), table, bytes.data() + record,
                                                    bytes.data() + record + 8, 12, &counter));
        EXPECT_EQ(stream.GetPosition(), bytes.size());
        for (const G1tSubresource& s : subs) {
            const vexa::S_TEXTURE_LEVEL_DATA& e = table[(counter - sliceCounts[f] + s.slice) * 2 + s.level];
            ASSERT_EQ(e.bytes.size(), s.bytes);
            EXPECT_EQ(std::memcmp(e.bytes.data(), t.pixels.data() + s.offset, s.bytes), 0);
            EXPECT_EQ(e.rowPitch, s.level == 0 ? 32u : 16u);
        }
        c->Release();
    }
    EXPECT_EQ(counter, 5u);
    EXPECT_EQ(table.size(), 10u);
}

TEST_F(TextureReaderTest, DescribeOnlyRefusesOffsetsCloserThanARecordHead) {
    G1tTexture a = texture(0, 0, 1, 1, 1), b = texture(0, 0, 1, 1, 1);
    testsupport::fillG1tPixels(a, 1);
    testsupport::fillG1tPixels(b, 2);
    G1tFile file;
    file.textures = {a, b};
    file.offsetDeltas = {0, -20};
    const std::vector<uint8_t> bytes = testsupport::writeG1t(file);
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    EXPECT_EQ(device_->CreateTextureDescsFromStream(&stream, 0, vexa::kNoExponentLimit), nullptr);
}

TEST_F(TextureReaderTest, LoadingAnotherFileDropsTheContainer) {
    G1tTexture a = texture(0, 0, 1, 1, 1);
    testsupport::fillG1tPixels(a, 1);
    G1tFile file;
    file.textures = {a};
    const std::vector<uint8_t> one = testsupport::writeG1t(file);
    file.textures = {a, a};
    const std::vector<uint8_t> two = testsupport::writeG1t(file);
    vexa::CMemoryInputStream stream;
    stream.Open(one.data(), 0, one.size());
    CTextureContainer* c = device_->CreateTextureDescsFromStream(&stream, 0, vexa::kNoExponentLimit);
    ASSERT_NE(c, nullptr);
    stream.Open(two.data(), 0, two.size());
    EXPECT_EQ(device_->LoadTextureData(c, &stream), nullptr);  // its reference went with it
}

// ---- views and GPU failures ----

TEST_F(TextureReaderTest, ViewDimensionsFollowTheType) {
    using Dim = platform::GpuViewDimension;
    G1tTexture plain = texture(0, 0, 1, 1, 1), array = extended(texture(3, 0, 1, 1, 1), 2);
    G1tTexture cube = texture(1, 0, 1, 0, 1), cubes = extended(texture(4, 0, 1, 0, 1), 2);
    G1tTexture volume = texture(2, 0, 1, 1, 1);
    volume.depthExp = 1;
    for (G1tTexture* t : {&plain, &array, &cube, &cubes, &volume}) testsupport::fillG1tPixels(*t, 1);
    G1tFile file;
    file.textures = {plain, array, cube, cubes, volume};
    CTextureContainer* c = read(testsupport::writeG1t(file));
    ASSERT_NE(c, nullptr);
    const Dim want[] = {Dim::Texture2D, Dim::Texture2DArray, Dim::TextureCube, Dim::TextureCubeArray, Dim::Texture3D};
    for (uint32_t i = 0; i < 5; ++i) {
        ASSERT_NE(c->Desc(i)->body.linearView, nullptr) << i;
        EXPECT_EQ(c->Desc(i)->body.linearView->desc().dimension, want[i]) << i;
        EXPECT_NE(c->Desc(i)->body.srgbView, nullptr) << i;  // both views are kept by default
    }
    EXPECT_EQ(c->Desc(3)->body.linearView->desc().sliceCount, 2u);
    EXPECT_EQ(resource(c, 3)->desc().arraySize, 12u);
    c->Release();
}

TEST_F(TextureReaderTest, GpuFailuresLeaveNothingBehind) {
    G1tTexture a = texture(0, 0, 1, 1, 1), b = texture(0, 0, 2, 2, 2);
    testsupport::fillG1tPixels(a, 1);
    testsupport::fillG1tPixels(b, 2);
    G1tFile file;
    file.textures = {a, b};
    const std::vector<uint8_t> bytes = testsupport::writeG1t(file);
    const uint32_t errors = device_->ErrorCount();
    platform::setGpuFault(platform::GpuFault::CreateTexture, platform::GPU_E_OUTOFMEMORY, 1);
    EXPECT_EQ(read(bytes), nullptr);
    EXPECT_EQ(device_->ErrorCount(), errors + 1);
    platform::setGpuFault(platform::GpuFault::CreateView, platform::GPU_E_OUTOFMEMORY, 2);
    EXPECT_EQ(read(bytes), nullptr);
    EXPECT_EQ(device_->ErrorCount(), errors + 2);
}

// ---- malformed files fail cleanly (the fixture checks that nothing leaks) ----

struct MalformedCase {
    const char* name;
    std::function<void(G1tFile&)> change;
    std::function<void(std::vector<uint8_t>&)> patch;
};

class MalformedFiles : public TextureReaderTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedFiles, AreRefused) {
    G1tFile file;
    G1tTexture a = texture(0, 0, 2, 2, 2), b = extended(texture(3, 6, 2, 2, 1), 2, 16);
    b.width = 4;
    testsupport::fillG1tPixels(a, 1);
    testsupport::fillG1tPixels(b, 2);
    file.textures = {a, b};
    if (GetParam().change) GetParam().change(file);
    std::vector<uint8_t> bytes = testsupport::writeG1t(file);
    if (GetParam().patch) GetParam().patch(bytes);
    EXPECT_EQ(read(bytes), nullptr);
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    CTextureContainer* described = device_->CreateTextureDescsFromStream(&stream, 0, vexa::kNoExponentLimit);
    if (described) described->Release();  // describing alone may pass over the pixels
}

void setU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

const MalformedCase kMalformed[] = {
    {"WrongMagic", nullptr, [](auto& b) { b[0] = 'X'; }},
    {"Version0100", [](auto& f) { std::memcpy(f.version, "0100", 4); }, nullptr},
    {"Version5600", [](auto& f) { std::memcpy(f.version, "5600", 4); }, nullptr},
    {"PlatformValue", [](auto& f) { f.platformValue = 5; }, nullptr},
    {"ShortHeader", nullptr, [](auto& b) { b.resize(18); }},
    {"ShortNewHeader", nullptr, [](auto& b) { b.resize(24); }},
    {"HeaderSizeInsideHeader", [](auto& f) { f.headerSizeDelta = -4; }, nullptr},
    {"HeaderSizePastEnd", nullptr, [](auto& b) { setU32(b, 12, 0x7FFFFFF0); }},
    {"HugeCount", [](auto& f) { f.forgeCount = true, f.forgedCount = 0x40000000; }, nullptr},
    {"CountOneTooMany", [](auto& f) { f.forgeCount = true, f.forgedCount = 3; }, nullptr},
    {"ExtensionTablePastEnd", nullptr, [](auto& b) { setU32(b, 24, 0x10000000); }},
    {"TruncatedPixels", nullptr, [](auto& b) { b.pop_back(); }},
    {"TruncatedRecordHead", [](auto& f) { f.textures[1].pixels.clear(); },
     [](auto& b) { b.resize(b.size() - 20); }},
    {"ExtendedSizeBelowTwelve", [](auto& f) { f.textures[1].extendedSize = 8; }, nullptr},
    {"ExtendedSizePastEnd", [](auto& f) { f.textures[1].extendedSize = 0x7FFFFFFF; }, nullptr},
    {"NoMipLevels", [](auto& f) { f.textures[0].mips = 0; }, nullptr},
    {"MoreLevelsThanTheChain", [](auto& f) {
         f.textures[0] = texture(0, 0, 0, 0, 3);
         testsupport::fillG1tPixels(f.textures[0], 1);
     }, nullptr},
    {"ZeroExplicitWidth", [](auto& f) { f.textures[1].width = 0; }, nullptr},
    {"ExplicitWidthTooLarge", [](auto& f) { f.textures[1].width = 0x10000; }, nullptr},
    {"EmptyArray", [](auto& f) { f.textures[1].arraySize = 0; }, nullptr},
    {"FormatWithoutResource", [](auto& f) { f.textures[0].format = 27; }, nullptr},
    {"FormatWithoutBits", [](auto& f) { f.textures[0].format = 36; }, nullptr},
    {"MoreExtensionRecordsThanTheTable", [](auto& f) {
         testsupport::appendG1tExtension(f.extensions, 1, 0, {5});
         f.textures[1].extensionCount = 2;
     }, nullptr},
    {"ExtensionRecordPastTheTable", [](auto& f) {
         testsupport::appendG1tExtension(f.extensions, 1, 0, {5});
         f.extensions[2] = 9;
         f.textures[0].extensionCount = 1;
     }, nullptr},
    {"HugeLevel", [](auto& f) { f.textures[0] = texture(0, 4, 15, 15, 1); }, nullptr},
};

INSTANTIATE_TEST_SUITE_P(TextureFile, MalformedFiles, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextureReaderTest, FileWithoutTexturesGivesAnEmptyContainer) {
    G1tFile file;
    testsupport::appendG1tExtension(file.extensions, 1, 0, {2});
    CTextureContainer* c = read(testsupport::writeG1t(file));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Count(), 0u);
    c->Release();
}

TEST_F(TextureReaderTest, FileSizeBoundsTheReads) {
    G1tTexture a = texture(0, 0, 2, 2, 1);
    testsupport::fillG1tPixels(a, 1);
    G1tFile file;
    file.textures = {a};
    const std::vector<uint8_t> bytes = testsupport::writeG1t(file);
    EXPECT_EQ(read(bytes, 0, vexa::kNoExponentLimit, bytes.size() - 1), nullptr);
    CTextureContainer* c = read(bytes, 0, vexa::kNoExponentLimit, bytes.size());
    ASSERT_NE(c, nullptr);
    c->Release();
}

TEST(TextureFileLevelBytes, RoundingOnlyForWholeBlockLevels) {
    EXPECT_EQ(vexa::TextureFileLevelBytes(6, 2, 2, true), 8u);
    EXPECT_EQ(vexa::TextureFileLevelBytes(6, 2, 2, false), 2u);
    EXPECT_EQ(vexa::TextureFileLevelBytes(8, 6, 5, true), 64u);  // 2 x 2 blocks of 16 bytes
    EXPECT_EQ(vexa::TextureFileLevelBytes(0, 3, 5, true), 60u);
    EXPECT_EQ(vexa::TextureFileLevelBytes(4, 65535, 65535, true), uint64_t(65535) * 65535 * 16);
}

// keepBothViews off: an sRGB texture gets its sRGB view only.
TEST(TextureReaderViews, OnlyTheViewInUseWithoutKeepBothViews) {
    platform::resetGpuControls();
    const size_t baseline = platform::liveGpuObjects();
    vexa::S_DEVICE_DESC desc;
    desc.keepBothViews = 0;
    vexa::CGraphicsDevice* device = vexa::CGraphicsDevice::CreateDevice(&desc);
    G1tTexture srgb = extended(texture(0, 0, 1, 1, 1), 0);
    srgb.srgb = true;
    G1tTexture linear = texture(0, 0, 1, 1, 1);
    testsupport::fillG1tPixels(srgb, 1);
    testsupport::fillG1tPixels(linear, 2);
    G1tFile file;
    file.textures = {srgb, linear};
    const std::vector<uint8_t> bytes = testsupport::writeG1t(file);
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    CTextureContainer* c = device->CreateTextureFromStream(&stream);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Desc(0)->body.linearView, nullptr);
    ASSERT_NE(c->Desc(0)->body.srgbView, nullptr);
    EXPECT_EQ(c->Desc(0)->body.srgbView->desc().format, vexa::GetEngineFormat(0).viewSrgb);
    EXPECT_NE(c->Desc(1)->body.linearView, nullptr);
    EXPECT_EQ(c->Desc(1)->body.srgbView, nullptr);
    c->Release();
    device->Release();
    EXPECT_EQ(platform::liveGpuObjects(), baseline);
}

}  // namespace
