// The battle's event executor: every event command that reaches the battle
// game mode comes here. Battle commands (references, effects of the event
// slots, field colour, HUD, captions, movies) run here; battle character
// references inside a command are rewritten to battle ids, and the rest is
// offered to the camera's executor, the character manager and the contrast
// executor, in that order.
#pragma once

#include <cstdint>
#include <vector>

class BtlCharaMgr;
class EventExec;
class GameModeBattle;
struct EventMacroResult;

class BtlEventExec {
public:
    using Command = std::vector<std::uint32_t>;

    BtlEventExec(GameModeBattle* battle, BtlCharaMgr* charaMgr, EventExec* camera, EventExec* contrast);

    bool pushEventMacro(Command& command);
    bool execEventMacro(Command& command, float time);
    void updateEventMacro(float time);
    bool checkEventMacro(Command& command, bool& done);
    bool eventMacroQuery(const Command& command, EventMacroResult& result);
    void clearRenderSkip();
    bool isEventBusy();
    bool eventMacroTransactionBattle(const Command& command);
    void convertCharaId(Command& command) const;

    bool isCameraOwnerOnly() const { return cameraOwnerOnly_ != 0; }
    void setCameraOwnerOnly(bool on) { cameraOwnerOnly_ = on ? 1 : 0; }

private:
    // The camera filter: false when the command must be refused.
    bool passesCameraFilter(const Command& command) const;
    bool take(Command& command, float time, bool now);

    GameModeBattle* battle_;
    BtlCharaMgr* charaMgr_;
    EventExec* camera_;
    EventExec* contrast_;
    std::int32_t slotBase_ = 0;
    std::uint8_t cameraOwnerOnly_ = 0;
};
