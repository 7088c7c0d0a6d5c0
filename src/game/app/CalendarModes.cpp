#include "game/app/CalendarModes.h"

#include "engine/core/Random.h"
#include "framework/input/QVPadController.h"
#include "framework/core/QVFramework.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/chara/Party.h"
#include "game/data/PadConStrID.h"
#include "game/data/system/SystemMessageXml.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonData.h"
#include "game/event/Event.h"
#include "game/event/EventCheck.h"
#include "game/effect/Contrast.h"
#include "game/save/UserDataDate.h"
#include "game/save/UserDataParty.h"
#include "game/ui/Ipu.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

namespace {
CalendarGp* g_calendarGpInstance = nullptr;
int g_calendarPresets[CalendarGp::kPresetCount][2] = {{0, 0}, {515, 162}, {1000, 8}, {-320, -220}};
}  // namespace

CalendarGp* CalendarGp::getInstance() {
    if (!g_calendarGpInstance) g_calendarGpInstance = new CalendarGp;
    return g_calendarGpInstance;
}

void CalendarGp::releaseInstance() {
    delete g_calendarGpInstance;
    g_calendarGpInstance = nullptr;
}

void CalendarGp::getPreset(int n, int* x, int* y) {
    const int i = n >= 0 && n < kPresetCount ? n : 0;
    if (x) *x = g_calendarPresets[i][0];
    if (y) *y = g_calendarPresets[i][1];
}

CalendarGp::CalendarGp() : Calendar(0, nullptr), layout_(std::make_unique<UIDataBase>()) {
    layout_->initialize(false);
    layout_->load(kLayoutPath);
    if (brisal::QVFramework::isEndRequested()) return;
    root_ = layout_->getRoot();
    if (root_) {
        buildViews(root_);
        fade_ = layout_->findAnimCtrl("fade_in");
        const UIVec4 p = root_->getPosition();
        root_->setPosition(p);
        target_[0] = p.x, target_[1] = p.y, target_[2] = p.z, target_[3] = p.w;
        g_calendarPresets[0][0] = int(p.x);
        g_calendarPresets[0][1] = int(p.y);
    }
    // Without a layout nothing shows, but the date still follows the clock.
    setFromClock();
}

CalendarGp::~CalendarGp() = default;

bool CalendarGp::update(float dt) {
    layout_->animate(dt);
    Calendar::update(dt);
    if (springMoving_) springStep(dt);
    return true;
}

void CalendarGp::springStep(float dt) {
    if (!root_) {
        springMoving_ = 0;
        return;
    }
    const UIVec4 pos = root_->getPosition();
    const float position[4] = {pos.x, pos.y, pos.z, pos.w};
    float d[4], force[4];
    for (int i = 0; i < 4; ++i) d[i] = target_[i] - position[i];
    const float p[4] = {d[1], -d[0], 0.0f, 0.0f};
    const float j = float(randRaw() % 65 - 32) * 0.01f;
    float next[4];
    for (int i = 0; i < 4; ++i) {
        force[i] = (d[i] + p[i] * j) * stiffness_;
        velocity_[i] = (velocity_[i] + force[i] * dt) * damping_;
        next[i] = position[i] + velocity_[i];
    }
    root_->setPosition({next[0], next[1], next[2], next[3]});
    if (force[0] * force[0] + force[1] * force[1] + force[2] * force[2] < 0.1f) {
        root_->setPosition({target_[0], target_[1], target_[2], target_[3]});
        springMoving_ = 0;
    }
}

bool CalendarGp::render() {
    layout_->render(false, false);
    return true;
}

void CalendarGp::playFade(bool reverse) {
    if (!fade_) return;
    fade_->stop();
    fade_->rewind();
    fade_->setReverse(reverse);
    fade_->play(false);
}

void CalendarGp::fadeIn() { playFade(false); }
void CalendarGp::fadeOut() { playFade(true); }

void CalendarGp::finishFade() {
    fadeIn();
    if (fade_) fade_->skipToEnd();
}

bool CalendarGp::isFading() const { return fade_ && fade_->isPlaying(); }

