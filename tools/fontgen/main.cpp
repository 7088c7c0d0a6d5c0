// fontgen: makes the UI's bitmap fonts from our own pixel font
// (pixelfont.txt): the seven ".g1t" font pages of every language folder
// named on the command line, and the compiled-in glyph tables of every
// language that go with them.
//
//   fontgen <pixelfont.txt> <tables.cpp> <pages root> <language folder>...
//
// Fonts 0 and 1 (plain and bold text) hold the printable ASCII characters,
// the fallback square U+25A0, the button icons of the three icon styles and
// the key icons; fonts 2..4 are large digit fonts, font 5 plain ASCII, and
// the sub font holds the numeral styles. Icons are drawn here: a frame per
// icon style with the icon's number in small digits.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/G1tWriter.h"

namespace {

constexpr std::uint8_t kFormatRGBA8 = 0;
constexpr int kCellWidth = 5, kCellHeight = 9, kMiniWidth = 3, kMiniHeight = 5;
constexpr int kPad = 2;
constexpr int kMainBase = 36, kDigitBase = 108;
constexpr int kIconSize = 32, kIconAdvance = 32;

// Icon ranges: three button styles and the keys.
constexpr std::uint32_t kIconBase[3] = {0x0410, 0x0442, 0x04D8};
constexpr int kIconCount[3] = {48, 30, 38};
constexpr int kIconCountOtherLanguages0 = 30;  // style 0 outside Japanese
constexpr std::uint32_t kKeyBase = 0x0514;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> ink;  // 0 or 255 per pixel
    void resize(int w, int h) {
        width = w, height = h;
        ink.assign(std::size_t(w) * std::size_t(h), 0);
    }
    void set(int x, int y, std::uint8_t v) {
        if (x >= 0 && y >= 0 && x < width && y < height) ink[std::size_t(y) * width + x] = v;
    }
    bool at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && ink[std::size_t(y) * width + x];
    }
};

struct Cell {
    int width = 0;
    std::vector<std::string> rows;
    bool at(int x, int y) const {
        return y < int(rows.size()) && x < int(rows[y].size()) && rows[y][x] == '#';
    }
};

struct Glyph {
    std::uint32_t codePoint = 0;
    Picture picture;
    int offsetX = 0, offsetY = 0, advance = 0;
    int x = 0, y = 0;  // on the page
};

struct Font {
    std::string fileName;
    std::vector<Glyph> glyphs;
    int pageWidth = 0, pageHeight = 0;
};

int fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "fontgen: %s: %s\n", where.c_str(), what.c_str());
    return 1;
}

std::uint32_t packed(std::uint32_t cp) {
    if (cp <= 0x7F) return cp;
    if (cp <= 0x7FF) return ((0xC0 | (cp >> 6)) << 8) | (0x80 | (cp & 0x3F));
    return ((0xE0 | (cp >> 12)) << 16) | ((0x80 | ((cp >> 6) & 0x3F)) << 8) | (0x80 | (cp & 0x3F));
}

// ---- the source -----------------------------------------------------------------

struct Source {
    std::map<std::uint32_t, Cell> glyphs;
    std::map<int, Cell> mini;
};

bool readSource(const char* path, Source& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = std::string(path) + ": cannot be read";
        return false;
    }
    Cell* current = nullptr;
    int limitW = 0, limitH = 0;
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        const std::string at = std::string(path) + ":" + std::to_string(lineNo) + ": ";
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty()) continue;
        // A line of only "#" and "." is a row; any other line from "#" is a comment.
        const bool row = text.find_first_not_of("#.") == std::string::npos;
        if (!row && text[0] == '#') continue;
        if (row) {
            if (!current) return error = at + "row before any glyph", false;
            if (int(text.size()) != limitW)
                return error = at + "row is not " + std::to_string(limitW) + " wide", false;
            if (int(current->rows.size()) == limitH) return error = at + "too many rows", false;
            current->rows.push_back(text);
            continue;
        }
        std::istringstream line(text);
        std::string word, name;
        line >> word >> name;
        if (word == "glyph") {
            std::uint32_t cp = 0;
            if (name.size() == 1) {
                cp = std::uint8_t(name[0]);
            } else if (name.rfind("U+", 0) == 0 && name.size() > 2) {
                char* end = nullptr;
                cp = std::uint32_t(std::strtoul(name.c_str() + 2, &end, 16));
                if (*end) return error = at + "bad code point " + name, false;
            } else {
                return error = at + "glyph needs one character or U+hex", false;
            }
            if (cp == 0 || cp > 0xFFFF) return error = at + "code point out of range", false;
            if (out.glyphs.count(cp)) return error = at + "glyph given twice", false;
            current = &out.glyphs[cp];
            limitW = kCellWidth, limitH = kCellHeight;
        } else if (word == "mini") {
            if (name.size() != 1 || name[0] < '0' || name[0] > '9')
                return error = at + "mini needs a digit", false;
            current = &out.mini[name[0] - '0'];
            limitW = kMiniWidth, limitH = kMiniHeight;
        } else {
            return error = at + "unknown statement " + word, false;
        }
        current->width = limitW;
    }
    for (int d = 0; d < 10; ++d)
        if (!out.mini.count(d))
            return error = std::string(path) + ": mini digit " + std::to_string(d) + " missing", false;
    return true;
}

