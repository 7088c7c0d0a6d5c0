#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "../graphics/DeviceObjectsFixture.h"
#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CDeviceShader.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/DisplayListOpcode.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "engine/shader/CShaderTextureKindTable.h"
#include "engine/core/IMemoryAllocator.h"
#include "support/CommandStreamDecoder.h"
#include "support/HeapResource.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using PassSet = CShaderParameterSet;
using testsupport::DecodedCommand;
using PassOp = DisplayListOpcode;

std::uint32_t passBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

platform::GpuShaderInfo pixelWith(std::vector<platform::GpuShaderVariable> constants) {
    platform::GpuShaderInfo info = testsupport::constantColourPixelShaderInfo();
    info.constantBuffers[0] = {"$Globals", 256, std::move(constants)};
    return info;
}

platform::GpuShaderInfo computeWith(std::vector<platform::GpuShaderVariable> constants) {
    platform::GpuShaderInfo info;
    info.stage = platform::GpuShaderStage::Compute;
    info.constantBuffers.push_back({"$Globals", 256, std::move(constants)});
    info.bindings.push_back({"$Globals", platform::GpuBindingType::ConstantBuffer, 0, 1});
    return info;
}

// Two passes per technique sharing vertex variant 0; pass 0 draws with pixel
// variant 0 (cDiff at 0, fScale at 16), pass 1 with pixel variant 1 (fScale
// at 32); with `compute`, pass 0 also has a compute variant reading fScale.
testsupport::ProgramDesc passProgram(bool compute = false) {
    testsupport::ProgramDesc d;
    d.fullName = "test/passes";
    d.passesPerTechnique = 2;
    d.selectorCounts[0] = 1;
    d.selectorTables[0].assign(48, 0);
    d.stages[0].push_back(testsupport::writeShaderBlob(testsupport::immediateVertexShaderInfo()));
    d.stages[1].push_back(testsupport::writeShaderBlob(pixelWith({{"cDiff", 0, 16, 0}, {"fScale", 16, 4, 0}})));
    d.stages[1].push_back(testsupport::writeShaderBlob(pixelWith({{"fScale", 32, 4, 0}})));
    if (compute) d.stages[5].push_back(testsupport::writeShaderBlob(computeWith({{"fScale", 48, 4, 0}})));
    d.samplerLists.push_back({0, {{3, 0, 0, 0, "normalMap"}}});
    d.samplerLists.push_back({0, {{5, 0, 2, 1, "specMap"}}});
    d.passes.push_back({0, 0, -1, -1, -1, std::int16_t(compute ? 0 : -1), 0});
    d.passes.push_back({0, 1, -1, -1, -1, -1, 1});
    return d;
}

const S_SHADER_PARAMETER_DESC kPassOwn[] = {{"fScale", 0x23, kParamFloat, 0}};

class PassShader : public CShader {
public:
    void OnPassScopeOpen(std::uint32_t pass) override { opened.push_back(pass); }
    bool CanBeginCompute(S_SHADER_COMPUTE_CONTEXT*, std::uint32_t) override { return compute; }
    std::vector<std::uint32_t> opened;
    bool compute = false;
};

class ShaderPassTest : public DeviceObjectsTest {
protected:
    void SetUp() override {
        DeviceObjectsTest::SetUp();
        list = std::make_unique<CDisplayList>(device_->gpu(), gpu_);
        DisplayListConfig config;
        config.threaded = false;
        config.singleContext = true;
        ASSERT_TRUE(list->Create(config, StateConfig{}));
        ctx = std::make_unique<CShaderContext>();
        ASSERT_TRUE(ctx->InitializeSystemSets(nullptr, &heap));
        ctx->displayList = list.get();
        ctx->SetEnvironment(nullptr);
        ownBlock.Link(nullptr, kPassOwn, 1);
    }
    void TearDown() override {
        // The recorded commands name the stage shaders: play them first.
        list->Present();
        list.reset();
        shader.reset();
        if (program) program->Release();
        ctx.reset();
        EXPECT_EQ(heap.live, 0);
        DeviceObjectsTest::TearDown();
    }

