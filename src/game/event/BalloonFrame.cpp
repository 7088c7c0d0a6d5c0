#include "game/event/BalloonFrame.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/app/mode/GameModeUtil.h"
#include "game/chara/SpeakerNameTable.h"
#include "game/event/BalloonData.h"
#include "game/ui/JText.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

namespace {

constexpr const char* kBalloonFrameNpcTalk = "Saves/ui_CMN/q47_balloon_frame/uil_q47_balloon_frame_npc_talk.xml";
constexpr const char* kBalloonFrame32x03 = "Saves/ui_CMN/q47_balloon_frame/uil_q47_balloon_frame_32x03.xml";
constexpr const char* kBalloonFrame20x03 = "Saves/ui_CMN/q47_balloon_frame/uil_q47_balloon_frame_20x03.xml";
constexpr const char* kBalloonFrameMsgWin = "Saves/ui_CMN/q47_balloon_frame/uil_q47_balloon_frame_msg_win.xml";
constexpr const char* kBalloonFrameAutoSend = "Saves/ui_CMN/q47_balloon_frame/uil_q47_balloon_frame_auto_send.xml";

const BalloonFrame::BucFrameLink* g_balloonFrameBucLink = nullptr;

bool balloonFrameBucHasCinemaAnims() {
    return g_balloonFrameBucLink && g_balloonFrameBucLink->hasCinemaAnimations &&
           g_balloonFrameBucLink->hasCinemaAnimations();
}

void balloonFramePlayForwards(UIAnimCtrl* a) {
    if (!a) return;
    a->setReverse(false);
    a->rewind();
    a->play(false);
}

void balloonFramePlayBackwards(UIAnimCtrl* a) {
    if (!a) return;
    a->setReverse(true);
    a->rewind();
    a->play(false);
}

}  // namespace

void BalloonFrame::setBucFrameLink(const BucFrameLink* link) { g_balloonFrameBucLink = link; }

bool BalloonFrame::isBucCinemaFrameShown() {
    return g_balloonFrameBucLink && g_balloonFrameBucLink->isCinemaFrameShown &&
           g_balloonFrameBucLink->isCinemaFrameShown();
}

BalloonFrame::BalloonFrame() = default;
BalloonFrame::~BalloonFrame() = default;

std::string BalloonFrame::getXmlFilePath(std::uint32_t kind) {
    const char* path = "";
    switch (kind) {
        case 0:
            path = kBalloonFrameNpcTalk;
            break;
        case 1:
            break;
        case 2:
        case 3:
        case 5:
        case 6:
            path = kBalloonFrame32x03;
            break;
        case 4:
            path = kBalloonFrame20x03;
            break;
        case 7:
            path = kBalloonFrameMsgWin;
            break;
        case 8:
            path = kBalloonFrameAutoSend;
            break;
        default:
            vexa::ReportAssertion(__FILE__, __LINE__, "BalloonFrame::getXmlFilePath");
            return {};
    }
    // While an event shows the portrait frame's cinema bars, the wide frame
    // becomes the cinema caption.
    if (path == kBalloonFrame32x03 && GameModeUtil::isEventRunning() && isBucCinemaFrameShown() &&
        balloonFrameBucHasCinemaAnims())
        path = kind == 3 ? kCinemaLayout : kCinemaNameLayout;
    return path;
}

UINode* BalloonFrame::node(const char* name) { return getRoot() ? getRoot()->findNode(name) : nullptr; }

UIAnimCtrl* BalloonFrame::anim(const char* name) { return getRoot() ? UI_findAnimCtrl(getRoot(), name) : nullptr; }

void BalloonFrame::setFrameType(const float position[4]) {
    cinema_ = 0;
    const std::string path = getXmlFilePath(param_.kind);
    cinema_ = (path == kCinemaLayout || path == kCinemaNameLayout) ? 1 : 0;
    if (param_.placement == 1) {
        const float x = position[0], y = position[1];
        std::int32_t d = -1;
        if (x < 256.0f)
            d = y < 144.0f ? 5 : (y < 576.0f ? 4 : 3);
        else if (x < 1024.0f)
            d = y < 144.0f ? 6 : 2;
        else
            d = y < 144.0f ? 7 : (y < 576.0f ? 8 : 9);
        param_.direction = d;
    }
    if (path != loadedPath_) {
        unload();
        loadedPath_ = path;
        panelDesigned_[0] = panelDesigned_[1] = 0.0f;
        if (!path.empty() && load(path.c_str())) {
            if (UIImage* panel = getRoot() ? UI_findImage(getRoot(), "panel") : nullptr) {
                panelDesigned_[0] = panel->getProperty().width;
                panelDesigned_[1] = panel->getProperty().height;
            }
        }
    }
    if (UINode* base = node("name_base")) {
        if (param_.kind == 3)
            base->setVisible(false);
        else if (param_.kind != 1)
            base->setVisible(true);
    }
}

