#include "game/battle/BtlTreasure.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaMonster.h"
#include "game/battle/BtlSecretBaseEffMgr.h"
#include "game/battle/MonsterDrop.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/EnemyXml.h"
#include "game/data/battle/MonsterDataManager.h"
#include "game/item/ItemBox.h"
#include "game/save/SystemDataOption.h"

namespace {

const BtlCharaMonster* treasureMonster(const BtlChara* c) {
    return c && c->isMonster() ? dynamic_cast<const BtlCharaMonster*>(c) : nullptr;
}

std::uint32_t treasureAddTotal(std::uint32_t total, std::int32_t amount) {
    const std::int64_t sum = std::int64_t(total) + amount;
    return std::uint32_t(std::clamp<std::int64_t>(sum, 0, 0xFFFFFFFFll));
}

}  // namespace

BtlTreasure::BtlTreasure(GameModeBattle* battle) : battle_(battle) { itembox::ghost().reset(); }

std::int32_t BtlTreasure::getExp(const BtlChara* monster) const {
    if (!treasureMonster(monster)) return 0;
    const BtlCharaMgr* charas = battle_ ? battle_->getCharaMgr() : nullptr;
    const std::int32_t bonusA = charas ? charas->getPartyParam33Max() : 0;
    // No part of the battle raises the second experience bonus yet.
    const std::int32_t bonusB = 0;
    const double e = double(bonusA + bonusB + 100) / 100.0 * double(monster->getBaseDropExp());
    return std::max(1, std::int32_t(e));
}

std::int32_t BtlTreasure::getMoney(const BtlChara* monster) const {
    if (!treasureMonster(monster)) return 0;
    const BtlCharaMgr* charas = battle_ ? battle_->getCharaMgr() : nullptr;
    const std::int32_t bonus = charas ? charas->getPartyMoneyBonusA() : 0;
    const double m = double(bonus + 100) / 100.0 * double(monster->getBaseDropMoney());
    return std::max(0, std::int32_t(m));
}

std::int32_t BtlTreasure::getGoldCoin(const BtlChara* monster) const {
    const BtlCharaMonster* m = treasureMonster(monster);
    if (!m) return 0;
    const MonsterStatus* status =
        MonsterDataManager::getStatus(std::uint32_t(m->getKind()), m->getLevelIndex());
    if (!status) return 0;
    const BtlSecretBaseEffMgr* base = battle_ ? battle_->getSecretBaseEffMgr() : nullptr;
    const std::int32_t rate = status->goldCoinRate + (base ? base->getEffValue(9) : 0);
    return randPercent(rate) ? std::max(0, status->goldCoin) : 0;
}

void BtlTreasure::addDropMist(const BtlChara* monster) {
    const BtlCharaMonster* m = treasureMonster(monster);
    if (!m) return;
    const DropMistRow* row =
        MonsterDataManager::getDropMistData(std::uint32_t(m->getKind()), m->getLevelIndex());
    if (!row) return;
    for (std::int32_t i = 0; i < kMistCount; ++i)
        if (randPercent(row->rate[i]) && row->num[i] >= 1) mist_[i] += row->num[i];
}

std::int32_t BtlTreasure::getDropMist(std::int32_t i) const {
    if (i < 0 || i >= kMistCount) return 0;
    const auto it = mist_.find(i);
    return it == mist_.end() ? 0 : it->second;
}

bool BtlTreasure::addItem(const ItemUnit& item) {
    gamediag::print("BtlTreasure::addItem tag=%d\n", item.getItemTag());
    const ItemBoxUnit added = itembox::ghost().add(item, 1, false);
    if (!added.unit) {
        gamediag::print("\t ERR\n");
        return false;
    }
    return true;
}

