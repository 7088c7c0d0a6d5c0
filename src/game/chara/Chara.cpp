#include "game/chara/Chara.h"

#include <algorithm>
#include <cmath>

#include "game/chara/CharaModelLoader.h"
#include "game/chara/EventExecChara.h"

namespace {
bool gMotionSoundForceStop = false;
}

void Chara::setMotionSoundForceStop(bool on) { gMotionSoundForceStop = on; }
bool Chara::isMotionSoundForceStop() { return gMotionSoundForceStop; }

Chara::Chara() {
    for (bool& v : partsVisible) v = true;
    execs[0] = std::make_unique<EventExecChara>(this);
    execs[1] = std::make_unique<EventExecChara>(this);
}

// A model still waiting for (or in) its load is taken off the loader first.
Chara::~Chara() { CharaModelLoader::cancel(*this); }

EventExecChara& Chara::getEventExec() { return *execs[useSecondExec ? 1 : 0]; }

EventExecChara& Chara::getEventExecAt(std::int32_t index) { return *execs[index == 1 ? 1 : 0]; }

void Chara::playMotion(std::int32_t motion, std::int32_t sub, float blend) {
    motionPlaying = true;
    motionEnded = false;
    playingMotion = motion;
    playingSub = sub;
    playingOffset = -1;
    blendTime = blend;
    ++playCount;
}

bool Chara::setMotionBlend(std::int32_t motion, std::int32_t offset, float blend) {
    if (!hasMotionListEntry(motion)) return false;
    motionPlaying = true;
    motionEnded = false;
    playingMotion = motion;
    playingSub = -1;
    playingOffset = offset;
    blendTime = blend;
    ++playCount;
    return true;
}

void Chara::setColor(float r, float g, float b, float a, float time, std::int32_t curve) {
    const float c[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i) colorTarget[i] = c[i];
    colorCurve = curve;
    colorMove.from = Vector4{color[0], color[1], color[2], color[3]};
    colorMove.target = Vector4{r, g, b, a};
    colorMove.time = time;
    colorMove.elapsed = 0.0f;
    colorMove.type = curve;
    colorMove.active = time > 0.0f;
    if (time <= 0.0f) {
        for (int i = 0; i < 4; ++i) color[i] = c[i];
        colorTime = 0.0f;
    } else {
        colorTime = time;
    }
}

namespace {

constexpr float kCharaPi = 3.14159265f;
// The model points aims and looks start from; without a model every point
// is the character's position.
constexpr std::int32_t kAimPoint = 4;
constexpr std::int32_t kHeadPoint = 1;

float wrapTurn(float a) {
    while (a > kCharaPi) a -= 2.0f * kCharaPi;
    while (a < -kCharaPi) a += 2.0f * kCharaPi;
    return a;
}

void startCurve(Chara::Curve& curve, const Vector4& from, const Vector4& target, float time,
                std::int32_t type, bool wrap) {
    curve.from = from;
    curve.target = target;
    if (wrap) {
        curve.target.x = from.x + wrapTurn(target.x - from.x);
        curve.target.y = from.y + wrapTurn(target.y - from.y);
        curve.target.z = from.z + wrapTurn(target.z - from.z);
    }
    curve.time = time;
    curve.elapsed = 0.0f;
    curve.type = type;
    curve.wrap = wrap;
    curve.active = time > 0.0f;
}

// The curve's value after dt more; false once it has arrived.
bool stepCurve(Chara::Curve& curve, float dt, Vector4& value) {
    if (!curve.active) return false;
    curve.elapsed += dt;
    const float f = curve.elapsed >= curve.time ? 1.0f : curve.elapsed / curve.time;
    value.x = curve.from.x + (curve.target.x - curve.from.x) * f;
    value.y = curve.from.y + (curve.target.y - curve.from.y) * f;
    value.z = curve.from.z + (curve.target.z - curve.from.z) * f;
    value.w = curve.from.w + (curve.target.w - curve.from.w) * f;
    if (f >= 1.0f) curve.active = false;
    return true;
}

}  // namespace

void Chara::setRotCurve(const Vector4& target, float time, std::int32_t curve) {
    startCurve(rotCurve, rotation, target, time, curve, true);
    if (!rotCurve.active) rotation = rotCurve.target;
}

void Chara::setRotCurveNoWrap(const Vector4& target, float time, std::int32_t curve) {
    startCurve(rotCurve, rotation, target, time, curve, false);
    if (!rotCurve.active) rotation = target;
}

