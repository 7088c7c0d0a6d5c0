#include "framework/input/QVMouseCursorDevice.h"

#include "framework/effect/ScreenSetting.h"
#include "framework/input/QVInputManager.h"
#include "framework/input/QVMouseCapture.h"

namespace brisal {

namespace {
QVMouseCursorDevice* g_installed = nullptr;
}  // namespace

QVMouseCursorDevice::~QVMouseCursorDevice() {
    if (g_installed == this) g_installed = nullptr;
}

bool QVMouseCursorDevice::isActive() const {
    const QVMouseCapture* capture = QVInputManager::getMouseCapture();
    return capture && capture->isEnabled();
}

void QVMouseCursorDevice::getPosition(int32_t* x, int32_t* y) const {
    const QVMouseCapture* capture = QVInputManager::getMouseCapture();
    *x = capture ? capture->getX() : 0;
    *y = capture ? capture->getY() : 0;
}

void QVMouseCursorDevice::getClientSize(int32_t* width, int32_t* height) const {
    *width = ScreenSetting::getScreenWidth();
    *height = ScreenSetting::getScreenHeight();
}

bool QVMouseCursorDevice::isCaptured() const {
    const QVMouseCapture* capture = QVInputManager::getMouseCapture();
    return capture && !capture->isFree();
}

int QVMouseCursorDevice::getButtonState(int button) const {
    const QVMouseCapture* capture = QVInputManager::getMouseCapture();
    return capture ? capture->getButtonState(button) : kUp;
}

void QVMouseCursorDevice::getMove(int32_t* dx, int32_t* dy) const {
    const QVMouseCapture* capture = QVInputManager::getMouseCapture();
    *dx = capture ? capture->getMoveX() : 0;
    *dy = capture ? capture->getMoveY() : 0;
}

void QVMouseCursorDevice::setPosition(int32_t, int32_t) {
    // The system cursor follows the window layer; the capture publishes
    // where it is, and nothing here moves it.
}

QVMouseCursorDevice* QVMouseCursorDevice::get() {
    if (g_installed) return g_installed;
    static QVMouseCursorDevice standard;
    return QVInputManager::getMouseCapture() ? &standard : nullptr;
}

void QVMouseCursorDevice::install(QVMouseCursorDevice* device) { g_installed = device; }

}  // namespace brisal
