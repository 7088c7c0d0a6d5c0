// Texture files: any bytes read whole, described only, and described then
// loaded, with and without level limits, on a fresh device each time.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/fs/CFileStreams.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTextureReader.h"
#include "support/G1tWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vexa::CGraphicsDevice* device = vexa::CreateGraphicsDevice(0, nullptr, nullptr);
    vexa::CMemoryInputStream stream;
    stream.Open(data, 0, size);
    if (vexa::CTextureContainer* c = device->CreateTextureFromStreamEx(&stream, 1, 6)) c->Release();
    stream.Open(data, 0, size);
    if (vexa::CTextureContainer* c = device->CreateTextureFromStream(&stream, size)) c->Release();
    stream.Open(data, 0, size);
    if (vexa::CTextureContainer* c = device->CreateTextureDescsFromStream(&stream, 0, vexa::kNoExponentLimit)) {
        stream.Open(data, 0, size);
        if (device->LoadTextureData(c, &stream)) c->Release();
    }
    device->Release();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using testsupport::G1tTexture;
    auto make = [](uint8_t type, uint8_t format, uint8_t exp, uint8_t mips, bool ext, uint32_t arraySize) {
        G1tTexture t;
        t.type = type;
        t.format = format;
        t.widthExp = t.heightExp = exp;
        t.depthExp = type == 2 ? 1 : 0;
        t.mips = mips;
        t.extended = ext;
        t.extendedSize = 20;
        t.arraySize = arraySize;
        t.width = t.height = 1u << exp;
        testsupport::fillG1tPixels(t, type);
        return t;
    };
    testsupport::G1tFile all;
    testsupport::appendG1tExtension(all.extensions, 1, 0, {3});
    all.textures = {make(0, 6, 3, 3, true, 0), make(1, 0, 2, 2, false, 0), make(2, 6, 2, 2, false, 0),
                    make(3, 8, 2, 1, true, 2), make(4, 1, 1, 1, true, 2)};
    all.textures[0].extensionCount = 1;
    testsupport::G1tFile old;
    old.version[0] = '0';
    old.version[1] = '3';
    old.textures = {make(0, 0, 2, 2, false, 0)};
    return {testsupport::writeG1t(all), testsupport::writeG1t(old)};
}
