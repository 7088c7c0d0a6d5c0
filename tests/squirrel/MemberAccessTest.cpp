// Member reads, writes and method lookups that the interpreter answers without
// the generic get/set: they must still fall back to delegates, metamethods,
// the root table and errors exactly where the generic path would, and give
// the same values and object lifetimes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "squirrel/ScriptRunner.h"

namespace {

using sqtest::ScriptRunner;

using sqtest::Case;

TEST(SquirrelMemberAccess, InstanceMembersAndMetamethods) {
    const Case cases[] = {
        // fields read and written from methods, from outside and as expression values
        {"class P { x = 1; y = 2; function m(d) { x += d; y = x * 2; return y = y + 1 } } local p = P(); "
         "print(p.m(3) + \" \" + p.x + \" \" + p.y); p.x = 10; print(\" \" + (p.y = 5) + p.x + p.y)",
         "9 4 9 5105"},
        // a missing member goes to _get / _set, from outside and from inside a method
        {"class A { function _get(k) { return \"get \" + k } function f() { return zz } } print(A().f() + "
         "\",\" "
         "+ A().qq)",
         "get zz,get qq"},
        {"class A { log = \"\"; function _set(k, v) { log += k + \"=\" + v + \";\" } "
         "function f() { ww = 2 } } local a = A(); a.f(); a.vv = 1; print(a.log)",
         "ww=2;vv=1;"},
        // without _get a missing name inside a method is looked up in the root table
        {"glob <- 7; class A { function f() { return glob } } print(A().f())", "7"},
        {"class A { function f() { return nothere } } A().f()", "ERROR: the index 'nothere' does not exist"},
        {"class A { function f() { nothere = 1 } } A().f()", "ERROR: the index 'nothere' does not exist"},
        // names a method's 'this' lacks: its default delegate, then the root table
        {"local M = {v = 1, function f() { return typeof print + \" \" + len() }}; print(M.f())",
         "function 2"},
        {"local D = {function g() { return \"deleg\" }}; local N = delegate D : {function f() { return g() "
         "}}; "
         "print(N.f())",
         "deleg"},
        {"class C { function f() { return (getclass() == C) + \" \" + typeof print } } print(C().f())",
         "true function"},
        // a method is not assignable through an instance; _set sees the attempt
        {"class A { function f() {} } local a = A(); a.f = 1", "ERROR: the index 'f' does not exist"},
        {"class A { function f() {} function _set(k, v) { ::print(\"set \" + k) } } local a = A(); a.f = 1",
         "set f"},
        // a method found through _get is called with the instance as 'this'
        {"class A { v = 5; function _get(k) { return function() { return v * 2 } } } print(A().dyn())", "10"},
        // a field holding a function is called with the instance as 'this'
        {"class A { v = 3; f = null } local a = A(); a.f = function() { return v + 1 }; print(a.f())", "4"},
        // instance default delegate, and a member shadowing its name
        {"class A {} local a = A(); print(a.getclass() == A)", "true"},
        {"class A { function getclass() { return \"own\" } } print(A().getclass())", "own"},
        // statics and methods read through an instance
        {"class A { static S = 4; function m() { return S } } local a = A(); print(a.S + a.m())", "8"},
        // inherited members keep their places
        {"class A { a = 1; function fa() { return a } } class B extends A { b = 2; function fb() { return a "
         "+ b } } "
         "local o = B(); o.a = 5; print(o.fa() + \" \" + o.fb())",
         "5 7"},
        // members with non-string keys
        {"class A { [1] = \"one\" } local a = A(); print(a[1]); a[1] = \"uno\"; print(a[1])", "oneuno"},
        // clones copy every field; instances of the same class do not share them
        {"class A { x = 1; y = [] } local a = A(); a.x = 2; local c = clone a; c.x = 3; "
         "print(a.x + \" \" + c.x + \" \" + (a.y == c.y))",
         "2 3 true"},
        // classes made and dropped in turn, with the same names at other places
        {"local s = 0; for (local i = 0; i < 50; i++) { local C = i % 2 ? class { a = 1; b = 2 } : "
         "class { b = 3; a = 4 }; local o = C(); s += o.a * 10 + o.b; o.a = 0; s += o.a; o = null; C = null "
         "} "
         "print(s)",
         "1375"},
        {"local s = 0; for (local i = 0; i < 20; i++) { local C = i % 2 ? class { a = 1; function f() { "
         "return a } } "
         ": class { z = 0; a = 2; function f() { return a } }; s += C().f() + C().a; collectgarbage() } "
         "print(s)",
         "60"},
        // the same name on instances of different classes
        {"class A { x = 1; y = 2 } class B { y = 3; x = 4 } local a = A(), b = B(); local s = 0; "
         "for (local i = 0; i < 3; i++) s += a.x * 10 + b.x; print(s)",
         "42"},
        // a class with many members
        {"class A {} for (local i = 0; i < 300; i++) A[\"m\" + i] <- i; local a = A(); local s = 0; "
         "for (local i = 0; i < 300; i++) s += a[\"m\" + i]; print(s)",
         "44850"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelMemberAccess, TablesAndDefaultDelegates) {
    const Case cases[] = {
        // own slot, delegate, default delegate, _get, in that order
        {"local d = {len = function() { return \"deleg\" }}; local t = delegate d : {}; print(t.len())",
         "deleg"},
        {"local t = {len = function() { return \"own\" }}; print(t.len())", "own"},
        {"local t = {a = 1}; print(t.len())", "1"},
        {"local d = {function _get(k) { return function() : (k) { return \"meta \" + k } }}; "
         "local t = delegate d : {}; print(t.nomethod())",
         "meta nomethod"},
        // a new slot calls _newslot only when a delegate provides it
        {"local d = {function _newslot(k, v) { ::print(\"newslot \" + k) }}; local t = delegate d : {}; t.x "
         "<- 1; "
         "print(\" \" + (\"x\" in t))",
         "newslot x false"},
        {"local t = {}; t.x <- 1; t[2] <- \"b\"; print(t.x + t[2] + t.len())", "1b2"},
        {"local t = {}; local r = t.x <- 5; print(r)", "5"},
        // assignment to an existing slot, to a missing one, and through a delegate's _set
        {"local t = {k = 1}; local k = \"k\"; t[k] = 2; print(t.k)", "2"},
        {"local t = {}; local k = \"k\"; t[k] = 2", "ERROR: the index 'k' does not exist"},
        // len on arrays, strings and tables, stored where the call puts its result
        {"local a = [1, 2, 3]; local s = \"abcd\"; local t = {x = 1}; local r = [a.len(), s.len(), t.len()]; "
         "print(r[0] + \" \" + r[1] + \" \" + r[2])",
         "3 4 1"},
        {"local a = [1, 2]; a = a.len(); print(a)", "2"},
        {"local s = 0; local a = [5, 6, 7]; for (local i = 0; i < a.len(); i++) s += a[i]; print(s)", "18"},
        // a method of a number or a function goes to its default delegate
        {"print((3).tostring() + (2.5).tointeger() + \"x\".len())", "321"},
        {"local f = function(a) { return a * 2 }; print(f.call(this, 4))", "8"},
        {"local a = [1]; a.nomethod()", "ERROR: the index 'nomethod' does not exist"},
        {"local s = \"abc\"; print(s[1]); s.nomethod()", "98ERROR: the index 'nomethod' does not exist"},
        {"null.len()", "ERROR: the index 'len' does not exist"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelMemberAccess, ForeachOverArraysAndTables) {
    const Case cases[] = {
        // an array growing while iterated is walked to its new end
        {"local a = [1, 2]; foreach (i, v in a) { if (v < 4) a.append(v + 2); print(i + \":\" + v + \" \") }",
         "0:1 1:2 2:3 3:4 4:5 "},
        // removing the current slot moves the last one into its place, which the
        // iteration then passes over
        {"local t = {}; for (local i = 0; i < 6; i++) t[i] <- i; local n = 0; "
         "foreach (k, v in t) { n++; if (k in t) delete t[k] } print(n + \" \" + t.len())",
         "3 3"},
        {"local t = {a = 1, b = 2}; local s = \"\"; foreach (k, v in t) s += k + v; print(s)", "a1b2"},
        {"local s = 0; foreach (v in []) s++; foreach (k, v in {}) s++; print(s)", "0"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelMemberAccess, ConcatenationAndNumberText) {
    const Case cases[] = {
        {"print(\"\" + 0 + \" \" + -5 + \" \" + 9223372036854775807 + \" \" + (-9223372036854775807 - 1))",
         "0 -5 9223372036854775807 -9223372036854775808"},
        {"print(1 + \"\" + 2.5 + (-0.5))", "12.5-0.5"},
        {"print((-12).tostring() + \" \" + (100).tostring())", "-12 100"},
        // long results built two ways are the same string: equal, and the same table key
        {"local a = \"\"; local b = \"\"; for (local i = 0; i < 200; i++) { a += i % 10; b = b + (i % 10) } "
         "local t = {}; t[a] <- 1; t[b] <- 2; print((a == b) + \" \" + t.len() + \" \" + t[a] + \" \" + "
         "a.len())",
         "true 1 2 200"},
        {"local a = \"\"; for (local i = 0; i < 300; i++) a += \"x\"; local b = \"\"; "
         "for (local i = 0; i < 300; i++) b += \"y\"; print((a == b) + \" \" + (a < b))",
         "false true"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelMemberAccess, InstancesAreCollectedAndReleased) {
    const Case cases[] = {
        {"class A { other = null } local a = A(), b = A(); a.other = b; b.other = a; local w = a.weakref(); "
         "a = null; b = null; collectgarbage(); print(w.ref())",
         "null"},
        {"class A { v = null } local a = A(); a.v = {}; local w = a.v.weakref(); a = null; print(w.ref())",
         "null"},
        {"class A { v = null } local a = A(); a.v = {}; local w = a.v.weakref(); a.v = 1; print(w.ref())",
         "null"},
    };
    RUN_CASES(cases);
}

// With a debug hook watching, a default len() spread over two lines still
// reports the line of its call.
TEST(SquirrelMemberAccess, DefaultLenUnderADebugHook) {
    ScriptRunner r;
    sqtest::watchEvents(r);
    EXPECT_EQ(r.output("local a = [1, 2]\nlocal n = a.len(\n)\nprint(n)\n"), "2");
    const std::vector<std::string> expected = {"c1", "l1", "l2", "l3", "l4", "r4"};
    EXPECT_EQ(sqtest::hookEvents, expected);
}

SQInteger nativeSum(HSQUIRRELVM v) {
    SQInteger n = sq_getsize(v, 1), s = 0;
    for (SQInteger i = 0; i < n; i++) {
        sq_pushinteger(v, i);
        sq_get(v, 1);
        SQInteger x = 0;
        sq_getinteger(v, -1, &x);
        sq_pop(v, 1);
        s += x;
    }
    sq_pushinteger(v, s);
    return 1;
}

SQInteger nativeFakeLen(HSQUIRRELVM v) {
    sq_pushinteger(v, -1);
    return 1;
}

// Scripts see what the host puts in the default delegates, including a
// replacement for one of the built-in methods.
TEST(SquirrelMemberAccess, DefaultDelegatesChangedThroughTheApi) {
    ScriptRunner r;
    HSQUIRRELVM v = r.v;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_getdefaultdelegate(v, OT_ARRAY)));
    sq_pushstring(v, "sum", -1);
    sq_newclosure(v, nativeSum, 0);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_newslot(v, -3, SQFalse)));
    sq_pop(v, 1);
    EXPECT_EQ(r.output("local a = [1, 2, 3]; print(a.sum() + \" \" + a.len())"), "6 3");

    ASSERT_TRUE(SQ_SUCCEEDED(sq_getdefaultdelegate(v, OT_ARRAY)));
    sq_pushstring(v, "len", -1);
    sq_newclosure(v, nativeFakeLen, 0);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_newslot(v, -3, SQFalse)));
    sq_pop(v, 1);
    EXPECT_EQ(r.output("local a = [1, 2, 3]; local n = a.len(); print(n + \" \" + \"ab\".len())"), "-1 2");

    // a script function put in the string delegate gets the string as 'this'
    ASSERT_TRUE(r.run("function twice() { return this + this }"));
    ASSERT_TRUE(SQ_SUCCEEDED(sq_getdefaultdelegate(v, OT_STRING)));
    sq_pushstring(v, "twice", -1);
    sq_pushroottable(v);
    sq_pushstring(v, "twice", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
    sq_remove(v, -2);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_newslot(v, -3, SQFalse)));
    sq_pop(v, 1);
    EXPECT_EQ(r.output("print(\"ab\".twice())"), "abab");
}

// Names looked up through 'this' and the root table remember where they were
// last found; that memory must never outlive a change of the table.
TEST(SquirrelMemberAccess, NameLookupsFollowTableChanges) {
    const Case cases[] = {
        // removing another key moves the last node into its place
        {"a <- 1; b <- 2; c <- 3; function f() { return c } local s = \"\" + f(); delete a; s += f(); "
         "c = 9; s += f(); delete c; c <- 4; s += f(); print(s)",
         "3394"},
        {"c <- 3; function f() { return c } f(); delete c; f()", "ERROR: the index 'c' does not exist"},
        // the same name read from tables that hold it at different places
        {"function g() { return v } local t1 = {v = 1, g = g}; local t2 = {w = 0, x = 0, v = 2, g = g}; "
         "print(t1.g() + \"\" + t2.g() + t1.g() + t2.g())",
         "1212"},
        // a table lacking the name at the remembered place falls back to the root table
        {"v <- 5; function g() { return v } local t = {a = 0, b = 0, c = 0, v = 1, g = g}; "
         "local u = {a = 0, b = 0, c = 0, d = 0, g = g}; print(t.g() + \" \" + u.g() + \" \" + t.g())",
         "1 5 1"},
        // the root table grows and is rehashed, then shrinks below the remembered place
        {"class A { function f() { return gv } } gv <- 1; local a = A(); local s = \"\" + a.f(); "
         "for (local i = 0; i < 100; i++) getroottable()[\"k\" + i] <- i; s += a.f(); gv = 5; s += a.f(); "
         "for (local i = 0; i < 100; i++) delete getroottable()[\"k\" + i]; s += a.f(); print(s)",
         "1155"},
        {"for (local i = 0; i < 50; i++) getroottable()[\"q\" + i] <- i; z <- 7; function h() { return z } "
         "local s = \"\" + h(); for (local i = 0; i < 50; i++) delete getroottable()[\"q\" + i]; "
         "s += h(); delete z; try { h() } catch (e) { s += \" \" + e } print(s)",
         "77 the index 'z' does not exist"},
        // members named by literals: reads, writes and method calls on tables whose nodes move
        {"function rd(t) { return t.c } function wr(t, v) { t.c = v } function cl(t) { return t.m() } "
         "local t = {a = 1, b = 2, c = 3, m = function() { return \"m\" + c }}; local u = {c = 10, m = t.m}; "
         "local s = \"\" + rd(t) + rd(u) + cl(t) + cl(u); delete t.a; delete t.b; wr(t, 4); wr(u, 11); "
         "s += \" \" + rd(t) + rd(u) + cl(t) + cl(u) + t.len() + u.len(); print(s)",
         "310m3m10 411m4m1122"},
        {"function rd(t) { return t.k } local t = {}; for (local i = 0; i < 40; i++) t[\"x\" + i] <- i; "
         "t.k <- 1; rd(t); local u = {k = 2}; print(rd(u) + \"\" + rd(t)); delete t.k; rd(t)",
         "21ERROR: the index 'k' does not exist"},
        // a global function called from itself after it was replaced
        {"function f(n) { if (n == 0) { ::f = function(n) { return \"new\" }; return f(1) } return f(n - 1) } "
         "print(f(3))",
         "new"},
    };
    RUN_CASES(cases);
}

}  // namespace
