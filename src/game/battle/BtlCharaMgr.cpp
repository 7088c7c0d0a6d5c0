#include "game/battle/BtlCharaMgr.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaEffect.h"
#include "game/battle/BtlCharaFieldPointMove.h"
#include "game/battle/BtlCharaMonster.h"
#include "game/battle/BtlCharaParty.h"
#include "game/battle/BtlCharaShared.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/chara/Chara.h"
#include "game/effect/EventCharaEffectService.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/MonsterDataManager.h"

using btlshared::kCharaMgrSource;

namespace {
// Characters update on the job workers in parallel: each thread knows its own.
thread_local BtlChara* t_btlCharaMgrCurrent = nullptr;

constexpr std::int32_t kWorkerCount = 0;  // the framework's seven
constexpr std::size_t kStackSize = 0x10000;
constexpr std::uint32_t kSectionCapacity = 112;
constexpr std::int32_t kMaxMonsters = 3;

std::atomic<bool> g_useWorkers{false};

constexpr float kOrigin[3] = {0.0f, 0.0f, 0.0f};
constexpr float kFacingBack[3] = {0.0f, 3.14159274f, 0.0f};

// Sets the position (with placement) and keeps it as the home position.
void place(BtlChara* c, const float* position) {
    const float* p = position ? position : kOrigin;
    c->setPos(0, p, true);
    c->setHomePos(p);
}

bool isCompanion(std::int32_t kind) { return kind == 119 || kind == 121 || kind == 123; }
bool bringsCompanion(std::int32_t kind) { return kind == 118 || kind == 120 || kind == 122; }

}  // namespace

void BtlCharaMgr::setUseWorkers(bool on) { g_useWorkers = on; }
bool BtlCharaMgr::getUseWorkers() { return g_useWorkers; }

BtlCharaMgr::BtlCharaMgr(GameModeBattle* owner) : owner_(owner) {
    jobManager_ =
        new brisal::JobManager(kWorkerCount, kStackSize, "",
                               g_useWorkers ? brisal::JobRunMode::kWorkers : brisal::JobRunMode::kInline);
    section_ = brisal::createJobSection("Btl_Chara", kSectionCapacity);
    jobManager_->addSection(section_);
    const std::uint32_t jobs = jobManager_->getWorkerCount();
    for (std::uint32_t i = 0; i < jobs; ++i)
        addJob(section_, "animateChara", [this](const brisal::Job::Arg& arg) { return animateChara(arg); });
}

BtlCharaMgr::~BtlCharaMgr() {
    removeAllJobs();
    jobManager_->removeSection("Btl_Chara");
    section_ = nullptr;
    delete jobManager_;
    jobManager_ = nullptr;
    deleteAllChara();
}

// ============================================================ registry

bool BtlCharaMgr::registChara(BtlChara* chara) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (std::int32_t(registry_.size()) >= kMaxChara) {
        gamediag::assertion(kCharaMgrSource, 167, "BtlCharaMgr::registChara");
        return false;
    }
    registry_.push_back(chara);
    chara->setBtlId(getFreeID());
    return true;
}

std::int32_t BtlCharaMgr::getFreeID() const {
    bool used[kMaxChara] = {};
    for (const BtlChara* c : registry_) {
        const std::int32_t id = c->getBtlId();
        if (id >= 0 && id < kMaxChara) used[id] = true;
    }
    for (std::int32_t id = 0; id < kMaxChara; ++id)
        if (!used[id]) return id;
    gamediag::assertion(kCharaMgrSource, 657, "BtlCharaMgr::getFreeID");
    return -1;
}

bool BtlCharaMgr::isRegistered(const BtlChara* chara) const {
    return chara && std::find(registry_.begin(), registry_.end(), chara) != registry_.end();
}

void BtlCharaMgr::addRemoveListener(std::function<void(BtlChara*)> listener) {
    removeListeners_.push_back(std::move(listener));
}

