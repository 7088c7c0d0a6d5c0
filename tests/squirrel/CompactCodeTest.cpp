// The compiler's compact instruction forms (constant operands folded into the
// arithmetic and compare-and-jump instructions, results stored straight into
// locals, loops tested at the bottom) behave exactly as the plain sequences:
// every operand type, metamethods, errors, wrap-around, line information and
// closure streams.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "squirrel/ScriptRunner.h"
#include "squirrel/sqvm.h"

namespace {

using sqtest::ScriptRunner;

using sqtest::Case;

TEST(SquirrelConstantOperands, ArithmeticOnEveryOperandType) {
    const Case cases[] = {
        {"local x = 7; print((x + 1) + \" \" + (x - 3) + \" \" + x * 4 + \" \" + x / 2 + \" \" + x % 4 + \" "
         "\" + "
         "x * -2 + \" \" + (x - -5))",
         "8 4 28 3 3 -14 12"},
        {"local x = -7; print(x / 2 + \" \" + x % 3 + \" \" + x / -1 + \" \" + x % -1 + \" \" + x / 1000003)",
         "-3 -1 7 0 0"},
        // wrap-around instead of overflow
        {"local m = 0x7FFFFFFFFFFFFFFF; print((m + 1 < 0) + \" \" + m * 2 + \" \" + (m - -1 < 0))",
         "true -2 true"},
        {"local m = -0x7FFFFFFFFFFFFFFF - 1; print((m - 1 > 0) + \" \" + m / -1 + \" \" + m % -1 + \" \" + m "
         "* -1)",
         "true -9223372036854775808 0 -9223372036854775808"},
        // floats with integer constants, integers with float and large constants
        {"local f = 2.5; print((f + 1) + \" \" + (f - 3) + \" \" + f * 2 + \" \" + f / 2 + \" \" + f % 2 + "
         "\" \" + "
         "f / 0)",
         "3.5 -0.5 5 1.25 0.5 inf"},
        {"local x = 5; print((x + 1.5) + \" \" + (x - 0.5) + \" \" + x * 0.5 + \" \" + x / 2.0 + \" \" + x % "
         "1.5 + "
         "\" \" + (x + 0x100000000))",
         "6.5 4.5 2.5 2.5 0.5 4294967301"},
        {"local s = \"a\"; print(s + 1 + \" \" + (s + 1.5) + \" \" + (s + \"b\") + \" \" + (s + "
         "0x100000000))",
         "a1 a1.5 ab a4294967296"},
        {"local x = 7; print(x / 0)", "ERROR: division by zero"},
        {"local x = 7; print(x % 0)", "ERROR: modulo by zero"},
        {"local x = 7; x /= 0", "ERROR: division by zero"},
        {"local t = {p = 7}; t.p %= 0", "ERROR: modulo by zero"},
        {"local s = \"a\"; print(s - 1)", "ERROR: arith op - on between 'string' and 'integer'"},
        {"local s = \"a\"; print(s * 0.5)", "ERROR: arith op * on between 'string' and 'float'"},
        {"local n = null; print(n + 1)", "ERROR: arith op + on between 'null' and 'integer'"},
        {"local n = null; print(n / 2.0)", "ERROR: arith op / on between 'null' and 'float'"},
        {"local b = true; print(b % 3)", "ERROR: arith op % on between 'bool' and 'integer'"},
        {"class V { function _add(o) { return \"add\" + o; } function _sub(o) { return \"sub\" + o; } "
         "function _mul(o) { return \"mul\" + o; } function _div(o) { return \"div\" + o; } "
         "function _modulo(o) { return \"mod\" + o; } } "
         "local v = V(); print((v + 1) + (v - 2) + (v * 3.5) + (v / 4) + (v % 5) + (v / 0))",
         "add1sub2mul3.5div4mod5div0"},
        {"class V { function _add(o) { throw \"no add \" + o; } } local v = V(); try { v + 1; } catch (e) { "
         "print(e); }",
         "no add 1"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelConstantOperands, CompoundAssignments) {
    const Case cases[] = {
        {"local a = 5; a += 1; a -= 2; a *= 3; a /= 5; a %= 3; print(a); a += 0.5; a *= 2; print(\" \" + a); "
         "a = \"x\"; a += 1; print(\" \" + a)",
         "2 5 x1"},
        {"local t = {p = 1, q = 1.5}; t.p += 2; t.p *= 3; t.q -= 0.5; t.q /= 2; t.p %= 5; "
         "print(t.p + \" \" + t.q + \" \" + (t.p += 10) + \" \" + t.p)",
         "4 0.5 14 14"},
        {"g <- 2; g += 3; ::g *= 2; g -= 1.5; print(g)", "8.5"},
        {"local t = {s = \"a\"}; t.s += 1; t.s += 2.5; print(t.s)", "a12.5"},
        {"local t = {}; t.p += 1", "ERROR: the index 'p' does not exist"},
        {"local a = [1,2]; a[1] += 5; a[0]++; ++a[1]; a[0] *= 2.5; print(a[0] + \" \" + a[1])", "5 8"},
        {"class P { x = 1; } local p = P(); p.x += 2; p.x++; --p.x; print(p.x)", "3"},
        {"class P { x = 1; } local p = P(); p.nope += 1;", "ERROR: the index 'nope' does not exist"},
        {"local t = {}; t.y++;", "ERROR: the index 'y' does not exist"},
        {"local t = {y = 1}; local k = \"y\"; t[k] += 2; t[k]--; print(t.y + \" \" + (t.y++) + \" \" + "
         "(++t.y))",
         "2 2 4"},
        // the slot's metamethods see the read and the write
        {"local d = { _get = function(k) { return 10; }, _set = function(k, v) { ::print(\"set\" + k + v); } "
         "}; "
         "local t = delegate d : {}; t.y += 1; t.y++; print(typeof t.y)",
         "sety11sety11integer"},
        {"class Q { function _get(k) { return 1; } function _set(k, v) { ::print(k + v); } } local q = Q(); "
         "q.z += 1; q.z++; ::print(\"/\" + (q.z += 5));",
         "z2z2z6/6"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelConstantOperands, CompareAndJump) {
    const Case cases[] = {
        {"function f(x) { local s = \"\"; if (x < 1) s += \"a\"; if (x <= 1) s += \"b\"; if (x > 1) s += "
         "\"c\"; "
         "if (x >= 1) s += \"d\"; if (x == 1) s += \"e\"; if (x != 1) s += \"f\"; return s; } "
         "print(f(0) + \" \" + f(1) + \" \" + f(2) + \" \" + f(1.0) + \" \" + f(0.5) + \" \" + f(1.5) + \" "
         "\" + "
         "f(-1))",
         "abf bde cdf bde abf cdf abf"},
        // the limits of the short constant and just beyond
        {"function f(x) { return (x < -32768 ? \"a\" : \"\") + (x > 32767 ? \"b\" : \"\") + "
         "(x >= 32768 ? \"c\" : \"\") + (x == -1 ? \"d\" : \"\") + (x != 0 ? \"e\" : \"\"); } "
         "print(f(-32769) + \" \" + f(32768) + \" \" + f(-1) + \" \" + f(0))",
         "ae bce de "},
        {"local s = \"a\"; if (s < 1) print(\"x\");", "ERROR: comparison between 'string' and 'integer'"},
        {"local n = null; if (n >= 0) print(\"x\");", "ERROR: comparison between 'null' and 'integer'"},
        {"local n = null; local s = \"\"; if (n == 0) s += \"a\"; if (n != 0) s += \"b\"; "
         "local b = \"1\"; if (b == 1) s += \"c\"; if (b != 1) s += \"d\"; print(s)",
         "bd"},
        {"class C { v = 0; constructor(x) { v = x; } function _cmp(o) { return v - o; } } local c = C(3); "
         "local s = \"\"; if (c < 5) s += \"lt\"; if (c <= 3) s += \"le\"; if (c > 2) s += \"gt\"; "
         "if (c >= 4) s += \"ge\"; if (c == 3) s += \"eq\"; print(s)",
         "ltlegt"},
        {"class C { function _cmp(o) { return \"no\"; } } local c = C(); if (c < 1) print(\"x\");",
         "ERROR: _cmp must return an integer"},
        {"class C { function _cmp(o) { throw \"cmp \" + o; } } local c = C(); try { if (c > 7) print(\"x\"); "
         "} "
         "catch (e) { print(e); }",
         "cmp 7"},
        // unordered floats compare equal, in jumps as in values
        {"local nan = 0.0 / 0.0; local s = \"\"; if (nan < 1) s += \"a\"; if (nan <= 1) s += \"b\"; "
         "if (nan > 1) s += \"c\"; if (nan >= 1) s += \"d\"; if (nan == 1) s += \"e\"; if (nan != 1) s += "
         "\"f\"; "
         "print(s + \" \" + (nan < 1) + (nan <= 1) + (nan >= 1))",
         "bdf falsetruetrue"},
        // constants held in the literal table: floats, large integers, strings, booleans
        {"function f(x) { local s = \"\"; if (x < 0.5) s += \"a\"; if (x <= 40000) s += \"b\"; "
         "if (x > 40000) s += \"c\"; if (x >= 2.5) s += \"d\"; if (x == 40000) s += \"e\"; "
         "if (x != 0.5) s += \"f\"; return s; } print(f(0) + \" \" + f(0.5) + \" \" + f(40000) + \" \" + "
         "f(40000.0) + \" \" + f(2.5) + \" \" + f(50000) + \" \" + f(-40000))",
         "abf b bdef bdef bdf cdf abf"},
        {"function f(s) { local r = \"\"; if (s < \"b\") r += \"a\"; if (s <= \"b\") r += \"b\"; "
         "if (s > \"b\") r += \"c\"; if (s >= \"ba\") r += \"d\"; if (s == \"b\") r += \"e\"; "
         "if (s != \"b\") r += \"f\"; return r; } print(f(\"a\") + \" \" + f(\"b\") + \" \" + f(\"ba\") + \" "
         "\" + "
         "f(\"c\") + \" \" + f(\"\"))",
         "abf be cdf cdf abf"},
        {"local n = 1; local s = \"\"; if (n == \"1\") s += \"a\"; if (n != \"1\") s += \"b\"; "
         "if (n == true) s += \"c\"; if (n != false) s += \"d\"; local t = true; if (t == true) s += \"e\"; "
         "if (t != false) s += \"f\"; print(s)",
         "bdef"},
        {"local n = null; if (n < 0.5) print(\"x\");", "ERROR: comparison between 'null' and 'float'"},
        {"local x = 1; if (x < \"a\") print(\"x\");", "ERROR: comparison between 'integer' and 'string'"},
        {"class C { v = 0; constructor(x) { v = x; } function _cmp(o) { return v < o ? -1 : (v > o ? 1 : 0); "
         "} } "
         "local c = C(70000); local s = \"\"; if (c < 100000) s += \"lt\"; if (c <= 70000) s += \"le\"; "
         "if (c > 0.5) s += \"gt\"; if (c >= 1e6) s += \"ge\"; print(s)",
         "ltlegt"},
        {"local nan = 0.0 / 0.0; local s = \"\"; if (nan < 0.5) s += \"a\"; if (nan <= 0.5) s += \"b\"; "
         "if (nan > 0.5) s += \"c\"; if (nan >= 0.5) s += \"d\"; if (nan == 0.5) s += \"e\"; "
         "if (nan != 0.5) s += \"f\"; print(s)",
         "bdf"},
        {"local x = 0x7FFFFFFFFFFFFFFF; local s = \"\"; if (x > 0x100000000) s += \"a\"; "
         "if (x == 0x7FFFFFFFFFFFFFFF) s += \"b\"; if (x < -0x100000000) s += \"c\"; print(s)",
         "ab"},
        {"local i = 0; while (i < 100000) i += 30000; local f = 0.0; while (f <= 2.5) f += 1; "
         "do { f -= 0.25; } while (f > 1.5); print(i + \" \" + f)",
         "120000 1.5"},
        {"local x = 3; local y = 4; if (x < y) print(\"a\"); if (x + 0 < 4) print(\"b\"); if (4 > x) "
         "print(\"c\"); "
         "if (-x < -2) print(\"d\")",
         "abcd"},
    };
    RUN_CASES(cases);
}

// Indexing by a constant or by a register plus a constant, and loop tests
// against a register plus a constant, run as single instructions: each case
// gives what the separate arithmetic and indexing or comparison give.
TEST(SquirrelIndexForms, ConstantAndOffsetOperands) {
    const Case cases[] = {
        // constant and offset indexes read as a key held in a local does
        {"local a = [10, 20, 30]; local n = 3; local k1 = n - 1, k2 = n - 3, k3 = n + -2; print(a[0] + \" \" "
         "+ a[n - 1] + \" \" + a[n - 3] + \" \" + a[n + -2] + \" | \" + a[k1] + \" \" + a[k2] + \" \" + "
         "a[k3])",
         "10 30 10 20 | 30 10 20"},
        // other containers: tables by integer key, string characters
        {"local t = {}; t[1] <- 5; t[2] <- 6; local n = 3; local s = \"abc\"; print(t[n - 1] + \" \" + t[1] "
         "+ \" \" + s[n - 1] + \" \" + s[0])",
         "6 5 99 97"},
        // a float key stays a float
        {"local t = {}; t[1] <- 5; local f = 2.0; local k = f - 1; print(typeof (f - 1) + \" \" + (k in t)); "
         "print(t[f - 1])",
         "float falseERROR: the index '1' does not exist"},
        // out of range, negative after the offset, stores out of range
        {"local a = [1]; local n = 5; print(a[n - 1])", "ERROR: the index '4' does not exist"},
        {"local a = [1]; local n = 0; print(a[n - 1])", "ERROR: the index '-1' does not exist"},
        {"local a = [1]; local v = 2; local n = 4; a[n - 1] = v", "ERROR: the index '3' does not exist"},
        {"local a = [1]; local v = 2; a[-1] = v", "ERROR: the index '-1' does not exist"},
        // the offset's own error comes first
        {"local a = [1]; local n = null; print(a[n - 1])",
         "ERROR: arith op - on between 'null' and 'integer'"},
        // stores, the value read back through the new forms
        {"local a = [1, 2, 3]; local v = 7, w = 8; local n = 3; a[0] = v; a[n - 1] = w; a[n - 2] = a[0]; "
         "print(a[0] + \" \" + a[1] + \" \" + a[2])",
         "7 7 8"},
        {"local t = {p = 1}; t[0] <- 0; local v = 4; local n = 1; t[0] = v; t[n - 1] += 2; t[0]++; "
         "print(t[0])",
         "7"},
        {"local t = {}; local v = 2; t[0] = v", "ERROR: the index '0' does not exist"},
        // an index offset on an instance takes its _sub and _add, and _get and _set see the keys
        {"class N { function _sub(o) { return 1; } function _add(o) { return 2; } } local a = [10, 20, 30]; "
         "local n = N(); local v = 5; print(a[n - 7] + \" \" + a[n + 7]); a[n - 7] = v; print(\" \" + a[1])",
         "20 30 5"},
        {"class C { function _get(k) { return k * 10; } function _set(k, v) { ::print(\"set\" + k + \"=\" + "
         "v + \" \"); } } local c = C(); local n = 3, v = 5; print(c[n - 1] + \" \" + c[4] + \" \"); c[n + "
         "1] = v; c[0] = v; c[0] += 1",
         "20 40 set4=5 set0=5 set0=1 "},
        // compound assignments with a constant key
        {"local st = [0, 0]; for (local r = 0; r < 3; r += 1) { st[0] += 1; st[1] -= 2; st[0]++; } "
         "print(st[0] + \" \" + st[1])",
         "6 -6"},
        // loop tests against a register plus a constant, either way round and inverted
        {"local n = 5; local s = \"\"; for (local i = 0; i < n - 1; i += 1) s += i; for (local i = 0; i <= n "
         "+ 1; i += 2) s += i; local j = 9; while (j > n - 2) j--; s += j; while (!(j >= n + 3)) j++; s += "
         "j; print(s)",
         "0123024638"},
        // floats on either side
        {"local n = 4.5; local s = \"\"; for (local i = 0; i < n - 1; i += 1) s += i; for (local i = 0.5; i "
         "< n - 1; i += 1) s += \" \" + i; print(s)",
         "0123 0.5 1.5 2.5"},
        // metamethods and wrap-around
        {"class N { function _sub(o) { return 2; } } local n = N(); local s = \"\"; for (local i = 0; i < n "
         "- 1; i += 1) s += i; print(s)",
         "01"},
        {"local m = -0x7FFFFFFFFFFFFFFF - 1; local s = \"\"; if (0 < m - 1) s += \"wrap\"; if (m + -1 > 0) s "
         "+= \" wrap\"; print(s)",
         "wrap wrap"},
        // the offset's error before the comparison
        {"local n = null; for (local i = 0; i < n - 1; i += 1) print(i)",
         "ERROR: arith op - on between 'null' and 'integer'"},
        {"local n = \"4\"; for (local i = 0; i < n - 1; i += 1) print(i)",
         "ERROR: arith op - on between 'string' and 'integer'"},
        // constants beyond the small form stay separate instructions
        {"local n = 100; local s = 0; for (local i = 0; i < n - 100000; i += 1) s++; for (local i = 0; i < n "
         "- 63; i += 1) s++; for (local i = 0; i < n - 64; i += 1) s++; for (local i = 0; i < n + 64; i += "
         "1) s++; print(s)",
         "237"},
        // a register holding the only reference to a container takes one of its
        // elements: the element is held before the container goes
        {"local a = [[7]]; a = a[0]; local b = [[7], [8]]; local n = 2; b = b[n - 1]; local t = {x = [5]}; "
         "local k = \"x\"; t = t[k]; print(a[0] + \" \" + b[0] + \" \" + t[0])",
         "7 8 5"},
        {"local a = [1]; local w = a.weakref(); local b = 2; a = b; print(typeof w.ref())", "null"},
        // increments, deletes, new slots, calls and stores whose value is used, on indexed operands
        {"local a = [1, 2, 3], n = 3; a[n - 1]++; a[0]++; ++a[n - 2]; --a[0]; local x = a[n - 1]--; print(x "
         "+ \" \" + a[0] + a[1] + a[2])",
         "4 133"},
        {"local t = {}; t[0] <- 5; t[1] <- 6; local n = 2; delete t[n - 2]; print(t.len() + \" \" + (0 in t) "
         "+ \" \" + (1 in t)); t[n - 1] <- 9; print(t[1])",
         "1 false true9"},
        {"local a = [function(x) { return x * 2; }, function(x) { return x + 1; }]; local n = 2; "
         "print(a[0](5) + \" \" + a[n - 1](5) + \" \" + a[n - 2](a[n - 1](1)))",
         "10 6 4"},
        {"local a = [1, 2, 3]; local n = 1; local r = (a[n + 1] = 9); local q = (a[0] = 4); print(r + \" \" "
         "+ q + \" \" + a[2] + a[0])",
         "9 4 94"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelDirectStores, AssignmentsToLocals) {
    const Case cases[] = {
        {"local a = 1; a = a + 1; a = a * a; a = -a; a = a - 1; print(a); a = !a; print(\" \" + a); "
         "a = typeof a; print(\" \" + a)",
         "-5 false bool"},
        {"local a, b; a = b = 3; print(a + b); a = b > 2 ? b + 1 : b - 1; print(\" \" + a); a = null || b; "
         "print(\" \" + a); a = b && 0; print(\" \" + a)",
         "6 4 3 0"},
        // the instruction reads the register it writes
        {"local t = {a = {b = 5}}; t = t.a; t = t.b; print(t); local a = [10, 20]; local i = 1; i = a[i]; "
         "print(\" \" + i)",
         "5 20"},
        {"local x = 1; local y = x; x = 2; print(y + \" \" + x); local z = x = 5; print(\" \" + z + \" \" + "
         "x)",
         "1 2 5 5"},
        {"local x = 1; { local x = x + 1; print(x); } print(x)", "21"},
        {"local s = \"a\"; s = s + \"b\"; s = null; print(s); s = 1.5; s = s * 2; print(s)", "null3"},
        {"local x = 1; try { x = {} + 1; } catch (e) { print(x); }", "1"},
        // statements whose value is dropped
        {"local i = 1; i++; i--; ++i; local t = {x = 1}; t.x++; t.x--; ++t.x; g <- 5; g++; "
         "for (local k = 0, j = 9; k < 3; k++, j--) i += j; print(i + \" \" + t.x + \" \" + g)",
         "26 2 6"},
        {"local s = \"a\"; s++; print(s)", "a1"},
        {"local t = {x = null}; t.x++", "ERROR: arith op + on between 'null' and 'integer'"},
        // the branches of a conditional computing straight into its result
        {"local a = [3, 4], n = 3, s = \"\"; for (local k = 0; k < 4; k++) { local j = k % 2 == 0 ? k : 0; "
         "local m = k > 1 ? (k > 2 ? a[1] : a[n - 3]) : -k; s += j + \",\" + m + \",\" + (k ? a[0] + k : 7) "
         "+ "
         "\" \"; } local t = a; t = t[0] > 3 ? t : t[1]; print(s + t)",
         "0,0,7 0,-1,4 2,3,5 0,4,6 4"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelLoops, TestedAtTheBottom) {
    const Case cases[] = {
        {"local st = {n = 0}; function c(st) { st.n++; return st.n <= 3; } local k = 0; while (c(st)) k++; "
         "print(st.n + \" \" + k)",
         "4 3"},
        {"local s = 0; for (local i = 0; i < 10; i += 1) { if (i % 2) continue; if (i > 6) break; s += i; } "
         "print(s)",
         "12"},
        {"local i = 0; while (true) { i++; if (i == 5) break; } for (;;) { i += 10; if (i > 30) break; } "
         "while (1) { if (i-- < 30) break; } print(i)",
         "28"},
        {"local i = 10; do { i++; } while (i < 5); print(i); do { i -= 3; } while (i > 0); print(\" \" + i)",
         "11 -1"},
        {"local s = \"\"; for (local i = 0; i < 3; i++) for (local j = 0; j < 3; j++) { if (j > i) break; "
         "s += i + \"\" + j + \" \"; } print(s)",
         "00 10 11 20 21 22 "},
        {"local i = 0; local s = \"\"; while (i < 5) { i++; if (i == 2) continue; s += i; } print(s)",
         "1345"},
        {"local s = \"\"; for (local i = 0; i < 4; i++) { try { if (i == 1) continue; if (i == 3) break; "
         "throw i; } catch (e) { s += \"e\" + e; } s += \"i\" + i; } print(s)",
         "e0i0e2i2"},
        // the condition fails on a later test
        {"local i = 0; while (i < 3) { if (i == 2) i = \"x\"; else i++; }",
         "ERROR: comparison between 'string' and 'integer'"},
        {"local s = \"a\"; while (s < \"aaaa\") s += \"a\"; print(s)", "aaaa"},
        {"local k = 0; for (local i = 0; i < 5 && k < 3; i++) k++; local m = 0; "
         "for (local i = 0; i > 5 || m < 2; i++) m++; print(k + \" \" + m)",
         "3 2"},
        {"local s = \"\"; local i = 0; while ((function(x) { return x < 3; })(i)) { s += i; i++; } print(s)",
         "012"},
        {"local n = 0; for (local i = 0; i < 0; i++) n++; while (n > 0) n--; for (local i = 5; i <= 5; i++) "
         "n++; "
         "print(n)",
         "1"},
        {"local nan = 0.0 / 0.0; local k = 0; while (nan < 1) { k++; if (k > 3) break; } local j = 0; "
         "while (nan <= 1) { j++; if (j > 3) break; } print(k + \" \" + j)",
         "0 4"},
        {"function gen() { for (local i = 0; i < 3; i++) yield i; } local s = \"\"; foreach (v in gen()) s "
         "+= v; "
         "print(s)",
         "012"},
        {"local f = 0.0; for (local k = 0; k < 10; k += 1) f = f * 0.5 + k; print(f)", "16.0039"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelConditions, OperandsJumpOnTheirOwnTruth) {
    const Case cases[] = {
        {"function f(a, b) { local s = \"\"; if (a && b) s += \"1\"; if (a || b) s += \"2\"; if (!a) s += "
         "\"3\"; "
         "if (!(a && b)) s += \"4\"; if (a && !b || !a && b) s += \"5\"; if ((a || b) && !(a && b)) s += "
         "\"6\"; "
         "return s + \" \"; } print(f(0, 0) + f(0, 1) + f(1, 0) + f(1, 1) + f(null, \"x\"))",
         "34 23456 2456 12 23456 "},
        // operands run in order and only as far as needed
        {"function t(x) { ::print(x); return x; } if (t(0) && t(1)) print(\"A\"); if (t(1) || t(2)) "
         "print(\"B\"); "
         "if (t(0) || t(false) || t(3)) print(\"C\"); if (t(1) && t(2) && t(null)) print(\"D\"); "
         "print(\".\")",
         "01B0false3C12null."},
        {"local i = 5; if (i > 1 && i < 10 && i != 7) print(\"in\"); if (i < 1 || i >= 5.0) print(\" "
         "edge\"); "
         "if (!(i == 5)) print(\" no\"); if (!(i < 3) && !(i > 7)) print(\" mid\")",
         "in edge mid"},
        {"local i = 0, j = 10; while (i < 5 && j > 7) { i++; j--; } print(i + \" \" + j); local n = 0; "
         "for (local k = 0; k < 10 && !(k == 4); k++) n++; print(\" \" + n)",
         "3 7 4"},
        {"local k = 0; do { k++; } while (k < 3 || k == 5); print(k); local m = 0; "
         "do { m++; } while (!(m >= 4) && m != 9); print(\" \" + m)",
         "3 4"},
        {"local i = 0; while ((i < 3 || i == 4) && i != 10) { i++; if (i == 3) i = 4; else if (i == 5) "
         "break; } "
         "print(i)",
         "5"},
        {"local n = 0; local f = function() { return 1; }; while (n < 3 && f()) n++; print(n); n = 0; "
         "while (!(n > 2) || !f()) n++; print(\" \" + n)",
         "3 3"},
        // a ternary or an assignment after the operands
        {"local a = 1, b = 0, x = \"x\", y = \"y\"; if (a && b ? x : y) print(\"1\"); if (a || b ? b : x) "
         "print(\"2\"); local s = \"\"; while (a && b ? 0 : s.len() < 3) s += \"z\"; print(s)",
         "1zzz"},
        {"local a = 0, b = 2; if (a = b) print(\"assigned \" + a);", "assigned 2"},
        {"local a = 0, b = 2; if (a && b = 3) print(\"x\");", "ERROR: can't assign expression"},
        {"local x = 1, y = 2; if (x && y < \"s\") print(\"x\");",
         "ERROR: comparison between 'integer' and 'string'"},
        {"class C { v = 0; constructor(x) { v = x; } function _cmp(o) { ::print(\"c\"); return v - o; } } "
         "local c = C(3); if (c > 1 && c < 5 || c == 0) print(\"ok\"); if (c < 1 || c > 2) print(\"ok2\")",
         "ccokccok2"},
        {"local t = {a = 1, b = null}; if (t.a && t.b) print(\"1\"); if (t.a || t.b) print(\"2\"); "
         "if (!t.b && t.a) print(\"3\"); if (\"a\" in t && !(\"c\" in t)) print(\"4\")",
         "234"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelLoops, LineEventsAndErrorLines) {
    // Each iteration reports the body's lines and then the header, where the
    // condition is tested again; a loop without a test jumps back from its
    // closing line.
    const char* script =
        "local s = 0;\n"                     // 1
        "for (local i = 0; i < 2; i++) {\n"  // 2
        "    s += i;\n"                      // 3
        "}\n"                                // 4
        "local j = 0;\n"                     // 5
        "while (j < 2)\n"                    // 6
        "    j++;\n"                         // 7
        "for (;;) {\n"                       // 8
        "    if (++j > 3) break;\n"          // 9
        "}\n"                                // 10
        "print(s + j);\n";                   // 11
    ScriptRunner r;
    sqtest::watchEvents(r);
    EXPECT_EQ(r.output(script), "5");
    std::string seq;
    for (const std::string& e : sqtest::hookEvents)
        if (e[0] == 'l') seq += e.substr(1) + " ";
    EXPECT_EQ(seq, "1 2 3 2 3 2 5 6 7 6 7 6 9 10 9 11 ");

    // errors and metamethods called from a repeated condition see its line
    const Case cases[] = {
        {"seterrorhandler(function(e) { print(getstackinfos(2).line + \":\" + e); });\n"
         "local i = 0;\n"
         "while (i < 3)\n"
         "{\n"
         "    i = \"x\";\n"
         "}\n",
         "3:comparison between 'string' and 'integer'ERROR: comparison between 'string' and 'integer'"},
        {"class C { function _cmp(o) { print(getstackinfos(2).line); return -1; } }\n"
         "local c = C();\n"
         "for (local k = 0;\n"
         "     c < 5 && k < 2;\n"
         "     k++)\n"
         "{\n"
         "  print(k);\n"
         "}\n"
         "if (c\n"
         " > 1) print(\"x\");\n",
         "4041410"},
    };
    RUN_CASES(cases);
}

// ---------------------------------------------------------------- closure streams
using Stream = sqtest::ClosureBuffer;

Stream compile(ScriptRunner& r, const char* src) {
    Stream s;
    EXPECT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(r.v, src, SQInteger(strlen(src)), "stream", SQTrue)));
    EXPECT_TRUE(SQ_SUCCEEDED(sq_writeclosure(r.v, Stream::write, &s)));
    sq_pop(r.v, 1);
    return s;
}

// Offset of the first instruction with this opcode (and immediate b) in a stream.
size_t findInstr(const Stream& s, uint8_t op, int32_t b) {
    for (size_t k = 0; k + sizeof(sqi::Instr) <= s.data.size(); k++) {
        sqi::Instr i;
        memcpy(&i, s.data.data() + k, sizeof(i));
        if (i.op == op && i.b == b) return k;
    }
    return std::string::npos;
}

const char* const kFoldedScript =
    "local x = 7, f = 2.5, s = \"a\"; local n = 0;\n"
    "for (local i = 0; i < 3; i += 1) n += i * 2;\n"
    "print((x + 1) + \" \" + (x - 1) + \" \" + x * 3 + \" \" + x / 2 + \" \" + x % 5 + \" \");\n"
    "print((f + 0.5) + \" \" + (f - 0.5) + \" \" + f * 1.5 + \" \" + f / 0.5 + \" \" + f % 1.5 + \" \");\n"
    "local j = 0; while (j != 4) j++; do { j--; } while (j >= 2);\n"
    "if (x <= 7) if (x > 6) if (x == 7) print(s + n + j);\n"
    "local q = 0; while (q < 40000) q += 30000; do { q -= 1.5; } while (q >= 50000.5);\n"
    "if (s == \"a\") if (f > 2.25) if (f <= 2.5) if (s != \"b\") print(q);\n";

TEST(SquirrelClosureStream, CompactFormsRoundTrip) {
    ScriptRunner direct;
    const std::string expected = direct.output(kFoldedScript);
    EXPECT_EQ(expected, "8 6 21 3 2 3 2 3.75 5 1 a6149999.5");
    ScriptRunner r;
    Stream s = compile(r, kFoldedScript);
    {
        // the script does exercise the compact forms
        const char* src = kFoldedScript;
        ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(r.v, src, SQInteger(strlen(src)), "stream", SQTrue)));
        const SQFunctionProto* p = _closure(r.v->top())->proto();
        for (uint8_t op : {sqi::OP_ADDN, sqi::OP_SUBN, sqi::OP_MULN, sqi::OP_DIVN, sqi::OP_MODN, sqi::OP_ADDK,
                           sqi::OP_SUBK, sqi::OP_MULK, sqi::OP_DIVK, sqi::OP_MODK, sqi::OP_JLTN, sqi::OP_JGEN,
                           sqi::OP_JLEN, sqi::OP_JGTN, sqi::OP_JEQN, sqi::OP_JNEN, sqi::OP_JLTK, sqi::OP_JGEK,
                           sqi::OP_JLEK, sqi::OP_JGTK, sqi::OP_JEQK, sqi::OP_JNEK}) {
            bool found = false;
            for (SQInteger k = 0; k < p->_code.size(); k++) found = found || p->_code[k].op == op;
            EXPECT_TRUE(found) << int(op);
        }
        sq_pop(r.v, 1);
    }
    ScriptRunner other;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_readclosure(other.v, Stream::read, &s)));
    sq_pushroottable(other.v);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call(other.v, 1, SQFalse, SQTrue)));
    sq_pop(other.v, 2);
    EXPECT_EQ(other.out, expected);
    // reading and writing again gives the same bytes
    s.pos = 0;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_readclosure(other.v, Stream::read, &s)));
    Stream again;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_writeclosure(other.v, Stream::write, &again)));
    sq_pop(other.v, 1);
    EXPECT_EQ(again.data, s.data);
}

TEST(SquirrelClosureStream, VerifierChecksCompactForms) {
    ScriptRunner r;
    auto rejects = [&](Stream s) {
        s.pos = 0;
        bool failed = SQ_FAILED(sq_readclosure(r.v, Stream::read, &s));
        if (!failed) sq_pop(r.v, 1);
        return failed;
    };
    {
        Stream s = compile(r, "local x = 7; print(x / 3 + x % 5)");
        size_t div = findInstr(s, sqi::OP_DIVN, 3), mod = findInstr(s, sqi::OP_MODN, 5);
        ASSERT_NE(div, std::string::npos);
        ASSERT_NE(mod, std::string::npos);
        EXPECT_FALSE(rejects(s));
        for (int32_t bad : {0, -1}) {
            Stream c = s;
            memcpy(c.data.data() + div + 4, &bad, 4);
            EXPECT_TRUE(rejects(c)) << bad;
            c = s;
            memcpy(c.data.data() + mod + 4, &bad, 4);
            EXPECT_TRUE(rejects(c)) << bad;
        }
        Stream c = s;
        c.data[div + 2] = 200;  // source register beyond the frame
        EXPECT_TRUE(rejects(c));
    }
    {
        Stream s = compile(r, "local f = 1.5; print(f * 2.5)");
        size_t k = std::string::npos;
        for (int32_t lit = 0; lit < 8 && k == std::string::npos; lit++) k = findInstr(s, sqi::OP_MULK, lit);
        ASSERT_NE(k, std::string::npos);
        Stream c = s;
        int32_t bad = 1000;
        memcpy(c.data.data() + k + 4, &bad, 4);
        EXPECT_TRUE(rejects(c));
    }
    {
        Stream s = compile(r, "local i = 0; while (i < 5) i++; print(i)");
        size_t k = std::string::npos;
        for (int32_t off = -8; off < 8 && k == std::string::npos; off++) k = findInstr(s, sqi::OP_JGEN, off);
        ASSERT_NE(k, std::string::npos);
        Stream c = s;
        int32_t bad = 1000;
        memcpy(c.data.data() + k + 4, &bad, 4);
        EXPECT_TRUE(rejects(c));
        c = s;
        c.data[k + 3] = 250;  // tested register beyond the frame
        EXPECT_TRUE(rejects(c));
    }
    {
        Stream s = compile(r, "local i = 0.5; while (i < 5.5) i++; print(i)");
        size_t k = std::string::npos;
        for (int32_t off = -8; off < 8 && k == std::string::npos; off++) k = findInstr(s, sqi::OP_JGEK, off);
        ASSERT_NE(k, std::string::npos);
        EXPECT_FALSE(rejects(s));
        Stream c = s;
        c.data[k + 1] = 0xE8;  // literal 1000
        c.data[k + 2] = 0x03;
        EXPECT_TRUE(rejects(c));
    }
}

// The index and offset forms keep their meaning through a closure stream, and
// the reader checks their registers and jumps.
TEST(SquirrelClosureStream, IndexFormsRoundTripAndAreChecked) {
    const char* src =
        "local a = [1, 2, 3, 4], n = 4, v = 9, s = 0;\n"
        "for (local i = 0; i < n - 1; i += 1) s += a[i] * a[n - 1];\n"
        "for (local i = 0; i <= n - 2; i += 1) s += a[1];\n"
        "for (local i = n; i > n - 2; i -= 1) s += a[0];\n"
        "for (local i = n; i >= n - 1; i -= 1) s += 1;\n"
        "a[n - 2] = v; a[0] = v;\n"
        "print(s + \" \" + a[0] + a[2]);\n";
    ScriptRunner direct;
    const std::string expected = direct.output(src);
    EXPECT_EQ(expected, "34 99");
    ScriptRunner r;
    Stream s = compile(r, src);
    {
        ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(r.v, src, SQInteger(strlen(src)), "stream", SQTrue)));
        const SQFunctionProto* p = _closure(r.v->top())->proto();
        for (uint8_t op : {sqi::OP_GETI, sqi::OP_SETI, sqi::OP_GETX, sqi::OP_SETX, sqi::OP_JLTX, sqi::OP_JLEX,
                           sqi::OP_JGTX, sqi::OP_JGEX}) {
            bool found = false;
            for (SQInteger k = 0; k < p->_code.size(); k++) found = found || p->_code[k].op == op;
            EXPECT_TRUE(found) << int(op);
        }
        sq_pop(r.v, 1);
    }
    ScriptRunner other;
    s.pos = 0;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_readclosure(other.v, Stream::read, &s)));
    sq_pushroottable(other.v);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call(other.v, 1, SQFalse, SQTrue)));
    sq_pop(other.v, 2);
    EXPECT_EQ(other.out, expected);

    auto rejects = [&](Stream c) {
        c.pos = 0;
        bool failed = SQ_FAILED(sq_readclosure(r.v, Stream::read, &c));
        if (!failed) sq_pop(r.v, 1);
        return failed;
    };
    EXPECT_FALSE(rejects(s));
    // each form with a register beyond the frame, and the jumps with a far target
    struct Form {
        uint8_t op;
        int32_t bFrom, bTo;  // the b the compiler wrote lies in this range
        int valueAt;         // byte of the value or result register, 0 for none
    };
    const Form forms[] = {{sqi::OP_GETI, 0, 1, 1},   {sqi::OP_SETI, 0, 0, 3},  {sqi::OP_GETX, -1, -1, 1},
                          {sqi::OP_SETX, -3, -3, 1}, {sqi::OP_JLTX, -8, 8, 0}, {sqi::OP_JLEX, -8, 8, 0},
                          {sqi::OP_JGTX, -8, 8, 0},  {sqi::OP_JGEX, -8, 8, 0}};
    for (const Form& f : forms) {
        // the instruction, not bytes of a name or number that look like it
        size_t k = std::string::npos;
        for (size_t at = 0; at + sizeof(sqi::Instr) <= s.data.size() && k == std::string::npos; at++) {
            sqi::Instr i;
            memcpy(&i, s.data.data() + at, sizeof(i));
            if (i.op == f.op && i.b >= f.bFrom && i.b <= f.bTo && i.c < 16 && i.d < 16 &&
                (i.a < 16 || i.a == 0xFF || !f.valueAt))
                k = at;
        }
        ASSERT_NE(k, std::string::npos) << int(f.op);
        Stream c = s;
        c.data[k + 2] = 240;  // the container or compared register
        EXPECT_TRUE(rejects(c)) << int(f.op);
        c = s;
        if (f.valueAt) {
            c.data[k + f.valueAt] = 240;
        } else {
            const int32_t far = 100000;
            memcpy(c.data.data() + k + 4, &far, 4);
        }
        EXPECT_TRUE(rejects(c)) << int(f.op);
    }
}

