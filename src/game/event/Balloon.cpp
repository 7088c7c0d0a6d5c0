#include "game/event/Balloon.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Random.h"
#include "framework/input/QVInputManager.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/GameModeUtil.h"
#include "game/app/mode/IGameMode.h"
#include "game/data/TextData.h"
#include "game/event/BalloonFrame.h"
#include "game/event/EventManager.h"
#include "game/event/EventStruct.h"
#include "game/field/chara/FMICharacter.h"
#include "game/field/world/FMEntityAccess.h"
#include "game/save/AutoModeFlag.h"
#include "game/save/SystemDataOption.h"
#include "game/sound/EventSoundService.h"
#include "game/sound/SoundVoice.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"
#include "game/ui/UIUtil.h"

namespace {

constexpr std::uint32_t kBalloonLoadMessages = 0x78000009u;
constexpr std::uint32_t kBalloonAutoDisallow = 0x7500000Bu;
constexpr std::uint32_t kBalloonAutoAllow = 0x7500000Cu;
constexpr std::uint32_t kBalloonShow = 0x7500000Fu;
constexpr std::uint32_t kBalloonWaitWord = 0x75000010u;
constexpr std::uint32_t kBalloonShowRange = 0x75000011u;
constexpr std::uint32_t kBalloonShowRandom = 0x75000012u;
constexpr std::uint32_t kBalloonShowBranch = 0x75000013u;
constexpr std::uint32_t kBalloonShowTimed = 0x75000014u;
constexpr std::uint32_t kBalloonKeepOpen = 0x75000015u;
constexpr std::uint32_t kBalloonReset = 0x75000016u;
constexpr std::uint32_t kBalloonSetMode = 0x75000017u;
constexpr std::uint32_t kBalloonPosition = 0x7500001Bu;
constexpr std::uint32_t kBalloonCoSpeaker = 0x75000024u;
constexpr std::uint32_t kBalloonFaceOverride = 0x75000025u;
constexpr std::uint32_t kBalloonKeepCoSpeakers = 0x75000026u;
constexpr std::uint32_t kBalloonClearCoSpeakers = 0x75000027u;
constexpr std::uint32_t kBalloonSkip = 0x75F00008u;
constexpr std::uint32_t kBalloonInput = 0x75F00009u;
constexpr std::uint32_t kBalloonResetQuiet = 0x75F00006u;
constexpr std::uint32_t kBalloonModeType = 2;

// The fixed point of the window modes.
constexpr float kBalloonFixedX = 325.0f;
constexpr float kBalloonFixedY = 420.0f;
// How far the follow point sits above (mode 0) or below (mode 1) the anchor.
constexpr float kBalloonFollowOffset = 25.0f;
constexpr std::int32_t kBalloonAttachPoint = 4;

const Balloon::Services g_balloonNoServices{};
const Balloon::Services* g_balloonServices = nullptr;

bool balloonKeyPressed(std::int32_t key) {
    const Balloon::Services& s = Balloon::services();
    return s.isMenuKeyPressed && s.isMenuKeyPressed(key);
}

bool balloonVoiceSounds(std::int32_t id) { return id >= 0 && Sound::isVoicePlaying(id); }

// Where a spoken aside (mode 1) sounds: at the player character while the
// field runs with one (the field registers its player only then).
bool balloonPlayerPosition(float out[3]) {
    const FMICharacter* player = FMEntityAccess::getPlayer();
    if (!player) return false;
    const Vector3 p = player->getPosition();
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    return true;
}

BalloonTalkTarget* balloonTalkTarget() {
    return dynamic_cast<BalloonTalkTarget*>(GameModeUtil::findGameMode(kBalloonModeType));
}

// The branch value of the event the balloon mode runs: the answer stored by
// the last choice.
std::int32_t balloonBranchValue() {
    EventManager* events = nullptr;
    if (auto* mode = dynamic_cast<GameModeBase*>(GameModeUtil::findGameMode(kBalloonModeType)))
        events = mode->getEventManager();
    if (!events) {
        GameModeManager* modes = GameModeManager::getActive();
        events = modes ? modes->getEventManager() : nullptr;
    }
    Event* event = events ? events->getFrontEvent() : nullptr;
    if (!event) return 0;
    return std::int32_t(event->getData().getParam(event->getData().getChoiceIndex()));
}

}  // namespace

