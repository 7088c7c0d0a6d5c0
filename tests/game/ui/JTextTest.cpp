// Text layout over a synthetic font: tags and colours, icon and key tags,
// line breaking per language, alignment, and the quads primitive the glyphs
// are drawn with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/input/QVInputManager.h"
#include "framework/prim/Prim2DFixture.h"
#include "framework/prim/QVPrimLists2D.h"
#include "framework/shader/QVSharedVertexBuffer.h"
#include "game/input/KeyAssignManager.h"
#include "game/ui/JTextFixture.h"
#include "platform/DebugOutput.h"
#include "support/ScriptedInput.h"

namespace {

using jtext::packed;

constexpr std::uint32_t kBase = 0x80FFFFFFu;  // white, alpha 0x80
constexpr std::uint32_t kRed = 0x800000C8u;   // "RE" with the base alpha

struct Drawn {
    std::uint32_t code;
    std::uint32_t color;
    bool operator==(const Drawn&) const = default;
};

std::vector<Drawn> drawn(JText& t) {
    t.build();
    std::vector<Drawn> out;
    for (const JText::Placement& p : t.getPlacements()) out.push_back({p.code, p.color});
    return out;
}

std::vector<Drawn> same(const std::string& text, std::uint32_t color) {
    std::vector<Drawn> out;
    for (char c : text) out.push_back({std::uint8_t(c), color});
    return out;
}

class JTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        brisal::QVInputManager::resetAssignTables();
        MLSetting::setLangType(jtext::kJP);
    }
    void TearDown() override { brisal::QVInputManager::resetAssignTables(); }
    jtext::FontScope fonts_;
};

TEST_F(JTextTest, TagsAndColoursGiveTheDrawnCharactersAndTheirColours) {
    struct Row {
        const char* text;
        std::vector<Drawn> want;
        bool tags = true;
    };
    const Row rows[] = {
        {"A<CLRE>B<CLNR>C", {{'A', kBase}, {'B', kRed}, {'C', kBase}}},
        {"<CLBL>a<CLzz>b", {{'a', 0x80F05050u}, {'b', kBase}}},
        {"[ff000080]X", {{'X', 0x800000FFu}}},
        {"[00ff00]Y", {{'Y', 0x8000FF00u}}},
        {"[ff00]X", same("[ff00]X", kBase)},
        {"[FF000080]X", same("[FF000080]X", kBase)},
        {"<#00FF00>G", {{'G', 0x8000FF00u}}},
        {"<#0a0B0c>G", {{'G', 0x800C0B0Au}}},
        // Pairs that are not all hex digits give 0.
        {"<#zz80x1>G", {{'G', 0x80008000u}}},
        {"<CS>A", {{'A', kBase}}},
        {"<RG>", {{'R', kBase}}},
        {"<XY>A", same("<XY>A", kBase)},
        {"<CL>A", same("<CL>A", kBase)},
        {"a<CLRE>", {{'a', kBase}}},
        {"<CR>A", same("<CR>A", kBase), false},
        {"[ff000080]X", same("[ff000080]X", kBase), false},
        {"<PCKEY005>", {{packed(0x0519), kBase}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        JText t(0);
        t.setColor(kBase);
        t.setTagEnable(r.tags);
        t.setText(r.text);
        EXPECT_EQ(drawn(t), r.want);
    }
}

TEST_F(JTextTest, IconTagsFollowTheKeyboardAssignmentWithoutAPad) {
    ASSERT_FALSE(brisal::QVInputManager::isPadConnected());
    const std::uint32_t icon4 = packed(0x04D8 + 4);
    const std::uint32_t key5 = packed(0x0514 + 5), mouse0 = packed(0x0514 + 120),
                        noKey = packed(0x0514 + 126);
    struct Row {
        const char* text;
        std::vector<std::uint32_t> want;
    };
    auto run = [&](const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.text);
            JText t(0);
            t.setText(r.text);
            t.build();
            std::vector<std::uint32_t> got;
            for (const JText::Placement& p : t.getPlacements()) got.push_back(p.code);
            EXPECT_EQ(got, r.want);
        }
    };
    // Nothing assigned: the default icons.
    run({{"LB", {packed(0x04D8 + 11)}},
         {"RT", {packed(0x04D8 + 17)}},
         {"LBx", {'L', 'B', 'x'}},
         {"<IM04>", {icon4}},
         {"<IM94>", {icon4}},
         {"x<IM04>y<IM04>", {'x', icon4, 'y', icon4}}});
    // The circle-decide switch swaps the defaults of tags 00..03.
    const bool circle = brisal::QVInputManager::isCircleDecide();
    run({{"<IM00>", {packed(0x04D8 + (circle ? 0 : 2))}}, {"<IM02>", {packed(0x04D8 + (circle ? 2 : 0))}}});
    // Logical button 0 on key 5 and mouse button 0.
    brisal::QVInputManager::setKeyboardAssignTbl(0, 5);
    brisal::QVInputManager::setMouseAssignTbl(0, 0);
    brisal::QVInputManager::mergeAssignTables();
    run({{"<IM04>", {key5, mouse0}}, {"<IM05>", {key5, mouse0}}});
    // Tag 26 without any left-stick key: the no-key mouse icon.
    run({{"<IM26>", {noKey}}});
    // Under key-assign mode 6 its keys are the configured ones of entries
    // 38, 40, 37 and 39 (key 5 on 40 only here).
    {
        KeyAssignManager assign;
        for (std::uint32_t tag : {38u, 40u, 37u, 39u})
            assign.setKeyAssignCode(tag, KeyAssignManager::kKeyboard, 106);
        assign.setKeyAssignCode(40, KeyAssignManager::kKeyboard, 5);
        const std::uint32_t mode = brisal::QVInputManager::getKeyAssignMode();
        brisal::QVInputManager::setKeyAssignMode(6);
        run({{"<IM26>", {key5}}});
        brisal::QVInputManager::setKeyAssignMode(mode);
        run({{"<IM26>", {noKey}}});
    }
}