// ---- drawing ----------------------------------------------------------------------

Glyph letter(const Source& src, std::uint32_t cp, int scale, int base, bool bold) {
    Glyph g;
    g.codePoint = cp;
    const Cell& cell = src.glyphs.at(cp);
    const int extra = bold ? 1 : 0;
    g.advance = (kCellWidth + 1 + extra) * scale;
    g.offsetY = (base - kCellHeight * scale) / 2;
    if (cp == ' ') return g;  // nothing to draw; the pen still moves
    g.picture.resize((kCellWidth + extra) * scale, kCellHeight * scale);
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < kCellWidth + extra; ++x) {
            const bool ink = cell.at(x, y) || (bold && x > 0 && cell.at(x - 1, y));
            if (!ink) continue;
            for (int sy = 0; sy < scale; ++sy)
                for (int sx = 0; sx < scale; ++sx) g.picture.set(x * scale + sx, y * scale + sy, 255);
        }
    return g;
}

void drawNumber(const Source& src, Picture& p, int value, int digits, std::uint8_t ink) {
    const int scale = 2;
    const int w = digits * kMiniWidth * scale + (digits - 1) * scale;
    int x0 = (p.width - w) / 2;
    const int y0 = (p.height - kMiniHeight * scale) / 2;
    std::string text = std::to_string(value);
    while (int(text.size()) < digits) text.insert(text.begin(), '0');
    for (char c : text) {
        const Cell& cell = src.mini.at(c - '0');
        for (int y = 0; y < kMiniHeight; ++y)
            for (int x = 0; x < kMiniWidth; ++x)
                if (cell.at(x, y))
                    for (int sy = 0; sy < scale; ++sy)
                        for (int sx = 0; sx < scale; ++sx)
                            p.set(x0 + x * scale + sx, y0 + y * scale + sy, ink);
        x0 += (kMiniWidth + 1) * scale;
    }
}

// Button icons: style 0 a ring, style 1 a square frame, style 2 a filled
// disc with the number cut out. Key icons: a filled key cap, number cut out.
Glyph icon(const Source& src, std::uint32_t cp, int style, int number) {
    Glyph g;
    g.codePoint = cp;
    g.advance = kIconAdvance;
    g.offsetY = (kMainBase - kIconSize) / 2;
    Picture& p = g.picture;
    p.resize(kIconSize, kIconSize);
    const float c = (kIconSize - 1) / 2.0f, r = kIconSize / 2.0f - 1.0f;
    bool filled = false;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            const float dx = x - c, dy = y - c, d2 = dx * dx + dy * dy;
            bool ink = false;
            if (style == 0) ink = d2 <= r * r && d2 >= (r - 2) * (r - 2);
            if (style == 1)
                ink = (x < 2 || y < 2 || x >= kIconSize - 2 || y >= kIconSize - 2) &&
                      !((x < 2 || x >= kIconSize - 2) && (y < 2 || y >= kIconSize - 2));
            if (style == 2) ink = d2 <= r * r;
            if (style == 3)
                ink = x >= 1 && y >= 1 && x < kIconSize - 1 && y < kIconSize - 1 &&
                      !((x < 3 || x >= kIconSize - 3) && (y < 3 || y >= kIconSize - 3));
            if (ink) p.set(x, y, 255);
        }
    filled = style >= 2;
    drawNumber(src, p, number, style == 3 ? 3 : 2, filled ? 0 : 255);
    return g;
}

// ---- pages --------------------------------------------------------------------

// Shelf packing in glyph order; the page is the smallest power-of-two
// square-or-wider size that holds everything.
bool pack(Font& font) {
    for (int width = 64; width <= 4096; width *= 2) {
        int x = kPad, y = kPad, shelf = 0;
        bool fits = true;
        for (Glyph& g : font.glyphs) {
            const int w = g.picture.width, h = g.picture.height;
            if (w + 2 * kPad > width) {
                fits = false;
                break;
            }
            if (x + w + kPad > width) x = kPad, y += shelf + kPad, shelf = 0;
            g.x = x, g.y = y;
            x += w + kPad;
            shelf = std::max(shelf, h);
        }
        const int used = y + shelf + kPad;
        if (!fits || used > width) continue;
        int height = 64;
        while (height < used) height *= 2;
        font.pageWidth = width, font.pageHeight = height;
        return true;
    }
    return false;
}

