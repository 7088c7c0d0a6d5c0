#include "game/battle/BtlTurnMgr.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/SkillUtil.h"
#include "game/battle/hud/BtlHudTurn.h"
#include "game/data/GameDiag.h"
#include "game/item/ItemUnit.h"

namespace {

constexpr const char* kMgrSource = "Src\\BtlTurnMgr";

// Difficulty rows 0..4: monster time scale and initial wait bonus.
constexpr float kEnemyTimeScale[5] = {0.7f, 1.0f, 1.0f, 1.0f, 1.5f};
constexpr float kEnemyWaitBonus[5] = {100.0f, 0.0f, 0.0f, 0.0f, 0.0f};

bool isLivingMonster(const BtlChara* c) {
    return c->isMonster() && c->getFlag(btl::STATE_ALIVE) && !c->getFlag(btl::STATE_HELD_BACK);
}

}  // namespace

BtlTurnMgr::BtlTurnMgr(GameModeBattle* battle) : battle_(battle) { turns_.reserve(8); }

BtlTurnMgr::~BtlTurnMgr() { clear(); }

BtlTurnLinks& BtlTurnMgr::links() {
    static BtlTurnLinks neutral;
    return links_ ? *links_ : neutral;
}

BtlChara* BtlTurnMgr::findChara(std::int32_t id) const { return charaMgr_ && id >= 0 ? charaMgr_->getBC(id) : nullptr; }

void BtlTurnMgr::clear() { turns_.clear(); }

void BtlTurnMgr::initHud(BtlHudTurn* hud) {
    hud_ = hud;
    for (auto& t : turns_) t->hud = hud;
}

std::int32_t BtlTurnMgr::countRow(bool partyRow) const {
    std::int32_t n = 0;
    for (const auto& t : turns_)
        if ((t->partyRow != 0) == partyRow) ++n;
    return n;
}

BtlTurn* BtlTurnMgr::createEntry(bool partyRow, BtlChara* chara, float wait) {
    const std::int32_t card = countRow(partyRow);
    auto t = std::make_unique<BtlTurn>(this, hud_, partyRow, card, false, chara ? chara->getCharaIndex() : -1,
                                       wait, chara ? chara->getBtlId() : -1,
                                       chara ? chara->getSameKindIndex() : -1);
    turns_.push_back(std::move(t));
    return turns_.back().get();
}

// ------------------------------------------------------------ init

void BtlTurnMgr::init(BtlCharaMgr* charaMgr, BtlInit* init) {
    (void)init;
    clear();
    if (charaMgr) charaMgr_ = charaMgr;
    enemyWaitBonus_ = 0.0f;
    enemyTimeScale_ = 1.0f;
    if (links().isOrdinaryBattle()) {
        const std::int32_t d = std::clamp(links().getDifficulty(), 0, 4);
        enemyTimeScale_ = kEnemyTimeScale[d];
        enemyWaitBonus_ = kEnemyWaitBonus[d];
    }
    struct Initiative {
        std::int32_t value;
        BtlChara* chara;
    };
    std::vector<Initiative> order;
    const bool tutorial = links().isTutorialRunning();
    if (charaMgr_) {
        for (BtlChara* c : charaMgr_->getRegistry()) {
            if (!c || !c->isFighter() || !c->getFlag(btl::STATE_ON_FIELD) || c->getFlag(btl::STATE_HELD_BACK))
                continue;
            std::int32_t v = static_cast<std::int32_t>(static_cast<float>(c->getParam(btl::PARAM_SPD)) *
                                                       randRangeF(1.0f, 1.5f)) +
                             randRange(0, 100);
            v = std::clamp(v, 0, 999);
            if (c->getFlag(btl::STATE_FIRST) || (tutorial && c->isParty())) v = 1000;
            order.push_back({v, c});
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Initiative& a, const Initiative& b) { return a.value > b.value; });
    serialCounter_ = 0;
    std::int32_t k = 0;
    for (const Initiative& i : order) {
        BtlChara* c = i.chara;
        float wait = static_cast<float>(randRange(20, 60) + 100 * k);
        if (c->isMonster()) wait += enemyWaitBonus_;
        if (tutorial) {
            const float fixed = links().getTutorialFixWait(c);
            if (fixed > 0.0f) wait = fixed;
        }
        createEntry(c->isParty(), c, wait);
        if (c->isMonster()) c->updateMonsterGauge();
        ++k;
    }
    std::int32_t n = 0;
    for (bool row : {true, false})
        while (countRow(row) < kRowFill) {
            ++n;
            createEntry(row, nullptr, 50.0f * static_cast<float>(n) + 1.0f);
        }
    sortTurns();
    placeAll();
}

