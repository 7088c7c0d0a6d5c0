// C API cases: stack, slots, native closures, classes and instances, errors,
// closure streams, memory hooks and robustness against bad input.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "squirrel/ScriptRunner.h"

namespace {

using sqtest::ScriptRunner;

SQInteger nativeAdd(HSQUIRRELVM v) {
    SQInteger a = 0, b = 0;
    sq_getinteger(v, 2, &a);
    sq_getinteger(v, 3, &b);
    sq_pushinteger(v, a + b);
    return 1;
}

SQInteger nativeFree(HSQUIRRELVM v) {
    // the free variable sits on top of the native's stack
    SQUserPointer p = nullptr;
    sq_getuserdata(v, -1, &p, nullptr);
    sq_pushinteger(v, *static_cast<int*>(p));
    return 1;
}

SQInteger nativeFail(HSQUIRRELVM v) { return sq_throwerror(v, "native failure"); }

void registerNative(HSQUIRRELVM v, const char* name, SQFUNCTION f, SQInteger nparams = 0,
                    const char* mask = nullptr) {
    sq_pushroottable(v);
    sq_pushstring(v, name, -1);
    sq_newclosure(v, f, 0);
    if (nparams) sq_setparamscheck(v, nparams, mask);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
}

TEST(SquirrelApi, StackOperations) {
    ScriptRunner r;
    HSQUIRRELVM v = r.v;
    EXPECT_EQ(sq_gettop(v), 0);
    sq_pushinteger(v, 1);
    sq_pushfloat(v, 2.5f);
    sq_pushstring(v, "abc", -1);
    sq_pushbool(v, SQTrue);
    sq_pushnull(v);
    EXPECT_EQ(sq_gettop(v), 5);
    EXPECT_EQ(sq_gettype(v, 1), OT_INTEGER);
    EXPECT_EQ(sq_gettype(v, -1), OT_NULL);
    EXPECT_EQ(sq_gettype(v, -3), OT_STRING);
    SQFloat f;
    EXPECT_TRUE(SQ_SUCCEEDED(sq_getfloat(v, 2, &f)));
    EXPECT_EQ(f, 2.5f);
    SQInteger i;
    EXPECT_TRUE(SQ_SUCCEEDED(sq_getinteger(v, 2, &i)));
    EXPECT_EQ(i, 2);
    const SQChar* s;
    EXPECT_TRUE(SQ_FAILED(sq_getstring(v, 1, &s)));
    sq_remove(v, 1);
    EXPECT_EQ(sq_gettype(v, 1), OT_FLOAT);
    sq_push(v, 1);
    EXPECT_EQ(sq_gettype(v, -1), OT_FLOAT);
    sq_settop(v, 2);
    EXPECT_EQ(sq_gettop(v), 2);
    sq_pushinteger(v, 3);
    sq_pushinteger(v, 5);
    EXPECT_GT(sq_cmp(v), 0);  // obj1 (top, 5) > obj2 (3)
    sq_poptop(v);
    sq_settop(v, 0);
    EXPECT_EQ(sq_gettop(v), 0);
}

TEST(SquirrelApi, TablesSlotsAndIteration) {
    ScriptRunner r;
    HSQUIRRELVM v = r.v;
    sq_newtable(v);
    sq_pushstring(v, "a", -1);
    sq_pushinteger(v, 1);
    EXPECT_TRUE(SQ_SUCCEEDED(sq_newslot(v, -3, SQFalse)));
    sq_pushstring(v, "a", -1);
    sq_pushinteger(v, 2);
    EXPECT_TRUE(SQ_SUCCEEDED(sq_set(v, -3)));
    sq_pushstring(v, "missing", -1);
    sq_pushinteger(v, 2);
    EXPECT_TRUE(SQ_FAILED(sq_set(v, -3)));
    sq_pushstring(v, "a", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
    SQInteger i = 0;
    sq_getinteger(v, -1, &i);
    EXPECT_EQ(i, 2);
    sq_pop(v, 1);
    EXPECT_EQ(sq_getsize(v, -1), 1);
    int count = 0;
    sq_pushnull(v);
    while (SQ_SUCCEEDED(sq_next(v, -2))) {
        count++;
        sq_pop(v, 2);
    }
    sq_pop(v, 1);
    EXPECT_EQ(count, 1);
    sq_pushstring(v, "a", -1);
    EXPECT_TRUE(SQ_SUCCEEDED(sq_deleteslot(v, -2, SQTrue)));
    sq_getinteger(v, -1, &i);
    EXPECT_EQ(i, 2);
    sq_pop(v, 2);
    EXPECT_EQ(sq_gettop(v), 0);
}

TEST(SquirrelApi, ArraysAndNativeClosures) {
    ScriptRunner r;
    HSQUIRRELVM v = r.v;
    registerNative(v, "add", nativeAdd, 3, ".nn");
    EXPECT_EQ(r.output("print(add(2, 3))"), "5");
    EXPECT_EQ(r.output("add(\"x\", 3)"),
              "ERROR: parameter 1 has an invalid type 'string' ; expected: 'other'");
    EXPECT_EQ(r.output("add(1)"), "ERROR: wrong number of parameters");
    registerNative(v, "fail", nativeFail);
    EXPECT_EQ(r.output("try { fail() } catch (e) { print(e) }"), "native failure");

    // native closure with a user data block as free variable
    sq_pushroottable(v);
    sq_pushstring(v, "freefn", -1);
    int* data = static_cast<int*>(sq_newuserdata(v, sizeof(int)));
    *data = 77;
    sq_newclosure(v, nativeFree, 1);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
    EXPECT_EQ(r.output("print(freefn())"), "77");

    sq_newarray(v, 0);
    sq_pushinteger(v, 1);
    sq_arrayappend(v, -2);
    sq_pushinteger(v, 3);
    sq_arrayappend(v, -2);
    sq_pushinteger(v, 2);
    sq_arrayinsert(v, -2, 1);
    EXPECT_EQ(sq_getsize(v, -1), 3);
    sq_arrayreverse(v, -1);
    sq_pushinteger(v, 0);
    sq_get(v, -2);
    SQInteger i;
    sq_getinteger(v, -1, &i);
    EXPECT_EQ(i, 3);
    sq_pop(v, 1);
    EXPECT_TRUE(SQ_SUCCEEDED(sq_arraypop(v, -1, SQFalse)));
    EXPECT_TRUE(SQ_SUCCEEDED(sq_arrayremove(v, -1, 0)));
    EXPECT_TRUE(SQ_FAILED(sq_arrayremove(v, -1, 5)));
    EXPECT_EQ(sq_getsize(v, -1), 1);
    sq_arrayresize(v, -1, 4);
    EXPECT_EQ(sq_getsize(v, -1), 4);
    sq_pop(v, 1);
}

int gReleased = 0;
SQInteger releaseHook(SQUserPointer p, SQInteger) {
    gReleased++;
    return 1;
}
int gTag = 0;


TEST(SquirrelApi, ClassesInstancesAndTypeTags) {
    gReleased = 0;
    {
        ScriptRunner r;
        HSQUIRRELVM v = r.v;
        sq_pushroottable(v);
        sq_pushstring(v, "Vec", -1);
        ASSERT_TRUE(SQ_SUCCEEDED(sq_newclass(v, SQFalse)));
        sq_settypetag(v, -1, &gTag);
        sq_pushstring(v, "x", -1);
        sq_pushinteger(v, 0);
        sq_newslot(v, -3, SQFalse);
        sq_pushstring(v, "count", -1);
        sq_pushinteger(v, 3);
        sq_newslot(v, -3, SQTrue);
        sq_newslot(v, -3, SQFalse);
        sq_pop(v, 1);
        EXPECT_EQ(r.output("local a = Vec(1, 2, 3); print(a.x + \" \" + Vec.count)"), "0 3");

        // instance without constructor, with a native pointer and a release hook
        sq_pushroottable(v);
        sq_pushstring(v, "Vec", -1);
        sq_get(v, -2);
        ASSERT_TRUE(SQ_SUCCEEDED(sq_createinstance(v, -1)));
        static int payload = 5;
        sq_setinstanceup(v, -1, &payload);
        sq_setreleasehook(v, -1, releaseHook);
        SQUserPointer up = nullptr;
        EXPECT_TRUE(SQ_SUCCEEDED(sq_getinstanceup(v, -1, &up, &gTag)));
        EXPECT_EQ(up, &payload);
        EXPECT_TRUE(SQ_SUCCEEDED(sq_getinstanceup(v, -1, &up, nullptr)));
        int otherTag;
        EXPECT_TRUE(SQ_FAILED(sq_getinstanceup(v, -1, &up, &otherTag)));
        sq_push(v, -2);
        EXPECT_TRUE(sq_instanceof(v));
        sq_pop(v, 1);
        HSQOBJECT inst;
        sq_getstackobj(v, -1, &inst);
        SQUserPointer tag = nullptr;
        EXPECT_TRUE(SQ_SUCCEEDED(sq_getobjtypetag(&inst, &tag)));
        EXPECT_EQ(tag, &gTag);
        sq_weakref(v, -1);
        EXPECT_EQ(sq_gettype(v, -1), OT_WEAKREF);
        sq_pop(v, 1);
        EXPECT_EQ(gReleased, 0);
        sq_pop(v, 3);
        EXPECT_EQ(gReleased, 1);
        EXPECT_EQ(sq_gettop(v), 0);

        // a second instance released only when the VM closes
        sq_pushroottable(v);
        sq_pushstring(v, "keep", -1);
        sq_pushstring(v, "Vec", -1);
        sq_get(v, -3);
        sq_createinstance(v, -1);
        sq_setreleasehook(v, -1, releaseHook);
        sq_remove(v, -2);
        sq_newslot(v, -3, SQFalse);
        sq_pop(v, 1);
    }
    EXPECT_EQ(gReleased, 2);
}

TEST(SquirrelApi, ObjectHandlesAndRegistry) {
    ScriptRunner r;
    HSQUIRRELVM v = r.v;
    ASSERT_TRUE(r.run("function f(a, b) { return a * b } tbl <- {}"));
    HSQOBJECT fn;
    sq_resetobject(&fn);
    sq_pushroottable(v);
    sq_pushstring(v, "f", -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(v, -2)));
    sq_getstackobj(v, -1, &fn);
    sq_addref(v, &fn);
    sq_pop(v, 2);
    ASSERT_TRUE(r.run("f = null"));
    sq_pushobject(v, fn);
    sq_pushroottable(v);
    sq_pushinteger(v, 6);
    sq_pushinteger(v, 7);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call(v, 3, SQTrue, SQTrue)));
    SQInteger res = 0;
    sq_getinteger(v, -1, &res);
    EXPECT_EQ(res, 42);
    sq_pop(v, 2);
    EXPECT_TRUE(sq_release(v, &fn));

    sq_pushregistrytable(v);
    sq_pushstring(v, "std_file", -1);
    sq_newtable(v);
    sq_newslot(v, -3, SQFalse);
    sq_pushstring(v, "std_file", -1);
    EXPECT_TRUE(SQ_SUCCEEDED(sq_rawget(v, -2)));
    EXPECT_EQ(sq_gettype(v, -1), OT_TABLE);
    sq_pop(v, 2);

    HSQOBJECT s;
    sq_pushstring(v, "12", -1);
    sq_getstackobj(v, -1, &s);
    EXPECT_STREQ(sq_objtostring(&s), "12");
    EXPECT_TRUE(sq_objtobool(&s));
    sq_pop(v, 1);
    sq_pushfloat(v, 2.9f);
    sq_getstackobj(v, -1, &s);
    EXPECT_EQ(sq_objtointeger(&s), 2);
    sq_pop(v, 1);
    sq_pushfloat(v, -2.9f);
    sq_getstackobj(v, -1, &s);
    EXPECT_EQ(sq_objtointeger(&s), -2);
    sq_pop(v, 1);
}