// A call of a name looked up through 'this' fetches the function and passes
// 'this' on in one instruction; the stream keeps that form and the reader
// checks its second register.
TEST(SquirrelClosureStream, GlobalCallLookupForm) {
    const char* src =
        "function g() { return this.v }\n"
        "v <- 3;\n"
        "class C { v = 5; function m() { return g() } }\n"
        "print(g() + \" \" + C().m())";
    ScriptRunner direct;
    EXPECT_EQ(direct.output(src), "3 5");
    ScriptRunner r;
    Stream s = compile(r, src);
    ScriptRunner other;
    s.pos = 0;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_readclosure(other.v, Stream::read, &s)));
    sq_pushroottable(other.v);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call(other.v, 1, SQFalse, SQTrue)));
    sq_pop(other.v, 2);
    EXPECT_EQ(other.out, "3 5");

    size_t k = std::string::npos;
    for (size_t at = 0; at + sizeof(sqi::Instr) <= s.data.size() && k == std::string::npos; at++) {
        sqi::Instr i;
        memcpy(&i, s.data.data() + at, sizeof(i));
        if (i.op == sqi::OP_GETTHIS && i.d == 1 && i.b >= 0 && i.b < 8 && i.a < 16) k = at;
    }
    ASSERT_NE(k, std::string::npos);
    auto rejects = [&](Stream c) {
        c.pos = 0;
        bool failed = SQ_FAILED(sq_readclosure(r.v, Stream::read, &c));
        if (!failed) sq_pop(r.v, 1);
        return failed;
    };
    EXPECT_FALSE(rejects(s));
    Stream c = s;
    c.data[k + 3] = 2;  // unknown form
    EXPECT_TRUE(rejects(c));
    c = s;
    c.data[k + 1] = 249;  // 'this' copy beyond the frame
    EXPECT_TRUE(rejects(c));
}

}  // namespace
