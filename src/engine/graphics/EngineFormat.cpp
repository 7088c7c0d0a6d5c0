#include "engine/graphics/EngineFormat.h"

namespace vexa {

namespace {

// GPU format numbers (the display output's numbering).
enum : uint32_t {
    R32G32B32A32_TYPELESS = 1, R32G32B32A32_FLOAT = 2,
    R16G16B16A16_TYPELESS = 9, R16G16B16A16_FLOAT = 10, R16G16B16A16_UNORM = 11,
    R32G32_TYPELESS = 15, R32G32_FLOAT = 16,
    R32G8X24_TYPELESS = 19, D32_FLOAT_S8X24_UINT = 20, R32_FLOAT_X8X24_TYPELESS = 21,
    R10G10B10A2_UNORM = 24, R11G11B10_FLOAT = 26,
    R8G8B8A8_TYPELESS = 27, R8G8B8A8_UNORM = 28, R8G8B8A8_UNORM_SRGB = 29, R8G8B8A8_UINT = 30,
    R16G16_TYPELESS = 33, R16G16_FLOAT = 34, R16G16_UNORM = 35,
    R32_TYPELESS = 39, D32_FLOAT = 40, R32_FLOAT = 41,
    R24G8_TYPELESS = 44, D24_UNORM_S8_UINT = 45, R24_UNORM_X8_TYPELESS = 46,
    R8G8_TYPELESS = 48, R8G8_UNORM = 49, R8G8_UINT = 50,
    R16_TYPELESS = 53, R16_FLOAT = 54, D16_UNORM = 55, R16_UNORM = 56,
    R8_UNORM = 61, A8_UNORM = 65,
    BC1_TYPELESS = 70, BC1_UNORM = 71, BC1_UNORM_SRGB = 72,
    BC2_TYPELESS = 73, BC2_UNORM = 74, BC2_UNORM_SRGB = 75,
    BC3_TYPELESS = 76, BC3_UNORM = 77, BC3_UNORM_SRGB = 78,
    BC4_TYPELESS = 79, BC4_UNORM = 80, BC5_TYPELESS = 82, BC5_UNORM = 83,
    B5G6R5_UNORM = 85, B5G5R5A1_UNORM = 86, B8G8R8X8_UNORM = 88,
    B8G8R8A8_UNORM = 87, B8G8R8A8_TYPELESS = 90, B8G8R8A8_UNORM_SRGB = 91,
    B8G8R8X8_TYPELESS = 92, B8G8R8X8_UNORM_SRGB = 93,
    BC6H_TYPELESS = 94, BC6H_UF16 = 95,
    BC7_TYPELESS = 97, BC7_UNORM = 98, BC7_UNORM_SRGB = 99,
};

struct Row {
    uint8_t codes[4];  // 0xFF ends the list
    EngineFormatInfo info;
};

constexpr uint8_t X = 0xFF;
// Targets equal to the view formats unless the row says otherwise.
constexpr Row kRows[] = {
    {{0, 9, X, X}, {R8G8B8A8_TYPELESS, R8G8B8A8_UNORM, R8G8B8A8_UNORM_SRGB, R8G8B8A8_UNORM, R8G8B8A8_UNORM_SRGB, 32}},
    {{1, 10, X, X}, {B8G8R8A8_TYPELESS, B8G8R8A8_UNORM, B8G8R8A8_UNORM_SRGB, B8G8R8A8_UNORM, B8G8R8A8_UNORM_SRGB, 32}},
    {{2, 11, X, X}, {R32_TYPELESS, R32_FLOAT, 0, R32_FLOAT, 0, 32}},
    {{3, 12, X, X}, {R16G16B16A16_TYPELESS, R16G16B16A16_FLOAT, 0, R16G16B16A16_FLOAT, 0, 64}},
    {{4, 13, X, X}, {R32G32B32A32_TYPELESS, R32G32B32A32_FLOAT, 0, R32G32B32A32_FLOAT, 0, 128}},
    {{5, 19, X, X}, {R24G8_TYPELESS, R24_UNORM_X8_TYPELESS, 0, D24_UNORM_S8_UINT, 0, 32}},
    {{6, 16, 89, 96}, {BC1_TYPELESS, BC1_UNORM, BC1_UNORM_SRGB, BC1_UNORM, BC1_UNORM_SRGB, 4}},
    {{7, 17, 90, 97}, {BC2_TYPELESS, BC2_UNORM, BC2_UNORM_SRGB, BC2_UNORM, BC2_UNORM_SRGB, 8}},
    {{8, 18, 91, 98}, {BC3_TYPELESS, BC3_UNORM, BC3_UNORM_SRGB, BC3_UNORM, BC3_UNORM_SRGB, 8}},
    {{15, 24, X, X}, {A8_UNORM, A8_UNORM, 0, A8_UNORM, 0, 8}},
    {{20, 21, X, X}, {R16_TYPELESS, R16_UNORM, 0, D16_UNORM, 0, 16}},
    {{22, 23, X, X}, {R16_TYPELESS, R16_UNORM, 0, R16_UNORM, 0, 16}},
    {{25, 28, X, X}, {B5G6R5_UNORM, B5G6R5_UNORM, 0, B5G6R5_UNORM, 0, 16}},
    {{26, 29, X, X}, {B5G5R5A1_UNORM, B5G5R5A1_UNORM, 0, B5G5R5A1_UNORM, 0, 16}},
    {{33, 34, X, X}, {B8G8R8X8_TYPELESS, B8G8R8X8_UNORM, B8G8R8X8_UNORM_SRGB, B8G8R8X8_UNORM, B8G8R8X8_UNORM_SRGB, 32}},
    {{35, X, X, X}, {R16G16_TYPELESS, R16G16_UNORM, 0, R16G16_UNORM, 0, 32}},
    {{36, X, X, X}, {R16G16_TYPELESS, R16G16_UNORM, 0, R16G16_UNORM, 0, 0}},
    {{42, 114, X, X}, {R8_UNORM, R8_UNORM, 0, R8_UNORM, 0, 8}},
    {{64, 66, X, X}, {R10G10B10A2_UNORM, R10G10B10A2_UNORM, 0, R10G10B10A2_UNORM, 0, 32}},
    {{65, 67, X, X}, {R16G16B16A16_TYPELESS, R16G16B16A16_UNORM, 0, R16G16B16A16_UNORM, 0, 64}},
    {{70, 115, X, X}, {R8G8_UNORM, R8G8_UNORM, 0, R8G8_UNORM, 0, 16}},
    {{76, 77, X, X}, {R32G32_TYPELESS, R32G32_FLOAT, 0, R32G32_FLOAT, 0, 64}},
    {{78, 79, X, X}, {R32_TYPELESS, R32_FLOAT, 0, D32_FLOAT, 0, 32}},
    {{92, 99, X, X}, {BC4_TYPELESS, BC4_UNORM, 0, BC4_UNORM, 0, 4}},
    {{93, 100, X, X}, {BC5_TYPELESS, BC5_UNORM, 0, BC5_UNORM, 0, 8}},
    {{94, 101, X, X}, {BC6H_TYPELESS, BC6H_UF16, 0, BC6H_UF16, 0, 8}},
    {{95, 102, X, X}, {BC7_TYPELESS, BC7_UNORM, BC7_UNORM_SRGB, BC7_UNORM, BC7_UNORM_SRGB, 8}},
    {{103, 116, X, X}, {R8G8B8A8_TYPELESS, R8G8B8A8_UINT, 0, R8G8B8A8_UINT, 0, 32}},
    {{104, 117, X, X}, {R8G8_TYPELESS, R8G8_UINT, 0, R8G8_UINT, 0, 16}},
    {{105, 118, X, X}, {R16G16_TYPELESS, R16G16_FLOAT, 0, R16G16_FLOAT, 0, 32}},
    {{106, 119, X, X}, {R16_TYPELESS, R16_FLOAT, 0, R16_FLOAT, 0, 16}},
    {{107, 120, X, X}, {R11G11B10_FLOAT, R11G11B10_FLOAT, 0, R11G11B10_FLOAT, 0, 32}},
    {{108, X, X, X}, {R32G8X24_TYPELESS, R32_FLOAT_X8X24_TYPELESS, 0, D32_FLOAT_S8X24_UINT, 0, 64}},
    // Bits per pixel without a GPU format.
    {{27, 30, X, X}, {0, 0, 0, 0, 0, 16}},
    {{31, 32, X, X}, {0, 0, 0, 0, 0, 32}},
};

}  // namespace

EngineFormatInfo GetEngineFormat(uint32_t code) {
    for (const Row& r : kRows)
        for (uint8_t c : r.codes)
            if (c != X && c == code) return r.info;
    return {};
}

uint32_t EngineFormatBits(uint32_t code) { return GetEngineFormat(code).bitsPerPixel; }

bool IsDepthEngineFormat(uint32_t code) {
    switch (code) {
        case 5: case 19: case 20: case 21: case 31: case 32: case 47: case 48:
        case 74: case 75: case 78: case 79: case 108: case 109: case 110: case 121:
            return true;
        default:
            return false;
    }
}

bool HasStencilEngineFormat(uint32_t code) { return code == 5 || code == 19 || code == 108 || code == 109; }

}  // namespace vexa
