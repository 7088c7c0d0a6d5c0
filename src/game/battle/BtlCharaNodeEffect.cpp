// What a battle character shows of its own beside its model: the effect
// groups it puts on the members of its action's targets through dummies, the
// effects started at their nodes, the resident effects that live as long as
// the character, its event effects, the player's accessory, and the starts
// of its skill and item performances.
#include <algorithm>
#include <vector>

#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaPositionCoordinator.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlDamageData.h"
#include "game/battle/BtlExecMacro.h"
#include "game/battle/BtlXml.h"
#include "game/chara/Chara.h"
#include "game/data/GameDiag.h"
#include "game/effect/EventCharaEffectService.h"
#include "game/item/ItemUnit.h"
#include "game/store/AchievementManager.h"

namespace {

constexpr const char* kNodeEffSource = "Src\\BtlChara";
constexpr std::uint32_t kNodeEffNoHandle = 0xFFFFFFFFu;
constexpr std::int32_t kNodeEffDamageSe = 80;
// The node of a party model that carries the player's accessory.
constexpr const char* kNodeEffAccessoryNode = "SWING600_Option000";

BtlCharaServices& nodeEffCharaServices() { return BtlCharaServices::get(); }
BtlActionServices& nodeEffActionServices() { return BtlActionServices::get(); }

bool nodeEffValidGroup(std::int32_t group) { return group >= 0 && group < BtlChara::kNodeGroupCount; }
bool nodeEffValidNode(std::int32_t node) { return node >= 0 && node < BtlChara::kNodeCount; }

void nodeEffStopNodeEffects(Chara* model) {
    if (!model) return;
    if (IEventCharaEffects* fx = EventCharaEffects::getService()) fx->endNodeEffect(*model, -1, IEventCharaEffects::kStop);
}

}  // namespace

// ============================================================ node effect groups

void BtlChara::addSkillNodeEffGroup(std::int32_t group, std::int32_t node, const NodeEffectRequest* effect) {
    if (!skillNodeEffOn) {
        if (parent) parent->addSkillNodeEffGroup(group, node, effect);
        return;
    }
    if (!nodeEffValidGroup(group) || !effect) return;
    std::vector<BtlChara*> members;
    damageData->collectTargets(members);
    if (isEffectRowActive(group)) deleteSkillNodeEffGroupAll(group);
    std::int32_t next = 0;
    for (BtlChara* member : members) {
        if (next >= kNodeCount) break;
        if (!member) {
            gamediag::assertion(kNodeEffSource, 0, "BtlChara::addSkillNodeEffGroup");
            continue;
        }
        if (!member->isFighter() || !member->isAlive()) continue;
        if (member->isParty() && !member->getFlag(btl::STATE_ON_FIELD)) continue;
        BtlChara* dummy = nodeEffCharaServices().getBC(nodeEffCharaServices().addDummyChara());
        if (!dummy || !dummy->getChara()) {
            gamediag::assertion(kNodeEffSource, 0, "BtlChara::addSkillNodeEffGroup");
            if (dummy) nodeEffCharaServices().removeChara(dummy);
            continue;
        }
        NodeEffectRequest request = *effect;
        request.node = 0;
        if (IEventCharaEffects* fx = EventCharaEffects::getService()) fx->addNodeEffect(*dummy->getChara(), request);
        if (Chara* model = member->getChara()) model->addChildNodeChara(node, dummy->getChara());
        skillNodeEff[group][next] = {member, dummy};
        skillNodeActive[group][next] = 1;
        ++next;
    }
}

void BtlChara::deleteSkillNodeEffGroup(std::int32_t group, std::int32_t node) {
    if (!skillNodeEffOn || !nodeEffValidGroup(group) || !nodeEffValidNode(node) || !skillNodeActive[group][node])
        return;
    SkillNodePair& pair = skillNodeEff[group][node];
    if (pair.member || pair.dummy) {
        if (!pair.member || !pair.dummy) gamediag::assertion(kNodeEffSource, 0, "BtlChara::deleteSkillNodeEffGroup");
        if (pair.dummy) {
            Chara* dummyModel = pair.dummy->getChara();
            nodeEffStopNodeEffects(dummyModel);
            if (pair.member && dummyModel)
                if (Chara* memberModel = pair.member->getChara()) memberModel->removeChildNodeChara(dummyModel);
            nodeEffCharaServices().removeChara(pair.dummy);
        }
    }
    pair = {};
    skillNodeActive[group][node] = 0;
}

void BtlChara::deleteSkillNodeEffGroupAll(std::int32_t group) {
    if (!nodeEffValidGroup(group)) return;
    for (std::int32_t node = 0; node < kNodeCount; ++node) deleteSkillNodeEffGroup(group, node);
}

