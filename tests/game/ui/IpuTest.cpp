// The picture layer driven by event commands over manual-clock frames: the
// layer stack, cross-fades, shakes, moves and zooms and the waits on them,
// the synchronisation command, and what a layer draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/graphics/CCamera.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/DisplayListOpcode.h"
#include "engine/shader/CShaderParameterSet.h"
#include "framework/core/QVFramework.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "game/camera/QVCamera.h"
#include "game/data/ConvertTagName.h"
#include "game/save/UserDataContent.h"
#include "game/ui/Ipu.h"
#include "game/ui/UIDrawFixture.h"
#include "platform/DebugOutput.h"
#include "platform/GraphicsDeviceObjects.h"

namespace {

constexpr std::uint32_t ipuNeg(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// The picture shaders of the shader table as a test shader with two passes:
// its own set holds the four parameters the layer sets, and every commit
// records the opacity it saw.
class IpuPictureShader : public vexa::CShader {
public:
    static constexpr vexa::S_SHADER_PARAMETER_DESC kDescs[4] = {
        {"fAlphaRate", 2, vexa::kParamFloat, 0},
        {"rate", 2, vexa::kParamFloat, 0},
        {"widthRate", 2, vexa::kParamFloat, 0},
        {"heightRate", 2, vexa::kParamFloat, 0},
    };
    IpuPictureShader() : CShader(nullptr, 2) {
        block.Link(nullptr, kDescs, 4);
        memory.assign(vexa::CShaderParameterSet::RequiredSize(&block) / 8 + 1, 0);
        parameterSet = vexa::CShaderParameterSet::Initialize(memory.data(), &block);
        for (std::uint32_t i = 0; i < 4; ++i) parameterSet->record(i)->value.f[0] = -1.0f;
    }
    bool Begin() override {
        log += "begin ";
        return CShader::Begin();
    }
    bool BeginPass(std::uint32_t pass) override {
        log += "pass" + std::to_string(pass) + " ";
        return CShader::BeginPass(pass);
    }
    void CommitChanges() override {
        log += "commit ";
        alphas.push_back(value(0));
        const vexa::CShaderContext* c = vexa::CShaderContext::Default();
        if (c && c->environment && c->environment->camera) eyes.push_back(c->environment->camera->eye[0]);
        CShader::CommitChanges();
    }
    void End() override {
        log += "end";
        CShader::End();
    }
    float value(std::uint32_t i) const { return parameterSet->record(i)->value.f[0]; }

    vexa::S_SHADER_PARAMETER_BLOCK block;
    std::vector<std::uint64_t> memory;
    std::string log;
    std::vector<float> alphas;
    std::vector<float> eyes;  // the camera eye x the context showed the shader
};

class IpuTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        framework_.device = device_;
        // Table rows 0..34; the picture layer uses 33 and 34.
        for (int i = 0; i <= 34; ++i)
            brisal::QVShaderCoordinator::addShader(0, i == 33 ? &plain_ : i == 34 ? &rate_ : nullptr);
        std::memset(UserDataSystem::unlocks().illustration, 0, sizeof UserDataSystem::unlocks().illustration);
        addTexture("bg_black.g1t", 64, 64);
        addTexture("bg_white.g1t", 32, 32);
        addTexture("logo_ostrevik.g1t", 16, 16);
        mgr_ = std::make_unique<IpuManager>();
    }
    void TearDown() override {
        if (dl_) dl_->Present();
        mgr_.reset();
        brisal::QVShaderCoordinator::releaseShaders();
        framework_.device = nullptr;
        UIDrawTest::TearDown();
    }
    // The draws a layer's render records: (primitive, first, count).
    std::vector<std::vector<std::uint32_t>> draws(Ipu* layer) {
        std::vector<std::vector<std::uint32_t>> out;
        for (const auto& c : recordedBy([&] { layer->render(); }))
            if (c.opcode == std::uint32_t(vexa::DisplayListOpcode::Draw)) out.push_back(c.payload);
        return out;
    }

