#pragma once
// The in-line markup of layout texts: "^^" a literal caret, "^HH" and
// "^HH~argument~" tags (FE opens a span, FF closes one, 00 to FD go to the
// text system's user tag handler), and CR LF, CR or LF as line ends.
#include <cstdint>

namespace vexa::scl {

class CTextSystem;
class CTextWriter;
struct STextFormat;

constexpr std::uint32_t kMarkupArgumentUnits = 256;

bool ParseMarkup(CTextSystem* textSystem, CTextWriter* writer, const std::uint16_t* text, const STextFormat& format);
// On entry the cursor is at the "^"; on return at the last unit consumed.
bool ParseTag(CTextSystem* textSystem, const std::uint16_t** cursor, CTextWriter* writer);
// The span kind of a name (exact match), 0xFFFFFFFF for none.
std::uint32_t FindSpanName(const std::uint16_t* name);

}  // namespace vexa::scl
