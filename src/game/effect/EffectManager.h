#pragma once
// The game's effect manager, headless: it keeps the effects that players
// and screens start as handles with a group, a start delay and a life, and
// advances them each frame. A stopped effect fades out over its group's fade
// time; a killed one is gone at once. Game thread only.
#include <cstdint>
#include <vector>

class EffectManager {
public:
    // Life below 0: the effect runs until it is stopped or killed.
    std::uint32_t spawn(std::int32_t group, float delay, float life, float fade);
    bool exists(std::uint32_t handle) const;
    bool isStopping(std::uint32_t handle) const;
    void stop(std::uint32_t handle);
    void kill(std::uint32_t handle);
    void killAll();
    void update(float dt);
    std::size_t count() const { return effects_.size(); }

    // Test control: the effect reports its end at the next update.
    void endEffect(std::uint32_t handle);

private:
    struct Effect {
        std::uint32_t handle;
        std::int32_t group;
        float delay;
        float life;
        float fade;
        bool stopping;
        bool ended;
    };
    Effect* find(std::uint32_t handle);
    const Effect* find(std::uint32_t handle) const;

    std::vector<Effect> effects_;
    std::uint32_t nextHandle_ = 1;
};
