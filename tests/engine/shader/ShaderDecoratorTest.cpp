#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/shader/CShaderAccessory.h"
#include "engine/shader/CShaderDecorator.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;
using namespace testsupport;
using SharedSet = CShaderParameterSet;

std::vector<std::string> gLog;

// A shader class that records its own part of each decorated operation.
class TracedShader : public CShader {
public:
    explicit TracedShader(CShaderContext* context) : CShader(context) {}
    bool Begin() override {
        gLog.push_back("T.Begin");
        return beginResult;
    }
    void End() override { gLog.push_back("T.End"); }
    void CommitChanges() override {
        gLog.push_back(flags & kFlagDecoratedCommit ? "T.Commit(decorated)" : "T.Commit");
    }
    bool InitializeParameters() override {
        gLog.push_back("T.Init");
        return true;
    }
    void RegisterTextures(CShaderTextureKindTable* table) override {
        gLog.push_back("T.Register");
        CShader::RegisterTextures(table);
    }
    void OnSetTextureByKind(std::uint32_t kind, std::uint64_t, CResource*) override {
        gLog.push_back("T.Kind" + std::to_string(kind));
    }
    bool BeginCompute(S_SHADER_COMPUTE_CONTEXT*, std::uint32_t) override {
        gLog.push_back("T.BeginCompute");
        return beginResult;
    }
    void EndCompute(S_SHADER_COMPUTE_CONTEXT*) override { gLog.push_back("T.EndCompute"); }
    bool CommitChangesCompute(S_SHADER_COMPUTE_CONTEXT*) override {
        gLog.push_back(flags & kFlagDecoratedCommit ? "T.CommitCompute(decorated)" : "T.CommitCompute");
        return true;
    }
    bool beginResult = true;
};

const S_SHADER_PARAMETER_DESC kShared[] = {{"vShared", 2, kParamFloat4, 0}};

// Accessories named by their description: "Fail" makes Begin fail,
// "Select" picks that variant while committing, "Shared" hands over a set.
struct TraceAccessory : CShaderAccessory {
    std::string tag() const { return description ? description->name() : "?"; }
    std::uint32_t property(const char* name, std::uint32_t fallback) const {
        const S_SHADER_PROGRAM_PROPERTY* p = CShaderPropertyTable::Find(description, name);
        return p ? p->value : fallback;
    }
    bool InitializeParameters(CShader*) override {
        gLog.push_back(tag() + ".Init");
        return true;
    }
    bool Begin(CShader*) override {
        gLog.push_back(tag() + ".Begin");
        return property("Fail", 0) == 0;
    }
    void End(CShader*) override { gLog.push_back(tag() + ".End"); }
    void CommitChanges(CShader* shader) override {
        gLog.push_back(tag() + ".Commit");
        const std::uint32_t select = property("Select", 0);
        if (select && shader->selectorIndex[6] != select) shader->SetSelector6(select);
    }
    void RegisterTextures(CShader*) override { gLog.push_back(tag() + ".Register"); }
    bool BeginCompute(S_SHADER_COMPUTE_CONTEXT*, CShader*) override {
        gLog.push_back(tag() + ".BeginCompute");
        return property("Fail", 0) == 0;
    }
    void EndCompute(S_SHADER_COMPUTE_CONTEXT*, CShader*) override { gLog.push_back(tag() + ".EndCompute"); }
    void CommitChangesCompute(S_SHADER_COMPUTE_CONTEXT*, CShader*) override {
        gLog.push_back(tag() + ".CommitCompute");
    }
    void SetTextureByKind(std::uint32_t kind, std::uint64_t, CResource*, CShader*) override {
        gLog.push_back(tag() + ".Kind" + std::to_string(kind));
    }
    CShaderParameterSet* GetSharedParameterSet(IMemoryAllocator*) override {
        return property("Shared", 0) ? sharedSets[property("Shared", 0) - 1] : nullptr;
    }
    static inline CShaderParameterSet* sharedSets[3] = {};
};