TEST(SquirrelApi, ConstTableSubstitutionIsCompileTime) {
    ScriptRunner r;
    HSQUIRRELVM v = r.v;
    sq_pushconsttable(v);
    sq_pushstring(v, "SE_SYS_001_CLICK", -1);
    sq_pushinteger(v, 1610);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
    const char* src = "function getId() { return SE_SYS_001_CLICK }";
    ASSERT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(v, src, SQInteger(strlen(src)), "", SQTrue)));
    sq_pushroottable(v);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call(v, 1, SQFalse, SQTrue)));
    sq_pop(v, 1);
    // replacing the constant afterwards does not change compiled code
    sq_pushconsttable(v);
    sq_pushstring(v, "SE_SYS_001_CLICK", -1);
    sq_pushinteger(v, 1);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
    EXPECT_EQ(r.output("print(getId())"), "1610");
    EXPECT_EQ(r.output("print(SE_SYS_001_CLICK)"), "1");
}

struct ErrorLog {
    std::string errors;
};
SQInteger errorHandler(HSQUIRRELVM v) {
    auto* r = static_cast<ScriptRunner*>(sq_getforeignptr(v));
    const SQChar* s = "?";
    sq_tostring(v, 2);
    sq_getstring(v, -1, &s);
    SQStackInfos si;
    std::string where;
    if (SQ_SUCCEEDED(sq_stackinfos(v, 1, &si)))
        where = std::string(si.funcname) + ":" + std::to_string(si.line);
    r->out += std::string("[handler ") + s + " at " + where + "]";
    sq_pop(v, 1);
    return 0;
}

