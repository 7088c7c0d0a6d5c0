// Debug hook: call, line and return events with source, function and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "squirrel/ScriptRunner.h"

namespace {

using sqtest::ScriptRunner;

std::vector<std::string> events;

// (this, event, source, line, function)
SQInteger recordEvent(HSQUIRRELVM v) {
    SQInteger type = 0, line = 0;
    const SQChar* src = "";
    const SQChar* fn = "-";
    sq_getinteger(v, 2, &type);
    if (sq_gettype(v, 3) == OT_STRING) sq_getstring(v, 3, &src);
    sq_getinteger(v, 4, &line);
    if (sq_gettype(v, 5) == OT_STRING) sq_getstring(v, 5, &fn);
    events.push_back(std::string(1, char(type)) + " " + src + " " + fn + " " + std::to_string(line));
    return 0;
}

const char* const kScript =
    "function add(a, b) {\n"  // 1
    "    local s = a + b;\n"  // 2
    "    return s;\n"         // 3
    "}\n"                     // 4
    "local x = add(1, 2);\n"  // 5
    "x = add(x, 3);\n";       // 6

std::vector<std::string> runHooked(bool debugInfo) {
    events.clear();
    ScriptRunner r;
    sq_enabledebuginfo(r.v, debugInfo);
    sq_newclosure(r.v, recordEvent, 0);
    sq_setdebughook(r.v);
    EXPECT_TRUE(r.run(kScript, "hooked.nut")) << r.error();
    return events;
}

bool has(const std::vector<std::string>& ev, const std::string& e) {
    return std::find(ev.begin(), ev.end(), e) != ev.end();
}

TEST(SquirrelDebugHook, LineEventsFollowTheExecutionWithDebugInfo) {
    std::vector<std::string> ev = runHooked(true);
    // each call of add: enter, its two lines, leave from the return line
    const std::vector<std::string> callOfAdd = {"c hooked.nut add 2", "l hooked.nut add 2",
                                                "l hooked.nut add 3", "r hooked.nut add 3"};
    auto first = std::search(ev.begin(), ev.end(), callOfAdd.begin(), callOfAdd.end());
    ASSERT_NE(first, ev.end());
    EXPECT_NE(std::search(first + 1, ev.end(), callOfAdd.begin(), callOfAdd.end()), ev.end());
    EXPECT_TRUE(has(ev, "l hooked.nut main 5"));
    EXPECT_TRUE(has(ev, "l hooked.nut main 6"));
    // the main function is entered first and left last
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.front().substr(0, 2), "c ");
    EXPECT_EQ(ev.back().substr(0, 2), "r ");
}

TEST(SquirrelDebugHook, WithoutDebugInfoOnlyCallsAndReturns) {
    std::vector<std::string> ev = runHooked(false);
    EXPECT_EQ(std::count_if(ev.begin(), ev.end(), [](const std::string& e) { return e[0] == 'l'; }), 0);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "c hooked.nut add 2"), 2);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "r hooked.nut add 3"), 2);
}

TEST(SquirrelDebugHook, ScriptHookIsNotReenteredAndCanBeRemoved) {
    ScriptRunner r;
    // The hook itself runs script code; it must not report its own lines.
    EXPECT_EQ(
        r.output("local st = {n = 0};\n"
                 "function f() { return 1; }\n"
                 "enabledebuginfo(true);\n"
                 "setdebughook(function(t, src, line, fn) : (st) { if (t == 'c' && fn == \"f\") st.n++; });\n"
                 "f(); f();\n"
                 "setdebughook(null);\n"
                 "f();\n"
                 "print(st.n);"),
        "2");
}

// A hook set or removed while a script runs, by the script or by a metamethod
// in the middle of an expression, reports from the next line on and stops at
// once; setting and removing it many times leaves the machine as it was.
TEST(SquirrelDebugHook, SetAndRemovedWhileRunning) {
    ScriptRunner r;
    EXPECT_EQ(
        r.output("enabledebuginfo(true);\n"
                 "local st = {lines = []};\n"
                 "local h = function(t, src, line, fn) : (st) { if (t == 'l') st.lines.append(line); };\n"
                 "for (local k = 0; k < 3000; k++) { setdebughook(h); setdebughook(null); }\n"
                 "st.lines.clear();\n"
                 "class C { function _cmp(o) { ::setdebughook(::h2); return 0; } }\n"
                 "::h2 <- h;\n"
                 "setdebughook(h);\n"
                 "local x = 1;\n"
                 "setdebughook(null);\n"
                 "local y = C() < 1;\n"
                 "local z = 2;\n"
                 "setdebughook(null);\n"
                 "local w = 3;\n"
                 "foreach (l in st.lines) print(l + \" \");"),
        "9 10 6 12 13 ");
}

// A budget stops a script that never ends, even one that catches every error
// inside its loop, and the machine stays usable afterwards.
TEST(SquirrelInstructionBudget, StopsEndlessScriptsAndCanBeLifted) {
    ScriptRunner r;
    const std::string counting = "::n <- 0; for (local i = 0; i < 100; ++i) ::n += i;";
    sq_setinstructionbudget(r.v, 100000);
    EXPECT_TRUE(r.run(counting)) << r.error();
    const struct {
        const char* script;
    } endless[] = {
        {"while (true) {}"},
        {"while (true) { try { while (true) {} } catch (e) {} }"},
        {"function f() { while (true) { try { f(); } catch (e) {} } } f();"},
        {"local g = function() { while (true) yield 1; }(); while (true) { try { resume g; } catch (e) {} }"},
    };
    for (const auto& c : endless) {
        sq_setinstructionbudget(r.v, 20000);
        EXPECT_FALSE(r.run(c.script)) << c.script;
        EXPECT_NE(r.error().find("instruction budget"), std::string::npos) << c.script << ": " << r.error();
    }
    sq_setinstructionbudget(r.v, -1);
    EXPECT_TRUE(r.run(counting)) << r.error();
}

}  // namespace
