#include "framework/sound/QVMoviePlayer.h"

#include "framework/file/QVFileManager.h"
#include "platform/MoviePlayer.h"

namespace brisal {

QVMoviePlayer::QVMoviePlayer(std::uint32_t, std::uint32_t) : device_(std::make_unique<platform::MoviePlayer>()) {}
QVMoviePlayer::~QVMoviePlayer() { stop(); }

void QVMoviePlayer::update() {
    device_->update();
    if (open_ && !device_->isPlaying()) open_ = false;
}

bool QVMoviePlayer::open(const char* path, bool loop) {
    path_ = path ? path : "";
    loop_ = loop;
    // "NAME:rest" (not a drive letter) names a mount point: its real folder.
    std::string real = path_;
    const std::size_t colon = path_.find(':');
    if (colon != std::string::npos && colon > 1) {
        const std::string folder = QVFileManager::getMountPoint(path_.substr(0, colon + 1).c_str());
        if (!folder.empty()) real = folder + path_.substr(colon + 1);
    }
    open_ = !path_.empty() && device_->open(real, loop);
    return open_;
}

void QVMoviePlayer::setVolume(float left, float right) {
    left_ = left;
    right_ = right;
    device_->setVolume(left, right);
}

void QVMoviePlayer::stop() {
    open_ = false;
    device_->stop();
}

bool QVMoviePlayer::isPlaying() const { return device_->isPlaying(); }

void QVMoviePlayer::getStatus(std::int64_t* positionUs, std::int32_t* state) const {
    if (positionUs) *positionUs = device_->getPositionMicroseconds();
    if (state) *state = device_->getState();
}

}  // namespace brisal
