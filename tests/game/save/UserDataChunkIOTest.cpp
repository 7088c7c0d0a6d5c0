#include "game/save/UserDataChunkIO.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "framework/core/PushBackArray.h"
#include "support/SaveImageWriter.h"
#include "support/TestHeaps.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes arrayContents(const PushBackArray& a) { return Bytes(a.data, a.data + a.size); }

void load(PushBackArray& a, const Bytes& bytes, std::uint32_t capacity = 0) {
    a.reserve(capacity ? capacity : std::uint32_t(bytes.size()) + 64);
    a.resize(std::uint32_t(bytes.size()), 0);
    if (!bytes.empty()) std::memcpy(a.data, bytes.data(), bytes.size());
}

class ChunkTest : public ::testing::Test {
protected:
    TestHeaps heaps;
    PushBackArray image;
    UserDataChunkIO io;
};

TEST_F(ChunkTest, WritesTheHeaderPlainAndSizedFieldsInFileByteOrder) {
    image.reserve(256);
    ASSERT_TRUE(UserDataChunkIO::writeImageHeader(image));
    io.attachBuffer(&image);
    const std::uint32_t money = 0x12345678;
    const std::uint8_t abc[3] = {'x', 'y', 'z'};
    const std::uint16_t pair[2] = {0x0102, 0x0304};
    EXPECT_TRUE(io.saveData("money", &money, 4, 4));
    EXPECT_TRUE(io.saveDataV("ab", abc, 3, 1));
    EXPECT_TRUE(io.saveData("w", pair, 4, 2));
    EXPECT_FALSE(io.writeFailed());

    Bytes want(32, 0);
    want[0] = 0x01, want[1] = 0x33, want[2] = 0x79, want[3] = 0xC9;
    const Bytes rest = {0x0E, 0, 0, 0, 'm', 'o', 'n', 'e', 'y', 0, 0x12, 0x34, 0x56, 0x78,
                        0x0E, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 3, 'x', 'y', 'z',
                        0x0A, 0, 0, 0, 'w', 0, 0x01, 0x02, 0x03, 0x04};
    want.insert(want.end(), rest.begin(), rest.end());
    EXPECT_EQ(arrayContents(image), want);
    // The writer used by fixtures lays out the same bytes.
    EXPECT_EQ(SaveImageWriter().u32("money", money).sized("ab", abc, 3, 1).plain("w", pair, 4, 2).bytes(),
              want);
}

TEST_F(ChunkTest, GroupsNestAndRoundTripWithBitsets) {
    image.reserve(512);
    UserDataChunkIO::writeImageHeader(image);
    io.attachBuffer(&image);
    std::uint32_t bits[3] = {0x80000001u, 0x5u, 0x3Fu};  // 70 bits: 0, 31, 32, 34, 64..69
    const double ratio = 2.5;
    io.beginChunk("block");
    io.saveData("ratio", &ratio, 8, 8);
    io.beginChunk("flags");
    io.saveBitset(bits, 70);
    io.endChunk();
    io.endChunk();
    io.beginChunk("next");
    io.endChunk();

    std::uint32_t back[3] = {~0u, ~0u, ~0u};
    double r = 0;
    io.setBuffer(&image, 32);
    ASSERT_TRUE(io.searchChunk("block"));
    EXPECT_TRUE(io.loadData("ratio", &r, 8, 8));
    ASSERT_TRUE(io.searchChunk("flags"));
    std::uint32_t stored = 0;
    EXPECT_TRUE(io.loadBitset(back, 70, &stored));
    EXPECT_TRUE(io.leaveChunk());
    EXPECT_TRUE(io.leaveChunk());
    EXPECT_EQ(r, 2.5);
    EXPECT_EQ(stored, 9u);
    EXPECT_EQ(back[0], bits[0]);
    EXPECT_EQ(back[1], bits[1]);
    EXPECT_EQ(back[2] & 0x3Fu, 0x3Fu);
    EXPECT_EQ(back[2] >> 6, ~0u >> 6);  // bits past the set are not touched
    EXPECT_TRUE(io.searchChunk("next"));
}

