#include "game/skilltree/AlchemyTreeEffectManager.h"

#include <algorithm>

#include "game/data/GameDiag.h"
#include "game/effect/EffectManager.h"
#include "game/effect/EzEffectPlayer.h"
#include "game/mix/view/MixEffectObject.h"

namespace _AlchemyTree::Effect {

EffectSet::EffectSet() : player_(std::make_unique<EzEffectPlayer>()) {}

EffectSet::~EffectSet() {
    clear();
    release();
}

void EffectSet::release() {
    player_->setEffectManager(nullptr, false, false);
    if (!borrowed_) delete manager_;
    manager_ = nullptr;
    borrowed_ = false;
}

void EffectSet::setup(const char* path, EffectManager* host) {
    clear();
    release();
    borrowed_ = host != nullptr;
    manager_ = host ? host : new EffectManager();
    player_->setEffectManager(manager_, true, false);
    player_->Load(path);
}

MixEffectObject* EffectSet::Create(std::uint32_t id, std::int32_t group, float delay, const Vector4& position,
                                   const Vector4& scale, const Vector4& rotation) {
    if (!manager_) {
        gamediag::print("_AlchemyTree::Effect::EffectSet::Create: no effect manager\n");
        return nullptr;
    }
    auto* object = new MixEffectObject(manager_, player_.get(), group, delay, position, scale, rotation);
    object->setId(id);
    return object;
}

void EffectSet::clear() {
    for (MixEffectObject* o : list_) delete o;
    list_.clear();
    if (manager_) manager_->killAll();
}

}  // namespace _AlchemyTree::Effect

using _AlchemyTree::Effect::EffectSet;

AlchemyTreeEffectManager::AlchemyTreeEffectManager() = default;

AlchemyTreeEffectManager::~AlchemyTreeEffectManager() { finalize(); }

std::uint32_t AlchemyTreeEffectManager::takeId() {
    const std::uint32_t id = nextId_;
    nextId_ = id >= kMaxId ? 0 : id + 1;
    return id;
}

void AlchemyTreeEffectManager::initialize(EffectManager* host1, EffectManager* host0) {
    nextId_ = 0;
    sets_[1].setup(kEffectFile, host1);
    sets_[0].setup(kEffectFile, host0);
    const Vector4 zero{0, 0, 0, 0};
    const Vector4 one{1, 1, 1, 0};
    if (MixEffectObject* bg = sets_[0].Create(takeId(), kBackgroundGroup, 0.0f, zero, one, zero))
        sets_[0].getList().push_back(bg);
}

MixEffectObject* AlchemyTreeEffectManager::create(std::int32_t group, float delay, const Vector4& position,
                                                  const Vector4& scale, const Vector4& rotation) {
    MixEffectObject* object = sets_[1].Create(takeId(), group, delay, position, scale, rotation);
    if (object) sets_[1].getList().push_back(object);
    return object;
}

void AlchemyTreeEffectManager::update(float dt) {
    for (EffectSet& set : sets_) {
        auto& list = set.getList();
        auto kept = list.begin();
        for (MixEffectObject* o : list) {
            if (o->update(dt))
                *kept++ = o;
            else
                delete o;
        }
        list.erase(kept, list.end());
        set.getPlayer()->update(dt);
    }
}

MixEffectObject* AlchemyTreeEffectManager::findEffect(std::uint32_t id) {
    if (id > kMaxId) return nullptr;
    for (EffectSet& set : sets_)
        for (MixEffectObject* o : set.getList())
            if (o->getId() == id) return o;
    return nullptr;
}

EffectSet* AlchemyTreeEffectManager::getEffectSet(std::uint32_t index) {
    return index <= 1 ? &sets_[index] : nullptr;
}

void AlchemyTreeEffectManager::renderSet0() { sets_[0].getPlayer()->render(nullptr, 0, 0); }

void AlchemyTreeEffectManager::renderSet1() { sets_[1].getPlayer()->render(nullptr, 0, 0); }

void AlchemyTreeEffectManager::finalize() {
    for (int i = 1; i >= 0; --i) {
        sets_[i].clear();
        sets_[i].release();
    }
}

namespace _AlchemyTree::Effect {

MixEffectObject* EffectIdList::create(std::int32_t group, float delay, const Vector4& position,
                                      const Vector4& scale, const Vector4& rotation) {
    if (!manager_) return nullptr;
    MixEffectObject* object = manager_->create(group, delay, position, scale, rotation);
    if (object) ids_.push_back(object->getId());
    return object;
}

bool EffectIdList::hasGroup(std::int32_t group) const {
    if (!manager_) return false;
    for (std::uint32_t id : ids_)
        if (MixEffectObject* o = manager_->findEffect(id); o && o->getGroup() == group) return true;
    return false;
}

void EffectIdList::stopGroup(std::int32_t group) {
    if (!manager_) return;
    for (std::uint32_t id : ids_)
        if (MixEffectObject* o = manager_->findEffect(id); o && o->getGroup() == group) o->stop();
}

void EffectIdList::removeFinished() {
    if (!manager_) {
        ids_.clear();
        return;
    }
    ids_.erase(std::remove_if(ids_.begin(), ids_.end(),
                              [this](std::uint32_t id) { return manager_->findEffect(id) == nullptr; }),
               ids_.end());
}

}  // namespace _AlchemyTree::Effect
