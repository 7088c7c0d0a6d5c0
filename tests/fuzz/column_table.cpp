// Column tables as the framework reads them: one column of every kind
// (flags, integers with and without a default, floats, vectors, strings)
// filled from XML text row by row.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/xml/QVXmlLoader.h"
#include "support/XmlTableWriter.h"

namespace {

struct Row {
    std::int32_t flag = 0;
    std::int32_t count = 0;
    std::int32_t index = 0;
    float weight = 0;
    float limit = 0;
    float position[3] = {};
    float color[4] = {};
    brisal::QVXmlLoader::XmlString name;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    using L = brisal::QVXmlLoader;
    L loader;
    loader.initialize();
    loader.addColumn(L::kColumnBool, offsetof(Row, flag), "flag");
    loader.addColumn(L::kColumnInt, offsetof(Row, count), "count");
    loader.addColumn(L::kColumnIntDefault, offsetof(Row, index), "index");
    loader.addColumn(L::kColumnFloat, offsetof(Row, weight), "weight");
    loader.addColumn(L::kColumnFloatDefault, offsetof(Row, limit), "limit");
    loader.addColumn(L::kColumnVector3, offsetof(Row, position), "position");
    loader.addColumn(L::kColumnVector4, offsetof(Row, color), "color");
    loader.addColumn(L::kColumnString, offsetof(Row, name), "name");
    std::vector<Row> rows;
    loader.getDatasBuffer<Row>(data, size, rows);
    std::size_t total = 0;
    for (const Row& r : rows) total += r.name.size();
    (void)total;
    loader.release();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using testsupport::writeXmlTable;
    const std::string texts[] = {
        writeXmlTable({{{"flag", "true"}, {"count", "12"}, {"index", "3"}, {"weight", "0.5"}, {"limit", "9"},
                        {"position", "1,2,3"}, {"color", "0.1,0.2,0.3,1"}, {"name", "first"}},
                       {{"flag", "0"}, {"count", "-2147483649"}, {"weight", "nan"}, {"position", "1,,"},
                        {"color", "1"}, {"name", ""}},
                       {}}),
        "<root><row name=\"a\"/><row><child count=\"1\"/></row></root>",
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::string& t : texts) seeds.emplace_back(t.begin(), t.end());
    return seeds;
}