void BtlCharaMgr::clearRefSlotCascade(std::uint32_t number) {
    if (number >= kRefActor && number < kRefActor + kRefSlotCount) {
        for (std::uint32_t n = number; n < kRefActor + kRefSlotCount; ++n) refSlots_[n - kRefActor] = nullptr;
    } else if (number >= kRefNumbered && number < kRefNumbered + kNumberedSlotCount) {
        numberedSlots_[number - kRefNumbered] = nullptr;
    }
}

// Everything that keeps a pointer to the character forgets it, so that a
// later character given the same ID is never mistaken for it.
void BtlCharaMgr::forgetChara(BtlChara* chara) {
    registry_.erase(std::remove(registry_.begin(), registry_.end(), chara), registry_.end());
    removeRequests_.erase(std::remove(removeRequests_.begin(), removeRequests_.end(), chara),
                          removeRequests_.end());
    chara->detachFromOwner();
    clearRefSlotCascade(getRefId(chara));
    for (BtlChara*& slot : refSlots_)
        if (slot == chara) slot = nullptr;
    for (BtlChara*& slot : numberedSlots_)
        if (slot == chara) slot = nullptr;
    for (BtlChara** role : {&dummy_, &leader_, &control_, &firstMonster_, &centerDummy_, &coreCrystal_,
                            &performActor_, &performPartner_, &nextForm_})
        if (*role == chara) *role = nullptr;
    for (BtlChara*& d : areaDummies_)
        if (d == chara) d = nullptr;
    for (BtlChara*& d : fieldPointDummies_)
        if (d == chara) d = nullptr;
    if (owner_) owner_->onCharaRemoved(chara);
    for (auto& listener : removeListeners_) listener(chara);
    for (BtlChara* other : registry_) {
        if (other->getCurrentTarget() == chara) other->setActionTgtDeadBcTiming(chara);
        if (other->getCurrentTarget() == chara) other->setCurrentTarget(nullptr);
        other->clearLinkedStatus(chara);
        other->forgetChara(chara);
    }
}

BtlChara* BtlCharaMgr::findByCharaIndex(std::int32_t charaIndex) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return getBCByCharaId(charaIndex);
}

BtlChara* BtlCharaMgr::findReserveChara() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (BtlChara* c : registry_)
        if (c->getFlag(btl::STATE_HELD_BACK)) return c;
    return nullptr;
}

void BtlCharaMgr::removeChara(BtlChara* chara) {
    if (!chara) return;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    forgetChara(chara);
    delete chara;
}

void BtlCharaMgr::removeCharaByRef(std::uint32_t number) {
    if (BtlChara* c = getBCByRefId(number)) {
        clearRefSlotCascade(number);
        removeChara(c);
        return;
    }
    if (BtlChara* c = getBCByCharaId(std::int32_t(number))) removeChara(c);
}

void BtlCharaMgr::requestRemove(BtlChara* chara) {
    if (!chara || isRemoveRequested(chara)) return;
    removeRequests_.push_back(chara);
}

bool BtlCharaMgr::isRemoveRequested(const BtlChara* chara) const {
    return std::find(removeRequests_.begin(), removeRequests_.end(), chara) != removeRequests_.end();
}

void BtlCharaMgr::flushRemoveRequests() {
    while (!removeRequests_.empty()) {
        BtlChara* c = removeRequests_.front();
        removeRequests_.erase(removeRequests_.begin());
        if (isRegistered(c)) removeChara(c);
    }
}

void BtlCharaMgr::deleteAllChara() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (BtlChara* c : registry_) c->clearEffectSlots();
    while (!registry_.empty()) removeChara(registry_.back());
    removeRequests_.clear();
}

void BtlCharaMgr::removeFinishedEffects() {
    std::vector<BtlChara*> finished;
    for (BtlChara* c : registry_)
        if (c->getBtlCharaType() == 2 && c != coreCrystal_ && static_cast<BtlCharaEffect*>(c)->isTemporary())
            finished.push_back(c);
    for (BtlChara* c : finished)
        if (isRegistered(c)) removeChara(c);
    for (BtlChara*& slot : numberedSlots_) slot = nullptr;
}

void BtlCharaMgr::removeAllMonsters() {
    std::vector<BtlChara*> monsters;
    for (BtlChara* c : registry_)
        if (c->getBtlCharaType() == 1 && !c->getFlag(btl::STATE_HELD_BACK)) monsters.push_back(c);
    for (BtlChara* c : monsters)
        if (isRegistered(c)) removeChara(c);
}

