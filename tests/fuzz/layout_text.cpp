// Layout texts from data through the screen-layout text system: the first
// four bytes pick the box width, the writer kind, the line-breaking options
// and the alignment; the rest is the UTF-16 text (low byte first) with its
// markup, processed, measured and fitted.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/screenlayout/CLayoutFont.h"
#include "engine/screenlayout/CTextSystem.h"
#include "engine/screenlayout/LayoutHeap.h"
#include "support/TestAllocator.h"

namespace {

// Widths 4 to 19 by code, heights 12 with varied offsets.
struct LayoutTextFuzzFont : vexa::scl::CLayoutFont {
    bool Glyph(std::uint32_t font, std::uint16_t code, vexa::scl::SLayoutGlyph* out) const override {
        if (font > 3) return false;
        if (out) *out = vexa::scl::SLayoutGlyph{std::uint8_t(4 + code % 16), 12, std::int8_t(code % 7)};
        return true;
    }
};

std::vector<std::uint8_t> layoutTextSeed(std::uint8_t width, std::uint8_t kind, std::uint8_t options,
                                         std::uint8_t align, const char16_t* text) {
    std::vector<std::uint8_t> out = {width, kind, options, align};
    for (; *text; ++text) {
        out.push_back(std::uint8_t(*text & 0xFF));
        out.push_back(std::uint8_t(*text >> 8));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    testsupport::TestAllocator memory;
    LayoutTextFuzzFont font;
    vexa::scl::CTextSystem* system = vexa::scl::CTextSystem::CreateTextSystem(&memory);
    if (!system) return 0;
    system->Initialize(&memory, &font);
    const std::uint16_t prohibitedStart[] = {0x3002, ')', 0x00A0, 0};
    const std::uint16_t dropped[] = {0x00A0, 0};
    const std::uint16_t prohibitedEnd[] = {'(', 0};
    const std::uint16_t overhang[] = {',', '.', 0};
    system->SetCharacterSet(0, prohibitedStart);
    system->SetCharacterSet(1, dropped);
    system->SetCharacterSet(2, prohibitedEnd);
    system->SetCharacterSet(3, overhang);
    std::vector<std::uint16_t> text;
    for (size_t i = 4; i + 1 < size && text.size() < 4096; i += 2) {
        const std::uint16_t c = std::uint16_t(data[i] | data[i + 1] << 8);
        if (!c) break;
        text.push_back(c);
    }
    text.push_back(0);
    vexa::scl::STextFormat format;
    format.writerKind = data[1] & 3;
    format.lineBreakMode = (data[1] >> 2) & 3;
    format.options = data[2] & 0x1F;
    format.markup = (data[2] & 0x80) ? 0 : 1;
    format.fixedLineHeight = (data[2] >> 5) & 1;
    format.charSpacing = std::int16_t((data[1] >> 4) & 3);
    format.lineSpacing = std::int16_t(data[3] & 7);
    format.boxAlignment = std::uint8_t(((data[3] >> 3) & 3) << 4 | ((data[3] >> 5) & 3));
    format.lineAlignment = std::uint8_t(data[3] >> 6);
    format.fontIndex = std::uint8_t(data[1] >> 6);
    const std::uint32_t box[2] = {std::uint32_t(data[0]) * 2u, 400};
    {
        vexa::scl::CArray<vexa::scl::STextCommand> commands;
        vexa::scl::CArray<std::uint8_t> pool;
        commands.SetHeap(system->heap());
        pool.SetHeap(system->heap());
        commands.Reserve(16);
        pool.Reserve(16);
        const vexa::scl::STextSink sink{&commands, &pool};
        system->ProcessText(sink, text.data(), format, box, 0, 1.0f, nullptr);
        std::uint32_t measured[3];
        system->MeasureText(measured, text.data(), format, box, 1, 0.5f);
        vexa::scl::STextFormat fitted;
        system->FitTextSingleLine(sink, &fitted, text.data(), format, box, 0, 1.0f, data[2] >> 6 & 1, nullptr);
        commands.Release();
        pool.Release();
        commands.SetHeap(nullptr);
        pool.SetHeap(nullptr);
    }
    system->Release();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    return {
        layoutTextSeed(50, 0, 0x1F, 0x11, u"ab cd(ef) gh\u3002ij\u00A0kl, mn. op 1234 5678"),
        layoutTextSeed(40, 1, 0x08, 0x00, u"\u0E01\u0E48\u0E34\u0E01\u0E33\u0E48\u200B\u0E01\u0E01\u0E01"),
        layoutTextSeed(60, 4, 0x00, 0x52,
                       u"^FE~RIGHT~^FE~BGCOLOR,1,2,3,4~ab^FF~BGCOLOR~c^FF~RIGHT~^FE~RUBY~xyz^FF~RUBY,ruby~\r\n^41~u~"),
        layoutTextSeed(8, 0, 0x0C, 0x00, u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa^fe~LEFT^"),
    };
}