void CalendarGp::moveToPreset(int n) {
    int x = 0, y = 0;
    getPreset(n, &x, &y);
    if (target_[0] == float(x) && target_[1] == float(y) && target_[2] == 0.0f && target_[3] == 0.0f) return;
    target_[0] = float(x), target_[1] = float(y), target_[2] = target_[3] = 0.0f;
    springMoving_ = 1;
}

void CalendarGp::setPositionPreset(int n) {
    int x = 0, y = 0;
    getPreset(n, &x, &y);
    target_[0] = float(x), target_[1] = float(y), target_[2] = target_[3] = 0.0f;
    for (float& v : velocity_) v = 0.0f;
    springMoving_ = 0;
    if (root_) root_->setPosition({float(x), float(y), 0.0f, 0.0f});
}

void CalendarGp::setVisible(bool on) {
    if (root_) root_->setVisible(on);
}

// --- calendar event (16) -------------------------------------------------------

namespace {
constexpr float kCalendarEventFade = 0.5f;
constexpr float kCalendarEventHold = 0.5f;
constexpr float kCalendarEventRun = 2.4f;
constexpr std::int32_t kCalendarEventClockReason = 5;
}  // namespace

CalendarEvent::CalendarEvent(GameModeManager* manager, std::uint32_t days, std::uint32_t hours,
                             std::uint32_t minutes)
    : GameModeBase(manager, kModeType),
      days_(days),
      hours_(hours),
      minutes_(minutes),
      modes_(std::make_unique<UtilMode<CalendarEvent>>(this)),
      calendar_(CalendarGp::getInstance()) {
    modes_->addMode(&CalendarEvent::enterFadeOut, &CalendarEvent::updateFadeOut, nullptr);
    modes_->addMode(&CalendarEvent::enterRun, &CalendarEvent::updateRun, nullptr);
    modes_->addMode(&CalendarEvent::enterReturn, &CalendarEvent::updateReturn, nullptr);
    modes_->changeHook = &CalendarEvent::onModeChanged;
    calendar_->setBandAndWeatherVisible(false);
    calendar_->setVisible(true);
    calendar_->setClockLink(1);
    calendar_->setPositionPreset(1);
    fader_ = std::make_unique<Contrast>(-1);
    pictures_ = std::make_unique<IpuManager>();
    pictures_->setPicture(0, false, 1);
    modes_->changeMode(0);
}

CalendarEvent::~CalendarEvent() {
    calendar_->setPositionPreset(0);
    calendar_->setClockLink(0);
    calendar_->setBandAndWeatherVisible(true);
    calendar_->finishFade();
    calendar_ = nullptr;
    pictures_.reset();
    fader_.reset();
    modes_.reset();
}

IGameMode* CalendarEvent::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data) {
    return new CalendarEvent(manager, data.calendarValues[0], data.calendarValues[1], data.calendarValues[2]);
}

void CalendarEvent::onModeChanged() { setRepeatRequest(true); }

bool CalendarEvent::update(float dt) {
    modes_->update(dt);
    calendar_->update(dt);
    pictures_->update(dt);
    fader_->update(dt);
    return true;
}

bool CalendarEvent::render() {
    beginPostEffect(false);
    pictures_->render();
    fader_->render();
    calendar_->render();
    return true;
}

void CalendarEvent::enterFadeOut() {
    fader_->start(2, kCalendarEventFade);
    calendar_->setFromClock();
    calendar_->fadeIn();
    timer_ = kCalendarEventHold;
}

std::int32_t CalendarEvent::updateFadeOut(float dt) {
    if (fader_->isBusy() || calendar_->isFading()) return 0;
    timer_ -= dt;
    if (timer_ <= 0.0f) modes_->changeMode(1);
    return 0;
}

void CalendarEvent::enterRun() {
    UserDataDate::advanceTime(std::int32_t(days_), std::int32_t(hours_), std::int32_t(minutes_),
                              kCalendarEventClockReason);
    const float total = float(days_) * 24.0f + float(hours_) + float(minutes_) / 60.0f;
    if (total > 0.0f)
        calendar_->setMoveDate(DataDate(UserDataDate::getDay()), UserDataDate::getTime(), total / kCalendarEventRun);
    timer_ = kCalendarEventHold;
}

