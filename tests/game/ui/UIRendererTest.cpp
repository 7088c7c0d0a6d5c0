// The draw walk over a layout: which nodes are drawn and left in what order,
// the scale and alpha skip, the depth-sorted order, stencil and alpha masks
// and the blur passes as the recording device sees them.
#include <gtest/gtest.h>

#include <cmath>
#include <tinyxml2.h>

#include <string>
#include <vector>

#include "engine/graphics/CRenderSurface.h"
#include "framework/shader/QVGaussianBlurShader.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIRenderer.h"

namespace {

using vexa::DisplayListOpcode;

// What a probe saw when it was rendered.
struct Seen {
    std::string name;
    std::uint32_t blendOverride;
    std::uint8_t alphaMasked, maskReverse, blurred;
    vexa::CRenderContext::SFixedStates states;
    vexa::CRenderSurface* target;
    std::uint16_t maskSampling;
};
std::vector<Seen> g_renderSeen;

class RenderProbe : public UINode {
public:
    RenderProbe(UIDataBase* db, std::uint32_t type) : UINode(db), type_(type) {}
    void render(UIRendererBase& context) override {
        vexa::CTexture* mask = brisal::QVSharedRenderTargets::alphaMask();
        g_renderSeen.push_back(Seen{getName(), context.blendOverride, context.alphaMasked,
                                    context.maskReverse, context.blurred, context.device->fixedStates(),
                                    context.device->TopColor(0),
                                    mask ? mask->body.sampling : std::uint16_t(0)});
    }
    std::uint32_t getType() const override { return type_; }

private:
    std::uint32_t type_;
};

class UIRendererTest : public uidraw::UIDrawTest {
protected:
    void SetUp() override {
        UIDrawTest::SetUp();
        g_renderSeen.clear();
        db_->initialize(true);
        screen_ = device_->CreateRenderTexture(64, 36, 1, 1, 0, false);
        depth_ = device_->CreateDepthSurface(64, 36, 5, 0);
        vexa::CRenderSurface* color = screen_->Surface(0);
        ASSERT_TRUE(dl_->PushRenderTargets(&color, depth_, 1, true, vexa::kClearColor, 0, 1.0f, 0));
    }
    void TearDown() override {
        dl_->PopRenderTargets(0);
        dl_->Present();
        screen_->Release();
        depth_->Release();
        UIDrawTest::TearDown();
        // The device is gone; only the records of the probes remain.
        g_renderSeen.clear();
    }
    RenderProbe* add(const char* name, UINode* parent, std::uint32_t type = UI_SPRITE) {
        auto* p = new RenderProbe(db_.get(), type);
        db_->addNode(p);
        p->setName(name);
        p->setParent(parent ? parent : db_->getRoot(), true);
        return p;
    }
    const Seen& seen(const std::string& name) {
        for (const Seen& s : g_renderSeen)
            if (s.name == name) return s;
        static Seen none{};
        ADD_FAILURE() << name << " was not drawn";
        return none;
    }
    std::vector<std::string> drawnNames() const {
        std::vector<std::string> out;
        for (const Seen& s : g_renderSeen) out.push_back(s.name);
        return out;
    }
    int count(const std::vector<testsupport::DecodedCommand>& cmds, DisplayListOpcode op) {
        int n = 0;
        for (const auto& c : cmds) n += c.opcode == std::uint32_t(op);
        return n;
    }

    vexa::CTexture* screen_ = nullptr;
    vexa::CRenderSurface* depth_ = nullptr;
};

// Keeps the order of draws and leaves.
class WalkLog : public UIRendererBase {
public:
    WalkLog() : UIRendererBase(nullptr) {}
    void drawNode(UINode* node) override { events.push_back("+" + node->getName()); }
    void leaveNode(UINode* node) override { events.push_back("-" + node->getName()); }
    std::vector<std::string> events;
};

TEST_F(UIRendererTest, TheWalkSkipsHiddenSubtreesAndOtherLayoutsButLeavesEveryVisitedNode) {
    UINode* a = add("a", nullptr);
    UINode* hidden = add("hidden", a);
    add("inside", hidden);
    add("a2", a);
    UIDataBase other;
    auto* stranger = new RenderProbe(&other, UI_SPRITE);
    other.addNode(stranger);
    stranger->setName("stranger");
    stranger->setParent(db_->getRoot(), true);
    hidden->setVisible(false);

    WalkLog log;
    UIRendererTraverser walk(&log, db_.get());
    db_->getRoot()->traverse(walk);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"+root", "+a", "-hidden", "+a2", "-a2", "-a", "-stranger", "-root"}));
    stranger->removeFromParent();
}

