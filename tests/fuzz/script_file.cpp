// Script files as the game loads them through the file layer: compiled
// closures (0xFAFA), UTF-8 with a byte-order mark, UCS-2 of either byte
// order, or single-byte text. Compiled, never run.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/driver/FuzzEnv.h"
#include "game/script/sqstdio.h"
#include "squirrel/squirrel.h"

namespace {
void quietPrint(HSQUIRRELVM, const SQChar*, ...) {}

std::vector<uint8_t> ucs2(const std::string& text, bool bigEndian) {
    std::vector<uint8_t> out =
        bigEndian ? std::vector<uint8_t>{0xFE, 0xFF} : std::vector<uint8_t>{0xFF, 0xFE};
    for (unsigned char c : text) {
        if (bigEndian) out.push_back(0);
        out.push_back(c);
        if (!bigEndian) out.push_back(0);
    }
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzenv::ready() || !fuzzenv::writeFile("Data/fuzz.nut", data, size)) return 0;
    HSQUIRRELVM v = sq_open(1024);
    sq_setprintfunc(v, quietPrint);
    sqstd_loadfile(v, "ROOT:/Data/fuzz.nut", SQFalse);
    sq_close(v);
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    const std::string source = "local t = { a = \"\xE3\x81\x82\" }; function f(x) { return x + 1; }";
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(fuzzenv::bytesOf(source));
    seeds.push_back(fuzzenv::bytesOf("\xEF\xBB\xBF" + source));
    seeds.push_back(ucs2("local n = 1; n += 2;", false));
    seeds.push_back(ucs2("local n = 1; n += 2;", true));
    seeds.push_back({0xFA, 0xFA, 0x53, 0x51});
    return seeds;
}
