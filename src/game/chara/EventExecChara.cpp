#include "game/chara/EventExecChara.h"

#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "engine/core/Random.h"
#include "game/chara/Chara.h"
#include "game/chara/CharaCreator.h"
#include "game/effect/EventCharaEffectService.h"
#include "game/event/EventStruct.h"
#include "game/event/ObjAccessHelper.h"
#include "game/input/PadVibration.h"
#include "game/sound/EventSoundService.h"

namespace {

bool gReplacedTags = false;
EventExecChara::SEPlayedHook sePlayedHook = nullptr;

constexpr uint32_t kClearQueue = 0x75F00007u;
constexpr uint32_t kSetup = 0x7800000Au;
constexpr uint32_t kCharaQuery = 0x76000002u;
constexpr uint32_t kCharaWait = 0x70000003u;
constexpr float kDegree = 0.017453292f;

bool isCharaWord(uint32_t w) { return w >= 0x73000000u && w <= 0x73000102u; }

bool isWaiting(uint32_t w) {
    switch (w & 0xFFFu) {
        case 0x01:
        case 0x06:
        case 0x07:
        case 0x08:
        case 0x13:
        case 0x24:
        case 0x2A:
        case 0x34:
        case 0x40:
        case 0x46:
        case 0x47:
        case 0x49:
        case 0x4A:
        case 0x4B:
        case 0x5C:
        case 0xD2:
        case 0xE9:
            return isCharaWord(w);
        default:
            return false;
    }
}

Vector4 degrees(const EventCommand& c, int32_t& cursor) {
    int32_t x = 0, y = 0, z = 0;
    getEventSequenceData(c, cursor, x);
    getEventSequenceData(c, cursor, y);
    getEventSequenceData(c, cursor, z);
    return Vector4{float(x) * kDegree, float(y) * kDegree, float(z) * kDegree, 0.0f};
}

}  // namespace

void EventExecChara::setReplacedTags(bool on) { gReplacedTags = on; }
bool EventExecChara::isReplacedTags() { return gReplacedTags; }

int32_t EventExecChara::addressingId() const {
    return gReplacedTags ? chara_->fieldId : chara_->getCharaId();
}

bool EventExecChara::isEventMacro(const EventCommand& c) {
    if (c.empty()) return false;
    if (c[0] == kClearQueue) {
        getQueue().clear();
        return false;
    }
    if (isCharaWord(c[0]) || c[0] == kSetup) return c.size() > 1 && int32_t(c[1]) == addressingId();
    return false;
}

bool EventExecChara::eventMacroExecNow(const EventCommand& c, bool&) {
    return !c.empty() && (c[0] == kCharaWait || isWaiting(c[0]));
}

bool EventExecChara::isEventQuery(const EventCommand& c, EventMacroResult&) {
    if (c.size() < 3 || c[0] != kCharaQuery) return false;
    const int32_t kind = int32_t(c[1]);
    const bool addressed = kind == 1 || kind == 3 || kind == 5 || kind == 7 || kind == 8;
    return addressed && int32_t(c[2]) == addressingId();
}

bool EventExecChara::eventQuery(const EventCommand& c, EventMacroResult& result) {
    if (c.empty() || c[0] != kCharaQuery) return false;
    result.object = chara_;
    return true;
}

bool EventExecChara::eventMacroIntercept(const EventCommand& c) {
    if (c.size() < 2 || int32_t(c[1]) != chara_->getCharaId()) return false;
    if (c[0] == kSetup) {
        int32_t cursor = 2, value = 0;
        getEventSequenceData(c, cursor, value);
        return true;
    }
    if (c[0] == 0x71000005u || c[0] == 0x71000006u) {
        chara_->setRotation(Vector4{float(eventOperand(c, 8, 0)) * kDegree,
                                    float(eventOperand(c, 9, 0)) * kDegree,
                                    float(eventOperand(c, 10, 0)) * kDegree, 0.0f});
        chara_->transformChanged = true;
        const int32_t motion = eventOperand(c, 11, 0);
        if (motion < 153) {
            chara_->setMotionBlend(motion, -1, eventOperandF(c, 12, 0.0f));
            chara_->setFrameRange(-1.0f, -1.0f);
            chara_->setLoop(eventOperand(c, 13, 0) != 0);
        }
        chara_->setWeaponVisible(false, false);
        chara_->clearLookTgt();
        chara_->setVisible(true, chara_->visibleChannel);
        chara_->setColor(1, 1, 1, 1, 0.0f, 0);
        return true;
    }
    return false;
}