void Balloon::setServices(const Services* services) { g_balloonServices = services; }

const Balloon::Services& Balloon::services() { return g_balloonServices ? *g_balloonServices : g_balloonNoServices; }

Balloon::Balloon() : rootLayout_(std::make_unique<UIDataBase>()), autoLayout_(std::make_unique<UIDataBase>()) {
    rootLayout_->initialize(true);
    autoLayout_->load(kAutoModeLayout);
    list_.reserve(16);
    autoMode_ = AutoModeFlag::getAutoMode() ? 1 : 0;
    autoDelay_ = float(SystemDataOption::getBalloonWaitMs()) / 1000.0f;
    showAutoIcon(autoMode_ != 0);
}

Balloon::~Balloon() { Balloon::stopVoice(); }

void Balloon::initialize(bool keepFrame) {
    present_ = -1;
    rangeLast_ = -1;
    advanceEnabled_ = 1;
    keepOpen_ = 0;
    state_ = kStateIdle;
    keepFrame_ = keepFrame ? 1 : 0;
}

void Balloon::fillText(BalloonData& record) const {
    // A negative id names no text: the record keeps the text it carries.
    if (record.textId >= 0 && record.textId < BalloonData::kLiteralTextId)
        TextData::getStrCopy(std::uint32_t(record.textId), record.text);
}

void Balloon::setBalloonData(const BalloonData& record, bool clear) {
    if (clear) {
        list_.clear();
        history_.clear();
    }
    list_.push_back(record);
    fillText(list_.back());
}

void Balloon::setBalloonData(const std::vector<BalloonData>& records) {
    list_ = records;
    for (BalloonData& r : list_) fillText(r);
    history_.clear();
}

void Balloon::setBalloonData(std::int32_t index, const BalloonData& record) {
    if (index >= 0 && index < getBalloonDataCount()) {
        list_[std::size_t(index)] = record;
        fillText(list_[std::size_t(index)]);
    } else {
        setBalloonData(record, false);
    }
}

const BalloonData* Balloon::getBalloonData(std::int32_t index) const {
    return index >= 0 && index < getBalloonDataCount() ? &list_[std::size_t(index)] : nullptr;
}

bool Balloon::takeRangeStarted() {
    const bool started = rangeStarted_ != 0;
    rangeStarted_ = 0;
    return started;
}

void Balloon::changeBalloonDataRange(std::int32_t first, std::int32_t last) {
    const std::int32_t count = getBalloonDataCount();
    if (count == 0) {
        present_ = rangeFirst_ = rangeLast_ = -1;
        return;
    }
    first = std::max(first, 0);
    if (last >= count - 1) last = count - 1;
    first = std::min(first, last);
    rangeFirst_ = first;
    rangeLast_ = last;
    if (present_ >= 0) present_ = std::clamp(present_, first, std::max(first, last));
}

void Balloon::framePosition(const BalloonData& record, std::int32_t index, float out[4]) const {
    std::fill(out, out + 4, 0.0f);
    if (auto it = overrides_.find(index); it != overrides_.end()) std::copy(it->second.begin(), it->second.end(), out);
    switch (record.mode) {
        case 0:
        case 1: {
            const std::int32_t anchor = record.anchorId >= 0 ? record.anchorId : record.charaId;
            static constexpr float kNoOffset[4] = {0, 0, 0, 0};
            const GameModeUtil::ScreenPos p = GameModeUtil::getCharaScreenPos(anchor, kNoOffset, kBalloonAttachPoint);
            std::copy(p.begin(), p.end(), out);
            break;
        }
        case 2:
        case 3:
        case 4:
        case 5:
        case 8:
        case 9:
            out[0] = kBalloonFixedX;
            out[1] = kBalloonFixedY;
            out[2] = out[3] = 0.0f;
            break;
        case 6:
            vexa::ReportSuperAssertion(__FILE__, __LINE__, "Balloon::setBalloonFrame", "this mode can not be used\n");
            break;
        default:
            break;
    }
}

