#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/CTextInputLine.h"

namespace {

using vexa::CTextInputLine;
using vexa::S_KEY_EVENT;

// One call's events from a script: '<' cursor left, '>' right, '~' delete,
// anything else a character (backspace and newline as '\b' and '\n').
std::vector<S_KEY_EVENT> events(const std::string& script) {
    std::vector<S_KEY_EVENT> out;
    for (char c : script) {
        switch (c) {
            case '<': out.push_back({std::uint16_t(0x8000 | CTextInputLine::kUsageLeft), 0}); break;
            case '>': out.push_back({std::uint16_t(0x8000 | CTextInputLine::kUsageRight), 0}); break;
            case '~': out.push_back({std::uint16_t(0x8000 | CTextInputLine::kUsageDelete), 0}); break;
            default: out.push_back({0, std::uint16_t(static_cast<unsigned char>(c))}); break;
        }
    }
    return out;
}

struct InputCall {
    std::string script;
    bool overwrite = false;
};

struct Editor {
    explicit Editor(std::uint32_t capacity) : storage(capacity + 8, '#') { line.SetBuffer(storage.data(), capacity); }
    void run(const InputCall& call) {
        const std::vector<S_KEY_EVENT> ev = events(call.script);
        const vexa::S_KEY_EVENT_BLOCK block{call.overwrite ? vexa::S_KEY_EVENT_BLOCK::kOverwrite : 0u,
                                            std::uint32_t(ev.size()), ev.data()};
        line.ProcessKeys(&block);
    }
    std::string text() const { return std::string(line.buffer(), std::size_t(line.length())); }
    std::string storage;
    CTextInputLine line;
};

}  // namespace

TEST(CTextInputLine, EditingTable) {
    struct Case {
        const char* name;
        std::uint32_t capacity;
        std::vector<InputCall> calls;
        std::string text;
        std::int32_t cursor;
    } cases[] = {
        {"insert before the last character", 16, {{"ab"}, {"<"}, {"X"}}, "aXb", 2},
        {"overwrite inside the text", 16, {{"ab"}, {"<"}, {"X", true}}, "aX", 2},
        {"overwrite runs on past the end", 16, {{"ab"}, {"<"}, {"XYZ", true}}, "aXYZ", 4},
        {"overwrite bit at the end inserts", 16, {{"ab"}, {"X", true}}, "abX", 3},
        {"backspace at 0", 16, {{"\b"}, {"ab<<\b"}}, "ab", 0},
        {"backspace and delete", 16, {{"abcd<<"}, {"\b~"}}, "ad", 1},
        {"right stops at the end", 16, {{"ab<<>>>>c"}}, "abc", 3},
        {"backspaces then typing in one call", 16, {{"abc\b\b\bw"}}, "w", 1},
        {"full buffer: no characters, moves and deletes still work", 4, {{"abcdef"}, {"<<X~"}}, "abd", 2},
        {"full buffer after backspaces", 4, {{"abcd"}, {"\b\b\b\b\bwxyz01"}}, "wxyz", 4},
        {"overwrite in a full buffer", 4, {{"abcd<<"}, {"XYZ", true}}, "abcd", 2},
    };
    for (const Case& c : cases) {
        Editor e(c.capacity);
        for (const InputCall& call : c.calls) e.run(call);
        EXPECT_EQ(e.text(), c.text) << c.name;
        EXPECT_EQ(e.line.cursor(), c.cursor) << c.name;
        // Nothing written past the capacity.
        EXPECT_EQ(e.storage.substr(c.capacity), std::string(8, '#')) << c.name;
    }
}

TEST(CTextInputLine, FinishedLinesGoToTheCallback) {
    static std::vector<std::pair<std::string, std::uint64_t>> lines;
    lines.clear();
    Editor e(64);
    e.line.SetCallback([](const char* start, std::int32_t length, std::uint64_t user) {
        lines.emplace_back(std::string(start, std::size_t(length)), user);
    }, 77);
    e.run({"cmd\nsecond"});
    e.run({" line\n"});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (std::pair<std::string, std::uint64_t>{"cmd", 77}));
    EXPECT_EQ(lines[1].first, "second line");
    // Only while the flag is 1; a full buffer takes no newline.
    e.line.EnableCallback(false);
    e.run({"x\n"});
    EXPECT_EQ(lines.size(), 2u);
    Editor full(3);
    full.line.SetCallback([](const char*, std::int32_t, std::uint64_t) { lines.emplace_back("!", 0); }, 0);
    full.run({"abc\n"});
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(full.text(), "abc");
}

TEST(CTextInputLine, NothingWithoutBufferOrBlock) {
    CTextInputLine line;
    const std::vector<S_KEY_EVENT> ev = events("ab");
    const vexa::S_KEY_EVENT_BLOCK block{0, 2, ev.data()};
    line.ProcessKeys(&block);
    EXPECT_EQ(line.length(), 0);
    char buf[4];
    line.SetBuffer(buf, 4);
    line.ProcessKeys(nullptr);
    EXPECT_EQ(line.length(), 0);
}
