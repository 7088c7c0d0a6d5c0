#pragma once
// Frame-capture markers without a GPU tool attached: the user-defined
// annotation interface of a context and the two marker functions of the old
// runtime library. Headless, both record what they are sent, so tests (and a
// debug overlay) can read the marker stream back.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct GpuMarkerRecord {
    enum Kind : std::uint8_t { Begin, End };
    Kind kind;
    std::uint32_t colour;  // as the function was given it; 0 from the annotation interface
    std::u16string name;
};

// The annotation interface a context may offer.
class GpuAnnotation {
public:
    virtual ~GpuAnnotation() = default;
    // Nesting depth after the call.
    virtual int BeginEvent(const char16_t* name);
    virtual int EndEvent();
    std::vector<GpuMarkerRecord> records;

private:
    int depth_ = 0;
};

using GpuMarkerBeginFn = int (*)(std::uint32_t colour, const char16_t* name);
using GpuMarkerEndFn = int (*)();

// Looks the two marker functions up in the marker library, loading it on
// the first call; false (outputs untouched) when the library is absent.
bool LoadGpuMarkerFunctions(GpuMarkerBeginFn* begin, GpuMarkerEndFn* end);

// Test controls of the stand-in library: whether it can be loaded, how
// often it was, and what its functions were sent (the last 2048 to 4096
// calls, as for the annotation interface's own records).
void SetGpuMarkerLibraryAvailable(bool available);
int GpuMarkerLibraryLoads();
std::vector<GpuMarkerRecord>& GpuMarkerLibraryRecords();

}  // namespace platform
