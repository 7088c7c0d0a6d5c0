// The face of a party character in battle: the neutral, pinch, down and
// damage faces, each a set of face motions on the model's three face
// layers, and the short timer that turns the damage face into its held
// form. Every battle character owns one; only party characters change face.
#pragma once

#include <cstdint>

class BtlChara;
class GameModeBattle;

class BtlCharaFacialMgr {
public:
    enum State : std::int32_t {
        STATE_NONE = -1,
        STATE_DEFAULT = 0,
        STATE_PINCH = 1,
        STATE_DEFAULT_HELD = 2,
        STATE_DOWN = 3,
        STATE_DAMAGE = 4,
    };
    // Seconds until the damage face is held.
    static constexpr float kDamageHoldTime = 0.083333336f;
    // The blend a face layer takes for -1.
    static constexpr float kDefaultBlend = 0.3f;

    BtlCharaFacialMgr(GameModeBattle* battle, BtlChara* chara) : battle(battle), chara(chara) {}
    virtual ~BtlCharaFacialMgr() = default;

    void update(float dt);
    // Sets the face of a state 0..4; true when a face was set (and while
    // the character's performance or field movement keeps its damage face
    // from changing).
    bool setFacial(std::int32_t state);
    // The face of an idle motion: 1000 neutral, 1011/1021 pinch, 1031 down,
    // 1091 held neutral, anything else neutral.
    bool setFacialByMotion(std::int32_t motion);

    bool setDefault();
    bool setPinch();
    bool setDown();
    bool setDamage();
    bool setDamageDelay();

    std::int32_t getFacialState() const { return facialState; }
    float getTimer() const { return timer; }

    GameModeBattle* battle = nullptr;
    BtlChara* chara = nullptr;
    std::int32_t facialState = STATE_NONE;
    float timer = -1.0f;

private:
    // Writes the three layers, their blends and loop flags; false (reported)
    // when the character has no model.
    bool apply(const char* function, float holdTime, const std::int32_t motion[3], const float blend[3], bool loop);
};
