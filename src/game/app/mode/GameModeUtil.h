#pragma once
// Free functions through which code without a game-mode manager reaches the
// running modes and the event system, through the manager registered last.
// Without a manager each does nothing and answers false, null or zeros.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/event/EventMacro.h"

class IGameMode;
struct EventStartOption;

namespace GameModeUtil {

using ScreenPos = std::array<float, 4>;

IGameMode* findGameMode(uint32_t type);
bool isEventRunning();
// Hands the option to the event manager with start mode 1.
bool pushEvent(const EventStartOption& option);
// Runs a block of command words (up to the end marker among `count`) at once
// through the executors, or pushes each to the modes.
void execEventMacroImmediate(const uint32_t* words, size_t count, float dt, bool immediate);
// Completion check over the manager's executors.
bool isEventCommandDone(const EventCommand& command);
bool waitEventCommand(const EventCommand& command);
EventMacroResult execEventCommand(const EventCommand& command);
bool pushEventCommand(const EventCommand& command);
// Asks the modes for the screen position of the first target that answers.
ScreenPos getTargetScreenPos(const std::vector<int32_t>& targetIds, const float position[3], int32_t mode);
// The projected position of a field character plus `offset`; zeros without a
// field world or when the character does not exist.
ScreenPos getCharaScreenPos(int32_t charaId, const float offset[4], int32_t mode);

// The field world answers the character look-up and projection: false when
// it is absent or the character does not exist.
using CharaScreenPosHook = bool (*)(int32_t charaId, const float offset[4], int32_t mode, float out[4]);
void setCharaScreenPosHook(CharaScreenPosHook hook);

// The program-wide record of a field change under way: the map it leads to
// (-1 none) and its values. A loaded scene starts with none.
struct FieldTransition {
    int32_t mapId = -1;
    int32_t values[3] = {0, 0, 0};
};
void setFieldTransition(const FieldTransition& transition);
const FieldTransition& getFieldTransition();
void resetFieldTransition();

}  // namespace GameModeUtil