// ============================================================ party changes

void BtlCharaMgr::changeChara(BtlChara* a, BtlChara* b, bool keepControl) {
    if (!a || !b) return;
    BtlChara* out = a->getFlag(btl::STATE_ON_FIELD) ? a : b;
    BtlChara* in = out == a ? b : a;
    out->setFlag(btl::STATE_ON_FIELD, false);
    in->setFlag(btl::STATE_ON_FIELD, true);
    const std::int32_t slot = out->getPartySlot();
    out->setPartySlot(in->getPartySlot());
    in->setPartySlot(slot);
    float outHome[3];
    float inHome[3];
    std::copy(out->getHomePos(), out->getHomePos() + 3, outHome);
    std::copy(in->getHomePos(), in->getHomePos() + 3, inHome);
    place(out, inHome);
    place(in, outHome);
    if (owner_) owner_->setSquad(owner_->findSquadPoint(out), in);
    if (refSlots_[0] == out) refSlots_[0] = in;
    if (BtlChara* target = out->getCurrentTarget()) in->setActionTgtDirect(target, true);
    for (BtlChara* c : registry_)
        if (c->getBtlCharaType() == 1 && c->getCurrentTarget() == out) c->setActionTgtDirect(in, true);
    if (control_ == out) control_ = in;
    // The command manager follows when it commanded the one leaving.
    if (BtlCommandMgr* commands = owner_ ? owner_->getCommandMgr() : nullptr)
        if (commands->getControlChara() == out) commands->changeControlBC(in, false, keepControl);
    if (out->getRawParam(btl::PARAM_BREAK) <= 0) {
        gamediag::assertion(kCharaMgrSource, 1978, "BtlCharaMgr::changeChara");
        out->setBreak(false);
    }
    out->setDispTimer(500.0f);
    out->setFlag(btl::STATE_PARTY_TURN, false);
}

void BtlCharaMgr::setMoveValueAll(bool value) {
    for (BtlChara* c : registry_)
        if (BtlCharaFieldPointMove* move = c->getFieldPointMove(); move && (c->isParty() || c->isMonster()))
            move->setEnabled(value);
}

void BtlCharaMgr::stopAllEffects() {
    if (!owner_ || !owner_->isStageShown()) return;
    IEventCharaEffects* fx = EventCharaEffects::getService();
    if (!fx) return;
    for (BtlChara* c : registry_)
        if (Chara* model = c->getChara()) fx->stopCharaEffects(*model, 0, -1.0f, -1.0f);
}

void BtlCharaMgr::changeSquad(std::int32_t pointA, std::int32_t pointB) {
    if (!owner_) return;
    BtlChara* onA = owner_->getSquad(pointA);
    BtlChara* onB = owner_->getSquad(pointB);
    owner_->setSquad(pointA, nullptr);
    owner_->setSquad(pointB, nullptr);
    owner_->setSquad(pointB, onA);
    owner_->setSquad(pointA, onB);
    // The characters walk to their new home positions.
    if (onA) {
        const BtlChara* marker = getFieldPointBC(pointB);
        if (!marker) gamediag::assertion(kCharaMgrSource, 2004, "BtlCharaMgr::changeSquad");
        onA->setHomePos(marker ? marker->getHomePos() : kOrigin);
    }
    if (onB) {
        const BtlChara* marker = getFieldPointBC(pointA);
        if (!marker) gamediag::assertion(kCharaMgrSource, 2010, "BtlCharaMgr::changeSquad");
        onB->setHomePos(marker ? marker->getHomePos() : kOrigin);
    }
    calcParamAll(0);
}

// ============================================================ frame

bool BtlCharaMgr::animate(float dt) {
    flushRemoveRequests();
    BtlCharaActionMgr::clearPerformanceStarted();
    claim_ = 0;
    jobManager_->execute(dt);
    return true;
}

