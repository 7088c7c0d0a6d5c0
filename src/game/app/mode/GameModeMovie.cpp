#include "game/app/mode/GameModeMovie.h"

#include <string>

#include "framework/file/QVFileManager.h"
#include "framework/input/QVInputManager.h"
#include "framework/multilang/MLSetting.h"
#include "framework/sound/QVMoviePlayer.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/data/GameDiag.h"
#include "game/effect/Contrast.h"
#include "game/save/SystemDataOption.h"
#include "game/save/UserDataContent.h"
#include "game/ui/Ipu.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"
#include "platform/Clock.h"
#include "platform/File.h"

const Movie::Entry Movie::kMovies[Movie::kMovieCount] = {
    {"opening.pam", 1, 0, 100.0f},
    {"ending.pam", 1, 0, 100.0f},
    {"trailer.pam", 1, 0, 100.0f},
};

namespace {
constexpr std::uint32_t kMoviePlayerConfig0 = 0x10, kMoviePlayerConfig1 = 0x2;
constexpr std::int32_t kMovieVolumeKind = 4;
constexpr std::int32_t kMovieFadeColor = 2;
constexpr float kMovieScreenHeight = 720.0f;

std::int64_t movieCounterFrequency() {
    std::int64_t f = 0;
    return platform::performanceFrequency(&f) && f > 0 ? f : 1000000000;
}
}  // namespace

Movie::Movie(GameModeManager* manager, std::int32_t number, bool skippable, bool fadeAtEnd, const MovieParam* param)
    : EventExecGameModeBase(manager, kModeType),
      number_(number),
      skippable_(skippable),
      fadeAtEnd_(fadeAtEnd),
      // The request record lives in the manager's queue, which may be gone by
      // the time the mode is initialised: its picture flag is copied now.
      picture_(param ? param->flag : true) {}

Movie::~Movie() {
    if (player_) player_->stop();
    player_.reset();
    pictures_.reset();
    fade_.reset();
    staffRollLayout_.reset();
}

IGameMode* Movie::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data) {
    return new Movie(manager, data.movieNo, data.movieFlags[0], data.movieFlags[1], &data.movieParam);
}

std::string Movie::moviePath(const char* file, bool* exists) {
    const std::string disc = brisal::QVFileManager::getMountPoint("DISC:");
    std::string path;
    for (const char* folder : {MLSetting::getResFolder(), MLSetting::getCommonResFolder()}) {
        path = disc + folder + "Movie/" + file;
        if (platform::pathKind(path) == platform::PathKind::File) {
            if (exists) *exists = true;
            return path;
        }
    }
    if (exists) *exists = false;
    return path;
}

void Movie::initialize() {
    pictures_ = std::make_unique<IpuManager>();
    if (picture_) pictures_->setPicture(0, true, 0);
    fade_ = std::make_unique<Contrast>(1);
    player_ = std::make_unique<brisal::QVMoviePlayer>(kMoviePlayerConfig0, kMoviePlayerConfig1);

    if (number_ == kEndingMovie) {
        staffRollLayout_ = std::make_unique<UIDataBase>();
        staffRollLayout_->initialize(false);
        staffRollLayout_->load(kStaffRollPath);
        staffRoll_ = staffRollLayout_->findAnimCtrl("anim_ctrl_staff_roll");
        UINode* root = staffRollLayout_->getRoot();
        UINode* group = root ? root->findNode("group") : nullptr;
        float p = 0.0f;
        if (group) {
            for (UINode* child = group->getFirstChild(); child; child = child->getNextBrother()) {
                if (!child->isVisible()) continue;
                UINode* last = child->getFirstChild();
                while (last && last->getNextBrother()) last = last->getNextBrother();
                if (last) p = last->getPosition().y;
                break;
            }
            UIVec4 pos = group->getPosition();
            pos.y = kMovieScreenHeight;
            group->setPosition(pos);
        }
        staffRollScale_ = (p + kMovieScreenHeight) / kStaffRollLength;
    }

    openMovie();
    lastCounter_ = platform::performanceCounter();
    // A movie out of the table has no flags: nothing of it may be skipped.
    if (number_ < 0 || number_ >= kMovieCount || kMovies[number_].notSkippable) skippable_ = false;
}

