// The scene's shadow maps: the cascade mapper with its three texture pairs,
// the semi-static texture pair, and the shaders that read them.
#include "engine/core/Assert.h"
#include "engine/core/CSystem.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/shaders/CFocusedShadowMappers.h"
#include "framework/core/QVFramework.h"
#include "framework/core/QVHeapMgr.h"
#include "framework/shader/IShadowMapReferenceShader.h"
#include "framework/shader/QVShaderCoordinator.h"

namespace brisal {

namespace {

QVShadowMapManager* g_shadowMapManager = nullptr;

vexa::CTexture* const g_shadowMapNoTargets[QVShadowMapManager::kCascades] = {};

void shadowMapRelease(vexa::CTexture*& texture) {
    if (texture) texture->Release();
    texture = nullptr;
}

}  // namespace

QVShadowMapManager* QVShadowMapManager::Create() {
    // One manager: a second start-up keeps the first rather than losing it.
    if (g_shadowMapManager) {
        vexa::ReportAssertion("QVShadowMapManager", __LINE__, "brisal::QVShadowMapManager::Create");
        return g_shadowMapManager;
    }
    g_shadowMapManager = new QVShadowMapManager;
    return g_shadowMapManager;
}

QVShadowMapManager* QVShadowMapManager::instance() { return g_shadowMapManager; }

void QVShadowMapManager::Destroy() {
    delete g_shadowMapManager;
    g_shadowMapManager = nullptr;
}

QVShadowMapManager::Sizes QVShadowMapManager::sizesFor(int setting) {
    switch (setting) {
    case 0:
        return {{1200, 1200, 1024}, {1600, 1600, 1024}, 2048};
    case 2:
        return {{4096, 4096, 4096}, {4096, 4096, 4096}, 4096};
    case 3:
        return {{1, 1, 1}, {1, 1, 1}, 1};
    default:
        return {{2000, 2000, 1600}, {2400, 2400, 1600}, 2048};
    }
}

int QVShadowMapManager::readShadowSetting() {
    if (QVFramework* fw = QVFramework::instance()) shadowSetting = fw->getProfileInt("Graphics", "Shadow", 1);
    if (shadowSetting == 3) shadowsOff = true;
    return shadowSetting;
}

void QVShadowMapManager::setUpTargets() { readShadowSetting(); }

void QVShadowMapManager::Initialize() {
    CreateShadowMapper();
    CreateSemiStaticShadowMapperAndBuffer();
}

bool QVShadowMapManager::CreateShadowMapper() {
    vexa::IMemoryAllocator* allocator = nullptr;
    if (QVFramework* fw = QVFramework::instance())
        if (fw->heapManager) allocator = fw->heapManager->getAllocator(0);
    if (!allocator && vexa::CSystem::Get()) allocator = vexa::CSystem::Get()->GetAllocator();
    if (!cascadeMapper) cascadeMapper = vexa::CCascadeShadowMapper::Create(allocator);
    if (!cascadeMapper)
        vexa::ReportAssertion("QVShadowMapManager", __LINE__, "brisal::QVShadowMapManager::CreateShadowMapper");
    return cascadeMapper != nullptr;
}

void QVShadowMapManager::CreateSemiStaticShadowMapperAndBuffer() {
    static const char* const kWho = "brisal::QVShadowMapManager::CreateSemiStaticShadowMapperAndBuffer";
    vexa::CGraphicsDevice* dev = device ? device : QVFramework::instance() ? QVFramework::instance()->device : nullptr;
    const std::uint32_t size = sizesFor(readShadowSetting()).semiStatic;
    if (!semiStaticTexture && dev) semiStaticTexture = dev->CreateRenderTexture(size, size, 1, kShadowFormat, 0, false);
    if (!semiStaticTexture) vexa::ReportAssertion("QVShadowMapManager", __LINE__, kWho);
    if (!semiStaticDepth && dev) semiStaticDepth = dev->CreateRenderTexture(size, size, 1, kDepthFormat, 0, false);
    if (!semiStaticDepth) vexa::ReportAssertion("QVShadowMapManager", __LINE__, kWho);
    if (semiStaticMapper) semiStaticMapper->SetRenderTargets(&semiStaticTexture, &semiStaticDepth, 1);
}

bool QVShadowMapManager::CreateDefaultShadowMapRTT() {
    if (!CreateShadowMapRTT(kShadowFormat, kDepthFormat)) return false;
    if (cascadeMapper) cascadeMapper->SetRenderTargets(shadowTextures, depthTextures, kCascades);
    return true;
}

bool QVShadowMapManager::CreateShadowMapRTT(std::uint32_t shadowFormat, std::uint32_t depthFormat) {
    if (shadowFormat >= kNoFormat)
        vexa::ReportAssertion("QVShadowMapManager", __LINE__, "brisal::QVShadowMapManager::CreateShadowMapRTT");
    const Sizes sizes = sizesFor(readShadowSetting());
    return CreateShadowMapRTT(sizes.width, sizes.height, shadowFormat, depthFormat);
}

bool QVShadowMapManager::CreateShadowMapRTT(const std::uint32_t widths[kCascades],
                                            const std::uint32_t heights[kCascades], std::uint32_t shadowFormat,
                                            std::uint32_t depthFormat) {
    vexa::CGraphicsDevice* dev = device ? device : QVFramework::instance() ? QVFramework::instance()->device : nullptr;
    for (std::uint32_t i = 0; i < kCascades; ++i) {
        // A texture made before stays: it is never made twice.
        if (shadowTextures[i] || depthTextures[i])
            vexa::ReportAssertion("QVShadowMapManager", __LINE__, "brisal::QVShadowMapManager::CreateShadowMapRTT");
        if (shadowFormat < kNoFormat && !shadowTextures[i]) {
            shadowTextures[i] = dev ? dev->CreateRenderTexture(widths[i], heights[i], 1, shadowFormat, 0, false) : nullptr;
            if (!shadowTextures[i]) return false;
        }
        if (depthFormat < kNoFormat && !depthTextures[i]) {
            depthTextures[i] = dev ? dev->CreateRenderTexture(widths[i], heights[i], 1, depthFormat, 0, false) : nullptr;
            if (!depthTextures[i]) return false;
        }
    }
    return true;
}

bool QVShadowMapManager::RecreateShadowMapRTT(const std::uint32_t widths[kCascades],
                                              const std::uint32_t heights[kCascades]) {
    ReleaseShadowMapRTT();
    if (!CreateShadowMapRTT(widths, heights, kShadowFormat, kDepthFormat)) return false;
    if (cascadeMapper) cascadeMapper->SetRenderTargets(shadowTextures, depthTextures, kCascades);
    return true;
}

void QVShadowMapManager::ReleaseShadowMapRTT() {
    if (cascadeMapper) cascadeMapper->SetRenderTargets(g_shadowMapNoTargets, g_shadowMapNoTargets, kCascades);
    for (std::uint32_t i = 0; i < kCascades; ++i) {
        shadowMapRelease(shadowTextures[i]);
        shadowMapRelease(depthTextures[i]);
    }
}

void QVShadowMapManager::Terminate() {
    ReleaseShadowMapRTT();
    if (cascadeMapper) cascadeMapper->Release();
    cascadeMapper = nullptr;
    if (semiStaticMapper) {
        semiStaticMapper->SetRenderTargets(g_shadowMapNoTargets, g_shadowMapNoTargets, 1);
        semiStaticMapper->Release();
    }
    semiStaticMapper = nullptr;
    shadowMapRelease(semiStaticTexture);
    shadowMapRelease(semiStaticDepth);
}

void QVShadowMapManager::releaseTargets() { Terminate(); }
void QVShadowMapManager::setUpShaders() {}
void QVShadowMapManager::releaseShaders() { receivers.clear(); }
void QVShadowMapManager::releaseScreenResources() {}
void QVShadowMapManager::createScreenResources() {}

void QVShadowMapManager::RegisterReceiver(IShadowMapReferenceShader* receiver) {
    if (!receiver) return;
    receiver->SetOverallShadow(shadowValue);
    receiver->SetShadowMap(semiStaticTexture, semiStaticMapper, cascadeMapper);
    receiver->SetShadowMode(shadowMode);
    receivers.push_back(receiver);
}

void QVShadowMapManager::SetShadowValue(float value) {
    if (value == shadowValue) return;
    shadowValue = value;
    for (IShadowMapReferenceShader* r : receivers) r->SetOverallShadow(value);
}

void QVShadowMapManager::SetShadowMode(std::uint32_t mode) {
    const std::uint32_t effective = shadowsOff ? 0 : mode;
    if (effective == shadowMode) return;
    shadowMode = effective;
    for (IShadowMapReferenceShader* r : receivers) r->SetShadowMode(effective);
}

}  // namespace brisal
