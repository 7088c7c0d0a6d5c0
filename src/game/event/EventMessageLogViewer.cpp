#include "game/event/EventMessageLogViewer.h"

#include <cmath>

#include "engine/core/Assert.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/GameModeUtil.h"
#include "game/event/BalloonBucMode.h"
#include "game/chara/SpeakerNameTable.h"
#include "game/data/InputStrID.h"
#include "game/data/PadConStrID.h"
#include "game/data/TextData.h"
#include "game/sound/EventSoundService.h"
#include "game/ui/ButtonHelp.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UICommonStyleMgr.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIMouseCursor.h"
#include "game/ui/UINode.h"
#include "game/ui/UIStyle.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

namespace {

constexpr std::uint32_t kLogViewerCloseLabel = 0x400040;
constexpr std::uint32_t kLogViewerSecondLabel = 0x40003E;
constexpr std::uint32_t kLogViewerVoiceLabel = 0x400079;
constexpr int32_t kLogViewerOpenSound = 1614;
constexpr int32_t kLogViewerCloseSound = 1611;

EventMessageLogViewer::ButtonTest g_logViewerButtonTest = nullptr;

bool logViewerClosePressed() {
    if (g_logViewerButtonTest) return g_logViewerButtonTest();
    return InputStrID::isButton(EventMessageLogViewer::kCloseButton, 1, kLogViewerCloseLabel, 1);
}

void logViewerPlaySound(int32_t id) {
    if (IEventSoundService* sound = EventSound::getService()) {
        SERequest request;
        request.id = id;
        sound->playSE(request);
    }
}

float logViewerNodeY(UINode* root, const char* path) {
    UINode* n = root ? root->findNode(path) : nullptr;
    return n ? std::trunc(n->getPosition().y) : 0.0f;
}

void logViewerShow(UINode* root, const char* path, bool on) {
    if (UINode* n = root ? root->findNode(path) : nullptr) n->setVisible(on);
}

}  // namespace

void EventMessageLogViewer::setButtonTest(ButtonTest test) { g_logViewerButtonTest = test; }

EventMessageLogViewer::EventMessageLogViewer() {
    if (ButtonHelp* help = ButtonHelp::getInstance()) buttonHelpVisible_ = help->isVisible();
    if (!UIDataBaseMgr::getInstance()) return;
    layout_ = std::make_unique<UIDataBase>();
    layout_->initialize(false);
    layout_->load(kLayoutPath);
    UINode* root = layout_->getRoot();
    if (!root) return;
    UINode* row = root->findNode("clone_message");
    for (int32_t k = 0; k < kRowCount && row; ++k, row = row->getNextBrother()) {
        rows_[k] = row;
        row->setVisible(true);
    }
    scrollBar_ = root->findNode("scroll_bar");
    barY_ = logViewerNodeY(scrollBar_, "bar");
    startBarY_ = logViewerNodeY(scrollBar_, "start_bar");
    const float frameY = logViewerNodeY(scrollBar_, "bar_frame");
    const float startPosY = logViewerNodeY(scrollBar_, "start_pos");
    UIImage* frame = scrollBar_ ? UI_findImage(scrollBar_, "bar_frame") : nullptr;
    const float frameHeight = frame ? frame->getProperty().height : 0.0f;
    barRange_ = std::trunc(frameY - 2 * startPosY + frameHeight);
}

EventMessageLogViewer::~EventMessageLogViewer() { stopVoice(); }

void EventMessageLogViewer::build() {
    if (layout_ && layout_->getRoot()) {
        dimmer_ = UI_createImage(layout_->getRoot(), "blackbg", false);
        if (dimmer_) {
            if (UIStyleImage* black = UI_getStyleImage(layout_.get(), "common_black_image")) {
                UIImageProp prop = dimmer_->getProperty();
                prop.style = black;
                dimmer_->setProperty(prop);
            }
            dimmer_->setWidth(1280);
            dimmer_->setHeight(720);
            dimmer_->setColor(UIColor{0, 0, 0, 0x7F});
        }
    }
    pad_ = std::make_unique<PadConStrID>(kRowCount, kLogViewerSecondLabel);
    pad_->setVisibleRows(kRowCount);
    pad_->setEnableStrID(1, 1, kLogViewerVoiceLabel);
    for (int flag : {2, 18, 19}) pad_->setEnableStrID(flag, 0, PadConStrID::kNoStrID);
    pad_->setEnableStrID(17, 1, kLogViewerSecondLabel);
    pad_->setEnableText(8, 1, nullptr);
}