std::vector<std::uint8_t> pageFile(const Font& font) {
    testsupport::G1tTexture t;
    t.format = kFormatRGBA8;
    auto exp = [](int v) {
        std::uint8_t e = 0;
        while ((1 << e) < v) ++e;
        return e;
    };
    t.widthExp = exp(font.pageWidth), t.heightExp = exp(font.pageHeight);
    // White paper with no alpha, so filtered edges stay white.
    t.pixels.assign(std::size_t(font.pageWidth) * font.pageHeight * 4, 255);
    for (std::size_t i = 3; i < t.pixels.size(); i += 4) t.pixels[i] = 0;
    for (const Glyph& g : font.glyphs)
        for (int y = 0; y < g.picture.height; ++y)
            for (int x = 0; x < g.picture.width; ++x)
                if (g.picture.at(x, y))
                    t.pixels[(std::size_t(g.y + y) * font.pageWidth + std::size_t(g.x + x)) * 4 + 3] = 255;
    testsupport::G1tFile file;
    file.textures.push_back(std::move(t));
    return testsupport::writeG1t(file);
}

// ---- tables ----------------------------------------------------------------------

void writeTable(std::ostream& out, const std::string& name, std::vector<const Glyph*> glyphs, bool sorted) {
    if (sorted)
        std::sort(glyphs.begin(), glyphs.end(),
                  [](const Glyph* a, const Glyph* b) { return packed(a->codePoint) < packed(b->codePoint); });
    out << "const JFontGlyph " << name << "[] = {\n";
    for (const Glyph* g : glyphs)
        out << "    {0x" << std::hex << packed(g->codePoint) << std::dec << ", " << g->x << ", " << g->y
            << ", " << g->picture.width << ", " << g->picture.height << ", " << g->offsetX << ", "
            << g->offsetY << ", " << g->advance << ", 0, 0},\n";
    out << "};\n";
}

std::string record(const Font& f, const std::string& table, std::size_t count) {
    std::ostringstream s;
    s << "{" << f.pageWidth << ", " << f.pageHeight << ", \"" << f.fileName << "\", " << count << ", "
      << table << "}";
    return s.str();
}

struct SubStyle {
    const char* characters;
    int scale;
};