namespace {

// The group's words that other executors carry out (the battle character's
// among them); this one leaves them to the runner to drop.
bool isLeftToOthers(uint32_t op) {
    if (op >= 0xF5u) return true;
    switch (op) {
        case 0x03:
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x14:
        case 0x15:
        case 0x16:
        case 0x1E:
        case 0x20:
        case 0x21:
        case 0x2F:
        case 0x30:
        case 0x31:
        case 0x35:
        case 0x36:
        case 0x3A:
        case 0x3B:
        case 0x3C:
        case 0x3D:
        case 0x41:
        case 0x42:
        case 0x43:
        case 0x44:
        case 0x54:
        case 0x55:
        case 0x56:
        case 0x57:
        case 0x5F:
        case 0x60:
        case 0x61:
        case 0x62:
        case 0x67:
        case 0x68:
        case 0x74:
        case 0x75:
        case 0x7E:
        case 0x7F:
        case 0x8A:
        case 0x8B:
        case 0x91:
        case 0x92:
        case 0x9E:
        case 0xA3:
        case 0xA4:
        case 0xA5:
        case 0xA6:
        case 0xA7:
        case 0xD8:
        case 0xD9:
        case 0xDA:
        case 0xDB:
        case 0xDC:
        case 0xDD:
        case 0xDE:
        case 0xDF:
        case 0xE2:
        case 0xE5:
            return true;
        default:
            return op >= 0xAA && op <= 0xCA;
    }
}

// Operands read in order from word 2; a missing required one keeps the
// default after the reader's assertion.
struct Operands {
    const EventCommand& c;
    int32_t cursor = 2;

    int32_t i(int32_t fallback = 0) {
        getEventSequenceData(c, cursor, fallback);
        return fallback;
    }
    float f(float fallback = 0.0f) {
        getEventSequenceData(c, cursor, fallback);
        return fallback;
    }
    bool has() const { return size_t(cursor) < c.size(); }
    int32_t optI(int32_t fallback) { return has() ? i(fallback) : fallback; }
    // Frames in hundredths, as seconds.
    float fr(float frames = 0.0f) {
        int32_t v = int32_t(frames * 100.0f);
        getEventSequenceData(c, cursor, v);
        return float(v) / 100.0f / 60.0f;
    }
    Vector4 deg() { return degrees(c, cursor); }
    Vector4 pos() { return ObjAccessHelper::getEventPos(c, cursor); }
    Vector4 rot(bool full) { return ObjAccessHelper::getEventRot(c, cursor, full); }
};

// A pitch in semitone thirds: the whole part of the operand over three,
// rounded away from zero, in twelfths.
float sePitch(float operand) {
    const int32_t n = int32_t(operand);
    const int32_t m = n > 0 ? (n + 2) / 3 : n < 0 ? -((-n + 2) / 3) : 0;
    return float(m) / 12.0f;
}

// An effect added with a rotation turns with the object its reference block
// (words 5 to 10) names: that object's yaw joins the angles at words 13..15.
void addReferenceYaw(EventCommand& c) {
    if (c.size() < 16) return;
    int32_t cursor = 5;
    const Vector4 r = ObjAccessHelper::getEventRot(c, cursor, false);
    const float add[3] = {r.x, r.y, r.z};
    for (int k = 0; k < 3; ++k) {
        const float degrees = float(int32_t(c[13 + k])) / 100.0f + add[k] * 57.29578f;
        c[13 + k] = uint32_t(int32_t(degrees * 100.0f));
    }
}

// The facial layers' "none" numbers.
int32_t eyeMotion(int32_t m) { return m == 10 ? -1 : m; }
int32_t earMotion(int32_t m) { return m == 2 ? -1 : m; }

constexpr int32_t kLayerBrow = 0, kLayerEye = 1, kLayerMouth = 2, kLayerEar = 3;
constexpr float kTurnPi = 3.14159265f;
// Turning on the spot: the upper limits of the three turn ranges and the
// turning motions of each (to the right, to the left).
constexpr float kTurnLimits[4] = {0.0f, 1.0472f, 1.91986f, 3.14159f};
constexpr int32_t kTurnRight[3] = {40, 70, 90};
constexpr int32_t kTurnLeft[3] = {30, 60, 80};

void addNodeEffect(Chara& target, Operands& in) {
    NodeEffectRequest r;
    r.node = in.i();
    r.effect = in.i();
    r.pair[0] = in.i();
    r.pair[1] = in.i();
    float v[3] = {0, 0, 0};
    getEventSequenceData(in.c, in.cursor, v);
    r.position = Vector4{v[0] * 100.0f, v[1] * 100.0f, v[2] * 100.0f, 0.0f};
    float rot[3] = {0, 0, 0};
    getEventSequenceData(in.c, in.cursor, rot);
    r.rotation = Vector4{rot[0], rot[1], rot[2], 0.0f};
    float sc[3] = {0, 0, 0};
    getEventSequenceData(in.c, in.cursor, sc);
    r.scale = Vector4{sc[0] * 0.01f, sc[1] * 0.01f, sc[2] * 0.01f, 0.0f};
    for (float& x : r.color) x = float(in.i());
    r.extra = in.i();
    r.params[0] = in.f();
    r.params[1] = in.f();
    IEventCharaEffects* effects = EventCharaEffects::getService();
    if (effects && effects->hasGameEffectManager()) effects->addNodeEffect(target, r);
}

void endNodeEffect(Chara& target, int32_t slot, uint32_t how) {
    IEventCharaEffects* effects = EventCharaEffects::getService();
    if (effects && effects->hasGameEffectManager())
        effects->endNodeEffect(target, slot, IEventCharaEffects::NodeEffectEnd(how));
}

}  // namespace

