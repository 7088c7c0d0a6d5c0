#pragma once
// The events of one game-mode manager. Events are built from event numbers,
// start options, file names and part numbers, loaded and queued with a start
// mode; the front one runs. When it ends it is popped, and once the list
// runs empty the field gets control back or the next story event starts.
// Pushes may come from other threads (under the lock); popping and the
// per-frame steps run on the game-mode manager's thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/QVSpinLock.h"
#include "game/event/Event.h"

class B3VariableIndex;
class GameModeManager;
class ReservedMacroManager;

// Sees every command of an event before it is queued (battle performances
// learn what they will need).
class EventCommandObserver {
public:
    virtual ~EventCommandObserver() = default;
    virtual void observe(const EventCommand& command) = 0;
};

class EventManager {
public:
    // Start modes: at the end, at the front, before the last event.
    enum StartMode : int32_t { kStartBack = 0, kStartFront = 1, kStartBeforeLast = 2 };

    explicit EventManager(GameModeManager* owner);
    ~EventManager();
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // The numbered push: false when the event's sequence file could not be
    // read (the event is queued all the same and ends at once).
    bool pushEvent(const EventStartOption& option, int32_t startMode);
    bool pushEventNo(int32_t eventNo, int32_t startMode);
    bool pushEventNoList(int32_t eventNo, int32_t listNo, int32_t startMode);
    // Takes ownership of an event built by the caller; it is released when
    // the start mode is not 0..2.
    bool pushEvent(Event* event, int32_t startMode);
    bool pushEventFile(int32_t eventNo, const char* fileName, int32_t startMode);
    bool pushEventPart(int32_t part);

    void eventPop();
    // True when the frame's event work is settled.
    bool update(float dt);
    bool takeCommand(EventCommand& out);
    bool execFront(float dt, const EventCommand& command);
    void updateFront(float dt);
    bool queryFront(const EventCommand& command, EventMacroResult& result);

    bool isEventExec() const;
    bool isLastEventNumbered() const;
    bool isFrontEventNumbered() const;
    int32_t getLastEventNo() const;
    Event* getFrontEvent() const;
    uint32_t getEventCount() const;
    size_t eventCount() const { return getEventCount(); }

    void setObserver(EventCommandObserver* observer);
    bool reserveMacro(uint32_t kind, const EventCommand& command);
    ReservedMacroManager& getReservedMacros() { return *reserved_; }
    void prepareGameMode(uint32_t type);
    void removeEventGameModes();
    void addPlayedSound(int32_t id) { playedSounds_.push_back(id); }
    void stopPlayedSounds();
    const std::vector<int32_t>& getPlayedSounds() const { return playedSounds_; }
    GameModeManager* getOwner() const { return owner_; }
    // The character-tag variables of the running events.
    B3VariableIndex& getTagVariables() { return *tagVariables_; }
    // Stores the value in the first unset variable; false when all are set.
    bool allocTagVariable(uint32_t value);

    // Key/value pairs the field element command keeps while events run; the
    // list is emptied when the last event ends.
    using PairList = std::vector<std::pair<uint32_t, uint32_t>>;
    PairList& getPairList() { return pairs_; }
    // Appends the pair unless the key is there already (its value stays).
    static void addUniquePair(PairList& list, uint32_t key, uint32_t value);
    // False exactly when the key is there with another value.
    static bool isPairConsistent(const PairList& list, uint32_t key, uint32_t value);

    static EventManager* getActive();

    // Seams to later subsystems. The tag converter, when set, rewrites a
    // command's character tags in place (true when it changed it) in place of
    // the manager's own tag variables. The end hook runs
    // when the list runs empty and the end-of-event trigger check started
    // nothing, with the popped event number: the quest manager's follow-up
    // events; it answers whether it started an event. The start hook tells the
    // field and characters an event list began.
    using TagConverter = bool (*)(EventManager& manager, EventCommand& command);
    using EndHook = bool (*)(EventManager& manager, int32_t poppedEventNo);
    static void setTagConverter(TagConverter converter);
    static void setEndHook(EndHook hook);

private:
    Event* makeFileEvent(int32_t eventNo, const char* fileName, bool* read);
    void prepare(Event* event);
    void convertTags(Event* event);
    void observe(Event* event);
    bool insert(Event* event, int32_t startMode);

    GameModeManager* owner_;
    mutable brisal::QVSpinLock lock_{-1, 0};
    std::vector<int32_t> playedSounds_;
    std::deque<Event*> events_;
    std::unique_ptr<EventCommandObserver> observer_;
    std::unique_ptr<ReservedMacroManager> reserved_;
    std::unique_ptr<B3VariableIndex> tagVariables_;
    PairList pairs_;
    bool firstState_ = false;
    bool secondState_ = true;
};
