#pragma once
// The movie player the UI's movie image and the movie mode drive. The video
// decoder is not part of this build: the platform player keeps time (all the
// movie mode reads) but yields no frame, so a movie image shows its own
// picture meanwhile.
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class MoviePlayer;
}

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
    // A path with a mount point ("DISC:...") is opened at its real folder;
    // false when no file is there.
    virtual bool open(const char* path, bool loop);
    virtual void setVolume(float left, float right);
    virtual void stop();
    // Whether a movie plays (a frozen picture counts as playing).
    bool isPlaying() const;
    // Position in microseconds and playback state (4: frozen).
    void getStatus(std::int64_t* positionUs, std::int32_t* state) const;
    platform::MoviePlayer& getDevice() const { return *device_; }

    bool isOpen() const { return open_; }
    bool isLooping() const { return loop_; }
    const std::string& getPath() const { return path_; }
    float getVolumeLeft() const { return left_; }
    float getVolumeRight() const { return right_; }

private:
    std::unique_ptr<platform::MoviePlayer> device_;
    std::string path_;
    bool open_ = false;
    bool loop_ = false;
    float left_ = 1.0f, right_ = 1.0f;
};

}  // namespace brisal