struct TraceCreator : CShaderAccessoryCreator {
    TraceCreator(const char* name, std::uint32_t size) : CShaderAccessoryCreator(name), size(size) {}
    std::uint32_t GetSize(const S_SHADER_ACCESSORY_DESC*) override { return size; }
    CShaderAccessory* Construct(void* memory, const S_SHADER_ACCESSORY_DESC*, CShaderProgram*) override {
        return new (memory) TraceAccessory();
    }
    std::uint32_t size;
};

void registerTraceCreators() {
    static TraceCreator a("TraceA", sizeof(TraceAccessory));
    static TraceCreator b("TraceB", sizeof(TraceAccessory));
    static TraceCreator c("TraceC", sizeof(TraceAccessory));
    static TraceCreator zero("TraceZero", 0);
}

using Decorated = CShaderDecorator<TracedShader>;
using AsyncDecorated = CShaderDecoratorWithAsyncCompute<TracedShader>;

struct Creation {
    explicit Creation(std::vector<ProgramAccessory> accessories) {
        registerTraceCreators();
        block.Link(nullptr, kShared, 1);
        for (SharedSet*& set : TraceAccessory::sharedSets) set = SharedSet::Create(&heap, &block, 0);
        ProgramDesc d = sampleProgram(ProgramForm::S2G3000);
        d.accessories = std::move(accessories);
        // Two variants: four techniques of one pass.
        d.selectorCounts[6] = 2;
        d.selector6EntrySize = 4;
        d.selectorTables[6] = {1, 0, 0, 0, 2, 0, 0, 0};
        d.passes.push_back(d.passes[0]);
        d.passes.push_back(d.passes[1]);
        bytes = writeShaderProgram(d);
        stream.Open(bytes.data(), 0, bytes.size());
        program = CShaderProgram::LoadTables(&stream, &programs);
        gLog.clear();
    }
    CShader* create(std::uint32_t extraCount = 0, bool async = false) {
        S_SHADER_CREATION args;
        args.program = program;
        args.allocator = &shaders;
        args.context = &context;
        args.extraCount = extraCount;
        args.extraSets = extra;
        program = nullptr;  // consumed
        return async ? AsyncDecorated::CreateFromProgram(args) : Decorated::CreateFromProgram(args);
    }
    ~Creation() {
        if (program) program->Release();
        for (SharedSet* set : TraceAccessory::sharedSets) SharedSet::Release(set);
        for (SharedSet* set : extra) SharedSet::Release(set);
        EXPECT_EQ(shaders.live, 0);
        EXPECT_EQ(programs.live, 0);
        EXPECT_EQ(heap.live, 0);
    }
    TestAllocator heap, programs, shaders;
    S_SHADER_PARAMETER_BLOCK block;
    SharedSet* extra[2] = {SharedSet::Create(&heap, &block, 0), SharedSet::Create(&heap, &block, 0)};
    CShaderContext context;
    std::vector<std::uint8_t> bytes;
    CMemoryInputStream stream;
    CShaderProgram* program = nullptr;
};

using Log = std::vector<std::string>;

