#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderDecorator.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "framework/resource/QVResourceCreatorShader.h"
#include "framework/resource/QVResourceNode.h"
#include "framework/resource/QVShaderRequest.h"
#include "platform/DebugOutput.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using brisal::QVResourceCreator;
using brisal::QVShaderRequest;

bool gCreatorShaderInitResult = true;

class CreatorTestShader : public vexa::CShader {
public:
    explicit CreatorTestShader(vexa::CShaderContext* context) : vexa::CShader(context) {}
    bool InitializeParameters() override { return gCreatorShaderInitResult; }
};

struct CreatorTestAccessory : vexa::CShaderAccessory {};

struct CreatorTestAccessoryCreator : vexa::CShaderAccessoryCreator {
    CreatorTestAccessoryCreator() : vexa::CShaderAccessoryCreator("CreatorTestAccessory") {}
    std::uint32_t GetSize(const vexa::S_SHADER_ACCESSORY_DESC*) override { return sizeof(CreatorTestAccessory); }
    vexa::CShaderAccessory* Construct(void* memory, const vexa::S_SHADER_ACCESSORY_DESC*,
                                      vexa::CShaderProgram*) override {
        return new (memory) CreatorTestAccessory();
    }
};

const vexa::S_SHADER_PARAMETER_DESC kCreatorShared[] = {{"vCreatorShared", 2, vexa::kParamFloat4, 0}};

std::vector<std::uint8_t> creatorProgram(std::vector<testsupport::ProgramAccessory> accessories) {
    testsupport::ProgramDesc d = testsupport::sampleProgram(testsupport::ProgramForm::S2G3000);
    d.accessories = std::move(accessories);
    return testsupport::writeShaderProgram(d);
}

TEST(ShaderRequestBlock, PacksInOrderAndRefusesBlocksThatDoNotFit) {
    auto* device = reinterpret_cast<vexa::CGraphicsDevice*>(0x10);
    auto* mapper = reinterpret_cast<vexa::CShadowMapper*>(0x20);
    auto* allocator = reinterpret_cast<vexa::IMemoryAllocator*>(0x30);
    auto* table = reinterpret_cast<vexa::CShaderParameterSet*>(0x40);

    QVShaderRequest::Arguments in;
    in.device = device;
    in.mapper = mapper;
    in.allocator = allocator;
    in.tableCount = 2;
    in.tables[0] = table;
    in.tables[1] = table + 1;
    QVShaderRequest request;
    ASSERT_EQ(request.pack(in), 48u);
    // Device slot 1, mapper 2, allocator 3, two tables from 4; size 48.
    EXPECT_EQ(std::uint32_t(request.slots[0]), 48u | 1u << 8 | 1u << 9 | 3u << 12 | 2u << 15 | 4u << 18 | 2u << 21);
    QVShaderRequest::Arguments out;
    ASSERT_TRUE(QVShaderRequest::unpack(request.slots, 48, out));
    EXPECT_TRUE(out.createPrograms);
    EXPECT_EQ(out.device, device);
    EXPECT_EQ(out.mapper, mapper);
    EXPECT_EQ(out.allocator, allocator);
    EXPECT_EQ(out.context, nullptr);
    ASSERT_EQ(out.tableCount, 2u);
    EXPECT_EQ(out.tables[1], table + 1);

    // Absent arguments take no slot.
    QVShaderRequest bare;
    ASSERT_EQ(bare.pack(QVShaderRequest::Arguments{}), 8u);
    EXPECT_EQ(std::uint32_t(bare.slots[0]), 8u | 1u << 8);
    QVShaderRequest::Arguments many;
    many.tableCount = 8;
    EXPECT_EQ(bare.pack(many), 0u);

    const auto withHeader = [&](std::uint32_t header) {
        std::uint64_t copy[QVShaderRequest::kMaxSlots];
        std::memcpy(copy, request.slots, sizeof copy);
        copy[0] = header;
        return QVShaderRequest::unpack(copy, 48, out);
    };
    EXPECT_FALSE(withHeader(56u)) << "longer than the block given";
    EXPECT_FALSE(withHeader(20u)) << "not whole slots";
    EXPECT_FALSE(withHeader(16u | 3u << 9)) << "device slot outside";
    EXPECT_FALSE(withHeader(24u | 2u << 15 | 2u << 18)) << "tables run past the end";
    EXPECT_FALSE(withHeader(24u | 1u << 15)) << "tables without a first slot";
    EXPECT_FALSE(QVShaderRequest::unpack(request.slots, 4, out));
    EXPECT_FALSE(QVShaderRequest::unpack(nullptr, 8, out));
}