TEST_F(UIRendererTest, NodesScaledToNearlyNothingOrFullyTransparentAreSkipped) {
    struct Row {
        UIVec4 scale;
        std::uint8_t alpha;
        bool drawn;
    };
    const Row rows[] = {
        {{0.001f, 0.001f, 0.001f, 0}, 255, false},
        {{0.001f, 0.001f, 1.0f, 0}, 255, true},
        {{-0.002f, 0.0f, 0.0f, 0}, 255, true},
        {{1, 1, 1, 0}, 0, false},
        {{1, 1, 1, 0}, 1, true},
    };
    RenderProbe* p = add("p", nullptr);
    for (const Row& r : rows) {
        g_renderSeen.clear();
        p->setScale(r.scale);
        p->setColor(UIColor{255, 255, 255, r.alpha});
        p->updateColor();
        UIRendererBase base(dl_.get());
        base.drawNode(p);
        EXPECT_EQ(!g_renderSeen.empty(), r.drawn)
            << r.scale.x << "," << r.scale.z << " alpha " << int(r.alpha);
    }
}

TEST_F(UIRendererTest, TheDepthSortDrawsFarthestFirstKeepsTreeOrderOnTiesAndIgnoresPlainNodes) {
    add("near", nullptr)->setPosition(UIVec4{0, 0, 0, 0});
    add("far1", nullptr)->setPosition(UIVec4{0, 0, 10, 0});
    add("plain", nullptr, UI_NODE);
    add("far2", nullptr)->setPosition(UIVec4{0, 0, 10, 0});
    add("middle", nullptr)->setPosition(UIVec4{0, 0, 5, 0});
    db_->renderDepthSort();
    EXPECT_EQ(drawnNames(), (std::vector<std::string>{"far1", "far2", "middle", "near"}));

    // Many nodes grow the entry list past its first 64.
    g_renderSeen.clear();
    for (int i = 0; i < 100; ++i) add(("n" + std::to_string(i)).c_str(), nullptr);
    db_->renderDepthSort();
    EXPECT_EQ(g_renderSeen.size(), 104u);
}

TEST_F(UIRendererTest, StencilMasksWriteWhereAlphaReachesSixteenAndTestLaterSiblings) {
    RenderProbe* create = add("create", nullptr);
    add("inside", create);
    RenderProbe* keep = add("keep", nullptr);
    RenderProbe* masked = add("masked", nullptr);
    RenderProbe* rev = add("rev", nullptr);
    add("after", nullptr);
    struct Setting {
        RenderProbe* node;
        const char* mode;
    };
    // Set through the attributes, as layouts do.
    for (auto [node, mode] : {Setting{create, "create"}, Setting{keep, "keep_create"},
                              Setting{masked, "masked"}, Setting{rev, "rev_masked"}}) {
        tinyxml2::XMLDocument doc;
        const std::string xml = std::string("<n stencil_mask=\"") + mode + "\" stencil_mask_value=\"2\"/>";
        doc.Parse(xml.c_str());
        node->parseSelf(db_.get(), doc.RootElement());
    }
    const vexa::CRenderContext::SFixedStates before = dl_->fixedStates();
    const auto cmds = recordedBy([&] { db_->render(false, false); });

    for (const char* name : {"create", "inside", "keep"}) {
        SCOPED_TRACE(name);
        const auto& s = seen(name).states;
        EXPECT_TRUE(s.stencilEnable);
        EXPECT_EQ(s.stencilWriteMask, 2u);
        EXPECT_EQ(s.stencilFunc, 7u);
        EXPECT_EQ(s.stencilRef, 2u);
        EXPECT_EQ(s.stencilReadMask, 2u);
        EXPECT_EQ(s.stencilPass, 2u);
        EXPECT_EQ(s.alphaFunc, 6u);
        EXPECT_EQ(s.alphaRef, 16u);
        EXPECT_EQ(s.colorWrite[0], 0);
        EXPECT_FALSE(s.alphaWrite[0]);
    }
    for (auto [name, func] : {std::pair{"masked", 2u}, std::pair{"rev", 5u}}) {
        SCOPED_TRACE(name);
        const auto& s = seen(name).states;
        EXPECT_TRUE(s.stencilEnable);
        EXPECT_EQ(s.stencilFunc, func);
        EXPECT_EQ(s.stencilRef, 2u);
        EXPECT_EQ(s.stencilPass, 0u);
        EXPECT_EQ(s.colorWrite[0], 7) << "colours are written again";
        EXPECT_EQ(s.alphaFunc, 4u) << "the UI's alpha test is back";
    }
    EXPECT_FALSE(seen("after").states.stencilEnable);
    // Only "create" clears the stencil.
    int stencilClears = 0;
    for (const auto& c : cmds)
        if (c.opcode == std::uint32_t(DisplayListOpcode::Clear) && c.a == vexa::kClearStencil)
            ++stencilClears;
    EXPECT_EQ(stencilClears, 1);
    const vexa::CRenderContext::SFixedStates end = dl_->fixedStates();
    EXPECT_EQ(end.stencilEnable, before.stencilEnable);
    EXPECT_EQ(end.stencilFunc, before.stencilFunc);
    EXPECT_EQ(end.stencilWriteMask, before.stencilWriteMask);
}