void EventExecChara::setSEPlayedHook(SEPlayedHook hook) { sePlayedHook = hook; }

void EventExecChara::startMotion(int32_t motion, int32_t division, float blend, int32_t variant, bool quiet) {
    if (variant < 0 && chara_->setMotionBlend(motion, division, blend)) return;
    chara_->setMotionNo(motion, variant, blend, quiet);
}

void EventExecChara::turnToward(const Vector4& position, float time) {
    const float current = chara_->getRotation().y;
    Vector4 target = chara_->getRotToPos(position);
    if (std::fabs(current - target.y) > kTurnPi)
        target.y += current > target.y ? 2.0f * kTurnPi : -2.0f * kTurnPi;
    chara_->clearMotionQueue();
    const float d = std::fabs(current - target.y);
    for (int i = 0; i < 3; ++i) {
        if (!(kTurnLimits[i] < d && d <= kTurnLimits[i + 1])) continue;
        const int32_t motion = d == kTurnPi || current > target.y ? kTurnRight[i] : kTurnLeft[i];
        const float rate = time * d / kTurnLimits[i + 1];
        chara_->addMotion(motion, 0, 0.3f);
        const float end = chara_->rangeEnd;
        chara_->setMotionSpeed(rate);
        chara_->motionTime = chara_->rangeStart;
        chara_->addMotion(0, 0, 0.0f);
        chara_->setMultiMotionLoop(1);
        chara_->setRotCurve(target, rate > 0.0f ? end / rate : 0.0f, 0);
        return;
    }
}

