// A game character's model as the field sees it: motion playback, colour,
// visibility and alpha. The model and motion systems fill in the playback;
// this keeps the state the callers read back.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector.h"

class EventExecChara;

class Chara {
public:
    Chara();
    virtual ~Chara();
    Chara(const Chara&) = delete;
    Chara& operator=(const Chara&) = delete;

    // The event command executor; the second one while the battle has a
    // command run at once for the character (its own queue).
    EventExecChara& getEventExec();
    void setUseSecondExec(bool on) { useSecondExec = on; }
    // Executor 0 or 1 (the battle hands its own executors to them as the
    // next link of their chains).
    EventExecChara& getEventExecAt(std::int32_t index);

    // The model has loaded (CharaModelLoader clears it while a load waits).
    bool isModelLoaded() const { return modelLoaded.load(std::memory_order_acquire); }
    void setModelLoaded(bool on) { modelLoaded.store(on, std::memory_order_release); }
    // How far the alternative costume is faded in (0 the usual one, 1 the
    // alternative one).
    float getCostumeFade() const { return costumeFade; }
    void setCostumeFade(float fade) { costumeFade = fade; }

    std::int32_t getCharaId() const { return charaId; }
    void setCharaId(std::int32_t id) { charaId = id; }
    const Vector3& getWorldPosition() const { return worldPosition; }
    void setWorldPosition(const Vector3& p) { worldPosition = p; }

    // A point of the model (attach points, nodes) in world space; without a
    // model every point is the character's position.
    virtual Vector4 getPosOffset(std::int32_t point) const {
        return Vector4{worldPosition.x, worldPosition.y, worldPosition.z, 0.0f};
    }
    // Angles about x, y and z; an attached character turns with its parent.
    const Vector4& getRotation() const { return rotation; }
    void setRotation(const Vector4& r) { rotation = r; }
    const Vector4& getEffectiveRotation() const { return attachParent ? attachParent->rotation : rotation; }

    // While set, motions play without their motion sounds (events switch
    // it around scenes that bring their own sound).
    static void setMotionSoundForceStop(bool on);
    static bool isMotionSoundForceStop();

    // Plays a motion at once (with its motion sound).
    virtual void playMotion(std::int32_t motion, std::int32_t sub, float blend);
    // Plays a motion through the character base record's motion list with an
    // offset number; false when the list has no entry for the motion.
    virtual bool setMotionBlend(std::int32_t motion, std::int32_t offset, float blend);
    // Whether the base record's motion list holds the motion.
    bool hasMotionListEntry(std::int32_t motion) const { return motionList.count(motion) != 0; }
    void addMotionListEntry(std::int32_t motion) { motionList.insert(motion); }

    void setLoop(bool loop) { this->loop = loop; }
    void setMotionSpeed(float speed) { this->speed = speed; }
    virtual bool isMotionFinish() const { return !motionPlaying || motionEnded; }
    virtual void setActiveMotionRandom() { ++randomMotionRequests; }
    // The second argument is the model's visibility channel.
    void setVisible(bool visible, std::int32_t channel) {
        this->visible = visible;
        visibleChannel = channel;
    }
    // At once when time <= 0, else over time along the curve.
    void setColor(float r, float g, float b, float a, float time, std::int32_t curve);
    float getAlpha() const { return color[3]; }
    void setAlpha(float a) { color[3] = a; }

    // ---- curves: a value moving to its target over a time; a time of 0 or
    // less sets it at once. The motion layer advances them each frame.
    struct Curve {
        Vector4 from{0, 0, 0, 0};
        Vector4 target{0, 0, 0, 0};
        float time = 0.0f;
        float elapsed = 0.0f;
        std::int32_t type = 0;
        bool active = false;
        bool wrap = true;  // angle differences taken the short way round
    };
    void setRotCurve(const Vector4& target, float time, std::int32_t curve);
    void setRotCurveNoWrap(const Vector4& target, float time, std::int32_t curve);
    void stopRotCurve() { rotCurve.active = false; }
    bool isRotCurveActive() const { return rotCurve.active; }
    void setLookTgtCurve(const Vector4& angles, float time, std::int32_t curve);
    bool isLookCurveActive() const { return lookCurve.active; }
    void setMotionSpeedCurve(float speed, float time, std::int32_t curve);
    // Moves the curves, the current move and the look follow on by dt.
    void updateCurves(float dt);

    // Yaw toward a point (0, atan2(dx, dz), 0); with pitch as well, seen
    // from the aim point.
    Vector4 getRotToPos(const Vector4& p) const;
    Vector4 getRotToPosAll(const Vector4& p) const;
    // Look angles toward a point from the head point.
    Vector4 getLookAngleToPos(const Vector4& p) const;