    CShaderProgram* load(const testsupport::ProgramDesc& d,
                         std::vector<std::pair<std::uint32_t, std::uint32_t>> pokes = {}) {
        file = testsupport::writeShaderProgram(d);
        for (auto [at, value] : pokes) testsupport::poke32(file, at, value);
        stream.Open(file.data(), 0, file.size());
        return CShaderProgram::Load(&stream, &heap, &heap);
    }

    // A shader of the program with its own set {fScale}.
    bool make(CShaderProgram* p, std::uint32_t accessoryCount = 0, PassSet* const* accessories = nullptr) {
        shader = testsupport::makeHeapResource<PassShader>();
        ownMemory.assign(PassSet::RequiredSize(&ownBlock) / 8 + 1, 0);
        for (auto& a : arrays) a.assign(4, nullptr);
        for (int s = 0; s < 6; ++s) arrayPointers[s] = arrays[s].data();
        keys.assign(64, 0xEE);
        return shader->Initialize(device_, &heap, p, ownMemory.data(), &ownBlock, accessoryCount, accessories,
                                  arrayPointers, keys.data(), ctx.get());
    }

    template <class F>
    std::vector<DecodedCommand> record(F&& f) {
        const size_t before = list->openSegmentWords().size();
        f();
        const std::vector<std::uint32_t> words = list->openSegmentWords();
        std::string error;
        auto commands = testsupport::decodeCommands(words.data() + before, words.size() - before, &error);
        EXPECT_EQ(error, "");
        return commands;
    }
    // The (opcode, slot word, payload) rows of the constant commands.
    static std::vector<std::vector<std::uint32_t>> constantRows(const std::vector<DecodedCommand>& commands) {
        std::vector<std::vector<std::uint32_t>> rows;
        for (const DecodedCommand& c : commands) {
            if (c.opcode < 56 || c.opcode > 67) continue;
            std::vector<std::uint32_t> row{c.opcode};
            row.insert(row.end(), c.payload.begin(), c.payload.end());
            rows.push_back(row);
        }
        return rows;
    }
    static int count(const std::vector<DecodedCommand>& commands, PassOp op) {
        int n = 0;
        for (const DecodedCommand& c : commands) n += c.opcode == std::uint32_t(op);
        return n;
    }

    testsupport::TestAllocator heap;
    std::unique_ptr<CDisplayList> list;
    std::unique_ptr<CShaderContext> ctx;
    S_SHADER_PARAMETER_BLOCK ownBlock;
    std::vector<std::uint8_t> file;
    CMemoryInputStream stream;
    CShaderProgram* program = nullptr;
    testsupport::HeapResource<PassShader> shader;
    std::vector<std::uint64_t> ownMemory;
    std::vector<S_STAGE_BINDING_TABLE*> arrays[6];
    S_STAGE_BINDING_TABLE** arrayPointers[6] = {};
    std::vector<std::uint8_t> keys;
};