void Balloon::setBalloonFrame(std::int32_t oldIndex, std::int32_t newIndex, bool force) {
    const BalloonData& record = list_[std::size_t(newIndex)];
    bool rebuild = force;
    bool enter = true;
    if (!force) {
        if (oldIndex < 0 || oldIndex >= getBalloonDataCount() || !frame_) {
            rebuild = true;
        } else {
            const BalloonData& old = list_[std::size_t(oldIndex)];
            if (old.mode != record.mode) {
                rebuild = true;
                enter = false;
            } else if (record.mode < 2) {
                // The same speaker keeps talking in the same balloon.
                rebuild = old.charaId != record.charaId;
                enter = !rebuild;
            }
        }
    }

    BalloonFrameParam param;
    param.kind = std::uint32_t(record.frameKind);
    if (record.frameKind == 0 && record.mode == 2) param.kind = 2;
    switch (record.mode) {
        case 0:
            param.placement = 1;
            break;
        case 2:
        case 8:
            param.direction = 0;
            break;
        case 3:
            param.kind = 3;
            param.direction = 1;
            break;
        default:
            break;
    }
    param.nameId = record.nameId;
    float position[4];
    framePosition(record, newIndex, position);

    if (!rebuild && frame_) {
        frame_->setParam(param, position);
        frame_->playNext();
        state_ = kStateStarting;
        return;
    }
    if (!frame_ || BalloonFrame::getXmlFilePath(param.kind) != frame_->getLoadedPath())
        frame_ = std::make_unique<BalloonFrame>();
    frame_->setParam(param, position);
    state_ = kStateEntering;
    if (!enter)
        frame_->playNext();
    else
        frame_->playEnter(timedRemaining_ > 0.0f ? 0.0f : 1.0f);
}

void Balloon::logRecord(const BalloonData& record) const {
    const Services& s = services();
    if (s.addLogEntry && s.isLogRecording && s.isLogRecording())
        s.addLogEntry(record.voiceId, record.nameId, record.charaId, record.text.c_str());
}

void Balloon::logRange(std::int32_t first, std::int32_t last) const {
    const std::int32_t count = getBalloonDataCount();
    if (first < 0 || last < 0 || first > last || first >= count) return;
    last = std::min(last, count - 1);
    for (std::int32_t i = first; i <= last; ++i) logRecord(list_[std::size_t(i)]);
}

void Balloon::setBalloonDataIndex(std::int32_t index, bool forceNewFrame) {
    const std::int32_t old = present_;
    if (list_.empty()) {
        present_ = -1;
        return;
    }
    present_ = std::clamp(std::max(index, rangeFirst_), 0, getBalloonDataCount() - 1);
    setBalloonFrame(old, present_, forceNewFrame);
    const BalloonData& record = list_[std::size_t(present_)];
    if (frame_) frame_->setMessage(record);
    logRecord(record);
    textTimer_ = float(record.text.size()) * kAutoSecondsPerByte + autoDelay_;
    onShowMessage(present_);
    if (!skipping_) startVoice();
}

void Balloon::show(std::int32_t first, std::int32_t last, bool startFlag) {
    inputEnabled_ = 1;
    timedRemaining_ = 0.0f;
    changeBalloonDataRange(first, last);
    setBalloonDataIndex(first, true);
    rangeStarted_ = startFlag ? 1 : 0;
}

void Balloon::showTimed(std::int32_t index, float seconds) {
    // A timed show names one message of the list; any other index shows
    // nothing (it would otherwise mark a record that does not exist).
    if (index < 0 || index >= getBalloonDataCount()) return;
    changeBalloonDataRange(index, index);
    list_[std::size_t(index)].frameKind = 8;
    setBalloonDataIndex(index, true);
    timedRemaining_ = seconds;
    rangeStarted_ = 0;
    inputEnabled_ = 0;
}

void Balloon::close() {
    state_ = kStateClosing;
    if (leaveAnimation_ && frame_ && !keepFrame_) frame_->playLeave();
}

void Balloon::showNext() {
    setBalloonDataIndex(present_ + 1, false);
    nextRequested_ = 0;
}

