// The battle character's share of the event commands: the character
// commands its executors forward, the camera quakes and which commands the
// executors take.
#include <algorithm>

#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlCharaShared.h"
#include "game/data/GameDiag.h"
#include "game/event/EventStruct.h"

using btlshared::services;

namespace {

constexpr std::int32_t kRefActor = 10000;
constexpr std::int32_t kRefTarget = 10001;
constexpr std::int32_t kRefDefault = 10002;

std::int32_t readMacroInt(const EventCommand& command, std::int32_t& cursor) {
    std::int32_t value = 0;
    getEventSequenceData(command, cursor, value);
    return value;
}

float readMacroFloat(const EventCommand& command, std::int32_t& cursor) {
    float value = 0.0f;
    getEventSequenceData(command, cursor, value);
    return value;
}

struct Forward {
    std::uint32_t from;
    std::uint32_t to;
};
constexpr Forward kForwards[] = {
    {0x730000a4u, 0x75000028u}, {0x730000c8u, 0x75000029u}, {0x730000c9u, 0x7500002au},
    {0x730000cau, 0x7500002bu}, {0x730000f5u, 0x7500002cu}, {0x730000f7u, 0x7500002eu},
    {0x730000f8u, 0x7500002fu}, {0x730000f9u, 0x75000030u}, {0x730000fau, 0x75000031u},
};

}  // namespace

std::uint32_t BtlChara::translateForwardedWord(std::uint32_t word) {
    for (const Forward& f : kForwards)
        if (f.from == word) return f.to;
    gamediag::assertion("Src\\BtlChara", 1388, "BtlChara::setMacroExecSet");
    return kEventMacroEnd;
}

bool BtlChara::setMacroExecSet(const std::vector<std::uint32_t>& command, std::int32_t argumentIndex) {
    if (command.empty()) return true;
    const std::uint32_t word = command[0];
    std::int32_t cursor = argumentIndex;
    for (const Forward& f : kForwards) {
        if (f.from != word) continue;
        EventCommand forwarded = command;
        forwarded[0] = translateForwardedWord(word);
        if (forwarded.size() > 1) forwarded.erase(forwarded.begin() + 1);
        services().dispatchGameModeCommand(forwarded);
        return true;
    }
    switch (word) {
        case 0x730000bdu:
            // The action-end event behind a performance reached the character.
            if (actionMgr) actionMgr->onActionEnd();
            break;
        case 0x730000beu: {
            const std::int32_t n = readMacroInt(command, cursor);
            spawnChild(-1, false, n, true);
            break;
        }
        case 0x730000bfu: {
            // Stopping a child's event motion: the child's motion byte.
            const std::int32_t n = readMacroInt(command, cursor);
            if (BtlChara* child = getChild(n)) child->setEventMotion(false);
            break;
        }
        case 0x730000c0u:
            for (BtlChara* child : children)
                if (child) child->setEventMotion(false);
            break;
        case 0x730000c4u: {
            const std::int32_t id = readMacroInt(command, cursor);
            const std::int32_t flag = readMacroInt(command, cursor);
            if (BtlChara* c = services().getBC(id)) c->setEventMotion(flag != 0);
            break;
        }
        case 0x730000c6u: {
            if (BtlChara* def = services().getBCByRefId(kRefDefault))
                services().dispatchEventReaction(
                    {0x78000004u, static_cast<std::uint32_t>(def->getBtlId()), kEventMacroEnd}, true);
            const std::int32_t n = readMacroInt(command, cursor);
            services().startBattleMacro(this, n, true, false);
            break;
        }
        case 0x730000c7u: {
            const std::int32_t n = readMacroInt(command, cursor);
            services().setSubCameraFollow(n != 0);
            break;
        }
        default:
            // The action-manager states behind 0x730000bc and 0x73000100
            // change nothing yet.
            break;
    }
    return true;
}