bool EventExecChara::eventMacroExecSet(const EventCommand& c) {
    if (c.empty()) return false;
    if (c[0] == kEventMacroEnd) {
        gReplacedTags = false;
        return true;
    }
    if (!isCharaWord(c[0])) return false;
    const uint32_t op = c[0] & 0xFFFu;
    if (isLeftToOthers(op)) return false;
    Operands in{c};
    int32_t& cursor = in.cursor;
    Chara& ch = *chara_;
    switch (op) {
        case 0x01:
            getQueue().startWait(in.f());
            return true;
        case 0x05:
        case 0x07: {
            // Destination, then the time the move takes.
            const Vector4 to = in.pos();
            auto m = std::make_unique<Chara::MoveData>();
            const Vector3& at = ch.getWorldPosition();
            m->from = Vector4{at.x, at.y, at.z, 0.0f};
            m->to = to;
            m->time = in.f();
            ch.move = std::move(m);
            return true;
        }
        case 0x06:
            return true;
        case 0x08: {
            const float t = in.f();
            if (ch.move) ch.move->waitTime = t;
            return true;
        }
        case 0x02:
        case 0x04: {
            Vector4 p = in.pos();
            if (op == 0x04) p.y -= CharaCreator::getCharaHeight(ch.getCharaId()) * 0.5f;
            ch.setWorldPosition(Vector3{p.x, p.y, p.z});
            ch.settle();
            return true;
        }
        case 0x0D:
            ch.setRotation(in.deg());
            ch.settle();
            return true;
        case 0x0E:
        case 0x0F: {
            const Vector4 p = in.pos();
            ch.setRotation(op == 0x0E ? ch.getRotToPos(p) : ch.getRotToPosAll(p));
            ch.settle();
            return true;
        }
        case 0x10: {
            const Vector4 r = in.deg();
            const float time = in.f();
            ch.setRotCurve(r, time, in.i());
            return true;
        }
        case 0x11:
        case 0x12: {
            const Vector4 p = in.pos();
            const float time = in.f();
            ch.setRotCurve(op == 0x11 ? ch.getRotToPos(p) : ch.getRotToPosAll(p), time, in.i());
            return true;
        }
        case 0x13:
            return true;
        case 0x17:
            ch.stopRotCurve();
            return true;
        case 0x18:
        case 0x19: {
            const Vector4 d = in.deg();
            const float time = in.f();
            const int32_t curve = in.i();
            const Vector4& now = ch.getRotation();
            const Vector4 target{now.x + d.x, now.y + d.y, now.z + d.z, now.w};
            if (op == 0x18)
                ch.setRotCurve(target, time, curve);
            else
                ch.setRotCurveNoWrap(target, time, curve);
            return true;
        }
        case 0x1A:
        case 0x1B:
        case 0x1C:
        case 0x1D: {
            const bool full = op == 0x1B || op == 0x1D;
            const Vector4 r = in.rot(full);
            Vector4 target = ch.getRotation();
            if (full)
                target = r;
            else
                target.y = r.y;
            if (op <= 0x1B) {
                ch.setRotation(target);
                ch.transformChanged = true;
            } else {
                const float time = in.f();
                ch.setRotCurve(target, time, in.i());
            }
            return true;
        }
        case 0x1F: {
            const Vector4 p = in.pos();
            turnToward(p, in.f(1.0f));
            return true;
        }
        case 0x22:
        case 0x23: {
            const int32_t motion = in.i();
            const int32_t division = in.i();
            const float blend = in.fr();
            const int32_t variant = in.optI(-1);
            startMotion(motion, division, blend, variant, op == 0x23);
            if (op == 0x23) ch.setActionMotion(-1);
            ch.clearMotionQueue();
            ch.updateRequested = true;
            return true;
        }
        case 0x24:
            ch.clearMotionQueue();
            return true;
        case 0x25:
            ch.motionTime = in.fr(-1.0f);
            ch.updateRequested = true;
            return true;
        case 0x26: {
            const float start = in.fr(-1.0f);
            const float end = in.fr(-1.0f);
            ch.setFrameRange(start, end);
            ch.setLoop(in.i() != 0);
            ch.updateRequested = true;
            return true;
        }
        case 0x27: {
            const float speed = in.f();
            ch.setMotionSpeed(speed > 0.0f ? speed : 0.1f);
            return true;
        }
        case 0x28:
        case 0x29: {
            const int32_t motion = in.i();
            const float blend = in.fr();
            const bool loop = in.i() != 0;
            const int32_t variant = in.optI(-1);
            ch.setMotionNo(motion, variant, blend, op == 0x29);
            if (op == 0x29) ch.setActionMotion(-1);
            ch.setFrameRange(-1.0f, -1.0f);
            ch.setLoop(loop);
            ch.clearMotionQueue();
            ch.updateRequested = true;
            return true;
        }
        case 0x2A: {
            const int32_t motion = in.i();
            const int32_t first = in.i();
            const int32_t count = in.i();
            const float blend = in.f();
            ch.clearMotionQueue();
            if (!ch.setMotionBlend(motion, -1, blend)) ch.playingOffset = -1;
            ch.setLoop(first == count);
            ch.updateRequested = true;
            return true;
        }
        case 0x2B: {
            const float speed = in.f(1.0f);
            const float time = in.f();
            ch.setMotionSpeedCurve(speed, time, in.i());
            return true;
        }
        case 0x2C: {
            const int32_t motion = in.i();
            const int32_t variant = in.i();
            const float blend = in.fr();
            if (ch.modelReady) ch.addMotion(motion, variant, blend);
            return true;
        }
        case 0x2D:
            ch.clearMotionQueue();
            return true;
        case 0x2E: {
            const int32_t motion = in.i();
            const int32_t division = in.i();
            const float blend = in.fr();
            const int32_t variant = in.optI(-1);
            const bool stopAction = in.i() != 0;
            const int32_t loop = in.i();
            startMotion(motion, division, blend, variant, true);
            if (stopAction) ch.setActionMotion(-1);
            ch.clearMotionQueue();
            ch.setLoop(loop == 1);
            ch.updateRequested = true;
            return true;
        }
        case 0x71:
            ch.motionEnable = in.i() != 0;
            return true;
        case 0xD4:
            ch.setMultiMotionLoop(in.i());
            return true;
        case 0x69: {
            const int32_t brow = in.i(), eye = in.i(), mouth = in.i();
            ch.setPartsMotion(kLayerBrow, brow, false, -1.0f);
            ch.setPartsMotion(kLayerEye, eyeMotion(eye), true, -1.0f);
            ch.setPartsMotion(kLayerMouth, mouth, true, -1.0f);
            return true;
        }
        case 0x6A:
            ch.facial[kLayerMouth].speed = in.f();
            return true;
        case 0x6B:
        case 0x6C:
        case 0x6D:
        case 0x72:
        case 0x6E:
        case 0x6F:
        case 0x73: {
            const int32_t layer = op == 0x6B || op == 0x6E   ? kLayerBrow
                                  : op == 0x6C || op == 0x6F ? kLayerEye
                                  : op == 0x6D               ? kLayerMouth
                                                             : kLayerEar;
            int32_t motion = in.i();
            const bool loop = in.i() != 0;
            const bool withBlend = op == 0x6E || op == 0x6F || op == 0x73;
            const float blend = withBlend ? in.fr() : -1.0f;
            if (layer == kLayerEye) motion = eyeMotion(motion);
            if (op == 0x72) motion = earMotion(motion);
            ch.setPartsMotion(layer, motion, true, blend);
            ch.facial[layer].loop = loop;
            return true;
        }
        case 0x70: {
            const int32_t start = in.i(), end = in.i();
            Chara::FacialLayer& mouth = ch.facial[kLayerMouth];
            if (start < 0) {
                mouth.start = 0.0f;
                ++mouth.restarts;
            } else {
                mouth.start = float(start) / 60.0f;
            }
            mouth.end = float(end) / 60.0f;
            return true;
        }
        case 0x58:
            ch.setLookTarget(in.deg());
            return true;
        case 0x59:
            ch.setLookTarget(ch.getLookAngleToPos(in.pos()));
            return true;
        case 0x5A:
        case 0x5B: {
            const Vector4 angles = op == 0x5A ? in.deg() : ch.getLookAngleToPos(in.pos());
            const float time = in.f(1.0f);
            ch.setLookTgtCurve(angles, time, in.i());
            if (op == 0x5A && time <= 0.0f) ch.settle();
            return true;
        }
        case 0x5C:
            return true;
        case 0x5D: {
            int32_t reference[6] = {0, -1, -1, 0, 0, 0};
            for (int32_t& w : reference) w = in.i(w);
            const float a = in.f(), b = in.f(), f3 = in.f();
            const int32_t kind = reference[0];
            const bool self = (kind == 1 || kind == 3 || kind == 5 || kind == 7 || kind == 8) &&
                              reference[1] == addressingId();
            if (!self) ch.setLookFollowTarget(reference, a, b, f3);
            return true;
        }
        case 0x5E:
            ch.clearLookTgt();
            return true;
        case 0x9C:
        case 0x9D:
            vexa::ReportAssertion("EventExecChara", __LINE__, "EventExecChara::eventMacroExecSet");
            return true;
        case 0xF3:
            in.i();
            in.i();
            return true;
        case 0x93:
            in.i();
            return true;
        case 0x32:
        case 0x33: {
            int32_t rgba[4] = {0, 0, 0, 0};
            for (int32_t& v : rgba) getEventSequenceData(c, cursor, v);
            float time = 0.0f;
            int32_t curve = 0;
            if ((c[0] & 0xFFFu) == 0x33) {
                getEventSequenceData(c, cursor, time);
                getEventSequenceData(c, cursor, curve);
            }
            chara_->setColor(rgba[0] / 128.0f, rgba[1] / 128.0f, rgba[2] / 128.0f, rgba[3] / 128.0f, time,
                             curve);
            return true;
        }
        case 0x37:
            ch.setVisible(in.i() != 0, ch.visibleChannel);
            return true;
        case 0x34:
        case 0x40:
            return true;
        case 0x38: {
            const int32_t part = in.i(-1);
            ch.setPartsModelVisible(part, in.i() != 0);
            return true;
        }
        case 0x39:
            for (Vector4& colour : ch.colorControl) {
                float v[3] = {0, 0, 0};
                getEventSequenceData(c, cursor, v);
                colour = Vector4{v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, 0.0f};
            }
            return true;
        case 0x3E: {
            const float x = in.f(), y = in.f(), z = in.f();
            ch.setScale(Vector4{x, y, z, 0.0f});
            return true;
        }
        case 0x3F: {
            float v[3] = {1.0f, 1.0f, 1.0f};
            getEventSequenceData(c, cursor, v);
            const float time = in.f();
            ch.setScaleCurve(Vector4{v[0], v[1], v[2], 0.0f}, time, in.i());
            return true;
        }
        case 0xCB: {
            const int32_t index = in.i();
            const float a = in.f(), b = in.f(), f3 = in.f();
            ch.setEmissiveParam(index, a, b, f3);
            return true;
        }
        case 0xCC:
            ch.resetEmissiveParam(in.i());
            return true;
        case 0xCD: {
            const float a = in.f(), b = in.f(), f3 = in.f();
            ch.setEmissiveParamAll(a, b, f3);
            return true;
        }
        case 0xCE:
            ch.resetEmissiveParamAll();
            return true;
        case 0xCF: {
            const int32_t index = in.i();
            float params[5];
            for (float& v : params) v = in.f();
            ch.setEmissiveMoveParam(index, params, in.i());
            return true;
        }
        case 0x45:
        case 0x47:
        case 0x48:
        case 0x4B:
        case 0x4C:
        case 0x4D:
        case 0x4E: {
            IEventCharaEffects* effects = EventCharaEffects::getService();
            if (!effects || !effects->hasEffectManager(ch)) return true;
            if (op == 0x45 || op == 0x47) {
                EventCommand turned = c;
                addReferenceYaw(turned);
                effects->execEffectCommand(ch, turned);
            } else {
                effects->execEffectCommand(ch, c);
            }
            return true;
        }
        case 0x46:
        case 0x49:
        case 0x4A:
            return true;
        case 0x4F:
            addNodeEffect(ch, in);
            return true;
        case 0x50:
        case 0x51:
        case 0x52:
            endNodeEffect(ch, in.i(), op - 0x50);
            return true;
        case 0x53:
            if (ch.hasResidentEffects) ch.residentEffects = in.i() != 0;
            return true;
        case 0x63:
        case 0x64:
        case 0x66: {
            const int32_t node = op == 0x63 ? in.i() : 0;
            Chara* other = ObjAccessHelper::findChara(1, in.i());
            if (!other) return true;
            if (op == 0x63) {
                float v[3] = {0, 0, 0};
                getEventSequenceData(c, cursor, v);
                other->setWorldPosition(Vector3{v[0] * 100.0f, v[1] * 100.0f, v[2] * 100.0f});
                float r[3] = {0, 0, 0};
                getEventSequenceData(c, cursor, r);
                other->setRotation(
                    Vector4{r[0] * kTurnPi / 180.0f, r[1] * kTurnPi / 180.0f, r[2] * kTurnPi / 180.0f, 0.0f});
                float sc[3] = {1, 1, 1};
                getEventSequenceData(c, cursor, sc);
                other->setScale(Vector4{sc[0], sc[1], sc[2], 0.0f});
                other->setVisible(true, other->visibleChannel);
            }
            Chara* sub = op != 0x66 ? ch.findSubChara(other->getCharaId()) : nullptr;
            if (sub) {
                sub->setVisible(op == 0x63, sub->visibleChannel);
            } else if (op == 0x63) {
                ch.addChildNodeChara(node, other);
            } else {
                ch.removeChildNodeChara(other);
                if (op == 0x66) other->setVisible(false, other->visibleChannel);
            }
            return true;
        }
        case 0x65:
            ch.detachFromParent();
            return true;
        case 0x94: {
            const int32_t action = in.i();
            in.i();
            const float start = in.fr(1.0f), end = in.fr(1.0f), blend = in.fr();
            const bool flag = in.i() != 0;
            if (ch.weapon) ch.weapon->setAction(action, start, end, blend, flag);
            return true;
        }
        case 0x95: {
            const float speed = in.f();
            if (ch.weapon) {
                ch.weapon->setMotionSpeed(speed > 0.0f ? speed : 0.1f);
                ch.weapon->motionTime = ch.weapon->rangeStart;
            }
            return true;
        }
        case 0x96: {
            const float speed = in.f(1.0f), time = in.f();
            const int32_t curve = in.i();
            if (ch.weapon) ch.weapon->setMotionSpeedCurve(speed, time, curve);
            return true;
        }
        case 0x97:
            if (ch.weapon) addNodeEffect(*ch.weapon, in);
            return true;
        case 0x98:
        case 0x99: {
            const int32_t slot = in.i();
            if (ch.weapon) endNodeEffect(*ch.weapon, slot, op - 0x98);
            return true;
        }
        case 0x9A:
        case 0x9B:
            ch.setWeaponVisible(in.i() != 0, op == 0x9A);
            return true;
        case 0xA8:
        case 0xA9: {
            const int32_t action = in.i();
            const int32_t option = in.i(-1);
            const float start = op == 0xA9 ? in.fr(1.0f) : -1.0f;
            const float end = op == 0xA9 ? in.fr(1.0f) : -1.0f;
            const float blend = in.fr();
            const bool flag = in.i() != 0;
            if (option < 0) ch.setAction(action, start, end, blend, flag);
            return true;
        }
        case 0x8C:
        case 0x8D:
        case 0x8E: {
            const int32_t kind = int32_t(0x8E - op);
            const int32_t node = in.i(-1);
            const float x = in.f(), y = in.f(), z = in.f();
            const int32_t moveType = in.i(-1);
            const float time = in.f();
            Vector4 from = ch.getNodeTransform(node, kind);
            Vector4 to{x, y, z, 0.0f};
            if (kind == 2) {
                from = Vector4{from.x * 100.0f, from.y * 100.0f, from.z * 100.0f, from.w};
                to = Vector4{x * 100.0f, y * 100.0f, z * 100.0f, 0.0f};
            }
            ch.setNodeTransform(node, kind, from, to, time, moveType);
            return true;
        }
        case 0x8F:
            ch.clearNodeTransform(in.i());
            return true;
        case 0x90:
            ch.clearNodeTransformAll();
            return true;
        case 0x80:
            if (ch.cloth.hasPhysics) ++ch.cloth.resets;
            ch.reserveMotion(3.0f);
            return true;
        case 0x81:
            if (ch.cloth.hasPhysics) ++ch.cloth.restarts;
            return true;
        case 0x82: {
            const bool enable = in.i(1) != 0;
            ch.cloth.enabled = enable;
            ch.cloth.stopped = !enable;
            return true;
        }
        case 0x83: {
            float v[3] = {0, 0, 0};
            getEventSequenceData(c, cursor, v);
            ch.cloth.vector = Vector4{v[0], v[1], v[2], 0.0f};
            return true;
        }
        case 0x84:
            ch.reserveMotion(in.f(-1.0f));
            return true;
        case 0x85:
        case 0x87:
            ch.cloth.flag[op == 0x85 ? 0 : 1] = in.i(1) != 0;
            return true;
        case 0x86:
        case 0x88: {
            float* pair = ch.cloth.param[op == 0x86 ? 0 : 1];
            pair[0] = in.f();
            pair[1] = in.f();
            return true;
        }
        case 0x89: {
            const float a = float(in.i()) * 0.001f, b = float(in.i()) * 0.001f;
            if (a >= 0.0f && b > 0.0f) {
                ch.cloth.warmup[0] = a;
                ch.cloth.warmup[1] = b;
            }
            return true;
        }
        case 0xEA:
        case 0xEB:
            vexa::DebugPrint("not supported. (ECT_CHARA_CLOTH_SET_VALID)\n");
            return true;
        case 0x76:
        case 0x77:
        case 0x78:
        case 0x7C: {
            SERequest r;
            r.id = in.i();
            r.delay = in.f();
            const float volume = in.f(1.0f);
            if (volume > 0.0f) r.volume = volume;
            r.param = in.f(0.0f);
            r.pitch = sePitch(in.f());
            if (IEventSoundService* sound = EventSound::getService()) sound->playSE(r);
            return true;
        }
        case 0xEC: {
            SEParamRequest r;
            const Vector4 p = in.pos();
            r.position[0] = p.x;
            r.position[1] = p.y;
            r.position[2] = p.z;
            r.id = in.i();
            r.params[0] = in.f();
            r.params[1] = in.f();
            const float q1 = in.f(-1.0f), q2 = in.f(-1.0f);
            r.params[2] = q1 < 0.0f ? 20000.0f : q1;
            r.params[3] = q2 < 0.0f ? 1000.0f : q2;
            r.params[4] = in.f();
            if (IEventSoundService* sound = EventSound::getService()) sound->playSEWithParams(r);
            if (sePlayedHook) sePlayedHook(r.id);
            return true;
        }
        case 0xED: {
            const int32_t id = in.i();
            if (IEventSoundService* sound = EventSound::getService()) sound->stopSE(id);
            return true;
        }
        case 0x9F:
        case 0xA1:
            if (ch.hasTexAnim) ch.texAnimActive = op == 0x9F;
            return true;
        case 0xA0: {
            float v[4];
            for (float& x : v) x = in.f();
            if (!ch.hasTexAnim) return true;
            for (int k = 0; k < 4; ++k) ch.texAnimParams[k] = v[k];
            // Entries whose second value is above 0 fade in again.
            if (v[1] > 0.0f || v[3] > 0.0f) ++ch.texAnimFadeRestarts;
            return true;
        }
        case 0x79:
        case 0x7A:
        case 0x7B:
        case 0x7D: {
            IEventSoundService* sound = EventSound::getService();
            if (!sound) return true;
            const uint32_t op = c[0] & 0xFFFu;
            if (op == 0x79) {
                sound->playVoice(eventOperand(c, 2, -1), 0);
            } else if (op == 0x7A) {
                int32_t ids[5];
                int32_t n = 0;
                for (size_t k = 0; k < 5; ++k)
                    if (eventOperand(c, 2 + k, -1) >= 0) ids[n++] = eventOperand(c, 2 + k, -1);
                if (n > 0) sound->playVoice(ids[randMod(n)], 0);
            } else if (op == 0x7B) {
                sound->stopVoice(0);
            } else {
                sound->stopSE(eventOperand(c, 2, -1));
            }
            return true;
        }
        case 0xA2: {
            int32_t left = 0, right = 0, pad = 0;
            float time = 0.0f;
            getEventSequenceData(c, cursor, left);
            getEventSequenceData(c, cursor, right);
            getEventSequenceData(c, cursor, pad);
            getEventSequenceData(c, cursor, time);
            PadVibration::setPadVibration(left * 0.01f, right * 0.01f, pad, time);
            return true;
        }
        default:
            // Appearance, effect and attachment commands are the model and
            // effect layers' to carry out once they exist.
            return true;
    }
}

