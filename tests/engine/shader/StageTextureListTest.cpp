#include <gtest/gtest.h>

#include "../graphics/DeviceObjectsFixture.h"
#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CGpuBuffer.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTypeTable.h"
#include "engine/shader/StageTextureList.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;

// Value v resolves to the handle kind 2, slot v, index v + 100 (0 for 0).
struct SlotResolver : CStageTextureResolver {
    std::uint32_t ResolveHandle(std::uint64_t v) override {
        return v ? 0x20000000u | std::uint32_t(v) << 16 | std::uint32_t(v + 100) : 0;
    }
    void Destroy() override {}
};

TEST(StageTextureList, EntriesOfTheStageFillFromTheirValueBlocks) {
    testsupport::TestAllocator heap;
    SlotResolver resolver;
    S_STAGE_TEXTURE_LIST* list = CreateStageTextureList(3, &resolver, &heap);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(resolver.GetRefCount(), 2);
    // Entry 1 has no pixel slot; entry 3's value is 0; entry 4 lies beyond
    // every block.
    const S_TEXTURE_PARAMETER_ENTRY entries[] = {
        {{-1, 0, -1, -1, -1, -1}}, {{0, -1, -1, -1, -1, -1}}, {{-1, 1, -1, -1, -1, -1}},
        {{-1, 2, -1, -1, -1, -1}}, {{-1, 3, -1, -1, -1, -1}},
    };
    const std::uint64_t older[] = {5, 6}, newer[] = {7, 0};
    const S_TEXTURE_VALUE_BLOCK first{nullptr, 0, 2, older};
    const S_TEXTURE_VALUE_BLOCK second{&first, 2, 2, newer};
    const S_TEXTURE_PARAMETER_GROUP group{5, entries, &second};
    std::uint32_t at = 0;
    EXPECT_TRUE(FillStageTextureList(1, list, group, &at, 0b01101));  // entries 0, 2, 3
    EXPECT_EQ(at, 3u);
    const S_STAGE_TEXTURE_RECORD* r = list->records();
    EXPECT_EQ(r[0].handle, 0x20050069u);
    EXPECT_EQ(r[0].view, 0x20010069u);
    EXPECT_EQ(r[0].slot, 5u);
    EXPECT_EQ(r[1].handle, 0x2007006Bu);
    EXPECT_EQ(r[2].handle, 0u);
    EXPECT_EQ(r[2].view, 0u);
    EXPECT_EQ(r[2].slot, 0u);
    // Full: the next entry the stage uses fails the fill.
    EXPECT_FALSE(FillStageTextureList(1, list, group, &at, 0b10000));
    at = 2;
    EXPECT_TRUE(FillStageTextureList(1, list, group, &at, 0b10000));
    EXPECT_EQ(list->records()[2].handle, 0u) << "no block holds entry 4";
    // The vertex stage takes only entry 1.
    at = 0;
    EXPECT_TRUE(FillStageTextureList(0, list, group, &at, ~0ull));
    EXPECT_EQ(at, 1u);
    EXPECT_EQ(list->records()[0].slot, 6u);
    DestroyStageTextureList(list, &heap);
    EXPECT_EQ(resolver.GetRefCount(), 1);
    EXPECT_EQ(heap.live, 0);
}

class RenderTextureArrayTest : public DeviceObjectsTest {};

TEST_F(RenderTextureArrayTest, MadeWholeOrNotAtAll) {
    testsupport::TestAllocator heap;
    EXPECT_EQ(CreateRenderTextureArray(device_, 0, 8, 8, 1, 1, 0, false, &heap), nullptr);
    EXPECT_EQ(CreateRenderTextureArray(device_, 2, 0, 8, 1, 1, 0, false, &heap), nullptr);
    EXPECT_EQ(CreateRenderTextureArray(device_, 2, 8, 0, 1, 1, 0, false, &heap), nullptr);
    EXPECT_EQ(heap.live, 0);
    CRenderTextureArray* array = CreateRenderTextureArray(device_, 3, 8, 4, 1, 1, 0, false, &heap);
    ASSERT_NE(array, nullptr);
    ASSERT_EQ(array->count, 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        ASSERT_NE(array->textures()[i], nullptr);
        EXPECT_EQ(array->textures()[i]->GetWidth(), 8u);
    }
    array->Release();
    EXPECT_EQ(heap.live, 0);
}

TEST_F(RenderTextureArrayTest, MaterialTableBuffersOnlyForProgramsWithAGBufferLayout) {
    testsupport::TestAllocator heap;
    for (bool layout : {true, false}) {
        testsupport::ProgramDesc d = testsupport::sampleProgram(testsupport::ProgramForm::S2G3000);
        d.accessories = {{layout ? "GBufferLayout" : "Elsewhere", 0, {{"MaterialTableSlot", 3}}}};
        const std::vector<std::uint8_t> file = testsupport::writeShaderProgram(d);
        CMemoryInputStream stream;
        stream.Open(file.data(), 0, file.size());
        CShaderProgram* p = CShaderProgram::LoadTables(&stream, &heap);
        ASSERT_NE(p, nullptr);
        CGpuBuffer* buffer = CreateMaterialTableBuffer(device_, 10, p, platform::GpuUsageDefault,
                                                       platform::GpuBindShaderResource);
        EXPECT_EQ(buffer != nullptr, layout);
        if (buffer) {
            EXPECT_EQ(buffer->size(), 40u);
            buffer->Release();
        }
        EXPECT_EQ(CreateMaterialTableBuffer(device_, 0, p, platform::GpuUsageDefault, platform::GpuBindShaderResource),
                  nullptr);
        p->Release();
    }
    EXPECT_EQ(heap.live, 0);
}

}  // namespace