    // ---- look target
    void setLookTarget(const Vector4& angles) {
        lookAngles = angles;
        lookOn = true;
    }
    void clearLookTgt();
    // Keeps looking at the object of a reference (kind, id, point, offset).
    void setLookFollowTarget(const std::int32_t reference[6], float a, float b, float c);

    // ---- motion queue and player
    // Plays a motion by number (quiet: without the action controller).
    virtual void setMotionNo(std::int32_t motion, std::int32_t variant, float blend, bool quiet);
    // Appends to the motion queue; the first queued motion starts at once.
    void addMotion(std::int32_t motion, std::int32_t variant, float blend);
    void clearMotionQueue() { motionQueue.clear(); }
    void setMultiMotionLoop(std::int32_t type) {
        multiMotionLoop = type;
        multiMotionCounter = 0;
    }
    // -1 stops the motion-linked sounds and effects.
    void setActionMotion(std::int32_t motion) { actionMotion = motion; }
    // Play range (-1 ends: the motion's full range); the current time moves
    // to the start when it lies outside.
    void setFrameRange(float start, float end);
    // A placement or rotation written directly: the pose follows it.
    void settle() {
        transformChanged = true;
        ++settleRequests;
        reserveMotion(0.5f);
    }

    // ---- facial layers: 0 brow, 1 eye, 2 mouth, 3 ear
    struct FacialLayer {
        std::int32_t motion = -1;
        float blend = -1.0f;  // the layer default
        float speed = 1.0f;
        float start = 0.0f, end = -1.0f;
        bool loop = false;
        std::int32_t restarts = 0;
    };
    void setPartsMotion(std::int32_t layer, std::int32_t motion, bool restart, float blend);
    void setPartsMotionLoop(std::int32_t layer, bool loop) {
        if (layer >= 0 && layer <= 3) facial[layer].loop = loop;
    }

    // ---- the current move: to a destination over a time
    struct MoveData {
        Vector4 from{0, 0, 0, 0};
        Vector4 to{0, 0, 0, 0};
        float time = 0.0f;
        float elapsed = 0.0f;
        float waitTime = -1.0f;  // the pre-wait ends when at most this remains
        bool isMoving() const { return elapsed < time; }
        bool isPreWaiting() const { return waitTime >= 0.0f && time - elapsed > waitTime; }
    };
    std::unique_ptr<MoveData> move;

    // ---- appearance
    bool isColorCurveActive() const { return colorMove.active; }
    void stopColorCurve() { colorMove.active = false; }
    // Each axis at least 0.05.
    void setScale(const Vector4& s);
    void setScaleCurve(const Vector4& target, float time, std::int32_t curve);
    bool isScaleCurveActive() const { return scaleCurve.active; }
    static constexpr std::int32_t kPartsCount = 22;
    static constexpr std::int32_t kEmissiveCount = 23;
    void setPartsModelVisible(std::int32_t part, bool visible);
    // The scene light group that lights the model.
    std::int32_t getLightGroup() const { return lightGroup; }
    void setLightGroup(std::int32_t group) { lightGroup = group; }
    struct Emissive {
        bool set = false;
        float value[3] = {0, 0, 0};
        bool moving = false;
        float move[5] = {0, 0, 0, 0, 0};
        std::int32_t curve = 0;
    };
    // Emissive changes reach the owned sub-characters as well.
    void setEmissiveParam(std::int32_t index, float a, float b, float c);
    void resetEmissiveParam(std::int32_t index);
    void setEmissiveParamAll(float a, float b, float c);
    void resetEmissiveParamAll();
    void setEmissiveMoveParam(std::int32_t index, const float params[5], std::int32_t curve);

    // ---- attached characters and weapons
    // The model's node names in node order (filled when the model is built;
    // empty for a character without a model).
    void setNodeNames(std::vector<std::string> names) { nodeNames = std::move(names); }
    // The index of the named node; -1 when the model has no such node.
    std::int32_t findNode(const char* name) const;
    // Attached at a node, once.
    void addChildNodeChara(std::int32_t node, Chara* child);
    void removeChildNodeChara(Chara* child);
    // Detaches from the character this one hangs on.
    void detachFromParent();
    Chara* findSubChara(std::int32_t charaId) const;
    void setWeaponVisible(bool visible, bool option);
    // Starts an action of the action data (a whole action: start and end -1);
    // false when the table has none for the character.
    bool setAction(std::int32_t action, float start, float end, float blend, bool flag);
    // The action data table's answer for a base-data index and an action.
    using ActionLookup = bool (*)(std::int32_t baseIndex, std::int32_t action);
    static void setActionLookup(ActionLookup lookup);

