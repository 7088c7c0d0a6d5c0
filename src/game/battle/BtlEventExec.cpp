#include "game/battle/BtlEventExec.h"

#include <algorithm>

#include "game/battle/BtlChara.h"
#include "engine/math/Vector.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/chara/Chara.h"
#include "game/battle/EventExecBtlChara.h"
#include "game/data/GameDiag.h"
#include "game/event/EventExec.h"
#include "game/event/EventMacro.h"
#include "game/event/EventStruct.h"

namespace {

constexpr std::uint32_t kEvRefActor = 10000;
constexpr std::uint32_t kEvRefTarget = 10001;
constexpr std::uint32_t kEvRefDefault = 10002;
constexpr std::uint32_t kEvRefSlot0 = 10004;
constexpr std::int32_t kEventSlotCount = 60;
constexpr std::int32_t kHudParts = 34;
constexpr std::int32_t kShownParts[] = {0, 1, 9, 10, 11, 14, 15, 16, 17, 20, 21, 23, 25, 26, 29, 32, 33};

std::int32_t arg(const BtlEventExec::Command& c, std::int32_t& cursor, std::int32_t fallback) {
    std::int32_t v = fallback;
    getEventSequenceData(c, cursor, v);
    return v;
}

float evArgScaled(const BtlEventExec::Command& c, std::int32_t& cursor, float fallback, float divisor) {
    std::int32_t v = 0;
    const std::int32_t before = cursor;
    getEventSequenceData(c, cursor, v);
    return cursor == before ? fallback : static_cast<float>(v) / divisor;
}

bool isCameraWord(std::uint32_t w) { return (w >= 0x74000000u && w <= 0x7400003bu) || w == 0x730000c7u; }

// The word positions that name battle characters, by command word.
void rewritePositions(std::uint32_t w, const BtlEventExec::Command& c, std::vector<std::size_t>& out) {
    switch (w) {
        case 0x72000005u:
            out.push_back(1);
            return;
        case 0x73000045u:
        case 0x73000047u:
            out.push_back(6);
            return;
        case 0x73000048u:
        case 0x730000b4u:
            out.push_back(4);
            return;
        case 0x730000aau:
            out.push_back(7);
            return;
        case 0x74000001u:
            if (c.size() > 1 && (c[1] == 2 || c[1] == 3)) out.push_back(3);
            return;
        case 0x7400000cu:
            out.push_back(2);
            out.push_back(8);
            return;
        case 0x73000064u:
        case 0x730000b7u:
        case 0x730000c4u:
        case 0x730000ddu:
        case 0x730000e4u:
        case 0x74000003u:
        case 0x74000004u:
        case 0x74000007u:
        case 0x74000008u:
        case 0x7400000eu:
        case 0x74000016u:
        case 0x7400003au:
            out.push_back(2);
            return;
        default:
            break;
    }
    static const std::uint32_t kWord3[] = {0x73000002u, 0x73000004u, 0x73000005u, 0x73000007u, 0x7300000eu,
                                           0x7300000fu, 0x73000011u, 0x73000012u, 0x7300001au, 0x7300001bu,
                                           0x7300001cu, 0x7300001du, 0x7300001fu, 0x73000059u, 0x7300005bu,
                                           0x7300005du, 0x73000063u, 0x730000e3u, 0x7400002cu};
    if (std::find(std::begin(kWord3), std::end(kWord3), w) != std::end(kWord3)) out.push_back(3);
}

}  // namespace

BtlEventExec::BtlEventExec(GameModeBattle* battle, BtlCharaMgr* charaMgr, EventExec* camera, EventExec* contrast)
    : battle_(battle), charaMgr_(charaMgr), camera_(camera), contrast_(contrast) {}

void BtlEventExec::convertCharaId(Command& command) const {
    if (command.empty() || !charaMgr_) return;
    std::vector<std::size_t> positions;
    rewritePositions(command[0], command, positions);
    for (std::size_t p : positions)
        if (p < command.size()) command[p] = static_cast<std::uint32_t>(charaMgr_->getBattleId(command[p]));
}

