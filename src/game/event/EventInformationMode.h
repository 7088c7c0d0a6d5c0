// Game mode 51, a development overlay: names the running event and the
// condition list through which it started. The factory does not build it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/app/mode/IGameMode.h"

class UIDataBase;
class UIText;

class EventInformationMode : public GameModeBase {
public:
    static constexpr uint32_t kModeType = 51;
    static constexpr int32_t kLastEvent = 2078;
    explicit EventInformationMode(GameModeManager* manager);
    ~EventInformationMode() override;

    bool handleInputs(float dt) override;
    bool update(float dt) override;
    bool render() override;
    int32_t getRenderPriority() override { return 32766; }

    void setEventInfo(int32_t eventNo, uint32_t condNo);
    void setVisible(bool on) { visible_ = on; }
    bool isVisible() override { return visible_; }
    int32_t getEventNo() const { return eventNo_; }
    const std::string& getText() const { return text_; }
    UIText* getTextNode() const { return textNode_; }

private:
    int32_t eventNo_ = -1;
    std::unique_ptr<UIDataBase> layout_;
    UIText* textNode_ = nullptr;
    bool visible_ = false;
    std::string text_;
};