// Each row stores a field of `stored` bytes (1, 2, ... in file order) and reads
// it into a destination of `asked` bytes prefilled with 0xEE.
struct ReadCase {
    const char* name;
    std::uint32_t stored;
    std::uint32_t asked;
    bool tolerant;
    bool result;
    Bytes destination;
    bool nextFound;  // the following chunk is found from where the read left off
};

TEST_F(ChunkTest, TolerantAndStrictReads) {
    const ReadCase cases[] = {
        {"V exact", 8, 8, true, true, {1, 2, 3, 4, 5, 6, 7, 8}, true},
        {"V shorter zero-extends", 8, 12, true, true, {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0}, true},
        {"V longer is cut", 12, 8, true, true, {1, 2, 3, 4, 5, 6, 7, 8}, true},
        {"strict exact", 8, 8, false, true, {1, 2, 3, 4, 5, 6, 7, 8}, true},
        {"strict shorter keeps tail", 4, 8, false, false, {1, 2, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE}, true},
        {"strict longer", 12, 8, false, false, {1, 2, 3, 4, 5, 6, 7, 8}, true},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes payload(c.stored);
        for (std::uint32_t i = 0; i < c.stored; ++i) payload[i] = std::uint8_t(i + 1);
        SaveImageWriter w;
        if (c.tolerant)
            w.sized("f", payload.data(), c.stored, 1);
        else
            w.plain("f", payload.data(), c.stored, 1);
        w.u32("after", 7);
        PushBackArray a;
        load(a, w.bytes());
        io.setBuffer(&a, 32);
        Bytes dest(c.asked, 0xEE);
        const bool ok = c.tolerant ? io.loadDataV("f", dest.data(), c.asked, 1)
                                   : io.loadData("f", dest.data(), c.asked, 1);
        EXPECT_EQ(ok, c.result);
        EXPECT_EQ(dest, c.destination);
        std::uint32_t after = 0;
        EXPECT_EQ(io.loadData("after", &after, 4, 4), c.nextFound);
        EXPECT_EQ(after, 7u);
    }
}

TEST_F(ChunkTest, DamagedImagesReadAsNotFound) {
    const std::uint32_t v = 0xAABBCCDD;
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"key absent", SaveImageWriter().u32("other", v).bytes()},
        {"zero size ends the scan", SaveImageWriter().begin("z", 0u).end().u32("key", v).bytes()},
        {"size past the image", SaveImageWriter().begin("key", 400u).data(&v, 4, 4).end().bytes()},
        {"earlier size past the image", SaveImageWriter().begin("a", 0x7FFFFFFFu).end().u32("key", v).bytes()},
        {"key without NUL", SaveImageWriter().raw({9, 0, 0, 0, 'k', 'e', 'y', 'k', 'e'}).bytes()},
        {"size smaller than its head", SaveImageWriter().raw({3, 0, 0, 0, 'k', 'e', 'y', 0}).bytes()},
        {"truncated size", SaveImageWriter().raw({9, 0}).bytes()},
        {"empty key", SaveImageWriter().u32("", v).u32("key", v).bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PushBackArray a;
        load(a, c.bytes);
        io.setBuffer(&a, 32);
        std::uint32_t got = 1;
        EXPECT_FALSE(io.searchChunk("key"));
        EXPECT_FALSE(io.loadData("key", &got, 4, 4));
        EXPECT_FALSE(io.loadDataV("key", &got, 4, 4));
        EXPECT_EQ(got, 1u);
        EXPECT_EQ(io.position(), 32u);
    }
}

