#pragma once
// Light resource: the placed point lights of a field (section 8 of the field
// data container), handed to the clustered-shading light list by kind, with
// an optional cross-fade between the two alternative sets (kinds 1 and 2).
#include <cstdint>

#include "framework/core/QVContainers.h"
#include "framework/resource/QVResourceBase.h"

namespace vexa {
class IInputStream;
}

namespace brisal {

// 40 bytes, the same in the file and in memory.
struct LightDataPoint {
    float position[3];
    float colour[3];
    float range;     // 0 or less in the file becomes 1000
    float ratio;     // falloff ratio
    float exponent;  // falloff exponent
    std::uint32_t kind;
};
static_assert(sizeof(LightDataPoint) == 40, "light record is 40 bytes");

// The light debug display's colour of a point: its colour with w 0, kinds 1
// and 2 (the two alternative sets) scaled by their own factors.
class LightColourScaler {
public:
    LightColourScaler(float kind1Scale, float kind2Scale) : kind1_(kind1Scale), kind2_(kind2Scale) {}
    // The two forms the display uses: the first factor for kind 2 and the
    // second for kind 1, or the reverse.
    static LightColourScaler firstForKind2(float first, float second) { return {second, first}; }
    static LightColourScaler firstForKind1(float first, float second) { return {first, second}; }
    void operator()(const LightDataPoint& point, float out[4]) const;

private:
    float kind1_, kind2_;
};

// The light debug display's filters: the points of set 0 (kinds 0 and 1)
// and of set 1 (kinds 0 and 2).
bool isLightOfFirstSet(const LightDataPoint& point);
bool isLightOfSecondSet(const LightDataPoint& point);

class QVResourceLight : public vexa::CResource {
public:
    static constexpr std::uint32_t kRecordSize = 40;

    // An empty light list; `owner` is the allocator the object and its
    // list come from.
    explicit QVResourceLight(vexa::IMemoryAllocator* owner) : allocator(owner) {}

    // Section of `size` bytes: i32 count, then count records. Null allocator:
    // heap 1. Null when the object cannot be allocated or the count does not
    // fit the section (reported); the stream is left at the section's end.
    static QVResourceLight* CreateLight(vexa::IInputStream* stream, vexa::IMemoryAllocator* allocator,
                                        std::uint64_t size);

    void Destroy() override;

    // Mode 0: kinds 0 and 1; mode 1: kinds 0 and 2; else every point.
    void addPointLights(std::int32_t mode, const float offset[3]) const;
    // blend >= 1: as addPointLights. Otherwise every point, kinds 1 and 2
    // scaled by blend and 1 - blend (mode 0) or the reverse (mode 1).
    void addPointLightsBlended(float blend, std::int32_t mode, const float offset[3]) const;

    QVVector<LightDataPoint> points;
    vexa::IMemoryAllocator* allocator = nullptr;

private:
    void addPoint(const LightDataPoint& p, float scale, const float offset[3]) const;
};

}  // namespace brisal