    brisal::QVFramework framework_;
    IpuPictureShader plain_, rate_;
    // A command as the event runner hands it over: queued and started.
    bool run(const EventCommand& command) { return mgr_->execEventMacro(0.0f, command); }
    // One frame of the manual clock: the owner's update, then the queue.
    void frame(float dt) {
        mgr_->update(dt);
        mgr_->updateEventMacro(dt);
    }
    bool idle() { return mgr_->getQueue().isEmpty(); }
    // Frames of `dt` until the queue is idle; -1 when it never is.
    int framesUntilIdle(float dt, int limit = 100) {
        for (int n = 0; n <= limit; ++n) {
            if (idle()) return n;
            frame(dt);
        }
        return -1;
    }
    static bool seen(int id) { return (UserDataSystem::unlocks().illustration[id / 32] >> (id % 32)) & 1u; }
    static float eyeX(const Ipu* layer) { return layer->getCamera().camera().eye.x; }
    static float eyeY(const Ipu* layer) { return layer->getCamera().camera().eye.y; }

    std::unique_ptr<IpuManager> mgr_;
};

TEST_F(IpuTest, PictureTableRowsAndFiles) {
    EXPECT_EQ(Ipu::row(-1), nullptr);
    EXPECT_EQ(Ipu::row(277), nullptr);
    const struct {
        int id;
        const char* tag;
        const char* file;
        int w, h;
    } rows[] = {
        {0, "IPU_CAPTURE", nullptr, 1920, 1080},     {1, "IPU_ERASE", nullptr, 1920, 1080},
        {2, "IPU_BLACK_BG", "bg_black.g1t", 384, 384}, {3, "IPU_WHITE_BG", "bg_white.g1t", 1920, 1080},
        {9, "IPU_WARNING_TEXT", "headsup.g1t", 1920, 1080}, {11, "IPU_MIX_RESULT_01", "still_MIX_RESULT_01.g1t", 1920, 1080},
        {30, "IPU_TU_DUMMY", "logo_horl.g1t", 1920, 1080}, {31, "IPU_T0010", "T0010.g1t", 1920, 1080},
        {198, "IPU_HELP_000", "Help_000.g1t", 1920, 1080}, {200, "IPU_HELP_002", "T0031.g1t", 1920, 1080},
        {265, "IPU_MEMORY_100", "bg_black.g1t", 3840, 2160}, {276, "IPU_MEMORY_110", "MEMORY_110.g1t", 1920, 1080},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.tag);
        const IpuRow* row = Ipu::row(r.id);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->tag, r.tag);
        EXPECT_EQ(convertTagName::convertIpu(r.tag), r.id);  // the picture id is the tag's index
        EXPECT_EQ(row->width, r.w);
        EXPECT_EQ(row->height, r.h);
        if (r.file) {
            EXPECT_STREQ(row->folder, "Res_CMN/Ipu/");
            EXPECT_STREQ(row->file, r.file);
        } else {
            EXPECT_EQ(row->folder, nullptr);
            EXPECT_EQ(row->file, nullptr);
        }
    }
    EXPECT_EQ(Ipu::row(2)->texScaleX, 5.0f);
    EXPECT_EQ(Ipu::row(2)->texScaleY, 3.0f);
}

