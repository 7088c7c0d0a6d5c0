// The platform sharing features (screenshots, game live streaming, share
// play and video recording) behind one switch. Each feature here only
// reports its state on the debug output; the switch is real state that
// events and the extras movie player turn off and on.
#pragma once

#include <cstdint>

class ShareImpl {
public:
    virtual ~ShareImpl() = default;
    virtual void setEnable(bool on) = 0;
};

class ScreenShot : public ShareImpl {
public:
    void setEnable(bool on) override;
};
class SharePlay : public ShareImpl {
public:
    void setEnable(bool on) override;
};
class GameLive : public ShareImpl {
public:
    void setEnable(bool on) override;
};
class VideoRecording : public ShareImpl {
public:
    void setEnable(bool on) override;
};

class ShareManager {
public:
    static constexpr int kFeatureCount = 4;

    // Creates the four features once (ScreenShot, GameLive, SharePlay,
    // VideoRecording) and sets the switch on.
    static void initialize();
    // Stores the switch and tells every feature, in slot order.
    static void setEnable(bool on);
    static bool isEnabled();
    // Deletes the features.
    static void release();
    static const ShareImpl* getFeature(int slot);
};