TEST(SquirrelApi, ErrorHandlersAndStackInfos) {
    ScriptRunner r;
    HSQUIRRELVM v = r.v;
    sq_newclosure(v, errorHandler, 0);
    sq_seterrorhandler(v);
    EXPECT_EQ(r.output("function boom() {\n  throw \"bad\"\n}\nboom()"), "[handler bad at boom:2]ERROR: bad");
    // caught errors do not reach the handler
    EXPECT_EQ(r.output("try { throw \"x\" } catch (e) { print(\"ok\") }"), "ok");
    // compile errors go to the compiler error handler with the source name and line
    EXPECT_FALSE(r.run("local a = 1\nlocal = 2", "myscript.nut"));
    EXPECT_NE(r.compileErrors.find("myscript.nut line = (2)"), std::string::npos) << r.compileErrors;
    // sq_getlocal from a native sees the script's locals
    sq_pushroottable(v);
    sq_pushstring(v, "locals", -1);
    sq_newclosure(
        v,
        [](HSQUIRRELVM vm) -> SQInteger {
            std::string names;
            for (SQUnsignedInteger i = 0;; i++) {
                const SQChar* n = sq_getlocal(vm, 1, i);
                if (!n) break;
                names += n;
                names += ",";
                sq_pop(vm, 1);
            }
            sq_pushstring(vm, names.c_str(), -1);
            return 1;
        },
        0);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
    EXPECT_EQ(r.output("function f(a) { local b = 2; print(locals()) } f(1)"), "this,a,b,");
}