TEST_F(ShaderPassTest, OneCommitUploadsWhatTheVariantBindsAndTheNextNothing) {
    program = load(passProgram());
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(make(program));
    ASSERT_TRUE(PassSet::SetFloat(shader->parameterSet, 0, 2.0f));

    const auto begin = record([&] { ASSERT_TRUE(shader->Begin()); });
    // The pass's vertex and pixel variants are set; no other stage had one.
    ASSERT_EQ(begin.size(), 2u);
    EXPECT_EQ(begin[0].opcode, std::uint32_t(PassOp::VertexShader));
    EXPECT_EQ(begin[1].opcode, std::uint32_t(PassOp::PixelShader));
    EXPECT_EQ(testsupport::payloadPointer(begin[1], 0), reinterpret_cast<std::uint64_t>(arrays[1][0]->program));
    EXPECT_NE(arrays[0][0], nullptr);
    EXPECT_NE(arrays[1][1], nullptr) << "every pass of the technique is prepared";

    const auto commit = record([&] {
        ASSERT_TRUE(shader->BeginPass(0));
        shader->CommitChanges();
    });
    const std::uint32_t one = passBits(1.0f);
    const std::vector<std::vector<std::uint32_t>> expected = {
        {57, CDeviceShader::MakeHandle(0, 0, 1), one, one, one, one},  // cDiff, the material set's default
        {57, CDeviceShader::MakeHandle(0, 16, 1), passBits(2.0f)},       // the shader's own fScale
    };
    EXPECT_EQ(constantRows(commit), expected);
    EXPECT_EQ(commit.size(), expected.size());
    EXPECT_TRUE(record([&] { shader->CommitChanges(); }).empty());
    // Re-applying the same pass changes nothing either.
    EXPECT_TRUE(record([&] {
                    ASSERT_TRUE(shader->BeginPass(0));
                    shader->CommitChanges();
                }).empty());

    // Pass 1: another pixel variant with fScale elsewhere, no cDiff.
    const auto second = record([&] {
        ASSERT_TRUE(shader->BeginPass(1));
        shader->CommitChanges();
    });
    EXPECT_EQ(count(second, PassOp::PixelShader), 1);
    EXPECT_EQ(constantRows(second),
              (std::vector<std::vector<std::uint32_t>>{{57, CDeviceShader::MakeHandle(0, 32, 1), passBits(2.0f)}}));
    EXPECT_FALSE(shader->BeginPass(2));
    EXPECT_EQ(shader->currentPass, 1);
    shader->End();
}

TEST_F(ShaderPassTest, TheForceFlagRebindsAndUploadsEveryPlacedValue) {
    program = load(passProgram());
    ASSERT_TRUE(make(program));
    ASSERT_TRUE(PassSet::SetFloat(shader->parameterSet, 0, 2.0f));
    ASSERT_TRUE(shader->Begin());
    ASSERT_TRUE(shader->BeginPass(0));
    shader->CommitChanges();
    ctx->forceBind[kStagePixel] = true;
    const auto forced = record([&] {
        ASSERT_TRUE(shader->BeginPass(0));
        shader->CommitChanges();
    });
    EXPECT_EQ(count(forced, PassOp::PixelShader), 0) << "the stage shader is still the same";
    EXPECT_EQ(constantRows(forced).size(), 2u);
    EXPECT_FALSE(ctx->forceBind[kStagePixel]);
    // The device's pixel shader changing behind the context forces too.
    list->SetPixelShader(nullptr);
    ctx->stageShaders[kStagePixel] = nullptr;
    const auto changed = record([&] {
        ASSERT_TRUE(shader->BeginPass(0));
        shader->CommitChanges();
    });
    EXPECT_EQ(count(changed, PassOp::PixelShader), 1);
    EXPECT_EQ(constantRows(changed).size(), 2u);
    shader->End();
}

TEST_F(ShaderPassTest, SetPixelTexturesAreSentAtCommitAndUnsetOnesNever) {
    program = load(passProgram());
    ASSERT_TRUE(make(program));
    CTexture* texture = device_->CreateTexture2D(4, 4, 1, 1, 0);
    ASSERT_NE(texture, nullptr);
    shader->pixelTextures[2] = reinterpret_cast<std::uint64_t>(&texture->body);
    shader->pixelTextures[16] = reinterpret_cast<std::uint64_t>(&texture->body);  // the spare slot
    ASSERT_TRUE(shader->Begin());
    ASSERT_TRUE(shader->BeginPass(0));
    const auto first = record([&] { shader->CommitChanges(); });
    ASSERT_EQ(count(first, PassOp::Texture), 1);
    for (const DecodedCommand& c : first)
        if (c.opcode == std::uint32_t(PassOp::Texture)) {
            EXPECT_EQ(c.a, 4u);  // the pixel stage
            EXPECT_EQ(c.b, 2u);
        }
    // The display list drops a binding the slot already holds.
    EXPECT_EQ(count(record([&] { shader->CommitChanges(); }), PassOp::Texture), 0);
    shader->End();
    list->Present();
    texture->Release();
}

