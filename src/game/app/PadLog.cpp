#include "game/app/PadLog.h"

#include "engine/core/DebugPrint.h"
#include "engine/fs/CFileStreams.h"
#include "engine/input/CPadDevice.h"
#include "engine/input/CPadLog.h"
#include "framework/input/QVInputManager.h"

namespace {
vexa::CPadDevice* g_padLogTestPad = nullptr;
bool g_padLogTestPadSet = false;
}  // namespace

void PadLog::setPadDeviceForTest(vexa::CPadDevice* pad) {
    g_padLogTestPad = pad;
    g_padLogTestPadSet = pad != nullptr;
}

vexa::CPadDevice* PadLog::padDevice() const {
    return g_padLogTestPadSet ? g_padLogTestPad : brisal::QVInputManager::getPad();
}

PadLog::PadLog()
    : capturePad_(std::make_unique<vexa::CCapturePad>()), replayPad_(std::make_unique<vexa::CReplayPad>()) {
    capturePad_->initialize();
    replayPad_->initialize();
}

PadLog::~PadLog() {
    term();
    capturePad_->terminate();
    replayPad_->terminate();
}

void PadLog::init() {
    if (!replayStream_) replayStream_ = std::make_unique<vexa::CFileInputStream>();
    if (!captureStream_) captureStream_ = std::make_unique<vexa::CFileOutputStream>();
}

void PadLog::term() {
    if (vexa::CPadDevice* pad = padDevice()) {
        pad->SetCapturePad(nullptr);
        pad->SetReplayPad(nullptr);
    }
    capturePad_->setStream(nullptr);
    replayPad_->setStream(nullptr);
    state_ = kIdle;
    if (replayStream_) replayStream_->Close();
    if (captureStream_) captureStream_->Close();
    replayStream_.reset();
    captureStream_.reset();
}

bool PadLog::startCapture() {
    if (state_ == kReplaying) stopReplay();
    if (state_ == kCapturing) stopCapture();
    // Before init there is no stream to open.
    if (!captureStream_ || !captureStream_->Open(kPath)) {
        vexa::DebugPrint("\n***\nPadLog::startCapture() open error\n***\n\n");
        return false;
    }
    state_ = kCapturing;
    capturePad_->setStream(captureStream_.get());
    if (vexa::CPadDevice* pad = padDevice()) pad->SetCapturePad(capturePad_.get());
    vexa::DebugPrint("\n***\nPadLog::startCapture()\n***\n\n");
    return true;
}

bool PadLog::startReplay() {
    if (replayStream_) replayStream_->Close();
    if (!replayStream_ || !replayStream_->Open(kPath)) {
        vexa::DebugPrint("\n***\nPadLog::startReplay() open error\n***\n\n");
        return false;
    }
    state_ = kReplaying;
    replayPad_->setStream(replayStream_.get());
    if (vexa::CPadDevice* pad = padDevice()) pad->SetReplayPad(replayPad_.get());
    vexa::DebugPrint("\n***\nPadLog::startReplay()\n***\n\n");
    return true;
}

void PadLog::stopCapture() {
    if (state_ != kCapturing) return;
    state_ = kIdle;
    if (vexa::CPadDevice* pad = padDevice()) pad->SetCapturePad(nullptr);
    capturePad_->setStream(nullptr);
    if (captureStream_) captureStream_->Close();
    vexa::DebugPrint("\n***\nPadLog::stopCapture()\n***\n\n");
}

void PadLog::stopReplay() {
    if (state_ != kReplaying) return;
    state_ = kIdle;
    if (vexa::CPadDevice* pad = padDevice()) pad->SetReplayPad(nullptr);
    replayPad_->setStream(nullptr);
    if (replayStream_) replayStream_->Close();
    vexa::DebugPrint("\n***\nPadLog::stopReplay()\n***\n\n");
}

void PadLog::exec() {
    using brisal::QVInputManager;
    if (QVInputManager::isVexaKeyboardKey(kKeypadStar, 0)) {
        if (QVInputManager::isVexaKeyboardKey(kKeyP, 1)) {
            if (state_ == kIdle) {
                loopCount_ = 0;
                startReplay();
            } else {
                stopReplay();
            }
        } else if (QVInputManager::isVexaKeyboardKey(kKeyR, 1)) {
            if (state_ == kIdle)
                startCapture();
            else
                stopCapture();
        }
    }
    if (QVInputManager::isButton(7, 0, "_", false, false, false, -1) &&
        QVInputManager::isButton(8, 0, "_", false, false, false, -1) &&
        QVInputManager::isButton(14, 1, "_", false, false, false, -1) && state_ == kIdle) {
        loopCount_ = 0;
        startReplay();
    }
    if (state_ == kReplaying && replayStream_ && replayStream_->GetPosition() >= replayStream_->GetSize()) {
        ++loopCount_;
        vexa::DebugPrint("\nloop count = %d\n", loopCount_);
        stopReplay();
        startReplay();
    }
}
