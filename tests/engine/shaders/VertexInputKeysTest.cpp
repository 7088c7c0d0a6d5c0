// Key words that follow the vertex inputs: the shader base's input records
// and vertex layout, the vertex-key step of the lit shaders, the glow's
// float switch and the material bank's input kinds.
#include <cstring>
#include <functional>

#include "ShaderClassRig.h"
#include "engine/shaders/CGaussianGlowShader.h"
#include "engine/shaders/CMaterialBankShader.h"
#include "engine/shaders/CRefractiveShader.h"
#include "engine/shaders/CSmallShaders.h"
#include "engine/shaders/ShaderClassUtil.h"

namespace {

using namespace vexa;
using namespace shaderrig;

class VertexInputKeysTest : public ShaderClassRig {
protected:
    // Seven key words; the entries differ so the program has several keys.
    static RigProgram keyedProgram() {
        RigProgram p;
        p.constants = {{"cF0"}};
        p.keyWords = 7;
        p.keys = {{0, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 0, 1, 1, 0}, {0, 1, 0, 0, 1, 0, 0}};
        return p;
    }
    void feed(std::uint32_t usage, std::uint32_t kind) {
        const S_SHADER_INPUT_RECORD r{usage, kind, 0};
        shader->SetInputRecords(&r, 1);
        shader->inputElement = 0;
    }
};

TEST_F(VertexInputKeysTest, VertexLayoutBuildsOneInputRecordPerElement) {
    auto* s = make<CVertexKeyedShader>(keyedProgram());
    ASSERT_NE(s, nullptr);
    S_VERTEX_LAYOUT layout;
    layout.elementCount = 3;
    // Words from 1: 1 byte offset, 2 type, 4 kind, 5 usage.
    const std::uint16_t rows[3][6] = {{0, 3, 0, 0, 0, 0}, {12, 2, 0, 2, 1, 0}, {20, 4, 0, 128, 0, 0}};
    std::memcpy(layout.elements, rows, sizeof rows);
    ASSERT_TRUE(s->SetVertexLayout(&layout, 1, 1));
    ASSERT_EQ(s->inputRecordCount, 3u);
    EXPECT_EQ(s->inputRecords[1].kind, 2u);
    EXPECT_EQ(s->inputRecords[1].usage, 1u);
    EXPECT_EQ(s->inputRecords[1].type, 2u);
    EXPECT_EQ(s->InputRecordOfKind(128), 2);
    EXPECT_EQ(s->InputRecordOfKind(129), -1);
    EXPECT_EQ(s->CurrentInputRecord(), &s->inputRecords[1]);
    EXPECT_EQ(s->activeInputCount, 1u);
    EXPECT_EQ(s->activeInputUsage, 1u);
    EXPECT_TRUE(IsEqualVertexLayout(s->vertexLayout, layout));

    // An element index beyond the records selects none.
    ASSERT_TRUE(s->SetVertexLayout(&layout, 3, 0));
    EXPECT_EQ(s->CurrentInputRecord(), nullptr);
    // A layout beyond the record capacity is refused and changes nothing.
    S_VERTEX_LAYOUT big = layout;
    big.elementCount = S_VERTEX_LAYOUT::kMaxElements + 1;
    EXPECT_FALSE(s->SetVertexLayout(&big, 0, 0));
    EXPECT_EQ(s->inputRecordCount, 3u);
    EXPECT_EQ(s->vertexLayout.elementCount, 3u);
    EXPECT_FALSE(s->SetVertexLayout(nullptr, 0, 0));
}

// The same step in every vertex-keyed shader, each on its own pair of key
// words. Each program has a variant for every value of the pair (a request
// no variant serves falls back to the current key), the other words being
// those the shader itself sets.
TEST_F(VertexInputKeysTest, VertexKeyStepFollowsTheCurrentInputRecord) {
    constexpr std::uint32_t kAny = 0xFFFFFFFFu;
    auto pairProgram = [](std::vector<std::uint32_t> base, std::uint32_t w) {
        RigProgram p;
        p.constants = {{"cF0"}};
        p.keyWords = 7;
        for (std::uint32_t v : {0u, 3u, 1u, 2u}) {
            base[w] = v & 1;
            base[w + 1] = v >> 1;
            p.keys.push_back(base);
        }
        return p;
    };
    struct Kind {
        const char* name;
        std::function<CShader*()> make;
        std::uint32_t word;
    };
    const Kind kinds[] = {
        {"vertex keyed", [&] { return make<CVertexKeyedShader>(pairProgram({0, 0, 0, 0, 0, 0, 0}, 1)); }, 1},
        {"lit refractive", [&] { return make<CLitRefractiveShader>(pairProgram({0, 0, 0, 0, 0, 0, 0}, 1)); }, 1},
        {"lit glow", [&] { return make<CLitGaussianGlowShader>(pairProgram({1, 0, 0, 0, 0, 0, 0}, 4)); }, 4},
        {"lit bank", [&] { return make<CLitMaterialBankShader>(pairProgram({0, kAny, kAny, 0, 0, 0, 0}, 4)); }, 4},
        {"lit ndf", [&] { return make<CLitNdfShader>(pairProgram({0, 0, 0, 0, 0, 0, 0}, 3)); }, 3},
    };
    struct Step {
        std::int32_t usage;  // -1: no current record
        std::uint32_t kind, shadowMode;
        std::uint32_t first, second;
    };
    const Step steps[] = {
        {3, 2, 0, 1, 1},   // fed from elsewhere, kind 2
        {0, 5, 0, 0, 0},   // main data clears the word
        {1, 0, 0, 1, 0},
        {0, 2, 8, 1, 1},   // the shadow mode keeps the word at 1
        {-1, 0, 0, 0, 0},  // no record counts as main data of kind 0
    };
    for (const Kind& k : kinds) {
        CShader* s = k.make();
        ASSERT_NE(s, nullptr) << k.name;
        for (const Step& st : steps) {
            if (st.usage < 0) {
                s->inputElement = -1;
            } else {
                feed(std::uint32_t(st.usage), st.kind);
            }
            s->selector0[8] = st.shadowMode;
            commit();
            EXPECT_EQ(keyWord(k.word), st.first) << k.name << " usage " << st.usage;
            EXPECT_EQ(keyWord(k.word + 1), st.second) << k.name << " kind " << st.kind;
            EXPECT_EQ(keyWord(k.word, false), st.first) << k.name << ": the selected variant follows";
        }
        s->selector0[8] = 0;
        drop();
    }
}

TEST_F(VertexInputKeysTest, VertexKeyStepSelectsTheVariantAndNeedsSeveralKeys) {
    auto* s = make<CVertexKeyedShader>(keyedProgram());
    ASSERT_NE(s, nullptr);
    feed(2, 2);
    commit();
    EXPECT_EQ(keyWord(1, false), 1u) << "the selected variant is the one the inputs ask for";
    EXPECT_EQ(keyWord(2, false), 1u);
    drop();

    RigProgram single = keyedProgram();
    single.keys.resize(1);
    s = make<CVertexKeyedShader>(single);
    ASSERT_NE(s, nullptr);
    feed(2, 2);
    commit();
    EXPECT_EQ(keyWord(1), 0u) << "a program of one key keeps it";
    EXPECT_EQ(keyWord(2), 0u);
}

TEST_F(VertexInputKeysTest, GlowKeyWordTwoFollowsTheFloatSwitch) {
    struct Case {
        std::uint32_t defaultWord, start;
        double floatSwitch;
        std::uint32_t shadowMode, want;
    };
    const Case cases[] = {
        {0, 0, 1.5, 0, 1}, {0, 1, 0.0, 0, 0}, {0, 1, 0.0, 8, 0},
        // A default key that has the word leaves it where it stands, except
        // that a zero switch clears it while the shadow mode keeps nothing.
        {1, 0, 1.5, 0, 0}, {1, 1, 0.0, 8, 1}, {1, 1, 0.0, 0, 0},
    };
    for (const Case& c : cases) {
        RigProgram p;
        p.constants = {{"gbW", 8, 8}};
        p.keyWords = 3;
        p.keys = {{1, 0, c.defaultWord}, {1, 0, 1 - c.defaultWord}};
        auto* s = make<CGaussianGlowShader>(p);
        ASSERT_NE(s, nullptr);
        ShaderClass::SetKeyWord(s, 2, c.start);
        s->selector4Value = c.floatSwitch;
        s->selector0[8] = c.shadowMode;
        commit();
        EXPECT_EQ(keyWord(2), c.want) << c.defaultWord << c.start << c.floatSwitch << c.shadowMode;
        s->selector0[8] = 0;
        drop();
    }
}

TEST_F(VertexInputKeysTest, BankKeyWordsFollowTheInputsOfKinds128And129) {
    struct Case {
        std::vector<S_SHADER_INPUT_RECORD> records;
        std::uint32_t activeUsage, shadowMode;
        std::uint32_t word1, word2;
    };
    const Case cases[] = {
        {{}, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {{{0, 128, 0}}, 0, 0, 0xFFFFFFFFu, 0},   // main data
        {{{0, 128, 0}}, 0, 8, 0xFFFFFFFFu, 1},   // main data, kept by the shadow mode
        {{{2, 128, 0}}, 2, 0, 0xFFFFFFFFu, 0},   // the active entries' usage
        {{{2, 128, 0}}, 0, 0, 0xFFFFFFFFu, 1},   // a stream of its own
        {{{0, 5, 0}, {1, 129, 0}, {0, 128, 0}}, 3, 0, 1, 1},  // active entries: usage 0 no longer counts
    };
    for (const Case& c : cases) {
        RigProgram p;
        p.constants = {{"MBOff", 4, 4}};
        p.keyWords = 3;
        p.keys = {{1, 0xFFFFFFFFu, 0xFFFFFFFFu}, {1, 0xFFFFFFFFu, 0}, {1, 0xFFFFFFFFu, 1}, {1, 1, 1}};
        auto* s = make<CMaterialBankShader>(p);
        ASSERT_NE(s, nullptr);
        s->SetInputRecords(c.records.data(), std::uint32_t(c.records.size()));
        s->activeInputUsage = c.activeUsage;
        s->selector0[8] = c.shadowMode;
        commit();
        EXPECT_EQ(keyWord(1), c.word1) << c.records.size() << " " << c.activeUsage;
        EXPECT_EQ(keyWord(2), c.word2) << c.records.size() << " " << c.activeUsage;
        s->selector0[8] = 0;
        drop();
    }
}

}  // namespace