void Balloon::onShowMessage(std::int32_t index) {
    if (frame_) {
        frame_->setSkipIconVisible(skipIconOn_ != 0);
        frame_->animate(0.0f);
    }
    history_.push_back(index);
}

bool Balloon::frameAnimating() const { return frame_ && frame_->isAnimating(); }

void Balloon::showAutoIcon(bool on) {
    UINode* root = autoLayout_ ? autoLayout_->getRoot() : nullptr;
    UINode* top = root ? root->findNode("top") : nullptr;
    if (!top) return;
    top->setVisible(on);
    if (!on) return;
    for (const char* name : {"anim_blink", "anim_auto_arrow"}) {
        if (UIAnimCtrl* a = UI_findAnimCtrl(root, name)) {
            a->setReverse(false);
            a->rewind();
            a->play(false);
        }
    }
    autoLayout_->animate(0.0f);
}

void Balloon::setAutoMode(bool on) {
    if (!advanceEnabled_) return;
    AutoModeFlag::setAutoMode(on);
    autoMode_ = on ? 1 : 0;
    showAutoIcon(on);
}

void Balloon::setVoicePlaying(bool on) {
    if ((voicePlaying_ != 0) == on) return;
    voicePlaying_ = on ? 1 : 0;
    if (frame_) frame_->setVoiceIndicator(on);
}

void Balloon::setWaitState() { state_ = present_ < rangeLast_ ? kStateWaitMore : kStateWaitLast; }

void Balloon::getShownBalloonData(std::vector<BalloonData>& out) const {
    out.clear();
    for (std::int32_t index : history_) {
        if (const BalloonData* r = getBalloonData(index)) {
            out.push_back(*r);
            out.back().historyIndex = index;
        }
    }
}

void Balloon::refreshMessage(const BalloonData& record) {
    if (frame_) frame_->setMessage(record);
    if (const BalloonData* present = getPresentBalloonData()) {
        logRecord(*present);
        textTimer_ = float(present->text.size()) * kAutoSecondsPerByte + autoDelay_;
    }
}

bool Balloon::startVoice() {
    const BalloonData* record = getPresentBalloonData();
    if (!record || record->voiceId < 0) return false;
    std::int32_t voice = record->voiceId;
    if (voice >= 20000) voice -= 10000;
    float at[3];
    if (record->mode == 1 && balloonPlayerPosition(at))
        playingVoice_ = Sound::playVoiceAt(voice, at);
    else
        playingVoice_ = Sound::playVoice(voice, 0);
    setVoicePlaying(balloonVoiceSounds(playingVoice_));
    voiceWaitArmed_ = 1;
    voiceTimerRunning_ = 0;
    voiceTimer_ = 0.0f;
    return true;
}

void Balloon::stopVoice() {
    if (playingVoice_ >= 0) Sound::stopVoiceById(playingVoice_);
    playingVoice_ = -1;
    setVoicePlaying(false);
}

void Balloon::updateVoice() {
    if (!voicePlaying_ || balloonVoiceSounds(playingVoice_)) return;
    playingVoice_ = -1;
    setVoicePlaying(false);
    onVoiceFinished();
}

