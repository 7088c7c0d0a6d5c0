#include "game/app/Calendar.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Assert.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

namespace {
Calendar::WeatherSource g_calendarWeatherSource = nullptr;
constexpr float kCalendarTwoPi = 6.2831855f;

float calendarHourOf(const UserDataDate::Time& t) { return float(t.hour) + float(t.minute) / 60.0f; }
}  // namespace

struct Calendar::ClockView {
    UINode* node = nullptr;
    UINode* dial = nullptr;
    UINode* decoration = nullptr;
    float angle = 0.0f;
    explicit ClockView(UINode* n) : node(n) {
        if (!node) return;
        dial = node->findNode("time/dial");
        decoration = node->findNode("decoration");
        if (dial) {
            const UIVec4& p = dial->getPosition();
            UIImage* image = dial->asImage();
            const float h = image ? image->getProperty().height : 0.0f;
            dial->setPivot({p.x + h * 0.5f, p.y + h * 0.5f, 0.0f, 0.0f});
            dial->setVisible(true);
        }
        if (decoration) decoration->setVisible(true);
    }
};

struct Calendar::DateView {
    UINode* node = nullptr;
    UIText* month = nullptr;
    UIText* day = nullptr;
    explicit DateView(UINode* n) : node(n) {
        if (!node) return;
        month = UI_findText(node, "month");
        day = UI_findText(node, "day");
    }
    void show(const DataDate& d) {
        if (!node) return;
        if (month) month->setNumber((d.getCount() / 30) % 12 + 1, false);
        if (day) day->setNumber(d.getCount() % 30 + 1, false);
    }
};

struct Calendar::TimeBandView {
    UINode* node = nullptr;
    UIImage* frame = nullptr;
    UIImage* strips[2] = {nullptr, nullptr};
    float frameHeight = -1.0f;
    float stripHeight = -1.0f;
    int leading = 0;
    explicit TimeBandView(UINode* n) : node(n) {
        if (!node) return;
        frame = UI_findImage(node, "db_frame");
        strips[0] = UI_findImage(node, "masked/db_bg_0");
        strips[1] = UI_findImage(node, "masked/db_bg_1");
        if (frame) frameHeight = frame->getProperty().height;
        if (strips[0]) stripHeight = strips[0]->getProperty().height;
        node->setVisible(true);
    }
    void update() {
        if (!node || !node->isVisible() || !frame || !strips[0] || !strips[1]) return;
        const UserDataDate::Time t = UserDataDate::getTime();
        const float minutes = float(t.hour * 60 + t.minute);
        const float y = minutes / 1440.0f * stripHeight + (frameHeight * 0.5f - 75.0f);
        UIImage* lead = strips[leading];
        UIImage* other = strips[1 - leading];
        lead->setTransformElement(1, y);
        other->setTransformElement(1, y - stripHeight);
        if (lead->getPosition().y > frame->getPosition().y + frameHeight + 50.0f) {
            lead->setTransformElement(1, other->getPosition().y + stripHeight);
            leading = 1 - leading;
        }
    }
};

struct Calendar::WeatherView {
    std::int32_t shown = -1;
    UINode* node = nullptr;
    UIImage* icons[2] = {nullptr, nullptr};
    UIAnimCtrl* in[2] = {nullptr, nullptr};
    UIAnimCtrl* out[2] = {nullptr, nullptr};
    int front = 0;
    explicit WeatherView(UINode* n) : node(n) {
        if (!node) return;
        for (int i = 0; i < 2; ++i) {
            char base[32];
            std::snprintf(base, sizeof base, "weather/icon_%d/", i);
            UINode* root = node->getParent() ? node->getParent() : node;
            icons[i] = UI_findImage(root, (std::string(base) + "weather_icon").c_str());
            in[i] = UI_findAnimCtrl(root, (std::string(base) + "anim_weather_in").c_str());
            out[i] = UI_findAnimCtrl(root, (std::string(base) + "anim_weather_out").c_str());
        }
        node->setVisible(true);
    }
    static std::int32_t getWeather() { return g_calendarWeatherSource ? g_calendarWeatherSource() : -1; }
    void update() {
        if (node) node->setVisible(true);
        const std::int32_t w = getWeather();
        if (w == shown) return;
        const int back = (front + 1) % 2;
        if (icons[back]) icons[back]->setImageNo(w, true);
        if (out[front]) out[front]->play(false);
        if (in[back]) in[back]->play(false);
        shown = w;
        front = back;
    }
    void showAtOnce() {
        const std::int32_t w = getWeather();
        shown = w;
        if (icons[front]) icons[front]->setImageNo(w, true);
        if (out[front] && out[front]->isPlaying()) out[front]->skipToEnd();
        UIAnimCtrl* other = in[(front + 1) % 2];
        if (other && other->isPlaying()) other->skipToEnd();
    }
};

void Calendar::setWeatherSource(WeatherSource source) { g_calendarWeatherSource = source; }

Calendar::Calendar(std::uint32_t clockLink, UINode* root) : clockLink_(clockLink) {
    if (root) buildViews(root);
}

