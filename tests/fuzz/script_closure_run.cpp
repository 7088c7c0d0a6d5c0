// Compiled closures (leading 0xFAFA) and source text loaded and then run, with
// an instruction budget so a closure that never ends stops, and over an empty
// root table so a script reaches no library function.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/driver/FuzzEnv.h"
#include "fuzz/driver/SquirrelStreams.h"
#include "squirrel/squirrel.h"

namespace {

constexpr SQInteger kBudget = 200000;

using fuzzsq::quietPrint;
using fuzzsq::Reader;
using fuzzsq::readBytes;
using fuzzsq::writeBytes;

HSQUIRRELVM openMachine() {
    HSQUIRRELVM v = sq_open(1024);
    sq_setprintfunc(v, quietPrint);
    sq_newtable(v);
    sq_setroottable(v);
    return v;
}

std::vector<uint8_t> compiled(const char* source) {
    std::vector<uint8_t> out;
    HSQUIRRELVM v = openMachine();
    if (SQ_SUCCEEDED(
            sq_compilebuffer(v, source, static_cast<SQInteger>(std::strlen(source)), "seed", SQFalse)))
        sq_writeclosure(v, writeBytes, &out);
    sq_close(v);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HSQUIRRELVM v = openMachine();
    bool loaded = false;
    if (size >= 2 && data[0] == 0xFA && data[1] == 0xFA) {
        Reader r{data, size, 0};
        loaded = SQ_SUCCEEDED(sq_readclosure(v, readBytes, &r));
    } else {
        loaded = SQ_SUCCEEDED(sq_compilebuffer(v, reinterpret_cast<const SQChar*>(data),
                                               static_cast<SQInteger>(size), "fuzz", SQFalse));
    }
    if (loaded) {
        sq_setinstructionbudget(v, kBudget);
        sq_pushroottable(v);
        sq_call(v, 1, SQFalse, SQFalse);
    }
    sq_close(v);
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    const char* sources[] = {
        "local a = [1, 2.5, \"three\", null]; function f(x) { return x * 2; } foreach (i, x in a) a[i] = f(i);",
        "class Base { v = 1; constructor(x) { v = x; } function get() { return v; } }\n"
        "class Derived extends Base { function get() { return Base.get() + 1; } }\n"
        "local d = Derived(4); local t = { k = d.get() }; delete t.k;",
        "local g = function() { for (local i = 0; i < 5; ++i) yield i; }(); local s = 0;\n"
        "while (g.getstatus() != \"dead\") { local x = resume g; if (x != null) s += x; }",
        "try { throw \"x\"; } catch (e) { ::caught <- e; }",
        "while (true) { try { while (true) {} } catch (e) {} }",
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* s : sources) {
        seeds.push_back(fuzzenv::bytesOf(s));
        std::vector<uint8_t> c = compiled(s);
        if (!c.empty()) seeds.push_back(c);
    }
    return seeds;
}
