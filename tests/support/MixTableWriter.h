// Writers of the synthesis tables for tests and fuzz targets: ring-field
// records (rings with their "Child", "Param" and "Connect" elements) and the
// essence, motion and voice tables.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace mixwriter {

// One element per row, attributes in the given order.
using Attrs = std::vector<std::pair<std::string, std::string>>;

struct Ring {
    Attrs attrs;          // type, elem, restrict, is_essential, ex_material, ...
    std::string indexes;  // "Child" indexes text; empty: no Child element
    Attrs param;          // "Param" attributes v0.., e0.., n0..; empty: none
    Attrs connect;        // "Connect" attributes idx, dir, val, ...; empty: none
};

inline std::string attrs(const Attrs& a) {
    std::string out;
    for (const auto& [name, value] : a) out += " " + name + "=\"" + value + "\"";
    return out;
}

// One field record: the given rings first, padded with empty rings to
// `count` elements (32 in a well-formed file).
inline std::string fieldRecord(const Attrs& field, const std::vector<Ring>& rings, std::size_t count = 32) {
    std::string out = "<field" + attrs(field) + ">\n";
    for (std::size_t i = 0; i < count; ++i) {
        if (i >= rings.size()) {
            out += "  <ring/>\n";
            continue;
        }
        const Ring& r = rings[i];
        out += "  <ring" + attrs(r.attrs) + ">";
        if (!r.indexes.empty()) out += "<Child indexes=\"" + r.indexes + "\"/>";
        if (!r.param.empty()) out += "<Param" + attrs(r.param) + "/>";
        if (!r.connect.empty()) out += "<Connect" + attrs(r.connect) + "/>";
        out += "</ring>\n";
    }
    return out + "</field>\n";
}

inline std::string fieldTable(const std::vector<std::string>& records) {
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<mixField>\n";
    for (const std::string& r : records) out += r;
    return out + "</mixField>\n";
}

// A plain table: one <row> per entry.
inline std::string rowTable(const std::vector<Attrs>& rows, const char* root) {
    std::string out = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<") + root + ">\n";
    for (const Attrs& r : rows) out += "  <row" + attrs(r) + "/>\n";
    return out + "</" + root + ">\n";
}

}  // namespace mixwriter