void BtlChara::deleteAllSkillNodeEffGroups() {
    if (!skillNodeEffOn) return;
    for (std::int32_t group = 0; group < kNodeGroupCount; ++group) deleteSkillNodeEffGroupAll(group);
}

void BtlChara::removeSkillNodeEffMember(const BtlChara* member) {
    if (!member || !member->isFighter()) return;
    for (std::int32_t group = 0; group < kNodeGroupCount; ++group)
        for (std::int32_t node = 0; node < kNodeCount; ++node)
            if (skillNodeActive[group][node] && skillNodeEff[group][node].member == member)
                deleteSkillNodeEffGroup(group, node);
}

BtlChara* BtlChara::getSkillNodeMember(std::int32_t group, std::int32_t node) const {
    return nodeEffValidGroup(group) && nodeEffValidNode(node) ? skillNodeEff[group][node].member : nullptr;
}

BtlChara* BtlChara::getSkillNodeDummy(std::int32_t group, std::int32_t node) const {
    return nodeEffValidGroup(group) && nodeEffValidNode(node) ? skillNodeEff[group][node].dummy : nullptr;
}

bool BtlChara::isSkillNodePresent(std::int32_t group, std::int32_t node) const {
    return nodeEffValidGroup(group) && nodeEffValidNode(node) && skillNodeActive[group][node] != 0;
}

void BtlChara::spawnNodeEffects(std::int32_t group, std::int32_t effect, std::int32_t node, const float offset[3],
                                float scale, const float rotation[3], const float scaleVector[3],
                                const float colour[3], float alpha) {
    (void)node;
    (void)scale;
    (void)scaleVector;
    (void)colour;
    (void)alpha;
    if (!nodeEffValidGroup(group)) return;
    if (parent) {
        parent->spawnNodeEffects(group, effect, node, offset, scale, rotation, scaleVector, colour, alpha);
        return;
    }
    std::vector<BtlChara*> members;
    damageData->collectTargets(members);
    const std::size_t count = std::min<std::size_t>(members.size(), kNodeCount);
    for (std::size_t i = 0; i < count; ++i) {
        BtlChara* member = members[i];
        Chara* model = member ? member->getChara() : nullptr;
        if (!model || !model->visible) continue;
        const Vector4 at = model->getPosOffset(node);
        const float pos[3] = {at.x + (offset ? offset[0] : 0.0f), at.y + (offset ? offset[1] : 0.0f),
                              at.z + (offset ? offset[2] : 0.0f)};
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        skillNodeEffectIds[group][i] =
            std::int32_t(nodeEffActionServices().playEffect(effect, pos, rotation ? rotation : zero));
    }
}

void BtlChara::releaseNodeEffects(std::int32_t group) {
    if (!nodeEffValidGroup(group)) return;
    BtlChara* top = this;
    while (top->parent) top = top->parent;
    for (std::int32_t& handle : top->skillNodeEffectIds[group]) {
        if (handle != -1) nodeEffActionServices().stopEffect(std::uint32_t(handle));
        handle = -1;
    }
}

std::int32_t BtlChara::getNodeEffectHandle(std::int32_t group, std::int32_t member) const {
    return nodeEffValidGroup(group) && nodeEffValidNode(member) ? skillNodeEffectIds[group][member] : -1;
}

// ============================================================ resident effects

void BtlChara::setupResidentEffects() {
    const BtlXml* tables = BtlXml::peekInstance();
    const BtlAttachCharaData* row = tables ? tables->getAttachCharaData(getCharaId()) : nullptr;
    for (std::int32_t index = 0; index < kResidentCount && tables && row && chara; ++index) {
        if (residentObjects[index]) continue;
        const BtlAttachEffData* eff = tables->getAttachEffData(index);
        if (!eff || eff->effNo < 0 || !(row->scale[index] > 0.0f)) continue;
        auto object = std::make_unique<ResidentEffect>();
        object->effect = eff->effNo;
        const float modelAxes[3] = {chara->scale.x, chara->scale.y, chara->scale.z};
        for (int axis = 0; axis < 3; ++axis)
            object->scale[axis] = modelAxes[axis] != 0.0f ? row->scale[index] / modelAxes[axis] : row->scale[index];
        residentObjects[index] = std::move(object);
        residentPlayed[index] = 0;
    }
    setupCoreEffect();
}

const BtlChara::ResidentEffect* BtlChara::getResidentEffect(std::int32_t index) const {
    return index >= 0 && index < kResidentCount ? residentObjects[index].get() : nullptr;
}