TEST(SquirrelApi, FunctionInfoOfStackLevels) {
    ScriptRunner r;
    HSQUIRRELVM v = r.v;
    // fninfo(level): "name source|funcid" of that level, counted from fninfo itself
    sq_pushroottable(v);
    sq_pushstring(v, "fninfo", -1);
    sq_newclosure(
        v,
        [](HSQUIRRELVM vm) -> SQInteger {
            SQInteger level = 0;
            sq_getinteger(vm, 2, &level);
            SQFunctionInfo fi;
            if (SQ_FAILED(sq_getfunctioninfo(vm, level, &fi))) return SQ_ERROR;
            char buf[256];
            snprintf(buf, sizeof(buf), "%s %s|%p", fi.name, fi.source, fi.funcid);
            sq_pushstring(vm, buf, -1);
            return 1;
        },
        0);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 1);
    const sqtest::Case cases[] = {
        {"function named() { return ::fninfo(1) } print(named().slice(0, 11))", "named test|"},
        {"print(fninfo(1).slice(0, 10))", "main test|"},
        // closures of one function share its id; other functions have their own
        {"function mk() { return function() { return ::fninfo(1) } } print(mk()() == mk()())", "true"},
        {"function f() { return ::fninfo(1) } function g() { return ::fninfo(1) } "
         "local a = f(), b = g(); print(a.slice(a.find(\"|\")) != b.slice(b.find(\"|\")))",
         "true"},
        {"print(fninfo(5))", "ERROR: the object is not a closure"},
    };
    for (const auto& c : cases) EXPECT_EQ(r.output(c.script), c.expected) << c.script;
    EXPECT_EQ(r.output("print(fninfo(0))"), "ERROR: the object is not a closure");
}

