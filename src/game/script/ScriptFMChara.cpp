#include "game/script/ScriptFMChara.h"

#include "engine/core/Assert.h"
#include "game/chara/Chara.h"
#include "game/field/ai/FMIBrain.h"
#include "game/field/chara/FMICharacter.h"
#include "game/script/ScriptValueTypes.h"
#include "game/script/Sqrat.h"

namespace nspSQ {

namespace adapt {
FMICharacter* Self<FMICharacter>::get(HSQUIRRELVM v) {
    SQUserPointer p = nullptr;
    if (sq_gettype(v, 1) != OT_INSTANCE)
        return sq_throwerror(v, "the object is not a class instance"), nullptr;
    if (SQ_FAILED(sq_getinstanceup(v, 1, &p, Sqrat::classTypeTag<FMICharacter>()))) return nullptr;
    const auto handle = reinterpret_cast<FMCharaRegistry::Handle>(p);
    if (handle == FMCharaRegistry::kNullHandle)
        return sq_throwerror(v, "FMChara refers to no character"), nullptr;
    FMICharacter* c = FMCharaRegistry::resolve(handle);
    if (!c) return sq_throwerror(v, "FMChara refers to a character that no longer exists"), nullptr;
    return c;
}
}  // namespace adapt

namespace {

using Ch = FMICharacter;
constexpr SQVector3 kZero{0.0f, 0.0f, 0.0f, 0.0f};

void setMotionNo(Ch& c, std::int32_t m, std::int32_t sub, float blend, float speed, bool loop, bool force) {
    c.setMotion(m, sub, blend, speed, loop, force);
}
void setMotionNoWithOffset(Ch& c, std::int32_t m, std::int32_t off, float blend, float speed, bool loop,
                           bool force) {
    c.setMotionWithOffset(m, off, blend, speed, loop, force);
}
void enableMapSymbol(Ch& c, bool on) { c.mapSymbol = on ? 1 : 0; }
void setCustomParam(Ch& c, std::int32_t v) {
    if (c.brain) c.brain->customParam = v;
}
void setState(Ch& c, std::int32_t v) {
    if (c.brain) c.brain->state = v;
}
void setTimer(Ch& c, float v) {
    if (c.brain) c.brain->timer = v;
}
void setIsRange(Ch& c, bool v) {
    if (c.brain) c.brain->isRange = v ? 1 : 0;
}
void setIsDisp(Ch& c, bool v) {
    if (c.model) c.model->setVisible(v, 0);
}
void setCustomPos(Ch& c, SQVector3 v) {
    if (c.brain) c.brain->customPos = fromSQ(v);
}
void setCustomRot(Ch& c, SQVector3 v) {
    if (c.brain) c.brain->customRot = fromSQ(v);
}
void setIsJudgeRange(Ch& c, bool v) {
    if (c.brain) c.brain->isJudgeRange = v ? 1 : 0;
}
void setThinkState(Ch& c, std::int32_t v) {
    if (c.brain) c.brain->setThinkState(v);
}
void setColor(Ch& c, float r, float g, float b, float a, float time, std::int32_t curve) {
    if (c.model) c.model->setColor(r, g, b, a, time, curve);
}
void setAlpha(Ch& c, float alpha, float time, std::int32_t curve) { c.setAlphaCurve(alpha, time, curve); }
void setPosition(Ch& c, SQVector3 p) { c.setPosition(fromSQ(p)); }
SQVector3 getPosition(Ch& c) { return toSQ(c.getPosition()); }
SQVector3 getRotation(Ch& c) { return c.brain ? toSQ(c.brain->getRotation()) : kZero; }
SQVector3 getScale(Ch& c) { return c.brain ? toSQ(c.brain->getScale()) : SQVector3{1.0f, 1.0f, 1.0f, 0.0f}; }
std::int32_t getCharaTag(Ch& c) { return c.charaTag; }
bool getIsRange(Ch& c) { return c.brain && c.brain->isRange != 0; }
std::int32_t getState(Ch& c) { return c.brain ? c.brain->state : 0; }
SQVector3 getRandomRangePosition(Ch& c) { return c.brain ? toSQ(c.brain->getRandomRangePosition()) : kZero; }
float getWaitTime(Ch& c) { return c.brain ? c.brain->getWaitTime() : 0.0f; }
float getTimer(Ch& c) { return c.brain ? c.brain->timer : 0.0f; }
float getMoveSpeed(Ch& c) { return c.brain ? c.brain->getMoveSpeed() : 0.0f; }
std::int32_t getCustomParam(Ch& c) { return c.brain ? c.brain->customParam : 0; }
SQVector3 getCustomPos(Ch& c) { return c.brain ? toSQ(c.brain->customPos) : kZero; }
SQVector3 getCustomRot(Ch& c) { return c.brain ? toSQ(c.brain->customRot) : kZero; }
SQVector3 getPositionToPlayerBehind(Ch& c) {
    return c.brain ? toSQ(c.brain->getPositionToPlayerBehind()) : kZero;
}
SQVector3 getPositionToPlayerEscape(Ch& c, float d) {
    return c.brain ? toSQ(c.brain->getPositionToPlayerEscape(d)) : kZero;
}
SQVector3 getPositionToPlayerLeave(Ch& c, float d) {
    return c.brain ? toSQ(c.brain->getPositionToPlayerLeave(d)) : kZero;
}
bool getIsJudgeRange(Ch& c) { return c.brain && c.brain->isJudgeRange != 0; }
SQVector3 getOriginPosition(Ch& c) { return c.brain ? toSQ(c.brain->getOriginPosition()) : kZero; }
SQVector3 getOriginRotation(Ch& c) { return c.brain ? toSQ(c.brain->getOriginRotation()) : kZero; }
SQVector3 getInPosition(Ch&) { return kZero; }
SQVector3 getInRotation(Ch&) { return kZero; }
SQVector3 getOutPosition(Ch&) { return kZero; }
SQVector3 getOutRotation(Ch&) { return kZero; }
std::int32_t getThinkState(Ch& c) { return c.brain ? c.brain->getThinkState() : -1; }
void movePosition(Ch& c, SQVector3 t, float time) { c.movePosition(fromSQ(t), time); }
void moveRotation(Ch& c, SQVector3 a, float time) { c.moveRotation(fromSQ(a), time); }
void moveScale(Ch& c, SQVector3 s, float time) { c.moveScale(fromSQ(s), time); }
bool isEndMotin(Ch& c) {
    if (!c.model) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "FMChara::isEndMotin", "Chara is NULL.\n");
        return true;
    }
    return c.getIsMotionFinish();
}
void setRandomMotion(Ch& c) {
    if (!c.model) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "FMChara::setRandomMotion", "Chara is NULL.\n");
        return;
    }
    c.setActiveMotionRandom();
}
std::int32_t getMotionTag(Ch& c) { return c.motionNo; }
std::int32_t getOldMotionTag(Ch& c) { return c.motionOld; }
void movePositionXYZ(Ch& c, float x, float y, float z, float time) { c.movePositionXYZ(x, y, z, time); }
void moveRotationY(Ch& c, float deg, float time) { c.moveRotationY(deg, time); }
void setObjectivePointInPath(Ch& c, SQVector3 p) {
    if (c.brain) c.brain->setObjectivePointInPath(fromSQ(p));
}
void stopMovePosition(Ch& c) { c.stopMovePosition(); }
bool isHitCollision(Ch& c) { return c.isHitCollision(); }
bool isHitPreCollision(Ch& c) { return c.isHitPreCollision(); }
bool isAlphaCurve(Ch& c) { return c.isAlphaCurve(); }
bool isRangeIn(Ch& c, SQVector3 p) { return c.brain && c.brain->isRangeIn(fromSQ(p)); }
bool isMaxRangeIn(Ch& c, SQVector3 p) { return c.brain && c.brain->isMaxRangeIn(fromSQ(p)); }
bool isMovePosition(Ch& c) { return c.brain && c.brain->isPositionMoving(); }
bool isMoveRotation(Ch& c) { return c.brain && c.brain->isRotationMoving(); }
void setEmotionIcon(Ch& c, std::int32_t icon) { c.setEmotionIcon(icon); }
void unsetEmotionIcon(Ch& c) { c.unsetEmotionIcon(); }
bool isForceEncount(Ch& c) { return c.isForceEncount(); }
bool isArrivedDestination(Ch& c) { return c.brain && c.brain->isArrivedDestination(); }
std::int32_t getWaitMotionNo(Ch& c) { return c.brain ? c.brain->getWaitMotionNo() : -1; }

}  // namespace