bool EventExecChara::eventMacroExecWait(float dt, const EventCommand& c) {
    if (c.empty() || !isCharaWord(c[0])) return true;
    Chara& ch = *chara_;
    switch (c[0] & 0xFFFu) {
        case 0x01:
            return getQueue().tickWait(dt);
        case 0x06:
        case 0x07:
            return !ch.move || !ch.move->isMoving();
        case 0x08:
            return !ch.move || !ch.move->isPreWaiting();
        case 0x13:
            return !ch.isRotCurveActive();
        case 0x5C:
            return !ch.isLookCurveActive();
        case 0x34:
            return !ch.isColorCurveActive();
        case 0x40:
            return !ch.isScaleCurveActive();
        case 0x46:
        case 0x47:
        case 0x49:
        case 0x4A:
        case 0x4B: {
            IEventCharaEffects* effects = EventCharaEffects::getService();
            if (!effects || !effects->hasEffectManager(ch)) {
                vexa::DebugPrint("EffManager not found!\n");
                vexa::ReportAssertion("Chara", __LINE__, "Chara::isEffectWait");
                return true;
            }
            return effects->isEffectWait(ch, c);
        }
        case 0x24:
            return ch.isMotionFinish();
        case 0x2A: {
            const int32_t motion = eventOperand(c, 2, 0);
            const int32_t count = eventOperand(c, 4, 0);
            if (ch.playingOffset >= count) return true;
            if (!ch.isMotionFinish()) return false;
            const int32_t next = ch.playingOffset + 1;
            ch.setMotionBlend(motion, next, 0.0f);
            ch.playingOffset = next;
            if (next == count) ch.setLoop(true);
            return false;
        }
        default:
            return true;
    }
}

bool EventExecChara::isEventMacroEnd(const EventCommand& c) {
    if (c.empty() || c[0] != kCharaWait) return true;
    if (getQueue().isEmpty()) return true;
    // The character is told that a scene waits for it.
    chara_->waitedOn[0] = chara_->waitedOn[1] = true;
    return false;
}