void BtlTreasure::addMonsterTreasure(BtlChara* monster) {
    BtlCharaMonster* m = monster && monster->isMonster() ? dynamic_cast<BtlCharaMonster*>(monster) : nullptr;
    if (!m) return;
    specialDrop_ = false;
    exp_ = treasureAddTotal(exp_, getExp(m));
    money_ = treasureAddTotal(money_, getMoney(m));
    goldCoin_ = treasureAddTotal(goldCoin_, getGoldCoin(m));
    for (std::int32_t slot = 0; slot < 3; ++slot) {
        if (!m->tryDropItem(slot)) continue;
        const std::size_t before = drops_.size();
        std::int32_t extra = 0;
        if (!MonsterDrop::dropItem(m->getKind(), m->getLevelIndex(), slot, drops_, drops_, &extra)) continue;
        for (std::size_t i = before; i < drops_.size(); ++i) addItem(drops_[i]);
        money_ = treasureAddTotal(money_, extra);
    }
    const std::int32_t rate = m->getDropQuery();
    for (std::int32_t rank = 0; rank < 5; ++rank) {
        if (!randPercent(rate)) continue;
        const std::size_t before = drops_.size();
        std::int32_t extra = 0;
        if (!MonsterDrop::createSpDrop(m->getKind(), m->getLevelIndex(), rank, drops_, &extra)) continue;
        for (std::size_t i = before; i < drops_.size(); ++i) addItem(drops_[i]);
        money_ = treasureAddTotal(money_, extra);
        specialDrop_ = true;
    }
    addDropMist(m);
}

void BtlTreasure::encountDrop(std::int32_t treasureIndex, std::int32_t rateBonus) {
    if (treasureIndex < 0) return;
    const std::int32_t difficulty = SystemDataOption::getDifficulty();
    const std::int32_t rate =
        rateBonus + MonsterDataManager::getDifficultyTreasureRate(std::uint32_t(difficulty));
    gamediag::print("\tBtlTreasure::encountDrop rate = %d\n", rate);
    if (!randPercent(rate)) return;
    const std::size_t before = drops_.size();
    std::int32_t money = 0;
    MonsterDrop::addTreasure(treasureIndex + MonsterDrop::kFirstTreasureItem, drops_, &money);
    for (std::size_t i = before; i < drops_.size(); ++i) addItem(drops_[i]);
    money_ = treasureAddTotal(money_, money);
}

void BtlTreasure::addAllItem() {
    // The loot box only staged the items: the storage takes them now, and
    // what it refuses stays staged for the selection list.
    ItemBoxGhost& staged = itembox::ghost();
    staged.reset();
    for (const ItemUnit& item : drops_) {
        gamediag::print("BtlTreasure::addItem tag=%d\n", item.getItemTag());
        const ItemBoxUnit added = itembox::container().add(item, 1, true);
        if (!added.unit) {
            gamediag::print("\t ERR\n");
            staged.add(item, 1, false);
        }
        results_.push_back(added);
    }
}

void BtlTreasure::setDropQuality(BtlChara* monster, std::vector<ItemUnit>& items, bool base) {
    if (!monster) return;
    for (ItemUnit& item : items) {
        const std::int32_t quality = monster->getDropRandom(base);
        if (quality >= 0) item.setQuality(quality, base);
    }
}

void BtlTreasure::markOwnedItems(std::vector<ItemBoxUnit>& list) const {
    for (ItemBoxUnit& entry : list) {
        if (!entry.unit) continue;
        for (const ItemBoxUnit& r : results_)
            if (r.unit && r.unit->getItemTag() == entry.unit->getItemTag()) {
                entry.marked = 1;
                break;
            }
    }
}

void BtlTreasure::makeDropList(std::vector<ItemBoxUnit>& out) {
    out.clear();
    for (std::size_t i = 0; i < drops_.size(); ++i)
        out.emplace_back(ITEM_BOX_GHOST, std::int32_t(i), &drops_[i]);
}

void BtlTreasure::clearItems() {
    drops_.clear();
    results_.clear();
}

void BtlTreasure::clearTotals() { exp_ = money_ = goldCoin_ = 0; }

std::int32_t BtlTreasure::getItemNum() const { return itembox::ghost().getNum(); }
