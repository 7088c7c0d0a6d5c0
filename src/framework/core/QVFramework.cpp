#include "framework/core/QVFramework.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/core/CResource.h"
#include "engine/core/CSystem.h"
#include "engine/core/CThread.h"
#include "engine/core/DebugPrint.h"
#include "engine/core/SystemLock.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/sound/system/SubmitFrame.h"
#include "framework/collision/QVCollisionSystemStartup.h"
#include "framework/core/AppProfile.h"
#include "framework/core/CpuInfo.h"
#include "framework/core/FrameworkSections.h"
#include "framework/core/QVDisplayResolution.h"
#include "framework/core/QVHeapMgr.h"
#include "framework/core/QVMemorySetup.h"
#include "framework/core/QVNowLoading.h"
#include "framework/core/QVTask.h"
#include "framework/core/StoreHooks.h"
#include "framework/effect/QVPostEffect.h"
#include "framework/env/QVShaderAccessories.h"
#include "framework/file/QVFileManager.h"
#include "framework/input/QVInputManager.h"
#include "framework/prim/QVPrimBase2D.h"
#include "framework/resource/QVCompressedResourceReader.h"
#include "framework/resource/QVTypedResourceReaders.h"
#include "framework/resource/QVResourceCacheManager.h"
#include "framework/resource/QVResourceInputStream.h"
#include "framework/resource/QVResourceManager.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "framework/sound/QVSound.h"
#include "platform/Clock.h"
#include "platform/CriticalSection.h"
#include "platform/DebugOutput.h"
#include "platform/Sleep.h"