void Movie::openMovie() {
    // A number outside the table (the event command's default -1) names no
    // movie: nothing opens and the mode ends on its first update.
    if (number_ < 0 || number_ >= kMovieCount) {
        gamediag::print("MOVIE PLAY: no movie %d\n", number_);
        return;
    }
    UserDataSystem::unlocks().movie[0] |= 1u << number_;
    const Entry& entry = kMovies[number_];
    std::string file = entry.file;
    const std::size_t dot = file.rfind(".pam");
    if (dot != std::string::npos) file.replace(dot, 4, ".wmv");
    bool exists = false;
    const std::string path = moviePath(file.c_str(), &exists);
    gamediag::print("MOVIE PLAY [%s]\n", path.c_str());
    if (!exists) return;
    player_->open(path.c_str(), entry.stream != 0);
    const float rate = SystemDataOption::getVolumeRate(kMovieVolumeKind, SystemDataOption::record().movieVolume);
    const float v = rate * entry.volume / 100.0f;
    player_->setVolume(v, v);
}

bool Movie::handleInputs(float) {
    if (player_ && player_->isPlaying() && skippable_ &&
        brisal::QVInputManager::isButton(kSkipButton, 1, "Movie PAD_START", false, false, false, -1))
        player_->stop();
    return true;
}

bool Movie::update(float dt) {
    pictures_->update(dt);
    player_->update();
    if (!player_->isPlaying()) {
        bool waiting = false;
        if (fadeAtEnd_) {
            if (!fadeStarted_) {
                fadeStarted_ = true;
                fade_->start(kMovieFadeColor, kFadeTime);
            }
            waiting = fade_->isBusy();
        }
        if (!waiting && !popRequested_) {
            popRequested_ = true;
            requestPop(getLayer());
        }
    }
    fade_->update(dt);
    if (number_ == kEndingMovie) updateStaffRoll(dt);
    return true;
}

void Movie::updateStaffRoll(float dt) {
    if (!staffRollLayout_) return;
    staffRollLayout_->animate(dt);
    std::int64_t positionUs = 0;
    std::int32_t state = 0;
    player_->getStatus(&positionUs, &state);
    const float p = float(positionUs) / 1000000.0f;
    float shown = p;
    const std::int64_t now = platform::performanceCounter();
    if (p != lastPosition_) {
        lastCounter_ = now;
    } else if (state != 4) {
        shown = p + float(double(now - lastCounter_) / double(movieCounterFrequency()));
    }
    lastPosition_ = p;
    gamediag::print("moviePosSec=%.3f uiNextPosSec=%.3f\n", p, shown);
    staffRollPosition_ = (shown - kStaffRollStart) * staffRollScale_;
    if (staffRoll_) {
        staffRoll_->setTime(staffRollPosition_);
        staffRoll_->applyTime();
    }
}

bool Movie::render() {
    beginPostEffect(false);
    pictures_->render();
    if (number_ == kEndingMovie && staffRollLayout_) staffRollLayout_->render(false, false);
    fade_->render();
    return true;
}

bool Movie::isEventMacro(const EventCommand& c) {
    return !c.empty() && (c[0] == kWaitCommand || c[0] == kStopCommand);
}

bool Movie::eventMacroIntercept(const EventCommand& c) { return !c.empty() && c[0] == kOwnedCommand; }

bool Movie::eventMacroExecSet(const EventCommand& c) {
    if (c[0] == kStopCommand && player_) player_->stop();
    return true;
}

bool Movie::eventMacroExecWait(float, const EventCommand& c) { return c[0] != kWaitCommand; }
