#pragma once
// A device with a recording display list, the shared 2D vertex blocks and
// the four 2D shaders as recording shaders that keep what each commit saw.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/DeviceObjectsFixture.h"
#include "engine/shader/CShader.h"
#include "framework/prim/QVPrimBase2D.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "framework/shader/QVSharedVertexBuffer.h"
#include "PrimParameterSet.h"
#include "support/CommandStreamDecoder.h"
#include "support/HeapResource.h"

namespace prim2d {

inline float floatOf(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// What one CommitChanges saw: the five parameters and the instance matrix's
// translation.
struct Commit {
    std::string shader;
    float material[4];
    std::uint32_t mask, ignoreColor, reverseMask;
    float grey;
    float dx, dy;
};

class RecordingShader : public vexa::CShader {
public:
    RecordingShader(std::string name, std::vector<std::string>* log, std::vector<Commit>* commits)
        : CShader(nullptr, 1), name(std::move(name)), log_(log), commits_(commits) {
        parameterSet = own.set;
    }
    bool Begin() override {
        log_->push_back(name + " begin");
        return beginResult && CShader::Begin();
    }
    void End() override {
        log_->push_back(name + " end");
        CShader::End();
    }
    bool BeginPass(std::uint32_t pass) override {
        log_->push_back(name + " pass " + std::to_string(pass));
        return CShader::BeginPass(pass);
    }
    void CommitChanges() override {
        Commit c{name, {}, 0, 0, 0, 0, 0, 0};
        const auto value = [&](std::uint32_t i) { return own.set->record(i)->value; };
        for (int k = 0; k < 4; ++k) c.material[k] = value(0).f[k];
        c.mask = std::uint32_t(value(1).i[0]);
        c.ignoreColor = std::uint32_t(value(2).i[0]);
        c.grey = value(3).f[0];
        c.reverseMask = std::uint32_t(value(4).i[0]);
        if (const float* m = WorldMatrix(0)) c.dx = m[12], c.dy = m[13];
        commits_->push_back(c);
        CShader::CommitChanges();
    }
    std::string name;
    bool beginResult = true;
    PrimParameterSet own;

private:
    std::vector<std::string>* log_;
    std::vector<Commit>* commits_;
};

// The vertices a vertex buffer holds on the GPU stand-in.
std::vector<brisal::QV2DVertex> gpuVerticesOf(const vexa::CVertexBuffer* buffer);

class Prim2DTest : public DeviceObjectsTest {
protected:
    void SetUp() override {
        DeviceObjectsTest::SetUp();
        dl_ = std::make_unique<vexa::CDisplayList>(device_->gpu(), gpu_);
        vexa::DisplayListConfig config;
        config.threaded = false;
        config.singleContext = true;
        ASSERT_TRUE(dl_->Create(config, vexa::StateConfig{}));
        brisal::QVPrimBase2D::initializeShared(device_);
        brisal::QVShaderCoordinator::initialize();
        for (int i = 0; i < brisal::QVPrimBase2D::kShaderCount; ++i) {
            shaders_[i] = testsupport::makeHeapResource<RecordingShader>(brisal::QVPrimBase2D::kShaderNames[i], &log_, &commits_);
            brisal::QVShaderCoordinator::registerShaderName(brisal::QVPrimBase2D::kShaderNames[i], shaders_[i].get());
        }
        brisal::QVShaderCoordinator::setUp2DShaders();
    }
    void TearDown() override {
        brisal::QVPrimBase2D::setAlphaMaskTexture(nullptr);
        brisal::QVPrimBase2D::setScreenBlurTexture(nullptr);
        vexa::CShader* none[brisal::QVPrimBase2D::kShaderCount] = {};
        brisal::QVPrimBase2D::setShaders(none);
        brisal::QVShaderCoordinator::initialize();
        brisal::QVPrimBase2D::terminateShared();
        if (dl_) dl_->Present();
        dl_.reset();
        DeviceObjectsTest::TearDown();
    }
    std::vector<testsupport::DecodedCommand> recordedBy(const std::function<void()>& action) {
        const size_t before = dl_->openSegmentWords().size();
        action();
        const std::vector<uint32_t> words = dl_->openSegmentWords();
        std::string error;
        auto out = testsupport::decodeCommands(words.data() + before, words.size() - before, &error);
        EXPECT_EQ(error, "");
        return out;
    }
    static std::vector<std::uint32_t> opcodes(const std::vector<testsupport::DecodedCommand>& cmds) {
        std::vector<std::uint32_t> out;
        for (const auto& c : cmds) out.push_back(c.opcode);
        return out;
    }
    // The block's vertices as the GPU buffer holds them.
    static std::vector<brisal::QV2DVertex> gpuVertices(const brisal::QVPrimBase2D& p) {
        return gpuVerticesOf(p.block()->buffer());
    }

    std::unique_ptr<vexa::CDisplayList> dl_;
    testsupport::HeapResource<RecordingShader> shaders_[brisal::QVPrimBase2D::kShaderCount];
    std::vector<std::string> log_;
    std::vector<Commit> commits_;
};

}  // namespace prim2d