    // ---- node transforms
    struct NodeTransform {
        std::int32_t node = -1;
        std::int32_t kind = 0;
        Vector4 from{0, 0, 0, 0};
        Vector4 to{0, 0, 0, 0};
        float time = 0.0f;
        std::int32_t moveType = -1;
    };
    // The node's present entry of a kind; a zero entry when there is none.
    Vector4 getNodeTransform(std::int32_t node, std::int32_t kind) const;
    void setNodeTransform(std::int32_t node, std::int32_t kind, const Vector4& from, const Vector4& to,
                          float time, std::int32_t moveType);
    void clearNodeTransform(std::int32_t node);
    void clearNodeTransformAll();

    // ---- cloth and the model's physics
    struct Cloth {
        bool hasPhysics = false;
        std::int32_t resets = 0;
        std::int32_t restarts = 0;
        bool enabled = true;
        bool stopped = false;
        Vector4 vector{0, 0, 0, 0};
        bool flag[2] = {false, false};
        float param[2][2] = {{0, 0}, {0, 0}};
        float warmup[2] = {0, 0};
    };
    // The pose re-evaluated after a jump; the blend of the last request.
    void reserveMotion(float blend) {
        ++reserveRequests;
        reserveBlend = blend;
    }

    // State the motion system and tests read back.
    std::int32_t charaId = -1;
    Vector3 worldPosition{0.0f, 0.0f, 0.0f};
    Vector4 rotation{0.0f, 0.0f, 0.0f, 0.0f};
    Chara* attachParent = nullptr;
    bool motionPlaying = false;
    bool motionEnded = false;
    std::int32_t playingMotion = -1;
    std::int32_t playingSub = -1;
    std::int32_t playingOffset = -1;
    float blendTime = 0.0f;
    bool loop = false;
    float speed = 1.0f;
    bool visible = true;
    std::int32_t visibleChannel = 0;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float colorTarget[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float colorTime = 0.0f;
    std::int32_t colorCurve = 0;
    std::int32_t playCount = 0;
    std::int32_t randomMotionRequests = 0;
    std::set<std::int32_t> motionList;
    // The id commands address the character by while field ids stand in for
    // character tags; -1 none.
    std::int32_t fieldId = -1;
    bool useSecondExec = false;

    Curve rotCurve;
    Curve lookCurve;
    Curve speedCurve;
    Vector4 lookAngles{0, 0, 0, 0};
    bool lookOn = false;
    bool lookFollow = false;
    std::int32_t lookFollowRef[6] = {-1, -1, -1, 0, 0, 0};
    float lookFollowParams[3] = {0, 0, 0};
    struct QueuedMotion {
        std::int32_t motion;
        std::int32_t variant;
        float blend;
    };
    std::deque<QueuedMotion> motionQueue;
    std::int32_t multiMotionLoop = 0;
    std::int32_t multiMotionCounter = 0;
    std::int32_t actionMotion = -1;
    bool quietMotion = false;
    float motionTime = 0.0f;
    float rangeStart = -1.0f, rangeEnd = -1.0f;
    bool motionEnable = true;
    bool updateRequested = false;
    bool transformChanged = false;
    std::int32_t settleRequests = 0;
    FacialLayer facial[4];
    // Set by the character builder when the model is ready for queued motions.
    bool modelReady = true;

    Curve colorMove;
    Curve scaleCurve;
    Vector4 scale{1, 1, 1, 0};
    std::int32_t lightGroup = 0;
    bool partsVisible[kPartsCount];
    Vector4 colorControl[2] = {{0, 0, 0, 0}, {0, 0, 0, 0}};
    Emissive emissive[kEmissiveCount];
    bool hasResidentEffects = false;
    bool residentEffects = true;
    std::vector<Chara*> subCharas;  // owned by the character builder
    std::vector<std::pair<std::int32_t, Chara*>> nodeChildren;
    std::vector<std::string> nodeNames;
    Chara* weapon = nullptr;
    bool weaponVisible = true;
    bool weaponOptionVisible = true;
    std::int32_t baseIndex = -1;
    struct ActionPlay {
        std::int32_t action = -1;
        float start = -1.0f, end = -1.0f, blend = 0.0f;
        bool flag = false;
    } actionPlay;
    std::vector<NodeTransform> nodeTransforms;
    bool nodeTransformsChanged = false;
    Cloth cloth;
    std::int32_t reserveRequests = 0;
    float reserveBlend = 0.0f;
    bool hasTexAnim = false;
    bool texAnimActive = false;
    float texAnimParams[4] = {0, 0, 0, 0};
    std::int32_t texAnimFadeRestarts = 0;
    // Set while an event waits for this character's commands to finish.
    bool waitedOn[2] = {false, false};

private:
    std::atomic<bool> modelLoaded{true};
    float costumeFade = 0.0f;
    std::unique_ptr<EventExecChara> execs[2];
};