TEST(SquirrelApi, CompileFromCharacterFeed) {
    ScriptRunner r;
    HSQUIRRELVM v = r.v;
    struct Feed {
        const char* p;
    } feed{"print(\"fed\")"};
    auto read = [](SQUserPointer up) -> SQInteger {
        auto* f = static_cast<Feed*>(up);
        return *f->p ? SQInteger((unsigned char)*f->p++) : 0;
    };
    ASSERT_TRUE(SQ_SUCCEEDED(sq_compile(v, read, &feed, "feed.nut", SQTrue)));
    sq_pushroottable(v);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_call(v, 1, SQFalse, SQTrue)));
    sq_pop(v, 1);
    EXPECT_EQ(r.out, "fed");
}

// ---------------------------------------------------------------- closure streams
using Buffer = sqtest::ClosureBuffer;

Buffer compileToStream(ScriptRunner& r, const std::string& src) {
    Buffer b;
    EXPECT_TRUE(SQ_SUCCEEDED(sq_compilebuffer(r.v, src.c_str(), SQInteger(src.size()), "stream", SQTrue)));
    EXPECT_TRUE(SQ_SUCCEEDED(sq_writeclosure(r.v, Buffer::write, &b)));
    EXPECT_EQ(sq_gettype(r.v, -1), OT_CLOSURE);  // the closure stays on the stack
    sq_pop(r.v, 1);
    return b;
}

std::string runStream(ScriptRunner& r, Buffer& b) {
    r.out.clear();
    if (SQ_FAILED(sq_readclosure(r.v, Buffer::read, &b))) {
        sq_getlasterror(r.v);
        const SQChar* s = "";
        sq_getstring(r.v, -1, &s);
        std::string e = std::string("READ ERROR: ") + s;
        sq_pop(r.v, 1);
        return e;
    }
    sq_pushroottable(r.v);
    if (SQ_FAILED(sq_call(r.v, 1, SQFalse, SQTrue))) r.out += "CALL ERROR";
    sq_pop(r.v, 1);
    return r.out;
}

TEST(SquirrelClosureStream, RoundTrips) {
    const char* scripts[] = {
        "print(1 + 2)",
        "local x = 4; local f = function(a, b = 3) : (x) { return a * b + x }; print(f(2) + \" \" + f(2, 5))",
        "class A { v = 1; constructor(n) { v = n } function get() { return v } } print(A(9).get())",
        "function g() { yield 1; yield 2 } foreach (v in g()) print(v)",
        "const K = 12; enum E { A, B } print(K + E.B + \" \" + \"str\" + 1.5)",
        "try { throw \"e\" } catch (x) { print(x) } switch (2) { case 2: print(\"two\") }",
        "local t = {a = [1, 2, {b = 3}]}; foreach (k, v in t.a) print(k); print(t.a[2].b)",
        "y <- 5; local f = function(a = 2) : (y) { return function() : (a, y) { return a * y } }; print(f()())",
        "function gen(n = 3) { for (local i = 0; i < n; i++) yield i } foreach (v in gen()) print(v)",
    };
    for (const char* s : scripts) {
        ScriptRunner direct;
        std::string expected = direct.output(s);
        ScriptRunner r;
        Buffer b = compileToStream(r, s);
        ASSERT_GE(b.data.size(), 2u);
        EXPECT_EQ(b.data[0], 0xFA);
        EXPECT_EQ(b.data[1], 0xFA);
        ScriptRunner other;  // a fresh VM reads it back
        EXPECT_EQ(runStream(other, b), expected) << s;
        // writing the read closure again gives the same bytes
        b.pos = 0;
        ASSERT_TRUE(SQ_SUCCEEDED(sq_readclosure(other.v, Buffer::read, &b)));
        Buffer again;
        ASSERT_TRUE(SQ_SUCCEEDED(sq_writeclosure(other.v, Buffer::write, &again)));
        sq_pop(other.v, 1);
        EXPECT_EQ(again.data, b.data) << s;
    }
}

