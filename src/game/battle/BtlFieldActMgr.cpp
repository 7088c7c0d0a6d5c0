#include "game/battle/BtlFieldActMgr.h"

#include "engine/core/Random.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlDamageMgr.h"

namespace {
// Everyone on the field, whatever their state, loses the act's statuses.
constexpr std::int32_t kFieldActEveryoneGroup = 26;
}  // namespace

BtlFieldActMgr::BtlFieldActMgr(GameModeBattle* battle, BtlDamageMgr* damageMgr)
    : battle_(battle), damageMgr_(damageMgr) {}

BtlFieldActMgr::~BtlFieldActMgr() = default;

void BtlFieldActMgr::requestFieldAct(std::int32_t kind) {
    if (isSuspended())
        pendingKind_ = kind;
    else
        requestedKind_ = kind;
}

void BtlFieldActMgr::runRecord() { damage_.advanceHit(0, 0, 1.0f); }

void BtlFieldActMgr::applyRequestedFieldAct() {
    if (requestedKind_ == -1) return;
    startFieldAct(requestedKind_);
    runRecord();
    running_ = 0;
    requestedKind_ = -1;
}

void BtlFieldActMgr::runFieldAct() { runRecord(); }

void BtlFieldActMgr::addActStatus(std::uint32_t statusId) {
    if (!act_) return;
    for (std::uint32_t id : act_->actStatuses)
        if (id == statusId) return;
    act_->actStatuses.push_back(statusId);
}

void BtlFieldActMgr::startFieldAct(std::int32_t kind) {
    endFieldAct();
    // The act's source is the character being updated when it starts.
    const BtlChara* source = BtlCharaMgr::getCurrentChara();
    damage_.set(BtlDamageData::KIND_SKILL_BY_ID, kind, source ? source->getBtlId() : -1, -1, -1, 1, -1);
    damage_.minusOne[0] = 0;
    damage_.minusOne[1] = 1;
    if (damageMgr_) damageMgr_->setData(damage_);
    running_ = 1;
    act_ = std::make_unique<Act>();
    act_->kind = std::uint32_t(kind);
}

void BtlFieldActMgr::endFieldAct() {
    if (!act_) return;
    if (BtlCharaMgr* charas = battle_ ? battle_->getCharaMgr() : nullptr) {
        std::vector<BtlChara*> everyone;
        charas->collectCharaList(everyone, kFieldActEveryoneGroup, 0);
        for (std::uint32_t id : act_->actStatuses)
            for (BtlChara* c : everyone) c->removeStatusB(std::int32_t(id));
    }
    act_.reset();
}

void BtlFieldActMgr::suspendFieldActs(const void* holder, std::int32_t count) {
    holder_ = holder;
    holdCount_ = count;
    if (act_) {
        pendingKind_ = std::int32_t(act_->kind);
        if (holder) endFieldAct();
    }
}

void BtlFieldActMgr::countDownSuspend(const void* holder) {
    if (holder_ != holder && !holder) return;
    if (--holdCount_ > 0) return;
    holder_ = nullptr;
    if (pendingKind_ == -1) return;
    requestedKind_ = pendingKind_;
    startFieldAct(requestedKind_);
    runRecord();
    running_ = 0;
    requestedKind_ = -1;
}

void BtlFieldActMgr::setRandomFieldAct() {
    std::int32_t kind;
    if (act_) {
        kind = (std::int32_t(act_->kind) + 1) % kActKinds;
        endFieldAct();
    } else {
        kind = randRaw() % kActKinds;
    }
    requestFieldAct(kind);
}
