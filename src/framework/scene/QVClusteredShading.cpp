#include "framework/scene/QVClusteredShading.h"

#include <cmath>
#include <cstring>

#include "engine/core/Assert.h"
#include "engine/graphics/CDisplayList.h"

namespace brisal {

namespace {

struct ClusterState {
    QVClusteredShading::LightBuffers mapped{};
    QVClusteredShading::LightBuffers uploaded{};
    std::uint32_t count = 0;
    std::uint32_t uploads = 0;
    bool locked = false;
};

ClusterState& clusterState() {
    static ClusterState s;
    return s;
}

const float kDefaultRatio = std::sqrt(1.0f / 6.0f);
constexpr float kDefaultExponent = 3.0f;

}  // namespace

void QVClusteredShading::lockFieldPointLights() { clusterState().locked = true; }

void QVClusteredShading::clearFieldPointLights() {
    ClusterState& s = clusterState();
    std::memset(&s.mapped, 0, sizeof s.mapped);
    s.count = 0;
}

void QVClusteredShading::setFieldPointLights(const Vector4& position, float range, const Vector4& colour,
                                             float exponent, float ratio) {
    ClusterState& s = clusterState();
    if (!VEXA_SUPER_WARNING(s.count < kMaxFieldPointLights, "Clustered shading point lights num is over!"))
        return;
    if (ratio < 0.0f) ratio = kDefaultRatio;
    if (exponent < 0.0f) exponent = kDefaultExponent;
    const std::uint32_t i = s.count;
    s.mapped.positionRange[i] = Vector4{position.x, position.y, position.z, range};
    s.mapped.colourAttenuation[i] = Vector4{colour.x, colour.y, colour.z, 0.0f};
    const float inv = 1.0f / (range * ratio);
    s.mapped.attenuation[i][0] = inv * inv;
    s.mapped.attenuation[i][1] = exponent + 1.0f;
    s.mapped.clusterBits[i / 32] |= 1u << (i % 32);
    s.count = i + 1;
}

void QVClusteredShading::unlockFieldPointLights() {
    ClusterState& s = clusterState();
    s.uploaded = s.mapped;
    ++s.uploads;
    s.locked = false;
}

std::uint32_t QVClusteredShading::fieldPointLightCount() { return clusterState().count; }
bool QVClusteredShading::isLocked() { return clusterState().locked; }
const QVClusteredShading::LightBuffers& QVClusteredShading::uploadedBuffers() { return clusterState().uploaded; }
std::uint32_t QVClusteredShading::uploadCount() { return clusterState().uploads; }

namespace {
QVClusteredShading::StencilTest& clusteredStencilSetting() {
    static QVClusteredShading::StencilTest setting;
    return setting;
}
}  // namespace

void QVClusteredShading::setStencilTest(vexa::CDisplayList* list, bool enabled, std::uint32_t comparison,
                                        std::uint32_t reference, std::uint32_t readMask,
                                        std::uint32_t passOperation) {
    StencilTest& s = clusteredStencilSetting();
    s = {enabled, comparison, reference, readMask, passOperation};
    applyStencilTest(list, s);
}

const QVClusteredShading::StencilTest& QVClusteredShading::getStencilTest() { return clusteredStencilSetting(); }

void QVClusteredShading::applyStencilTest(vexa::CDisplayList* list, const StencilTest& test) {
    if (!list) return;
    if (!test.enabled) {
        list->SetStencilEnable(false);
        list->SetStencilWriteMask(0);
        return;
    }
    list->SetStencilEnable(true);
    list->SetStencilWriteMask(test.passOperation > 0 ? 255 : 0);
    list->SetStencilFunc(test.comparison, test.reference, test.readMask);
    list->SetStencilOps(0, 0, test.passOperation);
}

}  // namespace brisal