// Pushes the root-table slot 'name' made by running 'script'.
void pushGlobal(ScriptRunner& r, const char* script, const char* name) {
    ASSERT_TRUE(r.run(script)) << r.error();
    sq_pushroottable(r.v);
    sq_pushstring(r.v, name, -1);
    ASSERT_TRUE(SQ_SUCCEEDED(sq_get(r.v, -2)));
    sq_remove(r.v, -2);
}

std::string errorText(HSQUIRRELVM v) {
    sq_getlasterror(v);
    const SQChar* s = "";
    sq_getstring(v, -1, &s);
    std::string e = s;
    sq_pop(v, 1);
    return e;
}

TEST(SquirrelClosureStream, DefaultParametersTravelWithTheClosure) {
    ScriptRunner r;
    pushGlobal(r, "fd <- function(a, b = 3, c = \"s\", d = 1.5, e = null, f = true) "
                  "{ return a * b + c + d + e + f }", "fd");
    Buffer b;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_writeclosure(r.v, Buffer::write, &b)));
    ScriptRunner other;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_readclosure(other.v, Buffer::read, &b))) << errorText(other.v);
    const struct {
        int nargs;
        const char* expected;
    } calls[] = {{1, "6s1.5nulltrue"}, {2, "20s1.5nulltrue"}};
    for (const auto& c : calls) {
        sq_push(other.v, -1);
        sq_pushroottable(other.v);
        sq_pushinteger(other.v, 2);
        if (c.nargs > 1) sq_pushinteger(other.v, 10);
        ASSERT_TRUE(SQ_SUCCEEDED(sq_call(other.v, c.nargs + 1, SQTrue, SQTrue))) << errorText(other.v);
        const SQChar* s = "";
        sq_getstring(other.v, -1, &s);
        EXPECT_STREQ(s, c.expected);
        sq_pop(other.v, 2);
    }
    sq_pushroottable(other.v);
    EXPECT_TRUE(SQ_FAILED(sq_call(other.v, 1, SQFalse, SQTrue)));
    EXPECT_EQ(errorText(other.v), "wrong number of parameters");
}

TEST(SquirrelClosureStream, WriterRefusesValuesAStreamCannotHold) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"x <- 1; fw <- function() : (x) { return x }", "a closure with free variables bound cannot be serialized"},
        {"fw <- function(a = {}) { return a }", "cannot serialize a default parameter of type 'table'"},
    };
    for (const auto& c : cases) {
        ScriptRunner r;
        pushGlobal(r, c.script, "fw");
        Buffer b;
        EXPECT_TRUE(SQ_FAILED(sq_writeclosure(r.v, Buffer::write, &b))) << c.script;
        EXPECT_EQ(errorText(r.v), c.error);
    }
}

TEST(SquirrelClosureStream, ReaderRefusesDefaultsThatDoNotFit) {
    ScriptRunner r;
    pushGlobal(r, "fd <- function(a, b = 7) { return a + b }", "fd");
    Buffer good;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_writeclosure(r.v, Buffer::write, &good)));
    sq_settop(r.v, 0);
    // the trailer is the count of default values (8 bytes) and one integer literal (9 bytes)
    const size_t trailer = good.data.size() - 17;
    auto withCount = [&](int64_t n) {
        Buffer b = good;
        memcpy(b.data.data() + trailer, &n, 8);
        return b;
    };
    Buffer zero = withCount(0), two = withCount(2), huge = withCount(int64_t(1) << 40), negative = withCount(-1);
    Buffer version1 = good;
    version1.data[6] = 1;  // an old stream has no default values for a function that needs one
    Buffer badLiteral = good;
    badLiteral.data[trailer + 8] = 0x77;
    for (Buffer* b : {&zero, &two, &huge, &negative, &version1, &badLiteral}) {
        EXPECT_TRUE(SQ_FAILED(sq_readclosure(r.v, Buffer::read, b)));
        EXPECT_EQ(sq_gettop(r.v), 0);
    }
    // a string literal claiming far more bytes than the stream holds fails without reading past it
    ScriptRunner s;
    pushGlobal(s, "fs <- function(a = \"abc\") { return a }", "fs");
    Buffer str;
    ASSERT_TRUE(SQ_SUCCEEDED(sq_writeclosure(s.v, Buffer::write, &str)));
    int64_t len = int64_t(1) << 25;
    memcpy(str.data.data() + str.data.size() - 3 - 8, &len, 8);
    EXPECT_TRUE(SQ_FAILED(sq_readclosure(s.v, Buffer::read, &str)));
    EXPECT_EQ(errorText(s.v), "io error");
}