TEST(ShaderDecorator, AccessoriesJoinEachOperationInTheirPlace) {
    Creation c({{"TraceA", 0, {}}, {"TraceB", 0, {}}});
    CShader* shader = c.create();
    ASSERT_NE(shader, nullptr);
    // Parameters first, then the texture registration, accessories after T.
    EXPECT_EQ(gLog, (Log{"T.Init", "TraceA.Init", "TraceB.Init", "T.Register", "TraceA.Register",
                         "TraceB.Register"}));
    const struct {
        const char* label;
        void (*run)(CShader*);
        Log expected;
    } steps[] = {
        {"begin: T first", [](CShader* s) { s->Begin(); }, {"T.Begin", "TraceA.Begin", "TraceB.Begin"}},
        {"end: accessories first", [](CShader* s) { s->End(); }, {"TraceA.End", "TraceB.End", "T.End"}},
        {"commit: accessories, then T inside the decorated commit", [](CShader* s) { s->CommitChanges(); },
         {"TraceA.Commit", "TraceB.Commit", "T.Commit(decorated)"}},
        {"texture by kind: T first", [](CShader* s) { s->SetTextureByKind(6, 0x10, nullptr); },
         {"T.Kind6", "TraceA.Kind6", "TraceB.Kind6"}},
    };
    for (const auto& step : steps) {
        gLog.clear();
        step.run(shader);
        EXPECT_EQ(gLog, step.expected) << step.label;
    }
    EXPECT_FALSE(shader->flags & CShader::kFlagDecoratedCommit);
    ASSERT_NE(shader->FindAccessory("TraceB"), nullptr);
    EXPECT_EQ(shader->FindAccessory("TraceB")->description->name(), std::string("TraceB"));
    EXPECT_EQ(shader->FindAccessory("TraceC"), nullptr);
    // The program stays with the shader only.
    EXPECT_EQ(shader->program->GetRefCount(), 1);
    shader->Release();
}

TEST(ShaderDecorator, BeginStopsAtTheFirstFailure) {
    struct Case {
        const char* label;
        bool shaderBegins;
        std::vector<ProgramAccessory> accessories;
        Log expected;
    };
    const Case cases[] = {
        {"T fails: no accessory called", false, {{"TraceA", 0, {}}, {"TraceB", 0, {}}}, {"T.Begin"}},
        {"first accessory fails: the second not called", true,
         {{"TraceA", 0, {{"Fail", 1}}}, {"TraceB", 0, {}}}, {"T.Begin", "TraceA.Begin"}},
    };
    for (const Case& k : cases) {
        Creation c(k.accessories);
        CShader* shader = c.create();
        ASSERT_NE(shader, nullptr) << k.label;
        static_cast<TracedShader*>(shader)->beginResult = k.shaderBegins;
        gLog.clear();
        EXPECT_FALSE(shader->Begin()) << k.label;
        EXPECT_EQ(gLog, k.expected) << k.label;
        shader->Release();
    }
}

TEST(ShaderDecorator, AVariantPickedDuringTheCommitRecommitsOnlyWhenTechniquesApplyAtOnce) {
    for (bool atOnce : {false, true}) {
        Creation c({{"TraceA", 0, {{"Select", 1}}}, {"TraceB", 0, {}}});
        CShader* shader = c.create();
        ASSERT_NE(shader, nullptr);
        if (atOnce) shader->flags |= CShader::kFlagTechniqueAtOnce;
        gLog.clear();
        shader->CommitChanges();
        EXPECT_EQ(shader->selectorIndex[6], 1u);
        const Log once{"TraceA.Commit", "TraceB.Commit", "T.Commit(decorated)"};
        const Log twice{"TraceA.Commit", "TraceA.Commit", "TraceB.Commit", "TraceB.Commit", "T.Commit(decorated)"};
        EXPECT_EQ(gLog, atOnce ? twice : once);
        // Outside a commit a variant change calls on no accessory.
        gLog.clear();
        shader->SetSelector6(0);
        EXPECT_TRUE(gLog.empty());
        shader->Release();
    }
}

