#include "framework/shader/QVShaderTable.h"

#include <tinyxml2.h>

#include <cctype>
#include <climits>
#include <cstring>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "framework/xml/QVXMLDocument.h"

namespace brisal {

namespace {

const char* const kShaderTableReader = "brisal::QVShaderCoordinator::createShaders";

void shaderTableReport(int line, const char* why, const char* name) {
    vexa::DebugPrint("QVShaderCoordinator: shader table row \"%s\": %s\n", name ? name : "", why);
    vexa::ReportAssertion("QVShaderCoordinator", line, kShaderTableReader);
}

}  // namespace

std::int32_t shaderTableInt(const char* text) {
    if (!text) return 0;
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    std::int64_t value = 0;
    while (*text >= '0' && *text <= '9') {
        if (value <= std::int64_t(INT_MAX) + 1) value = value * 10 + (*text - '0');
        ++text;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return std::int32_t(value);
}

bool readShaderTableRow(const tinyxml2::XMLElement* row, QVShaderEntry& entry) {
    const char* type = row->Attribute("Type");
    const char* id = row->Attribute("Id");
    const char* name = row->Attribute("String");
    const char* file = row->Attribute("File");
    const auto text = [row](const char* column) {
        const char* value = row->Attribute(column);
        return std::string(value ? value : "");
    };
    entry.type = std::uint32_t(shaderTableInt(type));
    entry.slot = shaderTableInt(id);
    entry.name = name ? name : "";
    entry.gBufferName = text("GbString");
    entry.rsmName = text("RsmString");
    entry.autoload = shaderTableInt(row->Attribute("Autoload"));
    entry.outlineFlag = shaderTableInt(row->Attribute("OutlineFlg"));
    entry.noShadow = shaderTableInt(row->Attribute("Scm"));
    entry.path = "Shader/";
    if (file) entry.path += file;
    entry.usable = true;

    if (!type || !id || !name || !file) {
        shaderTableReport(__LINE__, "a required column (Type, Id, String, File) is missing", name);
        entry.usable = false;
    } else if (entry.slot >= QVShaderEntry::kSlotCount) {
        shaderTableReport(__LINE__, "its slot is outside the shader slot table", name);
        entry.usable = false;
    } else if (entry.path.size() > QVShaderEntry::kPathMax) {
        shaderTableReport(__LINE__, "its shader file path is too long", name);
        entry.usable = false;
    }
    return entry.usable;
}

bool parseShaderTable(const char* text, std::size_t size, std::vector<QVShaderEntry>& rows) {
    QVXMLDocument doc;
    if (doc.parseBuffer(text, size) != kXmlSuccess) return false;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) return false;
    std::int32_t index = 0;
    for (const tinyxml2::XMLElement* row = root->FirstChildElement(); row; row = row->NextSiblingElement()) {
        QVShaderEntry entry;
        readShaderTableRow(row, entry);
        entry.rowIndex = index++;
        rows.push_back(std::move(entry));
    }
    return true;
}

}  // namespace brisal