std::int32_t CalendarEvent::updateRun(float dt) {
    if (calendar_->isMoving()) return 0;
    timer_ -= dt;
    if (timer_ <= 0.0f) modes_->changeMode(2);
    return 0;
}

void CalendarEvent::enterReturn() {
    fader_->start(3, kCalendarEventFade);
    calendar_->fadeOut();
}

std::int32_t CalendarEvent::updateReturn(float) {
    if (fader_->isBusy() || calendar_->isFading() || popRequested_) return 0;
    popRequested_ = true;
    requestPop(getLayer());
    return 0;
}

// --- calendar menu (15) --------------------------------------------------------

namespace {
constexpr float kCalendarMenuFade = 0.3f;
constexpr float kCalendarMenuRun = 1.8f;
constexpr float kCalendarMenuCloseDelay = 0.5f;
constexpr std::uint32_t kCalendarMenuDecideLabel = 0x40003F, kCalendarMenuCancelLabel = 0x400040;
}  // namespace

CalendarMenu::CalendarMenu(GameModeManager* manager, bool greeting, std::uint32_t days, std::uint32_t hours,
                           std::uint32_t minutes)
    : GameModeBase(manager, kModeType),
      layout_(std::make_unique<UIDataBase>()),
      modes_(std::make_unique<UtilMode<CalendarMenu>>(this)),
      calendar_(CalendarGp::getInstance()),
      days_(days),
      hours_(hours),
      minutes_(minutes),
      greeting_(greeting ? 1 : 0),
      preset_(days > 0 || hours > 0 || minutes > 0 ? 1 : 0) {
    layout_->initialize(false);
    layout_->load(kLayoutPath);
    if (UINode* root = layout_->getRoot()) {
        top_ = root->findNode("top");
        if (top_) {
            dayCount_ = UI_findText(top_, "select/day_count");
            timeCount_ = UI_findText(top_, "select/time_count");
        }
        fadeAnim_ = layout_->findAnimCtrl("fade_anm");
    }
    if (dayCount_) dayCount_->setNumber(0, false);
    if (timeCount_) timeCount_->setNumber(1, false);
    // Indices are fixed: 0 and 4 are not used.
    modes_->addMode(nullptr, nullptr, nullptr);
    modes_->addMode(&CalendarMenu::enterChoice, &CalendarMenu::updateChoice, nullptr);
    modes_->addMode(&CalendarMenu::enterMessage, &CalendarMenu::updateGreetMessage, nullptr);
    modes_->addMode(&CalendarMenu::enterAdvance, &CalendarMenu::updateAdvance, nullptr);
    modes_->addMode(nullptr, nullptr, nullptr);
    modes_->addMode(&CalendarMenu::enterClose, &CalendarMenu::updateClose, nullptr);
    modes_->addMode(&CalendarMenu::enterMessage, &CalendarMenu::updateCancelMessage, nullptr);
    modes_->emptyHook = &CalendarMenu::onEmpty;
    modes_->changeHook = &CalendarMenu::onChanged;
    calendar_->setBandAndWeatherVisible(false);
    calendar_->setDecorationVisible(false);
    calendar_->setVisible(true);
    pictures_ = std::make_unique<IpuManager>();
    pictures_->setPicture(0, false, 1);
    fader_ = std::make_unique<Contrast>(-1);
    balloon_ = std::make_unique<Balloon>();
    balloon_->initialize(false);
    cursor_ = std::make_unique<PadConStrID>();
    if (!preset_ && fadeAnim_) {
        fadeAnim_->setReverse(false);
        fadeAnim_->play(false);
    }
    if (greeting_) showMessage(kGreetingMessage, false);
    modes_->changeMode(kChoice);
}