bool BtlEventExec::passesCameraFilter(const Command& command) const {
    if (!cameraOwnerOnly_ || command.empty() || !isCameraWord(command[0])) return true;
    BtlChara* actor = charaMgr_ ? charaMgr_->getBCByRefId(kEvRefActor) : nullptr;
    return actor && actor == BtlEventLinks::get().getControlChara();
}

bool BtlEventExec::take(Command& command, float time, bool now) {
    if (!passesCameraFilter(command)) return false;
    convertCharaId(command);
    if (eventMacroTransactionBattle(command)) return true;
    if (camera_ && (now ? camera_->execEventMacro(time, command) : camera_->pushEventMacro(command))) return true;
    if (charaMgr_ && charaMgr_->eventMacroTransaction(command, now ? time : -1.0f)) return true;
    if (contrast_ && (now ? contrast_->execEventMacro(time, command) : contrast_->pushEventMacro(command)))
        return true;
    return false;
}

bool BtlEventExec::pushEventMacro(Command& command) { return take(command, -1.0f, false); }

bool BtlEventExec::execEventMacro(Command& command, float time) { return take(command, time, true); }

void BtlEventExec::updateEventMacro(float time) {
    if (!BtlEventLinks::get().isShuttingDown()) {
        if (camera_) camera_->updateEventMacro(time);
        if (charaMgr_) charaMgr_->updateEventMacro(time);
    }
    if (contrast_) contrast_->updateEventMacro(time);
}

void BtlEventExec::clearRenderSkip() { BtlEventLinks::get().clearRenderSkip(); }

bool BtlEventExec::isEventBusy() { return BtlEventLinks::get().isEventBusy(); }