void Chara::setLookTgtCurve(const Vector4& angles, float time, std::int32_t curve) {
    startCurve(lookCurve, lookAngles, angles, time, curve, true);
    lookOn = true;
    if (!lookCurve.active) lookAngles = angles;
}

void Chara::setMotionSpeedCurve(float target, float time, std::int32_t curve) {
    startCurve(speedCurve, Vector4{speed, 0, 0, 0}, Vector4{target, 0, 0, 0}, time, curve, false);
    if (!speedCurve.active) speed = target;
}

void Chara::updateCurves(float dt) {
    stepCurve(rotCurve, dt, rotation);
    stepCurve(lookCurve, dt, lookAngles);
    Vector4 s{speed, 0, 0, 0};
    if (stepCurve(speedCurve, dt, s)) speed = s.x;
    stepCurve(scaleCurve, dt, scale);
    Vector4 c{color[0], color[1], color[2], color[3]};
    if (stepCurve(colorMove, dt, c)) {
        color[0] = c.x;
        color[1] = c.y;
        color[2] = c.z;
        color[3] = c.w;
    }
    if (move && move->isMoving()) {
        move->elapsed += dt;
        const float f = move->elapsed >= move->time ? 1.0f : move->elapsed / move->time;
        worldPosition = Vector3{move->from.x + (move->to.x - move->from.x) * f,
                                move->from.y + (move->to.y - move->from.y) * f,
                                move->from.z + (move->to.z - move->from.z) * f};
    }
}

Vector4 Chara::getRotToPos(const Vector4& p) const {
    return Vector4{0.0f, std::atan2(p.x - worldPosition.x, p.z - worldPosition.z), 0.0f, 0.0f};
}

Vector4 Chara::getRotToPosAll(const Vector4& p) const {
    const Vector4 from = getPosOffset(kAimPoint);
    const float dx = p.x - from.x, dy = p.y - from.y, dz = p.z - from.z;
    // Looking up is a turn about x toward -y.
    return Vector4{-std::atan2(dy, std::sqrt(dx * dx + dz * dz)), std::atan2(dx, dz), 0.0f, 0.0f};
}

Vector4 Chara::getLookAngleToPos(const Vector4& p) const {
    const Vector4 from = getPosOffset(kHeadPoint);
    const float dx = p.x - from.x, dy = p.y - from.y, dz = p.z - from.z;
    return Vector4{-std::atan2(dy, std::sqrt(dx * dx + dz * dz)), wrapTurn(std::atan2(dx, dz) - rotation.y),
                   0.0f, 0.0f};
}

void Chara::clearLookTgt() {
    lookOn = false;
    lookFollow = false;
    lookCurve.active = false;
    lookAngles = Vector4{0, 0, 0, 0};
}

void Chara::setLookFollowTarget(const std::int32_t reference[6], float a, float b, float c) {
    for (int i = 0; i < 6; ++i) lookFollowRef[i] = reference[i];
    lookFollowParams[0] = a;
    lookFollowParams[1] = b;
    lookFollowParams[2] = c;
    lookFollow = true;
    lookOn = true;
}

void Chara::setMotionNo(std::int32_t motion, std::int32_t variant, float blend, bool quiet) {
    playMotion(motion, variant, blend);
    quietMotion = quiet;
}

void Chara::addMotion(std::int32_t motion, std::int32_t variant, float blend) {
    if (motionQueue.empty()) setMotionNo(motion, variant, blend, false);
    motionQueue.push_back(QueuedMotion{motion, variant, blend});
}

void Chara::setFrameRange(float start, float end) {
    rangeStart = start;
    rangeEnd = end;
    if (start >= 0.0f && (motionTime < start || (end >= 0.0f && motionTime > end))) motionTime = start;
}

void Chara::setPartsMotion(std::int32_t layer, std::int32_t motion, bool restart, float blend) {
    if (layer < 0 || layer > 3) return;
    facial[layer].motion = motion;
    facial[layer].blend = blend;
    if (restart) ++facial[layer].restarts;
}

namespace {
Chara::ActionLookup gActionLookup = nullptr;
constexpr float kMinScale = 0.05f;
}  // namespace

void Chara::setScale(const Vector4& s) {
    scale = Vector4{std::max(s.x, kMinScale), std::max(s.y, kMinScale), std::max(s.z, kMinScale), 0.0f};
    transformChanged = true;
}

