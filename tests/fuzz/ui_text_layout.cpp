// Text layout over texts from data: the first byte picks the language, the
// second the font and tag switch, the third a wrap width and the fourth a
// character count; the rest is the text, laid out with the made glyph
// tables (tags, icons, keys, line breaks and alignment).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/multilang/MLSetting.h"
#include "game/ui/JFontManager.h"
#include "game/ui/JText.h"

namespace {

JFontManager* fonts() {
    static JFontManager* manager = [] {
        for (int lang = 1; lang < MLSetting::kLangCount; ++lang)
            JFontManager::setTableSet(lang, JFont_generatedTables(lang));
        return new JFontManager;
    }();
    return manager;
}

std::vector<std::uint8_t> seed(std::uint8_t lang, std::uint8_t font, std::uint8_t width, std::uint8_t chars,
                               const char* text) {
    std::vector<std::uint8_t> out = {lang, font, width, chars};
    for (; *text; ++text) out.push_back(std::uint8_t(*text));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    fonts();
    MLSetting::setLangType(1 + data[0] % 6);
    const std::uint32_t font = data[1] % 7;
    JText text(0);
    if (font == 6)
        text.setSubFontNo(std::int32_t(data[1] >> 3) % 17);
    else
        text.setMainFontNo(font);
    text.setTagEnable((data[1] & 0x80) == 0);
    text.setMaxWidth(float(data[2]) * 4.0f);
    text.setMaxCharsPerLine(std::int32_t(data[3] % 16) - 1);
    text.setAlignH(data[3] >> 4 & 3);
    text.setAlignV(data[3] >> 6 & 3);
    text.setText(std::string(reinterpret_cast<const char*>(data + 4), size - 4));
    text.build();
    float pos[4];
    text.getWordPos(std::uint32_t(text.getPlacements().size() / 2), pos);
    (void)text.getLastLineNo();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    return {
        seed(2, 0, 20, 0, "Press <IM04> to go on.<CR><CLRE>red [ff000080]half<CLNR> back"),
        seed(2, 1, 10, 0, "ab cd/ef gh \\n<PCKEY005> <IM26>"),
        seed(2, 0, 9, 10, "\xE3\x81\x82\xE3\x81\x84\xE3\x80\x81\xE3\x80\x8C\xE3\x81\x82^00<#zz8000>x"),
        seed(0, 6 | 9 << 3, 0, 0, "123+456"),
        seed(4, 0, 0, 3, "<CL"),
        seed(5, 0x80, 0, 0, "<CR>[ff00]\xFF\xC3"),
    };
}
