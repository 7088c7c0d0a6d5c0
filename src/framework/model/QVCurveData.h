#pragma once
// The table of authored curve shapes that curves can follow in place of a
// built-in easing: a fixed number of entries read once at boot from
// "Saves/curve/curve_data.xml" and shared by every thread afterwards.
#include <cstdint>

namespace brisal {

class QVCurveData {
public:
    static constexpr int kPointCount = 16;
    // Entries of the boot table; curve numbers 1..kCurveCount-1 name them.
    static constexpr int32_t kCurveCount = 72;
    static constexpr const char* kBootPath = "Saves/curve/curve_data.xml";

    struct EnvelopeData {
        float point;
        int32_t frame;
        int32_t liner;  // key type: 0 spline, 1 linear, 2 step
    };

    struct LinkerData {
        EnvelopeData points[kPointCount];
        float initData;
        int32_t num;  // keys used, 1..16; 0 marks an empty entry
        int32_t bLoop;
        int32_t offset;
    };

    // Replaces the table with one read from `path` ("ROOT:" relative). The
    // table becomes visible to getCurve only once the file has been read.
    // True even when the file could not be read (the table stays empty).
    static bool initialize(const char* path, int32_t count);
    // Fills the present table; false when the file cannot be opened or has
    // no root element.
    static bool load(const char* path);
    // Writes every entry, all 16 points each.
    static bool save(const char* path);
    // Waits until a table is published, then the entry or null. Without a
    // table after release it answers null at once.
    static const LinkerData* getCurve(int32_t index);
    static bool release();
    static int32_t getCount();
};

}  // namespace brisal