TEST_F(JTextTest, IconTagsFollowThePadAssignmentWithAPad) {
    brisal::QVInputManager::initialize();
    {
        ScriptedInput input{[] { brisal::QVInputManager::update(); }};
        input.plugXInputPad();
        input.step(brisal::QVInputManager::kDeviceSearchFrames);
        ASSERT_TRUE(brisal::QVInputManager::isPadConnected());
        // Logical button 0 on physical button 3 (icon 6), button 12 on 13 (no icon).
        brisal::QVInputManager::setPadAssignTbl(0, 3);
        brisal::QVInputManager::setPadAssignTbl(12, 13);
        brisal::QVInputManager::mergeAssignTables();
        auto codes = [](const char* text, bool keepDefaults) {
            JText t(0);
            t.setKeepDefaultIcons(keepDefaults);
            t.setText(text);
            t.build();
            std::vector<std::uint32_t> out;
            for (const JText::Placement& p : t.getPlacements()) out.push_back(p.code);
            return out;
        };
        const auto icon = [](std::uint32_t n) { return packed(0x04D8 + n); };
        EXPECT_EQ(codes("<IM04>", false), std::vector<std::uint32_t>{icon(6)});
        EXPECT_EQ(codes("<IM94>", false), std::vector<std::uint32_t>{icon(6)});
        EXPECT_EQ(codes("<IM04>", true), std::vector<std::uint32_t>{icon(4)});
        // Tags 8..10 and 22..25 keep their defaults; so does a tag none of
        // whose buttons has an icon.
        EXPECT_EQ(codes("<IM08>", false), std::vector<std::uint32_t>{icon(8)});
        EXPECT_EQ(codes("<IM23>", false), std::vector<std::uint32_t>{icon(23)});
        // The shoulder names become icons only without a pad.
        EXPECT_EQ(codes("LB", false), (std::vector<std::uint32_t>{'L', 'B'}));
    }
    brisal::QVInputManager::terminate();
}

