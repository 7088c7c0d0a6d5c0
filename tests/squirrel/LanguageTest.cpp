// Script cases grouped by chapter of the language reference: each script's printed
// output, or "ERROR: <message>" when it fails.
#include <gtest/gtest.h>

#include "squirrel/ScriptRunner.h"

namespace {

using sqtest::Case;

TEST(SquirrelLexical, LiteralsAndComments) {
    const Case cases[] = {
        {"print(0x1F)", "31"},
        {"print(0777 + \" \" + 010 + \" \" + 00 + \" \" + 0 + \" \" + 08 + \" \" + 0.5)", "511 8 0 0 8 0.5"},
        {"print(0778)", "ERROR: invalid octal number"},
        {"print('a')", "97"},
        {"print(1.5e2)", "150"},
        {"print(\"a\\tb\\x41\")", "a\tbA"},
        {"print(@\"c:\\dir\"\"x\"\"\")", "c:\\dir\"x\""},
        {"// line\nprint(1) # hash\n/* block\n */ print(2)", "12"},
        {"print(9223372036854775807)", "9223372036854775807"},
        {"print(\"abc", "ERROR: unfinished string"},
        {"print(1) /* open", "ERROR: missing \"*/\" in comment"},
        {"local a = 1 local b = 2", "ERROR: end of statement expected (; or lf)"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelValues, TypesAndConversions) {
    const Case cases[] = {
        {"print(typeof 1 + typeof 1.0 + typeof true + typeof null + typeof \"\")",
         "integerfloatboolnullstring"},
        {"print(typeof {} + typeof [] + typeof print + typeof function(){})", "tablearrayfunctionfunction"},
        {"print(typeof (class{}) + typeof (class{})() + typeof {}.weakref())", "classinstanceweakref"},
        {"print(7 / 2); print(\" \"); print(7.0 / 2)", "3 3.5"},
        {"print(1 + 2.5)", "3.5"},
        {"print(\"a\" + 1 + 2.5 + null + true)", "a12.5nulltrue"},
        {"print(2.9.tointeger() + \" \" + (-2.9).tointeger())", "2 -2"},
        {"print(\"12\".tointeger() + 1)", "13"},
        {"print(\"1.5\".tofloat() * 2)", "3"},
        {"print((0 ? \"t\" : \"f\") + (0.0 ? \"t\" : \"f\") + (null ? \"t\" : \"f\") + (\"\" ? \"t\" : "
         "\"f\"))",
         "ffft"},
        {"print(1 / 0)", "ERROR: division by zero"},
        {"print(1 % 0)", "ERROR: modulo by zero"},
        {"print({} + 1)", "ERROR: arith op + on between 'table' and 'integer'"},
        {"print(0x7FFFFFFFFFFFFFFF + 1 < 0)", "true"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelExpressions, OperatorsAndPrecedence) {
    const Case cases[] = {
        {"print(1 + 2 * 3 - 4 / 2)", "5"},
        {"print((1 + 2) * 3)", "9"},
        {"print(7 % 3 + \" \" + -7 % 3)", "1 -1"},
        {"print((5 & 3) + \" \" + (5 | 3) + \" \" + (5 ^ 3) + \" \" + ~5)", "1 7 6 -6"},
        {"print((1 << 4) + \" \" + (-16 >> 2) + \" \" + (-1 >>> 60))", "16 -4 15"},
        {"print((1 < 2) + \" \" + (2 <= 1) + \" \" + (\"a\" < \"b\") + \" \" + (1 == 1.0))",
         "true false true true"},
        {"print((3 <=> 5) + \" \" + (5 <=> 5) + \" \" + (7 <=> 5))", "-1 0 1"},
        {"print(null || \"x\"); print(0 && 1)", "x0"},
        {"print(!0 + \" \" + !1)", "true false"},
        {"local a = 5; a += 2; a -= 1; a *= 3; a /= 2; a %= 5; print(a)", "4"},
        {"local a = 1; print(a++ + \" \" + a + \" \" + ++a + \" \" + a-- + \" \" + --a)", "1 2 3 3 1"},
        {"local t = {x = 1}; t.x++; ++t.x; t.x += 10; print(t.x)", "13"},
        {"g <- 1; g++; g += 5; print(g)", "7"},
        {"local t = {}; print(\"x\" in t); t.x <- 1; print(\"x\" in t)", "falsetrue"},
        {"local t = {x = 1}; local v = delete t.x; print(v + \" \" + (\"x\" in t))", "1 false"},
        {"local a = [1,2]; print((1 in a) + \" \" + (2 in a))", "true false"},
        {"print(1 < \"a\")", "ERROR: comparison between 'integer' and 'string'"},
        {"print(1 ? 2 ? 3 : 4 : 5)", "3"},
        {"local x = 1; local y = (x = 5) + 1; print(x + \" \" + y)", "5 6"},
        {"print(1 & 1.0)", "ERROR: bitwise op between 'integer' and 'float'"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelStatements, ControlFlow) {
    const Case cases[] = {
        {"if (1) print(\"a\"); else print(\"b\"); if (0) print(\"c\"); else print(\"d\")", "ad"},
        {"local i = 0; while (i < 3) { print(i); i++ }", "012"},
        {"local i = 0; do { print(i); i++ } while (i < 3)", "012"},
        {"for (local i = 0; i < 3; i++) print(i)", "012"},
        {"for (local i = 0, j = 10; i < 3; i++, j--) print(j)", "1098"},
        {"for (local i = 0; i < 5; i++) { if (i == 1) continue; if (i == 3) break; print(i) }", "02"},
        {"foreach (i, v in [\"a\", \"b\"]) print(i + v)", "0a1b"},
        {"foreach (v in [1, 2]) print(v)", "12"},
        {"local t = {a = 1}; foreach (k, v in t) print(k + v)", "a1"},
        {"foreach (c in \"ab\") print(c)", "9798"},
        {"switch (2) { case 1: print(1); case 2: print(2); case 3: print(3); break; default: print(\"d\") }",
         "23"},
        {"switch (\"x\") { case \"y\": print(1); break; default: print(\"d\") }", "d"},
        {"local n = 0; for (local i = 0; i < 3; i++) { switch (i) { case 1: continue; } n += i } print(n)",
         "2"},
        {"local r = 0; foreach (i, v in [1,2,3]) { if (v == 2) break; r += v } print(r)", "1"},
        {"break", "ERROR: 'break' has to be in a loop block"},
        {"local x = 1; { local x = 2; print(x) } print(x)", "21"},
        {"function f() { return } print(f())", "null"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelTables, SlotsAndDelegation) {
    const Case cases[] = {
        {"local t = {a = 1, b = \"x\", [3] = 4, function f() { return a; }}; print(t.a + t.b + t[3] + t.f())",
         "1x41"},
        {"local t = {}; t.x = 1", "ERROR: the index 'x' does not exist"},
        {"local t = {}; print(t.y)", "ERROR: the index 'y' does not exist"},
        {"local t = {}; t[null] <- 1", "ERROR: null cannot be used as index"},
        {"local t = {a = 1, b = 2}; print(t.len())", "2"},
        {"local t = {}; t.rawset(\"k\", 3); print(t.rawget(\"k\") + \" \" + t.rawin(\"k\") + \" \" + "
         "t.rawdelete(\"k\") + t.len())",
         "3 true 30"},
        {"local d = {x = 5}; local t = delegate d : {}; print(t.x)", "5"},
        {"local d = {function _get(k) { return k + \"!\" }}; local t = delegate d : {}; print(t.foo)",
         "foo!"},
        {"local d = {function _set(k, v) { ::print(k + \"=\" + v) }}; local t = delegate d : {}; t.q = 1",
         "q=1"},
        {"local d = {function _add(o) { return 42 }}; local t = delegate d : {}; print(t + 1)", "42"},
        {"local t = {a = 1}; local c = clone t; c.a = 2; print(t.a + \" \" + c.a)", "1 2"},
        {"local t = {a = 1}; t.clear(); print(t.len())", "0"},
        {"local t = {}; for (local i = 0; i < 100; i++) t[i] <- i; for (local i = 0; i < 100; i += 2) delete "
         "t[i]; local s = 0; foreach (k, v in t) s += v; print(t.len() + \" \" + s)",
         "50 2500"},
        {"print(getroottable().rawin(\"print\"))", "true"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelArrays, DefaultDelegate) {
    const Case cases[] = {
        {"local a = [1, 2, 3]; a.append(4); a.push(5); print(a.len() + \" \" + a.top() + \" \" + a.pop() + "
         "\" \" + a.len())",
         "5 5 5 4"},
        {"local a = [3, 1, 2]; a.sort(); foreach (v in a) print(v)", "123"},
        {"local a = [3, 1, 2]; a.sort(function(x, y) { return y <=> x }); foreach (v in a) print(v)", "321"},
        {"local a = [1, 2, 3]; a.reverse(); foreach (v in a) print(v)", "321"},
        {"local a = [1, 2, 3, 4]; local s = a.slice(1, -1); foreach (v in s) print(v)", "23"},
        {"local a = [1, 3]; a.insert(1, 2); print(a.remove(0)); foreach (v in a) print(v)", "123"},
        {"local a = [1]; a.resize(3, 7); a.extend([8]); foreach (v in a) print(v)", "1778"},
        {"local a = array(3, 0); a[1] = 5; print(a[0] + a[1] + a[2])", "5"},
        {"local a = []; a.pop()", "ERROR: empty array"},
        {"local a = [1]; print(a[5])", "ERROR: the index '5' does not exist"},
        {"local a = [1]; a[1] = 2", "ERROR: the index '1' does not exist"},
        {"local a = [1]; print(a[-1])", "ERROR: the index '-1' does not exist"},
        {"local a = [1]; a[-1] = 2", "ERROR: the index '-1' does not exist"},
        {"local a = [0]; local t = {x = 0}; a[0] = t.x = 5; t.y <- a[0] = 6; print(a[0] + t.x + t.y)", "17"},
        {"local a = [1, 2]; local b = [0]; b[0] = a[1]; a[0] = b[0]; print(a[0] + \" \" + b[0])", "2 2"},
        {"local a = [1, 2]; local b = clone a; b[0] = 9; print(a[0] + \" \" + b[0])", "1 9"},
        {"local a = [1, 2]; a.clear(); print(a.len())", "0"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelStrings, DefaultDelegate) {
    const Case cases[] = {
        {"print(\"Hello\".len() + \" \" + \"Hello\".toupper() + \" \" + \"Hello\".tolower())",
         "5 HELLO hello"},
        {"print(\"Hello\".slice(1, 3) + \" \" + \"Hello\".slice(-2))", "el lo"},
        {"print(\"Hello\".find(\"l\") + \" \" + \"Hello\".find(\"l\", 3) + \" \" + \"Hello\".find(\"z\"))",
         "2 3 null"},
        {"print(\"abc\"[1])", "98"},
        {"print((65).tochar() + 66.0.tochar())", "AB"},
        {"print(\"x\".slice(2))", "ERROR: wrong indexes"},
        {"local s = \"\"; for (local i = 0; i < 5; i++) s += i; print(s)", "01234"},
        {"print(\"abc\" == \"ab\" + \"c\")", "true"},
        {"print(\"z\".tointeger())", "ERROR: cannot convert the string"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelFunctions, FreeVariablesDefaultsVarargs) {
    const Case cases[] = {
        {"local x = 7; local f = function() : (x) { return x * 2 }; print(f())", "14"},
        {"local x = 1; local f = function() : (x) { return x }; x = 2; print(f())", "1"},
        {"function f(a, b = 10, c = 20) { return a + b + c } print(f(1) + \" \" + f(1, 2) + \" \" + f(1, 2, "
         "3))",
         "31 23 6"},
        {"function f(a, b = 10) { return a + b } f()", "ERROR: wrong number of parameters"},
        {"function f(a) { return a } f(1, 2)", "ERROR: wrong number of parameters"},
        {"function f(...) { local s = \"\"; for (local i = 0; i < vargc; i++) s += vargv[i]; return s } "
         "print(f(1, \"a\", 2))",
         "1a2"},
        {"function f(a, ...) { return vargc } print(f(1) + \" \" + f(1, 2, 3))", "0 2"},
        {"function f(a, b) { return a + b } print(f.call(this, 1, 2) + \" \" + f.acall([this, 3, 4]) + \" \" "
         "+ f.pcall(this, 5, 6))",
         "3 7 11"},
        {"local t = {v = 9}; function f() { return v } local g = f.bindenv(t); print(g())", "9"},
        {"function f(a, b = 2) {} local i = f.getinfos(); print(i.name + \" \" + i.parameters.len() + \" \" "
         "+ i.native)",
         "f 3 false"},
        {"function fact(n) { return n < 2 ? 1 : n * fact(n - 1) } print(fact(10))", "3628800"},
        {"local t = { function m() { return this.n }, n = 4 }; print(t.m())", "4"},
        {"local f = null; f()", "ERROR: attempt to call 'null'"},
    };
    RUN_CASES(cases);
}

// A nested function sees its own locals, the free variables it lists and slots of
// 'this' and the root table; locals of enclosing functions are not captured.
TEST(SquirrelFunctions, ScopeOfNestedFunctions) {
    const Case cases[] = {
        {"function mk() { local hp = 10; return { hp = 50, function get() { return hp; } }; } print(mk().get())",
         "50"},
        {"local z = 1; function f() { return z; } f()", "ERROR: the index 'z' does not exist"},
        {"local x = 5; local f = function() { return x * 2 }; print(f())", "ERROR: the index 'x' does not exist"},
        {"function outer() { local v = 8; function inner() { return v } return inner() } outer()",
         "ERROR: the index 'v' does not exist"},
        {"local k = 1; class C { function m() { return k } } C().m()", "ERROR: the index 'k' does not exist"},
        {"v <- \"root\"; local v = \"local\"; function f() { return v } print(f())", "root"},
        {"local t = {n = 3}; local f = function(a) { return a * n }.bindenv(t); print(f(2))", "6"},
        {"function f(a) { local b = a + 1; return function() : (a, b) { return a + b } } print(f(1)())", "3"},
        {"local x = 3; local outer = function() : (x) { return function() : (x) { return x * 10 } }; "
         "print(outer()())",
         "30"},
        // a listed name that is no local of the enclosing function is looked up through its 'this'
        {"x <- 4; local f = function() : (x) { return x }; x = 9; print(f())", "4"},
        {"local t = {y = 6, function mk() { return function() : (y) { return y } }}; print(t.mk()())", "6"},
        {"local f = function() : (nope) { return 1 }", "ERROR: the index 'nope' does not exist"},
        {"local x = 1; local f = function() : (x) { x = 2 }", "ERROR: can't assign expression"},
        // default values are evaluated where the function is made, so they see its locals
        {"local d = 4; function f(a = d) { return a } print(f())", "4"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelClasses, MembersInheritanceMetamethods) {
    const Case cases[] = {
        {"class A { x = 1; constructor(v) { x = v } function get() { return x } } print(A(5).get())", "5"},
        {"class A { static S = 3; y = 0 } local a = A(); print(A.S + \" \" + a.S + \" \" + a.y)", "3 3 0"},
        {"class A { function f() { return \"A\" } } class B extends A { function f() { return \"B\" + "
         "base.f() } } print(B().f())",
         "BA"},
        {"class A {} class B extends A {} local b = B(); print((b instanceof A) + \" \" + (b instanceof B) + "
         "\" \" + (A() instanceof B))",
         "true true false"},
        {"class A { x = 1 } local a = A(); print(a.getclass() == A)", "true"},
        {"class A { x = [] } local a = A(), b = A(); a.x.append(1); print(b.x.len())", "1"},
        {"class A { x = 1 } local a = A(); a.y = 2", "ERROR: the index 'y' does not exist"},
        {"class A { x = 1 } local a = A(); a.y <- 2",
         "ERROR: class instances do not support the new slot operator"},
        {"class A { </ tag = \"t\" /> x = 1 } print(A.getattributes(\"x\").tag)", "t"},
        {"class A </ cls = 7 /> { } print(A.getattributes(null).cls)", "7"},
        {"class A { function _add(o) { return \"added\" } } print(A() + 1)", "added"},
        {"class A { function _tostring() { return \"I am A\" } } print(A())", "I am A"},
        {"class A { function _typeof() { return \"special\" } } print(typeof A())", "special"},
        {"class A { function _get(k) { return k + \"?\" } } print(A().zz)", "zz?"},
        {"class A { v = 0; function _set(k, val) { v = val } } local a = A(); a.q = 3; print(a.v)", "3"},
        {"class A { v = 1; function _cmp(o) { return v <=> o.v } } local a = A(), b = A(); b.v = 2; print(a "
         "< b)",
         "true"},
        {"class A { function _call(t, x) { return x * 2 } } local a = A(); print(a(21))", "42"},
        {"class A { v = 1; function _cloned(o) { v = o.v + 1 } } local a = A(); print((clone a).v)", "2"},
        {"class A { function _get(k) { throw \"Member Variable not found\" } } print(A().nope)",
         "ERROR: Member Variable not found"},
        {"class A { x = 1 } A(); A.y <- 2",
         "ERROR: trying to modify a class that has already been instantiated"},
        {"class A { x = 1 } local i = A.instance(); print(i.x)", "1"},
        {"local Foo = {}; class Foo.Bar { v = 2 } print(Foo.Bar().v)", "2"},
        {"class A { x = 5 } local s = 0; foreach (k, v in A) s += v; print(s)", "5"},
        {"class A { constructor(a, b = 3) { print(a + b) } } A(1)", "4"},
        {"class A { function _inherited(c) { ::print(\"inherited\") } } class B extends A {}", "inherited"},
        {"class A { function f() { return 1 } } local a = A(); print(a.rawin(\"f\") + \" \" + "
         "A.rawin(\"g\"))",
         "true false"},
    };
    RUN_CASES(cases);
}

// 'return f(x)' replaces the caller's frame: the callee's caller is the caller's
// caller, and tail recursion runs in constant stack.
TEST(SquirrelFunctions, TailCalls) {
    const Case cases[] = {
        {"function inner(x) { return getstackinfos(2).func } function outer() { return inner(21); } "
         "print(outer())",
         "main"},
        {"function inner(x) { return getstackinfos(2).func } function outer() { return inner(21) + \"\"; } "
         "print(outer())",
         "outer"},
        {"function inner() { return getstackinfos(2).func } function outer() { try { return inner() } catch (e) {} "
         "} print(outer())",
         "outer"},
        {"function inner() { ::print(getstackinfos(2).func) } return inner()", "main"},
        // a try that has ended no longer keeps 'return f()' from replacing the frame
        {"function inner() { return getstackinfos(2).func } "
         "function outer() { try { local x = 1 } catch (e) {} return inner() } print(outer())",
         "main"},
        {"function count(n, acc) { if (n == 0) return acc; return count(n - 1, acc + 1) } print(count(100000, 0))",
         "100000"},
        {"function even(n) { if (n == 0) return true; return odd(n - 1) } "
         "function odd(n) { if (n == 0) return false; return even(n - 1) } print(even(100001))",
         "false"},
        {"class C { function f(n) { if (n == 0) return \"done\"; return this.f(n - 1) } } print(C().f(50000))",
         "done"},
        {"function deep(n) { if (n == 0) return 0; return 1 + deep(n - 1) } deep(100000)", "ERROR: stack overflow"},
        {"function f() { return ::type(1) } print(f())", "integer"},
        {"function g(a, b = 2) { return a + b } function f() { return g(1) } print(f())", "3"},
        {"function g(...) { return vargc } function f() { return g(1, 2, 3) } print(f())", "3"},
        {"function g(a) { return a } function f() { return g() } f()", "ERROR: wrong number of parameters"},
        {"class C { v = 0; constructor() { return init() } function init() { v = 5; return 1 } } print(C().v)",
         "5"},
        {"function g() { yield 1; yield 2 } function f() { return g() } foreach (v in f()) print(v)", "12"},
        {"t <- {k = 4}; function get() { return k } function f() { return get.bindenv(t)() } print(f())", "4"},
        {"function thrower() { throw \"t\" } function f() { return thrower() } try { f() } catch (e) { print(e) }",
         "t"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelGenerators, YieldAndResume) {
    const Case cases[] = {
        {"function g() { yield 1; yield 2; } foreach (v in g()) print(v)", "12"},
        {"function g(n) { for (local i = 0; i < n; i++) yield i * i } foreach (i, v in g(4)) print(i + \":\" "
         "+ v + \" \")",
         "0:0 1:1 2:4 3:9 "},
        {"function g() { yield 1; return 5 } local it = g(); print(resume it); print(resume it); "
         "print(it.getstatus())",
         "15dead"},
        {"function g() { yield 1 } local it = g(); resume it; resume it; resume it",
         "ERROR: resuming dead generator"},
        {"function g() { local x = 10; yield x; x++; yield x } local it = g(); print(resume it); "
         "print(resume it)",
         "1011"},
        {"function g() { yield 1 } print(g().getstatus())", "suspended"},
        {"resume 5", "ERROR: trying to resume a 'integer',only genenerator can be resumed"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelThreads, SuspendAndWakeup) {
    const Case cases[] = {
        {"function co(a) { local r = suspend(a + 1); print(\"got \" + r); return \"end\" }\n"
         "local t = newthread(co); print(t.getstatus() + \" \"); print(t.call(1) + \" \"); "
         "print(t.getstatus() + \" \");\n"
         "print(t.wakeup(\"w\") + \" \"); print(t.getstatus())",
         "idle 2 suspended got wend idle"},
        {"function co() { for (local i = 0; i < 3; i++) suspend(i) } local t = newthread(co); local s = \"\" "
         "+ t.call();"
         " s += t.wakeup(); s += t.wakeup(); print(s)",
         "012"},
        {"local t = newthread(function() { return 1 }); t.wakeup()", "ERROR: cannot wakeup a idle thread"},
        {"local t = newthread(function() { throw \"in thread\" }); t.call()", "ERROR: in thread"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelExceptions, TryCatchThrow) {
    const Case cases[] = {
        {"try { throw \"x\" } catch (e) { print(\"caught \" + e) }", "caught x"},
        {"try { local a = {}; a.b } catch (e) { print(e) }", "the index 'b' does not exist"},
        {"function f() { throw 42 } try { f() } catch (e) { print(e + 1) }", "43"},
        {"try { try { throw 1 } catch (e) { throw e + 1 } } catch (e) { print(e) }", "2"},
        {"for (local i = 0; i < 3; i++) { try { if (i == 1) break; print(i) } catch (e) {} } print(\"done\")",
         "0done"},
        {"function f() { try { return 1 } catch (e) {} } print(f()); try { throw 2 } catch (e) { print(e) }",
         "12"},
        // frames that ran a try return their values to the right register and drop their traps
        {"function f(x) { try { if (x == 1) throw x } catch (e) { x = 10 } return x * 2 }\n"
         "local s = 0; for (local i = 0; i < 3; i++) s += f(i); print(s); try { throw 3 } catch (e) { print(e) }",
         "243"},
        {"throw {code = 5}", "ERROR: (table"},
        {"local a = [3, 1]; try { a.sort(function(x, y) { throw \"cmp\" }) } catch (e) { print(e) }", "cmp"},
        {"assert(1 == 2)", "ERROR: assertion failed"},
    };
    for (const Case& c : cases) {
        sqtest::ScriptRunner r;
        std::string out = r.output(c.script);
        EXPECT_EQ(out.substr(0, strlen(c.expected)), c.expected) << c.script;
    }
}

TEST(SquirrelConstants, ConstAndEnum) {
    const Case cases[] = {
        {"const A = 5; print(A * 2)", "10"},
        {"const S = \"str\"; print(S)", "str"},
        {"const F = -1.5; print(F)", "-1.5"},
        {"enum E { X, Y = 10, Z } print(E.X + \" \" + E.Y + \" \" + E.Z)", "0 10 11"},
        {"enum E { X } print(E.Q)", "ERROR: invalid constant [E.Q]"},
        {"const A = 1; print(getconsttable().A)", "1"},
        {"print(NOT_A_CONST)", "ERROR: the index 'NOT_A_CONST' does not exist"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelWeakRefs, RefAndCollection) {
    const Case cases[] = {
        {"local t = {}; local w = t.weakref(); print(w.ref() == t); t = null; print(w.ref())", "truenull"},
        {"print((5).weakref())", "5"},
        // a weak reference in a slot, element or member reads as its object, null once it is gone
        {"local a = [\"x\"]; local t = {w = a.weakref()}; print(typeof t.w); a = 123; print(typeof t.w)",
         "arraynull"},
        {"local o = {}; local arr = [o.weakref()]; print(typeof arr[0]); o = null; print(typeof arr[0])",
         "tablenull"},
        {"local o = {}; class C { w = null; function get() { return w } } local c = C(); c.w = o.weakref(); "
         "print(typeof c.w + typeof c.get()); o = null; print(typeof c.w + typeof c.get())",
         "tabletablenullnull"},
        {"local o = []; class C { static S = null } C.S = o.weakref(); print(typeof C.S); o = null; print(typeof "
         "C.S)",
         "arraynull"},
        {"local o = []; g <- o.weakref(); function f() { return typeof g } print(f()); o = null; print(f())",
         "arraynull"},
        {"local o = {}; local t = {w = o.weakref()}; foreach (k, v in t) print(typeof v); foreach (v in [t.rawget(\"w\")]) "
         "print(typeof v)",
         "tabletable"},
        {"local o = {}; local w = o.weakref(); local t = {w = w}; print(typeof w + typeof t.w + typeof w.ref())",
         "weakreftabletable"},

        {"local a = {}; local b = {x = a}; a.y <- b; local w = a.weakref(); a = null; b = null; "
         "collectgarbage(); print(w.ref())",
         "null"},
    };
    RUN_CASES(cases);
}

TEST(SquirrelBuiltins, RootFunctions) {
    const Case cases[] = {
        {"print(type(1) + type({}))", "integertable"},
        {"local f = compilestring(\"return 3 + 4\"); print(f())", "7"},
        {"compilestring(\"return +\")", "ERROR: expression expected"},
        // level 0 is getstackinfos itself, 1 its caller
        {"local s = getstackinfos(1); print(s.func + \" \" + s.src + \" \" + s.line)", "main test 1"},
        {"local s = getstackinfos(0); print(s.func + \" \" + s.src + \" \" + s.line + \" \" + s.locals.len())",
         "getstackinfos NATIVE -1 0"},
        {"function f() { local q = 5; return getstackinfos(1).locals.q } print(f())", "5"},
        {"function f() { local s = getstackinfos(2); return s.func + s.line }\nprint(f())", "main2"},
        {"print(getstackinfos(2))", "null"},
        {"setroottable({})", ""},
        {"local old = setconsttable({}); print(typeof old)", "table"},
        {"print(_version_.len() > 0)", "true"},
        {"print(_charsize_ + \" \" + _intsize_ + \" \" + _floatsize_)", "1 8 4"},
        {"seterrorhandler(function(e) { ::print(\"handler:\" + e) }); throw \"x\"", "handler:xERROR: x"},
        // the error handler hears only of errors no script 'try' catches
        {"seterrorhandler(function(e) { ::print(\"handler:\" + e) }); local f = null; f()",
         "handler:attempt to call 'null'ERROR: attempt to call 'null'"},
        {"seterrorhandler(function(e) { ::print(\"handler:\" + e) }); "
         "try { local f = null; f() } catch (x) { print(\"caught:\" + x) }",
         "caught:attempt to call 'null'"},
        {"seterrorhandler(function(e) { ::print(\"handler:\" + e) }); function g() { local f = 1; f() } "
         "try { g() } catch (x) { print(\"caught\") }",
         "caught"},
        {"seterrorhandler(function(e) { ::print(\"handler:\" + e) }); class C { function _add(o) { throw \"m\" } } "
         "try { C() + 1 } catch (x) { print(\"caught:\" + x) }",
         "caught:m"},
        {"seterrorhandler(function(e) { ::print(\"handler:\" + e) }); class B { function _inherited(c) { "
         "throw \"i\" } } try { class D extends B {} } catch (x) { print(\"caught:\" + x) }",
         "caught:i"},
        {"seterrorhandler(function(e) { ::print(\"handler:\" + e) }); class C { function _add(o) { throw \"m\" } } "
         "C() + 1",
         "handler:mERROR: m"},
    };
    RUN_CASES(cases);
}

}  // namespace
