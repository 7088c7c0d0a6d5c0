// Writes the game to "AutoSave" without a dialog while play goes on: one
// request at a time, the system data first when the play-through added to
// it, with a saving icon shown for at least 2.5 s from the first write.
//
// The icon and the field are reached through small interfaces so that the
// manager runs headless; the field fills in where the player stands and has
// its gimmicks store their states before the images are collected.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/core/QVSingleton.h"
#include "game/save/SaveDataInfo.h"

class UserDataBinder;
class SaveLoadManager;

class AutoSaveManager : public brisal::QVSingleton<AutoSaveManager> {
public:
    enum State : std::uint32_t { kIdle = 0, kStarting = 1, kWritingSystem = 2, kWritingUser = 3, kClosing = 4 };
    static constexpr float kIconSeconds = 2.5f;

    // The saving icon (layout node "top" with its loading animation).
    class Icon {
    public:
        virtual ~Icon() = default;
        virtual void show(bool visible) = 0;
        virtual void play(bool forwards) = 0;
        virtual bool isPlaying() const = 0;
        virtual void animate(float dt) = 0;
        virtual void render() = 0;
    };
    // The field's part of a request: store the player's position (or map
    // 0's start without a player) and every gimmick's state.
    struct FieldHooks {
        void (*storePosition)() = nullptr;
        void (*storeGimmicks)() = nullptr;
    };

    static constexpr const char* kIconLayoutPath = "Saves/ui_CMN/q47_saveload/uil_q47_autosave.xml";
    // The icon of the layout file: node "top" with the animation controller
    // "anim_loading_FIFO"; a missing file gives an icon that shows nothing.
    static std::unique_ptr<Icon> createLayoutIcon(const char* path = kIconLayoutPath);

    AutoSaveManager();
    ~AutoSaveManager() override;

    // Creates the binder with its buffers; the icon (null: none) is owned.
    void Initialize(std::unique_ptr<Icon> icon = nullptr);
    void setFieldHooks(const FieldHooks& hooks) { m_hooks = hooks; }
    // The icon once its layout can be loaded (it starts hidden).
    void setIcon(std::unique_ptr<Icon> icon);
    // The manager that runs the writes (default: the program's).
    void setSaveLoadManager(SaveLoadManager* manager) { m_manager = manager; }

    // Ignored while the auto-save option is off or a request is running.
    void RequestSave();
    void Animate(float dt);
    void Render();
    bool IsActive() const { return m_active; }
    bool IsSettled() const { return m_settled; }
    // A write of this request has been handed to the save/load manager and
    // has not reported its result yet.
    bool IsWriting() const { return m_state == kWritingSystem || m_state == kWritingUser; }
    State getState() const { return m_state; }

private:
    SaveLoadManager* manager() const;
    void requestUserSave();

    std::unique_ptr<Icon> m_icon;
    State m_state = kIdle;
    float m_timer = 0.0f;
    bool m_active = false;
    bool m_withSystem = false;
    bool m_settled = true;
    std::unique_ptr<UserDataBinder> m_binder;
    SaveData::SaveDataInfo m_systemInfo;
    SaveData::SaveDataInfo m_userInfo;
    FieldHooks m_hooks;
    SaveLoadManager* m_manager = nullptr;
};
