// Bust-up portraits of event scenes: four slots in two facing pairs (0 with
// 1, 2 with 3), each an event-command executor with its own fades, driven
// by group commands through their manager; and the cinema frame (letterbox
// bars) around the picture.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "game/event/EventExec.h"

class UIDataBase;
class UIAnimCtrl;

// A two-value move over time (the portrait's fade: (0,0) clear .. (1,1)
// faded out).
struct BucFade {
    float from[2] = {0, 0};
    float to[2] = {0, 0};
    float value[2] = {0, 0};
    float total = 0;
    float left = 0;
    void start(const float a[2], const float b[2], float time);
    void jump(const float v[2]);
    void advance(float dt);
};

// A small layout a portrait can carry, shown while the portrait is.
class BucIcon {
public:
    BucIcon();
    ~BucIcon();
    void render();
    void setVisible(bool on) { visible_ = on; }
    bool isVisible() const { return visible_; }
    UIDataBase* getLayout() const { return layout_.get(); }

private:
    std::unique_ptr<UIDataBase> layout_;
    bool visible_ = true;
};

class Buc : public EventExec {
public:
    explicit Buc(std::uint32_t slot);
    ~Buc() override;

    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecNow(const EventCommand& command, bool& done) override;
    bool isEventQuery(const EventCommand& command, EventMacroResult& result) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    bool eventMacroExecWait(float dt, const EventCommand& command) override;
    bool eventQuery(const EventCommand& command, EventMacroResult& result) override;

    void update(float dt);
    void setPortrait(std::int32_t portrait);
    void reset();
    void fadeOut(float time);
    void fadeIn(float time);
    void setVisible(bool on, bool force);
    bool isBusy() const;
    bool isFading() const { return visible_ && fade_.left > 0; }
    std::int32_t getPortrait() const { return portrait_; }
    std::int32_t getShownState() const { return shown_; }
    bool isVisible() const { return visible_; }
    const BucFade& getFade() const { return fade_; }
    void setOffset(const std::uint32_t offset[4]);
    void setIcon(std::unique_ptr<BucIcon> icon);
    BucIcon* getIcon() const { return icon_.get(); }
    void render();

private:
    bool forMe(const EventCommand& command) const;

    std::unique_ptr<UIDataBase> layout_;
    std::unique_ptr<BucIcon> icon_;
    std::int32_t portrait_ = -1;
    std::uint32_t slot_;
    std::int32_t shown_ = -1;
    bool visible_ = false;
    BucFade moveA_;
    BucFade fade_;
    BucFade moveC_;
    BucFade alpha_;
    std::uint32_t offset_[4] = {0, 0, 0, 0};
};

// The effect managers of the portrait effect contexts, from the effects
// front-end. Without one no effect is added (the key maps stay unchanged).
class IBucEffects {
public:
    virtual ~IBucEffects() = default;
    struct Request {
        std::int32_t effect;
        float spawn[2];
        float vector[4];
        std::int32_t layer;
    };
    // The new effect's id in the context's manager; negative when none.
    virtual std::int32_t add(std::int32_t context, const Request& request) = 0;
    virtual void setPos(std::int32_t context, std::int32_t id, const float position[3]) = 0;
    virtual void setScale(std::int32_t context, std::int32_t id, const float scale[3]) = 0;
    virtual void kill(std::int32_t context, std::int32_t id) = 0;
    virtual void update(std::int32_t context, float dt) {}
};

// Two effect contexts drawn over the portraits, each with its own effect
// manager and camera; effects are known by the keys the event gives them.
class BucEffectManager : public EventExec {
public:
    static constexpr std::int32_t kContextCount = 2;
    struct Camera {
        float eye[3] = {0, 200, 600};
        float target[3] = {0, 100, 0};
        float fov = 0.3926991f;
        float nearClip = 8.0f;
        float farClip = 5500.0f;
        float aspect = 16.0f / 9.0f;
    };
    struct Context {
        std::map<std::int32_t, std::int32_t> effects;  // key -> effect id
        Camera camera;
    };
    static void setEffects(IBucEffects* effects);

    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecSet(const EventCommand& command) override;

    Context* getContext(std::int32_t i) { return i >= 0 && i < kContextCount ? &contexts_[i] : nullptr; }
    void update(float dt);
    void resetContexts();
    void killAll();

private:
    Context contexts_[kContextCount];
};

class BucManager : public EventExec {
public:
    static constexpr std::uint32_t kSlotCount = 4;
    BucManager();
    ~BucManager() override;

    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecNow(const EventCommand& command, bool& done) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    bool eventMacroExecWait(float dt, const EventCommand& command) override;

    Buc* getPortrait(std::uint32_t slot) const { return slot < kSlotCount ? slots_[slot].get() : nullptr; }
    BucEffectManager* getEffectManager() const { return effects_.get(); }
    // Offers a command to the manager and then to each portrait, as the
    // game-mode manager offers commands to the executors of a scene.
    bool push(const EventCommand& command);
    void update(float dt);
    // Draws the visible portraits in slot order, each with its icon.
    void render();
    void showPortrait(std::uint32_t slot, std::int32_t portrait);
    // Pushes the command to every portrait, writing the portrait's slot into
    // the operand at `slotOperand` (negative: unchanged).
    void pushAll(const EventCommand& command, std::int32_t slotOperand);
    void setFreePairing(bool on) { freePairing_ = on; }

private:
    void pairFadeOut(std::uint32_t slot);
    std::array<std::unique_ptr<Buc>, kSlotCount> slots_;
    std::unique_ptr<BucEffectManager> effects_;
    bool freePairing_ = false;
};

class BucFrameGp : public EventExec {
public:
    static constexpr const char* kPlainPath = "Saves/ui_CMN/buc_frame/uil_buc_frame.xml";
    static constexpr const char* kCinemaPath = "Saves/ui_CMN/buc_frame/uil_buc_frame_chinesco.xml";
    BucFrameGp();
    ~BucFrameGp() override;
    static BucFrameGp* getCurrent();

    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecNow(const EventCommand& command, bool& done) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    bool eventMacroExecWait(float dt, const EventCommand& command) override;

    void update(float dt);
    void render();
    void setVisible(bool on);
    void leave(float time);
    bool isAnimating() const;
    bool hasAnimation(const char* name) const;
    bool isCinemaFrameShown() const;
    bool isCinema() const { return cinema_; }
    UIAnimCtrl* getEnterAnim() const { return enter_; }
    UIAnimCtrl* getLeaveAnim() const { return leave_; }
    UIDataBase* getLayout() const { return layout_.get(); }

private:
    void loadFrame(const char* path);
    std::unique_ptr<UIDataBase> layout_;
    UIAnimCtrl* enter_ = nullptr;
    UIAnimCtrl* leave_ = nullptr;
    bool cinema_ = false;
};
