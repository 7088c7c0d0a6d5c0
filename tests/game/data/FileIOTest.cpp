#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "game/data/FileIO.h"
#include "game/data/GameDiag.h"
#include "game/save/EncDec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void quiet(const char*) {}

// Files held in memory, standing in for the program's file layer.
class FileIOMemoryReader : public FileIO::IReader {
public:
    std::map<std::string, Bytes> files;
    std::uint32_t shortBy = 0;  // simulates a short read

    std::uint32_t getFileSize(const char* path) override {
        auto it = files.find(path);
        return it == files.end() ? 0 : std::uint32_t(it->second.size());
    }
    bool read(const char* path, void* destination, std::uint32_t count, std::uint32_t* readCount) override {
        auto it = files.find(path);
        if (it == files.end()) return false;
        const std::uint32_t n = std::min<std::uint32_t>(count, std::uint32_t(it->second.size()) - shortBy);
        std::memcpy(destination, it->second.data(), n);
        *readCount = n;
        return true;
    }
    std::int32_t getOpenError(const char* path) override { return files.count(path) ? 0 : -4; }
};

class FileIOTest : public ::testing::Test {
protected:
    FileIOMemoryReader reader;
    FileIO::IReader* previous = nullptr;
    gamediag::Sink previousSink = nullptr;

    void SetUp() override {
        previous = FileIO::setReader(&reader);
        previousSink = gamediag::setSink(&quiet);
    }
    void TearDown() override {
        FileIO::setReader(previous);
        gamediag::setSink(previousSink);
    }

    static Bytes table(std::size_t n) {
        std::string text = "<Root>\n";
        for (int i = 0; text.size() < n; ++i)
            text += "  <Row tag=\"ITEM_MAT_" + std::to_string(i % 37) + "\"/>\n";
        text.resize(n);
        return Bytes(text.begin(), text.end());
    }

    static Bytes encode(const Bytes& plain, EncDec::FileHeader header = EncDec::FileHeader::Version2) {
        Bytes buf = plain;
        buf.resize(plain.size() * 2 + 256, 0);
        EncDec codec;
        std::uint32_t size = 0;
        EXPECT_TRUE(codec.fileEncodeData(buf.data(), std::uint32_t(plain.size()), std::uint32_t(buf.size()),
                                         77, header, &size));
        buf.resize(size);
        return buf;
    }
};

TEST_F(FileIOTest, ReadsPathWithSuffixAndDecodesExactly) {
    const Bytes plain = table(6000);
    reader.files["ROOT:Saves/Feeding/FeedingRank.xml.e"] = encode(plain);
    Bytes dest{1, 2, 3};
    ASSERT_TRUE(FileIO::readEncodedV("ROOT:Saves/Feeding/FeedingRank.xml", dest, 0x40000));
    EXPECT_EQ(dest, plain);

    reader.files["ROOT:plain.xml.e"] = encode(plain, EncDec::FileHeader::None);
    ASSERT_TRUE(FileIO::readEncodedV("ROOT:plain.xml", dest, 0x40000));
    EXPECT_EQ(dest, plain);
}

TEST_F(FileIOTest, AbsentFileLeavesTheDestination) {
    Bytes dest(123, 9);
    EXPECT_FALSE(FileIO::readEncodedV("ROOT:missing.xml", dest, 0x40000));
    EXPECT_EQ(dest, Bytes(123, 9));
    EXPECT_EQ(FileIO::getOpenError("ROOT:missing.xml"), -4);
}

TEST_F(FileIOTest, DamagedFileEmptiesTheDestination) {
    Bytes stored = encode(table(3000));
    stored[stored.size() / 2] ^= 0x10;
    reader.files["ROOT:bad.xml.e"] = stored;
    Bytes dest(50, 1);
    EXPECT_FALSE(FileIO::readEncodedV("ROOT:bad.xml", dest, 0x40000));
    EXPECT_TRUE(dest.empty());
}

TEST_F(FileIOTest, ShortReadDecodesWhatWasReadAndFails) {
    reader.files["ROOT:t.xml.e"] = encode(table(2000));
    reader.shortBy = 5;
    Bytes dest;
    EXPECT_FALSE(FileIO::readEncodedV("ROOT:t.xml", dest, 0x40000));
    EXPECT_TRUE(dest.empty());
}

TEST_F(FileIOTest, CapacityFollowsTheStatedSizeOrTheEstimate) {
    EXPECT_EQ(FileIO::encodedCapacity(3000, 5000, 0x40000), 5008u);
    EXPECT_EQ(FileIO::encodedCapacity(3000, 1000, 0x40000), 0x40000u + 24000u);
    EXPECT_EQ(FileIO::encodedCapacity(3001, 0, 0), 24016u);
    EXPECT_EQ(FileIO::encodedCapacity(3000, 2000, 0), 3008u);  // never below the stored size
    // A stated size no file of that size can expand to.
    EXPECT_EQ(FileIO::encodedCapacity(100, 0xFFFFFF00u, 0x40000), 0u);
    EXPECT_EQ(FileIO::encodedCapacity(0xFFFFFFFFu, 0, 0x40000), 0u);
}

TEST_F(FileIOTest, ForgedDecodedSizeIsRefused) {
    Bytes stored = encode(table(3000));
    stored[4] = 0x7F;  // header claims about 2 GiB
    reader.files["ROOT:forged.xml.e"] = stored;
    Bytes dest(10, 1);
    EXPECT_FALSE(FileIO::readEncodedV("ROOT:forged.xml", dest, 0x40000));
    EXPECT_TRUE(dest.empty());
}

TEST_F(FileIOTest, PlainReadsAndSizes) {
    reader.files["ROOT:a.bin"] = Bytes{1, 2, 3, 4};
    Bytes dest;
    EXPECT_TRUE(FileIO::readV("ROOT:a.bin", dest));
    EXPECT_EQ(dest, (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(FileIO::getFileSize("ROOT:a.bin"), 4u);
    EXPECT_FALSE(FileIO::readV("ROOT:none.bin", dest));
    EXPECT_TRUE(dest.empty());

    std::uint8_t two[2] = {};
    std::uint32_t got = 0;
    EXPECT_TRUE(FileIO::read("ROOT:a.bin", two, 2, &got));
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(two[1], 2);
}

TEST(FileIONoReader, EveryFileIsAbsent) {
    FileIO::IReader* previous = FileIO::setReader(nullptr);
    Bytes dest(3, 3);
    EXPECT_FALSE(FileIO::readEncodedV("ROOT:x.xml", dest, 0x40000));
    EXPECT_EQ(dest.size(), 3u);
    EXPECT_EQ(FileIO::getFileSize("ROOT:x.xml"), 0u);
    EXPECT_EQ(FileIO::getOpenError("ROOT:x.xml"), FileIO::kNoReader);
    FileIO::setReader(previous);
}

}  // namespace
