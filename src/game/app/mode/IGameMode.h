#pragma once
// The interface through which the game-mode manager drives every screen that
// owns the frame, and the common base of the concrete modes. The order of the
// virtual operations is part of the interface: modes written against it
// override by slot.
#include <cstdint>

#include "game/app/mode/GameModeType.h"
#include "game/event/EventMacro.h"

class GameModeManager;
class EventManager;
class PostEffectManager;
class TimeScaleControl;
class GAMEMODE_CREATE_DATA;

class IGameMode {
public:
    IGameMode();
    explicit IGameMode(uint32_t modeType);
    IGameMode(const IGameMode&) = delete;
    IGameMode& operator=(const IGameMode&) = delete;

    virtual ~IGameMode();
    virtual bool handleInputs(float dt) { return false; }
    virtual bool animate(float dt) { return true; }
    virtual bool update(float dt) { return false; }
    virtual bool render() { return false; }
    // Event operations: push (queue), dispatch (frame time), accept query,
    // per-frame step, execute-now (completion check) and query.
    virtual bool pushEventMacro(const EventCommand& command) { return false; }
    virtual bool eventMacroExecSet(float dt, const EventCommand& command) { return false; }
    virtual bool isEventMacroTarget(const EventCommand& command) { return false; }
    virtual void updateEventMacro(float dt) {}
    virtual bool eventMacroExecWait(const EventCommand& command, bool* finished) { return false; }
    virtual bool eventMacroQuery(const EventCommand& command, EventMacroResult* result) { return false; }
    virtual void eventStart() {}
    virtual void eventEnd() {}
    virtual void eventPush(uint32_t eventCount) {}
    virtual void eventPop(uint32_t eventCount) {}
    virtual void initialize() {}
    virtual void onStackPushed(uint32_t modeType) {}
    virtual void onStackPopped(uint32_t modeType) {}
    virtual uint32_t getEventInputType() { return modeType_; }
    virtual bool isVisible() { return true; }
    virtual int32_t getRenderPriority() { return 0; }
    virtual bool isUpdate() { return true; }
    virtual void clearRepeatRequest() { repeatRequest_ = false; }
    virtual bool isRepeatRequest() { return repeatRequest_; }
    virtual void setRepeatRequest(bool repeat) { repeatRequest_ = repeat; }
    virtual void reserved0() {}
    virtual void reserved1() {}
    virtual void reserved2() {}
    virtual bool isGameModeType(uint32_t type) { return modeType_ == type; }
    virtual uint32_t getGameModeType() { return modeType_; }
    virtual uint32_t getLayer() { return layer_; }
    // `pair` points at two floats.
    virtual float getTimeValue(const float* pair) { return pair[1]; }
    virtual void* getCamera() { return nullptr; }
    virtual int32_t getDebugId() { return -1; }
    virtual uint64_t getModeValue() { return 0; }
    struct ModeInfo {
        uint64_t words[2] = {0, 0};
    };
    virtual ModeInfo getModeInfo() { return {}; }

    const char* getGameModeTypeName() const { return typeName_; }
    // Written by the manager when it places the mode on a stack.
    void setLayer(uint32_t layer) { layer_ = layer; }

private:
    uint32_t modeType_;
    bool repeatRequest_ = false;
    const char* typeName_;
    uint32_t layer_ = 0xFFFFFFFFu;
};

class GameModeBase : public IGameMode {
public:
    explicit GameModeBase(GameModeManager* manager);
    GameModeBase(GameModeManager* manager, uint32_t modeType);

    EventManager* getEventManager() const;
    GameModeManager* getGameModeManager() const { return manager_; }
    PostEffectManager* getPostEffectManager() const;
    TimeScaleControl* getTimeScale() const;

    void requestAllPop(uint32_t layer);
    void requestChange(uint32_t layer, const GAMEMODE_CREATE_DATA& data);
    void requestErase(uint32_t layer, const GAMEMODE_CREATE_DATA& data);
    void requestPop(uint32_t layer);
    void requestPush(uint32_t layer, const GAMEMODE_CREATE_DATA& data);
    // Draws the post-effect chain now, once per frame, so that what the mode
    // draws afterwards stays out of the post effects.
    void beginPostEffect(bool arg);
    void flushRequests();

private:
    GameModeManager* manager_;
};
