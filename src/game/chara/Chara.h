// A game character's model as the field sees it: motion playback, colour,
// visibility and alpha. The model and motion systems fill in the playback;
// this keeps the state the callers read back.
#pragma once

#include <cstdint>
#include <memory>
#include <set>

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

private:
    std::unique_ptr<EventExecChara> execs[2];
};
