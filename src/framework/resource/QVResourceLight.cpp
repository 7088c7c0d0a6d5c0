#include "framework/resource/QVResourceLight.h"

#include "framework/resource/QVSectionReader.h"
#include "framework/scene/QVClusteredShading.h"

namespace brisal {

namespace {
constexpr float kDefaultRange = 1000.0f;
}

QVResourceLight* QVResourceLight::CreateLight(vexa::IInputStream* stream, vexa::IMemoryAllocator* allocator,
                                              std::uint64_t size) {
    QVSectionReader reader(stream, size, "brisal::QVResourceLight::CreateLight");
    if (!allocator) allocator = resourceHeap(1);
    QVResourceLight* light = vexa::NewObject<QVResourceLight>(allocator, kResourceAllocTag, allocator);
    if (!light) {
        reader.finish();
        return nullptr;
    }
    std::int32_t count = 0;
    bool ok = reader.readI32(count, "light count");
    if (ok && count > 0) {
        ok = reader.fits(static_cast<std::uint32_t>(count), kRecordSize, "light points");
        if (ok) light->points.reserve(static_cast<std::uint32_t>(count));
        for (std::int32_t i = 0; ok && i < count; ++i) {
            LightDataPoint p;
            ok = reader.read(&p, kRecordSize, "light point");
            if (!ok) break;
            if (p.range <= 0.0f) p.range = kDefaultRange;
            light->points.push_back(p);
        }
    }
    reader.finish();
    if (!ok) {
        light->Release();
        return nullptr;
    }
    return light;
}

void QVResourceLight::Destroy() { destroyTypedResource(this); }

void QVResourceLight::addPoint(const LightDataPoint& p, float scale, const float offset[3]) const {
    const Vector4 position{p.position[0] + offset[0], p.position[1] + offset[1], p.position[2] + offset[2],
                           0.0f};
    const Vector4 colour{p.colour[0] * scale, p.colour[1] * scale, p.colour[2] * scale, 0.0f};
    QVClusteredShading::setFieldPointLights(position, p.range, colour, p.exponent, p.ratio);
}

void QVResourceLight::addPointLights(std::int32_t mode, const float offset[3]) const {
    QVClusteredShading::lockFieldPointLights();
    QVClusteredShading::clearFieldPointLights();
    for (const LightDataPoint& p : points) {
        const bool take = mode == 0   ? (p.kind == 0 || p.kind == 1)
                          : mode == 1 ? (p.kind == 0 || p.kind == 2)
                                      : true;
        if (take) addPoint(p, 1.0f, offset);
    }
    QVClusteredShading::unlockFieldPointLights();
}

void QVResourceLight::addPointLightsBlended(float blend, std::int32_t mode, const float offset[3]) const {
    if (blend >= 1.0f) {
        addPointLights(mode, offset);
        return;
    }
    const float kind1 = mode == 0 ? blend : 1.0f - blend;
    const float kind2 = mode == 0 ? 1.0f - blend : blend;
    QVClusteredShading::lockFieldPointLights();
    QVClusteredShading::clearFieldPointLights();
    for (const LightDataPoint& p : points)
        addPoint(p, p.kind == 1 ? kind1 : p.kind == 2 ? kind2 : 1.0f, offset);
    QVClusteredShading::unlockFieldPointLights();
}

void LightColourScaler::operator()(const LightDataPoint& point, float out[4]) const {
    const float scale = point.kind == 1 ? kind1_ : point.kind == 2 ? kind2_ : 1.0f;
    for (int i = 0; i < 3; ++i) out[i] = point.colour[i] * scale;
    out[3] = 0.0f;
}

bool isLightOfFirstSet(const LightDataPoint& point) { return point.kind == 0 || point.kind == 1; }
bool isLightOfSecondSet(const LightDataPoint& point) { return point.kind == 0 || point.kind == 2; }

}  // namespace brisal
