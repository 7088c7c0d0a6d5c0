#include "game/battle/EventExecBtlChara.h"

#include <atomic>
#include <cmath>

#include "engine/math/Vector.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlDamageData.h"
#include "game/chara/Chara.h"
#include "game/chara/CharaCreator.h"
#include "game/data/GameDiag.h"
#include "game/event/EventStruct.h"

namespace {

constexpr float kCharaDegToRad = 0.017453292f;
constexpr std::int32_t kHitRefActor = 10000;
std::atomic<BtlEventLinks*> installedEventLinks{nullptr};

std::int32_t argInt(const EventCommand& c, std::int32_t& cursor) {
    std::int32_t v = 0;
    getEventSequenceData(c, cursor, v);
    return v;
}

float charaArgScaled(const EventCommand& c, std::int32_t& cursor) {
    float v = 0.0f;
    getEventSequenceData(c, cursor, v);
    return v;
}

bool isWaitOnly(std::uint32_t word) {
    switch (word) {
        case 0x73000046u:
        case 0x73000049u:
        case 0x7300004au:
        case 0x730000c5u:
        case 0x730000dcu:
        case 0x730000ddu:
        case 0x730000deu:
        case 0x730000dfu:
        case 0x730000f6u:
        case 0x730000fbu:
            return true;
        default:
            return false;
    }
}

bool isForwarded(std::uint32_t word) {
    return word == 0x730000a4u || (word >= 0x730000bbu && word <= 0x730000c0u) || word == 0x730000c4u ||
           (word >= 0x730000c6u && word <= 0x730000cau) || word == 0x730000f5u ||
           (word >= 0x730000f7u && word <= 0x730000fau) || word == 0x73000100u || word == 0x73000101u ||
           word == 0x73000102u || word == 0x730000fcu || word == 0x730000fdu;
}

// A running hit record has hits to give and an attacker.
bool isRunning(const BtlDamageData& r) { return r.totalHits >= 1 && r.attackerId >= 0; }

}  // namespace

BtlEventLinks& BtlEventLinks::get() {
    static BtlEventLinks neutral;
    BtlEventLinks* l = installedEventLinks.load();
    return l ? *l : neutral;
}

BtlEventLinks* BtlEventLinks::install(BtlEventLinks* links) { return installedEventLinks.exchange(links); }

bool EventExecBtlChara::isMyCommand(const EventCommand& command) const {
    return owner_ && owner_->acceptsCommand(command);
}

bool EventExecBtlChara::isMyWaitCommand(const EventCommand& command) const {
    return owner_ && owner_->acceptsWaitCommand(command);
}

bool EventExecBtlChara::isWaitOver(const EventCommand& command) const {
    return !owner_ || owner_->isCommandFinished(command);
}

std::uint32_t EventExecBtlChara::slotHandle(std::int32_t slot) const {
    if (!owner_ || slot < 0 || slot >= 30) return 0xFFFFFFFFu;
    return owner_->getBattleEffectHandle(slot);
}

void EventExecBtlChara::runHit(std::int32_t a, std::int32_t b, float rate, bool checked) {
    if (!owner_) return;
    BtlEventLinks& links = BtlEventLinks::get();
    if (checked) {
        if (links.isBattleDecided()) return;
        if (links.isFieldActRunning()) {
            links.runFieldAct(a, b, rate);
            return;
        }
        if (links.isGuardWaitTutorial()) {
            links.setTutorialGuardWaitEnd();
            return;
        }
    }
    BtlDamageData* record = &owner_->getDamageData();
    if (!checked) {
        if (BtlChara* parent = owner_->getParent()) record = &parent->getDamageData();
    } else if (!isRunning(*record)) {
        BtlChara* parent = owner_->getParent();
        if (parent && isRunning(parent->getDamageData())) {
            record = &parent->getDamageData();
        } else if (BtlChara* actor = BtlCharaServices::get().getBCByRefId(kHitRefActor)) {
            record = &actor->getDamageData();
        }
    }
    record->advanceHit(a, b, rate);
    if (checked) links.applyRequestedFieldAct();
}