bool Balloon::animate(float dt) {
    bool wanted = false;
    if (GameModeUtil::findGameMode(kBalloonModeType)) {
        wanted = AutoModeFlag::getAutoMode();
        const Services& s = services();
        if (s.fieldStateType && s.fieldStateType() == 9) wanted = false;
    }
    if (wanted != (autoMode_ != 0)) {
        autoMode_ = wanted ? 1 : 0;
        showAutoIcon(wanted);
    }

    updateVoice();
    if (!voicePlaying_ && balloonVoiceSounds(playingVoice_)) setVoicePlaying(true);

    if (const BalloonData* record = getPresentBalloonData()) {
        if (record->mode == 7) {
            // The end record closes the balloon once; a closing or closed
            // balloon is left alone so the leave animation can finish.
            if (present_ >= rangeLast_) {
                if (state_ != kStateClosing && state_ != kStateIdle) close();
            } else {
                showNext();
            }
        } else if (nextRequested_) {
            showNext();
        }
    } else if (present_ == -1 && nextRequested_) {
        showNext();
    }

    if (present_ >= 0 && state_ != kStateIdle) {
        if (state_ == kStateEntering) {
            if (skipping_ || !frameAnimating()) state_ = kStateStarting;
        } else if (state_ == kStateStarting) {
            state_ = kStateShown;
        }
        const BalloonData& record = list_[std::size_t(present_)];
        bool textShown = state_ >= kStateStarting && state_ <= kStateWaitLast;
        if (frame_ && (record.mode == 0 || record.mode == 1 || record.mode == 10)) {
            float p[4];
            if (record.mode == 10) {
                framePosition(record, present_, p);
            } else {
                const std::int32_t anchor = record.anchorId >= 0 ? record.anchorId : record.charaId;
                const float offset[4] = {0, record.mode == 0 ? kBalloonFollowOffset : -kBalloonFollowOffset, 0, 0};
                const GameModeUtil::ScreenPos s = GameModeUtil::getCharaScreenPos(anchor, offset, kBalloonAttachPoint);
                std::copy(s.begin(), s.end(), p);
            }
            frame_->setPosition(p);
        }
        if (record.mode == 1) textShown = false;
        if (frame_ && arrowEnabled_ && textShown && advanceEnabled_ && !keepOpen_ && !frameAnimating())
            frame_->showArrow(true);
        if (frame_) frame_->animate(dt);
    }
    rootLayout_->animate(dt);
    if (autoMode_ && autoLayout_) autoLayout_->animate(dt);
    return true;
}

void Balloon::playAdvanceSound() {
    if (suppressSoundOnce_) {
        suppressSoundOnce_ = 0;
        return;
    }
    if (silentAdvance_ || skipping_ || !inputEnabled_) return;
    if (IEventSoundService* sound = EventSound::getService()) {
        SERequest request;
        request.id = kAdvanceSound;
        sound->playSE(request);
    }
}

bool Balloon::handleInputs(float dt) {
    const BalloonData* record = getPresentBalloonData();
    if (!record) return true;
    const Services& s = services();

    bool advance = false;
    if (ignoreInputOnce_) {
        ignoreInputOnce_ = 0;
    } else if (skipping_) {
        advance = true;
    } else if (inputEnabled_ && state_ >= kStateEntering && state_ <= kStateWaitLast && frame_ && !frameAnimating()) {
        advance = balloonKeyPressed(4) || (cancelAdvances_ && balloonKeyPressed(5));
        if (guideTimerEnabled_ && guideTimer_ >= 0.0f && !autoMode_) {
            guideTimer_ -= dt;
            if (guideTimer_ < 0.0f) {
                if (s.setButtonGuideVisible) s.setButtonGuideVisible(true);
                guideShown_ = 1;
            }
        }
    }

    textTimer_ -= dt;
    if (autoMode_) {
        if (record->voiceId < 0) {
            if (textTimer_ <= 0.0f) advance = true;
        } else if (voiceWaitArmed_) {
            if (voiceTimerRunning_) {
                voiceTimer_ -= dt;
                if (voiceTimer_ < 0.0f) {
                    advance = true;
                    voiceWaitArmed_ = 0;
                }
            } else if (!balloonVoiceSounds(playingVoice_)) {
                voiceTimerRunning_ = 1;
                voiceTimer_ = autoDelay_;
            }
        }
    }

    if (guideTimerEnabled_ && advance) {
        if (guideShown_ && s.setButtonGuideVisible) s.setButtonGuideVisible(false);
        guideShown_ = 0;
        guideTimer_ = kGuideDelay;
    }

    if (timedRemaining_ > 0.0f) {
        timedRemaining_ -= dt;
        if (timedRemaining_ <= 0.0f) {
            if (balloonVoiceSounds(playingVoice_)) {
                timedRemaining_ += dt;  // the message waits for its voice
            } else {
                advance = true;
                inputEnabled_ = 1;
                suppressSoundOnce_ = 1;
            }
        }
    }

    if (keepOpen_) {
        if (skipIconOn_ && frame_ && frame_->isSkipIconShown()) frame_->setSkipIconVisible(false);
        advance = false;
        brisal::QVInputManager::setBtnStr(17, "");
        brisal::QVInputManager::setBtnStr(18, "");
    } else if (skipIconOn_ && frame_ && !frame_->isSkipIconShown()) {
        frame_->setSkipIconVisible(true);
    }

    switch (state_) {
        case kStateEntering:
            if (advance) {
                if (frame_) frame_->playNext();
                state_ = kStateStarting;
            }
            break;
        case kStateShown:
            state_ = present_ < rangeLast_ ? kStateWaitMore : kStateWaitLast;
            break;
        case kStateWaitMore:
            if (advance && advanceEnabled_) {
                stopVoice();
                playAdvanceSound();
                nextRequested_ = 1;
            }
            break;
        case kStateWaitLast:
            if (advance && advanceEnabled_) {
                stopVoice();
                playAdvanceSound();
                close();
            }
            break;
        case kStateClosing:
            if (!frame_ || (!frameAnimating() && !keepFrame_) || skipping_) state_ = kStateIdle;
            break;
        default:
            break;
    }
    return true;
}

