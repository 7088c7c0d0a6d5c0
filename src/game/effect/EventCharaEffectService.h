#pragma once
// What the character event commands ask of the effects front-end: the
// character's own effect commands and their waits, and node effects on the
// game's effect manager. The effect layer installs its service; without one
// effect commands do nothing and their waits end.
#include <cstdint>

#include "engine/math/Vector.h"
#include "game/event/EventMacro.h"

class Chara;

// An effect bound to a model node.
struct NodeEffectRequest {
    int32_t node = 0;
    int32_t effect = 0;
    int32_t pair[2] = {0, 0};
    Vector4 position{0, 0, 0, 0};
    Vector4 rotation{0, 0, 0, 0};
    Vector4 scale{1, 1, 1, 0};
    float color[4] = {0, 0, 0, 0};
    int32_t extra = 0;
    float params[2] = {0, 0};
};

class IEventCharaEffects {
public:
    virtual ~IEventCharaEffects() = default;
    // Whether the character has an effect manager of its own.
    virtual bool hasEffectManager(const Chara& chara) const { return false; }
    // The character's effect manager takes an effect command (operands from
    // word 2).
    virtual void execEffectCommand(Chara& chara, const EventCommand& command) {}
    // True once what the command waits for is over.
    virtual bool isEffectWait(Chara& chara, const EventCommand& command) { return true; }
    // Whether the game's effect manager exists, which node effects need.
    virtual bool hasGameEffectManager() const { return false; }
    virtual void addNodeEffect(Chara& chara, const NodeEffectRequest& request) {}
    enum NodeEffectEnd { kStop = 0, kKill = 1, kFadeout = 2 };
    virtual void endNodeEffect(Chara& chara, int32_t slot, NodeEffectEnd how) {}
    // Stops the effects the character's effect display runs (slot 0 and the
    // two times -1: every effect, at once).
    virtual void stopCharaEffects(Chara& chara, int32_t slot, float fadeTime, float delay) {}
};

namespace EventCharaEffects {
// Returns the previous service.
IEventCharaEffects* setService(IEventCharaEffects* service);
IEventCharaEffects* getService();
}  // namespace EventCharaEffects