TEST_F(ShaderPassTest, PassScopeOpensOnceAndClosesWhenNoLongerNeeded) {
    program = load(passProgram());
    ASSERT_TRUE(make(program));
    ASSERT_TRUE(shader->Begin());
    int scope = 0;
    ctx->passScope = &scope;
    struct Step {
        bool needScope;
        std::uint32_t pass;
        int raised, lowered;
        bool hook;
    };
    const Step steps[] = {
        {true, 0, 1, 0, false},  // opened
        {true, 1, 0, 0, true},   // already open: the hook instead
        {false, 0, 0, 1, false},  // no longer needed: closed
        {false, 1, 0, 0, false},  // closed stays closed
    };
    for (const Step& s : steps) {
        ctx->passScope = s.needScope ? &scope : nullptr;
        const std::size_t hooks = shader->opened.size();
        const auto words = record([&] { ASSERT_TRUE(shader->BeginPass(s.pass)); });
        EXPECT_EQ(count(words, PassOp::RaiseFlag), s.raised) << s.pass;
        EXPECT_EQ(count(words, PassOp::LowerFlag), s.lowered) << s.pass;
        EXPECT_EQ(shader->opened.size() - hooks, s.hook ? 1u : 0u);
        shader->EndPass();
        EXPECT_EQ(shader->currentPass, -1);
    }
    ctx->passScope = &scope;
    ASSERT_TRUE(shader->BeginPass(0));
    EXPECT_EQ(count(record([&] { shader->LeavePassScope(); }), PassOp::LowerFlag), 1);
    EXPECT_TRUE(record([&] { shader->LeavePassScope(); }).empty());
    shader->End();
}

TEST_F(ShaderPassTest, EndLeavesTheDefaultShadersAndAPassWithoutPixelShaderNone) {
    testsupport::ProgramDesc d = passProgram();
    d.passes[0].pixel = -1;
    program = load(d);
    ASSERT_TRUE(make(program));
    const std::vector<std::uint8_t> bytes = blob(testsupport::constantColourPixelShaderInfo());
    CPixelShader* fallback = device_->CreatePixelShader(bytes.data(), std::uint32_t(bytes.size()));
    ASSERT_NE(fallback, nullptr);
    ctx->defaultPixelShader = fallback;
    ASSERT_TRUE(shader->Begin());
    EXPECT_EQ(ctx->stageShaders[kStagePixel], nullptr);
    EXPECT_NE(ctx->stageShaders[kStageVertex], nullptr);
    const auto end = record([&] { shader->End(); });
    EXPECT_EQ(ctx->stageShaders[kStagePixel], fallback);
    EXPECT_EQ(ctx->stageShaders[kStageVertex], nullptr);
    EXPECT_EQ(count(end, PassOp::PixelShader), 1);
    EXPECT_EQ(count(end, PassOp::VertexShader), 1);
    list->SetPixelShader(nullptr);
    list->Present();
    fallback->Release();
}