// ------------------------------------------------------------ frame

void BtlTurnMgr::updateCards(float dt) {
    for (auto& t : turns_) t->update(dt);
}

bool BtlTurnMgr::update(float dt, std::vector<Ready>& ready) {
    if (turns_.empty()) return false;
    advanceTime(dt);
    collectReadyTurn(ready);
    return true;
}

bool BtlTurnMgr::isActive(const BtlTurn* t) {
    if (t->isEmpty() || !t->chara || t->lockKind != -1) return false;
    if (t->isTimeCard()) return true;
    const BtlChara* c = t->chara;
    return c->getFlag(btl::STATE_ALIVE) && c->getRawParam(btl::PARAM_BREAK_DOWN) >= 1 && !c->hasStatus(0) &&
           !links().hasActionQueued(t->chara);
}

float BtlTurnMgr::getCommandTimeScale() {
    if (links().isOrdinaryBattle() && links().getDifficulty() == 0 && links().isCommandChoosing()) return 0.5f;
    return 1.0f;
}

float BtlTurnMgr::getBreakTimeScale(const BtlTurn* t, const BtlChara* c) const {
    if (t && !t->isTimeCard() && c && c->getRawParam(btl::PARAM_BREAK) < 1) return 0.75f;
    return 1.0f;
}

void BtlTurnMgr::advanceTime(float dt) {
    const float commandScale = getCommandTimeScale();
    for (auto& owned : turns_) {
        BtlTurn* t = owned.get();
        t->resolveChara();
        if (isActive(t)) {
            BtlChara* c = t->chara;
            const bool wasReady = t->wait <= 0.0f;
            float amount = -kWaitPerSecond * getBreakTimeScale(t, c) * commandScale * dt *
                           (c->isMonster() && !t->isTimeCard() ? enemyTimeScale_ : 1.0f);
            if (links().isFatalDriveCharging(c) || c->getFlag(btl::STATE_GUARD) || links().isEscapeChara(c))
                amount = 0.0f;
            t->addWait(amount);
            if (t->wait <= 0.0f && !t->isTimeCard()) {
                if (c->getRawParam(btl::PARAM_BREAK) < 1) {
                    c->setBreak(false);
                    t->addWait(100.0f);
                } else if (!wasReady) {
                    c->setFlag(btl::STATE_GUARD, false);
                    c->setFlag(btl::STATE_GUARD_WINDOW, false);
                    c->values().missed = 0;
                    c->values().avoided = 0;
                }
            }
        }
        if (t->isEmpty() && t->wait <= 0.0f) t->setWait(kMaxWait);
    }
    if (charaMgr_) {
        std::vector<BtlChara*> group;
        charaMgr_->collectCharaList(group, 26, 0);
        const float step = kWaitPerSecond * dt;
        for (BtlChara* c : group) {
            c->updateBattleTimers(step);
            c->updateBreak(step);
            c->advanceStatus(step);
            links().afterTimeStep(c);
        }
    }
    sortTurns();
    placeAll();
}

void BtlTurnMgr::collectReadyTurn(std::vector<Ready>& out) const {
    for (const auto& t : turns_)
        if (const_cast<BtlTurnMgr*>(this)->isActive(t.get()) && t->wait <= 0.0f) out.push_back({t->charaId, t->serial});
}

void BtlTurnMgr::sortTurns() {
    std::stable_sort(turns_.begin(), turns_.end(),
                     [](const std::unique_ptr<BtlTurn>& a, const std::unique_ptr<BtlTurn>& b) { return a->wait < b->wait; });
}

void BtlTurnMgr::placeAll() {
    for (auto& t : turns_) t->place();
}

// ------------------------------------------------------------ entries

bool BtlTurnMgr::isOwnEntry(const BtlTurn* t, bool anyKind) const {
    if (anyKind) return t->timeCardData == nullptr;
    return t->timeCardData == nullptr || t->getCardKind() == 3;
}

