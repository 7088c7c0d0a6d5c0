#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/shader/CShader.h"
#include "framework/effect/RenderDebugFlag.h"
#include "framework/scene/CSceneCoordinatorTemplate.h"
#include "framework/scene/QVSceneManager.h"
#include "support/CommandStreamDecoder.h"

namespace {

using vexa::CSceneCoordinatorTemplate;
using vexa::S_SG_MESH;
using vexa::S_SG_PRIMITIVE;
using Record = CSceneCoordinatorTemplate::Record;

// One ordered log of shader calls and the draws and cull changes the display
// list recorded between them (a draw is named by its primitive's first
// index).
struct Log {
    explicit Log(vexa::CGraphicsDevice* d) : device(d) {}
    void flush() {
        const std::vector<std::uint32_t> words = device->DisplayList()->openSegmentWords();
        const std::vector<testsupport::DecodedCommand> commands = testsupport::decodeCommands(words);
        for (; seen < commands.size(); ++seen) {
            const testsupport::DecodedCommand& c = commands[seen];
            if (c.opcode == 46) entries.push_back("draw " + std::string(1, static_cast<char>(c.payload[0])));
            if (c.opcode == 29) entries.push_back("cull " + std::to_string(c.c));
        }
    }
    void add(const std::string& s) {
        flush();
        entries.push_back(s);
    }
    std::vector<std::string> take() {
        flush();
        std::vector<std::string> out;
        out.swap(entries);
        return out;
    }
    vexa::CGraphicsDevice* device;
    std::size_t seen = 0;
    std::vector<std::string> entries;
};

// A device with a display list whose segments play on the recording thread.
vexa::CGraphicsDevice* makeDevice() {
    vexa::S_DEVICE_DESC desc;
    desc.threadedDispatch = false;
    vexa::CGraphicsDevice* device = vexa::CGraphicsDevice::CreateDevice(&desc);
    vexa::S_DISPLAY_SETTING display;
    display.width = 16;
    display.height = 16;
    EXPECT_TRUE(device->Setup(display, nullptr));
    return device;
}

class LoggingShader : public vexa::CShader {
public:
    LoggingShader(Log& log, std::string name, std::uint32_t passes, std::uint32_t flags = 0)
        : CShader(nullptr, passes, flags), log(log), name(std::move(name)) {}
    bool Begin() override {
        log.add("begin " + name);
        return beginResult;
    }
    void End() override { log.add("end " + name); }
    bool BeginPass(std::uint32_t p) override {
        log.add(name + " pass " + std::to_string(p));
        return p != failPass && CShader::BeginPass(p);
    }
    void EndPasses() override {
        log.add(name + " endpasses");
        CShader::EndPasses();
    }
    Log& log;
    std::string name;
    bool beginResult = true;
    std::uint32_t failPass = ~0u;
};

using Lines = std::vector<std::string>;

struct Scene {
    Scene() : device(makeDevice()), log(device) {
        device->ResetRenderStates();
        log.take();
        context.Begin(device, &shaderContext, nullptr, 1);
        shaderContext.environment = &environment;
        environment.fog.kind = 1;
        environment.fog.start = 10;
        environment.fog.end = 20;
    }
    ~Scene() { device->Release(); }

    // A record drawing with shader table entry `shader`; its draws show as
    // "draw <name>".
    S_SG_MESH& add(char name, std::int16_t shader, std::uint16_t flags = 0, std::uint8_t cull = 0) {
        S_SG_PRIMITIVE& p = prims.emplace_back();
        p.shaderOffset = shader;
        p.firstIndex = static_cast<std::uint32_t>(name);
        p.indexCount = 3;
        p.cullMode = cull;
        S_SG_MESH& m = meshes.emplace_back();
        m.drawFlags = flags;
        m.owner = &drawData;
        records.push_back(Record{&p, &m});
        return m;
    }
    void addEmpty() { records.push_back(Record{}); }
    void draw(std::uint32_t listKind = 0) {
        state.listKind = listKind;
        CSceneCoordinatorTemplate::DrawPrimSets(context, static_cast<std::uint32_t>(records.size()),
                                                records.data(), state, false);
    }