void EventMessageLogViewer::animate(float dt) {
    if (layout_) layout_->animate(dt);
}

int32_t EventMessageLogViewer::currentItem() const { return pad_ ? pad_->getCursorY() : 0; }

bool EventMessageLogViewer::isLeaving() const {
    UIAnimCtrl* out = layout_ ? layout_->findAnimCtrl("anim_out") : nullptr;
    return out && out->isPlaying();
}

void EventMessageLogViewer::open(bool flag) {
    if (flag == open_) return;
    open_ = flag;
    if (flag) {
        if (EventMessageLogManager* log = EventMessageLogManager::getInstance())
            entries_ = log->getEntries();
        else
            entries_.clear();
        if (UIAnimCtrl* in = layout_ ? layout_->findAnimCtrl("anim_in") : nullptr) {
            in->rewind();
            in->play(true);
            in->skipToEnd();
        }
        cursorRow_ = 3;
        inputGuard_ = 1;
        if (!pad_) build();
        const int32_t items = entries_.empty() ? 1 : int32_t(entries_.size());
        pad_->setup(1, items, nullptr, true);
        pad_->setButtonPairSecondStrID(10, kLogViewerSecondLabel);
        pad_->setCursor(0, 0);
        lastItem_ = 0;
        resetLogMessage();
        if (ButtonHelp* help = ButtonHelp::getInstance()) help->setVisible(true);
        logViewerPlaySound(kLogViewerOpenSound);
        voicePlaying_ = 0;
        if (UIMouseCursor* cursor = UIMouseCursor::getInstance()) {
            cursor->hideMode = 2;
            cursor->drawMode = 1;
        }
        return;
    }
    if (pad_) pad_->setup(1, 1, nullptr, false);
    stopVoice();
    logViewerPlaySound(kLogViewerCloseSound);
    if (ButtonHelp* help = ButtonHelp::getInstance()) help->setVisible(buttonHelpVisible_);
    if (UIAnimCtrl* out = layout_ ? layout_->findAnimCtrl("anim_out") : nullptr) {
        out->rewind();
        out->play(true);
    }
    if (UIMouseCursor* cursor = UIMouseCursor::getInstance()) {
        cursor->hideMode = 0;
        cursor->drawMode = 0;
    }
}

void EventMessageLogViewer::stopVoice() {
    if (!voicePlaying_) return;
    voicePlaying_ = 0;
    if (IEventSoundService* sound = EventSound::getService()) sound->stopVoice(0);
}

const EventMessageLogEntry* EventMessageLogViewer::selectedEntry() const {
    const int32_t index = int32_t(entries_.size()) - 1 - currentItem();
    return index >= 0 && index < int32_t(entries_.size()) ? &entries_[std::size_t(index)] : nullptr;
}

void EventMessageLogViewer::update(float dt) {
    const bool pressed = !isLeaving() && logViewerClosePressed();
    if (inputGuard_) {
        if (pressed) return;
        inputGuard_ = 0;
    } else if (pressed) {
        open(false);
        return;
    }
    UIAnimCtrl* enter = layout_ ? layout_->findAnimCtrl("anim_enter") : nullptr;
    if ((enter && enter->isPlaying()) || !open_) return;
    if (layout_) layout_->handleInputs(dt);
    const EventMessageLogEntry* e = selectedEntry();
    voiceButton_ = e && e->voice != -1;
    if (pad_) pad_->setEnableStrID(1, voiceButton_ ? 1 : 0, kLogViewerVoiceLabel);
    if (inputGuard_ || !pad_) return;
    onPadResult(pad_->animate(dt));
}