Calendar::~Calendar() {
    clock_.reset();
    date_.reset();
    band_.reset();
    weather_.reset();
}

void Calendar::buildViews(UINode* root) {
    clock_ = std::make_unique<ClockView>(root->findNode("calendar"));
    date_ = std::make_unique<DateView>(root->findNode("date"));
    band_ = std::make_unique<TimeBandView>(root->findNode("time_zone"));
    weather_ = std::make_unique<WeatherView>(root->findNode("weather"));
}

bool Calendar::update(float dt) {
    if (clockLink_ == 0) syncToClock();
    if (moving_) moveDateUpdate(dt);
    if (weather_) weather_->update();
    return true;
}

void Calendar::showDate() {
    if (date_) date_->show(shownDate_);
}

void Calendar::updateDial() {
    if (!clock_) return;
    clock_->angle = shownHour_ / 24.0f * kCalendarTwoPi;
    if (clock_->dial) clock_->dial->setRotationElement(2, -clock_->angle);
}

void Calendar::updateBand() {
    if (band_) band_->update();
}

float Calendar::getDialAngle() const { return clock_ ? clock_->angle : 0.0f; }
std::int32_t Calendar::getShownWeather() const { return weather_ ? weather_->shown : -1; }
std::int32_t Calendar::getFrontWeatherIcon() const { return weather_ ? weather_->front : 0; }

void Calendar::setDateTime(const DataDate& date, const UserDataDate::Time& time) {
    moving_ = 0;
    shownDate_ = date;
    showDate();
    shownHour_ = calendarHourOf(time);
    updateDial();
    updateBand();
}

void Calendar::setFromClock() {
    setDateTime(DataDate(UserDataDate::getDay()), UserDataDate::getTime());
    if (weather_) weather_->showAtOnce();
}

void Calendar::setMoveDate(const DataDate& date, const UserDataDate::Time& time, float speed) {
    if (!(speed > 0.0f)) vexa::ReportAssertion(__FILE__, __LINE__, "Calendar::setMoveDate");
    targetDate_ = date;
    targetHour_ = calendarHourOf(time);
    // A negative speed counts by its size; none at all reaches the target at
    // once (a move at 0 would never meet it).
    float magnitude = std::fabs(speed);
    if (magnitude > kMaxSpeed) magnitude = kMaxSpeed;
    if (targetDate_ == shownDate_ && targetHour_ == shownHour_) return;
    if (magnitude == 0.0f) {
        setDateTime(date, time);
        return;
    }
    const bool backward =
        targetDate_ < shownDate_ || (targetDate_ == shownDate_ && !(targetHour_ > shownHour_));
    speed_ = backward ? -magnitude : magnitude;
    moving_ = 1;
}

void Calendar::syncToClock() {
    const DataDate d(UserDataDate::getDay());
    const float h = calendarHourOf(UserDataDate::getTime());
    if (!moving_ && shownDate_ == d && h == shownHour_) return;
    if (moving_ && targetDate_ == d && h == targetHour_) return;
    const float distance = float(d.getCount() - shownDate_.getCount()) * 24.0f + (h - shownHour_);
    setMoveDate(d, UserDataDate::getTime(), std::fabs(distance) * 2.0f);
}

void Calendar::moveDateUpdate(float dt) {
    if (speed_ == 0.0f) {
        vexa::ReportAssertion(__FILE__, __LINE__, "Calendar::moveDateUpdate");
        moving_ = 0;
        return;
    }
    shownHour_ += speed_ * dt;
    bool stepped = false;
    if (speed_ > 0.0f) {
        if (int(shownHour_ / 24.0f) > 0 && shownDate_ < targetDate_) {
            shownDate_.addDay(1);
            shownHour_ -= 24.0f;
            stepped = true;
        }
        if (!(shownDate_ < targetDate_) && shownHour_ >= targetHour_) {
            shownHour_ = targetHour_;
            shownDate_ = targetDate_;
            moving_ = 0;
        }
    } else {
        if (shownHour_ < 0.0f && targetDate_ < shownDate_) {
            shownDate_.addDay(-1);
            shownHour_ += 24.0f;
            stepped = true;
        }
        if (!(targetDate_ < shownDate_) && targetHour_ >= shownHour_) {
            shownHour_ = targetHour_;
            shownDate_ = targetDate_;
            moving_ = 0;
        }
    }
    if (stepped || !moving_) showDate();
    updateDial();
    updateBand();
}

std::int32_t Calendar::getTimePeriod(float hour) {
    if (hour < 5.0f) return 4;
    if (hour < 10.0f) return 0;
    if (hour < 17.0f) return 1;
    if (hour < 20.0f) return 2;
    return 3;
}

void Calendar::setDecorationVisible(bool on) {
    if (clock_ && clock_->decoration) clock_->decoration->setVisible(on);
}

void Calendar::setBandAndWeatherVisible(bool on) {
    if (band_ && band_->node) band_->node->setVisible(on);
    if (weather_ && weather_->node) weather_->node->setVisible(on);
}
