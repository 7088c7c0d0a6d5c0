// The character manager's share of the battle's event commands: character
// commands are addressed by reference numbers, which are resolved and
// rewritten before the command is offered to the character's executor;
// the battle's queries about characters are answered here.
#include <algorithm>
#include <cmath>

#include "engine/math/Vector.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaShared.h"
#include "game/battle/EventExecBtlChara.h"
#include "game/chara/Chara.h"
#include "game/data/GameDiag.h"
#include "game/event/EventMacro.h"

namespace {

constexpr std::uint32_t kEventRefTarget = 10001;

// A character takes a command through its current executor: queued for a
// wait (dt below 0) or executed with the time.
bool offer(BtlChara* c, const EventCommand& command, float dt) {
    EventExecBtlChara* exec = c ? c->getEventExec() : nullptr;
    if (!exec || !exec->isMyCommand(command)) return false;
    return dt < 0.0f ? exec->pushEventMacro(command) : exec->execEventMacro(dt, command);
}

bool waitCheck(BtlChara* c, const EventCommand& command, bool& done) {
    EventExecBtlChara* exec = c ? c->getEventExec() : nullptr;
    if (!exec) return false;
    if (exec->isMyWaitCommand(command)) {
        done = exec->isWaitOver(command);
        return true;
    }
    if (exec->isMyCommand(command)) {
        done = exec->eventMacroWait(command) != 0;
        return true;
    }
    return false;
}

float yawOf(const BtlChara* c) { return c && c->getChara() ? c->getChara()->getRotation().y : 0.0f; }

}  // namespace

std::int32_t BtlCharaMgr::getBattleId(std::uint32_t word) const {
    if (BtlChara* c = getBCByRefId(word)) return c->getBtlId();
    for (BtlChara* c : registry_)
        if (c->getCharaId() == static_cast<std::int32_t>(word)) return c->getBtlId();
    return -1;
}

bool BtlCharaMgr::eventMacroTransaction(std::vector<std::uint32_t>& command, float dt) {
    if (command.empty()) return false;
    const std::uint32_t word = command[0];
    if (word == 0x78000008u) {
        BtlChara* actor = getBCByRefId(kRefActor);
        BtlChara* target = getBCByRefId(kEventRefTarget);
        if (command.size() > 1 && command[1] == kRefActor && actor)
            command[1] = static_cast<std::uint32_t>(actor->getCharaId());
        if (command.size() > 4 && command[4] == kEventRefTarget && target)
            command[4] = static_cast<std::uint32_t>(target->getBtlId());
        if (actor && offer(actor, command, dt)) return true;
    } else if (word >= 0x73000000u && word <= 0x73000102u && command.size() > 1) {
        if (BtlChara* c = getBCByRefId(command[1])) {
            command[1] = static_cast<std::uint32_t>(c->getCharaId());
            if (offer(c, command, dt)) return true;
            gamediag::assertion(btlshared::kCharaMgrSource, 2226, "BtlCharaMgr::eventMacroTransaction");
        } else {
            gamediag::assertion(btlshared::kCharaMgrSource, 2229, "BtlCharaMgr::eventMacroTransaction");
        }
    }
    const std::vector<BtlChara*> list = registry_;
    for (BtlChara* c : list)
        if (offer(c, command, dt)) return true;
    return false;
}

bool BtlCharaMgr::routeEventCommand(std::vector<std::uint32_t>& command, bool& done) {
    if (command.empty()) return false;
    const std::uint32_t word = command[0];
    if ((word == 0x70000003u || word == 0x70000004u || word == 0x730000ddu) && command.size() > 1) {
        if (BtlChara* c = getBCByRefId(command[1])) {
            command[1] = static_cast<std::uint32_t>(c->getCharaId());
            if (waitCheck(c, command, done)) return true;
        }
    }
    for (BtlChara* c : registry_)
        if (waitCheck(c, command, done)) return true;
    return false;
}

void BtlCharaMgr::updateEventMacro(float dt) {
    const std::vector<BtlChara*> list = registry_;
    for (BtlChara* c : list) c->updateEventMacro(dt);
}

bool BtlCharaMgr::eventMacroGet(const std::vector<std::uint32_t>& command, EventMacroResult& result) {
    if (command.empty()) return false;
    auto word = [&](std::size_t i) { return i < command.size() ? command[i] : 0u; };
    switch (command[0]) {
        case 0x76000002u: {
            if (BtlChara* c = getBC(static_cast<std::int32_t>(word(2)))) result.object = c->getChara();
            return true;
        }
        case 0x76000004u:
            for (BtlChara* c : registry_) result.words.push_back(getRefId(c));
            return true;
        case 0x76000005u:
            if (BtlChara* c = getBC(static_cast<std::int32_t>(word(1)))) result.value = c->getCharaId();
            return true;
        case 0x76000006u: {
            BtlChara* c = getBCByRefId(word(1));
            result.value = c ? c->getCharaId() : static_cast<std::int32_t>(word(1));
            return true;
        }
        case 0x76000007u:
            result.value2 = getIndexByRef(word(1));
            return true;
        case 0x76000008u: {
            BtlChara* from = getBCByRefId(kRefActor);
            BtlChara* to = getBCByRefId(kEventRefTarget);
            if (!from || !to || !from->getChara() || !to->getChara()) return true;
            const Vector3& a = from->getChara()->getWorldPosition();
            const Vector3& b = to->getChara()->getWorldPosition();
            const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
            const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (len == 0.0f) {
                result.real = yawOf(from);
            } else {
                const float nz = std::clamp(dz / len, -1.0f, 1.0f);
                result.real = std::acos(nz);
                if (dx / len < 0.0f) result.real = -result.real;
            }
            return true;
        }
        case 0x76000015u: {
            result.real = 0.0f;
            BtlChara* c = getBCByRefId(kRefActor);
            if (c && c->getChara()) {
                BtlChara* owner = c->getParent();
                result.real = owner && owner->getChara() ? yawOf(owner) : yawOf(c);
            }
            return true;
        }
        default:
            break;
    }
    for (BtlChara* c : registry_) {
        EventExecBtlChara* exec = c->getEventExec();
        if (exec && exec->eventMacroQuery(command, result)) return true;
    }
    return false;
}