bool BtlCharaMgr::animateChara(const brisal::Job::Arg& arg) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::int32_t count = std::int32_t(registry_.size());
    for (;;) {
        const std::int32_t i = claim_.fetch_add(1);
        if (i < 0 || i >= count) break;
        t_btlCharaMgrCurrent = registry_[std::size_t(i)];
        registry_[std::size_t(i)]->update(arg.timeStep);
        t_btlCharaMgrCurrent = nullptr;
    }
    return false;
}

BtlChara* BtlCharaMgr::getCurrentChara() { return t_btlCharaMgrCurrent; }

bool BtlCharaMgr::isAllReady() {
    bool all = true;
    for (BtlChara* c : registry_)
        if (!c->asyncAttach()) all = false;
    return all;
}

// ============================================================ creation

std::int32_t BtlCharaMgr::addDummy(const float* position) {
    if (std::int32_t(registry_.size()) >= kMaxChara) {
        gamediag::assertion(kCharaMgrSource, 556, "BtlCharaMgr::addDummy");
        return -1;
    }
    auto* c = new BtlCharaDummy(owner_);
    registChara(c);
    c->setNameStrId(kDummyNameId);
    place(c, position);
    return c->getBtlId();
}

std::int32_t BtlCharaMgr::addEffect(std::int32_t effectId, const float* position) {
    if (std::int32_t(registry_.size()) >= kMaxChara) {
        gamediag::assertion(kCharaMgrSource, 523, "BtlCharaMgr::addEffect");
        return -1;
    }
    auto* c = new BtlCharaEffect(owner_, effectId);
    registChara(c);
    c->setNameStrId(kEffectNameId);
    place(c, position);
    if (Chara* model = c->getChara(); model && owner_ && owner_->isStageShown()) {
        // The effect's own motion runs in a loop for as long as it lives.
        model->setLoop(true);
        model->setMotionSpeed(1.0f);
        model->setFrameRange(-1.0f, -1.0f);
        model->playMotion(0, -1, 0.0f);
    }
    return c->getBtlId();
}

void BtlCharaMgr::addCoreCrystalBC() {
    coreCrystal_ = getBC(addEffect(kCoreCrystalEffect));
    if (!coreCrystal_) {
        gamediag::assertion(kCharaMgrSource, 614, "BtlCharaMgr::addCoreCrystalBC");
        return;
    }
    if (coreCrystal_->getBtlCharaType() != 2) {
        gamediag::assertion(kCharaMgrSource, 615, "BtlCharaMgr::addCoreCrystalBC");
        return;
    }
    static_cast<BtlCharaEffect*>(coreCrystal_)->setTemporary(false);
    coreCrystal_->setDisp(false);
}

void BtlCharaMgr::addAreaDummies() {
    for (std::int32_t area = 0; area < 6; ++area) {
        float pos[3];
        GameModeBattle::getAreaPos(area, pos);
        areaDummies_[area] = getBC(addDummy(pos));
        if (areaDummies_[area]) areaDummies_[area]->setRot(0, kFacingBack);
    }
}

void BtlCharaMgr::addFieldPointDummies() {
    for (std::int32_t point = 0; point < 19; ++point) {
        float pos[3];
        GameModeBattle::getFieldPointPos(point, pos);
        fieldPointDummies_[point] = getBC(addDummy(pos));
        if (fieldPointDummies_[point]) fieldPointDummies_[point]->setRot(0, kFacingBack);
    }
}

void BtlCharaMgr::addCenterDummy() { centerDummy_ = getBC(addDummy()); }

