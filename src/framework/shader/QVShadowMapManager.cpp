// The scene's shadow maps: the cascade mapper with its three texture pairs,
// the semi-static texture pair, and the shaders that read them.
#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/CSystem.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/shader/CShadowProjection.h"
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

vexa::IMemoryAllocator* shadowMapAllocator() {
    vexa::IMemoryAllocator* allocator = nullptr;
    if (QVFramework* fw = QVFramework::instance())
        if (fw->heapManager) allocator = fw->heapManager->getAllocator(0);
    if (!allocator && vexa::CSystem::Get()) allocator = vexa::CSystem::Get()->GetAllocator();
    return allocator;
}

// Device comparison, stencil and cull codes of the caster state.
constexpr std::uint32_t kShadowMapCmpLessEqual = 3, kShadowMapCmpGreater = 4, kShadowMapCmpAlways = 7;
constexpr std::uint32_t kShadowMapStencilKeep = 0;
constexpr std::uint32_t kShadowMapFillSolid = 3, kShadowMapCullCasters = 2;
// Push a level with the depth cleared; pop it without copying.
constexpr std::uint32_t kShadowMapClearDepth = 16;
constexpr std::uint32_t kShadowMapPopFlags = 0x40000000u;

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

// The game thread's start-up: the mappers, the semi-static pair and the
// cascade targets at the "Graphics"/"Shadow" sizes.
void QVShadowMapManager::setUpTargets() {
    readShadowSetting();
    Initialize();
    if (!CreateDefaultShadowMapRTT())
        vexa::ReportAssertion("QVShadowMapManager", __LINE__, "brisal::QVShadowMapManager::CreateDefaultShadowMapRTT");
}

void QVShadowMapManager::Initialize() {
    if (!projection) {
        vexa::CGraphicsDevice* dev =
            device ? device : QVFramework::instance() ? QVFramework::instance()->device : nullptr;
        projection = vexa::CShadowProjection::Acquire(dev);
    }
    CreateShadowMapper();
    CreateSemiStaticShadowMapperAndBuffer();
}

bool QVShadowMapManager::CreateShadowMapper() {
    if (!cascadeMapper) {
        vexa::CCascadeShadowMapper* mapper = vexa::CCascadeShadowMapper::Create(shadowMapAllocator());
        if (mapper) {
            // Alpha reference 100 of 255 for alpha-tested casters; one
            // texture per cascade, compared when sampled.
            float bias[4];
            mapper->GetBias(bias);
            bias[3] = 100.0f / 255.0f;
            mapper->SetBias(bias);
            mapper->perTarget = true;
            mapper->SetComparisonSampling(true);
            mapper->targetsNeeded = !mapper->targetsSet;
        }
        cascadeMapper = mapper;
    }
    if (!cascadeMapper)
        vexa::ReportAssertion("QVShadowMapManager", __LINE__, "brisal::QVShadowMapManager::CreateShadowMapper");
    return cascadeMapper != nullptr;
}

void QVShadowMapManager::CreateSemiStaticShadowMapperAndBuffer() {
    static const char* const kWho = "brisal::QVShadowMapManager::CreateSemiStaticShadowMapperAndBuffer";
    vexa::CGraphicsDevice* dev = device ? device : QVFramework::instance() ? QVFramework::instance()->device : nullptr;
    if (!semiStaticMapper) semiStaticMapper = vexa::CFocusedShadowMapper::Create(shadowMapAllocator());
    if (!semiStaticMapper) vexa::ReportAssertion("QVShadowMapManager", __LINE__, kWho);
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
    if (projection) vexa::CResource::LockedRelease(projection);
    projection = nullptr;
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

void QVShadowMapManager::SetShadowParameters(const float* record) {
    if (!record) return;
    shadowParams = record;
    if (projection && (projection->GetNear() != record[3] || projection->GetFar() != record[4]))
        projection->SetRange(record[3], record[4]);

    float ends[kCascades] = {record[0]};
    cascadeValueA[0] = record[10];
    cascadeValueB[0] = record[11];
    std::uint32_t count = 1;
    if (record[1] > record[0]) {
        ends[count] = record[1];
        cascadeValueA[count] = record[12];
        cascadeValueB[count] = record[13];
        ++count;
    }
    if (record[4] > ends[count - 1]) {
        ends[count] = record[4];
        cascadeValueA[count] = record[14];
        cascadeValueB[count] = record[15];
        ++count;
    }
    cascadeCount = count;
    auto* mapper = dynamic_cast<vexa::CCascadedShadowMapper*>(cascadeMapper);
    if (!mapper) return;
    mapper->SetCascadeCount(count);
    // End distances: a running maximum, the last one repeated to four.
    float last = ends[0];
    for (std::uint32_t i = 0; i < vexa::CCascadedShadowMapper::kMaxCascades; ++i) {
        if (i < count) last = std::max(last, ends[i]);
        mapper->splits[i] = last;
    }
    mapper->facesToClear = ((1u << count) - 1u) | 0x80000000u;
    mapper->facesToRender = 0;
    if (!mapper->fixedLayout) mapper->UpdateLayout();
}

void QVShadowMapManager::SetupShadowCasterState(vexa::CDisplayList* list) {
    if (!list) return;
    list->ResetRenderStates();
    list->SetBlendEnable(0, false);
    list->SetScissorEnable(false);
    list->SetStencilFunc(kShadowMapCmpAlways, 0, 255);
    list->SetStencilOps(kShadowMapStencilKeep, kShadowMapStencilKeep, kShadowMapStencilKeep);
    list->SetStencilWriteMask(255);
    list->SetAlphaTestEnable(false);
    list->SetAlphaFunc(kShadowMapCmpGreater, 0);
    list->SetCullMode(kShadowMapCullCasters);
    list->SetDepthEnable(true);
    list->SetDepthFunc(kShadowMapCmpLessEqual);
    list->SetDepthWrite(true);
    list->SetFillMode(kShadowMapFillSolid);
    list->SetColorWriteMask(0, true, true, true, true);
    list->SetStencilEnable(false);
}

void QVShadowMapManager::ClearRenderTarget(vexa::CDisplayList* list, std::uint32_t set) {
    if (set == 1) return;
    if (set != 0) {
        vexa::ReportAssertion("QVShadowMapManager", __LINE__, "brisal::QVShadowMapManager::ClearRenderTarget");
        return;
    }
    if (!list) return;
    for (vexa::CTexture* texture : shadowTextures) {
        vexa::CRenderSurface* surface = texture ? texture->Surface(0) : nullptr;
        if (!surface) continue;
        if (list->PushRenderTargets(nullptr, surface, 0, true, kShadowMapClearDepth, 0, 1.0f, 3))
            list->PopRenderTargets(kShadowMapPopFlags);
    }
}

}  // namespace brisal