TEST_F(ShaderPassTest, ComputeFormsBindTheComputeVariantOnTheirContext) {
    program = load(passProgram(true), {{0xDC, 0x10003A}});
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(make(program));
    ASSERT_TRUE(PassSet::SetFloat(shader->parameterSet, 0, 3.0f));
    S_SHADER_COMPUTE_CONTEXT compute{list.get(), nullptr};
    EXPECT_FALSE(shader->BeginCompute(&compute, 0)) << "only compute shaders begin compute work";
    shader->compute = true;

    const auto begin = record([&] { ASSERT_TRUE(shader->BeginCompute(&compute, 0)); });
    ASSERT_EQ(begin.size(), 1u);
    EXPECT_EQ(begin[0].opcode, std::uint32_t(PassOp::ComputeShader));
    ASSERT_NE(arrays[5][0], nullptr);
    EXPECT_EQ(compute.computeShader, arrays[5][0]->program);
    EXPECT_EQ(shader->parameterSet->record(0)->packed[kStageCompute], CDeviceShader::MakeHandle(0, 48, 1));
    EXPECT_NE(shader->parameterSet->dirtyMask & shader->parameterSet->boundMask, 0u);

    // The compute commit records nothing and leaves nothing dirty.
    EXPECT_TRUE(record([&] {
                    ASSERT_TRUE(shader->BeginPassCompute(&compute, 0));
                    ASSERT_TRUE(shader->CommitChangesCompute(&compute));
                }).empty());
    EXPECT_EQ(shader->parameterSet->dirtyMask, 0u);
    EXPECT_EQ(shader->currentPass, 0);
    // Pass 1 has no compute variant.
    EXPECT_EQ(count(record([&] { ASSERT_TRUE(shader->BeginPassCompute(&compute, 1)); }), PassOp::ComputeShader), 1);
    EXPECT_EQ(compute.computeShader, nullptr);
    EXPECT_FALSE(shader->BeginPassCompute(&compute, 2));

    shader->EndCompute(&compute);
    EXPECT_EQ(compute.computeShader, nullptr);

    // The asynchronous stream records nothing but binds the same way.
    S_SHADER_COMPUTE_CONTEXT async{nullptr, nullptr};
    PassSet::MarkAllDirty(shader->parameterSet);
    shader->parameterSet->record(0)->packed[kStageCompute] = 0;
    EXPECT_TRUE(record([&] { ASSERT_TRUE(shader->BeginCompute(&async, 0)); }).empty());
    EXPECT_EQ(async.computeShader, arrays[5][0]->program);
    EXPECT_EQ(shader->parameterSet->record(0)->packed[kStageCompute], CDeviceShader::MakeHandle(0, 48, 1));
    shader->EndCompute(&async);
}

TEST_F(ShaderPassTest, InitializeTakesTheProgramsRecordsAndRefusesWhatItCannotHold) {
    testsupport::ProgramDesc d = passProgram();
    d.selector6EntrySize = 12;
    d.selectorCounts[6] = 1;
    for (std::uint8_t b = 1; b <= 12; ++b) d.selectorTables[6].push_back(b);
    d.selectorCounts[1] = 2;
    d.selectorTables[1] = {7, 0, 0, 0, 9, 0, 0, 0};
    d.passes.resize(4, d.passes[0]);  // selector 1 has two entries
    program = load(d);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(make(program));
    EXPECT_EQ(shader->capabilityFlags, 0x1u | 0x4u | 0x8u | 0x1000u);
    EXPECT_EQ(shader->selector1, 7u);
    ASSERT_EQ(shader->currentKey, keys.data());
    EXPECT_EQ(shader->requestedKey, keys.data() + 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(keys[i], i + 1);
        EXPECT_EQ(keys[12 + i], i + 1);
    }
    EXPECT_EQ(keys[24], 0xEE);
    EXPECT_STREQ(shader->GetName(), "test/passes");
    EXPECT_EQ(shader->flags & (CShader::kFlagPassDirty | CShader::kFlagTechniqueDirty | CShader::kFlagSamplersChanged),
              CShader::kFlagPassDirty | CShader::kFlagTechniqueDirty | CShader::kFlagSamplersChanged);
    // The first pass's sampler list registered its texture kinds.
    EXPECT_EQ(shader->textureKinds.Primary(3)->samplerUnit, 0u);
    EXPECT_EQ(shader->textureKinds.Primary(5)->textureUnit, 16u);

    // More than four accessory sets, or a program with neither vertex nor
    // compute stage format, fail.
    std::vector<PassSet*> sets;
    for (int k = 0; k < 5; ++k) sets.push_back(PassSet::Create(&heap, &ownBlock, 0));
    EXPECT_FALSE(make(program, 5, sets.data()));
    EXPECT_TRUE(make(program, 4, sets.data()));
    EXPECT_EQ(sets[3]->refCount, 2u);
    shader.reset();
    EXPECT_EQ(sets[3]->refCount, 1u);
    for (PassSet* s : sets) PassSet::Release(s);

    program->Release();
    program = load(passProgram(), {{0x34, 0}});
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(make(program));
}

