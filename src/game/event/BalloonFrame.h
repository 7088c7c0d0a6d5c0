// The visible part of a speech balloon: a layout chosen by frame kind with
// the message text, an optional name plate, a next-arrow, a voice indicator
// and a skip icon. It sizes its window to the text, places itself inside the
// screen's safe area by a placement rule, and plays its enter, next and
// leave animations.
#pragma once

#include <cstdint>
#include <string>

#include "game/ui/UIDataBase.h"

struct BalloonData;
class UIImage;
class UIText;

// The frame parameters a balloon hands over as one block.
struct BalloonFrameParam {
    std::uint32_t kind = 0xFFFFFFFFu;
    std::int32_t direction = -1;
    std::int32_t placement = -1;
    std::uint32_t spare0 = 0xFFFFFFFFu;
    std::int32_t nameId = -1;
    std::uint32_t spare1 = 0xFFFFFFFFu;

    void reset() {
        kind = 0xFFFFFFFFu;
        direction = -1;
        placement = -1;
        spare0 = 0xFFFFFFFFu;
        nameId = 0;
    }
};

class BalloonFrame : public UIDataBase {
public:
    // The safe area of the 1280 x 720 layout space.
    static constexpr float kSafeLeft = 32.0f;
    static constexpr float kSafeRight = 1248.0f;
    static constexpr float kSafeTop = 18.0f;
    static constexpr float kSafeBottom = 702.0f;
    static constexpr const char* kCinemaLayout = "Saves/ui_CMN/q47_balloon_frame/uil_q47_balloon_frame_cinema.xml";
    static constexpr const char* kCinemaNameLayout =
        "Saves/ui_CMN/q47_balloon_frame/uil_q47_balloon_frame_cinema_with_name.xml";

    // What the frame asks of the bust-up portrait frame while it exists:
    // whether its cinema bars are shown, and whether it has the "top" and
    // "bottom" animations. The portrait frame installs it; none: no bars.
    struct BucFrameLink {
        bool (*isCinemaFrameShown)() = nullptr;
        bool (*hasCinemaAnimations)() = nullptr;
    };
    static void setBucFrameLink(const BucFrameLink* link);
    static bool isBucCinemaFrameShown();

    BalloonFrame();
    ~BalloonFrame();

    // The layout of a kind (the cinema rule included); empty for kind 1, and
    // empty with an assertion for a kind outside 0..8.
    static std::string getXmlFilePath(std::uint32_t kind);
    void setFrameType(const float position[4]);
    void setName();
    void setWindowSize(const float size[4]);
    // Parameters, layout, name plate, skip icon hidden, window size (zero
    // when none is given) and placement: at `position` when given, else the
    // rule applied to the origin.
    void setParam(const BalloonFrameParam& param, const float* position = nullptr, const float* size = nullptr);
    void setMessage(const BalloonData& record);
    void setPosition(const float position[4]);
    void calcFramePosition(float out[4], const float position[4], const float size[4]) const;
    static void getAdjustBalloonFrameScreen(float position[4], const float size[4]);

    void playEnter(float t);
    void playNext();
    void playLeave();
    bool isAnimating();
    void showArrow(bool on);
    void setVoiceIndicator(bool on);
    void setSkipIconVisible(bool on);

    bool isCinemaFrame() const;
    bool isSkipIconShown() const { return skipIconShown_ != 0; }
    const BalloonFrameParam& getParam() const { return param_; }
    const float* getFramePosition() const { return position_; }
    const float* getWindowSize() const { return windowSize_; }
    UIText* getMsgText();
    void getInnerCorner(float out[4]) const;
    const std::string& getLoadedPath() const { return loadedPath_; }

private:
    UINode* node(const char* name);
    UIAnimCtrl* anim(const char* name);

    BalloonFrameParam param_;
    float position_[4] = {0, 0, 0, 0};
    float windowSize_[4] = {0, 0, 0, 0};
    std::uint8_t skipIconShown_ = 0;
    std::uint8_t cinema_ = 0;
    std::string loadedPath_;
    // The "panel" image's size as the layout designs it.
    float panelDesigned_[2] = {0, 0};
};
