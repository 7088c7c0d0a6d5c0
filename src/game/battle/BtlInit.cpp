#include "game/battle/BtlInit.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "game/battle/BtlBoss.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/EnemyTable.h"
#include "game/chara/Squad.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/EnemyXml.h"
#include "game/data/battle/MonsterDataManager.h"

namespace {
constexpr const char* kInitSource = "Src\\BtlInit";
constexpr std::int32_t kGroupIdMax = 216;
constexpr std::int32_t kInitPointCount = 8;
constexpr std::uint32_t kSlotRank[4] = {1, 0, 2, 3};
}  // namespace

void BtlInit::setEncountData(std::int32_t row) {
    if (const std::int32_t* data = EnemyTable::getData(row)) setEncountData(data);
}

void BtlInit::setEncountData(const std::int32_t* row) {
    using T = EnemyTable;
    std::int32_t n = randRange(row[T::kMonsterNumMin], row[T::kMonsterNumMax]);
    for (int g = 0; g < 3 && n > 0; ++g) {
        const std::int32_t groupId = row[T::kGroupId0 + 2 * g];
        const std::int32_t groupNum = row[T::kGroupId0 + 2 * g + 1];
        if (groupId < 0 || groupId > kGroupIdMax) continue;
        const StatusIndexEntry* entry = MonsterDataManager::getStatusIndex(groupId);
        if (!entry || entry->monster < 0) continue;
        for (std::int32_t k = 0; k < groupNum && n > 0; ++k, --n)
            addMonster(std::uint32_t(entry->monster), std::uint32_t(entry->variant));
    }
    encountKind = row[T::kEncountKind];
    levelBonus = row[T::kLevelBonus];
    treasureIndex = row[T::kTreasureIndex];
    treasureRate = row[T::kTreasureRate];
    extraValue = row[T::kExtraValue];
    enemyKey = row[T::kEnemyKey];
    resultValue = row[T::kResultValue];
    fixPartyIndex = row[T::kFixParty];

    std::int32_t candidates[3];
    std::int32_t count = 0;
    for (int c = 0; c < 3; ++c) {
        const std::int32_t v = row[T::kInitPoint0 + c];
        if (v >= 0 && v < kInitPointCount) candidates[count++] = v;
    }
    if (count == 0) {
        gamediag::assertion(kInitSource, 187, "BtlInit::setEncountData");
        return;
    }
    initPointIndex = candidates[randMod(count)];
}

void BtlInit::setupParty() {
    if ((fixPartyIndex == 0 || fixPartyIndex == 1) && addPartyFix(fixPartyIndex)) return;
    const std::int32_t leaderSlot = Squad::getControllerIndex();
    for (std::int32_t slot = 0; slot < Squad::kBattleSlots; ++slot) {
        const std::int32_t member = Squad::getBattleMember(slot);
        if (member < 0 || member >= Squad::kMembers) continue;
        addParty(std::uint32_t(member), std::uint32_t(slot));
        if (slot == leaderSlot) leaderIndex = member;
    }
}

bool BtlInit::addPartyFix(std::int32_t row) {
    const EnemyTable::FixPartyRow* fix = EnemyTable::getSmallData(row);
    if (!fix) return false;
    const std::size_t first = partyList.size();
    bool leaderAdded = false;
    for (std::uint32_t column = 0; column < 4; ++column) {
        const std::int32_t member = fix->member[column];
        if (std::uint32_t(member) >= 10) continue;
        addParty(std::uint32_t(member), column);
        if (member == fix->leader) leaderAdded = true;
    }
    if (partyList.size() == first) {
        gamediag::assertion(kInitSource, 99, "BtlInit::addPartyFix");
        return false;
    }
    if (leaderAdded) {
        leaderIndex = fix->leader;
    } else {
        gamediag::assertion(kInitSource, 109, "BtlInit::addPartyFix");
        leaderIndex = std::int32_t(partyList[first].partyIndex);
    }
    return true;
}

BtlInitParty& BtlInit::addParty(std::uint32_t partyIndex, std::uint32_t slot) {
    partyList.push_back({partyIndex, slot});
    return partyList.back();
}

BtlInitMonster& BtlInit::addMonster(std::uint32_t monsterIndex, std::uint32_t level) {
    BtlInitMonster m;
    m.monsterIndex = monsterIndex;
    m.level = level;
    monsterList.push_back(m);
    return monsterList.back();
}

void BtlInit::setBossData(BtlBoss& boss) const {
    for (const BtlInitMonster& m : monsterList) boss.setup(std::int32_t(m.monsterIndex));
}

void BtlInit::sortParty() {
    auto rank = [](const BtlInitParty& p) { return p.slot < 4 ? kSlotRank[p.slot] : p.slot; };
    std::stable_sort(partyList.begin(), partyList.end(),
                     [&](const BtlInitParty& a, const BtlInitParty& b) { return rank(a) < rank(b); });
}

void BtlInit::release() {
    std::vector<BtlInitParty>().swap(partyList);
    std::vector<BtlInitMonster>().swap(monsterList);
}

BtlReturn::BtlReturn() { reset(); }

std::uint8_t BtlReturn::getMemberFlag(std::uint32_t partyIndex) const {
    return partyIndex < std::uint32_t(kMemberCount) ? memberFlags[partyIndex] : 0;
}

void BtlReturn::reset() {
    result = 0;
    afterValue = 0;
    for (std::uint8_t& f : memberFlags) f = 1;
    score.reset();
}

void BtlInit::createBtlChara(BtlCharaMgr& mgr) {
    mgr.setDummy(mgr.getBC(mgr.addDummy()));
    mgr.addAreaDummies();
    mgr.addFieldPointDummies();
    mgr.addCenterDummy();
    mgr.addCoreCrystalBC();
    sortParty();
    for (const BtlInitParty& p : partyList) {
        BtlChara* c = mgr.getBC(mgr.addParty(std::int32_t(p.partyIndex), std::int32_t(p.slot)));
        if (c && !mgr.getLeader()) {
            mgr.setLeader(c);
            mgr.setControlBC(c);
        }
    }
    for (const BtlInitMonster& m : monsterList) {
        const std::int32_t id = mgr.addMonster(std::int32_t(m.monsterIndex), std::int32_t(m.level));
        if (id != -1 && !mgr.getFirstMonster()) mgr.setFirstMonster(mgr.getBC(id));
    }
    mgr.finishSetup();
}
