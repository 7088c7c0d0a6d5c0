// A single text in the message-window balloon frame, outside events, with
// the text aligned inside the frame's "align_range" area: left, centre or
// right and top, centre or bottom.
#pragma once

#include <cstdint>
#include <memory>

class BalloonFrame;
class UIImage;

class MessageWindow {
public:
    static constexpr std::uint32_t kAlignCenterH = 0x1;
    static constexpr std::uint32_t kAlignRight = 0x2;
    static constexpr std::uint32_t kAlignCenterV = 0x100;
    static constexpr std::uint32_t kAlignBottom = 0x200;
    static constexpr std::uint32_t kFrameKind = 7;

    MessageWindow();
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    void Initialize();
    void setText(std::uint32_t stringId);
    void setAlign(std::uint32_t flags);
    void open();
    void close();
    bool isPlaying();
    bool isActive() { return open_ != 0 || isPlaying(); }
    bool isOpen() const { return open_ != 0; }
    void update(float dt);
    void render();

    BalloonFrame* getFrame() const { return frame_.get(); }
    std::uint32_t getAlign() const { return align_; }
    bool needsRealign() const { return realign_ != 0; }

private:
    void alignText();

    std::unique_ptr<BalloonFrame> frame_;
    UIImage* alignArea_ = nullptr;
    std::uint32_t align_ = 0;
    std::uint8_t open_ = 0;
    std::uint8_t realign_ = 0;
};
