#pragma once
// The game-mode manager: owns the running game modes in three layers, each a
// stack of stacks whose top stack is the layer's active group, and changes
// that arrangement only through queued requests applied at fixed points of
// its frame. It owns the services all modes share (event manager, post
// effects, time scale, event-skip window) and routes event commands between
// the running event and the modes. Game thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/app/mode/GameModeCreateData.h"
#include "game/event/EventMacro.h"

class IGameMode;
class Event;
class EventManager;
class EventSkipWindow;
class PostEffectManager;
class TimeScaleControl;

class GameModeManager {
public:
    static constexpr uint32_t kLayerCount = 3;
    enum Command : uint32_t { kPush = 0, kPop = 1, kChange = 2, kAllPop = 3, kAdd = 4, kErase = 5 };
    // 1/60 s, the step of fixed-step frames.
    static constexpr float kFixedStep = 0.016666668f;
    // Bounds of the passes of one frame: a mode that keeps asking for a repeat
    // or keeps queuing requests cannot hold the frame forever.
    static constexpr int kMaxRepeatPasses = 128;
    static constexpr int kMaxRequestPasses = 128;
    static constexpr int kMaxEventPumpPasses = 1024;
    static constexpr uint32_t kQuickMenuType = 49;
    static constexpr uint32_t kMovieType = 10;

    struct Request {
        uint32_t command;
        GAMEMODE_CREATE_DATA data;
    };
    using Stack = std::vector<IGameMode*>;

    GameModeManager();
    virtual ~GameModeManager();
    GameModeManager(const GameModeManager&) = delete;
    GameModeManager& operator=(const GameModeManager&) = delete;

    virtual void handleInputs(float dt);
    virtual bool animate(float dt);
    virtual bool render();
    virtual void eventMacroUpdate(float dt);

    // Requests; layer 0..2.
    void requestPush(uint32_t layer, const GAMEMODE_CREATE_DATA& data);
    void requestPop(uint32_t layer);
    void requestChange(uint32_t layer, const GAMEMODE_CREATE_DATA& data);
    void requestAllPop(uint32_t layer);
    void requestAdd(uint32_t layer, const GAMEMODE_CREATE_DATA& data);
    void requestErase(uint32_t layer, const GAMEMODE_CREATE_DATA& data);
    void flushRequests();

    void stackCondPush(uint32_t layer, IGameMode* mode);
    void stackCondAdd(uint32_t layer, IGameMode* mode);
    void stackCondPop(uint32_t layer);
    void stackCondErase(uint32_t layer, IGameMode* mode);
    IGameMode* createGameMode(const GAMEMODE_CREATE_DATA& data);

    IGameMode* findGameMode(uint32_t type, uint32_t layer) const;
    // Whether the layer still has requests waiting for the next update.
    bool isLayerBusy(uint32_t layer) const { return layer < kLayerCount && !queues_[layer].empty(); }
    IGameMode* searchGameMode(uint32_t type, uint32_t layer) const;
    IGameMode* getTopGameMode(uint32_t layer) const;
    bool isTopStackEmpty(uint32_t layer) const;
    bool isExistGameModeInNextList(uint32_t type, uint32_t layer) const;
    bool isExistGameModeOrRequest(uint32_t type, uint32_t layer) const;
    bool isDebugGameModeOpen(uint32_t layer) const;
    static GameModeManager* getActive();

    void setFixedStep(bool flag, int32_t count);
    bool isFixedStepActive() const { return fixedStep_; }
    bool stepFixedStepCount();

    // Offers a command to the manager's own receivers, then to the running
    // modes, first taker per layer; true when one took it.
    bool eventMacroExecSet(const EventCommand& command, float dt);
    bool dispatchEventCommand(float dt, const EventCommand& command) { return eventMacroExecSet(command, dt); }
    // Runs a command block (words up to the end marker among `count`) as a
    // temporary event through the executors, dispatched at once or pushed.
    void eventMacroExecCommand(const uint32_t* words, size_t count, float dt, bool immediate);
    // Completion check: true when an executor reports the command done.
    bool eventMacroExecWait(const EventCommand& command);
    bool execEventCommandNow(const EventCommand& command) { return eventMacroExecWait(command); }
    EventMacroResult queryModeInfo(const EventCommand& command);
    bool eventMacroPush(const EventCommand& command);
    IGameMode* findEventMacroTarget(const EventCommand& command);
    // The first running mode of a type on a layer (all layers for 3 and up).
    IGameMode* findMode(uint32_t type, uint32_t layer) const { return findGameMode(type, layer); }
    // Runs the executors and the event list until no event is left, at most
    // kMaxEventPumpPasses passes: a timed wait pumped at frame time 0 never
    // elapses, so an event still running then is reported and left to the
    // following frames. True when every event ended.
    bool updateUntilEventsDone(float dt);
    void eventMacroStep(float dt);
    void eventStart();
    void eventEnd();
    void eventPush(uint32_t count);
    void eventPop(uint32_t count);
    void animateModes(float dt);
    void changeLanguage(int32_t language);

    EventManager* getEventManager() const { return eventManager_.get(); }
    PostEffectManager* getPostEffectManager() const { return postEffect_.get(); }
    TimeScaleControl* getTimeScale() const { return timeScale_.get(); }
    EventSkipWindow* getEventSkipWindow() const { return skipWindow_.get(); }

    void setEventInputAllLayers(bool flag) { eventInputAllLayers_ = flag; }
    bool isEventInputAllLayers() const { return eventInputAllLayers_; }
    bool isRequestPending() const { return requestPending_; }
    bool isRenderSuppressed() const { return renderSuppressed_; }
    size_t stackCount(uint32_t layer) const { return layer < kLayerCount ? layers_[layer].size() : 0; }
    const Stack* topStack(uint32_t layer) const;
    size_t queuedRequests(uint32_t layer) const { return layer < kLayerCount ? queues_[layer].size() : 0; }

    // Seams to subsystems built later. The quick-menu hook answers whether
    // the quick menu opens now (its key was pressed and the field allows it)
    // and prepares input and cursor for it. The screen-mode hooks read the
    // screen-mode toggle action and the graphics option's screen mode.
    using QuickMenuHook = bool (*)();
    static void setQuickMenuHook(QuickMenuHook hook);
    struct ScreenModeHooks {
        bool (*togglePressed)() = nullptr;
        int (*getScreenMode)() = nullptr;
        void (*setScreenMode)(int mode) = nullptr;
    };
    static void setScreenModeHooks(const ScreenModeHooks& hooks);
    // Makes the fixed characters ready before a field is built (add of a
    // field or world map).
    static void setFixCharaHook(void (*hook)(int fixLayer));

private:
    bool isEndRequested() const;
    void requestFrameReset();
    void queueRequest(uint32_t layer, uint32_t command, const GAMEMODE_CREATE_DATA& data);
    int32_t updatePass(float dt);
    bool runPumpUntilDone(float dt);

    std::vector<Stack> layers_[kLayerCount];
    std::vector<Request> queues_[kLayerCount];
    bool requestPending_ = false;
    bool renderSuppressed_ = false;
    bool eventInputAllLayers_ = false;
    bool fixedStep_ = false;
    int32_t fixedStepCount_ = 0;
    int rememberedScreenMode_ = 0;
    std::unique_ptr<EventManager> eventManager_;
    std::unique_ptr<PostEffectManager> postEffect_;
    std::unique_ptr<TimeScaleControl> timeScale_;
    std::unique_ptr<EventSkipWindow> skipWindow_;
};
