#include "Prim2DFixture.h"

#include "platform/Sleep.h"

namespace prim2d {
namespace {

using brisal::QVPrimBase2D;
using brisal::QVPrimSprite2D;

const float kPos[3] = {10, 20, 0.5f};
const float kSize[2] = {30, 40};

TEST_F(Prim2DTest, SpriteRecordsStatesThenOneStripDrawAndUploadsItsVertices) {
    QVPrimSprite2D sprite;
    ASSERT_EQ(sprite.capacity(), 4u);
    EXPECT_EQ(sprite.primitiveType(), QVPrimBase2D::kTriangleStrip);

    // Before setRect nothing is used: only the state commands.
    EXPECT_EQ(opcodes(recordedBy([&] { sprite.draw(dl_.get()); })), (std::vector<std::uint32_t>{10, 29}));

    sprite.setRect(kPos, kSize);
    const float uv0[2] = {0.25f, 0.5f}, uv1[2] = {0.75f, 1.0f};
    sprite.setUV(uv0, uv1);
    commits_.clear();
    const auto cmds = recordedBy([&] { sprite.draw(dl_.get()); });
    // Blend and cull were recorded already; now declaration, buffer, draw.
    ASSERT_EQ(opcodes(cmds), (std::vector<std::uint32_t>{42, 40, 45}));
    const QVPrimBase2D& base = sprite;
    EXPECT_EQ(testsupport::payloadPointer(cmds[0], 0), reinterpret_cast<uintptr_t>(
                                                           brisal::QVPrimBase2D::sharedManager()->declaration()));
    EXPECT_EQ(cmds[1].a & 0x1F, 0u);   // slot 0
    EXPECT_EQ(cmds[1].b, 28u);         // stride
    EXPECT_EQ(testsupport::payloadPointer(cmds[1], 1), reinterpret_cast<uintptr_t>(base.block()->buffer()));
    EXPECT_EQ(cmds[2].a, 4u);          // triangle strip
    EXPECT_EQ(cmds[2].payload, (std::vector<std::uint32_t>{0, 4}));

    const std::vector<brisal::QV2DVertex> v = gpuVertices(sprite);
    ASSERT_EQ(v.size(), 4u);
    const float xs[4] = {10, 40, 10, 40}, ys[4] = {20, 20, 60, 60};
    const float us[4] = {0.25f, 0.75f, 0.25f, 0.75f}, vs[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, xs[i]);
        EXPECT_EQ(v[i].y, ys[i]);
        EXPECT_EQ(v[i].z, 0.5f);
        EXPECT_EQ(v[i].w, 1.0f);
        EXPECT_EQ(v[i].color, 0xFFFFFFFFu);  // a new sprite is opaque white
        EXPECT_EQ(v[i].u, us[i]);
        EXPECT_EQ(v[i].v, vs[i]);
    }
    // No texture: the colour-only shader with material (1, 1, 1, 1).
    ASSERT_EQ(commits_.size(), 1u);
    EXPECT_EQ(commits_[0].shader, "VERTEX_COLOR_ONLY_2D");
    EXPECT_EQ(std::vector<float>(commits_[0].material, commits_[0].material + 4),
              (std::vector<float>{1, 1, 1, 1}));
    // A second draw with nothing changed records only the draw.
    EXPECT_EQ(opcodes(recordedBy([&] { sprite.draw(dl_.get()); })), (std::vector<std::uint32_t>{45}));
    dl_->Present();  // play while the primitives still exist
}

TEST_F(Prim2DTest, ShadowAndOutlinePassesCarryTheirColourAndOffset) {
    QVPrimSprite2D sprite;
    sprite.setRect(kPos, kSize);
    sprite.setMaterialColor(0xFF808080u);
    sprite.dropShadow = 1;
    sprite.outlineWidth = 1.0f;
    sprite.setOutlineColor(0xFF0000FFu);  // opaque red
    sprite.transform.m[3][0] = 100.0f;
    commits_.clear();
    const auto cmds = recordedBy([&] { sprite.draw(dl_.get()); });
    std::size_t draws = 0;
    for (const auto& c : cmds) draws += c.opcode == 45;
    EXPECT_EQ(draws, 11u);  // shadow, 3 x 3 outline copies, the sprite
    ASSERT_EQ(commits_.size(), 11u);
    const float grey = 128 * 0.003921569f;

    const Commit& shadow = commits_[0];
    EXPECT_EQ(std::vector<float>(shadow.material, shadow.material + 4), (std::vector<float>{0, 0, 0, 0.5f}));
    EXPECT_EQ(shadow.dx, 103.0f);
    EXPECT_EQ(shadow.dy, 3.0f);
    EXPECT_EQ(shadow.mask, 0u);

    std::vector<std::pair<float, float>> offsets;
    for (int i = 1; i <= 9; ++i) {
        const Commit& c = commits_[std::size_t(i)];
        EXPECT_NEAR(c.material[0], grey, 1e-6f);  // the outline colour times the material
        EXPECT_EQ(c.material[1], 0.0f);
        EXPECT_EQ(c.material[3], 0.5f);  // alpha / 2 for width 1
        EXPECT_EQ(c.mask, 1u);
        EXPECT_EQ(c.ignoreColor, 1u);
        offsets.emplace_back(c.dx - 100.0f, c.dy);
    }
    const std::vector<std::pair<float, float>> want = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0},
                                                       {0, 1},   {1, -1}, {1, 0},  {1, 1}};
    EXPECT_EQ(offsets, want);

    const Commit& main = commits_[10];
    EXPECT_NEAR(main.material[0], grey, 1e-6f);
    EXPECT_EQ(main.material[3], 1.0f);
    EXPECT_EQ(main.dx, 100.0f);
    EXPECT_EQ(main.mask, 0u);
    EXPECT_EQ(main.ignoreColor, 0u);  // cleared after the outline
    EXPECT_EQ(sprite.transform.m[3][0], 100.0f);

    // Width 0.5: copies at -0.5, 0, 0.5 in each direction.
    sprite.dropShadow = 0;
    sprite.outlineWidth = 0.5f;
    commits_.clear();
    sprite.draw(dl_.get());
    ASSERT_EQ(commits_.size(), 10u);
    EXPECT_EQ(commits_[0].dx, 99.5f);
    EXPECT_EQ(commits_[8].dy, 0.5f);
    EXPECT_EQ(commits_[0].material[3], 0.5f);
    dl_->Present();  // play while the primitives still exist
}