bool BtlChara::setCameraQuakeMacroExecSet(const std::vector<std::uint32_t>& command,
                                          std::int32_t argumentIndex) {
    if (command.empty() || command[0] < 0x730000abu || command[0] > 0x730000b6u) return true;
    BtlCameraQuakeArgs args;
    args.word = command[0];
    std::int32_t cursor = argumentIndex;
    auto ints = [&](int n) {
        for (int i = 0; i < n; ++i) args.ints.push_back(readMacroInt(command, cursor));
    };
    auto floats = [&](int n) {
        for (int i = 0; i < n; ++i) args.floats.push_back(readMacroFloat(command, cursor));
    };
    auto flag = [&] { args.flag = readMacroInt(command, cursor) != 0; };
    switch (command[0]) {
        case 0x730000abu:
            ints(1);
            floats(1);
            break;
        case 0x730000acu:
            ints(2);
            floats(4);
            flag();
            break;
        case 0x730000adu:
            ints(2);
            floats(3);
            break;
        case 0x730000aeu:
        case 0x730000afu:
            ints(1);
            floats(5);
            flag();
            break;
        case 0x730000b0u:
            ints(2);
            floats(3);
            break;
        case 0x730000b1u:
            ints(1);
            floats(2);
            ints(1);
            break;
        case 0x730000b2u:
            ints(1);
            floats(2);
            break;
        case 0x730000b3u:
        case 0x730000b5u:
            ints(1);
            floats(1);
            break;
        case 0x730000b4u: {
            ints(4);
            float v[3] = {0, 0, 0};
            getEventSequenceData(command, cursor, v);
            std::copy(std::begin(v), std::end(v), std::begin(args.vector));
            floats(1);
            ints(1);
            break;
        }
        case 0x730000b6u:
            ints(1);
            break;
        default:
            break;
    }
    services().quakeCamera(args);
    return true;
}

bool BtlChara::isAcceptedCommandWord(std::uint32_t word) {
    if (word == 0x78000008u) return true;
    switch (word) {
        case 0x73000002u:
        case 0x73000004u:
        case 0x7300000du:
        case 0x73000010u:
        case 0x73000014u:
        case 0x7300001eu:
        case 0x730000a4u:
        case 0x73000100u:
        case 0x73000101u:
        case 0x73000102u:
            return true;
        default:
            break;
    }
    return (word >= 0x73000045u && word <= 0x7300004eu) || (word >= 0x730000aau && word <= 0x730000cau) ||
           (word >= 0x730000dcu && word <= 0x730000dfu) || (word >= 0x730000f5u && word <= 0x730000fdu);
}

bool BtlChara::acceptsCommand(const std::vector<std::uint32_t>& command) const {
    return command.size() >= 2 && isAcceptedCommandWord(command[0]) &&
           static_cast<std::int32_t>(command[1]) == getCharaId();
}

bool BtlChara::acceptsWaitCommand(const std::vector<std::uint32_t>& command) const {
    return command.size() >= 2 && command[0] == 0x70000004u &&
           static_cast<std::int32_t>(command[1]) == getCharaId();
}

bool BtlChara::isCommandFinished(const std::vector<std::uint32_t>& command) const {
    return command.empty() || command[0] != 0x70000004u || state[btl::STATE_HUD_WAIT] != 0;
}

void BtlChara::setReferenceActor(BtlChara** previousActor, BtlChara** previousTarget) {
    BtlCharaServices& s = services();
    BtlChara* found = nullptr;
    for (BtlChara* c = this; c; c = c->parent) {
        if (s.hasEventReference(c)) {
            found = c;
            break;
        }
    }
    if (!found) return;
    if (previousActor) *previousActor = s.getBCByRefId(kRefActor);
    if (previousTarget) *previousTarget = s.getBCByRefId(kRefTarget);
    s.setRefChara(kRefActor, found);
    if (BtlChara* target = s.getActionTarget(found)) s.setRefChara(kRefTarget, target);
}

void BtlChara::restoreReference(BtlChara* actor, BtlChara* target) {
    if (actor) services().setRefChara(kRefActor, actor);
    if (target) services().setRefChara(kRefTarget, target);
}