TEST(ShaderDecorator, CreationFormsAndFailures) {
    struct Case {
        const char* label;
        std::vector<ProgramAccessory> accessories;
        std::uint32_t extra;
        bool refuse;
        bool created;
        bool decorated;
        std::vector<int> sets;  // accessory slots: 1-3 shared sets, -1/-2 the extra sets
    };
    const Case cases[] = {
        {"only size-0 accessories: plain T", {{"TraceZero", 0, {}}}, 1, false, true, false, {-1}},
        {"three shared sets and one extra", {{"TraceA", 0, {{"Shared", 1}}}, {"TraceB", 0, {{"Shared", 2}}},
          {"TraceC", 0, {{"Shared", 3}}}}, 1, false, true, true, {1, 2, 3, -1}},
        {"three shared sets and two extra", {{"TraceA", 0, {{"Shared", 1}}}, {"TraceB", 0, {{"Shared", 2}}},
          {"TraceC", 0, {{"Shared", 3}}}}, 2, false, false, false, {}},
        {"required accessory without creator", {{"TraceA", 0, {}}, {"Missing", kAccessoryRequired, {}}}, 0, false,
         false, false, {}},
        {"optional accessory without creator", {{"Missing", 0, {}}, {"TraceA", 0, {}}}, 0, false, true, true, {}},
        {"no block", {{"TraceA", 0, {}}}, 0, true, false, false, {}},
    };
    for (const Case& k : cases) {
        Creation c(k.accessories);
        c.shaders.refuse = k.refuse;
        CShader* shader = c.create(k.extra);
        EXPECT_EQ(shader != nullptr, k.created) << k.label;
        if (!shader) continue;
        EXPECT_EQ(dynamic_cast<Decorated*>(shader) != nullptr, k.decorated) << k.label;
        if (!k.decorated) EXPECT_EQ(shader->FindAccessory("TraceZero"), nullptr) << k.label;
        for (std::size_t i = 0; i < 4; ++i) {
            SharedSet* expected = i >= k.sets.size() ? nullptr
                           : k.sets[i] > 0    ? TraceAccessory::sharedSets[k.sets[i] - 1]
                                              : c.extra[-k.sets[i] - 1];
            EXPECT_EQ(shader->accessorySets[i], expected) << k.label << " slot " << i;
        }
        // The variant keys lie in the block and start at entry 0.
        ASSERT_NE(shader->currentKey, nullptr) << k.label;
        EXPECT_EQ(shader->currentKey[0], 1) << k.label;
        EXPECT_EQ(shader->requestedKey[0], 1) << k.label;
        shader->Release();
    }
}

TEST(ShaderDecorator, StreamCreationLoadsTheProgram) {
    Creation c({{"TraceA", 0, {}}});
    S_SHADER_CREATION args;
    args.allocator = &c.shaders;
    args.context = &c.context;
    CMemoryInputStream stream;
    stream.Open(c.bytes.data(), 0, c.bytes.size());
    CShader* shader = Decorated::CreateFromStream(args, &stream, nullptr);
    ASSERT_NE(shader, nullptr);
    EXPECT_TRUE(shader->program->IsResident());
    EXPECT_NE(shader->FindAccessory("TraceA"), nullptr);
    shader->Release();
    // Bytes that are no program give no shader.
    CMemoryInputStream junk;
    junk.Open(c.bytes.data() + 4, 0, 64);
    EXPECT_EQ(Decorated::CreateFromStream(args, &junk, nullptr), nullptr);
}

