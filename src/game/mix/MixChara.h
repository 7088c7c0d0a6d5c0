// The alchemist of the synthesis scene as an event-command executor: an
// event run during a synthesis may address the character, and every command
// is taken and finished at once without effect, so the event never waits on
// it. The scene manager owns it and the character it shows.
#pragma once

#include <cstdint>

#include "game/event/EventExec.h"

class Chara;

class MixChara : public EventExec {
public:
    explicit MixChara(const std::uint32_t& charaId);

    bool isEventMacroAccepted(const EventCommand&) override { return true; }
    bool isEventMacro(const EventCommand&) override { return true; }
    bool eventMacroExecNow(const EventCommand&, bool& done) override {
        done = true;
        return true;
    }
    bool isEventQuery(const EventCommand&, EventMacroResult&) override { return true; }
    bool eventMacroExecSet(const EventCommand&) override { return true; }
    bool eventMacroExecWait(float, const EventCommand&) override { return true; }

    void setChara(Chara* chara) { m_chara = chara; }
    Chara* getChara() const { return m_chara; }
    std::uint32_t getCharaId() const { return m_charaId; }
    void setMotionA(std::int32_t value) { m_motionA = value; }
    std::int32_t* getMotionAPtr() { return &m_motionA; }
    std::int32_t* getMotionBPtr() { return &m_motionB; }
    void setWait(std::int32_t count) { m_wait = count; }
    std::int32_t getWait() const { return m_wait; }

    // The frame step: the wait counter runs down once the character's motion
    // has reached its end.
    void update();

private:
    Chara* m_chara = nullptr;
    std::uint32_t m_charaId;
    std::int32_t m_motionA = -1;
    std::int32_t m_wait = 0;
    std::int32_t m_motionB = -1;
};
