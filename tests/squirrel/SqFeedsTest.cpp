// Character feeds: the same script as bytes, UTF-8 and UCS-2 (both byte
// orders) must compile to the same closure and print the same text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "squirrel/ScriptRunner.h"
#include "squirrel/sqfeeds.h"

namespace {

using sqtest::ScriptRunner;

// The script holds non-ASCII literals from the 2- and 3-byte UTF-8 ranges,
// in a string and in a comment.
const char16_t kWideScript[] =
    u"local s = \"h\u00e9llo \u20ac\"; // \u00fcber\n"
    u"print(s + \" \" + s.len() + \" \" + s[1] + \"\\n\");\n";

std::string utf8Of(const char16_t* s) {
    std::string out;
    for (; *s; ++s) {
        uint32_t c = *s;
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<uint8_t> ucs2Of(const char16_t* s, bool bigEndian) {
    std::vector<uint8_t> out;
    for (; *s; ++s) {
        uint8_t lo = uint8_t(*s & 0xFF), hi = uint8_t(*s >> 8);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    }
    return out;
}

SQInteger appendBytes(SQUserPointer up, SQUserPointer data, SQInteger n) {
    auto* out = static_cast<std::vector<uint8_t>*>(up);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
    return n;
}

struct Result {
    bool compiled = false;
    std::vector<uint8_t> closure;
    std::string output;
    std::string compileErrors;
};

Result compileWith(SQLEXREADFUNC feed, SQUserPointer up) {
    ScriptRunner r;
    Result res;
    res.compiled = SQ_SUCCEEDED(sq_compile(r.v, feed, up, "feeds", SQTrue));
    res.compileErrors = r.compileErrors;
    if (!res.compiled) return res;
    EXPECT_TRUE(SQ_SUCCEEDED(sq_writeclosure(r.v, appendBytes, &res.closure)));
    sq_pushroottable(r.v);
    EXPECT_TRUE(SQ_SUCCEEDED(sq_call(r.v, 1, SQFalse, SQTrue)));
    res.output = r.out;
    return res;
}

TEST(SquirrelFeeds, EveryEncodingCompilesToTheSameClosure) {
    const std::string utf8 = utf8Of(kWideScript);
    const std::vector<uint8_t> le = ucs2Of(kWideScript, false), be = ucs2Of(kWideScript, true);

    sqfeed::BufferFeed bytes(utf8.data(), utf8.size());
    Result ref = compileWith(sqfeed::byteFeed, &bytes);
    ASSERT_TRUE(ref.compiled) << ref.compileErrors;
    // "héllo €" is 10 bytes; s[1] is the first byte of the é sequence.
    EXPECT_EQ(ref.output, "h\xC3\xA9llo \xE2\x82\xAC 10 195\n");

    struct Case {
        const char* name;
        SQLEXREADFUNC feed;
        const void* data;
        size_t size;
    } cases[] = {
        {"utf-8", sqfeed::utf8Feed, utf8.data(), utf8.size()},
        {"ucs-2 le", sqfeed::ucs2LeFeed, le.data(), le.size()},
        {"ucs-2 be", sqfeed::ucs2BeFeed, be.data(), be.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sqfeed::BufferFeed f(c.data, c.size);
        Result r = compileWith(c.feed, &f);
        ASSERT_TRUE(r.compiled) << r.compileErrors;
        EXPECT_FALSE(f.failed());
        EXPECT_EQ(r.output, ref.output);
        EXPECT_EQ(r.closure, ref.closure);
    }
}

TEST(SquirrelFeeds, MalformedUtf8StopsTheFeed) {
    const char* bad[] = {
        "print(\"a\x80\")",      // continuation byte without a lead
        "print(\"a\xC3(\")",     // lead byte without its continuation
        "print(\"a\xE2\x82\")",  // sequence cut by the end of the buffer
    };
    for (const char* s : bad) {
        SCOPED_TRACE(s);
        sqfeed::BufferFeed f(s, strlen(s));
        Result r = compileWith(sqfeed::utf8Feed, &f);
        EXPECT_TRUE(f.failed());
        EXPECT_FALSE(r.compiled);  // the string literal is left open
    }
}

TEST(SquirrelFeeds, UnitZeroOrOddByteEndsUcs2Text) {
    // "print(1)" then a NUL unit and garbage that must never reach the lexer
    std::vector<uint8_t> le = ucs2Of(u"print(1)", false);
    le.insert(le.end(), {0, 0, '(', 0});
    sqfeed::BufferFeed f(le.data(), le.size());
    EXPECT_EQ(compileWith(sqfeed::ucs2LeFeed, &f).output, "1");

    std::vector<uint8_t> odd = ucs2Of(u"print(2)", true);
    odd.push_back('(');
    sqfeed::BufferFeed g(odd.data(), odd.size());
    EXPECT_EQ(compileWith(sqfeed::ucs2BeFeed, &g).output, "2");
}

// A feed of code points (not bytes): values above 255 are kept as UTF-8
// rather than cut to their low byte.
struct CodePoints {
    std::u32string text;
    size_t pos = 0;
};
SQInteger codePointFeed(SQUserPointer p) {
    auto* c = static_cast<CodePoints*>(p);
    return c->pos < c->text.size() ? SQInteger(c->text[c->pos++]) : 0;
}

TEST(SquirrelFeeds, CodePointsAbove255AreStoredAsUtf8) {
    CodePoints cp{U"print(\"\u20ac\U0001F600\" + \"\".len())"};
    Result r = compileWith(codePointFeed, &cp);
    ASSERT_TRUE(r.compiled) << r.compileErrors;
    EXPECT_EQ(r.output,
              "\xE2\x82\xAC\xF0\x9F\x98\x80"
              "0");
}

// A byte feed over a signed char hands bytes above 127 as negative values;
// they are bytes, not the end of the text.
SQInteger signedByteFeed(SQUserPointer p) {
    auto* text = static_cast<const char**>(p);
    const char c = **text;
    if (c) ++*text;
    return static_cast<signed char>(c);
}

TEST(SquirrelFeeds, NegativeValuesFromSignedCharFeedsAreBytes) {
    const char* text = "print(\"\xC3\xA9\".len())";
    Result r = compileWith(signedByteFeed, &text);
    ASSERT_TRUE(r.compiled) << r.compileErrors;
    EXPECT_EQ(r.output, "2");
}

}  // namespace