bool Balloon::render() {
    if (!hidden_ && state_ != kStateIdle && present_ >= 0) {
        if (frame_) frame_->render(false, false);
        rootLayout_->render(false, false);
    }
    if (autoMode_ && autoLayout_) autoLayout_->render(false, false);
    return true;
}

void Balloon::eventShow(std::int32_t first, std::int32_t last) {
    if (!skipping_)
        show(first, last, true);
    else
        logRange(first, last);
}

void Balloon::resetForCommand(bool stopVoiceToo) {
    present_ = -1;
    rangeLast_ = -1;
    state_ = kStateIdle;
    keepFrame_ = 0;
    advanceEnabled_ = 1;
    nextRequested_ = 0;
    keepOpen_ = 0;
    if (stopVoiceToo) stopVoice();
}

bool Balloon::isEventMacro(const EventCommand& command) {
    if (command.empty()) return false;
    switch (command[0]) {
        case kBalloonAutoDisallow:
        case kBalloonAutoAllow:
        case kBalloonShow:
        case kBalloonShowRange:
        case kBalloonShowRandom:
        case kBalloonShowBranch:
        case kBalloonShowTimed:
        case kBalloonKeepOpen:
        case kBalloonReset:
        case kBalloonSetMode:
        case kBalloonPosition:
        case kBalloonCoSpeaker:
        case kBalloonFaceOverride:
        case kBalloonKeepCoSpeakers:
        case kBalloonClearCoSpeakers:
        case kBalloonSkip:
        case kBalloonInput:
        case kBalloonLoadMessages:
            return true;
        default:
            return isExtraEventMacro(command);
    }
}

bool Balloon::eventMacroExecNow(const EventCommand& command, bool& done) {
    (void)done;
    if (command.empty()) return false;
    const std::uint32_t word = command[0];
    if (word == kBalloonResetQuiet) {
        resetForCommand(false);
        return false;
    }
    // The waiting event learns the end from the empty queue.
    return word >= kBalloonWaitWord && word <= kBalloonShowBranch;
}

bool Balloon::eventMacroIntercept(const EventCommand& command) {
    if (command.empty() || command[0] != kBalloonLoadMessages) return false;
    const std::int32_t set = std::min(eventOperand(command, 1, 0), kLastMessageSet);
    if (set == loadedSet_ && !list_.empty()) return true;
    list_.clear();
    motions_.clear();
    history_.clear();
    fileReadEventMessage(set, list_, motions_);
    for (BalloonData& r : list_) fillText(r);
    loadedSet_ = set;
    return true;
}

