#include <gtest/gtest.h>

#include <cstdint>

#include "DeviceObjectsFixture.h"
#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/CTextureBlock.h"

namespace {

using namespace platform;
using vexa::DeviceUsage;

class TextureBlockTest : public DeviceObjectsTest {
protected:
    // A 2D body of engine format 0 over a fresh GPU texture and its view.
    void fill(vexa::CTextureBody& body, uint32_t w, uint32_t h) {
        GpuTextureDesc d;
        d.width = w;
        d.height = h;
        d.format = gpufmt::R8G8B8A8_UNORM;
        d.bindFlags = GpuBindShaderResource;
        GpuTexture* t = nullptr;
        ASSERT_EQ(device_->gpu()->createTexture(d, nullptr, &t), GPU_OK);
        GpuView* v = nullptr;
        ASSERT_EQ(device_->gpu()->createShaderView(t, nullptr, &v), GPU_OK);
        body.resource = t;
        body.linearView = v;
        body.width = uint16_t(w);
        body.height = uint16_t(h);
        body.desc = vexa::CTextureBody::PackDesc(0, vexa::kTexture2D, 1, false);
    }
};

TEST_F(TextureBlockTest, ListsViewABlockThatLivesWhileAnyListHoldsIt) {
    vexa::CTextureBlock* block = device_->CreateTextureBlock(3, 20);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(device_->TextureBlockCount(), 1u);
    EXPECT_EQ(block->count(), 3u);
    EXPECT_EQ(block->GetExtraData(), static_cast<void*>(block->body(2) + 1));
    EXPECT_EQ(block->body(3), nullptr);
    fill(*block->body(0), 16, 8);
    fill(*block->body(2), 4, 4);

    vexa::CTextureList* list = device_->CreateTextureListOver(block);
    ASSERT_NE(list, nullptr);
    block->Release();  // the list's reference keeps it
    EXPECT_EQ(list->count(), 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(list->entry(i), block->body(i));
    EXPECT_EQ(list->byteSize(), 16u * 8 * 4 + 4u * 4 * 4);
    EXPECT_EQ(total(DeviceUsage::StaticTexture), int64_t(list->byteSize()));

    vexa::CTextureList* clone = vexa::CTextureList::Clone(*list);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->block(), block);
    EXPECT_EQ(clone->entry(2), block->body(2));
    EXPECT_EQ(clone->byteSize(), 0u) << "the bytes count once";
    list->Release();
    EXPECT_EQ(total(DeviceUsage::StaticTexture), 0);
    EXPECT_EQ(device_->TextureBlockCount(), 1u) << "the clone still holds the block";
    clone->Release();
    EXPECT_EQ(device_->TextureBlockCount(), 0u);
    // The fixture checks that the bodies' GPU objects went with the block.
}

TEST_F(TextureBlockTest, AListOfEmptyEntries) {
    vexa::CTextureList* list = device_->CreateTextureList(4);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 4u);
    EXPECT_EQ(list->block(), nullptr);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(list->entry(i), nullptr);
    vexa::CTexture* t = device_->CreateTexture2D(4, 4, 1, 0, 0);
    ASSERT_NE(t, nullptr);
    list->setEntry(1, &t->body);
    list->setEntry(9, &t->body);  // outside: ignored
    EXPECT_EQ(list->entry(1), &t->body);
    vexa::CTextureList* clone = vexa::CTextureList::Clone(*list);
    EXPECT_EQ(clone->entry(1), &t->body);
    clone->Release();
    list->Release();
    t->Release();
}

TEST_F(TextureBlockTest, RenderSurfacesCountTheirBytesUnlessATextureHoldsThem) {
    vexa::CRenderSurface* depth = device_->CreateDepthSurface(20, 10, 5, 0);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->GetByteSize(), 20u * 10 * 4);
    EXPECT_EQ(total(DeviceUsage::DynamicTexture), 800);
    EXPECT_EQ(depth->GetScreenRects()[0].width, 20);
    EXPECT_EQ(depth->GetRects()[0].height, 10);
    EXPECT_EQ(depth->GetRects()[1].width, 0);
    depth->AddRef();
    EXPECT_EQ(depth->Release(), 1);
    EXPECT_EQ(total(DeviceUsage::DynamicTexture), 800);
    depth->Release();
    EXPECT_EQ(total(DeviceUsage::DynamicTexture), 0);

    vexa::CTexture* target = device_->CreateRenderTexture(8, 8, 2, 0, 0, true);
    ASSERT_NE(target, nullptr);
    vexa::CRenderSurface* level1 = target->Surface(1);
    ASSERT_NE(level1, nullptr);
    EXPECT_TRUE(level1->embedded());
    EXPECT_EQ(level1->owner(), target);
    EXPECT_TRUE(level1->sRGB());
    EXPECT_EQ(level1->width(), 4u);
    const int64_t before = total(DeviceUsage::DynamicTexture);
    // The last release of a surface in a texture's table only resets it.
    EXPECT_EQ(level1->Release(), 0);
    EXPECT_EQ(level1->GetRefCount(), 1);
    EXPECT_EQ(target->Surface(1), level1);
    EXPECT_EQ(total(DeviceUsage::DynamicTexture), before);
    target->Release();
}

}  // namespace
