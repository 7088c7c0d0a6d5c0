#include "engine/screenlayout/TextCommand.h"

#include <cstring>

namespace vexa::scl {

float TextCommandFloat(std::uint32_t word) {
    float f;
    std::memcpy(&f, &word, 4);
    return f;
}
std::uint32_t TextCommandWord(float value) {
    std::uint32_t w;
    std::memcpy(&w, &value, 4);
    return w;
}

STextCommand MakeTextCommand(std::uint32_t type) {
    STextCommand c;
    c.type = type;
    return c;
}
STextCommand MakeGlyphCommand(std::uint16_t code, std::uint32_t font) {
    STextCommand c = MakeTextCommand(kTcGlyph);
    c.a = code;
    c.b = font;
    return c;
}
STextCommand MakeSpaceCommand(std::uint16_t width) {
    STextCommand c = MakeTextCommand(kTcSpace);
    c.a = width;
    return c;
}
STextCommand MakeSetPenCommand(float x, float y, std::uint8_t f0, std::uint8_t f1, std::uint8_t f2) {
    STextCommand c = MakeTextCommand(kTcSetPen);
    c.a = TextCommandWord(x);
    c.b = TextCommandWord(y);
    c.c = std::uint32_t(f0) | std::uint32_t(f1) << 8 | std::uint32_t(f2) << 16;
    return c;
}
STextCommand MakePushPenCommand(float x, float y, std::uint8_t f0, std::uint8_t f1) {
    STextCommand c = MakeTextCommand(kTcPushPen);
    c.a = TextCommandWord(x);
    c.b = TextCommandWord(y);
    c.c = std::uint32_t(f0) | std::uint32_t(f1) << 8;
    return c;
}
STextCommand MakeColorCommand(std::uint32_t type, std::uint32_t colour) {
    STextCommand c = MakeTextCommand(type);
    c.a = colour;
    return c;
}
STextCommand MakeUserDataCommand(std::uint64_t value) {
    STextCommand c = MakeTextCommand(kTcUserData);
    c.a = std::uint32_t(value);
    c.b = std::uint32_t(value >> 32);
    return c;
}
STextCommand MakeUserBlockCommand(std::uint32_t first, std::uint32_t count) {
    STextCommand c = MakeTextCommand(kTcUserBlock);
    c.a = first;
    c.b = count;
    return c;
}
STextCommand MakeImageCommand(std::uint64_t id, std::uint16_t width, std::uint16_t height, std::uint32_t align) {
    STextCommand c = MakeTextCommand(kTcImage);
    c.a = std::uint32_t(id);
    c.b = std::uint32_t(id >> 32);
    c.c = std::uint32_t(width) | std::uint32_t(height) << 16;
    c.d = align;
    return c;
}
STextCommand MakeByteCommand(std::uint32_t type, std::uint8_t value) {
    STextCommand c = MakeTextCommand(type);
    c.a = value;
    return c;
}
STextCommand MakeCharSizeCommand(float width, float height) {
    STextCommand c = MakeTextCommand(kTcCharSize);
    c.a = TextCommandWord(width);
    c.b = TextCommandWord(height);
    return c;
}
STextCommand MakeBackgroundBoxCommand(std::uint32_t colour, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                      std::uint32_t height) {
    STextCommand c = MakeTextCommand(kTcBackgroundBox);
    c.a = colour;
    c.b = (y & 0xFFFF) | (x & 0xFFFF) << 16;
    c.c = (height & 0xFFFF) | (width & 0xFFFF) << 16;
    return c;
}
STextCommand MakeRubyScaleCommand(float x, float y) {
    STextCommand c = MakeTextCommand(kTcRubyScale);
    c.a = TextCommandWord(x);
    c.b = TextCommandWord(y);
    return c;
}
STextCommand MakeRubyFontCommand(std::uint16_t font) {
    STextCommand c = MakeTextCommand(kTcRubyFont);
    c.a = font;
    return c;
}
STextCommand MakeHyphenPointCommand(std::uint32_t font) {
    STextCommand c = MakeTextCommand(kTcHyphenPoint);
    c.a = font;
    return c;
}
STextCommand MakeSpanCommand(std::uint32_t type, const void* poolIdentity, std::uint32_t kind, std::uint32_t first,
                             std::uint32_t count) {
    STextCommand c = MakeTextCommand(type);
    const std::uint64_t id = std::uint64_t(reinterpret_cast<std::uintptr_t>(poolIdentity));
    c.a = std::uint32_t(id);
    c.b = std::uint32_t(id >> 32);
    c.c = kind;
    c.d = (count ? (first & 0xFFFF) : 0xFFFFu) | (count & 0xFFFF) << 16;
    return c;
}
STextCommand MakeSpanCloseCommand(std::uint32_t kind) {
    STextCommand c = MakeTextCommand(kTcSpanClose);
    c.a = kind;
    return c;
}

bool WriteTextCommand(const STextSink& sink, const STextCommand& command) {
    if (!sink.IsSet()) return false;
    const std::uint32_t before = sink.commands->GetCount();
    if (sink.commands->storage() == kStorageNone) sink.commands->Reserve(16);
    sink.commands->Add(command);
    return sink.commands->GetCount() > before;
}

bool WriteCornerColor(const STextSink& sink, std::uint32_t corner, std::uint32_t colour) {
    return WriteTextCommand(sink, MakeColorCommand(corner < 4 ? kTcColor0 + corner : kTcColor, colour));
}

bool WriteCharSize(const STextSink& sink, const float size[2]) {
    return WriteTextCommand(sink, MakeCharSizeCommand(size[0], size[1]));
}

bool AppendPoolString(CArray<std::uint8_t>* pool, const std::uint16_t* text, std::uint32_t* first,
                      std::uint32_t* count) {
    *first = pool ? pool->GetCount() : 0;
    *count = 0;
    if (!pool) return false;
    if (pool->storage() == kStorageNone) pool->Reserve(64);
    for (; text && *text; ++text) {
        const std::uint32_t before = pool->GetCount();
        pool->Add(std::uint8_t(*text & 0xFF));
        pool->Add(std::uint8_t(*text >> 8));
        if (pool->GetCount() != before + 2) {
            pool->SetCount(before);
            return false;
        }
        *count += 2;
    }
    return true;
}

std::uint32_t ReadPoolString(const CArray<std::uint8_t>* pool, std::uint32_t first, std::uint32_t count,
                             std::uint16_t* out, std::uint32_t room) {
    std::uint32_t n = 0;
    if (!room) return 0;
    if (pool && count && first != 0xFFFF) {
        for (std::uint32_t i = 0; i + 1 < count && n + 1 < room; i += 2) {
            const std::uint64_t at = std::uint64_t(first) + i;
            if (at + 1 >= pool->GetCount()) break;
            out[n++] = std::uint16_t((*pool)[std::uint32_t(at)] | (*pool)[std::uint32_t(at + 1)] << 8);
        }
    }
    out[n] = 0;
    return n;
}

bool InsertTextCommand(CArray<STextCommand>* commands, std::uint32_t index, const STextCommand& command) {
    if (!commands) return false;
    const std::uint32_t n = commands->GetCount();
    if (commands->storage() == kStorageNone) commands->Reserve(16);
    commands->Add(command);
    if (commands->GetCount() != n + 1) return false;
    if (index >= n) return true;
    std::memmove(commands->data() + index + 1, commands->data() + index, (n - index) * sizeof(STextCommand));
    (*commands)[index] = command;
    return true;
}

}  // namespace vexa::scl
