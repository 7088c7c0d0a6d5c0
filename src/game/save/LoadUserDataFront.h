// The title screen's "continue": opens the save/load dialog in load mode and,
// once a slot has been read, changes to the loaded scene or tells the player
// why it cannot (a newer program's data, damaged data). The title state
// calls update every frame until it reports finished, then deletes it.
#pragma once

#include <cstdint>
#include <memory>

class BalloonSelect;
class GameModeManager;
class IpuManager;
class NoticeWindow;
class SaveLoadDialog;
class SystemMessageData;
class UserDataBinder;

class LoadUserDataFront {
public:
    enum Step : std::uint32_t { kStart = 0, kLoading = 1, kMessage = 3, kNotice = 4, kEnd = 5 };
    static constexpr float kStartDelay = 0.5f;
    static constexpr std::int32_t kDamagedMessage = 1;

    explicit LoadUserDataFront(GameModeManager* manager);
    ~LoadUserDataFront();
    LoadUserDataFront(const LoadUserDataFront&) = delete;
    LoadUserDataFront& operator=(const LoadUserDataFront&) = delete;

    // True once finished.
    bool update(float dt);
    bool render();

    std::uint32_t getStep() const { return step_; }
    bool isSceneChange() const { return changeScene_; }
    SaveLoadDialog* getDialog() const { return dialog_.get(); }
    SystemMessageData* getSystemMessage() const { return message_.get(); }
    NoticeWindow* getNotice() const { return notice_.get(); }

private:
    void procLoading();
    void procLoadEnd();
    void toEnd();

    GameModeManager* manager_;
    std::unique_ptr<UserDataBinder> binder_;
    std::unique_ptr<SaveLoadDialog> dialog_;
    std::unique_ptr<IpuManager> pictures_;
    std::unique_ptr<BalloonSelect> choice_;
    std::unique_ptr<SystemMessageData> message_;
    std::unique_ptr<NoticeWindow> notice_;
    float timer_ = 0.0f;
    std::uint32_t step_ = kStart;
    bool changeScene_ = false;
    bool finished_ = false;
};
