#include "platform/Window.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <set>

#include "platform/Display.h"

namespace platform {

struct WindowObject {
    std::string className;
    std::string title;
    WindowProc proc = nullptr;
    ThreadId ownerThread = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    Rect rect;
    intptr_t userData = 0;
    bool visible = false;
    std::vector<int> showHistory;
};

namespace {

struct WindowState {
    std::recursive_mutex mutex;
    std::map<std::string, WindowClass> classes;
    std::set<WindowObject*> windows;
    std::map<ThreadId, std::deque<Message>> queues;
    std::set<DeviceContext> deviceContexts;
    DeviceContext nextDc = 1;
    WindowHandle active = nullptr;
    WindowHandle foreground = nullptr;
    CursorState cursor;
    std::set<int> longFailures;
    std::vector<MouseTrackRequest> trackRequests;
    std::vector<uint32_t> executionStates;
};

WindowState& windowState() {
    static WindowState s;
    return s;
}

using WindowLock = std::lock_guard<std::recursive_mutex>;

bool live(WindowHandle w) { return w && windowState().windows.count(w) != 0; }

// The frame a window of these styles puts around its client area.
Rect frameInsets(uint32_t style, uint32_t exStyle) {
    const FrameMetrics m = frameMetrics();
    Rect insets;
    if ((style & WS_CAPTION) == WS_CAPTION) {
        insets = {m.border, m.border + m.caption, m.border, m.border};
    }
    if (exStyle & WS_EX_CLIENTEDGE) {
        insets.left += m.clientEdge;
        insets.top += m.clientEdge;
        insets.right += m.clientEdge;
        insets.bottom += m.clientEdge;
    }
    return insets;
}

}  // namespace

bool registerWindowClass(const WindowClass& cls) {
    WindowLock guard(windowState().mutex);
    if (cls.name.empty() || windowState().classes.count(cls.name)) return false;
    windowState().classes[cls.name] = cls;
    return true;
}

bool isWindowClassRegistered(const std::string& name) {
    WindowLock guard(windowState().mutex);
    return windowState().classes.count(name) != 0;
}

WindowHandle createWindow(uint32_t exStyle, const std::string& className, const std::string& title,
                          uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                          WindowHandle parent, void* createParam) {
    auto* w = new WindowObject;
    {
        WindowLock guard(windowState().mutex);
        auto it = windowState().classes.find(className);
        if (it == windowState().classes.end()) {
            delete w;
            return nullptr;
        }
        w->className = className;
        w->title = title;
        w->proc = it->second.proc;
        w->ownerThread = currentThreadId();
        w->style = style;
        w->exStyle = exStyle;
        const Rect work = primaryWorkArea();
        if (x == CW_USEDEFAULT) x = work.left + 26, y = work.top + 26;
        if (width == CW_USEDEFAULT) width = work.width() * 3 / 4, height = work.height() * 3 / 4;
        w->rect = {x, y, x + width, y + height};
        w->visible = (style & WS_VISIBLE) != 0;
        windowState().windows.insert(w);
    }
    CreateParams params{createParam, x, y, width, height, style, exStyle};
    if (w->proc && w->proc(w, WM_CREATE, 0, reinterpret_cast<intptr_t>(&params)) == -1) {
        destroyWindow(w);
        return nullptr;
    }
    return w;
}

bool destroyWindow(WindowHandle window) {
    WindowProc proc = nullptr;
    {
        WindowLock guard(windowState().mutex);
        if (!live(window)) return false;
        proc = window->proc;
    }
    if (proc) proc(window, WM_DESTROY, 0, 0);
    WindowLock guard(windowState().mutex);
    if (!windowState().windows.erase(window)) return true;  // destroyed again from inside WM_DESTROY
    if (windowState().active == window) windowState().active = nullptr;
    if (windowState().foreground == window) windowState().foreground = nullptr;
    for (auto& [tid, queue] : windowState().queues)
        queue.erase(
            std::remove_if(queue.begin(), queue.end(), [&](const Message& m) { return m.window == window; }),
            queue.end());
    delete window;
    return true;
}

bool isWindow(WindowHandle window) {
    WindowLock guard(windowState().mutex);
    return live(window);
}

intptr_t sendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowProc proc = nullptr;
    {
        WindowLock guard(windowState().mutex);
        if (!live(window)) return 0;
        proc = window->proc;
    }
    return proc ? proc(window, message, wParam, lParam) : 0;
}

