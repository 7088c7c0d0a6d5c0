#include "support/XmlTableWriter.h"

namespace testsupport {

std::string writeXmlTable(const std::vector<XmlRow>& rows, const char* root, const char* element,
                          const char* indent) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<";
    text += root;
    text += ">\n";
    for (const XmlRow& row : rows) {
        text += indent;
        text += "<";
        text += element;
        for (const auto& [name, value] : row) text += " " + name + "=\"" + value + "\"";
        text += "/>\n";
    }
    text += "</";
    text += root;
    text += ">\n";
    return text;
}

}  // namespace testsupport
