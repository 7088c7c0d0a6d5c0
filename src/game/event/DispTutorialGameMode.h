// Two small event modes: a full-screen wipe animation (type 38) and a
// tutorial picture with a frame (type 37). Their commands finish in the
// step that starts them, so they never hold the event.
#pragma once

#include <cstdint>
#include <memory>

#include "game/event/EventExecGameModeBase.h"

class UIAnimCtrl;
class UIDataBase;

// A picture layer of the picture subsystem, as the tutorial mode uses it.
class EventPictureLayer {
public:
    virtual ~EventPictureLayer() = default;
    virtual void setPicture(std::int32_t picture, bool forceReload) = 0;
    virtual std::int32_t getPicture() const = 0;
    virtual void setPosition(float x, float y, float z, float w) = 0;
    virtual void setScale(float x, float y) = 0;
    virtual void fadeIn(float time) = 0;
    virtual void fadeOut(float time) = 0;
    virtual void update(float dt) = 0;
    virtual void render() = 0;
};

class DispAnimationGameMode : public EventExecGameModeBase {
public:
    static constexpr uint32_t kModeType = 38;
    static constexpr const char* kLayoutPath = "Saves/ui_CMN/animation/uil_wipeout.xml";
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);
    explicit DispAnimationGameMode(GameModeManager* manager);
    ~DispAnimationGameMode() override;

    bool update(float dt) override;
    bool render() override;
    int32_t getRenderPriority() override { return 120; }
    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    using EventExecGameModeBase::eventMacroExecSet;

    UIDataBase* getLayout() const { return layout_.get(); }
    UIAnimCtrl* getCurrent() const { return current_; }
    float getStartTime() const { return start_; }
    float getStopTime() const { return stop_; }

private:
    void loadLayout();
    std::unique_ptr<UIDataBase> layout_;
    UIAnimCtrl* current_ = nullptr;
    // Both 0 until a command gives them.
    float start_ = 0;
    float stop_ = 0;
};

class DispTutorialGameMode : public EventExecGameModeBase {
public:
    static constexpr uint32_t kModeType = 37;
    static constexpr const char* kFramePath = "Saves/ui_CMN/q47_event/uil_q47_event_disp_tutorial_frame.xml";
    static constexpr std::int32_t kLayerKind = 33;
    enum Layer { kFullFront = 0, kFullBack, kFramedFront, kFramedBack, kLayerCount };

    // Makes a picture layer of a kind showing a picture; null while the
    // picture subsystem is absent.
    using LayerFactory = std::unique_ptr<EventPictureLayer> (*)(std::int32_t kind, std::int32_t picture,
                                                                bool forceReload);
    static void setLayerFactory(LayerFactory factory);
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);

    explicit DispTutorialGameMode(GameModeManager* manager);
    ~DispTutorialGameMode() override;

    bool update(float dt) override;
    bool render() override;
    int32_t getRenderPriority() override { return 110; }
    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    using EventExecGameModeBase::eventMacroExecSet;

    // Every layer shows picture 1 (no reload) and the frame is hidden.
    void clearPictures();
    EventPictureLayer* getLayer(Layer layer) const { return layers_[layer].get(); }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    UIDataBase* getFrame() const { return frame_.get(); }
    bool isFrameShown() const;

private:
    void showPair(Layer front, std::int32_t picture, bool crossFade);
    void crossFade(Layer front, std::int32_t picture, float time);
    std::unique_ptr<EventPictureLayer> makeLayer(std::int32_t picture, bool forceReload) const;

    std::unique_ptr<UIDataBase> frame_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    std::unique_ptr<EventPictureLayer> layers_[kLayerCount];
};
