// Keeps party characters apart while they move freely (outside field-point
// walks): a new position that would overlap another fighter's body is
// pushed out along the line back towards where the character came from.
// It also carries the character's motions around movement and guarding.
#pragma once

#include <cstdint>

class BtlChara;
class GameModeBattle;
struct Vector4;

class BtlCharaPositionCoordinator {
public:
    static constexpr float kMotionBlend = 0.3f;

    BtlCharaPositionCoordinator(GameModeBattle* battle, BtlChara* chara) : battle(battle), chara(chara) {}

    // Adjusts `to` in place. `walking`: the character's field-point
    // controller is carrying it (then nothing changes); the controller's own
    // answer counts as well.
    static void integrate(GameModeBattle* battle, BtlChara* chara, const Vector4& from, Vector4& to,
                          bool walking = false);

    // Motions; each empties the model's motion queue first.
    void playMoveMotion();
    void playIdleMotion();
    void playMoveMotionB();
    void playPinchMotion();
    void playStandMotion();
    void playMotion1092ThenIdle();
    void playMotion1090Then1091();
    // Sounds and the impact effect at the character's body point.
    void playImpact();

    GameModeBattle* battle;
    BtlChara* chara;

private:
    void playOne(std::int32_t motion, float blend);
};
