#include "game/app/CalendarModes.h"

#include "engine/core/Random.h"
#include "framework/core/QVFramework.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/effect/Contrast.h"
#include "game/save/UserDataDate.h"
#include "game/ui/Ipu.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"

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
    if (!root_) return;
    buildViews(root_);
    fade_ = layout_->findAnimCtrl("fade_in");
    const UIVec4 p = root_->getPosition();
    root_->setPosition(p);
    target_[0] = p.x, target_[1] = p.y, target_[2] = p.z, target_[3] = p.w;
    g_calendarPresets[0][0] = int(p.x);
    g_calendarPresets[0][1] = int(p.y);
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