void bindFMCharaMethods(Sqrat::Class<FMICharacter, Sqrat::NoConstructor>& k) {
    bindMethod(k, "setMotionNo", &setMotionNo);
    bindMethod(k, "setMotionNoWithOffset", &setMotionNoWithOffset);
    bindMethod(k, "enableMapSymbol", &enableMapSymbol);
    bindMethod(k, "setCustomParam", &setCustomParam);
    bindMethod(k, "setState", &setState);
    bindMethod(k, "setTimer", &setTimer);
    bindMethod(k, "setIsRange", &setIsRange);
    bindMethod(k, "setIsDisp", &setIsDisp);
    bindMethod(k, "setCustomPos", &setCustomPos);
    bindMethod(k, "setCustomRot", &setCustomRot);
    bindMethod(k, "setIsJudgeRange", &setIsJudgeRange);
    bindMethod(k, "setThinkState", &setThinkState);
    bindMethod(k, "setColor", &setColor);
    bindMethod(k, "setAlpha", &setAlpha);
    bindMethod(k, "setPosition", &setPosition);
    bindMethod(k, "getPosition", &getPosition);
    bindMethod(k, "getRotation", &getRotation);
    bindMethod(k, "getScale", &getScale);
    bindMethod(k, "getCharaTag", &getCharaTag);
    bindMethod(k, "getIsRange", &getIsRange);
    bindMethod(k, "getState", &getState);
    bindMethod(k, "getRandomRangePosition", &getRandomRangePosition);
    bindMethod(k, "getWaitTime", &getWaitTime);
    bindMethod(k, "getTimer", &getTimer);
    bindMethod(k, "getMoveSpeed", &getMoveSpeed);
    bindMethod(k, "getCustomParam", &getCustomParam);
    bindMethod(k, "getCustomPos", &getCustomPos);
    bindMethod(k, "getCustomRot", &getCustomRot);
    bindMethod(k, "getPositionToPlayerBehind", &getPositionToPlayerBehind);
    bindMethod(k, "getPositionToPlayerEscape", &getPositionToPlayerEscape);
    bindMethod(k, "getPositionToPlayerLeave", &getPositionToPlayerLeave);
    bindMethod(k, "getIsJudgeRange", &getIsJudgeRange);
    bindMethod(k, "getOriginPosition", &getOriginPosition);
    bindMethod(k, "getOriginRotation", &getOriginRotation);
    bindMethod(k, "getInPosition", &getInPosition);
    bindMethod(k, "getInRotation", &getInRotation);
    bindMethod(k, "getOutPosition", &getOutPosition);
    bindMethod(k, "getOutRotation", &getOutRotation);
    bindMethod(k, "getThinkState", &getThinkState);
    bindMethod(k, "movePosition", &movePosition);
    bindMethod(k, "moveRotation", &moveRotation);
    bindMethod(k, "moveScale", &moveScale);
    bindMethod(k, "isEndMotin", &isEndMotin);
    bindMethod(k, "setRandomMotion", &setRandomMotion);
    bindMethod(k, "getMotionTag", &getMotionTag);
    bindMethod(k, "getOldMotionTag", &getOldMotionTag);
    bindMethod(k, "movePositionXYZ", &movePositionXYZ);
    bindMethod(k, "moveRotationY", &moveRotationY);
    bindMethod(k, "setObjectivePointInPath", &setObjectivePointInPath);
    bindMethod(k, "stopMovePosition", &stopMovePosition);
    bindMethod(k, "isHitCollision", &isHitCollision);
    bindMethod(k, "isHitPreCollision", &isHitPreCollision);
    bindMethod(k, "isAlphaCurve", &isAlphaCurve);
    bindMethod(k, "isRangeIn", &isRangeIn);
    bindMethod(k, "isMaxRangeIn", &isMaxRangeIn);
    bindMethod(k, "isMovePosition", &isMovePosition);
    bindMethod(k, "isMoveRotation", &isMoveRotation);
    bindMethod(k, "setEmotionIcon", &setEmotionIcon);
    bindMethod(k, "unsetEmotionIcon", &unsetEmotionIcon);
    bindMethod(k, "isForceEncount", &isForceEncount);
    bindMethod(k, "isArrivedDestination", &isArrivedDestination);
    bindMethod(k, "getWaitMotionNo", &getWaitMotionNo);
}

}  // namespace nspSQ
