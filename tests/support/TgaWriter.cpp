#include "support/TgaWriter.h"

#include <cstring>

namespace testsupport {
namespace {

void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

std::vector<std::uint8_t> writeTga(const TgaImage& image) {
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(image.id.size()));
    out.push_back(image.colourMapType);
    out.push_back(image.imageType);
    putU16(out, image.firstEntry);
    putU16(out, image.mapLength);
    out.push_back(image.mapEntryBits);
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, static_cast<std::uint16_t>(image.width));
    putU16(out, static_cast<std::uint16_t>(image.height));
    out.push_back(image.pixelBits);
    out.push_back(image.descriptor);
    out.insert(out.end(), image.id.begin(), image.id.end());
    out.insert(out.end(), image.map.begin(), image.map.end());
    out.insert(out.end(), image.data.begin(), image.data.end());
    return out;
}

std::vector<std::uint8_t> tgaRunLength(const std::vector<std::uint8_t>& pixels, std::uint32_t bpp) {
    std::vector<std::uint8_t> out;
    const std::size_t count = pixels.size() / bpp;
    auto same = [&](std::size_t a, std::size_t b) {
        return std::memcmp(pixels.data() + a * bpp, pixels.data() + b * bpp, bpp) == 0;
    };
    std::size_t i = 0;
    while (i < count) {
        std::size_t run = 1;
        while (i + run < count && run < 128 && same(i, i + run)) ++run;
        if (run >= 2) {
            out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), pixels.begin() + std::ptrdiff_t(i * bpp), pixels.begin() + std::ptrdiff_t((i + 1) * bpp));
            i += run;
            continue;
        }
        std::size_t literal = 1;
        while (i + literal < count && literal < 128 && !(i + literal + 1 < count && same(i + literal, i + literal + 1)))
            ++literal;
        out.push_back(static_cast<std::uint8_t>(literal - 1));
        out.insert(out.end(), pixels.begin() + std::ptrdiff_t(i * bpp),
                   pixels.begin() + std::ptrdiff_t((i + literal) * bpp));
        i += literal;
    }
    return out;
}

}  // namespace testsupport