void Chara::setScaleCurve(const Vector4& target, float time, std::int32_t curve) {
    startCurve(scaleCurve, scale, target, time, curve, false);
    if (!scaleCurve.active) setScale(target);
}

void Chara::setPartsModelVisible(std::int32_t part, bool visible) {
    if (part >= 0 && part < kPartsCount) partsVisible[part] = visible;
}

void Chara::setEmissiveParam(std::int32_t index, float a, float b, float c) {
    if (index < 0 || index >= kEmissiveCount) return;
    Emissive& e = emissive[index];
    e.set = true;
    e.value[0] = a;
    e.value[1] = b;
    e.value[2] = c;
    for (Chara* sub : subCharas) sub->setEmissiveParam(index, a, b, c);
}

void Chara::resetEmissiveParam(std::int32_t index) {
    if (index < 0 || index >= kEmissiveCount) return;
    emissive[index] = Emissive{};
    for (Chara* sub : subCharas) sub->resetEmissiveParam(index);
}

void Chara::setEmissiveParamAll(float a, float b, float c) {
    for (std::int32_t i = 0; i < kEmissiveCount; ++i) setEmissiveParam(i, a, b, c);
}

void Chara::resetEmissiveParamAll() {
    for (std::int32_t i = 0; i < kEmissiveCount; ++i) resetEmissiveParam(i);
}

void Chara::setEmissiveMoveParam(std::int32_t index, const float params[5], std::int32_t curve) {
    if (index < 0 || index >= kEmissiveCount) return;
    Emissive& e = emissive[index];
    e.moving = true;
    for (int i = 0; i < 5; ++i) e.move[i] = params[i];
    e.curve = curve;
    for (Chara* sub : subCharas) sub->setEmissiveMoveParam(index, params, curve);
}

std::int32_t Chara::findNode(const char* name) const {
    if (!name) return -1;
    for (std::size_t i = 0; i < nodeNames.size(); ++i)
        if (nodeNames[i] == name) return std::int32_t(i);
    return -1;
}

void Chara::addChildNodeChara(std::int32_t node, Chara* child) {
    if (!child || child == this) return;
    for (const auto& entry : nodeChildren)
        if (entry.second == child) return;
    nodeChildren.emplace_back(node, child);
    child->attachParent = this;
}

void Chara::removeChildNodeChara(Chara* child) {
    for (auto it = nodeChildren.begin(); it != nodeChildren.end(); ++it)
        if (it->second == child) {
            nodeChildren.erase(it);
            if (child->attachParent == this) child->attachParent = nullptr;
            return;
        }
}

void Chara::detachFromParent() {
    if (attachParent) attachParent->removeChildNodeChara(this);
    attachParent = nullptr;
}

Chara* Chara::findSubChara(std::int32_t id) const {
    for (Chara* sub : subCharas)
        if (sub && sub->getCharaId() == id) return sub;
    return nullptr;
}

void Chara::setWeaponVisible(bool visible, bool option) {
    if (option)
        weaponOptionVisible = visible;
    else
        weaponVisible = visible;
}

void Chara::setActionLookup(ActionLookup lookup) { gActionLookup = lookup; }

bool Chara::setAction(std::int32_t action, float start, float end, float blend, bool flag) {
    if (!gActionLookup || !gActionLookup(baseIndex, action)) return false;
    actionPlay = ActionPlay{action, start, end, blend, flag};
    return true;
}

Vector4 Chara::getNodeTransform(std::int32_t node, std::int32_t kind) const {
    for (const NodeTransform& t : nodeTransforms)
        if (t.node == node && t.kind == kind) return t.to;
    return Vector4{0, 0, 0, 0};
}

void Chara::setNodeTransform(std::int32_t node, std::int32_t kind, const Vector4& from, const Vector4& to,
                             float time, std::int32_t moveType) {
    nodeTransformsChanged = true;
    for (NodeTransform& t : nodeTransforms)
        if (t.node == node && t.kind == kind) {
            t = NodeTransform{node, kind, from, to, time, moveType};
            return;
        }
    nodeTransforms.push_back(NodeTransform{node, kind, from, to, time, moveType});
}

void Chara::clearNodeTransform(std::int32_t node) {
    std::vector<NodeTransform> kept;
    for (const NodeTransform& t : nodeTransforms)
        if (t.node != node) kept.push_back(t);
    nodeTransforms.swap(kept);
    nodeTransformsChanged = true;
}

void Chara::clearNodeTransformAll() {
    nodeTransforms.clear();
    nodeTransformsChanged = true;
}