TEST(ShaderDecorator, CreationPreparesEveryVariantWhenAskedAndTakesTheDefaultContext) {
    struct Case {
        const char* label;
        bool prepare, discard, withDevice;
        bool created, prepared, residentAfter;
    };
    const Case cases[] = {
        {"no preparation: tables built per pass later", false, true, true, true, false, true},
        {"prepared and bytecode discarded", true, true, true, true, true, false},
        {"prepared, bytecode kept", true, false, true, true, true, true},
        {"preparation fails without a device: no shader", true, true, false, false, false, false},
    };
    ProgramDesc d = sampleProgram(ProgramForm::S2G3000);
    d.accessories.clear();
    const std::vector<std::uint8_t> bytes = writeShaderProgram(d);
    for (const Case& k : cases) {
        TestAllocator programs, shaders;
        CGraphicsDevice* device = k.withDevice ? CreateGraphicsDevice(0, nullptr, nullptr) : nullptr;
        CMemoryInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        CShaderProgram* program = CShaderProgram::Load(&stream, &programs, &programs);
        ASSERT_NE(program, nullptr) << k.label;
        program->AddRef();  // watched past the creation, which consumes one
        S_SHADER_CREATION args;
        args.device = device;
        args.program = program;
        args.allocator = &shaders;
        args.prepare = k.prepare;
        args.discard = k.discard;
        CShader* shader = Decorated::CreateFromProgram(args);
        ASSERT_EQ(shader != nullptr, k.created) << k.label;
        if (!shader) {
            EXPECT_EQ(CShaderContext::Default(), nullptr) << k.label << ": a failed creation keeps no context";
        }
        if (shader) {
            // No context given: the shared default, with the shader's reference.
            ASSERT_NE(shader->context, nullptr) << k.label;
            EXPECT_EQ(shader->context, CShaderContext::Default()) << k.label;
            for (std::uint32_t st = 0; st < CShaderProgram::kStageCount; ++st) {
                const std::uint32_t n = program->StageCount(CShaderProgram::Stage(st));
                for (std::uint32_t v = 0; v < n; ++v)
                    EXPECT_EQ(shader->stageVariants[st][v] != nullptr, k.prepared)
                        << k.label << " stage " << st << " variant " << v;
            }
            EXPECT_EQ(program->IsResident(), k.residentAfter) << k.label;
            EXPECT_EQ(program->GetRefCount(), 2) << k.label;
            shader->Release();
            EXPECT_EQ(CShaderContext::Default(), nullptr) << k.label << ": the shader held the only reference";
        }
        EXPECT_EQ(program->GetRefCount(), 1) << k.label;
        program->Release();
        EXPECT_EQ(shaders.live, 0) << k.label;
        EXPECT_EQ(programs.live, 0) << k.label;
        if (device) device->Release();
    }
}

TEST(ShaderDecorator, OnlyTheAsyncComputeFormJoinsTheComputeOperations) {
    struct Case {
        const char* label;
        bool async;
        std::vector<ProgramAccessory> accessories;
        bool begins;
        Log begin, commit, end;
    };
    const std::vector<ProgramAccessory> two{{"TraceA", 0, {}}, {"TraceB", 0, {}}};
    const Case cases[] = {
        {"plain decorator: the shader's own", false, two, true, {"T.BeginCompute"}, {"T.CommitCompute"},
         {"T.EndCompute"}},
        {"async form: accessories in chain order", true, two, true,
         {"T.BeginCompute", "TraceA.BeginCompute", "TraceB.BeginCompute"},
         {"TraceA.CommitCompute", "TraceB.CommitCompute", "T.CommitCompute(decorated)"},
         {"TraceA.EndCompute", "TraceB.EndCompute", "T.EndCompute"}},
        {"async form: the first failing accessory ends the begin", true,
         {{"TraceA", 0, {{"Fail", 1}}}, {"TraceB", 0, {}}}, false, {"T.BeginCompute", "TraceA.BeginCompute"},
         {"TraceA.CommitCompute", "TraceB.CommitCompute", "T.CommitCompute(decorated)"},
         {"TraceA.EndCompute", "TraceB.EndCompute", "T.EndCompute"}},
    };
    for (const Case& k : cases) {
        Creation c(k.accessories);
        CShader* shader = c.create(0, k.async);
        ASSERT_NE(shader, nullptr) << k.label;
        EXPECT_EQ(dynamic_cast<AsyncDecorated*>(shader) != nullptr, k.async) << k.label;
        S_SHADER_COMPUTE_CONTEXT compute;
        gLog.clear();
        EXPECT_EQ(shader->BeginCompute(&compute, 0), k.begins) << k.label;
        EXPECT_EQ(gLog, k.begin) << k.label;
        gLog.clear();
        EXPECT_TRUE(shader->CommitChangesCompute(&compute)) << k.label;
        EXPECT_EQ(gLog, k.commit) << k.label;
        EXPECT_FALSE(shader->flags & CShader::kFlagDecoratedCommit) << k.label;
        gLog.clear();
        shader->EndCompute(&compute);
        EXPECT_EQ(gLog, k.end) << k.label;
        shader->Release();
    }
}

}  // namespace
