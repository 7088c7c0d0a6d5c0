#pragma once
// The rows of the shader table file ("Saves/shader/shader.xml"): one element
// per shader under the root, its columns as attributes. Each row becomes an
// entry of the shader coordinator, also when its shader cannot be made.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}
namespace vexa {
class CShader;
}

namespace brisal {

class QVResourceNode;

struct QVShaderEntry {
    // Slots of a draw context's shader table.
    static constexpr std::int32_t kSlotCount = 512;
    // Longest collection path ("Shader/" and the file name).
    static constexpr std::size_t kPathMax = 259;

    QVResourceNode* resource = nullptr;  // the node the shader came through
    vexa::CShader* shader = nullptr;
    std::uint32_t type = 0;
    std::string name;         // "String"
    std::string gBufferName;  // "GbString"
    std::string rsmName;      // "RsmString"
    std::string path;         // "Shader/" + "File"
    std::int32_t slot = -1;   // "Id": negative when the shader has no slot
    std::int32_t autoload = 0;
    std::int32_t rowIndex = 0;
    std::int32_t outlineFlag = 0;  // "OutlineFlg": 1 outline shader, 2 the second one
    std::int32_t noShadow = 0;     // "Scm"
    // False when the row lacks a required column, names a slot of 512 or
    // more, or its path would be too long: it is kept, but never gets a
    // shader and never reaches a slot.
    bool usable = true;

    bool hasSlot() const { return usable && slot >= 0 && slot < kSlotCount; }
};

// Integer columns read like the C library's atoi (leading blanks, sign,
// digits; anything else 0), saturated to 32 bits.
std::int32_t shaderTableInt(const char* text);

// Reads one row element into `entry` (rowIndex untouched). Returns
// entry.usable; an unusable row is reported with the assertion of the table
// reader.
bool readShaderTableRow(const tinyxml2::XMLElement* row, QVShaderEntry& entry);

// Every row of a table document's text, in order; false when the text is not
// an XML document with a root element.
bool parseShaderTable(const char* text, std::size_t size, std::vector<QVShaderEntry>& rows);

}  // namespace brisal
