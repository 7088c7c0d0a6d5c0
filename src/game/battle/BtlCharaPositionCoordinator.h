// Keeps party characters apart while they move freely (outside field-point
// walks): a new position that would overlap another fighter's body is
// pushed out along the line back towards where the character came from.
#pragma once

class BtlChara;
class GameModeBattle;
struct Vector4;

class BtlCharaPositionCoordinator {
public:
    // Adjusts `to` in place. `walking`: the character's field-point
    // controller is carrying it (then nothing changes).
    static void integrate(GameModeBattle* battle, BtlChara* chara, const Vector4& from, Vector4& to,
                          bool walking = false);
};