std::int32_t BtlCharaMgr::addParty(std::int32_t memberId, std::int32_t squadSlot) {
    if (std::int32_t(registry_.size()) >= kMaxChara) {
        gamediag::assertion(kCharaMgrSource, 349, "BtlCharaMgr::addParty");
        return -1;
    }
    const bool front = squadSlot < 3;
    std::int32_t position = 3;
    if (front) {
        position = 0;
        for (const BtlChara* c : registry_)
            if (c->getBtlCharaType() == 0 && c->isMatchStateMask(btl::MASK_ON_FIELD)) ++position;
        if (position >= 4) gamediag::assertion(kCharaMgrSource, 363, "BtlCharaMgr::addParty");
    } else if (getPartyAtPosition(3)) {
        gamediag::assertion(kCharaMgrSource, 360, "BtlCharaMgr::addParty");
    }
    auto* c = new BtlCharaParty(owner_, memberId);
    registChara(c);
    std::int32_t point = -1;
    if (front && owner_) {
        point = owner_->getInitSettingPoint(squadSlot, 0);
        if (point >= 0) owner_->setSquad(point, c);
    }
    if (owner_ && owner_->isStageShown()) {
        const BtlChara* marker = point >= 0 ? fieldPointDummies_[point] : nullptr;
        place(c, marker ? marker->getHomePos() : nullptr);
        c->applyDefaultRot();
    }
    c->setPartySlot(position);
    c->setFlag(btl::STATE_ON_FIELD, front);
    if (!front) c->setDispTimer(500.0f);
    return c->getBtlId();
}

std::int32_t BtlCharaMgr::countTakingPartMonsters() const {
    std::int32_t n = 0;
    for (const BtlChara* c : registry_)
        if (c->getBtlCharaType() == 1 && c->getFlag(btl::STATE_ALIVE) && !c->getFlag(btl::STATE_HELD_BACK))
            ++n;
    return n;
}

std::int32_t BtlCharaMgr::addMonster(std::int32_t monsterIndex, std::int32_t levelIndex) {
    const std::int32_t count = countTakingPartMonsters();
    if (count >= kMaxMonsters) {
        gamediag::assertion(kCharaMgrSource, 420, "BtlCharaMgr::addMonster");
        return -1;
    }
    if (owner_ && !owner_->hasFreeTurnSlot(1)) return -1;
    auto* c = new BtlCharaMonster(owner_, monsterIndex, levelIndex);
    if (!registChara(c)) {
        delete c;
        return -1;
    }
    if (isCompanion(monsterIndex) && countChara(1, 0) > 1) {
        // A companion that joins a fight already under way waits outside it.
        c->setFlag(btl::STATE_HELD_BACK, true);
        c->setDisp(false);
    } else {
        const std::int32_t point = owner_ ? owner_->getInitSettingPoint(count, 1) : -1;
        if (point == -1) gamediag::assertion(kCharaMgrSource, 462, "BtlCharaMgr::addMonster");
        c->setFlag(btl::STATE_ON_FIELD, true);
        if (owner_ && point >= 0) owner_->setSquad(point, c);
        if (owner_ && owner_->isStageShown()) {
            const BtlChara* marker = point >= 0 ? fieldPointDummies_[point] : nullptr;
            place(c, marker ? marker->getHomePos() : nullptr);
            c->applyDefaultRot();
        }
    }
    const std::int32_t id = c->getBtlId();
    if (bringsCompanion(monsterIndex)) {
        const std::int32_t companion = monsterIndex + 1;
        const std::int32_t level =
            MonsterDataManager::isValidStatus(std::uint32_t(companion), levelIndex) ? levelIndex : 0;
        addMonster(companion, level);
    }
    return id;
}

std::int32_t BtlCharaMgr::addMonsterSummon(std::int32_t monsterIndex, std::int32_t levelIndex) {
    float pos[3];
    if (!owner_ || !owner_->findSummonPosition(monsterIndex, pos)) return -1;
    const std::int32_t id = addMonster(monsterIndex, levelIndex);
    if (BtlChara* c = getBC(id)) c->setHomePos(pos);
    return id;
}

void BtlCharaMgr::finishSetup() {
    assignMonsterSuffixes();
    calcPartyMaxParams();
}

// ============================================================ references

void BtlCharaMgr::setRefChara(std::uint32_t number, BtlChara* chara) {
    if (number >= kRefActor && number < kRefActor + kRefSlotCount)
        refSlots_[number - kRefActor] = chara;
    else if (number >= kRefNumbered && number < kRefNumbered + kNumberedSlotCount)
        numberedSlots_[number - kRefNumbered] = chara;
}

BtlChara* BtlCharaMgr::getBC(std::int32_t managerId) const {
    if (managerId < 0) return nullptr;
    for (BtlChara* c : registry_)
        if (c->getBtlId() == managerId) return c;
    return nullptr;
}

