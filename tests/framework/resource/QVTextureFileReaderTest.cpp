#include "framework/resource/QVTextureFileReader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/DeviceUsage.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVTexture.h"
#include "framework/resource/QVTypedResourceReaders.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"
#include "support/G1tWriter.h"

namespace {

using brisal::ResourceReadArgs;
using brisal::ResourceReaderKind;

class TextureFileReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::resetGpuControls();
        baseline_ = platform::liveGpuObjects();
        device_ = vexa::CreateGraphicsDevice(0, nullptr, nullptr);
    }
    void TearDown() override {
        EXPECT_EQ(device_->GetUsage(vexa::DeviceUsage::StaticTexture), 0u);
        device_->Release();
        EXPECT_EQ(platform::liveGpuObjects(), baseline_);
    }
    vexa::CGraphicsDevice* device_ = nullptr;
    size_t baseline_ = 0;
};

TEST_F(TextureFileReaderTest, RegisteredAsTheTextureReader) {
    brisal::setResourceReader(ResourceReaderKind::Texture, nullptr);
    brisal::registerTypedResourceReaders();
    EXPECT_EQ(brisal::getResourceReader(ResourceReaderKind::Texture), &brisal::readTextureFile);
}

// Every texture of the file becomes an image sharing its resource; the
// bytes count once, as static textures, until the resource goes.
TEST_F(TextureFileReaderTest, FileBecomesImagesWithTheRequestLimits) {
    testsupport::G1tTexture a, b;
    a.format = 0;
    a.widthExp = a.heightExp = 3;
    a.mips = 4;
    b.type = 1;
    b.format = 6;
    b.widthExp = 2;
    b.mips = 1;
    const auto subsA = testsupport::fillG1tPixels(a, 1);
    testsupport::fillG1tPixels(b, 2);
    testsupport::G1tFile file;
    file.textures = {a, b};
    const std::vector<uint8_t> bytes = testsupport::writeG1t(file);
    vexa::CMemoryInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    ResourceReadArgs args;
    args.firstMip = 1;   // drop one level
    args.mipCount = 12;  // largest exponent kept
    args.entrySize = uint32_t(bytes.size());
    auto* texture = dynamic_cast<brisal::QVTexture*>(brisal::readTextureFile(&stream, args));
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->getImages().size(), 2u);
    vexa::CTexture* first = texture->getFirstImage();
    EXPECT_EQ(first->GetWidth(), 4u);
    EXPECT_EQ(first->GetMipLevels(), 3u);
    const platform::GpuSubresource* level = first->Resource()->subresource(0);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(std::memcmp(level->bytes.data(), a.pixels.data() + subsA[1].offset, subsA[1].bytes), 0);
    EXPECT_EQ(texture->getImages()[1]->body.Kind(), uint32_t(vexa::kTextureCube));
    const uint64_t expected = first->GetByteSize() + texture->getImages()[1]->GetByteSize();
    EXPECT_EQ(device_->GetUsage(vexa::DeviceUsage::StaticTexture), expected);
    texture->Release();
}

TEST_F(TextureFileReaderTest, RefusedFileGivesNothing) {
    const uint8_t bytes[] = {'G', 'T', '1', 'G', '0', '1', '0', '0'};
    vexa::CMemoryInputStream stream;
    stream.Open(bytes, 0, sizeof bytes);
    EXPECT_EQ(brisal::readTextureFile(&stream, ResourceReadArgs{}), nullptr);
}

}  // namespace
