#include "engine/graphics/TgaImageReader.h"

#include <gtest/gtest.h>

#include <string>

#include "DeviceObjectsFixture.h"
#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CTexture.h"
#include "support/TgaWriter.h"

namespace {

using testsupport::TgaImage;
using vexa::CTgaImageReader;

// A 3 x 2 picture, top-left first, as (blue, green, red, alpha). Its blue
// channel (the grey of greyscale images) repeats enough for run-length data
// to stay within 1.3 times the raw size.
constexpr uint8_t kPicture[2][3][4] = {
    {{0x10, 0x20, 0x30, 0x40}, {0x10, 0x21, 0x31, 0x41}, {0x10, 0x20, 0x30, 0x40}},
    {{0x12, 0x22, 0x32, 0x42}, {0x12, 0x22, 0x32, 0x42}, {0x13, 0x23, 0x33, 0x43}},
};

// Stores the picture as `type` with `bits` per pixel in the descriptor's
// orientation, and gives the pixels the reader should produce (BGRA).
TgaImage store(uint8_t type, uint8_t bits, uint8_t descriptor, std::vector<uint8_t>* expected) {
    TgaImage image;
    image.imageType = type;
    image.width = 3;
    image.height = 2;
    image.pixelBits = bits;
    image.descriptor = descriptor;
    image.id = {'i', 'd'};
    const uint32_t base = type & 7u, bpp = bits / 8u;
    if (base == 1) {
        image.colourMapType = 1;
        image.mapEntryBits = 32;
        image.mapLength = 4;
        for (int i = 0; i < 4; ++i) image.map.insert(image.map.end(), kPicture[i / 2 % 2][i == 3 ? 2 : i % 2], kPicture[i / 2 % 2][i == 3 ? 2 : i % 2] + 4);
    }
    expected->clear();
    std::vector<uint8_t> raw;
    for (int fileRow = 0; fileRow < 2; ++fileRow) {
        const int y = descriptor & 0x20 ? fileRow : 1 - fileRow;
        for (int i = 0; i < 3; ++i) {
            const int x = descriptor & 0x10 ? 2 - i : i;
            const uint8_t* p = kPicture[y][x];
            if (base == 1) {
                // Map entries: 0 = (0,0), 1 = (0,1), 2 = (1,0), 3 = (1,2).
                const uint8_t index = y == 0 ? (x == 1 ? 1 : 0) : (x == 2 ? 3 : 2);
                raw.push_back(index);
                if (bpp == 2) raw.push_back(0);
            } else if (base == 2) {
                raw.insert(raw.end(), p, p + bpp);
            } else {
                raw.push_back(p[0]);
                if (bpp == 2) raw.push_back(p[3]);
            }
        }
    }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint8_t* p = kPicture[y][x];
            if (base == 3) {
                expected->insert(expected->end(), {p[0], p[0], p[0], uint8_t(bpp == 2 ? p[3] : 255)});
            } else {
                const bool alpha = base == 1 || bpp == 4;
                expected->insert(expected->end(), {p[0], p[1], p[2], uint8_t(alpha ? p[3] : 255)});
            }
        }
    image.data = type & 8 ? testsupport::tgaRunLength(raw, bpp) : raw;
    return image;
}

bool decode(const std::vector<uint8_t>& bytes, std::vector<uint8_t>* out, uint32_t order = vexa::kTgaBGRA,
            uint32_t pitch = 0) {
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    CTgaImageReader reader;
    if (!reader.OpenImage(&stream, false)) return false;
    const uint32_t w = uint32_t(reader.Header().width), h = uint32_t(reader.Header().height);
    if (!pitch) pitch = w * 4;
    out->assign(size_t(pitch) * h, 0xEE);
    return reader.DecodeImage(out->data(), out->size(), pitch, order);
}

struct TypeCase {
    const char* name;
    uint8_t type, bits;
};

class TgaTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TgaTypes, EveryOrientationDecodesToThePicture) {
    for (uint8_t descriptor : {0x00, 0x10, 0x20, 0x30}) {
        std::vector<uint8_t> expected, got;
        const TgaImage image = store(GetParam().type, GetParam().bits, descriptor, &expected);
        ASSERT_TRUE(decode(testsupport::writeTga(image), &got)) << "descriptor " << int(descriptor);
        EXPECT_EQ(got, expected) << "descriptor " << int(descriptor);
    }
}

