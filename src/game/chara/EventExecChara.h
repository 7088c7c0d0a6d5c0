// The executor of the character event commands (group 0x73) addressed to
// one character: positions, rotations, motions and the waits on them. It
// also answers the character query of object references.
#pragma once

#include <cstdint>

#include "game/event/EventExec.h"

class Chara;
struct Vector4;

class EventExecChara : public EventExec {
public:
    explicit EventExecChara(Chara* chara) : chara_(chara) {}

    // While set, word 1 of a command names the field id instead of the
    // character id (scripts whose character tags were replaced).
    static void setReplacedTags(bool on);
    static bool isReplacedTags();
    // Told the id of every positioned sound effect a character starts; the
    // field hands it to its numbered event's list of played sounds.
    using SEPlayedHook = void (*)(int32_t id);
    static void setSEPlayedHook(SEPlayedHook hook);

    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecNow(const EventCommand& command, bool& done) override;
    bool isEventQuery(const EventCommand& command, EventMacroResult& result) override;
    bool eventMacroIntercept(const EventCommand& command) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    bool eventMacroExecWait(float dt, const EventCommand& command) override;
    bool eventQuery(const EventCommand& command, EventMacroResult& result) override;
    bool isEventMacroEnd(const EventCommand& command) override;

private:
    int32_t addressingId() const;
    // A divided motion plays its division when the base data lists it and
    // no variant is asked for; else the motion plays by number.
    void startMotion(int32_t motion, int32_t division, float blend, int32_t variant, bool quiet);
    // A turn on the spot with the turning motion of its size.
    void turnToward(const Vector4& position, float time);

    Chara* chara_;
};