TEST_F(Prim2DTest, ShaderChoiceTable) {
    vexa::CTexture* texture = device_->CreateTexture2D(4, 4, 1, 0, 0);
    vexa::CTexture* mask = device_->CreateTexture2D(4, 4, 1, 0, 0);
    ASSERT_TRUE(texture && mask);
    auto named = testsupport::makeHeapResource<RecordingShader>("custom", &log_, &commits_);
    brisal::QVShaderCoordinator::registerShaderName("custom", named.get());
    struct Case {
        const char* name;
        std::uint32_t mode;
        bool textured;
        const char* shaderName;
        vexa::CTexture* alphaMask;
        const char* used;  // null: nothing drawn
        std::vector<std::uint32_t> slots;
    } cases[] = {
        {"mode 0", 0, true, nullptr, nullptr, "VERTEX_COLOR_MOD_TEX_2D", {0}},
        {"mode 1 without a mask", 1, true, nullptr, nullptr, "VERTEX_COLOR_MOD_TEX_2D_ALPHAMASK", {0}},
        {"mode 1 with a mask", 1, true, nullptr, mask, "VERTEX_COLOR_MOD_TEX_2D_ALPHAMASK", {0, 1}},
        {"mode 2", 2, true, nullptr, nullptr, "VERTEX_COLOR_MOD_TEX_2D_GAUSSIANBULUR_MERGE", {0}},
        {"no texture", 1, false, nullptr, nullptr, "VERTEX_COLOR_ONLY_2D", {}},
        {"mode 3", 3, true, nullptr, nullptr, nullptr, {}},
        {"named shader", 3, true, "custom", nullptr, "custom", {0}},
        {"unknown name", 0, true, "missing", nullptr, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVPrimSprite2D sprite;
        sprite.setRect(kPos, kSize);
        sprite.shaderMode = c.mode;
        sprite.dropShadow = 1;
        if (c.textured) sprite.setTexture(texture);
        if (c.shaderName) sprite.setShaderName(c.shaderName);
        brisal::QVPrimBase2D::setAlphaMaskTexture(c.alphaMask);
        log_.clear();
        commits_.clear();
        // Empty slots, so each case's bindings are recorded.
        dl_->SetTextureWithSampler(4, 0, nullptr);
        dl_->SetTextureWithSampler(4, 1, nullptr);
        std::size_t draws = 0;
        // Pixel-stage texture bindings; the second pass binds the same
        // textures, so only the first pass records them.
        std::vector<std::uint32_t> slots;
        for (const auto& cmd : recordedBy([&] { sprite.draw(dl_.get()); })) {
            draws += cmd.opcode == 45;
            if (cmd.opcode == 30) {
                EXPECT_EQ(cmd.a, 4u);
                slots.push_back(cmd.b);
            }
        }
        dl_->Present();
        if (!c.used) {
            EXPECT_EQ(draws, 0u);
            EXPECT_TRUE(commits_.empty());
            continue;
        }
        EXPECT_EQ(draws, 2u);  // shadow and sprite
        ASSERT_EQ(commits_.size(), 2u);
        EXPECT_EQ(commits_[1].shader, c.used);
        EXPECT_EQ(log_.front(), std::string(c.used) + " begin");
        EXPECT_EQ(log_.back(), std::string(c.used) + " end");
        EXPECT_EQ(slots, c.slots);
    }
    // The texture's sampling word: clamp, clamp, point magnification, linear
    // minification, linear mips; bits 4-9 kept.
    texture->body.sampling = 0x03F0;
    QVPrimSprite2D sprite;
    sprite.setRect(kPos, kSize);
    sprite.setTexture(texture);
    sprite.addressU = 2;
    sprite.draw(dl_.get());
    EXPECT_EQ(texture->body.sampling, 0x03F0 | 2 | 1 << 2 | 0 << 10 | 1 << 12 | 2 << 14);

    // A shader whose begin fails draws nothing.
    shaders_[0]->beginResult = false;
    EXPECT_EQ(opcodes(recordedBy([&] { sprite.draw(dl_.get()); })), (std::vector<std::uint32_t>{}));
    dl_->Present();  // play while the primitives still exist
    texture->Release();
    mask->Release();
}

TEST_F(Prim2DTest, VertexEditsReachTheGpuOnlyThroughTheDirtyFlag) {
    QVPrimSprite2D sprite;
    sprite.setRect(kPos, kSize);
    sprite.draw(dl_.get());
    EXPECT_FALSE(sprite.dirty());
    const float moved[4] = {-5, -6, 0, 1};
    sprite.setVertexPosition(0, moved);
    EXPECT_FALSE(sprite.dirty());
    sprite.draw(dl_.get());
    EXPECT_EQ(gpuVertices(sprite)[0].x, 10.0f);
    // setAlpha with vertex 0's alpha already set changes nothing, even when
    // other vertices differ.
    sprite.setAlpha(0xFF);
    EXPECT_FALSE(sprite.dirty());
    sprite.setAlpha(0x40);
    EXPECT_TRUE(sprite.dirty());
    sprite.draw(dl_.get());
    EXPECT_EQ(gpuVertices(sprite)[0].x, -5.0f);
    EXPECT_EQ(gpuVertices(sprite)[3].color, 0x40FFFFFFu);

    float pos[4], size[2];
    sprite.getBounds(pos, size);
    EXPECT_EQ(std::vector<float>(pos, pos + 4), (std::vector<float>{-5, -6, 0, 0}));
    EXPECT_EQ(std::vector<float>(size, size + 2), (std::vector<float>{45, 66}));
    dl_->Present();  // the draws above name the block: play them before it goes
    sprite.releaseVertices();
    sprite.getBounds(pos, size);
    EXPECT_EQ(size[0], 0.0f);
    EXPECT_EQ(brisal::QVPrimBase2D::sharedManager()->vertexTotal(), 0u);
    sprite.draw(dl_.get());  // no block: nothing
    dl_->Present();  // play while the primitives still exist
}

}  // namespace
}  // namespace prim2d