void EventMessageLogViewer::onPadResult(int result) {
    switch (result) {
        case 0: {
            const EventMessageLogEntry* e = selectedEntry();
            if (!EventMessageLogManager::getInstance() || !e || e->voice == -1) break;
            IEventSoundService* sound = EventSound::getService();
            if (sound) sound->stopVoice(0);
            // The talk scene's mouths follow the voice they were started
            // with; the replayed voice is not theirs.
            if (auto* talk = dynamic_cast<BalloonBucMode*>(GameModeUtil::findGameMode(BalloonBucMode::kModeType)))
                talk->getBalloon().clearLipSync();
            if (sound) sound->playVoice(e->voice, 0);
            voicePlaying_ = 1;
            break;
        }
        case 1:
            open(false);
            break;
        case 2:
            resetLogMessage();
            break;
        default:
            break;
    }
}

void EventMessageLogViewer::fillRow(int32_t k, const EventMessageLogEntry& e, int32_t item) {
    UINode* row = rows_[k];
    if (!row) return;
    row->setVisible(true);
    logViewerShow(row, "sound", e.voice != -1);
    // Decide replays a voice: it is taken only on entries that have one.
    if (pad_) pad_->setSelectable(0, item, e.voice != -1);
    const bool named = e.name != -1 && e.name != 0;
    logViewerShow(row, "chara", named);
    if (named) {
        const SpeakerNameRecord* record = SpeakerNameTable::get(e.name);
        const std::uint32_t strId = record ? record->stringId : 0;
        const char* name = strId ? TextData::getStr(strId) : nullptr;
        if (name && *name) {
            if (UIText* t = UI_findText(row, "chara/text_1")) t->setText(name);
            logViewerShow(row, "chara/name_plate", true);
        } else {
            vexa::ReportSuperAssertion(__FILE__, __LINE__, "EventMessageLogViewer::ResetLogMessage",
                                       "No Name @EventMessageLog\n");
            logViewerShow(row, "chara/name_plate", false);
        }
    }
    if (UIText* t = UI_findText(row, "message/text")) t->setText(e.text);
}

void EventMessageLogViewer::resetLogMessage() {
    if (!EventMessageLogManager::getInstance()) return;
    const int32_t count = int32_t(entries_.size());
    const int32_t i = currentItem();
    const int32_t d = i - lastItem_;
    lastItem_ = i;
    bool refill = true;
    if (d != 0) {
        cursorRow_ -= d;
        if (cursorRow_ < 0 || cursorRow_ > 3)
            cursorRow_ = cursorRow_ < 0 ? 0 : 3;
        else
            refill = false;
    }
    if (count <= cursorRow_) cursorRow_ = count - 1;
    for (int32_t k = 0; k < kRowCount; ++k) logViewerShow(rows_[k], "light", k == cursorRow_);
    voiceButton_ = count > 0;
    if (pad_) pad_->setEnableStrID(1, voiceButton_ ? 1 : 0, kLogViewerVoiceLabel);
    if (!refill) return;
    if (count > kRowCount) {
        if (scrollBar_) scrollBar_->setVisible(true);
        const int32_t n = pad_ ? pad_->getRows() : count;
        if (UIImage* bar = scrollBar_ ? UI_findImage(scrollBar_, "bar") : nullptr) {
            const float height = (float(kRowCount) / float(count)) * barRange_ + 2 * startBarY_;
            bar->setHeight(height);
            UIVec4 p = bar->getPosition();
            p.y = barY_ + (barRange_ - (height - 2 * startBarY_)) * (1.0f - float(i) / float(n - 1));
            bar->setPosition(p);
        }
        for (int32_t k = 0; k < kRowCount; ++k) {
            const int32_t index = count - 1 - (cursorRow_ + i) + k;
            if (index >= 0 && index < count) fillRow(k, entries_[std::size_t(index)], count - 1 - index);
        }
        return;
    }
    if (scrollBar_) scrollBar_->setVisible(false);
    for (int32_t k = 0; k < kRowCount; ++k) {
        if (!rows_[k]) continue;
        const int32_t index = count - 1 - (cursorRow_ + i) + k;
        if (k >= count || index < 0 || index >= count) {
            rows_[k]->setVisible(false);
            continue;
        }
        fillRow(k, entries_[std::size_t(index)], count - 1 - index);
    }
}

void EventMessageLogViewer::render() {
    if (layout_ && (open_ || isLeaving())) layout_->render(false, false);
}
