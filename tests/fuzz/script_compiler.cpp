// The script compiler on source text, and closures as stored by the
// compiler (leading 0xFAFA) loaded back. Nothing is run: the machine offers
// no way to stop a script after a number of instructions, so a loaded
// closure that loops for ever would hang the fuzzer.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/driver/FuzzEnv.h"
#include "fuzz/driver/SquirrelStreams.h"
#include "squirrel/squirrel.h"

namespace {

using fuzzsq::quietPrint;
using fuzzsq::Reader;
using fuzzsq::readBytes;
using fuzzsq::writeBytes;

std::vector<uint8_t> compiled(const char* source) {
    std::vector<uint8_t> out;
    HSQUIRRELVM v = sq_open(1024);
    sq_setprintfunc(v, quietPrint);
    if (SQ_SUCCEEDED(
            sq_compilebuffer(v, source, static_cast<SQInteger>(std::strlen(source)), "seed", SQFalse)))
        sq_writeclosure(v, writeBytes, &out);
    sq_close(v);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HSQUIRRELVM v = sq_open(1024);
    sq_setprintfunc(v, quietPrint);
    if (size >= 2 && data[0] == 0xFA && data[1] == 0xFA) {
        Reader r{data, size, 0};
        if (SQ_SUCCEEDED(sq_readclosure(v, readBytes, &r))) {
            // What loads must store again.
            std::vector<uint8_t> again;
            sq_writeclosure(v, writeBytes, &again);
        }
    } else {
        sq_compilebuffer(v, reinterpret_cast<const SQChar*>(data), static_cast<SQInteger>(size), "fuzz",
                         SQFalse);
    }
    sq_close(v);
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    const char* sources[] = {
        "local a = [1, 2.5, \"three\", null]; function f(x) { return x * 2; } foreach (i, x in a) f(i);",
        "class Base { v = 1; constructor(x) { v = x; } function get() { return v; } }\n"
        "class Derived extends Base { function get() { return ::Base.get() + 1; } }\n"
        "local t = { k = 1, [\"s\"] = 2 }; delete t.k; switch (t.s) { case 2: break; default: throw \"x\"; "
        "}\n"
        "try { local g = function() { yield 1; }; } catch (e) {}",
        "local s = @\"verbatim \"\" string\"; local c = 'c'; local n = 0x1F + 1e3 + 07;",
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const char* s : sources) {
        seeds.push_back(fuzzenv::bytesOf(s));
        std::vector<uint8_t> c = compiled(s);
        if (!c.empty()) seeds.push_back(c);
    }
    return seeds;
}
