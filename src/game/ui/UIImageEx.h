#pragma once
// Shows an outside texture (a video frame, a picture made elsewhere) in a
// UI image and later gives the image its own picture back; the movie image
// puts the frames of a playing movie into its image.
#include <cstdint>
#include <memory>

#include "game/ui/UITexture.h"

namespace brisal {
class QVMoviePlayer;
class QVResourceNode;
}  // namespace brisal
class UIImage;
class UIStyleImage;
class UIStyleImageInterface;

class UIImageEx {
public:
    explicit UIImageEx(UIImage* image);
    virtual ~UIImageEx();
    UIImageEx(const UIImageEx&) = delete;
    UIImageEx& operator=(const UIImageEx&) = delete;

    virtual bool detach();
    virtual std::int32_t reserved0() { return 0; }
    virtual void update();
    virtual std::int32_t reserved1() { return 0; }

    // True when the texture replaced the image's picture (or was forced).
    bool attachTexture(const UITexture& texture, bool resize, bool force);
    bool attachResource(brisal::QVResourceNode* resource, bool resize);
    bool isAttached() const;
    void resizeToTexture();

    bool isResizePending() const { return pendingResize_ != 0; }
    const UIStyleImage* getPrivateStyle() const { return style_.get(); }

protected:
    void setResizePending() { pendingResize_ = 1; }
    UIImage* image_ = nullptr;

private:
    UIStyleImageInterface* savedStyle_ = nullptr;
    std::unique_ptr<UIStyleImage> style_;
    std::uint8_t pendingResize_ = 0;
};

class UIImageMovie : public UIImageEx {
public:
    struct MovieEntry {
        const char* name;
        std::int32_t width, height, number;
        std::uint32_t loopAllowed;
        float volume;
    };
    static constexpr std::int32_t kMovieCount = 3;
    static const MovieEntry kMovies[kMovieCount];

    explicit UIImageMovie(UIImage* image);
    ~UIImageMovie() override;

    void update() override;
    // Looks for name + ".wmv" under the language's "Movie/" folder, then the
    // common one; false when neither has it.
    bool play(const char* name, bool loop);
    void playIndex(std::int32_t index, bool loop);
    void stop();
    void updateFrame() { update(); }

    brisal::QVMoviePlayer* getPlayer() const { return player_.get(); }

private:
    std::unique_ptr<brisal::QVMoviePlayer> player_;
};
