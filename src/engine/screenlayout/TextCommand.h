#pragma once
// Text commands: the stream a text writer produces and the layout text
// drawing reads (glyphs, line ends, spaces, pen moves, colours, fonts,
// images and span marks), the sink they are written to and one writer per
// command type that appends a single record to a sink.
#include <cstdint>

#include "engine/screenlayout/Containers.h"

namespace vexa::scl {

enum TextCommandType : std::uint32_t {
    kTcGlyph = 0,
    kTcNewLine = 1,
    kTcSpace = 2,
    kTcSetPen = 3,
    kTcPushPen = 4,
    kTcPopPen = 5,
    kTcColor = 6,
    kTcColor0 = 7,
    kTcColor1 = 8,
    kTcColor2 = 9,
    kTcColor3 = 10,
    kTcResetColor = 11,
    kTcUserData = 12,
    kTcUserBlock = 13,
    kTcImage = 14,
    kTcEffectColor2 = 15,
    kTcEffectColor1 = 16,
    kTcResetEffectColor1 = 17,
    kTcResetEffectColor2 = 18,
    kTcEffect2 = 19,
    kTcEffect1 = 20,
    kTcFont = 21,
    kTcResetFont = 22,
    kTcReturnPen = 23,
    kTcCharSize = 24,
    kTcBackgroundBox = 25,
    kTcScaleSize = 26,
    kTcRestoreSize = 27,
    kTcRubyScale = 28,
    kTcRubyFont = 29,
    kTcSpanOpen = 30,
    kTcSpanClose = 31,
    kTcHyphenPoint = 32,
};

struct STextCommand {
    std::uint32_t type = 0;
    std::uint32_t a = 0, b = 0, c = 0, d = 0;
    bool operator==(const STextCommand& o) const {
        return type == o.type && a == o.a && b == o.b && c == o.c && d == o.d;
    }
};
static_assert(sizeof(STextCommand) == 20, "text commands are 20 bytes");

// A logged command; pending 1: logged but not written to the stream.
struct STextCommandEntry {
    STextCommand command;
    std::uint32_t pending = 0;
};

// The two containers a writer writes to; the sink owns neither.
struct STextSink {
    CArray<STextCommand>* commands = nullptr;
    CArray<std::uint8_t>* pool = nullptr;
    bool IsSet() const { return commands && pool; }
    void Destroy() { commands = nullptr, pool = nullptr; }
};

// Record constructors (unused payload words 0).
STextCommand MakeTextCommand(std::uint32_t type);
STextCommand MakeGlyphCommand(std::uint16_t code, std::uint32_t font);
STextCommand MakeSpaceCommand(std::uint16_t width);
STextCommand MakeSetPenCommand(float x, float y, std::uint8_t f0, std::uint8_t f1, std::uint8_t f2);
STextCommand MakePushPenCommand(float x = 0.0f, float y = 0.0f, std::uint8_t f0 = 1, std::uint8_t f1 = 1);
STextCommand MakeColorCommand(std::uint32_t type, std::uint32_t colour);
STextCommand MakeUserDataCommand(std::uint64_t value);
STextCommand MakeUserBlockCommand(std::uint32_t first, std::uint32_t count);
STextCommand MakeImageCommand(std::uint64_t id, std::uint16_t width, std::uint16_t height, std::uint32_t align);
STextCommand MakeByteCommand(std::uint32_t type, std::uint8_t value);
STextCommand MakeCharSizeCommand(float width, float height);
// Rectangle given as x, y, width, height; stored as y, x, height, width.
STextCommand MakeBackgroundBoxCommand(std::uint32_t colour, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                      std::uint32_t height);
STextCommand MakeRubyScaleCommand(float x, float y);
STextCommand MakeRubyFontCommand(std::uint16_t font);
STextCommand MakeHyphenPointCommand(std::uint32_t font);
// Span marks referring to pool bytes (first 0xFFFF when count is 0).
STextCommand MakeSpanCommand(std::uint32_t type, const void* poolIdentity, std::uint32_t kind, std::uint32_t first,
                             std::uint32_t count);
STextCommand MakeSpanCloseCommand(std::uint32_t kind);

float TextCommandFloat(std::uint32_t word);
std::uint32_t TextCommandWord(float value);

// Sink-level writers: each appends one record; false without a sink.
bool WriteTextCommand(const STextSink& sink, const STextCommand& command);
bool WriteCornerColor(const STextSink& sink, std::uint32_t corner, std::uint32_t colour);
bool WriteCharSize(const STextSink& sink, const float size[2]);
// Appends a zero-terminated UTF-16 string, two bytes per unit, low byte
// first; *first the pool count before the append, *count the bytes added.
bool AppendPoolString(CArray<std::uint8_t>* pool, const std::uint16_t* text, std::uint32_t* first,
                      std::uint32_t* count);
// Reads `count` pool bytes from `first` back as UTF-16 units (at most
// `room` - 1, terminated); the number of units.
std::uint32_t ReadPoolString(const CArray<std::uint8_t>* pool, std::uint32_t first, std::uint32_t count,
                             std::uint16_t* out, std::uint32_t room);
// Inserts a command before element `index` (at the end when past it).
bool InsertTextCommand(CArray<STextCommand>* commands, std::uint32_t index, const STextCommand& command);

}  // namespace vexa::scl
