// A development label showing which event runs: the title of an event
// number in a small white text near the top right of the screen. The event
// check screen shows and hides its text node as it needs.
#pragma once

#include <cstdint>
#include <memory>

class UIDataBase;
class UIText;

class EventNameLabel {
public:
    static constexpr const char* kTextNode = "debug_text";
    static constexpr const char* kNoData = "nodata";
    static constexpr float kFontSize = 18.0f;

    EventNameLabel();
    ~EventNameLabel();
    EventNameLabel(const EventNameLabel&) = delete;
    EventNameLabel& operator=(const EventNameLabel&) = delete;

    // Shows the label with the title of the event, "nodata" for a number
    // outside the event table.
    void showEvent(std::int32_t eventNo);
    void update(float dt);
    void render();

    UIDataBase* getLayout() const { return layout_.get(); }
    UIText* getTextNode() const { return text_; }

private:
    std::unique_ptr<UIDataBase> layout_;
    UIText* text_ = nullptr;
};
