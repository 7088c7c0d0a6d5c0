#pragma once
// An effect of the synthesis screens: one effect group of an effect player
// started through an effect manager, with an id its owner gives it. The
// skill tree screen reuses it.
#include <cstdint>

#include "engine/math/Vector.h"

class EffectManager;
class EzEffectPlayer;

class MixEffectObject {
public:
    MixEffectObject(EffectManager* manager, const EzEffectPlayer* player, std::int32_t group, float delay,
                    const Vector4& position, const Vector4& scale, const Vector4& rotation);
    ~MixEffectObject();
    MixEffectObject(const MixEffectObject&) = delete;
    MixEffectObject& operator=(const MixEffectObject&) = delete;

    void setId(std::uint32_t id) { id_ = id; }
    std::uint32_t getId() const { return id_; }
    std::int32_t getGroup() const { return group_; }
    std::uint32_t getHandle() const { return handle_; }
    const Vector4& getPosition() const { return position_; }
    // False once the effect has finished.
    bool update(float dt);
    void stop();
    void kill();

private:
    EffectManager* manager_;
    std::int32_t group_;
    std::uint32_t id_ = 0;
    std::uint32_t handle_ = 0;
    Vector4 position_;
};
