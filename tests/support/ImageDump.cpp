#include "support/ImageDump.h"

#include <cstdio>
#include <filesystem>

#include "platform/GraphicsDeviceObjects.h"
#include "platform/GraphicsDeviceRaster.h"

namespace testsupport {

uint32_t RgbaImage::at(uint32_t x, uint32_t y) const {
    if (x >= width || y >= height) return 0;
    const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

RgbaImage readTarget(const platform::GpuTexture& texture) {
    RgbaImage image;
    const platform::GpuSubresource* s = texture.subresource(0);
    platform::GpuFormatInfo f;
    if (!s || !platform::gpuFormatInfo(texture.desc().format, &f) || f.blockSize != 1) return image;
    image.width = s->width;
    image.height = s->height;
    image.pixels.resize(size_t(s->width) * s->height * 4);
    for (uint32_t y = 0; y < s->height; ++y)
        for (uint32_t x = 0; x < s->width; ++x) {
            float c[4];
            platform::gpuDecodeColor(texture.desc().format,
                                     &s->bytes[size_t(y) * s->rowPitch + size_t(x) * f.blockBytes], c);
            for (int i = 0; i < 4; ++i) {
                const float v = c[i] < 0 ? 0 : c[i] > 1 ? 1 : c[i];
                image.pixels[(size_t(y) * s->width + x) * 4 + i] = uint8_t(v * 255.0f + 0.5f);
            }
        }
    return image;
}

std::string dumpPam(const RgbaImage& image, const std::string& name) {
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / "brisal-images";
    std::filesystem::create_directories(dir, ec);
    const std::string path = (dir / (name + ".pam")).string();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "";
    std::fprintf(f, "P7\nWIDTH %u\nHEIGHT %u\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", image.width,
                 image.height);
    std::fwrite(image.pixels.data(), 1, image.pixels.size(), f);
    std::fclose(f);
    return path;
}

}  // namespace testsupport
