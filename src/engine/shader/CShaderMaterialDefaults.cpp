// The default values a program's material block gives its parameters,
// written by name into whichever of the shader's sets holds each one.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "engine/shader/CShaderProgram.h"

namespace vexa {

namespace {
constexpr std::uint32_t kMaterialVersion4000 = 0x30303034;  // "4000"
constexpr std::uint32_t kMaterialVersion5000 = 0x30303035;  // "5000"
// Integer, boolean, float4 and matrix defaults are staged in 16 float4 rows.
constexpr std::uint32_t kStagingFloats = 64;

std::uint32_t defaultsWord(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
}  // namespace

bool CShader::ApplyMaterialDefaults() {
    if (!program) return false;
    const std::uint32_t offset = program->Word(ShaderProgramHeader::kMaterialBlock);
    if (!offset) return false;
    const auto* block = static_cast<const std::uint8_t*>(program->At(offset));
    const std::uint32_t version = defaultsWord(block + 4);
    if (version != kMaterialVersion4000 && version != kMaterialVersion5000) return false;
    // The loader checked every record, name and default run of the block.
    const std::uint32_t count = defaultsWord(block + 0x08);
    const std::uint8_t* table = block + defaultsWord(block + 0x14);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* record = table + defaultsWord(table + 4 * i);
        if (defaultsWord(record) & 0x8) continue;
        const std::uint32_t defaults = defaultsWord(record + 0x20);
        if (!defaults) continue;
        const std::uint32_t type = defaultsWord(record + 4) & 0xFF;
        const std::uint32_t n = defaultsWord(record + 8) & 0xFFFF;
        const std::uint32_t elements = n ? n : 1;
        const char* name = reinterpret_cast<const char*>(record + defaultsWord(record + 0x10));
        const std::uint8_t* stored = record + defaults;
        alignas(16) std::uint32_t staged[kStagingFloats];
        switch (type) {
            case kParamInt:
            case kParamBool: {
                if (elements > kStagingFloats) continue;  // longer than the staging rows: refused
                for (std::uint32_t k = 0; k < elements; ++k) {
                    float f;
                    std::memcpy(&f, stored + 4 * k, 4);
                    const std::int32_t v = std::isfinite(f) && std::fabs(f) < 2147483648.0f ? std::int32_t(f) : 0;
                    std::memcpy(&staged[k], &v, 4);
                }
                SetParameterByName(name, type, n, staged);
                break;
            }
            case kParamFloat4:
                if (elements * 4 > kStagingFloats) continue;
                std::memcpy(staged, stored, elements * 16);
                SetParameterByName(name, type, n, staged);
                break;
            case kParamMatrix:
                if (elements * 16 > kStagingFloats) continue;
                if (n == 0) {
                    // A single matrix stores one row, which becomes each row.
                    for (int r = 0; r < 4; ++r) std::memcpy(staged + 4 * r, stored, 16);
                } else {
                    std::memcpy(staged, stored, elements * 64);
                }
                SetParameterByName(name, type, n, staged);
                break;
            default:
                SetParameterByName(name, type, n, stored);
                break;
        }
    }
    return true;
}

}  // namespace vexa