const TypeCase kTypes[] = {
    {"ColourMapped", 1, 8},      {"ColourMapped16BitIndex", 1, 16}, {"TrueColour24", 2, 24},
    {"TrueColour32", 2, 32},     {"Greyscale", 3, 8},               {"GreyscaleAlpha", 3, 16},
    {"RleColourMapped", 9, 8},   {"RleTrueColour24", 10, 24},       {"RleTrueColour32", 10, 32},
    {"RleGreyscale", 11, 8},     {"RleGreyscaleAlpha", 11, 16},
};

INSTANTIATE_TEST_SUITE_P(Tga, TgaTypes, ::testing::ValuesIn(kTypes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TgaImage, ChannelOrdersAndRowPitch) {
    std::vector<uint8_t> expected, got;
    const std::vector<uint8_t> bytes = testsupport::writeTga(store(2, 32, 0x20, &expected));
    ASSERT_TRUE(decode(bytes, &got, vexa::kTgaRGBA, 16));
    EXPECT_EQ(got[0], 0x30);
    EXPECT_EQ(got[2], 0x10);
    EXPECT_EQ(got[3], 0x40);
    EXPECT_EQ(got[12], 0xEE);  // past the row: untouched
    EXPECT_EQ(got[16], 0x32);  // second row at the pitch
    ASSERT_TRUE(decode(bytes, &got, vexa::kTgaARGB));
    EXPECT_EQ((std::vector<uint8_t>(got.begin(), got.begin() + 4)), (std::vector<uint8_t>{0x40, 0x30, 0x20, 0x10}));
}

TEST(TgaImage, SmallCasesOfTheFormat) {
    // 2 x 2 bottom-up: the first row out is the file's second row.
    TgaImage image;
    image.width = image.height = 2;
    image.data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::vector<uint8_t> got;
    ASSERT_TRUE(decode(testsupport::writeTga(image), &got));
    EXPECT_EQ((std::vector<uint8_t>(got.begin(), got.begin() + 8)), (std::vector<uint8_t>{7, 8, 9, 255, 10, 11, 12, 255}));
    // Packet 0x83 repeats its pixel four times.
    image.imageType = 10;
    image.data = {0x83, 1, 2, 3};
    ASSERT_TRUE(decode(testsupport::writeTga(image), &got));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[size_t(i) * 4 + 2], 3);
    // Grey 0x40.
    image.imageType = 3;
    image.pixelBits = 8;
    image.data = {0x40, 0x40, 0x40, 0x40};
    ASSERT_TRUE(decode(testsupport::writeTga(image), &got));
    EXPECT_EQ((std::vector<uint8_t>(got.begin(), got.begin() + 4)), (std::vector<uint8_t>{0x40, 0x40, 0x40, 255}));
}

// A run reaching past the image is cut at the image's end.
TEST(TgaImage, RunLengthStopsAtTheImageSize) {
    TgaImage image;
    image.imageType = 11;
    image.pixelBits = 8;
    image.width = 16;
    image.height = 1;
    image.data = {0x8E, 5, 0xFF, 9};  // 15 pixels, then a run of 128
    std::vector<uint8_t> got;
    ASSERT_TRUE(decode(testsupport::writeTga(image), &got, vexa::kTgaBGRA, 72));
    EXPECT_EQ(got[14 * 4], 5);
    EXPECT_EQ(got[15 * 4], 9);
    EXPECT_EQ(got[16 * 4], 0xEE);
}

struct BadCase {
    const char* name;
    void (*change)(TgaImage&, std::vector<uint8_t>&);
};

class TgaMalformed : public ::testing::TestWithParam<BadCase> {};

TEST_P(TgaMalformed, FailsCleanly) {
    std::vector<uint8_t> expected;
    TgaImage image = store(1, 8, 0, &expected);
    std::vector<uint8_t> bytes = testsupport::writeTga(image);
    GetParam().change(image, bytes);
    std::vector<uint8_t> got;
    EXPECT_FALSE(decode(bytes, &got));
}