// Styles 0..16 (their names are those of the layout files' sub fonts;
// the scale follows the pixel size a name gives).
const SubStyle kSubStyles[17] = {
    {"0123456789+-/*:%", 7}, {"0123456789+-/*:%", 5},  {"0123456789+-/*:%", 4}, {"0123456789+-/*:%", 4},
    {"0123456789+-/*:%", 4}, {"0123456789+-/*:%", 4},  {"0123456789+-/*:%", 4}, {"0123456789", 4},
    {"0123456789+-/*:%", 3}, {"0123456789", 4},        {"0123456789+-", 4},     {"0123456789+-", 4},
    {"0123456789+", 5},      {"0123456789+-/*:%.", 5}, {"0123456789", 4},       {"0123456789", 3},
    {"0123456789", 6},
};
constexpr const char* kDigitCharacters = "0123456789+-/:.";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: fontgen <pixelfont.txt> <tables.cpp> <pages root> <language folder>...\n");
        return 2;
    }
    Source src;
    std::string error;
    if (!readSource(argv[1], src, error)) return fail("source", error);
    for (std::uint32_t cp = 0x20; cp <= 0x7E; ++cp)
        if (!src.glyphs.count(cp))
            return fail(argv[1], "printable ASCII character " + std::to_string(cp) + " missing");
    if (!src.glyphs.count(0x25A0)) return fail(argv[1], "the fallback square U+25A0 is missing");

    Font fonts[7];
    const char* names[7] = {"MainFont00_HD1080_0.g1t", "MainFont01_HD1080_0.g1t", "MainFont02_HD1080_0.g1t",
                            "MainFont03_HD1080_0.g1t", "MainFont04_HD1080_0.g1t", "MainFont05_HD1080_0.g1t",
                            "SubFont_hd1080.g1t"};
    for (int i = 0; i < 7; ++i) fonts[i].fileName = names[i];
    for (int f = 0; f < 2; ++f) {
        for (const auto& [cp, cell] : src.glyphs)
            fonts[f].glyphs.push_back(letter(src, cp, 3, kMainBase, f == 1));
        for (int s = 0; s < 3; ++s)
            for (int n = 0; n < kIconCount[s]; ++n)
                fonts[f].glyphs.push_back(icon(src, kIconBase[s] + n, s, n));
        for (int n = 0; n <= 126; ++n)
            if (n <= 105 || n >= 120) fonts[f].glyphs.push_back(icon(src, kKeyBase + n, 3, n));
    }
    const int digitScale[3] = {10, 9, 8};
    for (int f = 2; f <= 4; ++f)
        for (const char* c = kDigitCharacters; *c; ++c)
            fonts[f].glyphs.push_back(letter(src, std::uint8_t(*c), digitScale[f - 2], kDigitBase, false));
    for (std::uint32_t cp = 0x20; cp <= 0x7E; ++cp)
        fonts[5].glyphs.push_back(letter(src, cp, 3, kMainBase, false));
    std::vector<std::size_t> styleStart;
    for (const SubStyle& s : kSubStyles) {
        styleStart.push_back(fonts[6].glyphs.size());
        for (const char* c = s.characters; *c; ++c)
            fonts[6].glyphs.push_back(letter(src, std::uint8_t(*c), s.scale, kMainBase, false));
    }
    styleStart.push_back(fonts[6].glyphs.size());
    for (Font& f : fonts)
        if (!pack(f)) return fail(f.fileName, "does not fit a 4096 page");

    // Pages, the same in every language folder.
    for (int a = 4; a < argc; ++a)
        for (const Font& f : fonts) {
            const std::string dir = std::string(argv[3]) + "/" + argv[a] + "/Font";
            const std::string path = dir + "/" + f.fileName;
            const std::vector<std::uint8_t> bytes = pageFile(f);
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            if (!out) return fail(path, "cannot be written");
        }

    // Tables: the Japanese fonts 0 and 1 carry all 48 icons of style 0, the
    // other languages 30; everything else is shared.
    std::ostringstream out;
    out << "// Made by fontgen from tools/fontgen/pixelfont.txt; do not edit.\n"
        << "#include \"game/ui/JFontData.h\"\n\nnamespace {\n\n";
    for (int f = 0; f < 2; ++f)
        for (int variant = 0; variant < 2; ++variant) {
            std::vector<const Glyph*> list;
            for (const Glyph& g : fonts[f].glyphs) {
                const bool extraIcon = g.codePoint >= kIconBase[0] + kIconCountOtherLanguages0 &&
                                       g.codePoint < kIconBase[0] + std::uint32_t(kIconCount[0]);
                if (variant == 1 && extraIcon) continue;
                list.push_back(&g);
            }
            writeTable(out, "kFont" + std::to_string(f) + (variant ? "Other" : "Jp"), list, true);
        }
    for (int f = 2; f <= 5; ++f) {
        std::vector<const Glyph*> list;
        for (const Glyph& g : fonts[f].glyphs) list.push_back(&g);
        writeTable(out, "kFont" + std::to_string(f), list, true);
    }
    for (int s = 0; s < 17; ++s) {
        std::vector<const Glyph*> list;
        for (std::size_t i = styleStart[s]; i < styleStart[s + 1]; ++i) list.push_back(&fonts[6].glyphs[i]);
        writeTable(out, "kSubStyle" + std::to_string(s), list, false);
    }
    for (int variant = 0; variant < 2; ++variant) {
        const std::string v = variant ? "Other" : "Jp";
        const std::size_t iconsLeftOut = variant ? kIconCount[0] - kIconCountOtherLanguages0 : 0;
        out << "\nconst JFontTableSet kTables" << v << " = {\n    {\n";
        for (int f = 0; f < 6; ++f) {
            const std::string table = f < 2 ? "kFont" + std::to_string(f) + v : "kFont" + std::to_string(f);
            const std::size_t count = fonts[f].glyphs.size() - (f < 2 ? iconsLeftOut : 0);
            out << "        " << record(fonts[f], table, count) << ",\n";
        }
        out << "    },\n    " << record(fonts[6], "nullptr", 0) << ",\n    {\n";
        for (int s = 0; s < 17; ++s)
            out << "        "
                << record(fonts[6], "kSubStyle" + std::to_string(s), styleStart[s + 1] - styleStart[s])
                << ",\n";
        out << "    },\n};\n";
    }
    out << "\n}  // namespace\n\n"
        << "const JFontTableSet* JFont_generatedTables(int language) {\n"
        << "    switch (language) {\n"
        << "        case 1: case 2: case 4: case 5: case 6: return &kTablesOther;\n"
        << "        default: return &kTablesJp;\n"
        << "    }\n}\n";
    // Written only when it changed, so the library is not rebuilt for nothing.
    std::string old;
    if (std::ifstream prev{argv[2], std::ios::binary}) old.assign(std::istreambuf_iterator<char>(prev), {});
    if (old != out.str()) {
        std::ofstream file(argv[2], std::ios::binary);
        file << out.str();
        if (!file) return fail(argv[2], "cannot be written");
    }
    return 0;
}
