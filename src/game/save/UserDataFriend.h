// Friendship points in five kinds for the one friend ("friend"), capped by
// how far the story has gone.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataFriend : public UserDataBase {
public:
    static constexpr std::int32_t kKindCount = 5;

    const char* getChunkName() const override { return "friend"; }
    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;

    // Adds up to what the friend's present cap leaves, then keeps the kind
    // within its own cap (100, 100, 100, 100, 0).
    static void addPoint(std::int32_t friendIndex, float amount, std::int32_t kind);
    static float getPoint(std::int32_t friendIndex, std::int32_t kind);
    static float getTotal(std::int32_t friendIndex);
    // All points 0, then the friend's starting points from the friend table.
    static void initialize();
};
