// The text table of the selected language: the input is served as its file,
// plain and encoded, loaded and read back by text id.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/driver/TableFiles.h"
#include "game/data/TextDataXml.h"
#include "support/XmlTableWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    fuzzenv::TableFiles files(data, size);
    TextDataXml* texts = TextDataXml::createInstance();
    texts->reloadXml();
    std::string out;
    for (std::uint32_t id : {0u, 1u, 2u, 100u, 0x7FFFFFFFu, 0xFFFFFFFFu, TextDataXml::kKeepTextId}) {
        texts->getText(id);
        texts->copyText(id, out);
    }
    TextDataXml::destroyInstance();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using testsupport::writeXmlTable;
    const std::string texts[] = {
        writeXmlTable({{{"String_No", "0"}, {"Text", "Hello"}},
                       {{"String_No", "1"}, {"Text", "\xE3\x81\x82\xE3\x81\x84"}},
                       {{"String_No", "-5"}, {"Text", ""}},
                       {{"String_No", "99999999999"}, {"Text", "overflowing id"}}}),
        writeXmlTable({{{"Text", "no id"}}, {{"String_No", "2"}}}),
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::string& t : texts) seeds.emplace_back(t.begin(), t.end());
    return seeds;
}