TEST_F(JTextTest, LinesFollowTheLanguagesBreakingRules) {
    struct Row {
        int lang;
        const char* text;
        float width;
        int chars;
        std::vector<std::string> want;
    };
    const Row rows[] = {
        // Explicit breaks.
        {jtext::kJP, "a^00b", 0, -1, {"a", "b"}},
        {jtext::kJP, "a\\nb", 0, -1, {"a", "b"}},
        {jtext::kJP, "a\nb", 0, -1, {"a", "b"}},
        {jtext::kEN, "a<CR><CR>b", 0, -1, {"a", "", "b"}},
        {jtext::kJP, "a\n", 0, -1, {"a", ""}},
        // Words: both together pass 50, so the break comes after the blank.
        {jtext::kEN, "ab cd", 50, -1, {"ab ", "cd"}},
        {jtext::kKR, "ab cd", 50, -1, {"ab ", "cd"}},
        {jtext::kEN, "ab cd", 60, -1, {"ab cd"}},
        {jtext::kEN, "ab/cd", 40, -1, {"ab/", "cd"}},
        // Japanese and Chinese wrap at any glyph; a no-line-start mark stays.
        {jtext::kJP, "abcd", 36, -1, {"abc", "d"}},
        {jtext::kTC, "abcd", 36, -1, {"abc", "d"}},
        {jtext::kJP, "abc\u3001d", 36, -1, {"abc*", "d"}},
        // An opening bracket whose next glyph would not fit moves down.
        {jtext::kJP, "ab\u300Cc", 36, -1, {"ab", "*c"}},
        // Character counts: only in Chinese and Japanese.
        {jtext::kJP, "abcdef", 0, 3, {"abc", "def"}},
        {jtext::kEN, "abcdef", 0, 3, {"abcdef"}},
        {jtext::kJP, "abc.d", 0, 3, {"abc.", "d"}},
        // A break right after a full line adds no empty line.
        {jtext::kJP, "abcdefghij<CR>k", 0, 10, {"abcdefghij", "k"}},
        {jtext::kEN, "abcdefghij<CR>k", 0, 10, {"abcdefghij", "k"}},
        {jtext::kJP, "abc<CR>k", 0, 10, {"abc", "k"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.lang << " " << r.text << " " << r.width << " " << r.chars);
        MLSetting::setLangType(r.lang);
        JText t(0);
        t.setScale(1.5f);
        t.setMaxWidth(r.width);
        t.setMaxCharsPerLine(r.chars);
        t.setText(r.text);
        EXPECT_EQ(jtext::lines(t), r.want);
    }
}

TEST_F(JTextTest, AnEmptyTextHasNoLinesAndNoPrimitive) {
    JText t(0);
    EXPECT_EQ(t.getLastLineNo(), 0u);
    EXPECT_EQ(t.getWidth(), 0.0f);
    EXPECT_EQ(t.getPrim(), nullptr);
    t.setText("<CLRE>");
    EXPECT_EQ(t.getLastLineNo(), 0u);
    EXPECT_EQ(t.getPrim(), nullptr);
}

TEST_F(JTextTest, WordWidthsLeaveOutTheBlanks) {
    MLSetting::setLangType(jtext::kEN);
    JText t(0);
    t.setScale(1.5f);
    t.setText("ab c/de");
    t.build();
    EXPECT_EQ(t.getWordWidths(), (std::vector<float>{24, 12, 36}));
}

class JTextPrimTest : public prim2d::Prim2DTest {
protected:
    void SetUp() override {
        Prim2DTest::SetUp();
        MLSetting::setLangType(jtext::kJP);
        fonts_ = std::make_unique<jtext::FontScope>();
    }
    void TearDown() override {
        fonts_.reset();
        Prim2DTest::TearDown();
    }
    std::vector<float> quad(const JText& t, std::uint32_t k) {
        std::vector<float> out;
        for (int corner : {0, 3}) {
            const float* p = t.getPrim()->getVertexPosition(k * 6 + std::uint32_t(corner));
            out.push_back(p[0]);
            out.push_back(p[1]);
        }
        return out;
    }
    std::uint32_t colorOf(const JText& t, std::uint32_t k) {
        return t.getPrim()->block() ? vertexColor(*t.getPrim(), k * 6) : 0;
    }
    static std::uint32_t vertexColor(const brisal::QVPrimQuads2D& prim, std::uint64_t i) {
        return prim.block()->vertices()[i].color;
    }
    std::unique_ptr<jtext::FontScope> fonts_;
};

TEST_F(JTextPrimTest, ThePrimitiveKeepsHeadroomAndIsReusedWhileLargeEnough) {
    JText t(0);
    t.setText("abcde");
    t.build();
    ASSERT_NE(t.getPrim(), nullptr);
    EXPECT_EQ(t.getPrim()->quadCapacity(), 20u);
    const brisal::QVPrimQuads2D* first = t.getPrim();
    t.setText("abcdefghijklmno");
    t.build();
    EXPECT_EQ(t.getPrim(), first);
    EXPECT_EQ(t.getPrim()->usedCount(), 15u * 6);
    t.setText("abc");
    t.build();
    EXPECT_EQ(t.getPrim()->usedCount(), 3u * 6);
    t.setText(std::string(25, 'x'));
    t.build();
    EXPECT_EQ(t.getPrim()->quadCapacity(), 35u);
    EXPECT_EQ(t.getPlacedCount(), 25u);
}

TEST_F(JTextPrimTest, AlignmentPlacesTheQuadsAroundTheOrigin) {
    struct Row {
        std::uint32_t h, v;
        float firstLeft, firstTop;
    };
    // Two lines "ab" and "c" at glyph scale 1: line height 36, glyphs 10 x
    // 20 whose top is moved up 4 pixels (the Japanese offset).
    const Row rows[] = {
        {0, 0, 0, -4}, {1, 0, -12, -4}, {2, 0, -24, -4}, {0, 2, 0, -4 - 56}, {0, 1, 0, -4 - 28},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.h << " " << r.v);
        JText t(0);
        t.setScale(1.5f);
        t.setAlignH(r.h);
        t.setAlignV(r.v);
        t.setText("ab<CR>c");
        t.build();
        ASSERT_NE(t.getPrim(), nullptr);
        EXPECT_EQ(quad(t, 0),
                  (std::vector<float>{r.firstLeft, r.firstTop, r.firstLeft + 10, r.firstTop + 20}));
        EXPECT_FLOAT_EQ(t.getWidth(), 22.0f);
        EXPECT_FLOAT_EQ(t.getHeight(), 56.0f);
        EXPECT_EQ(t.getLastLineNo(), 1u);
    }
}

