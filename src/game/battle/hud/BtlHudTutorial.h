// The battle HUD's tutorial window: a root that is shown or hidden, the page
// text with its opening and closing animations, and the focus layer with six
// masks that point at parts of the screen. A state holder: what it shows is
// kept for the HUD to draw and for tests to read.
#pragma once

#include <cstdint>

class BtlHudTutorial {
public:
    static constexpr std::int32_t kMaskCount = 6;
    // Length of the opening and closing animations, seconds.
    static constexpr float kAnimTime = 0.25f;

    struct Mask {
        bool visible = false;
        float pos[3] = {0.0f, 0.0f, 0.0f};
        float scale[3] = {1.0f, 1.0f, 1.0f};
    };

    BtlHudTutorial() = default;
    virtual ~BtlHudTutorial() = default;

    // The root becomes visible.
    void show() { rootVisible_ = true; }
    // The page text; a window not shown yet plays its opening animation and
    // counts as shown.
    void setText(std::int32_t textId);
    // The closing animation plays; the window no longer counts as shown.
    void close();
    // The root is invisible at once and the window not shown.
    void hide();
    // The opening animation goes back to its first frame without playing;
    // the window counts as not shown (text and masks stay).
    void resetOpen();
    void setFocusLayerVisible(bool on) { focusLayerVisible_ = on; }
    void hideMasks();
    void showMask(std::int32_t kind, const float pos[3], const float scale[3]);
    // Runs the animation.
    void update(float dt);

    bool isShown() const { return shown_; }
    bool isAnimPlaying() const { return animTime_ > 0.0f; }
    bool isRootVisible() const { return rootVisible_; }
    bool isClosing() const { return closing_; }
    std::int32_t getText() const { return text_; }
    std::int32_t getOpenCount() const { return opens_; }
    bool isFocusLayerVisible() const { return focusLayerVisible_; }
    const Mask& getMask(std::int32_t kind) const { return masks_[kind < 0 || kind >= kMaskCount ? 0 : kind]; }

private:
    bool rootVisible_ = false;
    bool shown_ = false;
    bool closing_ = false;
    float animTime_ = 0.0f;
    std::int32_t text_ = -1;
    std::int32_t opens_ = 0;
    bool focusLayerVisible_ = false;
    Mask masks_[kMaskCount];
};
