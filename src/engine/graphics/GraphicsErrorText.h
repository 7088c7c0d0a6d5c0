#pragma once
// Small services of the device layer: the text of a graphics result code,
// debug names on GPU objects, and the translation of the engine's sampler
// filter codes into the GPU's filter value.
#include <cstdint>

namespace platform {
class GpuObject;
}

namespace vexa {

// Fills `buffer` (capacity `size`, at least 1) and returns it. The text is
// cut to the buffer; a code without a text gives "Unknown Error".
char* GetGraphicsErrorText(int32_t code, char* buffer, uint32_t size);

// The object's debug name; false for a null object or name.
bool SetDebugObjectName(platform::GpuObject* object, const char* name);
// printf rules into a 1024-byte buffer, cut to it.
bool SetDebugObjectNameF(platform::GpuObject* object, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Filter codes: magnification and minification 0 point, 1 linear, 2
// anisotropic; mip 0 none, 1 point, 2 linear. `maxLod` receives the largest
// level of detail the filter may sample (0 without mips).
uint32_t ToD3D11Filter(uint32_t mag, uint32_t min, uint32_t mip, bool comparison, float* maxLod);

}  // namespace vexa