TEST_F(ChunkTest, ScanRunsOnPastTheEnclosingChunkAndAbsentKeysKeepThePosition) {
    const std::uint32_t a = 1, b = 2;
    PushBackArray img;
    load(img, SaveImageWriter().begin("first").u32("x", a).end().begin("second").u32("y", b).end().bytes());
    io.setBuffer(&img, 32);
    ASSERT_TRUE(io.searchChunk("first"));
    const std::uint32_t inside = io.position();
    std::uint32_t got = 0;
    EXPECT_FALSE(io.loadData("missing", &got, 4, 4));
    EXPECT_EQ(io.position(), inside);
    // Fields are looked for among the following chunks too, as stored images expect.
    EXPECT_TRUE(io.searchChunk("second"));
    EXPECT_TRUE(io.loadData("y", &got, 4, 4));
    EXPECT_EQ(got, 2u);
}

TEST_F(ChunkTest, OversizedFieldIsRefusedAndTheChunkIsLeftWhole) {
    const std::uint8_t data[4] = {1, 2, 3, 4};
    PushBackArray img;
    load(img, SaveImageWriter().sized("big", data, 4, 1, 0x100000u).u32("after", 9).bytes());
    io.setBuffer(&img, 32);
    std::uint8_t dest[4] = {7, 7, 7, 7};
    EXPECT_FALSE(io.loadDataV("big", dest, 4, 1));
    EXPECT_EQ(dest[0], 7);
    std::uint32_t after = 0;
    EXPECT_TRUE(io.loadData("after", &after, 4, 4));
    EXPECT_EQ(after, 9u);
}

TEST_F(ChunkTest, FieldStoredLongerThanItsChunkStopsAtTheChunk) {
    const std::uint8_t data[4] = {1, 2, 3, 4};
    PushBackArray img;
    load(img, SaveImageWriter().sized("f", data, 4, 1, 64u).u32("after", 9).bytes());
    io.setBuffer(&img, 32);
    std::uint8_t dest[8] = {};
    EXPECT_FALSE(io.loadDataV("f", dest, 8, 1));
    EXPECT_EQ(dest[3], 4);
    std::uint32_t after = 0;
    EXPECT_TRUE(io.loadData("after", &after, 4, 4));
}

TEST_F(ChunkTest, WritesPastTheCapacityAreRefused) {
    image.reserve(32 + 12);
    UserDataChunkIO::writeImageHeader(image);
    io.attachBuffer(&image);
    const std::uint32_t v = 5;
    EXPECT_TRUE(io.saveData("a", &v, 4, 4));  // 10 bytes
    const Bytes before = arrayContents(image);
    EXPECT_FALSE(io.saveData("b", &v, 4, 4));
    EXPECT_FALSE(io.saveDataV("c", &v, 0, 1));
    EXPECT_TRUE(io.writeFailed());
    EXPECT_EQ(arrayContents(image), before);
    EXPECT_EQ(io.openChunkCount(), 0u);

    // The size of a sized field never lands without its data.
    PushBackArray small;
    small.reserve(32 + 10);
    UserDataChunkIO::writeImageHeader(small);
    UserDataChunkIO w;
    w.attachBuffer(&small);
    ASSERT_TRUE(w.beginChunk("k"));
    EXPECT_FALSE(w.writeDataV(&v, 4, 4));
    w.endChunk();
    EXPECT_EQ(small.size, 32u + 6u);
}

TEST_F(ChunkTest, HeaderChecks) {
    struct Case {
        const char* name;
        Bytes bytes;
        int result;
    };
    Bytes zeroHeaderWithData(32, 0);
    zeroHeaderWithData.push_back(1);
    const Case cases[] = {
        {"present", SaveImageWriter().bytes(), 0},
        {"older inside the range", SaveImageWriter(20140101u).bytes(), 0},
        {"lowest accepted", SaveImageWriter(20130722u).bytes(), 0},
        {"below the range", SaveImageWriter(20130721u).bytes(), -3},
        {"above the range", SaveImageWriter(21000001u).bytes(), -3},
        {"all zero", zeroHeaderWithData, -3},
        {"short", Bytes{0x01, 0x33}, -3},
        {"empty", Bytes{}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PushBackArray a;
        load(a, c.bytes);
        EXPECT_EQ(UserDataChunkIO::checkImageHeader(a), c.result);
    }
}

}  // namespace