#define BAD(name, ...) {name, [](TgaImage & image, std::vector<uint8_t> & bytes) __VA_ARGS__}
const BadCase kBad[] = {
    BAD("ShortHeader", { bytes.resize(17); }),
    BAD("ZeroWidth", { image.width = 0; bytes = testsupport::writeTga(image); }),
    BAD("NegativeHeight", { image.height = -2; bytes = testsupport::writeTga(image); }),
    BAD("UnknownType", { image.imageType = 5; bytes = testsupport::writeTga(image); }),
    BAD("SixteenBitTrueColour", {
        image.imageType = 2;
        image.pixelBits = 16;
        image.colourMapType = 0;
        image.map.clear();
        image.data.assign(12, 1);
        bytes = testsupport::writeTga(image);
    }),
    BAD("SixteenBitMapEntries", {
        image.mapEntryBits = 16;
        image.map.resize(8);
        bytes = testsupport::writeTga(image);
    }),
    BAD("IndexOutsideTheMap", { image.data[4] = 4; bytes = testsupport::writeTga(image); }),
    BAD("TruncatedPixels", { bytes.pop_back(); }),
    BAD("TruncatedMap", { bytes.resize(18 + 2 + 7); }),
    BAD("RunLengthEndsEarly", {
        image.imageType = 9;
        image.data = {0x82, 1};
        bytes = testsupport::writeTga(image);
    }),
    BAD("RunLengthTooLong", {
        image.imageType = 9;
        image.data = testsupport::tgaRunLength(image.data, 1);
        image.data.resize(image.data.size() + 64, 0);
        bytes = testsupport::writeTga(image);
    }),
    BAD("LiteralPastTheData", {
        image.imageType = 9;
        image.data = {0x05, 1, 2};
        bytes = testsupport::writeTga(image);
    }),
};
#undef BAD

INSTANTIATE_TEST_SUITE_P(Tga, TgaMalformed, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TgaImage, RefusesBadDestinations) {
    std::vector<uint8_t> expected;
    const std::vector<uint8_t> bytes = testsupport::writeTga(store(2, 24, 0, &expected));
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    CTgaImageReader reader;
    ASSERT_TRUE(reader.OpenImage(&stream, false));
    std::vector<uint8_t> out(24);
    EXPECT_FALSE(reader.DecodeImage(out.data(), 23, 12, vexa::kTgaBGRA));  // too small
    EXPECT_FALSE(reader.DecodeImage(out.data(), 24, 8, vexa::kTgaBGRA));   // pitch below a row
    EXPECT_FALSE(reader.DecodeImage(out.data(), 24, 12, 3));               // no such order
    EXPECT_TRUE(reader.DecodeImage(out.data(), 24, 12, vexa::kTgaBGRA));
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), std::vector<uint8_t>(expected.begin(), expected.begin() + 4));
}

using TgaTextureTest = DeviceObjectsTest;

TEST_F(TgaTextureTest, ImageBecomesAnSrgbTexture) {
    std::vector<uint8_t> expected;
    const std::vector<uint8_t> bytes = testsupport::writeTga(store(10, 32, 0, &expected));
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    vexa::CTexture* texture = vexa::CreateTextureFromImage(device_, &stream);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 3u);
    EXPECT_EQ(texture->GetFormat(), 1u);
    EXPECT_TRUE(texture->body.IsSRGB());
    EXPECT_EQ(texture->body.sampling, (vexa::kSamplingNoMips & 0x3F0) | 0x9405);
    const platform::GpuSubresource* level = texture->Resource()->subresource(0);
    ASSERT_NE(level, nullptr);
    for (uint32_t y = 0; y < 2; ++y)
        EXPECT_EQ(std::vector<uint8_t>(level->bytes.begin() + y * level->rowPitch,
                                       level->bytes.begin() + y * level->rowPitch + 12),
                  std::vector<uint8_t>(expected.begin() + y * 12, expected.begin() + y * 12 + 12));
    texture->Release();
}

TEST_F(TgaTextureTest, NoTextureForABadImage) {
    TgaImage image;
    image.width = 4096;
    image.height = 4096;
    image.data = {1, 2, 3};  // far short of the stated size
    const std::vector<uint8_t> bytes = testsupport::writeTga(image);
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    const uint32_t errors = device_->ErrorCount();
    EXPECT_EQ(vexa::CreateTextureFromImage(device_, &stream), nullptr);
    EXPECT_EQ(device_->ErrorCount(), errors);
}

}  // namespace