BtlTurn* BtlTurnMgr::getTurn(BtlChara* chara, bool timeCard, bool anyKind) const {
    if (!chara) {
        gamediag::assertion(kMgrSource, 1092, "BtlTurnMgr::getTurn");
        return nullptr;
    }
    for (const auto& t : turns_) {
        if (t->charaId != chara->getBtlId() || t->isEmpty()) continue;
        if (!timeCard && isOwnEntry(t.get(), anyKind)) return t.get();
        if (timeCard && t->timeCardData && (t->getCardKind() != 3 || anyKind)) return t.get();
    }
    return nullptr;
}

BtlTurn* BtlTurnMgr::getTurnBySerial(std::int32_t serial) const {
    for (const auto& t : turns_)
        if (t->serial == serial) return t.get();
    return nullptr;
}

std::int32_t BtlTurnMgr::getTurnSerial(BtlChara* chara, bool timeCard) const {
    const BtlTurn* t = getTurn(chara, timeCard);
    return t ? t->serial : -1;
}

bool BtlTurnMgr::isTimeCardSerial(std::int32_t serial) const {
    const BtlTurn* t = getTurnBySerial(serial);
    return t && t->timeCard != 0;
}

float BtlTurnMgr::getTurnWait(BtlChara* chara, bool timeCard) const {
    const BtlTurn* t = getTurn(chara, timeCard);
    return t ? t->wait : 0.0f;
}

void BtlTurnMgr::getTurnWaitPair(BtlChara* chara, float* wait, float* waitMax, bool timeCard) const {
    const BtlTurn* t = getTurn(chara, timeCard);
    *wait = t ? t->wait : 0.0f;
    *waitMax = t ? t->waitMax : 0.0f;
}

bool BtlTurnMgr::isTurnReady(BtlChara* chara) const {
    BtlTurn* t = getTurn(chara);
    return t && const_cast<BtlTurnMgr*>(this)->isActive(t) && t->wait <= 0.0f;
}

void BtlTurnMgr::addTurnWait(BtlChara* chara, float amount, bool reposition) {
    BtlTurn* t = chara ? getTurn(chara) : nullptr;
    if (!t || t->lockKind != -1) return;
    t->resolveChara();
    if (isActive(t) && chara->getRawParam(btl::PARAM_BREAK) >= 1 && t->wait <= 0.0f) return;
    t->addWait(amount);
    if (reposition) placeAll();
}

void BtlTurnMgr::advanceTurnWait(BtlChara* chara, float amount, bool reposition) {
    BtlTurn* t = chara ? getTurn(chara) : nullptr;
    if (!t) return;
    t->addWait(amount);
    if (reposition) placeAll();
}

void BtlTurnMgr::clearTurnWait(BtlChara* chara) {
    if (BtlTurn* t = chara ? getTurn(chara) : nullptr) t->setWait(0.0f);
}

void BtlTurnMgr::delayTurn(BtlChara* chara) {
    if (BtlTurn* t = chara ? getTurn(chara) : nullptr) t->addWait(10.0f);
}

void BtlTurnMgr::collectCharaTurns(std::vector<BtlTurn*>& out, BtlChara* chara, bool timeCard, bool anyKind) const {
    if (!chara) return;
    for (const auto& t : turns_) {
        if (t->charaId != chara->getBtlId() || t->isEmpty()) continue;
        if (!timeCard && isOwnEntry(t.get(), anyKind)) out.push_back(t.get());
        if (timeCard && t->timeCardData && (t->getCardKind() != 3 || anyKind)) out.push_back(t.get());
    }
}

void BtlTurnMgr::collectTurnsByCardId(std::vector<BtlTurn*>& out, std::int32_t cardId) const {
    for (const auto& t : turns_)
        if (t->timeCard && t->charaIndex == cardId) out.push_back(t.get());
}

BtlTurn* BtlTurnMgr::findFreeCard(bool partyRow, float wait) const {
    for (const auto& t : turns_)
        if ((t->partyRow != 0) == partyRow && t->isEmpty() && t->wait >= wait) return t.get();
    for (auto it = turns_.rbegin(); it != turns_.rend(); ++it)
        if (((*it)->partyRow != 0) == partyRow && (*it)->isEmpty()) return it->get();
    return nullptr;
}

