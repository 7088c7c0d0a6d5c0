// The encyclopedia's explanation tables (effects, ev-effects, potentials):
// the input is parsed as a document and read as each of the three tables;
// the lookups then walk rows inside and outside them.
#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/library/QornXml.h"
#include "support/XmlTableWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(reinterpret_cast<const char*>(data), size) != tinyxml2::XML_SUCCESS) return 0;
    QornXml* q = QornXml::createInstance();
    for (std::int32_t table = QornXml::kTableEffDetail; table <= QornXml::kTableEsp; ++table) {
        q->parseEffectTable(table, doc.RootElement());
        const std::int32_t rows = std::int32_t(q->getRowCount(table));
        for (std::int32_t row : {-1, 0, rows - 1, rows, rows + 1})
            if (q->isPermitted(table, row)) {
                const QornXml::EffectNote* n = table == QornXml::kTableEffDetail ? q->getEffDetail(row)
                                               : table == QornXml::kTableEvEff ? q->getEvEff(row)
                                                                               : q->getEsp(row);
                if (!n || !n->permit) __builtin_trap();
            }
    }
    QornXml::destroyInstance();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using testsupport::writeXmlTable;
    const std::string texts[] = {
        writeXmlTable({{{"note_id_0", "STR_INVALID_ID"}, {"power", "3"}, {"permit", "true"}, {"order", "2"}},
                       {{"power", "5"}, {"isArousal", "TRUE"}, {"permit", "FALSE"}},
                       {{"permit", "1"}}}),
        writeXmlTable({{{"power", "-7"}, {"permit", "false"}}, {{"order", "x"}, {"permit", "yes"}}}),
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::string& t : texts) seeds.emplace_back(t.begin(), t.end());
    return seeds;
}