bool BtlEventExec::eventMacroTransactionBattle(const Command& command) {
    if (command.empty()) return false;
    BtlEventLinks& links = BtlEventLinks::get();
    std::int32_t cursor = 1;
    auto group = [&](std::int32_t kind) {
        std::vector<BtlChara*> out;
        if (charaMgr_) charaMgr_->collectCharaList(out, kind, 0);
        return out;
    };
    auto byId = [&](std::int32_t id) { return charaMgr_ && id >= 0 ? charaMgr_->getBC(id) : nullptr; };
    switch (command[0]) {
        case 0x72000004u: {
            const std::int32_t slot = arg(command, cursor, 0);
            const std::int32_t effect = arg(command, cursor, 0);
            if (!charaMgr_) return true;
            const std::int32_t id = charaMgr_->addEffect(effect);
            if (slot >= 0 && slot < kEventSlotCount)
                charaMgr_->setRefChara(kEvRefSlot0 + static_cast<std::uint32_t>(slot), byId(id));
            return true;
        }
        case 0x72000005u: {
            BtlChara* c = byId(arg(command, cursor, -1));
            const std::int32_t effect = arg(command, cursor, -1);
            const bool keep = arg(command, cursor, 0) != 0;
            const std::int32_t childSlot = arg(command, cursor, -1);
            float scale[3];
            for (float& s : scale) s = evArgScaled(command, cursor, 1.0f, 100.0f);
            if (c) {
                if (BtlChara* child = c->spawnChild(effect, keep, childSlot, false))
                    links.setCharaScale(child, scale, 0.0f, 0);
            }
            return true;
        }
        case 0x72000008u: {
            if (BtlChara* c = byId(arg(command, cursor, 0))) charaMgr_->removeChara(c);
            return true;
        }
        case 0x72000009u:
            if (charaMgr_) charaMgr_->deleteAllChara();
            return true;
        case 0x7200000au: {
            if (!charaMgr_) return true;
            std::vector<BtlChara*> effects;
            for (BtlChara* c : charaMgr_->getRegistry())
                if (c->getBtlCharaType() == 2 && c->getEffectIndex() != 0) effects.push_back(c);
            for (BtlChara* c : effects)
                if (charaMgr_->isRegistered(c)) charaMgr_->removeChara(c);
            return true;
        }
        case 0x7200000bu:
            links.changeField(arg(command, cursor, 0));
            return true;
        case 0x7200000du:
        case 0x7200000eu: {
            float rgba[4];
            for (float& v : rgba) v = evArgScaled(command, cursor, 0.0f, 128.0f);
            if (command[0] == 0x7200000du) {
                links.setFieldColor(rgba);
            } else {
                const float time = evArgScaled(command, cursor, 1.0f, 100.0f);
                links.startFieldColorFade(rgba, time, arg(command, cursor, 0));
            }
            return true;
        }
        case 0x72000010u: {
            const std::int32_t slot = arg(command, cursor, 0);
            const std::int32_t tag = arg(command, cursor, 0);
            const std::int32_t effect = links.getWeaponEffectId(tag);
            if (effect < 0 || effect > 1599)
                gamediag::assertion("Src\\BtlEventExec", __LINE__, "BtlEventExec::eventMacroTransactionBattle");
            if (!charaMgr_) return true;
            const std::int32_t id = charaMgr_->addEffect(effect);
            if (slot >= 0 && slot < kEventSlotCount)
                charaMgr_->setRefChara(kEvRefSlot0 + static_cast<std::uint32_t>(slot), byId(id));
            return true;
        }
        case 0x72000011u: {
            const bool show = arg(command, cursor, 0) != 0;
            if (!show) {
                for (std::int32_t p = 0; p < kHudParts; ++p) links.setHudPartShown(p, false);
            } else {
                for (std::int32_t p : kShownParts) links.setHudPartShown(p, true);
            }
            return true;
        }
        case 0x72000012u: {
            const std::int32_t kind = arg(command, cursor, 0);
            float rgba[4];
            for (float& v : rgba) v = evArgScaled(command, cursor, 0.0f, 128.0f);
            const float time = evArgScaled(command, cursor, 1.0f, 100.0f);
            const std::int32_t curve = arg(command, cursor, 0);
            for (BtlChara* c : group(kind))
                links.setCharaColor(c, rgba, time, curve, c->getFlag(btl::STATE_UPDATED));
            return true;
        }
        case 0x72000014u: {
            const std::int32_t kind = arg(command, cursor, 0);
            const bool show = arg(command, cursor, 0) != 0;
            for (BtlChara* c : group(kind)) {
                if (show && c->isMonster() && (c->getFlag(btl::STATE_LEFT) || !c->getFlag(btl::STATE_ALIVE)))
                    continue;
                links.setCharaVisible(c, show);
            }
            return true;
        }
        case 0x72000015u:
            for (BtlChara* c : group(arg(command, cursor, 0))) {
                if (!c->getChara()) continue;
                const Vector3& w = c->getChara()->getWorldPosition();
                float p[3] = {w.x, w.y, w.z};
                BtlCharaServices::get().coordinatePosition(c, p);
                c->setPos(0, p, true);
            }
            return true;
        case 0x72000016u: {
            const std::int32_t kind = arg(command, cursor, 0);
            float scale[3];
            for (float& v : scale) v = evArgScaled(command, cursor, 1.0f, 100.0f);
            const float time = evArgScaled(command, cursor, 1.0f, 100.0f);
            const std::int32_t curve = arg(command, cursor, 0);
            for (BtlChara* c : group(kind)) links.setCharaScale(c, scale, time, curve);
            return true;
        }
        case 0x72000018u: {
            const std::int32_t kind = arg(command, cursor, 0);
            const std::int32_t motion = arg(command, cursor, 0);
            arg(command, cursor, 0);
            const float blend = evArgScaled(command, cursor, 0.0f, 100.0f);
            for (BtlChara* c : group(kind)) links.setCharaMotion(c, motion, blend);
            return true;
        }
        case 0x72000019u:
        case 0x7200001au:
            return true;
        case 0x7200001bu:
            cameraOwnerOnly_ = arg(command, cursor, 0) != 0 ? 1 : 0;
            return true;
        case 0x72000026u:
            links.playMovie(arg(command, cursor, 0));
            arg(command, cursor, 0);
            return true;
        case 0x7200002au:
            links.setFieldSkySkip(eventOperand(command, 1, 0) != 0);
            return true;
        case 0x7200002bu: {
            const std::int32_t caption = arg(command, cursor, 0);
            const float time = evArgScaled(command, cursor, 0.0f, 100.0f);
            if (caption >= 0 && caption <= 25) links.setCaption(caption, time);
            return true;
        }
        case 0x7200002cu:
            links.setCaptionForVoice(evArgScaled(command, cursor, 0.0f, 100.0f));
            return true;
        case 0x77000005u:
            clearRenderSkip();
            return true;
        case 0x78000001u:
            arg(command, cursor, 0);
            return false;
        case 0x78000003u:
        case 0x78000004u:
        case 0x78000005u: {
            BtlChara* c = byId(arg(command, cursor, -1));
            const std::uint32_t ref = command[0] == 0x78000003u ? kEvRefActor
                                      : command[0] == 0x78000004u ? kEvRefDefault
                                                                  : kEvRefTarget;
            if (charaMgr_) charaMgr_->setRefChara(ref, c);
            return true;
        }
        case 0x78000006u: {
            const std::int32_t slot = arg(command, cursor, 0);
            const std::int32_t id = arg(command, cursor, -1);
            if (charaMgr_ && slot >= 0 && slot < kEventSlotCount)
                charaMgr_->setRefChara(kEvRefSlot0 + static_cast<std::uint32_t>(slot), id >= 0 ? byId(id) : nullptr);
            return true;
        }
        case 0x78000007u:
            arg(command, cursor, 0);
            return true;
        default:
            return false;
    }
}