void BtlTurnMgr::addChara(BtlChara* chara, float wait) {
    if (!chara) return;
    const bool party = chara->isParty();
    BtlTurn* t = findFreeCard(party, wait);
    if (!t) {
        gamediag::assertion(kMgrSource, 837, "BtlTurnMgr::addChara");
        return;
    }
    t->timeCard = 0;
    t->timeCardData = nullptr;
    t->charaIndex = chara->getCharaIndex();
    t->sameKindIndex = chara->getSameKindIndex();
    t->charaId = chara->getBtlId();
    t->resolveChara();
    t->showChara();
    t->setWait(std::clamp(wait, 0.0f, kMaxWait));
    chara->updateMonsterGauge();
    t->startCardIn();
}

void BtlTurnMgr::releaseCard(BtlTurn* t) {
    if (!t) return;
    t->setCardMask();
    const float w = t->wait;
    const float wm = t->waitMax;
    t->reset();
    t->wait = w;
    t->waitMax = wm;
    t->showChara();
}

void BtlTurnMgr::changeChara(BtlChara* oldChara, BtlChara* newChara) {
    if (!oldChara) gamediag::assertion(kMgrSource, 859, "BtlTurnMgr::changeChara");
    if (!newChara) gamediag::assertion(kMgrSource, 860, "BtlTurnMgr::changeChara");
    if (!oldChara || !newChara) return;
    for (auto& t : turns_)
        if (t->charaId == oldChara->getBtlId() && t->timeCardData &&
            (t->getCardKind() == 2 || t->getCardKind() == 3))
            releaseCard(t.get());
    BtlTurn* own = getTurn(oldChara);
    if (!own) return;
    own->charaIndex = newChara->getCharaIndex();
    own->charaId = newChara->getBtlId();
    own->sameKindIndex = newChara->getSameKindIndex();
    own->resolveChara();
    own->showChara();
    own->setWait(own->wait);
}

void BtlTurnMgr::resetCharaTurn(BtlChara* chara) {
    if (!chara) return;
    for (auto& t : turns_)
        if (t->charaId == chara->getBtlId() && t->timeCardData && (t->getCardKind() == 2 || t->getCardKind() == 3))
            releaseCard(t.get());
    BtlTurn* own = getTurn(chara);
    if (!own) return;
    if (chara->isParty()) {
        own->setLook(BtlHudTurn::LOOK_KNOCKED_OUT, true);
    } else {
        releaseCard(own);
    }
}

void BtlTurnMgr::endTurn(std::int32_t serial, float wait, std::int32_t skill, bool add) {
    BtlTurn* t = getTurnBySerial(serial);
    if (!t) return;
    t->resolveChara();
    BtlChara* c = t->chara;
    if (!c) return;
    float w = wait;
    if (c->isMonster()) w += enemyWaitBonus_;
    if (c->getActionsLeft() + 1 < c->getActionsPerTurn()) w = 0.0f;
    w = std::clamp(w, 0.0f, kMaxWait);
    if (add) {
        t->addWait(w);
    } else if (skill >= 0) {
        if (c->isExtraSkill(skill))
            t->addWait(w);
        else if (!c->hasActionOrderData(skill))
            t->setWait(w);
    } else {
        t->setWait(w);
    }
    links().setLastWait(c, static_cast<std::int32_t>(w));
    if (t->countUse()) releaseCard(t);
    std::int32_t left = c->getActionsLeft() + 1;
    if (!(c->isAlive() && left >= 1 && left < c->getActionsPerTurn())) left = 0;
    c->setActionsLeft(left);
    placeAll();
}

void BtlTurnMgr::setChargeWait(std::int32_t serial, float wait) {
    BtlTurn* t = getTurnBySerial(serial);
    if (!t) return;
    t->setWait(std::clamp(wait, 0.0f, kMaxWait));
    placeAll();
    t->setLook(BtlHudTurn::LOOK_CHARGE, true);
}

void BtlTurnMgr::clearCharge(std::int32_t serial) {
    if (BtlTurn* t = getTurnBySerial(serial)) t->setLook(BtlHudTurn::LOOK_CHARGE, false);
}

void BtlTurnMgr::lockTurn(std::int32_t serial, std::int32_t lockKind) {
    if (BtlTurn* t = getTurnBySerial(serial)) t->lockKind = lockKind;
}