TEST_F(ShaderPassTest, VariantsAreBuiltOncePerPassOrAllAtOnceAndReleased) {
    program = load(passProgram(true), {{0xDC, 0x10003A}});
    ASSERT_TRUE(make(program));
    ASSERT_TRUE(shader->PreparePassVariants());
    S_STAGE_BINDING_TABLE* vertex = arrays[0][0];
    ASSERT_NE(vertex, nullptr);
    EXPECT_NE(arrays[1][0], nullptr);
    EXPECT_NE(arrays[1][1], nullptr);
    EXPECT_NE(arrays[5][0], nullptr);
    // Capacity: the context's part and the shader's own set.
    EXPECT_EQ(arrays[1][0]->capacity, shader->GetParameterCount(kStagePixel));
    ASSERT_TRUE(shader->PreparePassVariants());
    EXPECT_EQ(arrays[0][0], vertex) << "an existing table is never rebuilt";
    const int live = heap.live;
    ASSERT_TRUE(shader->PrepareAllVariants(true));
    EXPECT_LT(heap.live, live) << "the program's data went";
    EXPECT_TRUE(program->IsEmpty());
    shader->ReleaseStageVariants();
    for (int s = 0; s < 6; ++s)
        for (S_STAGE_BINDING_TABLE* t : arrays[s]) EXPECT_EQ(t, nullptr);
    // Without bytecode no table can be built any more.
    EXPECT_FALSE(shader->PrepareAllVariants(false));
}

TEST(ShaderObjectNames, NameListsAndProgramlessNames) {
    CShader shader;
    EXPECT_STREQ(shader.GetName(), "");
    EXPECT_EQ(shader.flags, CShader::kFlagsAtConstruction);
    EXPECT_EQ(shader.GetPassCount(), 0u);
    struct Case {
        const char* text;
        std::uint32_t count;
        std::uint32_t index;
        const char* item;
        std::uint32_t length;
    };
    const Case cases[] = {
        {"a;b;", 2, 1, "b", 1}, {"a;b", 2, 0, "a", 1}, {"", 1, 0, "", 0},
        {"a;bc;d", 3, 1, "bc", 2}, {"a;b;", 2, 2, "", 0}, {"a", 1, 3, "", 0},
    };
    for (const Case& c : cases) {
        std::vector<char> record(40 + std::strlen(c.text) + 1, 0);
        const std::uint32_t offset = 40;
        std::memcpy(record.data() + 36, &offset, 4);
        std::memcpy(record.data() + 40, c.text, std::strlen(c.text) + 1);
        EXPECT_EQ(CShader::CountNameListItems(record.data()), c.count) << c.text;
        char out[8] = {'x'};
        EXPECT_EQ(CShader::GetNameListItem(out, sizeof out, record.data(), c.index), c.length) << c.text;
        EXPECT_STREQ(out, c.item) << c.text;
        // Too small a buffer: nothing copied, the length still told.
        char tiny[1] = {'x'};
        EXPECT_EQ(CShader::GetNameListItem(tiny, 1, record.data(), c.index), c.length);
        EXPECT_EQ(tiny[0], 0);
    }
    std::vector<char> none(40, 0);
    EXPECT_EQ(CShader::CountNameListItems(none.data()), 0u);
}

TEST(ShaderObjectNames, DestroyReturnsTheBlockToTheShadersAllocator) {
    testsupport::TestAllocator heap;
    const AllocInfo info{0, 0, nullptr};
    void* block = heap.Alloc(sizeof(CShader), &info);
    auto* shader = new (block) CShader();
    ASSERT_TRUE(shader->Initialize(nullptr, &heap, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(shader->samplerCounts[1], 0xFFFFFFFFu);
    EXPECT_EQ(shader->samplerCounts[3], 16u);
    EXPECT_EQ(shader->GetRefCount(), 1);
    EXPECT_EQ(shader->Release(), 0);
    EXPECT_EQ(heap.live, 0);
}

}  // namespace
