// TGA images: any bytes decoded in every channel order into a buffer of
// the stated size (small images only, to keep runs quick).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/graphics/TgaImageReader.h"
#include "support/TgaWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (uint32_t order = 0; order < 4; ++order) {
        vexa::CMemoryInputStream stream;
        stream.Open(data, 0, size);
        vexa::CTgaImageReader reader;
        if (!reader.OpenImage(&stream, false)) return 0;
        const uint64_t w = uint64_t(reader.Header().width), h = uint64_t(reader.Header().height);
        if (w * h > (1u << 16)) return 0;
        std::vector<uint8_t> out(size_t(w * h * 4));
        reader.DecodeImage(out.data(), out.size(), uint32_t(w * 4), order);
    }
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    testsupport::TgaImage image;
    image.width = 4;
    image.height = 2;
    std::vector<uint8_t> raw;
    for (int i = 0; i < 8; ++i) raw.insert(raw.end(), {uint8_t(i / 3), 2, 3});
    image.data = raw;
    seeds.push_back(testsupport::writeTga(image));
    image.imageType = 10;
    image.descriptor = 0x30;
    image.data = testsupport::tgaRunLength(raw, 3);
    seeds.push_back(testsupport::writeTga(image));
    image.imageType = 9;
    image.colourMapType = 1;
    image.mapLength = 2;
    image.mapEntryBits = 32;
    image.pixelBits = 8;
    image.map = {1, 2, 3, 4, 5, 6, 7, 8};
    image.data = testsupport::tgaRunLength({0, 0, 1, 1, 0, 1, 0, 0}, 1);
    seeds.push_back(testsupport::writeTga(image));
    image.imageType = 3;
    image.colourMapType = 0;
    image.map.clear();
    image.mapLength = 0;
    image.data.assign(8, 0x40);
    seeds.push_back(testsupport::writeTga(image));
    return seeds;
}
