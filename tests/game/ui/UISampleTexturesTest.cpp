// The sample data's UI textures, made by the build from readable picture
// sources, read back through the texture reader the resource manager uses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVTexture.h"
#include "framework/resource/QVTextureFileReader.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"
#include "support/SampleData.h"

namespace {

class UISampleTexturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::resetGpuControls();
        device_ = vexa::CreateGraphicsDevice(0, nullptr, nullptr);
    }
    void TearDown() override { device_->Release(); }

    brisal::QVTexture* read(const char* name) {
        const std::filesystem::path file = testsupport::sampleDataRoot() / "Data/x64/Res_CMN/ui" / name;
        std::ifstream in(file, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
        EXPECT_FALSE(bytes_.empty()) << file << ": build the sample_textures target first";
        vexa::CMemoryInputStream stream;
        stream.Open(bytes_.data(), 0, bytes_.size());
        brisal::ResourceReadArgs args;
        args.entrySize = std::uint32_t(bytes_.size());
        return dynamic_cast<brisal::QVTexture*>(brisal::readTextureFile(&stream, args));
    }
    // RGBA bytes of texel (x, y) of the top level.
    static std::uint32_t texel(vexa::CTexture* t, std::uint32_t x, std::uint32_t y) {
        const platform::GpuSubresource* level = t->Resource()->subresource(0);
        const std::uint8_t* p = level->bytes.data() + y * level->rowPitch + x * 4;
        return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    }

    vexa::CGraphicsDevice* device_ = nullptr;
    std::vector<char> bytes_;
};

TEST_F(UISampleTexturesTest, PicturesKeepTheirSizesAndColours) {
    brisal::QVTexture* common = read("ui_common.g1t");
    ASSERT_NE(common, nullptr);
    ASSERT_EQ(common->getImages().size(), 2u);
    vexa::CTexture* frame = common->getImages()[0];
    EXPECT_EQ(frame->GetWidth(), 16u);
    EXPECT_EQ(frame->GetHeight(), 16u);
    EXPECT_EQ(texel(frame, 0, 0), 0xf0f0f0ffu);
    EXPECT_EQ(texel(frame, 1, 1), 0x00000000u);
    EXPECT_EQ(texel(frame, 3, 3), 0x1c2a44e0u);
    EXPECT_EQ(common->getImages()[1]->GetWidth(), 8u);
    common->Release();

    brisal::QVTexture* gauge = read("ui_gauge.g1t");
    ASSERT_NE(gauge, nullptr);
    ASSERT_EQ(gauge->getImages().size(), 2u);
    EXPECT_EQ(gauge->getImages()[1]->GetWidth(), 32u);
    EXPECT_EQ(gauge->getImages()[1]->GetHeight(), 4u);
    EXPECT_EQ(texel(gauge->getImages()[1], 5, 0), 0x90f0a0ffu);  // rows run top first
    EXPECT_EQ(texel(gauge->getImages()[1], 5, 3), 0x48d060ffu);
    gauge->Release();
}

}  // namespace