namespace brisal {

namespace {

QVFramework* g_framework = nullptr;
vexa::S_DEVICE_SETTINGS g_deviceSettings;
platform::CriticalSection g_screenResourceLock;
CpuInfo* g_cpuInfo = nullptr;

// Resource manager start-up: base priority and node capacity.
constexpr uint32_t kResourceBasePriority = 5;
constexpr uint32_t kResourceCapacity = 64;

// The file manager's allocator: heap 0, or the engine system's while the
// heaps are not built (the framework then runs on the C runtime heap).
vexa::IMemoryAllocator* fileManagerAllocator(QVHeapMgr* heaps, vexa::CSystem* system) {
    if (heaps) {
        if (vexa::IMemoryAllocator* a = heaps->getAllocator(kHeapEngineObjects)) return a;
    }
    return system ? system->GetAllocator() : nullptr;
}

}  // namespace

const CpuInfo* getCpuInfo() { return g_cpuInfo; }

void buildCpuInfo() {
    if (!g_cpuInfo) g_cpuInfo = new CpuInfo(platform::readCpuIdentity());
}

void releaseCpuInfo() {
    delete g_cpuInfo;
    g_cpuInfo = nullptr;
}

// ---- QVFrameworkBase ----

QVFrameworkBase::QVFrameworkBase()
    : deviceSettings(&g_deviceSettings), frameLock(std::make_unique<platform::CriticalSection>()) {}

QVFrameworkBase::~QVFrameworkBase() = default;

// ---- QVFramework ----

QVFramework::QVFramework() : profile(new AppProfile(u"Setting")) { g_framework = this; }

QVFramework::~QVFramework() {
    if (g_framework == this) g_framework = nullptr;
}

QVFramework* QVFramework::instance() { return g_framework; }

vexa::CGraphicsDevice* QVFramework::getDevice() { return g_framework ? g_framework->device : nullptr; }

void QVFramework::lockFrame() {
    if (g_framework) g_framework->frameLock->enter();
}

void QVFramework::unlockFrame() {
    if (g_framework) g_framework->frameLock->leave();
}

void QVFramework::lockScreenResources() { g_screenResourceLock.enter(); }
void QVFramework::unlockScreenResources() { g_screenResourceLock.leave(); }

void QVFramework::setProfile(IAppProfile* newProfile) {
    if (newProfile) profile.reset(newProfile);
}

int QVFramework::getProfileInt(const char* section, const char* key, int def) {
    return profile->getInt(section, key, def);
}

void QVFramework::setProfileInt(const char* section, const char* key, int value) {
    profile->setInt(section, key, value);
}

bool QVFramework::isEndRequested() { return g_framework && g_framework->endRequested.load() != 0; }

bool QVFramework::saveProfile() {
    profile->save();
    return true;
}

void QVFramework::requestEnd() {
    if (nowLoading) nowLoading->requestQuit();
    endRequested = 1;
}

namespace {

// The device's display and device records from the framework's settings.
vexa::S_DISPLAY_SETTING displaySettingOf(const vexa::S_DEVICE_SETTINGS& s) {
    vexa::S_DISPLAY_SETTING d;
    d.width = static_cast<int32_t>(s.head[0]);
    d.height = static_cast<int32_t>(s.head[1]);
    d.bufferCount = static_cast<int32_t>(s.head[2]);
    d.colorFormat = static_cast<int32_t>(s.head[3]);
    d.depthFormat = static_cast<int32_t>(s.head[4]);
    d.syncInterval = static_cast<int32_t>(s.head[5]);
    d.deviceMode = s.deviceMode;
    d.multisampleIndex = s.secondaryMode;
    d.depthAsTexture = static_cast<int32_t>(s.head[10]);
    d.sRGB = static_cast<int32_t>(s.head[11]);
    return d;
}

vexa::S_DEVICE_SETTING deviceSettingOf(const vexa::S_DEVICE_SETTINGS& s) {
    vexa::S_DEVICE_SETTING d;
    d.window = s.window;
    d.windowed = s.windowed ? 1 : 0;
    d.lockResourceUpdates = 1;
    d.displayListConfig.timestampCount = 128;
    // The frame's recording fits a quarter of the default buffer: the small
    // memory profile has no room for a 4 MiB block.
    d.displayListConfig.commandBytes = 0x100000;
    d.displayListConfig.wrapReserveBytes = 0x10000;
    d.swapChainFlags = 2;  // mode switches allowed
    d.backBufferWidth = static_cast<int32_t>(s.backBufferWidth);
    d.backBufferHeight = static_cast<int32_t>(s.backBufferHeight);
    if (s.displayMode.width != 0) {
        d.useModeDesc = 1;
        d.modeDesc = s.displayMode;
    }
    return d;
}

}  // namespace

bool QVFramework::createDevice() {
    static const int32_t kModes[] = {8, 7, 6, 3, 2, 0};
    for (int32_t mode : kModes) {
        deviceSettings->deviceMode = mode;
        if (mode <= 5) deviceSettings->secondaryMode = 0;
        const vexa::S_DEVICE_SETTING settings = deviceSettingOf(*deviceSettings);
        if (device->Setup(displaySettingOf(*deviceSettings), &settings)) {
            device->ResetRenderStates();
            return true;
        }
    }
    return false;
}

int QVFramework::initialize(int a, int b) {
    QVPostEffect::clearEffectStateTable();
    registerMemoryAllocatorCallBack();
    vexa::SetDebugPrintMask(kDebugPrintMask);
    profile->load();
    QVFrameworkDX11::initialize(a, b);
    onWindowCreated();
    const vexa::S_FS_CONFIG& fs = deviceSettings->fsConfig;
    const vexa::S_SYSTEM_DESC desc = {fs.flags,          fs.requestCount, fs.mountCount,
                                      fs.threadPriority, fs.blockCache,   nullptr};
    system = vexa::CSystem::CreateInBuffer(getEngineMemory(), engineMemorySize, &desc);
    if (frameworkHeapHooks().createHeapManager) heapManager = frameworkHeapHooks().createHeapManager();
    deviceSettings->option.multiThreaded = 1;
    deviceSettings->option.deferredContext = 1;
    deviceSettings->option.commandBufferCount = 128;
    createCustomMemoryAllocator();
    device = vexa::CreateGraphicsDevice(0, &deviceSettings->option, nullptr);
    device->frameworkFlag = 1;
    onDeviceObjectCreated();
    if (frameworkHeapHooks().setContainerAllocator) frameworkHeapHooks().setContainerAllocator();
    if (!createDevice()) {
        device->Release();
        device = nullptr;
        return 5;
    }
    displayResolution = new QVDisplayResolution;
    resourceCache = new QVResourceCacheManager;
    createFrameworkSections();
    initializeShaderAccessories();
    return 0;
}

void QVFramework::terminate() {
    if (loadingThread) {
        while (!loaded.load()) platform::sleepMs(1);
        platform::sleepMs(100);
    }
    releaseShaderAccessories();
    profile->save();
    profile->clear();
    QVShaderCoordinator::releaseSharedResources();
    platform::sleepMs(100);
    delete displayResolution;
    displayResolution = nullptr;
    delete resourceCache;
    resourceCache = nullptr;
    releaseFrameworkSections();
    if (device) {
        device->Release();
        device = nullptr;
    }
    destroyCustomMemoryAllocator();
    heapManager = nullptr;
    if (system) {
        vexa::CResource::LockedRelease(system);
        system = nullptr;
    }
    QVFrameworkDX11::terminate();
}

int QVFramework::initializeGameThread() {
    QVFileManager::initialize(fileManagerAllocator(heapManager, system));
    QVResourceManager::setQuitQuery(&QVFramework::isEndRequested);
    QVResourceManager::initialize(system ? system->GetAllocator() : nullptr, kResourceBasePriority,
                                  kResourceCapacity);
    // Containers whose name says ".gz" are inflated through the engine's
    // chunked zlib reader.
    setResourceDecompressor(&QVCompressedResourceReader::instance());
    // The field pack's sections are read by their typed readers from the
    // first pack the loading thread asks for.
    registerTypedResourceReaders();
    QVInputManager::initialize();
    QVShaderCoordinator::startUp();
    QVTaskManager::initialize();
    // The shadow targets are made on request (setUpTargets): the headless
    // device keeps every texture's bytes in the game heap, and the cascade
    // and semi-static targets at the default sizes leave the boot without
    // room for its tables.
    if (QVShadowMapManager* shadow = QVShadowMapManager::Create()) shadow->setUpShaders();
    initCollisionSystem();
    QVPrimBase2D::startUpSystem();
    QVPostEffect::initialize();
    QVPostEffect::startUpEffectBuffer();
    storeInitializeFeatures();
    buildCpuInfo();
    appInitialize();
    if (system)
        loadingThread =
            system->CreateThread(&QVFramework::loadingThreadMain, this, 0x40000, 2, 0, "m_pLoadingThread");
    if (loadingThread) loadingThread->Start();
    return 0;
}

uint32_t QVFramework::loadingThreadMain(vexa::CThread*, void* framework) {
    auto* fw = static_cast<QVFramework*>(framework);
    fw->appLoad();
    fw->loaded = 1;
    return 0;
}

int QVFramework::doFrame() {
    applyScreenChange();

    const int64_t now = platform::performanceCounter();
    int64_t previous = lastCounter_;
    if (resetFrameTime.load()) {
        resetFrameTime = 0;
        previous = now;
    }
    int64_t freq = 0;
    if (!platform::performanceFrequency(&freq) || freq <= 0) freq = 1000;
    rawFrameTime = static_cast<float>(static_cast<double>(static_cast<uint64_t>(now - previous)) /
                                      static_cast<double>(static_cast<uint64_t>(freq)));
    frameTime = rawFrameTime > maxFrameTime ? maxFrameTime : rawFrameTime;
    lastCounter_ = now;

    if (loaded.load() && loadingThread) {
        vexa::DebugPrint("--LOADING_THREAD Join1--\n");
        // The ending thread drops its own reference under the reference lock.
        const auto lockedCount = [](const vexa::CResource* r) {
            vexa::CSystemLockGuard guard(vexa::SystemLockKind::Reference);
            return r->GetRefCount();
        };
        vexa::DebugPrint("m_pLoadingThread->GetRefCnt() = %d\n", lockedCount(loadingThread));
        loadingThread->Join();
        vexa::DebugPrint("--LOADING_THREAD Join2--\n");
        vexa::DebugPrint("m_pLoadingThread->GetRefCnt() = %d\n", lockedCount(loadingThread));
        vexa::CResource::LockedRelease(loadingThread);
        loadingThread = nullptr;
        vexa::DebugPrint("--LOADING_THREAD Join3--\n");
    }

    if (!endRequested.load()) {
        storeUpdate();
        QVFileManager::update();
        QVInputManager::update();
        QVInputManager::updateVibration(rawFrameTime);
        QVSound::update(frameTime);
        QVTaskManager::update();
        ++updateCount;
        appPreUpdate(frameTime);
        if (!endRequested.load()) appUpdate(frameTime);
    }

    frameLock->enter();
    if (nowLoading) nowLoading->beginFrame();
    lockRender();
    appPreRender();
    if (device && device->Begin(15, clearColor, 1.0f, 0)) {
        if (!endRequested.load()) appRender(device);
        device->End(0);
    }
    vexa::SubmitFrame(device, QVSound::soundSystem(), 0);
    unlockRender();
    appPostRender();
    if (nowLoading) nowLoading->endFrame();
    frameLock->leave();

    if (device) device->SetSyncInterval(forceSyncIntervalOne ? 1 : (syncInterval < 1 ? 1 : syncInterval));
    return 0;
}

void QVFramework::retireNowLoading() {
    if (!nowLoading) return;
    nowLoading->setActive(false, true);
    nowLoading->requestQuit();
    if (nowLoadingThread) {
        nowLoadingThread->Join();
        vexa::CResource::LockedRelease(nowLoadingThread);
        nowLoadingThread = nullptr;
    }
    delete nowLoading;
    nowLoading = nullptr;
}

void QVFramework::startNowLoading(QVNowLoading* display) {
    retireNowLoading();
    nowLoading = display;
    if (!display) return;
    if (system) {
        vexa::CSystemLockGuard guard(vexa::SystemLockKind::Reference);
        nowLoadingThread = system->CreateThread(
            [](vexa::CThread*, void* fw) -> uint32_t {
                if (QVNowLoading* d = static_cast<QVFramework*>(fw)->nowLoading) d->run();
                return 0;
            },
            this, 0x10000, 4, 0, "m_pNowLoadingThread");
        if (nowLoadingThread) nowLoadingThread->Start();
    }
    display->setActive(true, true);
}

int QVFramework::terminateGameThread() {
    // appLoad works on the managers and the application's objects until it
    // returns, so none of them may be ended under it. The end request the game
    // thread saw before shutting down makes appLoad return at its next check.
    if (loadingThread) {
        loadingThread->Join();
        vexa::CResource::LockedRelease(loadingThread);
        loadingThread = nullptr;
    }
    if (QVResourceCacheManager* cache = QVResourceCacheManager::getInstance()) cache->flush();
    QVTaskManager::end();
    retireNowLoading();
    appTerminate();
    QVPostEffect::end();
    QVPostEffect::endEffectManager();
    QVPrimBase2D::endSystem();
    if (QVShadowMapManager* shadow = QVShadowMapManager::instance()) {
        shadow->releaseShaders();
        shadow->releaseTargets();
        QVShadowMapManager::Destroy();
    }
    // The shader table goes while the resource manager can still release
    // its nodes.
    QVShaderCoordinator::destroy();
    QVShaderCoordinator::end();
    QVSound::end();
    QVInputManager::terminate();
    QVResourceManager::end();
    setResourceDecompressor(nullptr);
    termCollisionSystem();
    QVFileManager::end();
    releaseCpuInfo();
    return 0;
}

}  // namespace brisal