bool Balloon::eventMacroExecSet(const EventCommand& command) {
    if (command.empty()) return false;
    switch (command[0]) {
        case kBalloonAutoDisallow:
            AutoModeFlag::disallowAutoMode();
            break;
        case kBalloonAutoAllow:
            AutoModeFlag::allowAutoMode();
            break;
        case kBalloonShow:
        case kBalloonShowRange:
            state_ = kStateIdle;
            eventShow(eventOperand(command, 1, 0), eventOperand(command, 2, 0));
            break;
        case kBalloonShowRandom: {
            state_ = kStateIdle;
            const std::int32_t index = randRange(eventOperand(command, 1, 0), eventOperand(command, 2, 0));
            eventShow(index, index);
            break;
        }
        case kBalloonShowBranch: {
            state_ = kStateIdle;
            const std::int32_t branch = balloonBranchValue();
            if (branch == 1)
                eventShow(eventOperand(command, 1, 0), eventOperand(command, 2, 0));
            else if (branch == 2)
                eventShow(eventOperand(command, 3, 0), eventOperand(command, 4, 0));
            break;
        }
        case kBalloonShowTimed:
            state_ = kStateIdle;
            showTimed(eventOperand(command, 1, 0), float(eventOperand(command, 2, 0)) / 100.0f);
            break;
        case kBalloonKeepOpen:
            keepOpen_ = eventOperand(command, 1, 0) != 0 ? 1 : 0;
            break;
        case kBalloonReset:
            resetForCommand(true);
            break;
        case kBalloonSetMode: {
            const std::int32_t first = std::max(eventOperand(command, 1, 0), 0);
            const std::int32_t last = std::min(eventOperand(command, 2, 0), getBalloonDataCount() - 1);
            const std::int32_t mode = eventOperand(command, 3, 0);
            for (std::int32_t i = first; i <= last; ++i) {
                BalloonData& r = list_[std::size_t(i)];
                if (r.mode == 7) continue;
                r.mode = mode;
                switch (mode) {
                    case 0:
                    case 4:
                        r.frameKind = 0;
                        break;
                    case 1:
                        r.frameKind = 1;
                        break;
                    case 2:
                    case 5:
                    case 6:
                    case 10:
                        r.frameKind = 2;
                        break;
                    case 3:
                        r.frameKind = 3;
                        break;
                    case 8:
                        r.frameKind = 4;
                        break;
                    default:
                        break;
                }
            }
            break;
        }
        case kBalloonPosition: {
            const std::int32_t index = eventOperand(command, 1, -1);
            if (command.size() >= 5 && index >= 0 && index < getBalloonDataCount())
                overrides_[index] = {float(eventOperand(command, 2, 0)) / 100.0f,
                                     float(eventOperand(command, 3, 0)) / 100.0f,
                                     float(eventOperand(command, 4, 0)) / 100.0f, 0.0f};
            break;
        }
        case kBalloonCoSpeaker:
            if (BalloonTalkTarget* t = balloonTalkTarget()) t->addCoSpeaker(eventOperand(command, 1, -1));
            break;
        case kBalloonFaceOverride:
            if (BalloonTalkTarget* t = balloonTalkTarget()) t->setFaceOverride(eventOperand(command, 1, -1));
            break;
        case kBalloonKeepCoSpeakers:
        case kBalloonClearCoSpeakers:
            if (BalloonTalkTarget* t = balloonTalkTarget())
                t->setClearCoSpeakersAfterUse(command[0] == kBalloonClearCoSpeakers);
            break;
        case kBalloonSkip: {
            const std::uint8_t flag = eventOperand(command, 1, 0) != 0 ? 1 : 0;
            skipping_ = silentAdvance_ = flag;
            if (advanceEnabled_) {
                AutoModeFlag::setAutoMode(false);
                autoMode_ = 0;
                showAutoIcon(false);
            }
            break;
        }
        case kBalloonInput: {
            const bool flag = eventOperand(command, 1, 0) != 0;
            const BalloonData* present = getPresentBalloonData();
            inputEnabled_ = flag && !(present && present->frameKind == 8) ? 1 : 0;
            ignoreInputOnce_ = flag ? 1 : 0;
            break;
        }
        default:
            break;
    }
    execExtraEventMacro(command);
    return true;
}

bool Balloon::isRangeWaitDone() const {
    if (state_ == kStateIdle && present_ >= rangeLast_) return true;
    if (state_ == kStateWaitLast && keepOpen_) return true;
    return state_ == kStateClosing && present_ >= rangeLast_ && !frameAnimating();
}

bool Balloon::eventMacroExecWait(float dt, const EventCommand& command) {
    (void)dt;
    if (command.empty()) return true;
    const std::uint32_t word = command[0];
    if (word == kBalloonShow || (word >= kBalloonShowRange && word <= kBalloonShowBranch)) return isRangeWaitDone();
    return true;
}