void BalloonFrame::setName() {
    switch (param_.kind) {
        case 0:
        case 2:
        case 4:
        case 5:
        case 6: {
            const SpeakerNameRecord* record = SpeakerNameTable::get(param_.nameId);
            if (UINode* base = node("name_base")) base->setVisible(record != nullptr);
            if (record) {
                if (UIText* text = getRoot() ? UI_findText(getRoot(), "name_text") : nullptr) {
                    text->setStringId(record->stringId);
                    text->setVisible(true);
                }
            }
            break;
        }
        case 1:
        case 7:
        case 8:
            break;
        case 3:
            if (UINode* base = node("name_base")) base->setVisible(false);
            break;
        default:
            vexa::DebugPrint("?? WARNING : Invalid balloon frame type is detected. ??\n");
            break;
    }
}

void BalloonFrame::setWindowSize(const float size[4]) {
    UIImage* panel = getRoot() ? UI_findImage(getRoot(), "panel") : nullptr;
    switch (param_.kind) {
        case 0: {
            const float w = size[0] + 144.0f;
            const float h = std::max(size[1] + 72.0f, 95.0f);
            windowSize_[0] = w;
            windowSize_[1] = h;
            windowSize_[2] = windowSize_[3] = 0.0f;
            if (panel && panelDesigned_[0] > 0.0f && panelDesigned_[1] > 0.0f) {
                // The panel keeps its designed aspect and covers the text.
                const float s = std::max(h / panelDesigned_[1], w / panelDesigned_[0]);
                panel->setWidth(panelDesigned_[0] * s);
                panel->setHeight(panelDesigned_[1] * s);
                windowSize_[0] = panelDesigned_[0] * s;
                windowSize_[1] = panelDesigned_[1] * s;
            }
            if (UINode* text = node("msg_text")) text->setFlag(0x1000000u, true);
            break;
        }
        case 1:
            windowSize_[0] = size[0] + 35.0f;
            windowSize_[1] = size[1];
            windowSize_[2] = size[2];
            windowSize_[3] = size[3];
            if (panel) {
                panel->setWidth(windowSize_[0]);
                panel->setHeight(windowSize_[1]);
            }
            break;
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
            windowSize_[0] = panelDesigned_[0];
            windowSize_[1] = panelDesigned_[1];
            windowSize_[2] = windowSize_[3] = 0.0f;
            break;
        case 8:
            break;
        default:
            vexa::ReportAssertion(__FILE__, __LINE__, "BalloonFrame::setWindowSize");
            break;
    }
}

void BalloonFrame::setParam(const BalloonFrameParam& param, const float* position, const float* size) {
    param_ = param;
    static constexpr float kZero[4] = {0, 0, 0, 0};
    setFrameType(position ? position : kZero);
    setName();
    setSkipIconVisible(false);
    setWindowSize(size ? size : kZero);
    if (position) {
        setPosition(position);
    } else if (!isCinemaFrame() && !isBucCinemaFrameShown()) {
        calcFramePosition(position_, kZero, windowSize_);
        if (UINode* root = getRoot()) root->setPosition(UIVec4{position_[0], position_[1], position_[2], position_[3]});
    }
}

void BalloonFrame::setMessage(const BalloonData& record) {
    UIText* text = getMsgText();
    if (!text) return;
    JText* j = text->getJText();
    if (!j) return;
    const std::uint32_t id =
        record.textId < 0 ? JText::kDirectText : static_cast<std::uint32_t>(record.textId);
    j->setStringIdFormat(id, record.text.c_str());
    float size[4] = {0, 0, 0, 0};
    switch (record.mode) {
        case 0:
        case 10:
            size[0] = j->getWidth();
            size[1] = j->getHeight();
            break;
        case 1: {
            const float glyph = 24.0f * (j->getFontSize() / 24.0f);
            const float lines = float(j->getLastLineNo() + 1);
            size[0] = j->getWidth() + 31.0f;
            size[1] = j->getHeight() + lines * (glyph + j->getLineSpace());
            break;
        }
        default:
            return;  // the layout's own window
    }
    setWindowSize(size);
}

void BalloonFrame::setPosition(const float position[4]) {
    if (isCinemaFrame() || isBucCinemaFrameShown()) return;
    calcFramePosition(position_, position, windowSize_);
    if (UINode* root = getRoot()) root->setPosition(UIVec4{position_[0], position_[1], position_[2], position_[3]});
}

