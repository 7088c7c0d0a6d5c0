#pragma once
// The skill tree screen's effects: two effect sets over the skill tree's
// effect-player file. Set 0 owns its effect manager and carries the
// background effect (group 3); set 1 draws through the host screen's manager
// when one is lent and carries the effects the views start. Effect ids run
// 0 .. 1000000000 and then start again at 0.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector.h"

class EffectManager;
class EzEffectPlayer;
class MixEffectObject;

namespace _AlchemyTree::Effect {

class EffectSet {
public:
    EffectSet();
    ~EffectSet();
    EffectSet(const EffectSet&) = delete;
    EffectSet& operator=(const EffectSet&) = delete;

    void setup(const char* path, EffectManager* host);
    MixEffectObject* Create(std::uint32_t id, std::int32_t group, float delay, const Vector4& position,
                            const Vector4& scale, const Vector4& rotation);
    void clear();
    // Detaches the manager and deletes it when it is the set's own.
    void release();

    EzEffectPlayer* getPlayer() { return player_.get(); }
    EffectManager* getManager() { return manager_; }
    bool isBorrowed() const { return borrowed_; }
    std::vector<MixEffectObject*>& getList() { return list_; }

private:
    std::unique_ptr<EzEffectPlayer> player_;
    EffectManager* manager_ = nullptr;
    std::vector<MixEffectObject*> list_;
    bool borrowed_ = false;
};

}  // namespace _AlchemyTree::Effect

class AlchemyTreeEffectManager {
public:
    static constexpr std::uint32_t kMaxId = 1000000000u;
    static constexpr std::int32_t kBackgroundGroup = 3;
    static constexpr const char* kEffectFile = "Saves/ez_eff_player/alchemy_tree.xml";

    AlchemyTreeEffectManager();
    ~AlchemyTreeEffectManager();
    AlchemyTreeEffectManager(const AlchemyTreeEffectManager&) = delete;
    AlchemyTreeEffectManager& operator=(const AlchemyTreeEffectManager&) = delete;

    void initialize(EffectManager* host1, EffectManager* host0);
    MixEffectObject* create(std::int32_t group, float delay, const Vector4& position, const Vector4& scale,
                            const Vector4& rotation);
    void update(float dt);
    MixEffectObject* findEffect(std::uint32_t id);
    _AlchemyTree::Effect::EffectSet* getEffectSet(std::uint32_t index);
    void renderSet0();
    void renderSet1();
    void finalize();

    std::uint32_t peekNextId() const { return nextId_; }
    // Tests start the counter elsewhere to see it wrap.
    void setNextId(std::uint32_t id) { nextId_ = id; }

private:
    std::uint32_t takeId();

    _AlchemyTree::Effect::EffectSet sets_[2];
    std::uint32_t nextId_ = 0;
};

namespace _AlchemyTree::Effect {

class EffectIdList {
public:
    EffectIdList() = default;
    explicit EffectIdList(AlchemyTreeEffectManager* manager) : manager_(manager) {}
    void setManager(AlchemyTreeEffectManager* manager) { manager_ = manager; }

    MixEffectObject* create(std::int32_t group, float delay, const Vector4& position, const Vector4& scale,
                            const Vector4& rotation);
    bool hasGroup(std::int32_t group) const;
    void stopGroup(std::int32_t group);
    void removeFinished();
    const std::vector<std::uint32_t>& ids() const { return ids_; }

private:
    AlchemyTreeEffectManager* manager_ = nullptr;
    std::vector<std::uint32_t> ids_;
};

}  // namespace _AlchemyTree::Effect