bool BtlEventExec::checkEventMacro(Command& command, bool& done) {
    if (!passesCameraFilter(command) || command.empty()) return false;
    BtlEventLinks& links = BtlEventLinks::get();
    std::int32_t cursor = 1;
    auto groupBusy = [&](bool colour) {
        std::vector<BtlChara*> out;
        if (charaMgr_) charaMgr_->collectCharaList(out, arg(command, cursor, 0), 0);
        for (BtlChara* c : out)
            if (colour ? links.isCharaColorMoving(c) : links.isCharaScaleMoving(c)) return true;
        return false;
    };
    switch (command[0]) {
        case 0x7200000fu:
            done = links.isFieldColorFadeOver();
            return true;
        case 0x72000013u:
            done = !groupBusy(true);
            return true;
        case 0x72000017u:
            done = !groupBusy(false);
            return true;
        case 0x72000027u:
            done = !links.isMoviePlaying();
            return true;
        default:
            break;
    }
    if (links.isShuttingDown()) return false;
    if (camera_ && camera_->checkEventMacro(command, done)) return true;
    if (charaMgr_ && charaMgr_->checkEventMacro(command, done)) return true;
    if (contrast_ && contrast_->checkEventMacro(command, done)) return true;
    return false;
}

bool BtlEventExec::eventMacroQuery(const Command& command, EventMacroResult& result) {
    if (command.empty()) return false;
    BtlEventLinks& links = BtlEventLinks::get();
    switch (command[0]) {
        case 0x76000001u:
            result.object = links.getEffectMgr();
            return true;
        case 0x76000012u:
            result.value = links.getStartRecordValue();
            return true;
        case 0x7600001bu: {
            // An unbound reference answers no.
            const bool aboutTarget = command.size() > 1 && command[1] != 0;
            BtlChara* c = charaMgr_ ? charaMgr_->getBCByRefId(aboutTarget ? kEvRefTarget : kEvRefActor) : nullptr;
            if (!c)
                result.answer = false;
            else
                result.answer = aboutTarget ? !c->getFlag(btl::STATE_ALIVE) : !c->getFlag(btl::STATE_LEFT);
            return true;
        }
        default:
            break;
    }
    if (links.isShuttingDown()) return false;
    if (camera_ && camera_->eventMacroQuery(command, result)) return true;
    return charaMgr_ && charaMgr_->eventMacroGet(command, result);
}
