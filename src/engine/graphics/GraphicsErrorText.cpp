#include "engine/graphics/GraphicsErrorText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/GraphicsDeviceObjects.h"

namespace vexa {

namespace {

struct ErrorText {
    uint32_t code;
    const char* text;
};

// The texts keep their original wording, spelling slips included: logs and
// tools match on them.
constexpr ErrorText kErrorTexts[] = {
    {0x887A0001u,
     "The application has made an erroneous API call that it had enough information to avoid. This error is "
     "intended to denote that the application should be altered to avoid the error. Use of the debug version of "
     "the DXGI.DLL will provide run-time debug output with further information."},
    {0x887A0002u,
     "The item requested was not found. For GetPrivateData calls, this means that the specified GUID had not "
     "been previously associated with the object."},
    {0x887A0003u, "The specified size of the destination buffer is too small to hold the requested data."},
    {0x887A0004u, "Unsupported."},
    {0x887A0005u, "Hardware device removed."},
    {0x887A0006u, "Device hung due to badly formed commands."},
    {0x887A0007u, "Device reset due to a badly formed commant."},
    {0x887A000Au, "Was still drawing."},
    {0x887A000Bu, "The requested functionality is not supported by the device or the driver."},
    {0x887A000Cu, "The requested functionality is not supported by the device or the driver."},
    {0x887A0022u, "The requested functionality is not supported by the device or the driver."},
    {0x887A0020u, "An internal driver error occurred."},
    {0x887A0021u,
     "The application attempted to perform an operation on an DXGI output that is only legal after the output "
     "has been claimed for exclusive owenership."},
    {0x887A0023u, "Remote desktop client disconnected."},
    {0x887A0024u, "Remote desktop client is out of memory."},
    {0x887C0001u, "There are too many unique state objects."},
    {0x887C0002u, "File not found"},
    {0x887C0003u, "Therea are too many unique view objects."},
    {0x887C0004u, "Deferred context requires Map-Discard usage pattern"},
    {0x087A0001u,
     "The target window or output has been occluded. The application should suspend rendering operations if "
     "possible."},
    {0x087A0002u, "Target window is clipped."},
    {0x087A0004u, ""},
    {0x087A0006u, ""},
    {0x087A0005u, "No access to desktop."},
    {0x087A0007u, "Display mode has changed"},
    {0x087A0008u, "Display mode is changing"},
};

}  // namespace

// No system message table exists here, so the fixed texts always answer.
char* GetGraphicsErrorText(int32_t code, char* buffer, uint32_t size) {
    if (!buffer || size == 0) return buffer;
    const char* text = "Unknown Error";
    for (const ErrorText& e : kErrorTexts)
        if (e.code == static_cast<uint32_t>(code)) {
            text = e.text;
            break;
        }
    const size_t n = std::min<size_t>(std::strlen(text), size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return buffer;
}

bool SetDebugObjectName(platform::GpuObject* object, const char* name) {
    if (!object || !name) return false;
    object->debugName.assign(name, std::strlen(name));
    return true;
}

bool SetDebugObjectNameF(platform::GpuObject* object, const char* format, ...) {
    if (!format) return false;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return false;
    return SetDebugObjectName(object, buffer);
}

uint32_t ToD3D11Filter(uint32_t mag, uint32_t min, uint32_t mip, bool comparison, float* maxLod) {
    float lod = std::numeric_limits<float>::max();
    uint32_t filter = 0;
    if (mag <= 2 && min <= 2 && mip <= 2) {
        if (mip == 0) lod = 0.0f;
        if (mag == 2 || min == 2)
            filter = 0x55;
        else
            filter = (min == 1 ? 0x10u : 0u) + (mag == 1 ? 0x04u : 0u) + (mip == 2 ? 0x01u : 0u);
    }
    if (comparison) filter += 0x80;
    if (maxLod) *maxLod = lod;
    return filter;
}

}  // namespace vexa
