// Calls, returns and unwinding: what scripts and natives observe about frames
// (positions, released references, constructor results).
#include <gtest/gtest.h>

#include "squirrel/ScriptRunner.h"

namespace {

using sqtest::Case;

// Code run from inside an instruction (a called function, a metamethod, a
// native) sees the caller's current line, whatever instruction made the call.
TEST(SquirrelCallPath, CallerLineSeenFromCallees) {
    const Case cases[] = {
        {"function where() { return getstackinfos(2).line }\n"
         "local a = 1\n"
         "print(where())",
         "3"},
        {"class V { function _add(o) { return getstackinfos(2).line } }\n"
         "local v = V()\n"
         "local x = 0\n"
         "print(v + 1)",
         "4"},
        {"class V { function _get(k) { return ::getstackinfos(2).line } }\n"
         "local v = V()\n"
         "\n"
         "\n"
         "print(v.missing)",
         "5"},
        {"class V { function _cmp(o) { ::print(getstackinfos(2).line); return 0 } }\n"
         "local v = V()\n"
         "local c = v < 1",
         "3"},
        {"class V { function _tostring() { return \"\" + getstackinfos(2).line } }\n"
         "local v = V()\n"
         "print(\"at \" +\n"
         "  v)",
         "at 4"},
        {"function gen() { yield getstackinfos(2).line }\n"
         "local g = gen()\n"
         "\n"
         "print(resume g)",
         "4"},
    };
    RUN_CASES(cases);
}

SQInteger errorLine(HSQUIRRELVM v) {
    auto* r = static_cast<sqtest::ScriptRunner*>(sq_getforeignptr(v));
    SQStackInfos si;
    for (SQInteger level = 1; SQ_SUCCEEDED(sq_stackinfos(v, level, &si)); level++)
        r->out += std::string("[") + si.funcname + ":" + std::to_string(si.line) + "]";
    return 0;
}

// The error handler sees every frame at the line it had reached, including
// frames that were running an arithmetic or comparison instruction.
TEST(SquirrelCallPath, ErrorHandlerSeesEveryFrameLine) {
    sqtest::ScriptRunner r;
    sq_newclosure(r.v, errorLine, 0);
    sq_seterrorhandler(r.v);
    EXPECT_EQ(r.output("function inner(x) {\n"
                       "  return x +\n"
                       "    null\n"
                       "}\n"
                       "function outer() {\n"
                       "  local a = 1\n"
                       "  return inner(a) * 2\n"
                       "}\n"
                       "outer()"),
              "[inner:3][outer:7][main:9]ERROR: arith op + on between 'integer' and 'null'");
}

// References held in the registers of frames that end, normally or through an
// exception, are released at once.
TEST(SquirrelCallPath, EndedFramesReleaseTheirReferences) {
    const Case cases[] = {
        {"function f() { local t = {}; ::w <- t.weakref(); return 1 }\n"
         "f(); print(::w)",
         "null"},
        {"function f() { local t = {}; ::w <- t.weakref(); local u = [t]; throw \"x\" }\n"
         "try { f() } catch (e) {}\n"
         "print(::w)",
         "null"},
        {"function g() { local t = {}; ::w <- t.weakref(); throw \"x\" }\n"
         "function f() { local k = [1, 2]; return g() }\n"
         "try { f() } catch (e) {}\n"
         "print(::w)",
         "null"},
        // references past the first registers, in small and in large frames
        {"function f() { local a = 1, b = 2, c = 3, d = 4, t = {}; ::w <- t.weakref(); return a }\n"
         "f(); print(::w)",
         "null"},
        {"function f() { local a = 1, b = 2, c = 3, d = 4, e = 5, g = 6, h = 7, i = 8, j = 9, k = 10, t = [];\n"
         "  ::w <- t.weakref(); return a }\n"
         "f(); print(::w)",
         "null"},
        // a small callee's release leaves the caller's registers above it alone
        {"function g() { return 1 }\n"
         "function f() { local a = g(), t = {v = 5}; local s = g(); g(); return t.v + a + s }\n"
         "print(f())",
         "7"},
        // the frame's result outlives the frame
        {"function f() { local t = {v = 7}; return t }\n"
         "print(f().v)",
         "7"},
    };
    RUN_CASES(cases);

    // an uncaught error unwinds every frame of the failed call
    sqtest::ScriptRunner r;
    EXPECT_EQ(r.output("function f() { local t = {}; ::w <- t.weakref(); throw \"x\" }\nf()"), "ERROR: x");
    EXPECT_EQ(r.output("print(::w)"), "null");
}

// A running function and its 'this' stay alive when the slot they were
// reached through is replaced or deleted during the call; the frame lets go
// of them when it returns.
TEST(SquirrelCallPath, CalleesOutliveTheSlotTheyWereCalledThrough) {
    const Case cases[] = {
        {"function f(n) { delete ::f; local junk = [];\n"
         "  for (local i = 0; i < 200; i++) junk.append({k = \"s\" + i}); collectgarbage();\n"
         "  return \"alive \" + n + \" \" + junk.len() }\n"
         "print(f(1) + \" \" + (\"f\" in getroottable()))",
         "alive 1 200 false"},
        // the caller's register holds the callee until the result replaces it
        {"function f() { ::w <- ::f.weakref(); ::f = null; collectgarbage(); return typeof ::w }\n"
         "print(f() + \" \" + typeof ::w)",
         "function null"},
        {"::obj <- {v = 3, function m() { delete ::obj; this.m = null; local j = [];\n"
         "  for (local i = 0; i < 100; i++) j.append([i]); return v + j.len() }}\n"
         "print(obj.m())",
         "103"},
        // the same through tail calls, which move the callee into the frame's place
        {"function f(n) { ::f = null; collectgarbage(); if (n == 0) return \"done\"; return g(n - 1) }\n"
         "::g <- f; print(f(3))",
         "done"},
        {"function f(n) { if (n == 0) { ::f = null; ::g = null; return \"end\" } return f(n - 1) }\n"
         "::g <- f; print(g(50) + \" \" + ::f)",
         "end null"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelCallPath, ConstructorsAndArguments) {
    const Case cases[] = {
        // a constructor's own return value is ignored
        {"class A { x = 0; constructor(v) { x = v; return 5 } }\n"
         "print(A(3).x)",
         "3"},
        {"class A { x = 0; constructor(v) { x = v } }\n"
         "class B extends A { constructor() { base.constructor(9) } }\n"
         "print(B().x)",
         "9"},
        // missing arguments take defaults, extra ones go to vargv
        {"function f(a, b = 2) { return a + b }\n"
         "print(f(1) + \" \" + f(1, 5))",
         "3 6"},
        {"function f(a, ...) { return a + vargc }\n"
         "print(f(1, 2, 3))",
         "3"},
        {"function f(a, b) { return a }\n"
         "f(1)",
         "ERROR: wrong number of parameters"},
        // calls nested inside argument lists use the registers above the caller's
        {"function add(a, b) { return a + b }\n"
         "print(add(add(1, 2), add(add(3, 4), 5)))",
         "15"},
        // recursion that returns objects through many frames
        {"function build(n) { if (n == 0) return []; local a = build(n - 1); a.append(n); return a }\n"
         "print(build(200).len())",
         "200"},
    };
    RUN_CASES(cases);
}

// foreach over an instance or table with _nexti asks it for each next key and
// reads the value through the usual get (here _get).
TEST(SquirrelCallPath, IterationThroughNexti) {
    const Case cases[] = {
        {"class R { n = 3; function _nexti(p) { if (p == null) return 0; return p + 1 < n ? p + 1 : null }\n"
         "  function _get(k) { return k * 10 } }\n"
         "foreach (k, v in R()) print(k + \":\" + v + \" \")",
         "0:0 1:10 2:20 "},
        {"class R { function _nexti(p) { throw \"stop\" } }\n"
         "foreach (k, v in R()) print(k)",
         "ERROR: stop"},
    };
    RUN_CASES(cases);
}

}  // namespace