// Commands that finish at once, against the layer stack they leave.
TEST_F(IpuTest, SetCommandsAgainstTheLayerStack) {
    const struct {
        const char* name;
        std::vector<EventCommand> commands;
        std::size_t layers;
        std::int32_t newestId;
        std::vector<int> seenIds;
    } cases[] = {
        {"white", {{IpuManager::kCmdSet, 3}}, 1, 3, {3}},
        {"no argument removes", {{IpuManager::kCmdSet, 3}, {IpuManager::kCmdSet}}, 0, -1, {3}},
        {"erase", {{IpuManager::kCmdSet, 3}, {IpuManager::kCmdSet, 1}}, 0, -1, {3, 1}},
        {"id 277", {{IpuManager::kCmdSet, 277}}, 0, -1, {}},
        {"id -1", {{IpuManager::kCmdSet, ipuNeg(-1)}}, 0, -1, {}},
        {"huge id", {{IpuManager::kCmdSet, 0x7FFFFFFF}}, 0, -1, {}},
        {"capture", {{IpuManager::kCmdSet, 0}}, 1, 0, {0}},
        {"outside the field", {{IpuManager::kCmdSetOutsideField}}, 1, 5, {5}},
        {"cross-fade over a picture", {{IpuManager::kCmdSet, 3}, {IpuManager::kCmdCrossFade, 2, 100}}, 2, 2, {2, 3}},
        {"cross-fade to nothing", {{IpuManager::kCmdCrossFade, 277, 100}}, 1, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mgr_ = std::make_unique<IpuManager>();
        std::memset(UserDataSystem::unlocks().illustration, 0, sizeof UserDataSystem::unlocks().illustration);
        for (const EventCommand& command : c.commands) {
            EXPECT_TRUE(mgr_->isEventMacroAccepted(command));
            EXPECT_TRUE(run(command));
            EXPECT_TRUE(idle());
        }
        EXPECT_EQ(mgr_->getLayerCount(), c.layers);
        if (c.layers) {
            EXPECT_EQ(mgr_->getNewestLayer()->getPictureId(), c.newestId);
        }
        for (int id = 0; id < Ipu::kPictureCount; ++id) {
            const bool expected = std::find(c.seenIds.begin(), c.seenIds.end(), id) != c.seenIds.end();
            EXPECT_EQ(seen(id), expected) << id;
        }
    }
    // Commands outside the group are not the layer's.
    EXPECT_FALSE(mgr_->isEventMacroAccepted({0x7530000Du}));
    EXPECT_FALSE(mgr_->isEventMacroAccepted({0x75300000u}));
    EXPECT_FALSE(mgr_->isEventMacro({IpuManager::kCmdSync}));
    EXPECT_TRUE(mgr_->isEventMacroAccepted({IpuManager::kCmdSync}));
}

// A layer without a picture id (cross-faded to nothing) leaves on the next frame.
TEST_F(IpuTest, AnEmptyOnlyLayerIsDroppedByTheUpdate) {
    run({IpuManager::kCmdCrossFade, 277, 100});
    ASSERT_EQ(mgr_->getLayerCount(), 1u);
    mgr_->updateLayers(0.25f);  // keeps a fading single layer
    EXPECT_EQ(mgr_->getLayerCount(), 1u);
    frame(0.25f);
    EXPECT_EQ(mgr_->getLayerCount(), 0u);
}

// The wait commands hold the queue for as many 0.25 s frames as their move lasts.
TEST_F(IpuTest, WaitCommandsHoldTheQueue) {
    const struct {
        const char* name;
        std::vector<EventCommand> setup;
        EventCommand wait;
        int frames;
    } cases[] = {
        {"fade with no layer", {}, {IpuManager::kCmdWaitFade}, 0},
        {"fade of a 1 s cross-fade", {{IpuManager::kCmdSet, 3}, {IpuManager::kCmdCrossFade, 2, 100}}, {IpuManager::kCmdWaitFade}, 4},
        {"shake of 2 s", {{IpuManager::kCmdShake, 50, 200}}, {IpuManager::kCmdWaitShake}, 8},
        {"endless shake", {{IpuManager::kCmdShake, 50, ipuNeg(-100)}}, {IpuManager::kCmdWaitShake}, 0},
        {"no shake", {}, {IpuManager::kCmdWaitShake}, 0},
        {"move with no layer", {{IpuManager::kCmdMove, 0, 0, 0, 10, 10, 0, 100}}, {IpuManager::kCmdWaitMove}, 0},
        {"move of 1 s", {{IpuManager::kCmdSet, 3}, {IpuManager::kCmdMove, 0, 0, 0, 10, 10, 0, 100}}, {IpuManager::kCmdWaitMove}, 4},
        {"zoom does not hold a move wait", {{IpuManager::kCmdSet, 3}, {IpuManager::kCmdZoom, 100, 100, 0, 200, 200, 0, 100}}, {IpuManager::kCmdWaitMove}, 0},
        {"nothing", {}, {IpuManager::kCmdNothing}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mgr_ = std::make_unique<IpuManager>();
        for (const EventCommand& command : c.setup) run(command);
        run(c.wait);
        EXPECT_EQ(framesUntilIdle(0.25f), c.frames);
    }
}

TEST_F(IpuTest, SyncFinishesOnceTheQueueIsIdle) {
    run({IpuManager::kCmdShake, 100, 50});
    run({IpuManager::kCmdWaitShake});
    bool done = false;
    EXPECT_TRUE(mgr_->checkEventMacro({IpuManager::kCmdSync}, done));
    EXPECT_FALSE(done);
    frame(0.25f);
    EXPECT_TRUE(mgr_->checkEventMacro({IpuManager::kCmdSync}, done));
    EXPECT_FALSE(done);
    frame(0.25f);
    EXPECT_TRUE(mgr_->checkEventMacro({IpuManager::kCmdSync}, done));
    EXPECT_TRUE(done);
    // Another command is not the sync.
    done = false;
    EXPECT_FALSE(mgr_->checkEventMacro({IpuManager::kCmdSet, 3}, done));
}

TEST_F(IpuTest, CrossFadeFadesTheNewLayerInAndDropsTheOldOne) {
    run({IpuManager::kCmdSet, 3});
    run({IpuManager::kCmdCrossFade, 2, 100});
    Ipu* oldest = mgr_->getOldestLayer();
    Ipu* newest = mgr_->getNewestLayer();
    ASSERT_NE(oldest, newest);
    EXPECT_EQ(oldest->getAlpha(), 1.0f);
    EXPECT_EQ(newest->getAlpha(), 0.0f);
    EXPECT_TRUE(mgr_->isPictureVisible());
    frame(0.5f);
    EXPECT_NEAR(newest->getAlpha(), 0.5f, 1e-4f);
    EXPECT_EQ(mgr_->getLayerCount(), 2u);
    frame(0.5f);
    EXPECT_EQ(newest->getAlpha(), 1.0f);
    EXPECT_EQ(mgr_->getLayerCount(), 1u);
    EXPECT_EQ(mgr_->getNewestLayer(), newest);
    // Time 0: shown at once, the old layer goes on the next update.
    run({IpuManager::kCmdCrossFade, 3, 0});
    EXPECT_EQ(mgr_->getLayerCount(), 2u);
    EXPECT_EQ(mgr_->getNewestLayer()->getAlpha(), 1.0f);
    frame(0.0f);
    EXPECT_EQ(mgr_->getLayerCount(), 1u);
    EXPECT_EQ(mgr_->getNewestLayer()->getPictureId(), 3);
}

TEST_F(IpuTest, ShakeOffsetsStayWithinTheAmplitude) {
    run({IpuManager::kCmdSet, 3});
    run({IpuManager::kCmdShake, 50, 100});
    EXPECT_EQ(mgr_->getShakeAmplitude(), 0.5f);
    EXPECT_EQ(mgr_->getShakeTime(), 1.0f);
    bool moved = false;
    for (int i = 0; i < 3; ++i) {
        frame(0.25f);
        const Ipu* layer = mgr_->getNewestLayer();
        EXPECT_LE(std::abs(layer->getShakeX()), 0.5f);
        EXPECT_LE(std::abs(layer->getShakeY()), 0.5f);
        moved = moved || layer->getShakeX() != 0.0f || layer->getShakeY() != 0.0f;
        // The camera centre follows the offset.
        EXPECT_FLOAT_EQ(eyeX(layer), 960.0f + layer->getShakeX());
    }
    EXPECT_TRUE(moved);
    frame(0.25f);
    EXPECT_EQ(mgr_->getShakeTime(), 0.0f);
    EXPECT_EQ(mgr_->getNewestLayer()->getShakeX(), 0.0f);
    EXPECT_EQ(mgr_->getNewestLayer()->getShakeY(), 0.0f);
}

TEST_F(IpuTest, MoveAndZoomValuesAtChosenTimes) {
    run({IpuManager::kCmdSet, 3});
    const Ipu* layer = mgr_->getNewestLayer();
    // From (0, 0) to (0.1, 0.2) in 1 s on curve 0.
    run({IpuManager::kCmdMove, 0, 0, 0, 10, 20, 0, 100, 0});
    frame(0.5f);
    EXPECT_NEAR(layer->getPositionValue().x, 0.05f, 1e-5f);
    EXPECT_NEAR(layer->getPositionValue().y, 0.1f, 1e-5f);
    EXPECT_NEAR(eyeX(layer), 960.0f - 0.05f * 1920.0f, 1e-2f);
    EXPECT_NEAR(eyeY(layer), 540.0f - 0.1f * 1080.0f, 1e-2f);
    frame(0.5f);
    EXPECT_NEAR(eyeX(layer), 960.0f - 192.0f, 1e-2f);
    EXPECT_NEAR(eyeY(layer), 540.0f - 216.0f, 1e-2f);
    // Zoom from 1 to 2 in 1 s: half way the view is 1920 / 1.5 wide.
    run({IpuManager::kCmdMove, 0, 0, 0, 0, 0, 0});  // back to (0, 0) at once
    run({IpuManager::kCmdZoom, 100, 100, 0, 200, 200, 0, 100});
    frame(0.5f);
    EXPECT_NEAR(layer->getZoomX(), 1.5f, 1e-5f);
    EXPECT_NEAR(eyeX(layer), 1280.0f / 2.0f, 1e-2f);
    EXPECT_NEAR(eyeY(layer), 720.0f / 2.0f, 1e-2f);
    const vexa::CCamera& cam = layer->getCamera().camera();
    EXPECT_NEAR(cam.eye.z, -(720.0f / 2.0f) / std::tan(3.14159265f / 8.0f), 1e-2f);
    EXPECT_NEAR(cam.aspect, 1920.0f / 1080.0f, 1e-5f);
    frame(0.5f);
    EXPECT_EQ(layer->getZoomX(), 2.0f);
    EXPECT_EQ(layer->getZoomY(), 2.0f);
}

TEST_F(IpuTest, TheDefaultPlaceTakesTheRowPositionAndZoom) {
    run({IpuManager::kCmdSet, 3});
    Ipu* layer = mgr_->getNewestLayer();
    layer->setZoom(2.0f, 2.0f);
    run({IpuManager::kCmdMove, 10000, 10000, 0, 10000, 10000, 0, 0});
    frame(0.1f);
    EXPECT_EQ(layer->getZoomX(), 1.0f);
    EXPECT_FLOAT_EQ(eyeX(layer), 960.0f);
    EXPECT_FLOAT_EQ(eyeY(layer), 540.0f);
}

TEST_F(IpuTest, ShaderCommandPicksTheKindOfLaterLayers) {
    run({IpuManager::kCmdShader, 1});
    run({IpuManager::kCmdSet, 3});
    EXPECT_EQ(mgr_->getNewestLayer()->getShaderKind(), Ipu::kShaderRate);
    EXPECT_FLOAT_EQ(mgr_->getNewestLayer()->getWidthRate(), 1.0f / 1280.0f);
    run({IpuManager::kCmdShader});
    EXPECT_EQ(mgr_->getShaderKind(), Ipu::kShaderPlain);
    EXPECT_EQ(mgr_->getNewestLayer()->getShaderKind(), Ipu::kShaderRate);
}

TEST_F(IpuTest, PicturesLoadOnceUnlessForcedAndTheBlackBackgroundRepeats) {
    mgr_->setPicture(5, false, 1);
    Ipu* layer = mgr_->getNewestLayer();
    mgr_->setPicture(5, false, 1);
    EXPECT_EQ(layer->getLoadCount(), 1);
    mgr_->setPicture(5, true, 1);
    EXPECT_EQ(layer->getLoadCount(), 2);
    EXPECT_NE(layer->getDisplayTexture(), nullptr);
    EXPECT_EQ(layer->getSource(), 1u);

    mgr_->setPicture(2, false, 1);
    EXPECT_EQ(layer->getQuadWidth(), 1920.0f);
    EXPECT_EQ(layer->getQuadHeight(), 1152.0f);
    EXPECT_EQ(layer->getRepeatU(), 1920.0f / 64.0f);
    EXPECT_EQ(layer->getRepeatV(), 1152.0f / 64.0f);
    frame(0.0f);
    // The view shows 384 x 384 units of the quad.
    EXPECT_FLOAT_EQ(layer->getCamera().camera().aspect, 1.0f);
    EXPECT_FLOAT_EQ(eyeX(layer), 192.0f);
}

// A picture whose texture does not load leaves the layer shown with nothing to draw.
TEST_F(IpuTest, AFailedTextureDrawsNothing) {
    mgr_->setPicture(3, false, 1);
    Ipu* layer = mgr_->getNewestLayer();
    frame(0.0f);
    EXPECT_GT(recordedBy([&] { EXPECT_TRUE(layer->render()); }).size(), 0u);
    mgr_->setPicture(4, false, 1);  // "logo_horl.g1t" is not there
    ASSERT_EQ(mgr_->getNewestLayer(), layer);
    EXPECT_TRUE(layer->isShown());
    EXPECT_EQ(layer->getDisplayTexture(), nullptr);
    frame(0.0f);
    EXPECT_EQ(recordedBy([&] { layer->render(); }).size(), 0u);
    // Hidden or transparent layers do not draw either.
    layer->fadeOut(0.0f);
    EXPECT_FALSE(layer->render());
    EXPECT_TRUE(mgr_->isAnyLayerShown());
    mgr_->clearPicture();
    EXPECT_FALSE(mgr_->isAnyLayerShown());
    EXPECT_FALSE(mgr_->render());
}

// ---- drawing through the table's picture shaders

TEST_F(IpuTest, ALayerDrawsItsQuadWithTheTableShaderPassByPass) {
    run({IpuManager::kCmdSet, 2});  // black background: 1920 x 1152 units of a 64 x 64 picture
    Ipu* layer = mgr_->getNewestLayer();
    ASSERT_EQ(layer->getShader(), &plain_);
    frame(0.0f);
    // The quad: a triangle strip over (0, 0)-(W, H), the picture repeating.
    ASSERT_NE(layer->getVertexBuffer(), nullptr);
    const std::vector<std::uint8_t>& bytes = layer->getVertexBuffer()->buffer()->bytes();
    ASSERT_EQ(bytes.size(), 112u);
    struct V {
        float x, y, z, w;
        std::uint32_t color;
        float u, v;
    } q[4];
    std::memcpy(q, bytes.data(), sizeof q);
    const float W = 1920.0f, H = 1152.0f, U = 1920.0f / 64.0f, Vr = 1152.0f / 64.0f;
    const float want[4][4] = {{0, 0, 0, 0}, {0, H, 0, Vr}, {W, 0, U, 0}, {W, H, U, Vr}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(q[i].x, want[i][0]);
        EXPECT_EQ(q[i].y, want[i][1]);
        EXPECT_EQ(q[i].u, want[i][2]);
        EXPECT_EQ(q[i].v, want[i][3]);
        EXPECT_EQ(q[i].z, 0.0f);
        EXPECT_EQ(q[i].w, 1.0f);
        EXPECT_EQ(q[i].color, 0xFFFFFFFFu);
    }
    // One strip of four vertices per pass, with the depth test off only
    // while the layer draws.
    dl_->SetDepthEnable(true);
    dl_->SetDepthWrite(true);
    const vexa::S_SHADER_ENVIRONMENT* environment = context_->environment;
    const auto drawn = draws(layer);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(plain_.log, "begin pass0 commit pass1 commit end");
    EXPECT_EQ(plain_.alphas, (std::vector<float>{1.0f, 1.0f}));
    // The shader saw the layer's own camera (a 384-unit view: centre 192);
    // the context has its environment back afterwards.
    EXPECT_EQ(plain_.eyes, (std::vector<float>{192.0f, 192.0f}));
    EXPECT_EQ(context_->environment, environment);
    EXPECT_TRUE(dl_->fixedStates().depthEnable);
    EXPECT_TRUE(dl_->fixedStates().depthWrite);
    EXPECT_EQ(rate_.log, "");
}

TEST_F(IpuTest, TheOpacityReachesTheShaderAndTheRateShaderGetsTheScreenSize) {
    run({IpuManager::kCmdShader, 1});
    run({IpuManager::kCmdSet, 3});
    run({IpuManager::kCmdCrossFade, 2, 100});
    Ipu* newest = mgr_->getNewestLayer();
    ASSERT_EQ(newest->getShader(), &rate_);
    EXPECT_EQ(rate_.value(1), 1.0f);
    EXPECT_FLOAT_EQ(rate_.value(2), 1.0f / 1280.0f);
    EXPECT_FLOAT_EQ(rate_.value(3), 1.0f / 720.0f);
    EXPECT_EQ(rate_.value(0), 0.0f);  // a fade-in starts transparent
    frame(0.25f);
    rate_.alphas.clear();
    draws(newest);
    ASSERT_EQ(rate_.alphas.size(), 2u);
    EXPECT_NEAR(rate_.alphas[0], 0.25f, 1e-4f);
    // A transparent layer does not draw at all.
    newest->fadeOut(0.0f);
    rate_.log.clear();
    EXPECT_TRUE(draws(newest).empty());
    EXPECT_EQ(rate_.log, "");
}

TEST_F(IpuTest, WithoutItsShaderOrDeviceALayerDrawsNothing) {
    brisal::QVShaderCoordinator::releaseShaders();
    run({IpuManager::kCmdSet, 3});
    Ipu* layer = mgr_->getNewestLayer();
    EXPECT_EQ(layer->getShader(), nullptr);
    frame(0.0f);
    EXPECT_TRUE(draws(layer).empty());
    EXPECT_TRUE(layer->render());  // still shown

    framework_.device = nullptr;
    platform::DebugCapture capture;
    Ipu bare(Ipu::kShaderPlain);
    EXPECT_NE(capture.text().find("CreateVertexDeclaration\n"), std::string::npos);
    EXPECT_NE(capture.text().find("CreateVertexStream\n"), std::string::npos);
    EXPECT_EQ(bare.getVertexBuffer(), nullptr);
    bare.setPicture(3, false, 1);
    EXPECT_TRUE(draws(&bare).empty());
}

TEST_F(IpuTest, AScreenCopyDrawsTheLayersOwnCaptureTexture) {
    run({IpuManager::kCmdSet, 0});
    Ipu* layer = mgr_->getNewestLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getSource(), 2u);
    EXPECT_EQ(layer->isCaptureMade(), 1u);
    vexa::CTexture* copy = layer->getDisplayTexture();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWidth(), std::uint32_t(layer->getScreenWidth()));
    EXPECT_EQ(copy->GetHeight(), std::uint32_t(layer->getScreenHeight()));
    EXPECT_EQ(copy->body.sampling & 0xFC00u, 0x1400u);
    // The copy is not repeated, and setting it again keeps the one texture.
    EXPECT_EQ(layer->getRepeatU(), 1.0f);
    EXPECT_EQ(layer->getRepeatV(), 1.0f);
    layer->setPicture(0, true, 1);
    EXPECT_EQ(layer->getDisplayTexture(), copy);
    frame(0.0f);
    EXPECT_EQ(draws(layer).size(), 2u);
    // Dropping the layer releases the copy (the fixture checks for leaks);
    // the fixture's list is not the device's, so it plays what it holds first.
    dl_->Present();
    run({IpuManager::kCmdSet, 1});
    EXPECT_EQ(mgr_->getLayerCount(), 0u);
}

}  // namespace
