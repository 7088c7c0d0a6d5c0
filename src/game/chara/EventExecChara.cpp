#include "game/chara/EventExecChara.h"

#include <cmath>

#include "engine/core/Random.h"
#include "game/chara/Chara.h"
#include "game/event/EventStruct.h"
#include "game/event/ObjAccessHelper.h"
#include "game/input/PadVibration.h"
#include "game/sound/EventSoundService.h"

namespace {

bool gReplacedTags = false;

constexpr uint32_t kClearQueue = 0x75F00007u;
constexpr uint32_t kSetup = 0x7800000Au;
constexpr uint32_t kQueryChara = 0x76000002u;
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
    if (c.size() < 3 || c[0] != kQueryChara) return false;
    const int32_t kind = int32_t(c[1]);
    const bool addressed = kind == 1 || kind == 3 || kind == 5 || kind == 7 || kind == 8;
    return addressed && int32_t(c[2]) == addressingId();
}

bool EventExecChara::eventQuery(const EventCommand& c, EventMacroResult& result) {
    if (c.empty() || c[0] != kQueryChara) return false;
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
        const int32_t motion = eventOperand(c, 11, 0);
        if (motion < 153) {
            chara_->setMotionBlend(motion, -1, eventOperandF(c, 12, 0.0f));
            chara_->setLoop(eventOperand(c, 13, 0) != 0);
        }
        chara_->setVisible(true, chara_->visibleChannel);
        chara_->setColor(1, 1, 1, 1, 0.0f, 0);
        return true;
    }
    return false;
}

bool EventExecChara::eventMacroExecSet(const EventCommand& c) {
    if (c.empty()) return false;
    if (c[0] == kEventMacroEnd) {
        gReplacedTags = false;
        return true;
    }
    if (!isCharaWord(c[0])) return false;
    int32_t cursor = 2;
    switch (c[0] & 0xFFFu) {
        case 0x01: {
            float seconds = 0.0f;
            getEventSequenceData(c, cursor, seconds);
            getQueue().startWait(seconds);
            return true;
        }
        case 0x02: {
            const Vector4 p = ObjAccessHelper::getEventPos(c, cursor);
            chara_->setWorldPosition(Vector3{p.x, p.y, p.z});
            return true;
        }
        case 0x0D:
            chara_->setRotation(degrees(c, cursor));
            return true;
        case 0x0E: {
            const Vector4 p = ObjAccessHelper::getEventPos(c, cursor);
            const Vector3& at = chara_->getWorldPosition();
            chara_->setRotation(Vector4{0.0f, std::atan2(p.x - at.x, p.z - at.z), 0.0f, 0.0f});
            return true;
        }
        case 0x1A:
        case 0x1B: {
            const Vector4 r = ObjAccessHelper::getEventRot(c, cursor, (c[0] & 0xFFFu) == 0x1B);
            Vector4 now = chara_->getRotation();
            if ((c[0] & 0xFFFu) == 0x1A)
                now.y = r.y;
            else
                now = r;
            chara_->setRotation(now);
            return true;
        }
        case 0x22:
        case 0x23:
        case 0x28:
        case 0x29: {
            const bool looped = (c[0] & 0xFFFu) >= 0x28;
            int32_t motion = 0, division = -1, blendFrames = 0, loop = 0;
            getEventSequenceData(c, cursor, motion);
            if (!looped) getEventSequenceData(c, cursor, division);
            getEventSequenceData(c, cursor, blendFrames);
            if (looped) getEventSequenceData(c, cursor, loop);
            const int32_t variant = eventOperand(c, size_t(cursor), -1);
            const float blend = float(blendFrames) / 100.0f / 60.0f;
            if (looped || variant >= 0 || !chara_->setMotionBlend(motion, division, blend))
                chara_->playMotion(motion, variant, blend);
            if (looped) chara_->setLoop(loop != 0);
            return true;
        }
        case 0x24:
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
        case 0x37: {
            int32_t show = 0;
            getEventSequenceData(c, cursor, show);
            chara_->setVisible(show != 0, chara_->visibleChannel);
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
        case 0x27: {
            float speed = 0.0f;
            getEventSequenceData(c, cursor, speed);
            chara_->setMotionSpeed(speed > 0.0f ? speed : 0.1f);
            return true;
        }
        default:
            // Appearance, effect, attachment and sound commands are the model
            // and effect layers' to carry out once they exist.
            return isWaiting(c[0]) || (c[0] & 0xFFFu) <= 0x102u;
    }
}

bool EventExecChara::eventMacroExecWait(float dt, const EventCommand& c) {
    if (c.empty()) return true;
    switch (c[0] & 0xFFFu) {
        case 0x01:
            return !isCharaWord(c[0]) || getQueue().tickWait(dt);
        case 0x24:
            return !isCharaWord(c[0]) || chara_->isMotionFinish();
        default:
            return true;
    }
}

bool EventExecChara::isEventMacroEnd(const EventCommand& c) {
    if (c.empty() || c[0] != kCharaWait) return true;
    return getQueue().isEmpty();
}
