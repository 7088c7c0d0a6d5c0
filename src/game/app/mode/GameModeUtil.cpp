#include "game/app/mode/GameModeUtil.h"

#include "game/app/mode/GameModeManager.h"
#include "game/event/EventManager.h"

namespace GameModeUtil {

namespace {
CharaScreenPosHook g_charaHook = nullptr;
FieldTransition g_fieldTransition;
}

void setCharaScreenPosHook(CharaScreenPosHook hook) { g_charaHook = hook; }

void setFieldTransition(const FieldTransition& transition) { g_fieldTransition = transition; }
const FieldTransition& getFieldTransition() { return g_fieldTransition; }
void resetFieldTransition() { g_fieldTransition = FieldTransition{}; }

IGameMode* findGameMode(uint32_t type) {
    GameModeManager* m = GameModeManager::getActive();
    return m ? m->findGameMode(type, 3) : nullptr;
}

bool isEventRunning() {
    GameModeManager* m = GameModeManager::getActive();
    return m && m->getEventManager()->isEventExec();
}

bool pushEvent(const EventStartOption& option) {
    GameModeManager* m = GameModeManager::getActive();
    return m && m->getEventManager()->pushEvent(option, EventManager::kStartFront);
}

void execEventMacroImmediate(const uint32_t* words, size_t count, float dt, bool immediate) {
    if (GameModeManager* m = GameModeManager::getActive()) m->eventMacroExecCommand(words, count, dt, immediate);
}

bool isEventCommandDone(const EventCommand& command) {
    GameModeManager* m = GameModeManager::getActive();
    return m && m->eventMacroExecWait(command);
}

bool waitEventCommand(const EventCommand& command) { return isEventCommandDone(command); }

EventMacroResult execEventCommand(const EventCommand& command) {
    GameModeManager* m = GameModeManager::getActive();
    return m ? m->queryModeInfo(command) : EventMacroResult();
}

bool pushEventCommand(const EventCommand& command) {
    GameModeManager* m = GameModeManager::getActive();
    return m && m->eventMacroPush(command);
}

ScreenPos getTargetScreenPos(const std::vector<int32_t>& targetIds, const float position[3], int32_t mode) {
    ScreenPos result{0, 0, 0, 0};
    GameModeManager* m = GameModeManager::getActive();
    if (!m) return result;
    for (int32_t id : targetIds) {
        const EventCommand query{kEventMacroQueryScreenPos,
                                 uint32_t(id),
                                 uint32_t(mode),
                                 uint32_t(int32_t(position[0] * 100)),
                                 uint32_t(int32_t(position[1] * 100)),
                                 uint32_t(int32_t(position[2] * 100))};
        const EventMacroResult answer = m->queryModeInfo(query);
        if (answer.answer) return {answer.vector4[0], answer.vector4[1], answer.vector4[2], answer.vector4[3]};
    }
    return result;
}

ScreenPos getCharaScreenPos(int32_t charaId, const float offset[4], int32_t mode) {
    float out[4] = {0, 0, 0, 0};
    if (!g_charaHook || !g_charaHook(charaId, offset, mode, out)) return {0, 0, 0, 0};
    return {out[0], out[1], out[2], out[3]};
}

}  // namespace GameModeUtil
