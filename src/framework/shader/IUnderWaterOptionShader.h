#pragma once
// What a shader with the under-water option takes from the frame code: the
// environment's under-water transparency record.
#include <cstdint>

namespace brisal {

// The environment's under-water transparency: on (non-zero) or off, then
// the three transparency distances.
struct QVUnderWaterTransparency {
    std::uint32_t enabled = 0;
    float t[3] = {};
};

class IUnderWaterOptionShader {
public:
    virtual ~IUnderWaterOptionShader() = default;
    virtual void SetUnderWaterTransparency(const QVUnderWaterTransparency* record) = 0;
};

}  // namespace brisal
