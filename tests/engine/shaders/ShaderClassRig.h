#pragma once
// A shader class made decorated from a small program on a recording display
// list: the program's vertex and pixel stages declare the named constants
// the class uploads (each at its own 16-byte rows, the same offsets in both
// stages), and what a commit records is read back per name.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../graphics/DeviceObjectsFixture.h"
#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderDecorator.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"
#include "support/CommandStreamDecoder.h"
#include "support/ShaderProgramWriter.h"
#include "support/TestAllocator.h"

namespace shaderrig {

struct Constant {
    std::string name;
    std::uint32_t rows = 1;  // float4 rows it takes
    std::uint32_t elements = 0;
};

struct RigProgram {
    std::vector<Constant> constants;
    // Variant keys (selector 6), each `keyWords` words; none: no key.
    std::uint32_t keyWords = 0;
    std::vector<std::vector<std::uint32_t>> keys;
    std::uint32_t passesPerTechnique = 1;
    testsupport::ProgramForm form = testsupport::ProgramForm::S2G3000;
    std::vector<testsupport::ProgramSamplerList> samplerLists;
    std::vector<testsupport::ProgramAccessory> accessories;
    std::vector<std::uint8_t> rawMaterial;
    char contentVersion[4] = {'1', '0', '0', '0'};
    std::string fullName = "test/class";
};

inline std::uint32_t bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
inline float asFloat(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

class ShaderClassRig : public DeviceObjectsTest {
protected:
    void SetUp() override {
        DeviceObjectsTest::SetUp();
        list = std::make_unique<vexa::CDisplayList>(device_->gpu(), gpu_);
        vexa::DisplayListConfig config;
        config.threaded = false;
        config.singleContext = true;
        ASSERT_TRUE(list->Create(config, vexa::StateConfig{}));
        ctx = std::make_unique<vexa::CShaderContext>();
        ASSERT_TRUE(ctx->InitializeSystemSets(nullptr, &heap));
        ctx->displayList = list.get();
        ctx->SetEnvironment(nullptr);
    }
    void TearDown() override {
        list->Present();
        if (shader) shader->Release();
        shader = nullptr;
        for (vexa::CTexture* t : rigTextures) t->Release();
        rigTextures.clear();
        list.reset();
        ctx.reset();
        EXPECT_EQ(heap.live, 0);
        DeviceObjectsTest::TearDown();
    }

    static platform::GpuShaderInfo stageWith(platform::GpuShaderInfo info, const std::vector<Constant>& constants,
                                             std::uint32_t base) {
        std::vector<platform::GpuShaderVariable> vars = info.constantBuffers.empty()
                                                            ? std::vector<platform::GpuShaderVariable>{}
                                                            : info.constantBuffers[0].variables;
        std::uint32_t at = base;
        for (const Constant& c : constants) {
            vars.push_back({c.name, at, 16 * c.rows, c.elements});
            at += 16 * c.rows;
        }
        info.constantBuffers.clear();
        info.constantBuffers.push_back({"$Globals", at, vars});
        bool hasBinding = false;
        for (auto& b : info.bindings) hasBinding = hasBinding || b.type == platform::GpuBindingType::ConstantBuffer;
        if (!hasBinding) info.bindings.push_back({"$Globals", platform::GpuBindingType::ConstantBuffer, 0, 1});
        return info;
    }

    testsupport::ProgramDesc describe(const RigProgram& p) {
        testsupport::ProgramDesc d;
        d.form = p.form;
        d.fullName = p.fullName;
        d.passesPerTechnique = p.passesPerTechnique;
        d.selectorCounts[0] = 1;
        d.selectorTables[0].assign(48, 0);
        // The immediate vertex shader's own two constants take rows 0 and 1.
        d.stages[0].push_back(
            testsupport::writeShaderBlob(stageWith(testsupport::immediateVertexShaderInfo(), p.constants, 32)));
        d.stages[1].push_back(
            testsupport::writeShaderBlob(stageWith(testsupport::constantColourPixelShaderInfo(), p.constants, 32)));
        std::uint32_t at = 32;
        for (const Constant& c : p.constants) {
            offsets[c.name] = at;
            at += 16 * c.rows;
        }
        if (!p.keys.empty()) {
            d.selectorCounts[6] = std::uint32_t(p.keys.size());
            d.selector6EntrySize = 4 * p.keyWords;
            for (const auto& key : p.keys)
                for (std::uint32_t w = 0; w < p.keyWords; ++w) {
                    const std::uint32_t v = w < key.size() ? key[w] : 0;
                    for (int b = 0; b < 4; ++b) d.selectorTables[6].push_back(std::uint8_t(v >> (8 * b)));
                }
        }
        d.samplerLists = p.samplerLists;
        const std::size_t techniques = p.keys.empty() ? 1 : p.keys.size();
        for (std::size_t t = 0; t < techniques * p.passesPerTechnique; ++t)
            d.passes.push_back({0, 0, -1, -1, -1, -1, p.samplerLists.empty() ? -1 : 0});
        d.accessories = p.accessories;
        d.rawMaterial = p.rawMaterial;
        std::memcpy(d.contentVersion, p.contentVersion, 4);
        return d;
    }

    vexa::CShaderProgram* load(const RigProgram& p) {
        file = testsupport::writeShaderProgram(describe(p));
        stream.Open(file.data(), 0, file.size());
        return vexa::CShaderProgram::Load(&stream, &heap, &heap);
    }

    template <class T>
    T* make(const RigProgram& p) {
        vexa::S_SHADER_CREATION args;
        args.program = load(p);
        if (!args.program) return nullptr;
        args.allocator = &heap;
        args.context = ctx.get();
        args.device = device_;
        shader = vexa::CShaderDecorator<T>::CreateFromProgram(args);
        return static_cast<T*>(shader);
    }

    // Plays what was recorded (it names the shader's stage shaders), then
    // releases the shader.
    void drop() {
        list->Present();
        if (shader) shader->Release();
        shader = nullptr;
    }
    // Runs f and folds the constant commands it recorded into the images of
    // the vertex (0) and pixel (1) constant buffers.
    template <class F>
    std::vector<testsupport::DecodedCommand> record(F&& f) {
        const size_t before = list->openSegmentWords().size();
        f();
        const std::vector<std::uint32_t> words = list->openSegmentWords();
        std::string error;
        auto commands = testsupport::decodeCommands(words.data() + before, words.size() - before, &error);
        EXPECT_EQ(error, "");
        for (const auto& c : commands) {
            // Arrays: location, count << 16 | first, then the elements, one
            // register row each.
            if ((c.opcode == 62 || c.opcode == 63) && c.payload.size() >= 2) {
                auto& image = images[c.opcode - 62];
                const std::uint32_t offset = c.payload[0] & 0xFFFF, first = c.payload[1] & 0xFFFF;
                const std::uint32_t count = c.payload[1] >> 16, elementWords = c.a / 4;
                for (std::uint32_t e = 0; e < count; ++e)
                    for (std::uint32_t k = 0; k < elementWords && 2 + e * elementWords + k < c.payload.size(); ++k)
                        image[(offset + 16 * (first + e)) / 4 + k] = c.payload[2 + e * elementWords + k];
                written[c.opcode - 62].push_back(offset);
                continue;
            }
            if (c.opcode != 56 && c.opcode != 57) continue;
            auto& image = images[c.opcode - 56];
            const std::uint32_t offset = c.payload[0] & 0xFFFF;
            for (size_t k = 1; k < c.payload.size(); ++k) image[offset / 4 + k - 1] = c.payload[k];
            written[c.opcode - 56].push_back(offset);
        }
        return commands;
    }
    // Begin, pass 0 and one commit.
    void beginAndCommit() {
        record([&] {
            ASSERT_TRUE(shader->Begin());
            ASSERT_TRUE(shader->BeginPass(0));
            shader->CommitChanges();
        });
    }
    void commit() {
        record([&] { shader->CommitChanges(); });
    }
    // n floats of the named constant as the last commit left them in the
    // pixel stage (vertex with stage 0).
    std::vector<float> uploaded(const std::string& name, std::uint32_t n = 4, int stage = 1) {
        std::vector<float> out;
        const std::uint32_t at = offsets.at(name) / 4;
        for (std::uint32_t k = 0; k < n; ++k) out.push_back(asFloat(images[stage][at + k]));
        return out;
    }
    bool wasWritten(const std::string& name, int stage = 1) {
        for (std::uint32_t o : written[stage])
            if (o == offsets.at(name)) return true;
        return false;
    }
    void forget() {
        written[0].clear();
        written[1].clear();
    }
    // The CPU-side value of a parameter of the shader's own set.
    std::vector<float> value(std::uint32_t i, std::uint32_t n = 4) {
        const vexa::S_SHADER_PARAMETER_RECORD* r = shader->parameterSet->record(i);
        const float* f = (r->source == vexa::kSourceBlock || r->source == vexa::kSourceBlockDirect)
                             ? static_cast<const float*>(r->value.storage.data)
                             : r->value.f;
        return std::vector<float>(f, f + n);
    }
    std::uint32_t keyWord(std::uint32_t w, bool requested = true) {
        std::uint32_t v;
        std::memcpy(&v, (requested ? shader->requestedKey : shader->currentKey) + 4 * w, 4);
        return v;
    }

    // A small render texture released with the rig, and the binding value
    // of a texture (its body), for texture slots the draw really binds.
    vexa::CTexture* rigTexture(std::uint32_t width = 4, std::uint32_t height = 4) {
        vexa::CTexture* t = device_->CreateRenderTexture(width, height, 1, 1, 0, false);
        if (t) rigTextures.push_back(t);
        return t;
    }
    static std::uint64_t bodyOf(const vexa::CTexture* t) { return reinterpret_cast<std::uint64_t>(&t->body); }

    std::vector<vexa::CTexture*> rigTextures;
    testsupport::TestAllocator heap;
    std::unique_ptr<vexa::CDisplayList> list;
    std::unique_ptr<vexa::CShaderContext> ctx;
    std::vector<std::uint8_t> file;
    vexa::CMemoryInputStream stream;
    vexa::CShader* shader = nullptr;
    std::map<std::string, std::uint32_t> offsets;
    std::uint32_t images[2][1024] = {};
    std::vector<std::uint32_t> written[2];
};

// Float comparison of whole vectors with a tolerance.
inline ::testing::AssertionResult Near(const std::vector<float>& got, const std::vector<float>& want,
                                       float tolerance = 1e-5f) {
    if (got.size() != want.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (size_t i = 0; i < got.size(); ++i) {
        const float scale = std::max(1.0f, std::abs(want[i]));
        if (!(std::abs(got[i] - want[i]) <= tolerance * scale))
            return ::testing::AssertionFailure() << "element " << i << ": " << got[i] << " vs " << want[i];
    }
    return ::testing::AssertionSuccess();
}

}  // namespace shaderrig
