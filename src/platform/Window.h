#pragma once
// Window system stand-in: window classes, windows with their procedures,
// per-thread message queues, the cursor clip and display count. Headless:
// windows only keep their state, and tests drive them by sending and posting
// messages. Message numbers, show commands, style bits and window-long
// indices keep the values the program was written against.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Rect.h"
#include "platform/Thread.h"

namespace platform {

struct WindowObject;
using WindowHandle = WindowObject*;
using DeviceContext = uintptr_t;

using WindowProc = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Message numbers.
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_CLOSE = 0x0010;
// wParam non-zero: the application is being activated.
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_MOUSELEAVE = 0x02A3;
constexpr uint32_t WM_USER = 0x0400;

// WM_SIZE kinds and WM_ACTIVATE states.
constexpr uintptr_t SIZE_RESTORED = 0;
constexpr uintptr_t WA_INACTIVE = 0;
constexpr uintptr_t WA_ACTIVE = 1;

// Virtual key codes the window procedure looks at.
constexpr uintptr_t VK_MENU = 0x12;
constexpr uintptr_t VK_F10 = 0x79;
constexpr uintptr_t VK_LMENU = 0xA4;
constexpr uintptr_t VK_RMENU = 0xA5;

// Show commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// Window-long indices.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
// The window's procedure: replacing it hooks every later message.
constexpr int GWLP_WNDPROC = -4;

// Style bits.
constexpr uint32_t WS_POPUP = 0x80000000u;
constexpr uint32_t WS_VISIBLE = 0x10000000u;
constexpr uint32_t WS_CLIPCHILDREN = 0x02000000u;
constexpr uint32_t WS_CAPTION = 0x00C00000u;
constexpr uint32_t WS_SYSMENU = 0x00080000u;
constexpr uint32_t WS_THICKFRAME = 0x00040000u;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000u;
constexpr uint32_t WS_EX_CLIENTEDGE = 0x00000200u;

// Position value that lets the window system choose.
constexpr int32_t CW_USEDEFAULT = INT32_MIN;

// Message removal for peekMessage.
constexpr uint32_t PM_NOREMOVE = 0;
constexpr uint32_t PM_REMOVE = 1;

struct Message {
    WindowHandle window = nullptr;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// What WM_CREATE's lParam points at during window creation.
struct CreateParams {
    void* createParam = nullptr;
    int32_t x = 0, y = 0, width = 0, height = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
};

struct WindowClass {
    std::string name;
    uint32_t style = 0;
    WindowProc proc = nullptr;
    int cursor = 0;      // stock cursor id (the arrow is 32512)
    int background = 0;  // stock brush id (white is 0)
    int icon = 0;        // icon resource id
};

constexpr int IDC_ARROW = 32512;
constexpr int WHITE_BRUSH = 0;

// Window classes.
bool registerWindowClass(const WindowClass& cls);
bool isWindowClassRegistered(const std::string& name);

// Creates a window owned by the calling thread. WM_CREATE reaches the
// procedure before this returns; a procedure answering it with -1 makes the
// creation fail (null).
WindowHandle createWindow(uint32_t exStyle, const std::string& className, const std::string& title,
                          uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                          WindowHandle parent, void* createParam);
// Sends WM_DESTROY and removes the window. False for a handle that is not a
// live window.
bool destroyWindow(WindowHandle window);
bool isWindow(WindowHandle window);

// Calls the window's procedure at once, on the calling thread. 0 for a handle
// that is not a live window.
intptr_t sendMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Queues the message for the window's owning thread.
bool postMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
bool postThreadMessage(ThreadId threadId, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Queues WM_QUIT with the exit code for the calling thread.
void postQuitMessage(int exitCode);
// Takes (PM_REMOVE) or looks at (PM_NOREMOVE) the oldest message of the
// calling thread's queue; false when the queue is empty. A null filter
// accepts every window.
bool peekMessage(Message* out, WindowHandle filter, uint32_t removeFlag);
bool translateMessage(const Message& msg);
intptr_t dispatchMessage(const Message& msg);
// The default handling: WM_CLOSE destroys the window; everything else gives 0.
intptr_t defWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Window longs. setWindowLongPtr returns false (and changes nothing) for a
// bad handle or index, or when a failure was injected for the index.
bool setWindowLongPtr(WindowHandle window, int index, intptr_t value, intptr_t* previous = nullptr);
intptr_t getWindowLongPtr(WindowHandle window, int index);

bool setWindowPos(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags);
bool getWindowRect(WindowHandle window, Rect* out);
// The client area in client coordinates (left and top 0).
bool getClientRect(WindowHandle window, Rect* out);
// Returns whether the window was visible before.
bool showWindow(WindowHandle window, int command);
WindowHandle getActiveWindow();
WindowHandle getForegroundWindow();
DeviceContext getDC(WindowHandle window);
bool releaseDC(WindowHandle window, DeviceContext dc);

// Cursor. A null rectangle lifts the confinement. showCursor returns the new
// display count (the cursor shows while it is 0 or more).
bool clipCursor(const Rect* rect);
int showCursor(bool show);

// Asks for WM_MOUSELEAVE when the cursor leaves the window (flag TME_LEAVE).
// Headless the request is recorded; tests send the message themselves.
constexpr uint32_t TME_LEAVE = 0x00000002u;
bool trackMouseEvent(WindowHandle window, uint32_t flags);

// Thread execution state (ES_* bits); returns the previous state.
constexpr uint32_t ES_SYSTEM_REQUIRED = 0x00000001u;
constexpr uint32_t ES_DISPLAY_REQUIRED = 0x00000002u;
constexpr uint32_t ES_CONTINUOUS = 0x80000000u;
uint32_t setThreadExecutionState(uint32_t flags);

// Input method editor; headless there is none to disable, the call is kept.
bool disableInputMethod(ThreadId threadId);

// ---- test controls ----

// Destroys every window without messages and forgets classes, queues, the
// cursor state and injected failures.
void resetWindowSystem();
void setWindowLongFailure(int index, bool fail);
void setActiveWindow(WindowHandle window);
void setForegroundWindow(WindowHandle window);
// Show commands the window received, in order.
std::vector<int> windowShowHistory(WindowHandle window);
std::string windowTitle(WindowHandle window);
bool windowVisible(WindowHandle window);
int liveWindowCount();
int liveDeviceContextCount();
struct CursorState {
    bool clipped = false;
    Rect clip;
    int displayCount = 0;
};
CursorState cursorState();
struct MouseTrackRequest {
    WindowHandle window = nullptr;
    uint32_t flags = 0;
};
// trackMouseEvent calls since the last reset, oldest first.
std::vector<MouseTrackRequest> mouseTrackRequests();
// setThreadExecutionState calls since the last reset, oldest first.
std::vector<uint32_t> executionStateHistory();
// Messages queued for a thread, oldest first.
size_t queuedMessageCount(ThreadId threadId);

}  // namespace platform
