#pragma once
// A development mode for browsing story progress: the mission list, the
// events of one mission with their executed state, and one event's detail.
// Events of a mission can be raised or cleared together, one event's flag
// flipped, and an event started at once. Nothing in the game creates it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/app/mode/IGameMode.h"
#include "game/app/mode/UtilMode.h"

class BalloonSelect;
class IpuManager;
class PadConStrID;
class UIDataBase;
class UIText;

// The trigger-condition text beside the event list: one text node
// "debug_text" in a layout of its own, hidden at creation. The event tables
// keep no condition texts, so every event shows the placeholder.
class EventConditionTextWindow {
public:
    static constexpr const char* kNoData = "nodata";
    static constexpr float kTextX = 800.0f, kTextY = 100.0f, kTextWidth = 460.0f, kFontSize = 18.0f;
    EventConditionTextWindow();
    ~EventConditionTextWindow();
    void show(std::int32_t eventNo);
    void hide();
    void animate(float dt);
    void render();
    bool isVisible() const { return visible_; }
    const std::string& getText() const { return text_; }
    UIText* getTextNode() const { return node_; }

private:
    std::unique_ptr<UIDataBase> layout_;
    UIText* node_ = nullptr;
    bool visible_ = false;
    std::string text_ = kNoData;
};

class EventCheckDebugMode : public GameModeBase {
public:
    static constexpr std::uint32_t kModeType = 53;
    static constexpr std::int32_t kVisibleLines = 15;
    // The mode's objects are filed under the game-object tag, the work
    // buffer of a started event under global new's.
    static constexpr std::uint16_t kObjectTag = 49, kWorkBufferTag = 48;
    static constexpr std::size_t kWorkBufferBytes = 4000;
    // Logical pad buttons read by the lists.
    enum Button : std::uint32_t { kButtonRaiseAll = 1u << 3, kButtonClearAll = 1u << 10, kButtonStart = 1u << 11 };
    // Which logical buttons were pressed this frame (as a mask of the
    // enum); null: the input manager's pad.
    using ButtonSource = std::uint32_t (*)();
    static void setButtonSource(ButtonSource source);

    explicit EventCheckDebugMode(GameModeManager* manager);
    ~EventCheckDebugMode() override;

    bool update(float dt) override;
    bool render() override;
    void initialize() override;

    static std::int32_t getConditionRangeDisplay();
    static void resetConditionRangeDisplay();

    std::int32_t getState() const { return modes_->getCurrentMode(); }
    std::int32_t getChosenMission() const { return mission_; }
    std::int32_t getChosenEvent() const { return event_; }
    const std::vector<std::int32_t>& getEventNumbers() const { return events_; }
    BalloonSelect* getMissionList() const { return missionList_.get(); }
    BalloonSelect* getEventList() const { return eventList_.get(); }
    BalloonSelect* getDetail() const { return detail_.get(); }
    EventConditionTextWindow* getTextWindow() const { return textWindow_.get(); }
    bool hasSavedCursor() const { return savedCursor_ != nullptr; }
    // The copy of the event list's cursor controller kept while a detail is
    // open; null otherwise.
    const PadConStrID* getSavedCursor() const { return savedCursor_.get(); }
    IpuManager* getPictures() const { return pictures_.get(); }
    // The list result each update acts on (0 decided, 1 cancelled, 2 moved);
    // the updates pass the list's own result here.
    void onMissionResult(std::int32_t result, std::int32_t line, std::uint32_t buttons);
    void onEventResult(std::int32_t result, std::int32_t line, std::uint32_t buttons);
    void onDetailResult(std::int32_t result);

private:
    void buildMissionList();
    void enterMissions();
    std::int32_t updateMissions(float dt);
    void enterEvents();
    std::int32_t updateEvents(float dt);
    void enterDetail();
    std::int32_t updateDetail(float dt);
    void enterToggle();
    std::int32_t updateToggle(float dt);
    void startEvent(std::int32_t eventNo);
    void setMissionFlags(std::int32_t mission, bool raise);
    // The event under the list's cursor; -1 for an empty list.
    std::int32_t eventAt(std::int32_t line) const;

    std::int32_t mission_ = -1;
    std::int32_t event_ = -1;
    std::vector<std::int32_t> events_;
    std::unique_ptr<BalloonSelect> missionList_;
    std::unique_ptr<PadConStrID> savedCursor_;
    std::unique_ptr<BalloonSelect> eventList_;
    std::unique_ptr<BalloonSelect> detail_;
    std::unique_ptr<IpuManager> pictures_;
    std::unique_ptr<EventConditionTextWindow> textWindow_;
    std::unique_ptr<UtilMode<EventCheckDebugMode>> modes_;
};
