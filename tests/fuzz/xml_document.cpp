// XML documents as the framework parses them, walked depth first the way
// the table loaders walk them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/xml/QVXMLDocument.h"
#include "fuzz/driver/FuzzEnv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brisal::QVXMLDocument doc;
    if (doc.parseBuffer(reinterpret_cast<const char*>(data), size) != 0) return 0;
    int budget = 100000;
    for (tinyxml2::XMLElement* e = brisal::QVXMLDocument::nextElementDepth(&doc); e && --budget > 0;
         e = brisal::QVXMLDocument::nextElementDepth(e)) {
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) (void)a->IntValue();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    return {
        fuzzenv::bytesOf("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Root>\n  <Row a=\"1\" b=\"x\"/>\n"
                         "  <Row a=\"2\"><Child c=\"&amp;\"/></Row>\n</Root>\n"),
        fuzzenv::bytesOf("<strCombineAll><str String_No=\"327689\" Text=\"Knight\"/></strCombineAll>"),
    };
}