    vexa::CGraphicsDevice* device;
    Log log;
    vexa::CShaderContext shaderContext;
    vexa::S_SHADER_ENVIRONMENT environment;
    vexa::CModelDrawContext context;
    vexa::S_MODEL_DRAW_DATA drawData;
    brisal::S_QV_PRIMSET_DRAW_STATE state;
    std::deque<S_SG_PRIMITIVE> prims;
    std::deque<S_SG_MESH> meshes;
    std::vector<Record> records;
};

TEST(SceneDrawLoop, EmptyListsDoNothing) {
    Scene s;
    LoggingShader a(s.log, "A", 1);
    s.context.shaders[0] = &a;
    s.draw();
    s.addEmpty();
    s.addEmpty();
    s.state.lastVertexBase = 77;
    s.draw();
    EXPECT_TRUE(s.log.take().empty());
    EXPECT_EQ(s.state.lastVertexBase, 77);
}

TEST(SceneDrawLoop, RunsShareOneBeginAndSwitchingEndsTheShader) {
    Scene s;
    LoggingShader a(s.log, "A", 1), b(s.log, "B", 1);
    s.context.shaders[0] = &a;
    s.context.shaders[1] = &b;
    s.add('a', 0);
    s.addEmpty();
    s.add('b', 0);
    s.add('c', 1);
    s.draw();
    EXPECT_EQ(s.log.take(), (Lines{"begin A", "A pass 0", "draw a", "draw b", "A endpasses", "end A",
                                   "begin B", "B pass 0", "draw c", "B endpasses"}));
    EXPECT_EQ(s.context.currentShader, &b);
    // The same shader again: no Begin.
    s.draw();
    EXPECT_EQ(s.log.take(), (Lines{"end B", "begin A", "A pass 0", "draw a", "draw b", "A endpasses", "end A",
                                   "begin B", "B pass 0", "draw c", "B endpasses"}));
}

TEST(SceneDrawLoop, PassByPassAndPerRecordPassOrders) {
    Scene s;
    LoggingShader a(s.log, "A", 2);
    s.context.shaders[0] = &a;
    s.add('a', 0);
    s.add('b', 0);
    s.draw();
    EXPECT_EQ(s.log.take(), (Lines{"begin A", "A pass 0", "draw a", "draw b", "A pass 1", "draw a", "draw b",
                                   "A endpasses"}));

    Scene t;
    LoggingShader r(t.log, "R", 2, vexa::CShader::kFlagPerRecordPasses);
    t.context.shaders[0] = &r;
    t.add('a', 0);
    t.add('b', 0);
    t.draw();
    EXPECT_EQ(t.log.take(), (Lines{"begin R", "R pass 0", "draw a", "R pass 1", "draw a", "R endpasses",
                                   "R pass 0", "draw b", "R pass 1", "draw b", "R endpasses"}));
}

TEST(SceneDrawLoop, FailuresSkipRunsOrPasses) {
    Scene s;
    LoggingShader a(s.log, "A", 2), b(s.log, "B", 3), z(s.log, "Z", 0);
    a.beginResult = false;
    b.failPass = 1;
    s.context.shaders[0] = &a;
    s.context.shaders[1] = &b;
    s.context.shaders[3] = &z;
    s.add('a', 0);
    s.add('n', 2);  // null table entry
    s.add('b', 1);
    s.add('z', 3);
    s.add('c', 0);
    s.draw();
    EXPECT_EQ(s.log.take(), (Lines{"begin A", "end A", "begin B", "B pass 0", "draw b", "B pass 1",
                                   "B endpasses", "end B", "begin Z", "Z endpasses", "end Z", "begin A"}));
    // A failed Begin still leaves the shader current: its next run draws
    // without another Begin.
    s.records.erase(s.records.begin(), s.records.begin() + 4);
    s.draw();
    EXPECT_EQ(s.log.take(), (Lines{"A pass 0", "draw c", "A pass 1", "draw c", "A endpasses"}));
}

TEST(SceneDrawLoop, OverrideShaderMakesTheWholeListOneRun) {
    Scene s;
    LoggingShader a(s.log, "A", 1), o(s.log, "O", 1);
    s.context.shaders[0] = &a;
    s.context.Begin(s.device, &s.shaderContext, &o, 1);
    s.add('a', 0);
    s.add('b', 5);
    s.add('c', -3);
    s.draw();
    EXPECT_EQ(s.log.take(), (Lines{"begin O", "O pass 0", "draw a", "draw b", "draw c", "O endpasses"}));
}

TEST(SceneDrawLoop, CullModesFollowThePrimitiveTheListKindAndComeBack) {
    Scene s;
    LoggingShader a(s.log, "A", 1);
    s.context.shaders[0] = &a;
    s.device->DisplayList()->SetCullMode(2);
    s.log.take();
    s.add('a', 0, 0, 3);
    s.add('b', 0);  // 0: the cull mode at the start
    s.add('c', 0, S_SG_MESH::kNoCullFirstList);
    s.add('d', 0, S_SG_MESH::kNoCullSecondList);
    s.draw(0);
    EXPECT_EQ(s.log.take(), (Lines{"begin A", "A pass 0", "cull 3", "draw a", "cull 2", "draw b", "cull 1",
                                   "draw c", "cull 2", "draw d", "A endpasses"}));
    EXPECT_EQ(s.device->DisplayList()->cullMode(), 2u);
    s.draw(1);
    EXPECT_EQ(s.log.take(), (Lines{"A pass 0", "cull 3", "draw a", "cull 2", "draw b", "draw c", "cull 1",
                                   "draw d", "A endpasses", "cull 2"}));
    EXPECT_EQ(s.context.entryCullMode, 2u);
}

TEST(SceneDrawLoop, MaterialTintFogAndShadingModeAreWrittenOnlyOnChange) {
    Scene s;
    LoggingShader a(s.log, "A", 1);
    s.context.shaders[0] = &a;
    vexa::S_MATERIAL_BLOCK defaultBlock, own;
    s.context.defaultMaterialBlock = &defaultBlock;
    vexa::S_MODEL_DRAW_DATA owned;
    owned.materialBlock = &own;
    s.shaderContext.defaultModeParameter = 9;
    const float red[4] = {1, 0, 0, 1};
    s.shaderContext.tint.base[1][0] = 0.5f;
    s.add('a', 0, 2);
    S_SG_MESH& b = s.add('b', 0, 2 | S_SG_MESH::kNotFogged);
    b.tint = red;
    b.owner = &owned;
    s.add('c', 0, 2);
    s.draw();
    EXPECT_EQ(s.context.currentMaterialBlock, &defaultBlock);
    EXPECT_EQ(s.context.materialApplies, 3u);
    EXPECT_EQ(s.shaderContext.tint.writes, 2u);  // white is the start value; red, then white again
    EXPECT_EQ(s.shaderContext.tint.slots[1][0], 0.5f);
    EXPECT_EQ(s.shaderContext.fogWrites, 3u);  // on, off, on
    EXPECT_EQ(s.shaderContext.fogFlag, 1);
    EXPECT_EQ(s.shaderContext.shadingModeWrites, 1u);
    EXPECT_EQ(s.shaderContext.shadingMode, 2u);
    EXPECT_EQ(s.shaderContext.constants.modeParameter.value, 9u);
    EXPECT_EQ(s.shaderContext.constants.modeParameter.marker, 1);
    const std::int32_t expected[3] = {1, 1, 0};
    EXPECT_EQ(
        std::vector<int>(s.shaderContext.constants.shadingMode, s.shaderContext.constants.shadingMode + 3),
        std::vector<int>(expected, expected + 3));

    // The second begin form binds no material and writes no tint, fog or mode.
    Scene t;
    LoggingShader c(t.log, "C", 1);
    t.context.BeginBare(t.device, &t.shaderContext, nullptr, 4);
    t.context.shaders[4] = &c;
    t.add('a', 0, 7).tint = red;
    t.draw();
    EXPECT_EQ(t.context.materialApplies, 0u);
    EXPECT_EQ(t.shaderContext.tint.writes, 0u);
    EXPECT_EQ(t.shaderContext.fogWrites, 0u);
    EXPECT_EQ(t.shaderContext.shadingModeWrites, 0u);
    EXPECT_EQ(t.log.take(), (Lines{"begin C", "C pass 0", "draw a", "C endpasses"}));
}

TEST(ShaderContext, ShadingModesWriteParameterTen) {
    struct Case {
        std::uint32_t mode;
        std::int32_t p[3];
        std::uint32_t modeParameter;
    };
    const Case cases[] = {{0, {0, 0, 0}, 0}, {1, {1, 0, 0}, 0},  {2, {1, 1, 0}, 0},  {3, {1, 0, 1}, 0},
                          {8, {1, 1, 1}, 0}, {5, {1, 1, 1}, 12}, {12, {1, 1, 1}, 68}};
    for (const Case& c : cases) {
        vexa::CShaderContext sc;
        sc.shadingMode = c.mode;
        sc.ApplyShadingMode();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(sc.constants.shadingMode[i], c.p[i]) << c.mode;
        EXPECT_EQ(sc.constants.modeParameter.value, c.modeParameter) << c.mode;
        if (c.modeParameter) {
            EXPECT_FLOAT_EQ(sc.constants.modeScale[2], 1.0f / (c.modeParameter * 2.0f + 8.0f));
            EXPECT_TRUE(sc.constants.changedMask & vexa::S_SHADER_CONSTANTS::kModeParameterChanged);
        }
    }
}

TEST(VertexLayout, ComparesOnlyTheWordsTheShaderUses) {
    vexa::S_VERTEX_LAYOUT a;
    a.elementCount = 4;
    a.leadingCount = 2;
    a.header3 = 1;
    for (int r = 0; r < 4; ++r)
        for (int w = 0; w < 6; ++w) a.elements[r][w] = static_cast<std::uint16_t>(r * 10 + w + 1);
    vexa::S_VERTEX_LAYOUT b = a;
    for (int r = 0; r < 4; ++r) b.elements[r][0] = 999;  // byte offsets
    b.header4 = 5;
    b.trailing = &b;
    b.elements[0][1] = b.elements[0][2] = b.elements[0][4] = b.elements[0][5] =
        7;                 // first record's words 2, 3, 5, 6
    b.elements[1][2] = 7;  // word 3 of a leading record
    b.elements[2][4] = 7;  // words 5 and 6 of a later record
    b.elements[3][5] = 7;
    EXPECT_TRUE(vexa::IsEqualVertexLayout(a, b));

    auto differs = [&](auto change) {
        vexa::S_VERTEX_LAYOUT c = a;
        change(c);
        return !vexa::IsEqualVertexLayout(a, c);
    };
    EXPECT_TRUE(differs([](auto& c) { c.elementCount = 3; }));
    EXPECT_TRUE(differs([](auto& c) { c.leadingCount = 3; }));
    EXPECT_TRUE(differs([](auto& c) { c.header3 = 0; }));
    EXPECT_TRUE(differs([](auto& c) { c.elements[0][3] = 0; }));  // word 4 of the first
    EXPECT_TRUE(differs([](auto& c) { c.elements[1][5] = 0; }));  // word 6 of a leading record
    EXPECT_TRUE(differs([](auto& c) { c.elements[3][2] = 0; }));  // word 3 of a later record
    EXPECT_TRUE(differs([](auto& c) { c.elementCount = c.leadingCount = 40; }));
}

TEST(QVSceneManager, HBAOPassDrawsUnlessSwitchedOffOrDisabled) {
    brisal::QVSSAOShader ssao;
    brisal::QVSceneManager manager;
    int view = 0;
    manager.ssaoShader = &ssao;
    manager.view = &view;
    manager.renderHBAO();
    EXPECT_EQ(ssao.drawCount, 0u);
    ssao.enabled = 1;
    manager.renderHBAO();
    EXPECT_EQ(ssao.drawCount, 1u);
    EXPECT_EQ(ssao.lastView, &view);
    EXPECT_STREQ(ssao.lastScope, "HBAO");
    brisal::setRenderDebugFlag(brisal::kRenderDebugFlagNoHBAO, true);
    manager.renderHBAO();
    brisal::setRenderDebugFlag(brisal::kRenderDebugFlagNoHBAO, false);
    EXPECT_EQ(ssao.drawCount, 1u);
}

}  // namespace
