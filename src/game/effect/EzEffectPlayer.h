#pragma once
// The XML effect-sequence player: it reads numbered effect groups from an
// effect-player file and creates their effects through the effect manager
// attached to it. It keeps its own camera, which the owner may move.
//
// File form: <ez_eff_player><group no="3" life="-1" fade="0.5"/>...</ez_eff_player>
// A group's life is in seconds (below 0: it runs until stopped), its fade the
// seconds a stopped effect takes to fade out.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vexa {
class CCamera;
class CGraphicsDevice;
}  // namespace vexa

class EffectManager;

struct EzEffectGroup {
    std::int32_t no = 0;
    std::string name;
    float life = -1.0f;
    float fade = 0.0f;
};

class EzEffectPlayer {
public:
    EzEffectPlayer();
    ~EzEffectPlayer();
    EzEffectPlayer(const EzEffectPlayer&) = delete;
    EzEffectPlayer& operator=(const EzEffectPlayer&) = delete;

    // Null detaches the manager and drops the playing groups.
    void setEffectManager(EffectManager* manager, bool drawOwn, bool updateOwn);
    EffectManager* getEffectManager() const { return manager_; }
    // Loads the groups of a file ("ROOT:"-relative); warns and keeps none when
    // it cannot be read.
    bool Load(const char* path);
    bool loadText(const char* text, std::size_t size, const char* name);
    // The group of number n; null when the player has none of that number.
    const EzEffectGroup* getGroup(std::int32_t n) const;
    std::size_t getGroupCount() const { return groups_.size(); }

    void update(float dt);
    void render(vexa::CGraphicsDevice* device, int a, int b);
    vexa::CCamera* getCamera() { return camera_.get(); }
    std::uint32_t getRenderCount() const { return renders_; }

private:
    bool parse(void* doc, const char* name);

    EffectManager* manager_ = nullptr;
    std::vector<EzEffectGroup> groups_;
    std::unique_ptr<vexa::CCamera> camera_;
    bool drawOwn_ = false;
    bool updateOwn_ = false;
    std::uint32_t renders_ = 0;
};
