// uitexgen: turns a readable picture source into a ".g1t" texture file of
// 8-bit RGBA textures, one per "texture" block, in block order.
//
// Source form (one statement a line, '#' starts a comment line):
//   key <char> <rrggbbaa>     colour of a picture character (hex)
//   texture <width> <height>  starts a texture; sizes are powers of two
//   row <characters>          one row of the current texture, top first
// Every texture needs exactly <height> rows of exactly <width> characters,
// each of them a defined key.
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
constexpr std::uint32_t kMaxExponent = 12;

struct Picture {
    std::uint32_t width = 0, height = 0;
    std::vector<std::string> rows;
    int line = 0;
};

int fail(const std::string& where, const std::string& what) {
    std::fprintf(stderr, "uitexgen: %s: %s\n", where.c_str(), what.c_str());
    return 1;
}

bool exponentOf(std::uint32_t size, std::uint8_t& exp) {
    for (std::uint32_t e = 0; e <= kMaxExponent; ++e)
        if (size == (1u << e)) {
            exp = std::uint8_t(e);
            return true;
        }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: uitexgen <source> <output.g1t>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) return fail(argv[1], "cannot be read");
    std::map<char, std::uint32_t> keys;
    std::vector<Picture> pictures;
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
        ++lineNo;
        const std::string at = std::string(argv[1]) + ":" + std::to_string(lineNo);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == '#') continue;
        std::istringstream line(text);
        std::string word;
        line >> word;
        if (word == "key") {
            std::string ch, rgba;
            line >> ch >> rgba;
            if (ch.size() != 1 || rgba.size() != 8)
                return fail(at, "key needs one character and eight hex digits");
            char* end = nullptr;
            const unsigned long v = std::strtoul(rgba.c_str(), &end, 16);
            if (*end != '\0') return fail(at, "bad colour " + rgba);
            keys[ch[0]] = std::uint32_t(v);
        } else if (word == "texture") {
            Picture p;
            line >> p.width >> p.height;
            p.line = lineNo;
            std::uint8_t e;
            if (!line || !exponentOf(p.width, e) || !exponentOf(p.height, e))
                return fail(at, "texture sizes must be powers of two up to 4096");
            pictures.push_back(p);
        } else if (word == "row") {
            if (pictures.empty()) return fail(at, "row before any texture");
            const std::size_t start = text.find("row") + 4;
            const std::string row = start <= text.size() ? text.substr(start) : std::string();
            Picture& p = pictures.back();
            if (row.size() != p.width)
                return fail(at, "row is not " + std::to_string(p.width) + " characters");
            if (p.rows.size() == p.height) return fail(at, "more rows than the texture's height");
            for (char c : row)
                if (!keys.count(c)) return fail(at, std::string("undefined key '") + c + "'");
            p.rows.push_back(row);
        } else {
            return fail(at, "unknown statement " + word);
        }
    }
    if (pictures.empty()) return fail(argv[1], "no texture");

    testsupport::G1tFile file;
    for (const Picture& p : pictures) {
        if (p.rows.size() != p.height)
            return fail(std::string(argv[1]) + ":" + std::to_string(p.line),
                        "fewer rows than the texture's height");
        testsupport::G1tTexture t;
        t.format = kFormatRGBA8;
        exponentOf(p.width, t.widthExp);
        exponentOf(p.height, t.heightExp);
        for (const std::string& row : p.rows)
            for (char c : row) {
                const std::uint32_t rgba = keys[c];
                for (int shift : {24, 16, 8, 0}) t.pixels.push_back(std::uint8_t(rgba >> shift));
            }
        file.textures.push_back(std::move(t));
    }
    const std::vector<std::uint8_t> bytes = testsupport::writeG1t(file);
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) return fail(argv[2], "cannot be written");
    return 0;
}