bool postMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowLock guard(windowState().mutex);
    if (!live(window)) return false;
    windowState().queues[window->ownerThread].push_back({window, message, wParam, lParam});
    return true;
}

bool postThreadMessage(ThreadId threadId, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    WindowLock guard(windowState().mutex);
    windowState().queues[threadId].push_back({nullptr, message, wParam, lParam});
    return true;
}

void postQuitMessage(int exitCode) {
    postThreadMessage(currentThreadId(), WM_QUIT, static_cast<uintptr_t>(exitCode), 0);
}

bool peekMessage(Message* out, WindowHandle filter, uint32_t removeFlag) {
    WindowLock guard(windowState().mutex);
    auto it = windowState().queues.find(currentThreadId());
    if (it == windowState().queues.end()) return false;
    auto& queue = it->second;
    for (auto m = queue.begin(); m != queue.end(); ++m) {
        if (filter && m->window != filter) continue;
        if (out) *out = *m;
        if (removeFlag & PM_REMOVE) queue.erase(m);
        return true;
    }
    return false;
}

bool translateMessage(const Message&) { return false; }

intptr_t dispatchMessage(const Message& msg) {
    if (!msg.window) return 0;
    return sendMessage(msg.window, msg.message, msg.wParam, msg.lParam);
}

intptr_t defWindowProc(WindowHandle window, uint32_t message, uintptr_t, intptr_t) {
    if (message == WM_CLOSE) destroyWindow(window);
    return 0;
}

bool setWindowLongPtr(WindowHandle window, int index, intptr_t value, intptr_t* previous) {
    WindowLock guard(windowState().mutex);
    if (!live(window) || windowState().longFailures.count(index)) return false;
    intptr_t old = 0;
    switch (index) {
        case GWL_STYLE:
            old = window->style;
            window->style = static_cast<uint32_t>(value);
            window->visible = (window->style & WS_VISIBLE) != 0 || window->visible;
            break;
        case GWL_EXSTYLE:
            old = window->exStyle;
            window->exStyle = static_cast<uint32_t>(value);
            break;
        case GWLP_USERDATA:
            old = window->userData;
            window->userData = value;
            break;
        case GWLP_WNDPROC:
            if (!value) return false;
            old = reinterpret_cast<intptr_t>(window->proc);
            window->proc = reinterpret_cast<WindowProc>(value);
            break;
        default:
            return false;
    }
    if (previous) *previous = old;
    return true;
}

intptr_t getWindowLongPtr(WindowHandle window, int index) {
    WindowLock guard(windowState().mutex);
    if (!live(window)) return 0;
    switch (index) {
        case GWL_STYLE:
            return window->style;
        case GWL_EXSTYLE:
            return window->exStyle;
        case GWLP_USERDATA:
            return window->userData;
        case GWLP_WNDPROC:
            return reinterpret_cast<intptr_t>(window->proc);
        default:
            return 0;
    }
}

bool setWindowPos(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t) {
    WindowLock guard(windowState().mutex);
    if (!live(window)) return false;
    window->rect = {x, y, x + width, y + height};
    return true;
}

bool getWindowRect(WindowHandle window, Rect* out) {
    WindowLock guard(windowState().mutex);
    if (!live(window) || !out) return false;
    *out = window->rect;
    return true;
}

bool getClientRect(WindowHandle window, Rect* out) {
    WindowLock guard(windowState().mutex);
    if (!live(window) || !out) return false;
    const Rect in = frameInsets(window->style, window->exStyle);
    *out = {0, 0, std::max(0, window->rect.width() - in.left - in.right),
            std::max(0, window->rect.height() - in.top - in.bottom)};
    return true;
}

bool showWindow(WindowHandle window, int command) {
    WindowLock guard(windowState().mutex);
    if (!live(window)) return false;
    const bool was = window->visible;
    window->showHistory.push_back(command);
    window->visible = command != SW_HIDE;
    if (command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_RESTORE) {
        windowState().active = window;
        windowState().foreground = window;
    } else if (command == SW_MINIMIZE || command == SW_HIDE) {
        if (windowState().active == window) windowState().active = nullptr;
        if (windowState().foreground == window) windowState().foreground = nullptr;
    }
    return was;
}

