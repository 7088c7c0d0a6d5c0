#include "support/HeightMapWriter.h"

#include <cmath>
#include <cstring>

namespace testsupport {

namespace {
void putBytes(std::vector<std::uint8_t>& out, const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}
}  // namespace

std::uint32_t quantizeHeight(float h, float minimum, float maximum) {
    const double q = std::trunc((h - minimum) / (maximum - minimum) * 16777215.0);
    if (!(q > 0.0)) return 0;
    return q > 16777215.0 ? 16777215u : static_cast<std::uint32_t>(q);
}

std::vector<std::uint8_t> writeHeightMap(const HeightMapImage& image) {
    std::vector<std::uint8_t> out;
    const std::uint64_t vertices = static_cast<std::uint64_t>(image.width + 1) * (image.height + 1);
    const std::uint32_t size =
        image.forgeSize ? image.forgedSize : static_cast<std::uint32_t>(vertices * 4 + 32);
    const std::uint32_t reserved = 0;
    const std::uint16_t w = static_cast<std::uint16_t>(image.width),
                        h = static_cast<std::uint16_t>(image.height);
    putBytes(out, "_MHV", 4);
    putBytes(out, "0100", 4);
    putBytes(out, &reserved, 4);
    putBytes(out, &size, 4);
    putBytes(out, &w, 2);
    putBytes(out, &h, 2);
    putBytes(out, &image.cellSize, 4);
    putBytes(out, &image.minimum, 4);
    putBytes(out, &image.maximum, 4);
    // A forged header over a huge grid gets no samples: the reader must not
    // need them to refuse it.
    if (vertices > (1u << 20)) return out;
    for (std::uint64_t i = 0; i < vertices; ++i) {
        const float hv = i < image.heights.size() ? image.heights[i] : image.minimum;
        const std::uint32_t a = i < image.attributes.size() ? image.attributes[i] : 0;
        const std::uint32_t sample = (quantizeHeight(hv, image.minimum, image.maximum) << 8) | a;
        putBytes(out, &sample, 4);
    }
    return out;
}

}  // namespace testsupport
