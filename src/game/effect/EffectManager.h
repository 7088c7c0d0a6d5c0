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
    // An effect by its number at a position with the default request: it
    // runs until stopped or killed. The handle as an effect id.
    std::int32_t add(std::int32_t effectNo, const float pos[3]);
    // The number the effect was added with; -1 for spawned effects and
    // handles not registered.
    std::int32_t getEffectNo(std::uint32_t handle) const;
    // The zero vector for handles not registered.
    void getEffectPos(std::uint32_t handle, float out[3]) const;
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
        std::int32_t effectNo = -1;
        float pos[3] = {0.0f, 0.0f, 0.0f};
    };
    Effect* find(std::uint32_t handle);
    const Effect* find(std::uint32_t handle) const;

    std::vector<Effect> effects_;
    std::uint32_t nextHandle_ = 1;
};