BtlChara* BtlCharaMgr::getBCByRefId(std::uint32_t number) const {
    auto registered = [&](BtlChara* c) { return isRegistered(c) ? c : nullptr; };
    if (number >= kRefActor && number < kRefActor + kRefSlotCount && refSlots_[number - kRefActor])
        return registered(refSlots_[number - kRefActor]);
    if (number == kRefControl) return registered(control_);
    if (number >= kRefNumbered && number < kRefNumbered + kNumberedSlotCount) {
        const std::int32_t slot = std::int32_t(number - kRefNumbered) + refBase_;
        if (slot < 0 || slot >= kNumberedSlotCount) return nullptr;
        return registered(numberedSlots_[slot]);
    }
    if (number >= kRefChild && number < kRefChild + btl::kChildCount) {
        BtlChara* actor = registered(refSlots_[0]);
        return actor ? registered(actor->getChild(std::int32_t(number - kRefChild))) : nullptr;
    }
    return nullptr;
}

std::uint32_t BtlCharaMgr::getRefId(const BtlChara* chara) const {
    if (!chara) return 0xFFFFFFFFu;
    for (std::int32_t i = 0; i < kRefSlotCount; ++i)
        if (refSlots_[i] == chara) return kRefActor + std::uint32_t(i);
    if (control_ == chara) return kRefControl;
    for (std::int32_t i = 0; i < kNumberedSlotCount; ++i)
        if (numberedSlots_[i] == chara) return kRefNumbered + std::uint32_t(i);
    return std::uint32_t(chara->getCharaId());
}

std::int32_t BtlCharaMgr::getCharaIdByRef(std::uint32_t number) const {
    const BtlChara* c = getBCByRefId(number);
    return c ? c->getCharaId() : std::int32_t(number);
}

std::int32_t BtlCharaMgr::getIndexByRef(std::uint32_t number) const {
    if (const BtlChara* c = getBCByRefId(number)) return c->getBtlId();
    if (const BtlChara* c = getBCByCharaId(std::int32_t(number))) return c->getBtlId();
    return -1;
}

BtlChara* BtlCharaMgr::getBCByCharaId(std::int32_t charaId) const {
    for (BtlChara* c : registry_)
        if (c->getCharaId() == charaId && charaId != -1) return c;
    return nullptr;
}

BtlChara* BtlCharaMgr::getAreaBC(std::int32_t area) const {
    if (area < 0 || area >= 6) {
        gamediag::assertion(kCharaMgrSource, 2096, "BtlCharaMgr::getAreaBC");
        return nullptr;
    }
    return areaDummies_[area];
}

BtlChara* BtlCharaMgr::getFieldPointBC(std::int32_t point) const {
    if (point < 0 || point >= 19) {
        gamediag::assertion(kCharaMgrSource, 2107, "BtlCharaMgr::getFieldPointBC");
        return nullptr;
    }
    return fieldPointDummies_[point];
}

BtlChara* BtlCharaMgr::getPartyAtPosition(std::int32_t position) const {
    for (BtlChara* c : registry_)
        if (c->getBtlCharaType() == 0 && c->getPartySlot() == position) return c;
    return nullptr;
}

std::int32_t BtlCharaMgr::getPartyMemberAtPosition(std::int32_t position) const {
    const BtlChara* c = getPartyAtPosition(position);
    return c ? c->getCharaIndex() : -1;
}

BtlChara* BtlCharaMgr::getFirstTakenOut() const {
    for (BtlChara* c : registry_)
        if (c->getFlag(btl::STATE_HELD_BACK)) return c;
    return nullptr;
}

bool BtlCharaMgr::isAnyReservedHandled(std::int32_t kind) {
    // A copy: carrying out an action may add or remove characters.
    const std::vector<BtlChara*> charas = registry_;
    for (BtlChara* c : charas)
        if (isRegistered(c) && c->execReservedAction(kind)) return true;
    return false;
}

bool BtlCharaMgr::isCharaAlive(std::int32_t charaId) const {
    for (const BtlChara* c : registry_)
        if (c->getCharaId() == charaId && c->getFlag(btl::STATE_ALIVE)) return true;
    return false;
}