TEST(SquirrelClosureStream, RejectsBadInput) {
    ScriptRunner r;
    sq_pushinteger(r.v, 1);
    Buffer out;
    EXPECT_TRUE(SQ_FAILED(sq_writeclosure(r.v, Buffer::write, &out)));
    sq_pop(r.v, 1);

    Buffer b = compileToStream(r, "local f = function(a) { return a + 1 }; print(f(1))");
    // every truncation fails cleanly
    for (size_t n = 0; n < b.data.size(); n++) {
        Buffer t;
        t.data.assign(b.data.begin(), b.data.begin() + long(n));
        EXPECT_TRUE(SQ_FAILED(sq_readclosure(r.v, Buffer::read, &t))) << n;
    }
    EXPECT_EQ(sq_gettop(r.v), 0);
    // a wrong tag is refused
    Buffer bad = b;
    bad.data[0] = 0;
    EXPECT_TRUE(SQ_FAILED(sq_readclosure(r.v, Buffer::read, &bad)));
    // single-byte corruptions load or fail cleanly; what loads has passed the verifier
    // (not run: a corrupted jump may loop forever)
    std::mt19937 rng(1234);
    ScriptRunner vm;
    for (int i = 0; i < 3000; i++) {
        Buffer c = b;
        size_t at = 2 + rng() % (c.data.size() - 2);
        c.data[at] = static_cast<unsigned char>(rng());
        sq_settop(vm.v, 0);
        if (SQ_SUCCEEDED(sq_readclosure(vm.v, Buffer::read, &c))) sq_pop(vm.v, 1);
    }
    // corruptions of the literal area still run to an ordinary result or error
    for (int i = 0; i < 200; i++) {
        Buffer c = b;
        size_t at = 10 + rng() % 40;
        if (at >= c.data.size()) continue;
        c.data[at] = static_cast<unsigned char>(rng());
        ScriptRunner runner;
        runStream(runner, c);
    }
}

// ---------------------------------------------------------------- memory hooks
struct AllocCounter {
    static inline long live = 0;
    static inline long total = 0;
    static void* alloc(SQUnsignedInteger n) {
        live++;
        total++;
        return malloc(n ? n : 1);
    }
    static void* realloc_(void* p, SQUnsignedInteger, SQUnsignedInteger n) {
        if (!p) {
            live++;
            total++;
        }
        return realloc(p, n ? n : 1);
    }
    static void free_(void* p, SQUnsignedInteger) {
        if (p) live--;
        free(p);
    }
};

class SquirrelMemory : public ::testing::Test {
protected:
    void SetUp() override {
        AllocCounter::live = 0;
        AllocCounter::total = 0;
        sq_setmemoryhooks(AllocCounter::alloc, AllocCounter::realloc_, AllocCounter::free_);
    }
    void TearDown() override { sq_setmemoryhooks(nullptr, nullptr, nullptr); }
};

TEST_F(SquirrelMemory, EverythingFreedAtClose) {
    {
        ScriptRunner r;
        EXPECT_TRUE(
            r.run("local a = {}; local b = {x = a}; a.y <- b;"  // a cycle left for close
                  "class C { v = null; constructor() { v = this } } keep <- C();"
                  "function g() { yield 1 } gen <- g(); resume gen;"
                  "th <- newthread(function() { suspend(1) }); th.call();"
                  "local s = \"\"; for (local i = 0; i < 100; i++) s += i; w <- s.weakref();"
                  "const Q = \"const string\"; enum En { A, B }"));
        EXPECT_GT(AllocCounter::live, 0);
    }
    EXPECT_EQ(AllocCounter::live, 0);
    EXPECT_GT(AllocCounter::total, 0);
}

