#include "game/app/ProgramMacroGameModes.h"

#include <vector>

#include "game/app/mode/GameModeManager.h"
#include "game/event/EventManager.h"
#include "game/script/ProgramMacro.h"

namespace {

// A macro becomes a one-entry event of the manager's event manager, or runs
// command by command through the manager's executors at once.
class GameModeMacroManager final : public nspSQ::IProgramMacroManager {
public:
    void pushMacroEvent(const std::uint32_t* words, std::size_t count, std::uint32_t startMode) override {
        GameModeManager* m = GameModeManager::getActive();
        EventManager* events = m ? m->getEventManager() : nullptr;
        if (!events) return;
        auto* event = new Event(EventStartOption(), events);
        event->setCommandList(0, std::vector<std::uint32_t>(words, words + count));
        event->pushEntry(0);
        events->pushEvent(event, static_cast<std::int32_t>(startMode));
    }
    void execCommandListNow(const std::uint32_t* words, std::size_t count, float time,
                            bool immediate) override {
        if (GameModeManager* m = GameModeManager::getActive()) m->eventMacroExecCommand(words, count, time, immediate);
    }
};

GameModeMacroManager gManager;

nspSQ::IProgramMacroManager* activeManager() { return GameModeManager::getActive() ? &gManager : nullptr; }

}  // namespace

void installProgramMacroManagers() { nspSQ::setProgramMacroManagers(nullptr, activeManager); }
