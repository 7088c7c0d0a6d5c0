#pragma once
// One running story event, battle performance or part: it owns the loaded
// sequences, hands their commands out one by one, runs the commands that
// belong to the event itself (waits, jumps, calls, flags, money, date,
// sound, game-mode pushes) and leaves the others to the other executors.
#include <cstdint>
#include <memory>
#include <vector>

#include "game/event/EventData.h"
#include "game/event/EventExec.h"

class EventManager;
class IEventSaveDialog;
class UserDataBinder;

struct EventStartOption {
    int32_t eventNo = -1;
    int32_t listNo = 1;
    // Sub-id of the closing process data.
    uint32_t processNo = 1;
    int32_t priority = 0;
};

class Event : public EventExec {
public:
    // Entries deeper than this are refused, so a sequence that calls itself
    // cannot grow the stack without end.
    static constexpr size_t kMaxEntryDepth = 32;

    explicit Event(EventManager* manager = nullptr);
    Event(const EventStartOption& option, EventManager* manager = nullptr);
    ~Event() override;

    // Loads a sequence file (name relative to "ROOT:Event/"); false when the
    // file cannot be read or does not parse (the event then holds what was
    // read before the fault).
    bool fileReadEventSequence(const char* name);
    // Loads a sequence file image.
    bool readEventSequence(const uint8_t* data, size_t size);
    // Count -1: the words up to the end marker (closed with one when absent).
    void setCommandList(int32_t entry, const std::vector<uint32_t>& words);
    void pushEntry(int32_t entry);
    bool takeCommand(EventCommand& out, bool advance);
    bool isFinished() const { return !data_.hasEntries(); }
    // Runs the save dialog of a system-data save while one is open.
    void update(float dt);
    int32_t getListNo() const { return option_.listNo; }
    int32_t getEventNo() const { return option_.eventNo; }
    const EventStartOption& getStartOption() const { return option_; }
    EventData& getData() { return data_; }
    EventManager* getManager() const { return manager_; }
    bool isSkipping() const { return skipping_; }

    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroIntercept(const EventCommand& command) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    bool eventMacroExecWait(float dt, const EventCommand& command) override;
    bool isEventQuery(const EventCommand& command, EventMacroResult& result) override;
    bool eventQuery(const EventCommand& command, EventMacroResult& result) override;

    // Whether the decide button was just pressed, for the input waits, with
    // the button help text to show (-1 none); the input layer installs it
    // (none: never).
    using DecideHook = bool (*)(int32_t helpText);
    static void setDecideHook(DecideHook hook);
    // What the message wait asks of the balloon mode while it runs; the
    // balloon mode installs it (none: no balloon).
    struct BalloonState {
        bool running = false;
        bool advanceEnabled = true;
        bool autoMode = false;
    };
    using BalloonHook = BalloonState (*)();
    static void setBalloonHook(BalloonHook hook);
    // The wall clock in whole seconds (random event flags seed from it);
    // null restores the real clock.
    using ClockHook = int64_t (*)();
    static void setClockHook(ClockHook hook);

    // Common events: the field map and the player's place kept while one
    // runs, so that its end puts the player back.
    static void beginCommonEvent_fieldmap();
    static void endCommonEvent_fieldmap();
    static bool isCommonEvent();

private:
    void jump(int32_t label);
    void returnFromEntry();
    bool waitFor(const EventCommand& command, float dt);
    bool execFlow(uint32_t word, const EventCommand& command);
    bool execState(uint32_t word, const EventCommand& command);
    bool execGameMode(uint32_t word, const EventCommand& command);
    bool execSound(uint32_t word, const EventCommand& command);
    bool execItems(uint32_t word, const EventCommand& command);
    bool execWorld(uint32_t word, const EventCommand& command);
    void openSaveDialog();

    EventStartOption option_;
    bool noClosing_ = false;
    bool closingDone_ = false;
    bool skipping_ = false;
    bool inputHold_ = false;
    EventData data_;
    EventManager* manager_;
    float savedPosition_[4] = {0, 0, 0, 0};
    float savedRotation_[4] = {0, 0, 0, 0};
    std::unique_ptr<UserDataBinder> saveBinder_;
    std::unique_ptr<IEventSaveDialog> saveDialog_;
};