void BalloonFrame::calcFramePosition(float out[4], const float position[4], const float size[4]) const {
    std::copy(position, position + 4, out);
    const float w = size[0], h = size[1];
    switch (param_.placement) {
        case 0:
            break;
        case 1:
            switch (param_.direction) {
                case 2:
                case 6:
                    out[0] -= w / 2.0f;
                    break;
                case 7:
                case 8:
                case 9:
                    out[0] -= w;
                    break;
                default:
                    break;
            }
            switch (param_.direction) {
                case 2:
                case 3:
                case 9:
                    out[1] -= 0.9f * h;
                    break;
                case 4:
                case 8:
                    out[1] -= h / 2.0f;
                    break;
                default:
                    break;
            }
            break;
        case 2:
            out[0] = (kSafeLeft + kSafeRight - w) / 2.0f;
            out[1] = kSafeBottom - h;
            break;
        case 3:
            out[0] = (kSafeLeft + kSafeRight - w) / 2.0f;
            out[1] = (kSafeTop + kSafeBottom - h) / 2.0f;
            break;
        default:
            return;  // -1 and unknown rules keep the position
    }
    getAdjustBalloonFrameScreen(out, size);
}

void BalloonFrame::getAdjustBalloonFrameScreen(float position[4], const float size[4]) {
    position[1] = std::min(std::max(kSafeTop, position[1]), kSafeBottom - size[1]);
    position[0] = std::min(std::max(kSafeLeft, position[0]), kSafeRight - size[0]);
}

void BalloonFrame::playEnter(float t) {
    if (UINode* arrow = node("arrowtop")) arrow->setVisible(false);
    UIAnimCtrl* enter = anim("anim_enter");
    UIAnimCtrl* enter2 = anim("anim_enter2");
    if (enter) enter->stop();
    balloonFramePlayForwards(enter);
    balloonFramePlayForwards(enter2);
    if (t == 0.0f) {
        if (enter) enter->skipToEnd();
        if (enter2) enter2->skipToEnd();
    }
}

void BalloonFrame::playNext() { balloonFramePlayForwards(anim("anim_next")); }

void BalloonFrame::playLeave() {
    UIAnimCtrl* out = anim("anim_out");
    if (out) out->stop();
    balloonFramePlayBackwards(out);
    balloonFramePlayForwards(anim("anim_next"));
    balloonFramePlayBackwards(anim("anim_arrow_in"));
}

bool BalloonFrame::isAnimating() {
    UIAnimCtrl* enter = anim("anim_enter");
    UIAnimCtrl* out = anim("anim_out");
    return (enter && enter->isPlaying()) || (out && out->isPlaying());
}

void BalloonFrame::showArrow(bool on) {
    if (isAnimating()) return;
    UINode* arrow = node("arrowtop");
    if (!arrow || arrow->isVisible() == on) return;
    if (on) {
        balloonFramePlayForwards(anim("anim_arrow_in"));
        if (UIAnimCtrl* loop = anim("anim_arrow_loop")) {
            loop->setReverse(false);
            loop->rewind();
        }
    } else {
        balloonFramePlayBackwards(anim("anim_arrow_in"));
    }
}

void BalloonFrame::setVoiceIndicator(bool on) {
    UIAnimCtrl* play = anim("eq_play");
    UIAnimCtrl* stop = anim("eq_stop");
    if (on) {
        if (play) play->play(false);
        if (stop) stop->stop();
    } else {
        if (play) play->stop();
        if (stop) stop->play(false);
    }
}

void BalloonFrame::setSkipIconVisible(bool on) {
    if (UINode* icon = node("skip_icon")) icon->setVisible(on);
    skipIconShown_ = on ? 1 : 0;
}

bool BalloonFrame::isCinemaFrame() const {
    const bool byPath = loadedPath_ == kCinemaLayout || loadedPath_ == kCinemaNameLayout;
    if (byPath != (cinema_ != 0)) vexa::ReportAssertion(__FILE__, __LINE__, "BalloonFrame::isCinemaFrame");
    return byPath || cinema_ != 0;
}

UIText* BalloonFrame::getMsgText() { return getRoot() ? UI_findText(getRoot(), "msg_text") : nullptr; }

void BalloonFrame::getInnerCorner(float out[4]) const {
    const bool small = param_.kind == 0 || param_.kind == 1;
    out[0] = position_[0] + windowSize_[0] + (small ? -12.0f : -40.0f);
    out[1] = position_[1] + windowSize_[1] + (small ? -12.0f : -32.0f);
    out[2] = position_[2] + windowSize_[2];
    out[3] = position_[3] + windowSize_[3];
}