TEST_F(UIRendererTest, NestedStencilNodesGiveBackTheirParentsStates) {
    RenderProbe* outer = add("outer", nullptr);
    RenderProbe* inner = add("inner", outer);
    add("leaf", inner);
    add("sibling", outer);
    for (auto [node, xml] : {std::pair{outer, "<n stencil_mask=\"keep_create\" stencil_mask_value=\"1\"/>"},
                             std::pair{inner, "<n stencil_mask=\"masked\" stencil_mask_value=\"4\"/>"}}) {
        tinyxml2::XMLDocument doc;
        doc.Parse(xml);
        node->parseSelf(db_.get(), doc.RootElement());
    }
    db_->render(false, false);
    EXPECT_EQ(seen("leaf").states.stencilFunc, 2u);
    EXPECT_EQ(seen("leaf").states.stencilRef, 4u);
    EXPECT_EQ(seen("sibling").states.stencilFunc, 7u);
    EXPECT_EQ(seen("sibling").states.stencilRef, 1u);
    EXPECT_EQ(seen("sibling").states.stencilPass, 2u);
    EXPECT_FALSE(dl_->fixedStates().stencilEnable);
}

TEST_F(UIRendererTest, AlphaMaskCreatorsDrawAlphaIntoTheMaskAndMaskedSiblingsDrawThroughIt) {
    makeSharedTargets();
    vexa::CTexture* mask = brisal::QVSharedRenderTargets::alphaMask();
    mask->body.sampling = 0x03C0;
    RenderProbe* create = add("create", nullptr);
    add("inside", create);
    RenderProbe* masked = add("masked", nullptr);
    add("maskedChild", masked);
    RenderProbe* rev = add("rev", nullptr);
    add("after", nullptr);
    for (auto [node, mode] :
         {std::pair{create, "create"}, std::pair{masked, "masked"}, std::pair{rev, "rev_masked"}}) {
        tinyxml2::XMLDocument doc;
        doc.Parse((std::string("<n alpha_mask=\"") + mode + "\"/>").c_str());
        node->parseSelf(db_.get(), doc.RootElement());
    }
    const auto cmds = recordedBy([&] { db_->render(false, false); });
    for (const char* name : {"create", "inside"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(seen(name).blendOverride, 0x111144u);
        EXPECT_EQ(seen(name).alphaMasked, 0);
        EXPECT_EQ(seen(name).target, mask->Surface(0));
        EXPECT_EQ(seen(name).states.colorWrite[0], 0);
        EXPECT_TRUE(seen(name).states.alphaWrite[0]);
    }
    for (auto [name, reverse] : {std::pair{"masked", 0}, std::pair{"maskedChild", 0}, std::pair{"rev", 1}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(seen(name).alphaMasked, 1);
        EXPECT_EQ(seen(name).maskReverse, reverse);
        EXPECT_EQ(seen(name).target, screen_->Surface(0));
        EXPECT_EQ(seen(name).maskSampling & 0x3F, 0x15) << "clamped while drawn through";
        EXPECT_EQ(seen(name).states.colorWrite[0], 7);
    }
    EXPECT_EQ(seen("after").alphaMasked, 0);
    EXPECT_EQ(mask->body.sampling, 0x03C0) << "the address bits are given back";
    EXPECT_EQ(count(cmds, DisplayListOpcode::PushRenderTargets), 1);
    EXPECT_EQ(count(cmds, DisplayListOpcode::PopRenderTargets), 1);
}

TEST_F(UIRendererTest, WithoutAnAlphaMaskTargetCreatorsDrawNormallyIntoTheScreen) {
    RenderProbe* create = add("create", nullptr);
    add("inside", create);
    add("after", nullptr);
    tinyxml2::XMLDocument doc;
    doc.Parse("<n alpha_mask=\"create\"/>");
    create->parseSelf(db_.get(), doc.RootElement());
    const auto cmds = recordedBy([&] { db_->render(false, false); });
    EXPECT_EQ(count(cmds, DisplayListOpcode::PushRenderTargets), 0);
    for (const char* name : {"create", "inside", "after"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(seen(name).blendOverride, 0u);
        EXPECT_EQ(seen(name).states.colorWrite[0], 7);
        EXPECT_EQ(seen(name).target, screen_->Surface(0));
    }
}

TEST_F(UIRendererTest, ASecondMaskCreatorEndsTheFirstOnesCreation) {
    makeSharedTargets();
    RenderProbe* first = add("first", nullptr);
    RenderProbe* second = add("second", first);
    for (RenderProbe* p : {first, second}) {
        tinyxml2::XMLDocument doc;
        doc.Parse("<n alpha_mask=\"keep_create\"/>");
        p->parseSelf(db_.get(), doc.RootElement());
    }
    const auto cmds = recordedBy([&] { db_->render(false, false); });
    EXPECT_EQ(count(cmds, DisplayListOpcode::PushRenderTargets), 2);
    EXPECT_EQ(count(cmds, DisplayListOpcode::PopRenderTargets), 2);
    EXPECT_EQ(dl_->TopColor(0), screen_->Surface(0));
}

TEST_F(UIRendererTest, BlurNodesRunTwoPassesOnceAndDrawTheirSubtreeBlurred) {
    makeSharedTargets();
    testsupport::HeapResource<prim2d::RecordingShader> blur[2];
    static const char* const kBlurNames[2] = {"GaussianBlurX", "GaussianBlurY"};
    for (int i = 0; i < 2; ++i) {
        blur[i] = testsupport::makeHeapResource<prim2d::RecordingShader>(kBlurNames[i], &log_, &commits_);
        brisal::QVShaderCoordinator::registerShaderName(kBlurNames[i], blur[i].get());
    }
    brisal::QVShaderCoordinator::setUpPassShaders();
    RenderProbe* owner = add("owner", nullptr);
    add("child", owner);
    add("grandchild", db_->getRoot()->findNode("owner/child"));
    add("after", nullptr);
    tinyxml2::XMLDocument doc;
    doc.Parse("<n gaussian_blur_create=\"true\" gaussian_blur_param=\"2,3\"/>");
    owner->parseSelf(db_.get(), doc.RootElement());

    log_.clear();
    const auto cmds = recordedBy([&] { db_->render(false, false); });
    // Down first, then across.
    std::vector<std::string> begins;
    for (const std::string& line : log_)
        if (line == "GaussianBlurX begin" || line == "GaussianBlurY begin") begins.push_back(line);
    EXPECT_EQ(begins, (std::vector<std::string>{"GaussianBlurY begin", "GaussianBlurX begin"}));
    EXPECT_EQ(count(cmds, DisplayListOpcode::PushRenderTargets), 2);
    EXPECT_EQ(count(cmds, DisplayListOpcode::PopRenderTargets), 2);
    EXPECT_EQ(count(cmds, DisplayListOpcode::CopyToTarget), 1)
        << "the screen copy is put into target 0 first";
    for (const char* name : {"owner", "child", "grandchild"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(seen(name).blurred, 1);
        EXPECT_TRUE(seen(name).states.blendEnable[0]);
        EXPECT_EQ(seen(name).target, screen_->Surface(0));
    }
    // Leaving the owner puts the default states back.
    EXPECT_EQ(seen("after").blurred, 0);
    EXPECT_EQ(seen("after").states.alphaFunc, 6u);
    EXPECT_EQ(seen("after").states.alphaRef, 1u);
    EXPECT_FALSE(seen("after").states.alphaWrite[0]);
    // Weights from the second parameter, normalised over both sides.
    const float* w = brisal::QVSharedRenderTargets::blurShader(0)->weights();
    float total = w[0];
    for (int i = 1; i < brisal::QVGaussianBlurShader::kTaps; ++i) total += 2 * w[i];
    EXPECT_NEAR(total, 1.0f, 1e-5);
    EXPECT_GT(w[0], w[1]);
    EXPECT_NEAR(w[1] / w[0], std::pow(2.0f, -0.5f / 3.0f), 1e-5) << "sigma from the second parameter";

    for (const char* name : kBlurNames) brisal::QVShaderCoordinator::registerShaderName(name, nullptr);
    brisal::QVShaderCoordinator::releaseShaders();
}

TEST_F(UIRendererTest, DrawingSetsTheUIStatesAndGivesDepthAndColourWritesBack) {
    add("p", nullptr);
    dl_->SetDepthEnable(true);
    dl_->SetDepthWrite(true);
    db_->render(true, true);
    const auto& s = seen("p").states;
    EXPECT_TRUE(s.depthEnable);
    EXPECT_TRUE(s.depthWrite);
    EXPECT_TRUE(s.alphaWrite[0]);
    EXPECT_EQ(s.depthFunc, 3u);
    EXPECT_EQ(s.alphaFunc, 4u);
    EXPECT_EQ(s.alphaRef, 1u);
    EXPECT_EQ(s.cullMode, 1u);
    EXPECT_TRUE(s.blendEnable[0]);

    g_renderSeen.clear();
    dl_->SetDepthEnable(false);
    db_->render(false, false);
    EXPECT_FALSE(seen("p").states.depthEnable);
    EXPECT_FALSE(seen("p").states.alphaWrite[0]);
    EXPECT_FALSE(dl_->fixedStates().depthEnable);
    EXPECT_TRUE(dl_->fixedStates().alphaWrite[0]);

    // Without a shader context nothing is walked; the states still change back.
    g_renderSeen.clear();
    context_->Release();
    dl_->SetDepthEnable(true);
    db_->render(false, false);
    EXPECT_TRUE(g_renderSeen.empty());
    EXPECT_TRUE(dl_->fixedStates().depthEnable);
    context_ = vexa::CShaderContext::GetDefault(nullptr, &heap_);
}

std::vector<UIFeed*> g_told;

TEST_F(UIRendererTest, DrawsAreReportedWithTheFeedViewExceptThoseOverTheBlur) {
    makeSharedTargets();
    add("plain", nullptr);
    RenderProbe* owner = add("owner", nullptr);
    add("blurred", owner);
    tinyxml2::XMLDocument doc;
    doc.Parse("<n gaussian_blur_create=\"true\"/>");
    owner->parseSelf(db_.get(), doc.RootElement());
    g_told.clear();
    UI_setDrawnFeedListener([](UIFeed* feed) { g_told.push_back(feed); });
    db_->render(false, false);
    UI_setDrawnFeedListener(nullptr);
    EXPECT_EQ(g_renderSeen.size(), 3u);  // plain, owner, blurred
    EXPECT_EQ(g_told, (std::vector<UIFeed*>{nullptr, nullptr})) << "root and plain only";
}

TEST_F(UIRendererTest, TheFullScreenSpriteDrawsIntoAlphaOnly) {
    const auto cmds = recordedBy([&] { db_->renderSprite(); });
    int draws = 0, colorWrites = 0;
    for (const auto& c : cmds) {
        draws += c.opcode == std::uint32_t(DisplayListOpcode::Draw);
        colorWrites += c.opcode == std::uint32_t(DisplayListOpcode::ColorWriteMask);
    }
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(colorWrites, 2) << "alpha only for the draw, then everything again";
    EXPECT_EQ(dl_->fixedStates().colorWrite[0], 7);
    EXPECT_TRUE(dl_->fixedStates().alphaWrite[0]);
    EXPECT_EQ(db_->getSprite()->blend, 0u);
    float pos[4], size[2];
    db_->getSprite()->getBounds(pos, size);
    EXPECT_FLOAT_EQ(size[0], 1280.0f);
    EXPECT_FLOAT_EQ(size[1], 720.0f);
}

}  // namespace