TEST_F(SquirrelMemory, CyclesFreedByCollector) {
    ScriptRunner r;
    ASSERT_TRUE(r.run(
        "function churn() { for (local i = 0; i < 10; i++) { local a = {}; local b = [a]; a.b <- b; } }"));
    ASSERT_TRUE(r.run("churn()"));
    sq_collectgarbage(r.v);
    long base = AllocCounter::live;
    ASSERT_TRUE(r.run("churn()"));
    EXPECT_GT(AllocCounter::live, base);
    EXPECT_GE(sq_collectgarbage(r.v), 20);
    EXPECT_EQ(AllocCounter::live, base);
}

// ---------------------------------------------------------------- robustness
TEST(SquirrelRobustness, DeepRecursionIsStackOverflow) {
    ScriptRunner r(32768);
    EXPECT_EQ(r.output("function f(n) { return f(n + 1) + 1 } f(0)"), "ERROR: stack overflow");
    EXPECT_EQ(r.output("print(\"still alive\")"), "still alive");
    // the frame limit is the same for calls with and without default arguments
    EXPECT_EQ(r.output("d <- 0; function f() { ::d++; f() } try { f() } catch (e) { print(d + \" \" + e) } "
                       "d = 0; function g(x = 1) { ::d++; g() } try { g() } catch (e) { print(\" \" + d) }"),
              "9999 stack overflow 9999");
    // recursion through native calls ends the same way
    std::string out = r.output(
        "local t = {}; t.f <- function() { return [1, 2].sort(function(a, b) { return t.f() }) }; t.f()");
    EXPECT_NE(out.find("ERROR"), std::string::npos);
    // deeply nested source is refused by the compiler, not the C stack
    std::string deep(5000, '(');
    EXPECT_NE(r.output("print(" + deep + "1" + std::string(5000, ')') + ")").find("ERROR"),
              std::string::npos);
    std::string blocks;
    for (int i = 0; i < 3000; i++) blocks += "{";
    EXPECT_NE(r.output(blocks).find("ERROR"), std::string::npos);
}

TEST(SquirrelRobustness, MalformedScriptsGiveErrors) {
    const char* bad[] = {
        "local",
        "function (",
        "class { x = }",
        "a = ",
        "for (;;",
        "foreach (a in) {}",
        "switch (1) { case }",
        "try {} ",
        "x <- ",
        "local a = [1, 2",
        "{ a = }",
        "1 = 2",
        "this = 1",
        "::",
        "@",
        "\"\\q\"",
        "'ab'",
        "enum { }",
        "const x = y;",
        "return return",
        "base = 1",
        "delete 1",
        "++1",
        "vargv",
        "local 1",
    };
    for (const char* s : bad) {
        ScriptRunner r;
        EXPECT_FALSE(r.run(s)) << s;
        EXPECT_FALSE(r.error().empty()) << s;
    }
}

TEST(SquirrelRobustness, RandomScriptsNeverCrash) {
    std::mt19937 rng(99);
    const char* tokens[] = {
        "local",    "a",     "b",        "=",      "1",     "2.5",    "\"s\"",   "+",       "-",      "*",
        "/",        "(",     ")",        "{",      "}",     "[",      "]",       ",",       ";",      "\n",
        "function", "class", "if",       "else",   "while", "for",    "foreach", "in",      "return", "yield",
        "try",      "catch", "throw",    "::",     ".",     "<-",     "?",       ":",       "print",  "this",
        "null",     "++",    "--",       "&&",     "||",    "<",      ">",       "==",      "switch", "case",
        "default",  "break", "continue", "typeof", "clone", "delete", "resume",  "extends", "base",   "const",
        "enum",     "vargv", "vargc",    "...",    "</",    "/>",     "static"};
    const size_t ntok = sizeof(tokens) / sizeof(tokens[0]);
    for (int i = 0; i < 600; i++) {
        std::string s;
        int n = 1 + int(rng() % 40);
        for (int k = 0; k < n; k++) {
            s += tokens[rng() % ntok];
            s += ' ';
        }
        ScriptRunner r;
        r.run(s);
    }
    for (int i = 0; i < 300; i++) {
        std::string s;
        int n = int(rng() % 200);
        for (int k = 0; k < n; k++) s += char(rng() % 256);
        ScriptRunner r;
        r.run(s);
    }
}

}  // namespace