CalendarMenu::~CalendarMenu() {
    calendar_->setPositionPreset(0);
    calendar_->setBandAndWeatherVisible(true);
    calendar_->setDecorationVisible(true);
    calendar_ = nullptr;
    cursor_.reset();
    modes_.reset();
    fader_.reset();
    pictures_.reset();
    balloon_.reset();
    layout_.reset();
}

IGameMode* CalendarMenu::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data) {
    const GameModeFactory::CalendarMenuArgs a = GameModeFactory::calendarMenuArgs(data);
    return new CalendarMenu(manager, a.first, a.values[0], a.values[1], a.values[2]);
}

void CalendarMenu::onEmpty() {
    if (popRequested_) return;
    popRequested_ = true;
    requestPop(getLayer());
}

void CalendarMenu::onChanged() { setRepeatRequest(true); }

bool CalendarMenu::handleInputs(float dt) {
    balloon_->handleInputs(dt);
    return true;
}

bool CalendarMenu::update(float dt) {
    layout_->animate(dt);
    modes_->update(dt);
    pictures_->update(dt);
    calendar_->update(dt);
    fader_->update(dt);
    balloon_->animate(dt);
    const std::int32_t mode = getMode();
    if (mode == kChoice || mode == kGreetMessage) recompute();
    return true;
}

bool CalendarMenu::render() {
    beginPostEffect(false);
    pictures_->render();
    fader_->render();
    layout_->render(false, false);
    calendar_->render();
    balloon_->render();
    return true;
}

void CalendarMenu::recompute() {
    waitedHours_ = days_ * 24 + hours_;
    hpPercent_ = float(waitedHours_) * 15.0f;
    mpPercent_ = float(waitedHours_) * 12.0f;
}

void CalendarMenu::showMessage(std::int32_t number, bool input) {
    BalloonData record;
    if (!SystemMessageData::getBalloonData(number, &record)) {
        // No record (the greeting's closing number -1): an empty message.
        record.initialize();
        record.mode = 3;
        record.frameKind = 3;
        record.text.clear();
    }
    balloon_->setBalloonData(record, true);
    balloon_->setAdvanceEnabled(input);
    balloon_->show(0, 0, true);
}

void CalendarMenu::setPreview(std::uint32_t days, std::uint32_t hours) {
    const UserDataDate::Time now = UserDataDate::getTime();
    DataDate date(UserDataDate::getDay());
    std::uint32_t hour = now.hour + hours;
    date.addDay(std::int32_t(days + hour / 24));
    hour %= 24;
    calendar_->setDateTime(date, {hour, now.minute});
}

void CalendarMenu::enterChoice() {
    if (!preset_) {
        cursor_->setup(24, std::int32_t(kMaxDays) + 1, "", false);
        cursor_->disableCell(0, 0);
        for (std::int32_t h = 1; h < 24; ++h) cursor_->disableCell(h, std::int32_t(kMaxDays));
        cursor_->setCursor(1, 0);
        hours_ = 1;
        days_ = 0;
        setPreview(0, 1);
        cursor_->setEnableStrID(1, 1, kCalendarMenuDecideLabel);
        cursor_->setEnableStrID(2, 1, kCalendarMenuCancelLabel);
        for (int b : {10, 11, 8, 18, 19, 24, 27}) cursor_->setEnableText(b, 1, "");
        calendar_->setClockLink(1);
        fader_->start(6, kCalendarMenuFade);
    }
    calendar_->moveToPreset(1);
}

