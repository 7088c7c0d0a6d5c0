#include "game/mix/view/MixEffectObject.h"

#include "game/effect/EffectManager.h"
#include "game/effect/EzEffectPlayer.h"

MixEffectObject::MixEffectObject(EffectManager* manager, const EzEffectPlayer* player, std::int32_t group,
                                 float delay, const Vector4& position, const Vector4&, const Vector4&)
    : manager_(manager), group_(group), position_(position) {
    const EzEffectGroup* g = player ? player->getGroup(group) : nullptr;
    // A group the file lacks plays nothing and ends at once.
    if (manager_ && g) handle_ = manager_->spawn(group, delay, g->life, g->fade);
}

MixEffectObject::~MixEffectObject() { kill(); }

bool MixEffectObject::update(float) { return manager_ && handle_ != 0 && manager_->exists(handle_); }

void MixEffectObject::stop() {
    if (manager_ && handle_) manager_->stop(handle_);
}

void MixEffectObject::kill() {
    if (manager_ && handle_) manager_->kill(handle_);
    handle_ = 0;
}