// Each creation outcome leaves the allocators balanced once the shader (if
// any) is released.
TEST(ShaderCreationCallback, BuildsPlainOrDecoratedShadersAndFailsCleanly) {
    static CreatorTestAccessoryCreator creator;
    vexa::CGraphicsDevice* device = vexa::CreateGraphicsDevice(0, nullptr, nullptr);
    ASSERT_NE(device, nullptr);
    testsupport::TestAllocator heap;
    vexa::S_SHADER_PARAMETER_BLOCK block;
    block.Link(nullptr, kCreatorShared, 1);

    const std::vector<std::uint8_t> plain = creatorProgram({});
    const std::vector<std::uint8_t> decorated = creatorProgram({{"CreatorTestAccessory", 0, {}}});
    const std::vector<std::uint8_t> unknown =
        creatorProgram({{"CreatorTestAccessory", 0, {}}, {"NoSuchAccessory", vexa::kAccessoryRequired, {}}});
    std::vector<std::uint8_t> notS2G = plain;
    std::memcpy(notS2G.data(), "_S2X", 4);

    struct Case {
        const char* label;
        const std::vector<std::uint8_t>* bytes;
        std::uint32_t tables;
        bool initResult;
        bool withNode;
        bool created;
        bool isDecorated;
    };
    const Case cases[] = {
        {"no accessories: plain", &plain, 0, true, true, true, false},
        {"an accessory: decorated", &decorated, 1, true, true, true, true},
        {"four extra tables", &plain, 4, true, true, true, false},
        {"five extra tables", &plain, 5, true, true, false, false},
        {"unknown required accessory", &unknown, 0, true, true, false, false},
        {"not a shader program", &notS2G, 0, true, true, false, false},
        {"initialisation fails", &decorated, 0, false, true, false, false},
        {"file not opened", &plain, 0, true, false, false, false},
    };
    for (const Case& k : cases) {
        testsupport::TestAllocator shaders;
        std::vector<vexa::CShaderParameterSet*> sets;
        for (std::uint32_t i = 0; i < k.tables; ++i) sets.push_back(vexa::CShaderParameterSet::Create(&heap, &block, 0));
        QVShaderRequest::Arguments args;
        args.device = device;
        args.allocator = &shaders;
        args.tableCount = k.tables;
        for (std::uint32_t i = 0; i < k.tables; ++i) args.tables[i] = sets[i];
        QVShaderRequest request;
        const std::uint32_t size = request.pack(args);
        ASSERT_NE(size, 0u) << k.label;

        vexa::CMemoryInputStream stream;
        stream.Open(k.bytes->data(), 0, k.bytes->size());
        gCreatorShaderInitResult = k.initResult;
        platform::DebugCapture capture;
        // The callback only needs to know a node exists.
        auto* node = k.withNode ? reinterpret_cast<brisal::QVResourceNode*>(&request) : nullptr;
        vexa::CResource* made =
            QVResourceCreator::createCallback_CShader<CreatorTestShader>(&stream, node, size, request.slots);
        gCreatorShaderInitResult = true;
        EXPECT_EQ(made != nullptr, k.created) << k.label;
        if (made) {
            auto* shader = dynamic_cast<vexa::CShader*>(made);
            ASSERT_NE(shader, nullptr) << k.label;
            EXPECT_NE(dynamic_cast<CreatorTestShader*>(shader), nullptr) << k.label;
            EXPECT_EQ(shader->FindAccessory("CreatorTestAccessory") != nullptr, k.isDecorated) << k.label;
            shader->Release();
        } else {
            EXPECT_NE(capture.text().find("brisal::QVResourceCreator::createCallback_CShader"), std::string::npos)
                << k.label;
        }
        EXPECT_EQ(shaders.live, 0) << k.label;
        for (vexa::CShaderParameterSet* set : sets) vexa::CShaderParameterSet::Release(set);
    }
    EXPECT_EQ(heap.live, 0);

    // A shadow-map request without a mapper makes nothing.
    QVShaderRequest request;
    QVShaderRequest::Arguments args;
    args.device = device;
    const std::uint32_t size = request.pack(args);
    vexa::CMemoryInputStream stream;
    stream.Open(plain.data(), 0, plain.size());
    platform::DebugCapture capture;
    EXPECT_EQ(QVResourceCreator::createCallback_CShadowMapShader<vexa::CShadowMapShader>(
                  &stream, reinterpret_cast<brisal::QVResourceNode*>(&request), size, request.slots),
              nullptr);
    EXPECT_NE(capture.text().find("createCallback_CShadowMapShader"), std::string::npos);
    device->Release();
}

class ShaderQueueTest : public restest::ResourceFixture {};

TEST_F(ShaderQueueTest, AQueuedShaderIsCreatedOnItsChannelFromItsFile) {
    writeRes("Shader/plain.g1s", std::string(reinterpret_cast<const char*>(creatorProgram({}).data()),
                                             creatorProgram({}).size()));
    platform::DebugCapture capture;
    brisal::QVResourceNode* node =
        QVResourceCreator::enqCreateShader<CreatorTestShader>("Shader/plain.g1s", 1, nullptr, 0, nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(brisal::QVResourceManager::getPending(1), 1u);
    EXPECT_EQ(brisal::QVResourceManager::getPending(0), 0u);
    node->waitReady();
    // The request asks for every device program at once; without the
    // framework's device that preparation cannot run, so nothing is made.
    EXPECT_EQ(node->getData(), nullptr);
    EXPECT_NE(capture.text().find("brisal::QVResourceCreator::createCallback_CShader"), std::string::npos);
    node->Release();

    // More tables than a request can carry: not queued.
    vexa::CShaderParameterSet* tables[8] = {};
    EXPECT_EQ(QVResourceCreator::enqCreateShader<CreatorTestShader>("Shader/plain.g1s", 1, nullptr, 8, tables),
              nullptr);
}

}  // namespace
