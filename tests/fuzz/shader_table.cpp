// The shader table as the coordinator reads its rows: columns, slots and
// path lengths of any row, kept or refused.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/shader/QVShaderTable.h"
#include "fuzz/driver/FuzzEnv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<brisal::QVShaderEntry> rows;
    if (!brisal::parseShaderTable(reinterpret_cast<const char*>(data), size, rows)) return 0;
    for (const brisal::QVShaderEntry& e : rows) {
        if (e.hasSlot() && (e.slot < 0 || e.slot >= brisal::QVShaderEntry::kSlotCount)) __builtin_trap();
        if (e.usable && e.path.size() > brisal::QVShaderEntry::kPathMax) __builtin_trap();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    const std::string longName(260, 'n');
    return {
        fuzzenv::bytesOf("<?xml version=\"1.0\"?>\n<ShaderTable>\n"
                         "  <Shader Type=\"8\" Id=\"4\" String=\"PB\" GbString=\"GB\" Autoload=\"1\" OutlineFlg=\"1\" "
                         "Scm=\"1\" File=\"pb.g1s\"/>\n"
                         "  <Shader Type=\"5\" Id=\"-1\" String=\"SM-Ex\" File=\"sm.g1s\"/>\n"
                         "</ShaderTable>\n"),
        fuzzenv::bytesOf("<T><a Type=\"0\" Id=\"512\" String=\"x\" File=\"f\"/><b Id=\"-99999999999\"/>"
                         "<c Type=\"0\" Id=\"1\" String=\"y\" File=\"" + longName + "\"/></T>"),
    };
}