void CalendarMenu::onCursorResult(int result) {
    switch (result) {
        case 2:
            hours_ = std::uint32_t(cursor_->getCursorX());
            days_ = std::uint32_t(cursor_->getCursorY());
            if (dayCount_) dayCount_->setNumber(std::int32_t(days_), false);
            if (timeCount_) timeCount_->setNumber(std::int32_t(hours_), false);
            setPreview(days_, hours_);
            break;
        case 1:
            advanced_ = 0;
            cursor_->setEnableText(0, 0, "");
            messages_.push_back(kCancelMessage + randRange(0, 1));
            calendar_->moveToPreset(0);
            calendar_->setClockLink(0);
            calendar_->setVisible(false);
            calendar_->setFromClock();
            if (fadeAnim_) {
                fadeAnim_->setReverse(true);
                fadeAnim_->play(false);
            }
            modes_->changeMode(kCancelled);
            break;
        case 0: {
            cursor_->setEnableText(0, 0, "");
            if (fadeAnim_) {
                fadeAnim_->setReverse(true);
                fadeAnim_->play(false);
            }
            const EventStartOption started =
                EventCheck::checkGroupDay(kCalendarTrigger, calendar_->getDate().getCount(), true);
            if (started.eventNo != -1) {
                modes_->changeMode(kClose);
                break;
            }
            advanced_ = 1;
            if (greeting_) {
                messages_.push_back(-1);
                modes_->changeMode(kGreetMessage);
            } else {
                modes_->changeMode(kAdvance);
            }
            break;
        }
        default:
            break;
    }
}

std::int32_t CalendarMenu::updateChoice(float dt) {
    if (fader_->isBusy()) return 0;
    if (preset_) {
        modes_->changeMode(kAdvance);
        return 0;
    }
    onCursorResult(cursor_->animate(dt));
    return 0;
}

void CalendarMenu::enterMessage() {
    if (!messages_.empty()) showMessage(messages_.front(), true);
}

std::int32_t CalendarMenu::waitMessage() {
    if (balloon_->getState() != Balloon::kStateClosing && balloon_->getState() != Balloon::kStateIdle) return 0;
    if (!messages_.empty()) messages_.pop_front();
    if (!messages_.empty()) {
        showMessage(messages_.front(), true);
        return 0;
    }
    return 1;
}

std::int32_t CalendarMenu::updateGreetMessage(float) {
    if (waitMessage() == 1) modes_->changeMode(kAdvance);
    return 0;
}

std::int32_t CalendarMenu::updateCancelMessage(float) { return waitMessage(); }

void CalendarMenu::enterAdvance() {
    if (!preset_) {
        calendar_->setClockLink(0);
        calendar_->setFromClock();
    }
    timer_ = 0.0f;
    fader_->start(7, kCalendarMenuFade);
    const UserDataDate::Time now = UserDataDate::getTime();
    std::uint32_t minute = now.minute + minutes_;
    std::uint32_t hour = now.hour + hours_ + minute / 60;
    minute %= 60;
    DataDate date(UserDataDate::getDay());
    date.addDay(std::int32_t(days_ + hour / 24));
    hour %= 24;
    const float total = float(days_) * 24.0f + float(hours_) + float(minutes_) / 60.0f;
    if (total > 0.0f) {
        calendar_->setClockLink(1);
        calendar_->setMoveDate(date, {hour, minute}, total / kCalendarMenuRun);
    }
    recompute();
    std::vector<Party*> members;
    UserDataParty::getJoinedPartyList(members);
    for (Party* p : members) {
        p->addHp(std::int32_t(float(p->param[Party::kParamMaxHp]) * hpPercent_ * 0.01f));
        p->addMp(std::int32_t(float(p->param[Party::kParamMaxMp]) * mpPercent_ * 0.01f));
    }
}

std::int32_t CalendarMenu::updateAdvance(float dt) {
    timer_ += dt;
    if (calendar_->isMoving()) return 0;
    UserDataDate::advanceTime(std::int32_t(days_), std::int32_t(hours_), std::int32_t(minutes_), kClockReason);
    calendar_->moveToPreset(0);
    calendar_->setClockLink(0);
    if (UINode* root = layout_->getRoot()) root->setVisible(false);
    modes_->changeMode(kClose);
    return 0;
}

void CalendarMenu::enterClose() {
    balloon_ = std::make_unique<Balloon>();
    balloon_->initialize(false);
    timer_ = 0.0f;
    fader_->start(3, kCalendarMenuFade);
}

std::int32_t CalendarMenu::updateClose(float dt) {
    timer_ += dt;
    if (timer_ < kCalendarMenuCloseDelay) return 0;
    if (!advanced_ && greeting_) return 0;
    return 1;
}