TEST_F(JTextPrimTest, ABaseColourChangeRecoloursOnlyUntaggedGlyphsAndIconsStayWhite) {
    JText t(0);
    t.setColor(0xFFFFFFFFu);
    t.setText("a<CLRE>b<CLNR><IM04>");
    t.build();
    ASSERT_NE(t.getPrim(), nullptr);
    EXPECT_EQ(colorOf(t, 0), 0xFFFFFFFFu);
    EXPECT_EQ(colorOf(t, 1), 0xFF0000C8u);
    EXPECT_EQ(colorOf(t, 2), 0xFFFFFFFFu);
    t.setColor(0x40102030u);
    t.render(dl_.get());
    EXPECT_EQ(colorOf(t, 0), 0x40102030u);
    EXPECT_EQ(colorOf(t, 1), 0xFF0000C8u);
    // The icon keeps white and takes the new alpha.
    EXPECT_EQ(colorOf(t, 2), 0x40FFFFFFu);
    dl_->Present();  // while the primitive exists
}

TEST_F(JTextPrimTest, ATextWithoutAFontPageDrawsNothing) {
    // Font 7 has no slot (after the font-number assertion); font 0 has no
    // loaded page here. Either way the text lays out but draws nothing.
    for (std::uint32_t font : {7u, 0u}) {
        SCOPED_TRACE(font);
        JText t(0);
        t.setMainFontNo(font);
        t.setText("ab");
        t.build();
        EXPECT_EQ(recordedBy([&] { t.render(dl_.get()); }).size(), 0u);
    }
}

TEST_F(JTextPrimTest, WordPositionsAndTheirRangeMessages) {
    platform::DebugCapture capture;
    JText t(0);
    float pos[4] = {1, 1, 1, 1};
    t.getWordPos(0, pos);
    EXPECT_NE(capture.text().find("empty vecWordUnit!"), std::string::npos);
    t.setText("ab");
    t.setPosZ(0.5f);
    t.build();
    t.getWordPos(2, pos);
    EXPECT_NE(capture.text().find("index size over [AlChemySpriteText]Func:getWordPos"), std::string::npos);
    EXPECT_EQ(std::vector<float>(pos, pos + 4), (std::vector<float>{0, 0, 0, 0}));
    t.getWordPos(1, pos);
    EXPECT_EQ(std::vector<float>(pos, pos + 4), (std::vector<float>{0, 0, 0.5f, 0}));
}

TEST_F(JTextPrimTest, TheCullTestDropsThePrimitiveOffScreenAndRebuildsInView) {
    JText t(0);
    t.cullTest = 1;
    t.setText("ab");
    t.update();
    ASSERT_NE(t.getPrim(), nullptr);
    Matrix4 far = Matrix4::identity();
    far.m[3][0] = 5000.0f;
    t.setMatrix(far);
    t.render(dl_.get());
    EXPECT_EQ(t.getPrim(), nullptr);
    EXPECT_TRUE(t.isDirty());
    t.setMatrix(Matrix4::identity());
    t.update();
    EXPECT_TRUE(t.isInView());
}

}  // namespace
