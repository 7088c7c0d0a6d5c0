#pragma once
// The movie player the UI's movie image drives. The video decoder is not
// part of this build yet: a player opens files and keeps its settings but
// yields no frame, so a movie image shows its own picture meanwhile.
#include <cstdint>
#include <string>

namespace vexa {
class CTexture;
}

namespace brisal {

class QVMoviePlayer {
public:
    QVMoviePlayer(std::uint32_t config0, std::uint32_t config1);
    virtual ~QVMoviePlayer();

    virtual void update();
    // The frame to show; null while none is available.
    virtual vexa::CTexture* getCurrentTexture() const { return nullptr; }
    virtual bool open(const char* path, bool loop);
    virtual void setVolume(float left, float right);
    virtual void stop();

    bool isOpen() const { return open_; }
    bool isLooping() const { return loop_; }
    const std::string& getPath() const { return path_; }
    float getVolumeLeft() const { return left_; }
    float getVolumeRight() const { return right_; }

private:
    std::string path_;
    bool open_ = false;
    bool loop_ = false;
    float left_ = 1.0f, right_ = 1.0f;
};

}  // namespace brisal
