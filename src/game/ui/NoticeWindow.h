// A centred notice box with a body text and, in its second form, a
// headline. A body taller than the box shows a scroll bar and scrolls with
// the right stick; a shorter one shrinks the box to fit.
#pragma once

#include <cstdint>
#include <memory>

class UIAnimCtrl;
class UIDataBase;
class UIImage;
class UINode;
class UIText;

class NoticeWindow {
public:
    static constexpr const char* kLayouts[2] = {
        "Saves/ui_CMN/q47_notice_window/uil_q47_notice_window.xml",
        "Saves/ui_CMN/q47_notice_window/uil_q47_notice_window_headline.xml"};
    static constexpr float kScrollSpeed = 500.0f;
    static constexpr float kStickDeadZone = 0.15f;
    static constexpr std::uint32_t kScrollHelpLabel = 0x4000BC;

    // Where the right stick is read; tests replace it.
    using StickReader = bool (*)(float* x, float* y, const char* label, float deadZone);
    static void setStickReader(StickReader reader);

    NoticeWindow();
    ~NoticeWindow();
    NoticeWindow(const NoticeWindow&) = delete;
    NoticeWindow& operator=(const NoticeWindow&) = delete;

    void SetWindowInfo(std::int32_t type, const char* text, std::uint32_t headlineId);
    void open();
    void close();
    bool setOpen(bool on);
    bool isPlaying() const;
    void update(float dt);
    void render();

    bool isReady() const { return ready_ != 0; }
    bool isOpen() const { return open_ != 0; }
    bool isScrollable() const { return scrollable_ != 0; }
    float getVisibleHeight() const { return visibleHeight_; }
    float getBodyHeight() const { return bodyHeight_; }
    float getScrollRange() const { return scrollRange_; }
    float getScrollOffset() const { return scrollOffset_; }
    float getKnobTravel() const { return knobTravel_; }
    UIDataBase* getLayout() const { return layout_.get(); }
    UINode* getTop() const { return top_; }

private:
    void playAnim(bool forwards);

    std::unique_ptr<UIDataBase> layout_;
    UINode* top_ = nullptr;
    UIText* headline_ = nullptr;
    UIText* body_ = nullptr;
    UINode* scroll_ = nullptr;
    UIImage* scrollBase_ = nullptr;
    UIImage* knob_ = nullptr;
    UIAnimCtrl* anim_ = nullptr;
    float bodyBase_[4] = {0, 0, 0, 0};
    float knobBase_[4] = {0, 0, 0, 0};
    float visibleHeight_ = 0.0f;
    float bodyHeight_ = 0.0f;
    float scrollRange_ = 0.0f;
    float scrollOffset_ = 0.0f;
    float knobTravel_ = 0.0f;
    std::uint8_t ready_ = 0;
    std::uint8_t open_ = 0;
    std::uint8_t scrollable_ = 0;
};