namespace prim2d {
namespace {

TEST_F(Prim2DTest, ARefusedUploadWaitsForTheNextFrame) {
    brisal::QVPrimSprite2D sprite;
    const float pos[3] = {1, 1, 0}, size[2] = {2, 2};
    sprite.setRect(pos, size);
    int sleeps = 0;
    platform::ScopedSleepHook hook([](std::uint32_t, void* n) { ++*static_cast<int*>(n); }, &sleeps);
    platform::setGpuFault(platform::GpuFault::Map, platform::GPU_E_FAIL, 0, -1);
    auto* block = const_cast<brisal::QVSharedVertexBuffer*>(sprite.block());
    EXPECT_FALSE(brisal::QVPrimBase2D::sharedManager()->upload(block));
    // A frame drawn while the buffer stays locked neither waits nor loses
    // the change.
    sprite.draw(dl_.get());
    EXPECT_EQ(sleeps, 0);
    EXPECT_NE(gpuVertices(sprite)[3].x, 3.0f);
    platform::clearGpuFaults();
    sprite.draw(dl_.get());
    EXPECT_EQ(gpuVertices(sprite)[3].x, 3.0f);
    EXPECT_TRUE(brisal::QVPrimBase2D::sharedManager()->upload(block));
    dl_->Present();
}

}  // namespace
}  // namespace prim2d
