// The window layer of the framework object: the game window, its procedure,
// back-buffer and display-mode choice, and screen-mode and resolution
// changes applied at the start of a frame.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/MemoryProfile.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "framework/core/QVDisplayResolution.h"
#include "framework/core/QVFramework.h"
#include "framework/core/FrameworkSections.h"
#include "framework/effect/QVPostEffect.h"
#include "framework/effect/ScreenSetting.h"
#include "framework/input/QVInputManager.h"
#include "framework/input/QVMouseCapture.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "platform/CriticalSection.h"
#include "platform/DebugOutput.h"
#include "platform/Display.h"
#include "platform/Window.h"

namespace brisal {

namespace {

platform::WindowHandle g_window = nullptr;

constexpr uint32_t kStyleFramed = 0x02CA0000u;  // clip children, caption, system menu, minimise box
constexpr uint32_t kExStyleFramed = 0x200u;     // client edge
constexpr uint32_t kStylePopup = 0x90000000u;   // pop-up, visible
constexpr int kIconResource = 101;

uint32_t styleFor(int mode) { return mode == 1 ? kStylePopup : kStyleFramed; }
uint32_t exStyleFor(int mode) { return mode == 1 ? 0u : kExStyleFramed; }

QVFramework* frameworkOf(platform::WindowHandle w) {
    return reinterpret_cast<QVFramework*>(platform::getWindowLongPtr(w, platform::GWLP_USERDATA));
}

}  // namespace

const char* const QVFrameworkDX11::kWindowTitle = "Vantrel Dovi 2";
const char* const QVFrameworkDX11::kWindowClass = "BrisalFramework";
std::atomic<uint8_t> QVFrameworkDX11::windowSystemReady{0};
std::atomic<uint8_t> QVFrameworkDX11::cursorCaptured{0};
std::atomic<uint8_t> QVFrameworkDX11::exclusiveFullScreen{0};
std::atomic<uint8_t> QVFrameworkDX11::resizePending{0};

QVFrameworkDX11::QVFrameworkDX11() = default;
QVFrameworkDX11::~QVFrameworkDX11() = default;

namespace {
FrameworkHeapHooks g_heapHooks;
}

void setFrameworkHeapHooks(const FrameworkHeapHooks& hooks) { g_heapHooks = hooks; }
const FrameworkHeapHooks& frameworkHeapHooks() { return g_heapHooks; }

void QVFrameworkDX11::createCustomMemoryAllocator() {
    if (g_heapHooks.createHeaps) g_heapHooks.createHeaps();
}

void QVFrameworkDX11::destroyCustomMemoryAllocator() {
    if (g_heapHooks.destroyHeaps) g_heapHooks.destroyHeaps();
}

platform::WindowObject* QVFrameworkDX11::window() { return g_window; }

int QVFrameworkDX11::initialize(int, int) {
    updateMonitorRect();
    ScreenSetting::loadScreenSettings();
    windowSystemReady = 1;
    // The engine block is reserved, not touched: its pages only become real
    // as the engine system uses them.
    if (!engineMemory) {
        engineMemorySize = static_cast<uint32_t>(vexa::GetMemoryProfile().engineBlockSize);
        engineMemory = std::malloc(engineMemorySize);
    }
    const int32_t w = ScreenSetting::getScreenWidth(), h = ScreenSetting::getScreenHeight();
    const uint32_t head[12] = {static_cast<uint32_t>(w),
                               static_cast<uint32_t>(h),
                               3,
                               1,
                               5,
                               1,
                               9,
                               0,
                               static_cast<uint32_t>(std::max(w, 0)),
                               static_cast<uint32_t>(std::max(h, 0)),
                               0,
                               0};
    std::copy(std::begin(head), std::end(head), deviceSettings->head);
    createFrameworkWindow();
    deviceSettings->option = vexa::S_DEVICE_OPTION{};
    deviceSettings->window = g_window;
    chooseBackBuffer();
    deviceSettings->presentField = 2;
    deviceSettings->fsConfig = {0x220002, 15, 7, 1, 0, 0};
    deviceSettings->option.flags |= 1u;
    platform::showWindow(g_window, platform::SW_MINIMIZE);
    platform::showWindow(g_window, platform::SW_RESTORE);
    captureCursor();
    return 0;
}

void QVFrameworkDX11::terminate() {
    std::free(engineMemory);
    engineMemory = nullptr;
    if (windowDC) {
        platform::releaseDC(g_window, windowDC);
        windowDC = 0;
    }
}

void QVFrameworkDX11::createFrameworkWindow() {
    if (!platform::isWindowClassRegistered(kWindowClass)) {
        platform::WindowClass cls;
        cls.name = kWindowClass;
        cls.style = 0;
        cls.proc = &QVFrameworkDX11::windowProc;
        cls.cursor = platform::IDC_ARROW;
        cls.background = platform::WHITE_BRUSH;
        cls.icon = kIconResource;
        platform::registerWindowClass(cls);
    }
    const int mode = ScreenSetting::getScreenMode();
    platform::createWindow(exStyleFor(mode), kWindowClass, kWindowTitle, styleFor(mode),
                           platform::CW_USEDEFAULT, platform::CW_USEDEFAULT, platform::CW_USEDEFAULT,
                           platform::CW_USEDEFAULT, nullptr, this);
    placeWindow();
    windowDC = platform::getDC(g_window);
    platform::setWindowLongPtr(g_window, platform::GWLP_USERDATA, reinterpret_cast<intptr_t>(this));
}

void QVFrameworkDX11::placeWindow() {
    if (!g_window) return;
    if (ScreenSetting::getScreenMode() == 1) {
        const platform::Rect r = monitorRectValid ? monitorRect : platform::desktopWindowRect();
        platform::setWindowPos(g_window, r.left, r.top, r.width(), r.height(), 0);
        return;
    }
    platform::Rect outer, client;
    platform::getWindowRect(g_window, &outer);
    platform::getClientRect(g_window, &client);
    const int32_t width = static_cast<int32_t>(deviceSettings->head[0]) + outer.width() - client.width();
    const int32_t height = static_cast<int32_t>(deviceSettings->head[1]) + outer.height() - client.height();
    const int32_t x = std::max((platform::primaryScreenWidth() - width) / 2, 0);
    const int32_t y = std::max((platform::primaryScreenHeight() - height) / 2, 0);
    platform::setWindowPos(g_window, x, y, width, height, 0);
}

void QVFrameworkDX11::updateMonitorRect() {
    platform::MonitorHandle m;
    if (g_window) {
        m = platform::monitorFromWindow(g_window, platform::MONITOR_DEFAULTTONEAREST);
    } else {
        QVFramework* fw = QVFramework::instance();
        const int32_t x = fw ? fw->getProfileInt("Graphics", "WindowPosX", 0) : 0;
        const int32_t y = fw ? fw->getProfileInt("Graphics", "WindowPosY", 0) : 0;
        m = platform::monitorFromPoint({x, y}, platform::MONITOR_DEFAULTTONEAREST);
    }
    platform::MonitorInfo info;
    if (platform::getMonitorInfo(m, &info)) {
        monitorRect = info.monitor;
        monitorRectValid = 1;
    }
}

void QVFrameworkDX11::chooseBackBuffer() {
    const int mode = ScreenSetting::getScreenMode();
    const uint32_t w = static_cast<uint32_t>(ScreenSetting::getScreenWidth());
    const uint32_t h = static_cast<uint32_t>(ScreenSetting::getScreenHeight());
    deviceSettings->windowed = mode != 2;
    if (mode == 0) {
        deviceSettings->backBufferWidth = w;
        deviceSettings->backBufferHeight = h;
        exclusiveFullScreen = 0;
        return;
    }
    const platform::Rect desk = monitorRectValid ? monitorRect : platform::desktopWindowRect();
    const uint32_t dw = static_cast<uint32_t>(desk.width()), dh = static_cast<uint32_t>(desk.height());
    if (mode == 1) {
        const bool same = w == dw && h == dh;
        deviceSettings->backBufferWidth = same ? w : dw;
        deviceSettings->backBufferHeight = same ? h : dh;
        exclusiveFullScreen = 0;
        return;
    }
    const bool sixteenByNine = (dh * 16) % 9 == 0 && dh * 16 / 9 == dw;
    deviceSettings->backBufferWidth = sixteenByNine ? w : dw;
    deviceSettings->backBufferHeight = sixteenByNine ? h : dh;
    platform::debugOutput("FullScreen setting\n");
    platform::DisplayModeDesc found;
    if (findDisplayMode(&found)) deviceSettings->displayMode = found;
    exclusiveFullScreen = 1;
}

bool QVFrameworkDX11::findDisplayMode(void* outMode) {
    auto* out = static_cast<platform::DisplayModeDesc*>(outMode);
    platform::DisplayFactory* factory = nullptr;
    platform::DisplayAdapter* adapter = nullptr;
    platform::DisplayOutput* output = nullptr;
    bool ok = false;
    auto cleanup = [&] {
        if (output) output->release();
        if (adapter) adapter->release();
        if (factory) factory->release();
    };
    if (platform::createDisplayFactory(&factory) != platform::S_OK) {
        platform::debugOutput("Failed : CreateDXGIFactory()\n");
        cleanup();
        return false;
    }
    if (factory->enumAdapters(0, &adapter) != platform::S_OK) {
        platform::debugOutput("Failed : EnumAdapters()\n");
        cleanup();
        return false;
    }
    if (adapter->enumOutputs(0, &output) != platform::S_OK) {
        platform::debugOutput("Failed : EnumOutputs()\n");
        cleanup();
        return false;
    }
    uint32_t count = 0;
    std::vector<platform::DisplayModeDesc> modes;
    if (output->getDisplayModeList(deviceSettings->backBufferFormat, 0, &count, nullptr) != platform::S_OK ||
        (modes.resize(count), output->getDisplayModeList(deviceSettings->backBufferFormat, 0, &count,
                                                         modes.data()) != platform::S_OK)) {
        platform::debugOutput("Failed : GetDisplayModeList()\n");
        cleanup();
        return false;
    }
    modes.resize(count);
    uint32_t num = 0, den = 1;
    double rate = 0;
    if (platform::getCompositionTimingInfo(&num, &den) != platform::S_OK)
        platform::debugOutput("Failed : DwmGetCompositionTimingInfo()\n");
    else
        rate = den ? static_cast<double>(num) / static_cast<double>(den) : 0;
    QVFramework* fw = QVFramework::instance();
    const uint32_t wantW = static_cast<uint32_t>(
        fw ? fw->getProfileInt("Graphics", "ScreenWidth", ScreenSetting::getScreenWidth())
           : ScreenSetting::getScreenWidth());
    const uint32_t wantH = static_cast<uint32_t>(
        fw ? fw->getProfileInt("Graphics", "ScreenHeight", ScreenSetting::getScreenHeight())
           : ScreenSetting::getScreenHeight());
    auto distance = [rate](const platform::DisplayModeDesc& m) {
        const double r =
            m.refreshDenominator ? static_cast<double>(m.refreshNumerator) / m.refreshDenominator : 0;
        return std::fabs(rate - r);
    };
    std::stable_sort(modes.begin(), modes.end(),
                     [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    for (const platform::DisplayModeDesc& m : modes) {
        if (m.width != wantW || m.height != wantH || m.scaling != 0) continue;
        char buf[160];
        std::snprintf(buf, sizeof buf, "Use DXGI_MODE_DESC = { %d, %d, { %d, %d }, %d, %d, %d };\n", m.width,
                      m.height, m.refreshNumerator, m.refreshDenominator, m.format, m.scanlineOrdering,
                      m.scaling);
        platform::debugOutput(buf);
        *out = m;
        ok = true;
        break;
    }
    cleanup();
    return ok;
}

void QVFrameworkDX11::rebuildScreenResources() {
    QVFramework::lockScreenResources();
    QVPostEffect::releaseEffectScreenBuffers();
    if (QVShadowMapManager* s = QVShadowMapManager::instance()) s->releaseScreenResources();
    QVPostEffect::releaseScreenResources();
    if (QVDisplayResolution* n = QVDisplayResolution::instance()) n->notifyChanging();
    QVPostEffect::createScreenResources();
    if (QVShadowMapManager* s = QVShadowMapManager::instance()) s->createScreenResources();
    QVPostEffect::createEffectScreenBuffers();
    QVPostEffect::createDependentTargets();
    if (QVDisplayResolution* n = QVDisplayResolution::instance()) n->notifyChanged();
    QVFramework::unlockScreenResources();
}

void QVFrameworkDX11::applyScreenChange() {
    const int m0 = ScreenSetting::getScreenMode();
    const bool modeChanged = ScreenSetting::applyPendingScreenMode();
    const bool resChanged = ScreenSetting::applyPendingResolution();
    QVFramework* fw = QVFramework::instance();
    const bool ready = fw && device && g_window;
    if (!modeChanged && !resChanged) {
        if (resizePending.load() && ready) {
            waitDeviceIdle(-1);
            frameLock->enter();
            createDevice();
            frameLock->leave();
        }
        resizePending = 0;
        return;
    }
    if (m0 != 2) updateMonitorRect();
    if (ready) {
        waitDeviceIdle(-1);
        frameLock->enter();
        deviceSettings->head[0] = static_cast<uint32_t>(ScreenSetting::getScreenWidth());
        deviceSettings->head[1] = static_cast<uint32_t>(ScreenSetting::getScreenHeight());
        chooseBackBuffer();
        createDevice();
        const int mode = ScreenSetting::getScreenMode();
        if (mode == 2 && !modeChanged) {
            platform::DisplayModeDesc target = deviceSettings->displayMode;
            target.width = deviceSettings->backBufferWidth > 0 ? deviceSettings->backBufferWidth
                                                               : deviceSettings->head[0];
            target.height = deviceSettings->backBufferHeight > 0 ? deviceSettings->backBufferHeight
                                                                 : deviceSettings->head[1];
            device->ResizeTarget(target);
        }
        if (platform::setWindowLongPtr(g_window, platform::GWL_STYLE, styleFor(mode))) {
            platform::setWindowLongPtr(g_window, platform::GWL_EXSTYLE, exStyleFor(mode));
            placeWindow();
            platform::showWindow(g_window, platform::SW_SHOW);
        }
        if (resChanged) rebuildScreenResources();
        frameLock->leave();
    }
    resizePending = 0;
}

void QVFrameworkDX11::captureCursor() {
    if (!windowSystemReady.load() || cursorCaptured.load()) return;
    platform::Rect r;
    platform::getWindowRect(g_window, &r);
    platform::Point c{r.left + r.width() / 2, r.top + r.height() / 2};
    platform::MonitorInfo info;
    if (platform::getMonitorInfo(platform::monitorFromPoint(c, platform::MONITOR_DEFAULTTONEAREST), &info)) {
        c.x = std::clamp(c.x, info.monitor.left, info.monitor.right - 1);
        c.y = std::clamp(c.y, info.monitor.top, info.monitor.bottom - 1);
    }
    const platform::Rect point{c.x, c.y, c.x + 1, c.y + 1};
    platform::clipCursor(&point);
    platform::showCursor(false);
    cursorCaptured = 1;
}

void QVFrameworkDX11::releaseCursor() {
    if (!windowSystemReady.load() || !cursorCaptured.load()) return;
    platform::clipCursor(nullptr);
    // Lowers the display count again: the cursor stays hidden once captured.
    platform::showCursor(false);
    cursorCaptured = 0;
}

intptr_t QVFrameworkDX11::windowProc(platform::WindowObject* w, uint32_t msg, uintptr_t wParam,
                                     intptr_t lParam) {
    QVFramework* fw =
        msg == platform::WM_CREATE
            ? static_cast<QVFramework*>(reinterpret_cast<platform::CreateParams*>(lParam)->createParam)
            : frameworkOf(w);
    QVMouseCapture* capture = QVInputManager::getMouseCapture();
    const bool free = capture != nullptr && capture->isFree();
    switch (msg) {
        case platform::WM_CREATE:
            g_window = w;
            platform::showWindow(w, platform::SW_SHOWNORMAL);
            break;
        case platform::WM_DESTROY:
            platform::postQuitMessage(0);
            releaseCursor();
            break;
        case platform::WM_SIZE:
            if (wParam == platform::SIZE_RESTORED) {
                platform::debugOutput("SIZE_RESTORED\n");
                if (exclusiveFullScreen.load()) resizePending = 1;
            }
            break;
        case platform::WM_ACTIVATE:
            if (free) break;
            if ((wParam & 0xFFFF) == platform::WA_INACTIVE)
                releaseCursor();
            else if (exclusiveFullScreen.load())
                captureCursor();
            break;
        case platform::WM_CLOSE:
            if (fw && fw->windowDC) {
                platform::releaseDC(w, fw->windowDC);
                fw->windowDC = 0;
            }
            platform::destroyWindow(w);
            if (g_window == w) g_window = nullptr;
            releaseCursor();
            break;
        case platform::WM_SYSKEYDOWN:
            if (wParam == platform::VK_MENU || wParam == platform::VK_F10 || wParam == platform::VK_LMENU ||
                wParam == platform::VK_RMENU)
                return 1;
            break;
        case platform::WM_MOUSEMOVE:
            if (free && platform::getActiveWindow() == w) {
                const int32_t x = static_cast<int16_t>(lParam & 0xFFFF);
                const int32_t y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
                const int32_t deviceX = capture->getX();
                const int32_t deviceY = capture->getY();
                capture->setFollowRequest(deviceX, deviceY, x - deviceX, y - deviceY);
                capture->setEnable(true);
            }
            break;
        case platform::WM_LBUTTONDOWN:
            if (!free && !exclusiveFullScreen.load() &&
                platform::getForegroundWindow() == w)
                captureCursor();
            break;
        case platform::WM_MOUSELEAVE:
            if (free) {
                capture->setFollowRequest(-1, -1, -1, -1);
                capture->setEnable(false);
            }
            break;
        default:
            break;
    }
    return platform::defWindowProc(w, msg, wParam, lParam);
}

}  // namespace brisal
