#pragma once
// The movie mode (type 10): plays one of the pre-rendered movies full screen
// (the ending with its staff roll scrolled in step), lets the player skip
// when allowed, optionally fades out and pops its own stack when the movie
// stops.
#include <cstdint>
#include <memory>

#include "game/event/EventExecGameModeBase.h"

class Contrast;
class IpuManager;
class UIAnimCtrl;
class UIDataBase;
struct MovieParam;

namespace brisal {
class QVMoviePlayer;
}

class Movie : public EventExecGameModeBase {
public:
    static constexpr std::uint32_t kModeType = 10;
    static constexpr std::int32_t kMovieCount = 3;
    static constexpr std::int32_t kEndingMovie = 1;
    static constexpr int kSkipButton = 11;
    static constexpr const char* kStaffRollPath = "Saves/ui_CMN/q47_staff_roll/uil_staff_roll.xml";
    static constexpr float kFadeTime = 0.3f;
    static constexpr float kStaffRollStart = 3.0f;
    static constexpr float kStaffRollLength = 222.0f;
    static constexpr std::uint32_t kWaitCommand = 0x75000051;
    static constexpr std::uint32_t kOwnedCommand = 0x75000052;
    static constexpr std::uint32_t kStopCommand = 0x75000053;

    struct Entry {
        const char* file;
        std::uint8_t stream;
        std::uint8_t notSkippable;
        float volume;
    };
    static const Entry kMovies[kMovieCount];

    Movie(GameModeManager* manager, std::int32_t number, bool skippable, bool fadeAtEnd, const MovieParam* param);
    ~Movie() override;
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);

    bool handleInputs(float dt) override;
    bool update(float dt) override;
    bool render() override;
    void initialize() override;
    std::uint32_t getEventInputType() override { return 10; }
    std::int32_t getRenderPriority() override { return 100; }

    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroIntercept(const EventCommand& command) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    bool eventMacroExecWait(float dt, const EventCommand& command) override;
    using EventExecGameModeBase::eventMacroExecSet;
    using EventExecGameModeBase::eventMacroExecWait;

    // The path the movie is opened from: the language folder, else the
    // common folder (the last tried when neither has the file).
    static std::string moviePath(const char* file, bool* exists);

    brisal::QVMoviePlayer* getPlayer() const { return player_.get(); }
    Contrast* getFade() const { return fade_.get(); }
    IpuManager* getPictures() const { return pictures_.get(); }
    bool isSkippable() const { return skippable_; }
    std::int32_t getMovieNumber() const { return number_; }
    UIAnimCtrl* getStaffRoll() const { return staffRoll_; }
    float getStaffRollScale() const { return staffRollScale_; }
    float getStaffRollPosition() const { return staffRollPosition_; }

private:
    void openMovie();
    void updateStaffRoll(float dt);

    std::int32_t number_;
    bool skippable_;
    bool fadeAtEnd_;
    bool picture_ = true;
    std::unique_ptr<brisal::QVMoviePlayer> player_;
    std::unique_ptr<IpuManager> pictures_;
    std::unique_ptr<Contrast> fade_;
    bool fadeStarted_ = false;
    bool popRequested_ = false;
    std::unique_ptr<UIDataBase> staffRollLayout_;
    UIAnimCtrl* staffRoll_ = nullptr;
    float staffRollScale_ = 0.0f;
    float staffRollPosition_ = 0.0f;
    float lastPosition_ = -1.0f;
    std::int64_t lastCounter_ = 0;
};