std::int32_t BtlTurnMgr::getLockKind(std::int32_t actionKind) {
    switch (actionKind) {
        case 1: return 3;
        case 2: return 1;
        case 5: return 2;
        case 8: return 4;
        case 9: return 2;
        default: return 0;
    }
}

void BtlTurnMgr::unlockTurn(std::int32_t serial) {
    if (BtlTurn* t = getTurnBySerial(serial)) t->lockKind = -1;
}

void BtlTurnMgr::unlockCharaTurn(BtlChara* chara) {
    if (BtlTurn* t = chara ? getTurn(chara) : nullptr) t->lockKind = -1;
}

void BtlTurnMgr::unlockAll() {
    for (auto& t : turns_) t->lockKind = -1;
}

// ------------------------------------------------------------ time cards

void BtlTurnMgr::addDot(BtlChara* caster, const SkillUtil::TimeCardRecord* record, std::int32_t skillIndex,
                        std::int32_t extraValue, std::int32_t useCount, std::int32_t cardCount, const ItemUnit* item) {
    if (skillIndex == -1 && !item)
        gamediag::superAssertion(kMgrSource, 895, "BtlTurnMgr::addDot", "%s",
                                 "Time card skill is not registered. or Time card item does not exist.");
    if (!caster || !record) return;
    const std::int32_t cardId = record->values[7];
    std::vector<BtlTurn*> reuse;
    if (record->values[4] != 0)
        for (auto& t : turns_)
            if (t->charaIndex == cardId) reuse.push_back(t.get());
    if (useCount == 0 || cardCount < 1) return;
    const bool party = caster->isParty();
    std::size_t nextReuse = 0;
    for (std::int32_t i = 0; i < cardCount; ++i) {
        const float wait = static_cast<float>(i + 1) * kMaxWait / static_cast<float>(cardCount + 1);
        BtlTurn* t = nullptr;
        bool keepWait = false;
        if (nextReuse < reuse.size()) {
            t = reuse[nextReuse++];
            keepWait = true;
        } else {
            if (isTimeCardFull(caster->getSide()) && !removeLastTimeCard(caster->getSide())) return;
            t = findFreeCard(party, 0.0f);
            if (!t) {
                gamediag::assertion(kMgrSource, 931, "BtlTurnMgr::addDot");
                return;
            }
        }
        t->timeCard = 1;
        t->charaIndex = cardId;
        t->charaId = caster->getBtlId();
        t->sameKindIndex = caster->getSameKindIndex();
        t->timeCardData = record;
        t->skillIndex = skillIndex;
        t->extraValue = extraValue;
        if (item)
            t->item = std::make_unique<ItemUnit>(*item);
        else
            t->item.reset();
        t->resolveChara();
        t->showChara();
        t->setUseCount(useCount);
        if (!keepWait) t->setWait(wait);
        sortTurns();
        placeAll();
    }
}

std::int32_t BtlTurnMgr::countTimeCards(std::int32_t side) const {
    std::int32_t n = 0;
    for (const auto& t : turns_) {
        if (!t->timeCard || t->isEmpty()) continue;
        const BtlChara* c = findChara(t->charaId);
        if (side == -1 || (c && c->getSide() == side)) ++n;
    }
    return n;
}

std::int32_t BtlTurnMgr::countTimeCardsById(std::int32_t cardId) const {
    std::int32_t n = 0;
    for (const auto& t : turns_)
        if (t->timeCard && t->charaIndex == cardId) ++n;
    return n;
}

void BtlTurnMgr::collectTimeCardIndices(std::vector<std::int32_t>& out) const {
    for (std::size_t i = 0; i < turns_.size(); ++i)
        if (turns_[i]->timeCard) out.push_back(std::int32_t(i));
}

bool BtlTurnMgr::isTimeCardFull(std::int32_t side) const {
    std::int32_t limit = 0;
    if (side == 0) {
        limit = 1;
    } else if (side == 1) {
        std::int32_t living = 0;
        if (charaMgr_)
            for (const BtlChara* c : charaMgr_->getRegistry())
                if (c && isLivingMonster(c)) ++living;
        limit = std::max(0, 4 - living);
    }
    return countTimeCards(side) >= limit;
}