bool EventExecBtlChara::eventMacroExecSet(const EventCommand& command) {
    if (!owner_ || command.empty()) return false;
    const std::uint32_t word = command[0];
    std::int32_t cursor = 2;
    Chara* chara = owner_->getChara();
    BtlEventLinks& links = BtlEventLinks::get();
    switch (word) {
        case 0x73000002u:
        case 0x73000004u: {
            float p[3] = {0, 0, 0};
            getEventSequenceData(command, cursor, p);
            if (word == 0x73000004u && chara) p[1] -= CharaCreator::getCharaHeight(chara->getCharaId()) * 0.5f;
            BtlCharaServices::get().coordinatePosition(owner_, p);
            owner_->setPos(0, p, false);
            return true;
        }
        case 0x7300000du: {
            float r[3];
            for (float& v : r) v = static_cast<float>(argInt(command, cursor)) * kCharaDegToRad;
            const float* d = owner_->getDefaultRotation();
            const float rot[3] = {d[0] + r[0], d[1] + r[1], d[2] + r[2]};
            owner_->setDefaultRotation(rot);
            owner_->setRot(0, rot);
            return true;
        }
        case 0x73000010u: {
            float r[3];
            for (float& v : r) v = static_cast<float>(argInt(command, cursor)) * kCharaDegToRad;
            const float time = charaArgScaled(command, cursor);
            const std::int32_t curve = argInt(command, cursor);
            const float* d = owner_->getDefaultRotation();
            if (chara) chara->setRotCurve(Vector4{d[0] + r[0], d[1] + r[1], d[2] + r[2], 0.0f}, time, curve);
            return true;
        }
        case 0x73000014u:
        case 0x7300001eu: {
            const float time = word == 0x73000014u ? eventOperandF(command, 2, 0.0f) : 0.0f;
            BtlChara* target = owner_->getCurrentTarget();
            if (chara && target && target->getChara()) {
                const Vector4 p = target->getChara()->getPosOffset(0);
                const Vector4 rot = chara->getRotToPos(p);
                if (word == 0x73000014u)
                    chara->setRotCurve(rot, time, 0);
                else
                    chara->setRotation(rot);
            }
            return true;
        }
        case 0x73000045u:
        case 0x73000047u: {
            std::int32_t slot = eventOperand(command, 2, 0);
            const std::uint32_t handle = links.startCharaEffect(owner_, command);
            if (slot >= 0 && slot < 30) owner_->setBattleEffectHandle(slot, handle);
            return true;
        }
        case 0x73000048u:
        case 0x7300004bu:
            return true;
        case 0x7300004cu:
        case 0x7300004du:
        case 0x7300004eu: {
            const std::uint32_t h = slotHandle(argInt(command, cursor));
            if (h == 0xFFFFFFFFu || !links.isEffectAlive(h)) return true;
            if (word == 0x7300004cu) links.setEffectLifeTime(h, 0.0f);
            if (word == 0x7300004du) {
                if (h == 0) gamediag::print("kill effect ID 0\n");
                links.killEffect(h);
            }
            if (word == 0x7300004eu) links.stopEffect(h);
            return true;
        }
        case kHitCommand: {
            const std::int32_t kind = argInt(command, cursor);
            const std::int32_t a = argInt(command, cursor);
            const std::int32_t b = argInt(command, cursor);
            const std::int32_t c = argInt(command, cursor);
            std::int32_t hud[3];
            for (std::int32_t& v : hud) v = argInt(command, cursor);
            float pos[3] = {0, 0, 0};
            getEventSequenceData(command, cursor, pos);
            links.showHitNumbers(owner_, hud, pos);
            const float rate = static_cast<float>(c) / 100.0f;
            switch (kind) {
                case 0: runHit(a, b, rate, true); break;
                case 1: owner_->setFlag(btl::STATE_HUD_MESSAGE, true); break;
                case 2: owner_->setFlag(btl::STATE_HUD_WAIT, true); break;
                case 4: runHit(a, b, rate, false); break;
                default: break;
            }
            return true;
        }
        case 0x730000b7u:
            owner_->detachFromOwner();
            return true;
        case 0x730000b8u:
            owner_->removeSelfAndChildren();
            return true;
        case 0x730000b9u: {
            const std::int32_t index = argInt(command, cursor);
            const std::int32_t value = argInt(command, cursor);
            owner_->setFlag(index, value != 0);
            return true;
        }
        case 0x730000bau:
            owner_->playIdleMotion(true);
            return true;
        case 0x730000c1u: {
            const std::int32_t index = argInt(command, cursor);
            const std::int32_t value = argInt(command, cursor);
            if (index >= 0 && index <= 21)
                if (BtlChara* child = owner_->getChild(index)) child->setEventHold(value != 0 ? 1 : 0);
            return true;
        }
        case 0x730000c2u: {
            const std::int32_t value = argInt(command, cursor);
            if (BtlChara* parent = owner_->getParent()) parent->setEventHold(value != 0 ? 1 : 0);
            return true;
        }
        case 0x730000c3u:
            owner_->setEventHold(eventOperand(command, 2, 0) != 0 ? 1 : 0);
            return true;
        case 0x78000008u: {
            const std::int32_t v0 = argInt(command, cursor);
            const std::int32_t v1 = argInt(command, cursor);
            const std::int32_t v2 = argInt(command, cursor);
            BtlDamageData& r = owner_->getDamageData();
            r.set(v0, v1, owner_->getBtlId(), v2, -1, 1, 1);
            r.clearTargets();
            return true;
        }
        default:
            break;
    }
    if (word >= 0x730000abu && word <= 0x730000b6u) return owner_->setCameraQuakeMacroExecSet(command, 2);
    if (isForwarded(word)) return owner_->setMacroExecSet(command, 2);
    if (isWaitOnly(word)) return true;
    return false;
}

std::int32_t EventExecBtlChara::eventMacroWait(const EventCommand& command) {
    if (!owner_ || command.empty()) return 1;
    BtlEventLinks& links = BtlEventLinks::get();
    const std::uint32_t word = command[0];
    const std::uint32_t h = slotHandle(eventOperand(command, 2, 0));
    const bool alive = h != 0xFFFFFFFFu && links.isEffectAlive(h);
    switch (word) {
        case 0x73000046u:
        case 0x73000047u:
            return !alive || links.getEffectLifeTime(h) == 0.0f ? 1 : 0;
        case 0x73000049u:
            return !alive || !links.isEffectMoving(h) ? 1 : 0;
        case 0x7300004au:
            if (!alive) return 1;
            if (links.isEffectMoving(h)) return 0;
            links.setEffectLifeTime(h, 0.0f);
            return 1;
        case 0x7300004bu:
            return !alive || !links.isEffectMoveWaiting(h) ? 1 : 0;
        case 0x730000c5u:
            return owner_->getEventHold() == 0 ? 1 : 0;
        case 0x730000ddu: {
            BtlChara* c = BtlCharaServices::get().getBC(eventOperand(command, 2, -1));
            return !c || c->getTurnRecord(1) >= eventOperand(command, 3, 0) ? 1 : 0;
        }
        default:
            return 1;
    }
}

bool EventExecBtlChara::eventMacroExecWait(float dt, const EventCommand& command) {
    (void)dt;
    return eventMacroWait(command) != 0;
}
