#include "framework/sound/QVMoviePlayer.h"

namespace brisal {

QVMoviePlayer::QVMoviePlayer(std::uint32_t, std::uint32_t) {}
QVMoviePlayer::~QVMoviePlayer() = default;

void QVMoviePlayer::update() {}

bool QVMoviePlayer::open(const char* path, bool loop) {
    path_ = path ? path : "";
    loop_ = loop;
    open_ = !path_.empty();
    return open_;
}

void QVMoviePlayer::setVolume(float left, float right) {
    left_ = left;
    right_ = right;
}

void QVMoviePlayer::stop() { open_ = false; }

}  // namespace brisal
