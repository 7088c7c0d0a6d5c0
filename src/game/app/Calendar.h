#pragma once
// The calendar-and-clock display: a dial that turns once per game day, the
// month and day, a time-of-day band and a weather icon, found by name in a
// layout the owner gives. It shows a date and hour of its own and can run
// them toward a target day by day, so that passing time is seen.
#include <cstdint>
#include <memory>

#include "game/app/DataDate.h"
#include "game/save/UserDataDate.h"

class UIAnimCtrl;
class UIDataBase;
class UIImage;
class UINode;
class UIText;

class Calendar {
public:
    static constexpr float kMaxSpeed = 4800.0f;

    // clockLink 0: the widget follows the game clock on every update; any
    // other value: the owner drives it.
    Calendar(std::uint32_t clockLink, UINode* root);
    virtual ~Calendar();
    Calendar(const Calendar&) = delete;
    Calendar& operator=(const Calendar&) = delete;

    virtual bool update(float dt);

    void setDateTime(const DataDate& date, const UserDataDate::Time& time);
    void setFromClock();
    // Runs toward the date and time at `speed` hours per second (its
    // magnitude; 0 sets the target at once).
    void setMoveDate(const DataDate& date, const UserDataDate::Time& time, float speed);
    DataDate getDate() const { return shownDate_; }
    float getHour() const { return shownHour_; }
    bool isMoving() const { return moving_ != 0; }
    float getSpeed() const { return speed_; }
    void setDecorationVisible(bool on);
    void setBandAndWeatherVisible(bool on);
    void setClockLink(std::uint32_t link) { clockLink_ = link; }
    std::uint32_t getClockLink() const { return clockLink_; }
    static std::int32_t getTimePeriod(float hour);
    float getDialAngle() const;
    std::int32_t getShownWeather() const;
    std::int32_t getFrontWeatherIcon() const;

    // The field's weather index (0..5), or -1 outside the field; the field
    // world installs it.
    using WeatherSource = std::int32_t (*)();
    static void setWeatherSource(WeatherSource source);

    struct ClockView;
    struct DateView;
    struct TimeBandView;
    struct WeatherView;

protected:
    void buildViews(UINode* root);
    void syncToClock();
    void moveDateUpdate(float dt);
    void showDate();
    void updateDial();
    void updateBand();

    std::uint32_t clockLink_;
    std::unique_ptr<ClockView> clock_;
    std::unique_ptr<DateView> date_;
    std::unique_ptr<TimeBandView> band_;
    std::unique_ptr<WeatherView> weather_;
    DataDate shownDate_;
    float shownHour_ = 0.0f;
    DataDate targetDate_;
    float targetHour_ = 0.0f;
    float speed_ = 0.0f;
    std::uint8_t moving_ = 0;
};
