#pragma once
// Writes column tables as XML text: a root element holding one element per
// row, attributes in the given order, each row line starting with indent.
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

using XmlRow = std::vector<std::pair<std::string, std::string>>;

std::string writeXmlTable(const std::vector<XmlRow>& rows, const char* root = "root", const char* element = "row",
                          const char* indent = "\t");

}  // namespace testsupport
