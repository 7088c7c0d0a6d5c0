// The screen that lists the message log: four rows with the newest message
// at the bottom, a scroll bar past four entries, and the voice of the chosen
// message replayed on decide. The message-log viewer mode drives it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/event/EventMessageLogManager.h"

class PadConStrID;
class UIDataBase;
class UIImage;
class UINode;

class EventMessageLogViewer {
public:
    static constexpr const char* kLayoutPath = "Saves/ui_CMN/q47_message_log/uil_q47_message_log.xml";
    static constexpr std::int32_t kRowCount = 4;
    static constexpr int kCloseButton = 18;

    EventMessageLogViewer();
    ~EventMessageLogViewer();
    EventMessageLogViewer(const EventMessageLogViewer&) = delete;
    EventMessageLogViewer& operator=(const EventMessageLogViewer&) = delete;

    void animate(float dt);
    // Dimmer and pad controller.
    void build();
    void update(float dt);
    void render();
    void open(bool flag);
    bool isOpen() const { return open_; }
    bool isLeaving() const;
    void stopVoice();
    // What one pad-controller result does: decided (0) replays the voice of
    // the chosen entry, cancelled (1) closes, moved (2) redraws the rows.
    void onPadResult(int result);
    void resetLogMessage();

    // The close-button test; the pad by default. Tests script it.
    using ButtonTest = bool (*)();
    static void setButtonTest(ButtonTest test);

    PadConStrID* getPadController() const { return pad_.get(); }
    UINode* getRow(std::int32_t k) const { return k >= 0 && k < kRowCount ? rows_[k] : nullptr; }
    UINode* getScrollBar() const { return scrollBar_; }
    std::int32_t getCursorRow() const { return cursorRow_; }
    bool isVoicePlaying() const { return voicePlaying_ != 0; }
    bool isVoiceButtonEnabled() const { return voiceButton_; }
    const std::vector<EventMessageLogEntry>& getEntries() const { return entries_; }
    float getBarY() const { return barY_; }
    float getStartBarY() const { return startBarY_; }
    float getBarRange() const { return barRange_; }

private:
    const EventMessageLogEntry* selectedEntry() const;
    // Row k shows the entry of the pad controller's item `item`.
    void fillRow(std::int32_t k, const EventMessageLogEntry& entry, std::int32_t item);
    std::int32_t currentItem() const;

    bool open_ = false;
    UIImage* dimmer_ = nullptr;
    std::unique_ptr<PadConStrID> pad_;
    std::unique_ptr<UIDataBase> layout_;
    UINode* rows_[kRowCount] = {};
    UINode* scrollBar_ = nullptr;
    std::int32_t cursorRow_ = 3;
    std::int32_t lastItem_ = 0;
    std::uint8_t inputGuard_ = 1;
    std::uint8_t voicePlaying_ = 0;
    bool voiceButton_ = false;
    bool buttonHelpVisible_ = false;
    std::vector<EventMessageLogEntry> entries_;
    float barY_ = 0;
    float startBarY_ = 0;
    float barRange_ = 0;
};