WindowHandle getActiveWindow() {
    WindowLock guard(windowState().mutex);
    return windowState().active;
}

WindowHandle getForegroundWindow() {
    WindowLock guard(windowState().mutex);
    return windowState().foreground;
}

DeviceContext getDC(WindowHandle window) {
    WindowLock guard(windowState().mutex);
    if (!live(window)) return 0;
    const DeviceContext dc = windowState().nextDc++;
    windowState().deviceContexts.insert(dc);
    return dc;
}

bool releaseDC(WindowHandle, DeviceContext dc) {
    WindowLock guard(windowState().mutex);
    return windowState().deviceContexts.erase(dc) != 0;
}

bool clipCursor(const Rect* rect) {
    WindowLock guard(windowState().mutex);
    windowState().cursor.clipped = rect != nullptr;
    windowState().cursor.clip = rect ? *rect : Rect{};
    return true;
}

int showCursor(bool show) {
    WindowLock guard(windowState().mutex);
    windowState().cursor.displayCount += show ? 1 : -1;
    return windowState().cursor.displayCount;
}

namespace {
// The stand-in keeps only the recent requests, so a long run stays flat.
constexpr size_t kKeptRequests = 1024;
template <class T>
void keepRecent(std::vector<T>& v, const T& value) {
    if (v.size() >= kKeptRequests) v.erase(v.begin());
    v.push_back(value);
}
}  // namespace

bool trackMouseEvent(WindowHandle window, uint32_t flags) {
    WindowLock guard(windowState().mutex);
    if (!live(window)) return false;
    keepRecent(windowState().trackRequests, MouseTrackRequest{window, flags});
    return true;
}

uint32_t setThreadExecutionState(uint32_t flags) {
    WindowLock guard(windowState().mutex);
    std::vector<uint32_t>& history = windowState().executionStates;
    const uint32_t previous = history.empty() ? ES_CONTINUOUS : history.back();
    keepRecent(history, flags);
    return previous;
}

std::vector<MouseTrackRequest> mouseTrackRequests() {
    WindowLock guard(windowState().mutex);
    return windowState().trackRequests;
}

std::vector<uint32_t> executionStateHistory() {
    WindowLock guard(windowState().mutex);
    return windowState().executionStates;
}

bool disableInputMethod(ThreadId) { return true; }

void resetWindowSystem() {
    WindowLock guard(windowState().mutex);
    for (WindowObject* w : windowState().windows) delete w;
    windowState().windows.clear();
    windowState().classes.clear();
    windowState().queues.clear();
    windowState().deviceContexts.clear();
    windowState().active = windowState().foreground = nullptr;
    windowState().cursor = {};
    windowState().longFailures.clear();
    windowState().trackRequests.clear();
    windowState().executionStates.clear();
}

void setWindowLongFailure(int index, bool fail) {
    WindowLock guard(windowState().mutex);
    if (fail)
        windowState().longFailures.insert(index);
    else
        windowState().longFailures.erase(index);
}

void setActiveWindow(WindowHandle window) {
    WindowLock guard(windowState().mutex);
    windowState().active = window;
}

void setForegroundWindow(WindowHandle window) {
    WindowLock guard(windowState().mutex);
    windowState().foreground = window;
}

std::vector<int> windowShowHistory(WindowHandle window) {
    WindowLock guard(windowState().mutex);
    return live(window) ? window->showHistory : std::vector<int>{};
}

std::string windowTitle(WindowHandle window) {
    WindowLock guard(windowState().mutex);
    return live(window) ? window->title : std::string{};
}

bool windowVisible(WindowHandle window) {
    WindowLock guard(windowState().mutex);
    return live(window) && window->visible;
}

int liveWindowCount() {
    WindowLock guard(windowState().mutex);
    return static_cast<int>(windowState().windows.size());
}

int liveDeviceContextCount() {
    WindowLock guard(windowState().mutex);
    return static_cast<int>(windowState().deviceContexts.size());
}

CursorState cursorState() {
    WindowLock guard(windowState().mutex);
    return windowState().cursor;
}

size_t queuedMessageCount(ThreadId threadId) {
    WindowLock guard(windowState().mutex);
    auto it = windowState().queues.find(threadId);
    return it == windowState().queues.end() ? 0 : it->second.size();
}

}  // namespace platform