void BtlChara::playResidentEffect(std::int32_t index) {
    if (index < 0 || index >= kResidentCount || !residentObjects[index]) return;
    ResidentEffect& object = *residentObjects[index];
    if (effectsShown) {
        if (residentEffects[index] != kNodeEffNoHandle) nodeEffActionServices().stopEffect(residentEffects[index]);
        float pos[3] = {homePos[0], homePos[1], homePos[2]};
        if (chara) {
            const Vector4 at = chara->getPosOffset(object.node);
            pos[0] = at.x + object.offset[0];
            pos[1] = at.y + object.offset[1];
            pos[2] = at.z + object.offset[2];
        }
        residentEffects[index] = nodeEffActionServices().playEffect(object.effect, pos, defaultRotation);
        object.bound = true;
    }
    residentPlayed[index] = 1;
}

void BtlChara::rebindResidentEffect(std::int32_t index) {
    if (index < 0 || index >= kResidentCount || !residentObjects[index]) return;
    // The live instance keeps its place; the object takes it up again and
    // is no longer counted as played.
    residentObjects[index]->bound = residentEffects[index] != kNodeEffNoHandle;
    residentPlayed[index] = 0;
}

void BtlChara::destroyResidentEffects() {
    for (std::int32_t index = 0; index < kResidentCount; ++index) {
        if (!residentObjects[index]) continue;
        if (residentEffects[index] != kNodeEffNoHandle) nodeEffActionServices().stopEffect(residentEffects[index]);
        residentEffects[index] = kNodeEffNoHandle;
        residentObjects[index].reset();
        residentPlayed[index] = 0;
    }
    destroyCoreEffect();
}

BtlChara::ResidentEffect* BtlChara::createCoreEffect() {
    if (!coreEffect) coreEffect = std::make_unique<ResidentEffect>();
    return coreEffect.get();
}

void BtlChara::destroyCoreEffect() { coreEffect.reset(); }

// ============================================================ event effects

void BtlChara::stopAllEventEffects() {
    for (std::uint32_t& handle : eventEffectIds) {
        if (handle != kNodeEffNoHandle) nodeEffActionServices().stopEffect(handle);
        handle = kNodeEffNoHandle;
    }
    nodeEffStopNodeEffects(chara);
    for (BtlChara* child : children)
        if (child) child->stopAllEventEffects();
    deleteAllSkillNodeEffGroups();
}

void BtlChara::releaseEndedEventEffects() {
    for (std::uint32_t& handle : eventEffectIds) {
        if (handle == kNodeEffNoHandle || nodeEffActionServices().isEffectAlive(handle)) continue;
        nodeEffActionServices().stopEffect(handle);
        handle = kNodeEffNoHandle;
    }
    nodeEffStopNodeEffects(chara);
}

// ============================================================ damage reaction, accessory

void BtlChara::reactToDamage() {
    if (!isParty()) return;
    BtlCharaPositionCoordinator(battle, this).playImpact();
    nodeEffCharaServices().playSE(kNodeEffDamageSe);
    std::int32_t front[4] = {-1, -1, -1, -1};
    if (BtlCharaMgr* mgr = battle ? battle->getCharaMgr() : nullptr)
        for (std::int32_t position = 0; position < 4; ++position)
            front[position] = mgr->getPartyMemberAtPosition(position);
    AchievementManager::getInstance()->reportPartyDamaged(front);
}

void BtlChara::attachPlayerAccessory() {
    if (!chara || chara->getCharaId() != 0 || !battle || !battle->getGlobal().playerFlag) return;
    if (!accessoryChara) {
        accessoryChara = std::make_unique<Chara>();
        accessoryChara->setCharaId(kAccessoryTag);
    }
    // A model without the accessory node carries it at node 0.
    const std::int32_t node = std::max(chara->findNode(kNodeEffAccessoryNode), 0);
    chara->addChildNodeChara(node, accessoryChara.get());
    accessoryChara->setVisible(true, 0);
    for (const auto& entry : chara->nodeChildren) {
        if (!entry.second || entry.second->getCharaId() != kAccessoryTag) continue;
        NodeEffectRequest request;
        request.node = 0;
        request.effect = kAccessoryEffect;
        if (IEventCharaEffects* fx = EventCharaEffects::getService()) fx->addNodeEffect(*entry.second, request);
        break;
    }
}

void BtlChara::destroyAccessory() {
    if (!accessoryChara) return;
    if (chara) chara->removeChildNodeChara(accessoryChara.get());
    accessoryChara.reset();
}

// ============================================================ performances

void BtlChara::startSkillPerformance(std::int32_t skill, std::int32_t a, const char* path) {
    if (BtlExecMacro::programSkill(btlId, skill, a, path)) return;
    BtlExecMacro::skill(getBtlCharaType(), getCharaIndex(), skill, getMonsterIndex(), nullptr, false);
}

void BtlChara::startItemEffectPerformance(const ItemUnit* item, const char* path, bool wait, bool itemRush) {
    BtlExecMacro::itemEffectMacroDirect(item, 0, path, wait, itemRush);
}

ItemUnit& BtlChara::getUseItem() {
    if (!useItem) useItem = std::make_unique<ItemUnit>();
    return *useItem;
}
