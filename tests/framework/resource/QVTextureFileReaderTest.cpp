#include "framework/resource/QVTextureFileReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ResourceTestSupport.h"

#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/DeviceUsage.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVResourceNode.h"
#include "framework/resource/QVTexture.h"
#include "framework/resource/QVTypedResourceReaders.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceObjects.h"
#include "support/G1tWriter.h"
#include "support/ResourceContainerWriter.h"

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

// Field textures are sampled anisotropically and character textures with
// a LOD bias of -2, whatever their files say; plain reads keep the file's.
TEST_F(TextureFileReaderTest, PackPurposesAdjustTheSamplingOfEveryImage) {
    testsupport::G1tTexture t;
    t.widthExp = t.heightExp = 2;
    t.mips = 2;
    // U wrap-clamp 1, V mirror 2; magnification linear, minification
    // point, mip point; anisotropy code 5.
    t.sampling[0] = 0x21;
    t.sampling[1] = 0x10;
    t.sampling[2] = 0x10;
    t.sampling[3] = 5;
    testsupport::fillG1tPixels(t, 3);
    testsupport::G1tFile file;
    file.textures = {t, t};
    const std::vector<uint8_t> bytes = testsupport::writeG1t(file);
    struct Case {
        brisal::ResourceReadPurpose purpose;
        uint16_t sampling, flags;
        float lodBias;
    };
    const uint16_t fileSampling = 1 | 2 << 2 | 1 << 4 | 1 << 10 | 0 << 12 | 1 << 14;
    const uint16_t fileFlags = 5 | 3 << 4;
    const Case cases[] = {
        {brisal::ResourceReadPurpose::Plain, fileSampling, fileFlags, 0.0f},
        {brisal::ResourceReadPurpose::FieldTexture, uint16_t((fileSampling & 0x3FF) | 0xA800),
         uint16_t((fileFlags & 0xFFFA) | 2), 0.0f},
        {brisal::ResourceReadPurpose::CharaTexture, fileSampling, fileFlags, -2.0f},
        {brisal::ResourceReadPurpose::CharaModel, fileSampling, fileFlags, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.purpose));
        vexa::CMemoryInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        ResourceReadArgs args;
        args.purpose = c.purpose;
        args.entrySize = uint32_t(bytes.size());
        auto* texture = dynamic_cast<brisal::QVTexture*>(brisal::readTextureFile(&stream, args));
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->getImages().size(), 2u);
        for (vexa::CTexture* image : texture->getImages()) {
            EXPECT_EQ(image->body.sampling, c.sampling);
            EXPECT_EQ(image->body.flags, c.flags);
            EXPECT_EQ(image->body.lodBias, c.lodBias);
        }
        texture->Release();
    }
}

TEST_F(TextureFileReaderTest, RefusedFileGivesNothing) {
    const uint8_t bytes[] = {'G', 'T', '1', 'G', '0', '1', '0', '0'};
    vexa::CMemoryInputStream stream;
    stream.Open(bytes, 0, sizeof bytes);
    EXPECT_EQ(brisal::readTextureFile(&stream, ResourceReadArgs{}), nullptr);
}

// A texture pack publishes one texture resource per ".g1t" entry, each read
// within its entry's bytes.
class TexturePackTest : public restest::ResourceFixture {
protected:
    void SetUp() override {
        platform::resetGpuControls();
        baseline_ = platform::liveGpuObjects();
        device_ = vexa::CreateGraphicsDevice(0, nullptr, nullptr);
        restest::ResourceFixture::SetUp();
        brisal::registerTextureReader();
    }
    void TearDown() override {
        restest::ResourceFixture::TearDown();
        brisal::setResourceReader(ResourceReaderKind::Texture, nullptr);
        EXPECT_EQ(device_->GetUsage(vexa::DeviceUsage::StaticTexture), 0u);
        device_->Release();
        EXPECT_EQ(platform::liveGpuObjects(), baseline_);
    }
    vexa::CGraphicsDevice* device_ = nullptr;
    size_t baseline_ = 0;
};

TEST_F(TexturePackTest, EveryEntryBecomesATexture) {
    auto file = [](uint8_t format, uint8_t exp, uint32_t seed) {
        testsupport::G1tTexture t;
        t.format = format;
        t.widthExp = t.heightExp = exp;
        testsupport::fillG1tPixels(t, seed);
        testsupport::G1tFile f;
        f.textures = {t};
        const std::vector<uint8_t> bytes = testsupport::writeG1t(f);
        return std::string(bytes.begin(), bytes.end());
    };
    testsupport::ResourceContainerWriter w(1);
    std::string broken = file(0, 2, 3);
    broken.resize(broken.size() - 1);
    w.add("a.g1t", file(0, 2, 1)).add("b.g1t", file(6, 3, 2)).add("c.g1t", broken);
    writeRes("pack/tex.brisal", w.build());
    const brisal::S_RSC_TEXTURE_PARAM block{0, 0, 12, 0, 0};
    brisal::QVResourceNode* pack = brisal::QVResourceManager::enqCreateResource(
        "pack/tex.brisal", 0, brisal::QVResourceCreator::createCallback_CTexContextPack, &block, sizeof block, 0);
    ASSERT_NE(pack, nullptr);
    brisal::QVResourceManager::serviceChannel(0);
    ASSERT_GE(pack->children.size(), 2u);
    auto* a = dynamic_cast<brisal::QVTexture*>(pack->children[0]->getData());
    auto* b = dynamic_cast<brisal::QVTexture*>(pack->children[1]->getData());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getFirstImage()->GetWidth(), 4u);
    EXPECT_EQ(b->getFirstImage()->GetFormat(), 6u);
    // The short entry makes no texture.
    for (size_t i = 2; i < pack->children.size(); ++i) EXPECT_EQ(pack->children[i]->getData(), nullptr);
    EXPECT_GT(device_->GetUsage(vexa::DeviceUsage::StaticTexture), 0u);
}

}  // namespace