bool BtlTurnMgr::removeLastTimeCard(std::int32_t side) {
    for (auto it = turns_.rbegin(); it != turns_.rend(); ++it) {
        BtlTurn* t = it->get();
        if (!t->timeCard || t->isEmpty()) continue;
        const BtlChara* c = findChara(t->charaId);
        if (side != -1 && (!c || c->getSide() != side)) continue;
        releaseCard(t);
        return true;
    }
    return false;
}

void BtlTurnMgr::removeTimeCards(std::int32_t side) {
    for (auto& t : turns_) {
        if (!t->timeCard || t->isEmpty()) continue;
        const BtlChara* c = findChara(t->charaId);
        if (side == -1 || (c && c->getSide() == side)) releaseCard(t.get());
    }
}

void BtlTurnMgr::addTimeCardUse(std::int32_t delta, std::int32_t side) {
    for (auto& t : turns_) {
        if (!t->timeCard || t->isEmpty()) continue;
        const BtlChara* c = findChara(t->charaId);
        if (side == -1 || (c && c->getSide() == side)) t->setUseCount(t->useCount + delta);
    }
}

// ------------------------------------------------------------ queries and HUD

BtlTurn* BtlTurnMgr::getNextTurn() const {
    BtlTurn* best = nullptr;
    for (const auto& t : turns_) {
        t->resolveChara();
        if (!const_cast<BtlTurnMgr*>(this)->isActive(t.get())) continue;
        if (t->chara && t->chara->hasStatus(0)) continue;
        if (!best || t->wait < best->wait) best = t.get();
    }
    return best;
}

BtlTurn* BtlTurnMgr::findCardAtPosition(bool partyRow) const {
    const std::int32_t wantY = partyRow ? -3 : 57;
    for (const auto& t : turns_) {
        if ((t->partyRow != 0) != partyRow || t->isEmpty()) continue;
        std::int32_t x, y;
        t->getPos(&x, &y);
        if (x == -29 && y == wantY) return t.get();
    }
    return nullptr;
}

bool BtlTurnMgr::isCardMoving() const {
    for (const auto& t : turns_)
        if (t->isMoving()) return true;
    return false;
}

void BtlTurnMgr::setActiveControl(BtlChara* chara, bool on) {
    if (BtlTurn* t = chara ? getTurn(chara) : nullptr) t->setLook(BtlHudTurn::LOOK_ACTIVE_CONTROL, on);
}

void BtlTurnMgr::setPartyAlive(BtlChara* chara) {
    if (!chara || !chara->isParty()) return;
    if (BtlTurn* t = getTurn(chara)) {
        t->setLook(BtlHudTurn::LOOK_KNOCKED_OUT, false);
        t->setLook(BtlHudTurn::LOOK_ALIVE, true);
    }
}

void BtlTurnMgr::setCardBreak(BtlChara* chara, bool on) {
    if (!chara) return;
    for (auto& t : turns_)
        if (t->charaId == chara->getBtlId() && !t->timeCardData && !t->isEmpty())
            t->setLook(BtlHudTurn::LOOK_BREAK, on);
}

void BtlTurnMgr::setCardBreakDown(BtlChara* chara, bool on) {
    if (!chara) return;
    for (auto& t : turns_)
        if (t->charaId == chara->getBtlId() && !t->timeCardData && !t->isEmpty())
            t->setLook(BtlHudTurn::LOOK_BREAK_DOWN, on);
}

void BtlTurnMgr::setControlDisp(BtlChara* controlled) {
    if (!charaMgr_) return;
    for (BtlChara* c : charaMgr_->getRegistry()) {
        if (!c || !c->isParty()) continue;
        if (BtlTurn* t = getTurn(c)) t->setLook(BtlHudTurn::LOOK_CONTROL, c == controlled);
    }
}

void BtlTurnMgr::setMainTarget(BtlChara* target) {
    for (auto& t : turns_)
        if (!t->isEmpty()) t->setLook(BtlHudTurn::LOOK_MAIN_TARGET, false);
    if (BtlTurn* t = target ? getTurn(target) : nullptr) t->setLook(BtlHudTurn::LOOK_MAIN_TARGET, true);
}

void BtlTurnMgr::clearAllCardMasks() {
    maskResetDone_ = 1;
    for (auto& t : turns_) t->setCardMask();
}
