#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "game/app/mode/GameModeBattle.h"
#include "game/app/mode/GameModeManager.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaCoreItemMgr.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaParty.h"
#include "game/battle/BtlEventExec.h"
#include "game/battle/BtlExecMacro.h"
#include "game/battle/BtlSecretBaseEffMgr.h"
#include "game/battle/BtlStates.h"
#include "game/battle/BtlTreasure.h"
#include "game/battle/BtlVoice.h"
#include "game/battle/hud/BtlHudResult.h"
#include "game/chara/Chara.h"
#include "game/chara/Party.h"
#include "game/chara/Squad.h"
#include "game/data/GameDiag.h"
#include "game/data/InputStrID.h"
#include "game/data/battle/MonsterDataManager.h"
#include "game/data/party/ExpTable.h"
#include "game/effect/EffectManager.h"
#include "game/event/EventManager.h"
#include "game/item/ItemBox.h"
#include "game/save/SystemDataOption.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataExploreEquip.h"
#include "game/save/UserDataItem.h"
#include "game/save/UserDataMoney.h"
#include "game/save/UserDataParty.h"
#include "game/sound/SoundSE.h"

namespace {

constexpr std::uint32_t kResultConfirmLabel = 0x1380017u;
constexpr std::int32_t kResultGroupParty = 25;
constexpr std::int32_t kResultGroupAll = 24;
constexpr std::int32_t kResultGroupRef = 4;
constexpr std::int32_t kResultExpBonusAct = 149;
constexpr std::int32_t kResultEndChargeAct = 374;
constexpr std::int32_t kResultMistEvent = 985;
constexpr std::int32_t kResultMaxMember = 9;

std::vector<BtlChara*> resultPartyInBattle(GameModeBattle* battle) {
    std::vector<BtlChara*> out;
    if (BtlCharaMgr* charas = battle->getCharaMgr()) charas->collectCharaList(out, kResultGroupParty, 0);
    return out;
}

std::int32_t resultPartyIndex(const BtlChara* c) {
    const auto* member = dynamic_cast<const BtlCharaParty*>(c);
    return member ? member->getPartyIndex() : -1;
}

// The joined members that hold no battle slot.
std::vector<std::int32_t> resultReserveMembers() {
    std::vector<std::int32_t> out;
    for (std::int32_t slot = 0; slot < UserDataParty::kMemberCount; ++slot)
        if (UserDataParty::isJoined(slot) && !Squad::isExistBattleMember(slot)) out.push_back(slot);
    return out;
}

std::int32_t resultClamp(std::int64_t v, std::int64_t lo, std::int64_t hi) {
    return std::int32_t(std::clamp(v, lo, hi));
}

}  // namespace

bool btlStateConfirmPressed() { return InputStrID::isDirection(4, 1, kResultConfirmLabel, 0, -1); }

float btlResultMoneyRate(std::int32_t d) {
    return d >= 0 && d <= 4 ? MonsterDataManager::getDifficultyRewardRateA(std::uint32_t(d)) : 1.0f;
}
float btlResultExpRate(std::int32_t d) {
    return d >= 0 && d <= 4 ? MonsterDataManager::getDifficultyExpRate(std::uint32_t(d)) : 1.0f;
}
float btlResultGoldCoinRate(std::int32_t d) {
    return d >= 0 && d <= 4 ? MonsterDataManager::getDifficultyRewardRateB(std::uint32_t(d)) : 1.0f;
}
std::int32_t btlResultShardBonus(std::int32_t d) {
    return d >= 0 && d <= 4 ? MonsterDataManager::getDifficultyResultBonusRate(std::uint32_t(d)) : 0;
}

std::int32_t btlResultExp(std::int32_t baseExp, float expRate, std::int32_t tacticsLevel,
                          std::int32_t* bonusOut) {
    const std::int32_t base = resultClamp(std::int64_t(double(expRate) * baseExp), 0, 0x7FFFFFFF);
    const std::int32_t percent =
        tacticsLevel == 3 ? 3 : (tacticsLevel == 4 ? 5 : (tacticsLevel == 5 ? 10 : 0));
    const std::int32_t bonus = percent ? std::max(1, std::int32_t(std::int64_t(base) * percent / 100)) : 0;
    if (bonusOut) *bonusOut = bonus;
    return resultClamp(std::int64_t(base) + bonus, 0, 0x7FFFFFFF);
}

std::int32_t btlResultMoney(std::int64_t base, float moneyRate, std::int32_t hideoutPercent) {
    const std::int64_t m = std::int64_t(double(moneyRate) * double(base));
    return resultClamp(m + m * hideoutPercent / 100, 0, 0x7FFFFFFF);
}

std::int32_t btlResultGoldCoin(std::int64_t coins, float rate) {
    if (coins < 1) return 0;
    return resultClamp(std::max<std::int64_t>(1, std::int64_t(double(rate) * double(coins))), 0, 0x7FFFFFFF);
}

std::int32_t btlResultCcRecovery(std::int64_t charge, std::int64_t extra, std::int32_t present,
                                 std::int32_t max) {
    std::int64_t r =
        std::int64_t(std::ceil(double(std::max<std::int64_t>(charge, 0)) * 12.5 / 100.0)) + extra;
    if (r <= 0) return 0;
    if (present + r > max) r = max - present;
    r = std::min<std::int64_t>(r, max);
    return std::int32_t(std::max<std::int64_t>(r, 0));
}

std::int32_t btlResultCoreShard(std::int64_t count, std::int32_t percent) {
    if (count < 1) return 0;
    const std::int64_t s = 20 * count;
    std::int64_t shards = s;
    if (percent != 0) shards += std::int64_t(std::floor(double(percent) / 100.0 * double(s) + 0.5));
    return resultClamp(shards, 0, 0x7FFFFFFF);
}

bool btlApplyLevelUp(Party& member, std::vector<std::int32_t>* learned) {
    const std::int32_t target = std::min(ExpTable::getPartyLvFromExp(member.exp), ExpTable::kCharaLevelMax);
    if (target <= member.level) return false;
    std::set<std::int32_t> before;
    for (std::int32_t i = 0; i < member.getSkillCount(); ++i)
        if (member.isSkillCounted(i)) before.insert(member.getSkill(i));
    member.level = target;
    member.setBaseParam();
    if (learned)
        for (std::int32_t i = 0; i < member.getSkillCount(); ++i)
            if (member.isSkillCounted(i) && !before.count(member.getSkill(i)))
                learned->push_back(member.getSkill(i));
    return true;
}

// ---- experience and rewards

void BtlStateResultCountExp::calcFinalExp() {
    BtlTreasure* treasure = owner->getTreasure();
    std::int32_t e =
        treasure ? std::int32_t(std::min<std::uint32_t>(treasure->getExpTotal(), 0x7FFFFFFFu)) : 0;
    for (std::int32_t slot = 0; slot < UserDataExploreEquip::kExploreSlots; ++slot) {
        const ItemUnit* item = UserDataExploreEquip::getExploreEquipItem(slot);
        if (!item || item->getItemTag() != kExploreExpItem) continue;
        const double total = item->calcEffParamTotal(kResultExpBonusAct, 0);
        e = resultClamp(std::int64_t((total / 100.0 + 1.0) * e), 0, 0x7FFFFFFF);
        break;
    }
    std::int32_t bonus = 0;
    const std::int32_t total = btlResultExp(e, btlResultExpRate(SystemDataOption::getDifficulty()),
                                            owner->getTacticsLevel(), &bonus);
    BtlHudResultPage* page = owner->getHudResult() ? &owner->getHudResult()->resultPage() : nullptr;
    if (page) page->setExpTotal(total, bonus);
    const std::int32_t credited = std::max(1, total);
    for (BtlChara* c : resultPartyInBattle(owner)) {
        const std::int32_t index = resultPartyIndex(c);
        if (index < 0 || index > kResultMaxMember) {
            gamediag::assertion("GmStateBtlResultCountExp", 235, "BtlStateResultCountExp::calcFinalExp");
            continue;
        }
        exp[index] = credited;
        if (page) page->addChara(index, credited, c->getPartySlot());
    }
    for (std::int32_t index : resultReserveMembers()) exp[index] = credited;
}

void BtlStateResultCountExp::init() {
    std::fill(std::begin(exp), std::end(exp), 0);
    std::fill(std::begin(mixMist), std::end(mixMist), 0);
    money = goldCoin = ccRecovery = coreShard = 0;
    if (owner->getBattleResult() != GameModeBattle::RESULT_WIN) {
        requestChange(BTL_STATE_AFTER_BATTLE);
        return;
    }
    BtlHudResultPage* page = owner->getHudResult() ? &owner->getHudResult()->resultPage() : nullptr;
    if (!page) gamediag::assertion("GmStateBtlResultCountExp", 67, "BtlStateResultCountExp::init");
    if (page) page->open();
    calcFinalExp();
    if (page) page->setExpSet();

    const std::int32_t difficulty = SystemDataOption::getDifficulty();
    BtlTreasure* treasure = owner->getTreasure();
    BtlCharaMgr* charas = owner->getCharaMgr();
    const std::int64_t baseMoney =
        std::int64_t(charas->getPartyMoneyBonusB()) + (treasure ? treasure->getMoneyTotal() : 0);
    const BtlSecretBaseEffMgr* hideout = owner->getSecretBaseEffMgr();
    money = btlResultMoney(baseMoney, btlResultMoneyRate(difficulty), hideout ? hideout->getEffValue(3) : 0);
    goldCoin =
        btlResultGoldCoin(treasure ? treasure->getGoldCoinTotal() : 0, btlResultGoldCoinRate(difficulty));

    if (UserDataEvent::getExecFlag(kResultMistEvent) && treasure)
        for (std::int32_t i = 0; i < 5; ++i)
            if (treasure->getDropMist(i) > 0) mixMist[i] = treasure->getDropMist(i);

    BtlCoreItemMgr* core = owner->getCoreItemMgr();
    if (core && core->isEnabled()) {
        std::int64_t charge = 0;
        std::int64_t count = 0;
        for (BtlChara* c : core->getCharaList())
            if (c) {
                charge += c->getNowCoreCharge();
                count += c->getTotalUseCoreCharge();
            }
        std::int64_t extra = 0;
        for (BtlChara* c : resultPartyInBattle(owner))
            extra += std::max(0, c->getEffectValue(kResultEndChargeAct, 0));
        ccRecovery = btlResultCcRecovery(charge, extra, UserDataParty::getCC(), UserDataParty::getCCMax());
        coreShard = btlResultCoreShard(std::max<std::int64_t>(count, 0), btlResultShardBonus(difficulty));
    }
    if (page) {
        page->money = money;
        page->goldCoin = goldCoin;
        for (std::int32_t i = 0; i < 5; ++i) page->mixMist[i] = mixMist[i];
        page->ccRecovery = ccRecovery;
        page->coreShard = coreShard;
        page->finishLayout();
        page->startCountUp();
    }
    const bool eventPlaying = owner->getEventExec() && owner->getEventExec()->isEventBusy();
    setWait(owner->getGlobal().resultValue < 0 && eventPlaying);
}

bool BtlStateResultCountExp::update(float dt) {
    if (BtlHudResult* hud = owner->getHudResult()) hud->resultPage().update(dt);
    if (isWaiting() || !btlStateConfirmPressed()) return true;
    for (BtlChara* c : resultPartyInBattle(owner)) {
        const std::int32_t index = resultPartyIndex(c);
        if (index < 0 || index > kResultMaxMember) continue;
        if (Party* record = UserDataParty::getParty(index)) record->addExp(exp[index]);
    }
    for (std::int32_t index : resultReserveMembers()) {
        Party* record = UserDataParty::getParty(index);
        if (!record) continue;
        record->addExp(exp[index]);
        if (btlApplyLevelUp(*record, nullptr)) record->fullRecover(false);
    }
    if (money > 0) UserDataMoney::addMoney(money, false);
    if (goldCoin > 0) UserDataMoney::addGoldCoin(goldCoin, false);
    for (std::int32_t i = 0; i < 5; ++i)
        if (mixMist[i] > 0) UserDataItem::addMixMist(i, mixMist[i]);
    if (ccRecovery > 0)
        UserDataParty::setCC(std::clamp(UserDataParty::getCC() + ccRecovery, 0, UserDataParty::getCCMax()));
    if (coreShard > 0) UserDataParty::addCoreShard(coreShard);
    Sound::playSE(kConfirmSe);
    requestChange(BTL_STATE_RESULT_LEVEL_UP);
    return true;
}

// ---- level-ups

void BtlStateResultLevelUp::init() {
    risen.clear();
    presented = -1;
    setWait(false);
    BtlCharaMgr* charas = owner->getCharaMgr();
    charas->storeHpMpAll();
    Squad::reviveFainted();
    BtlHudLevelUpPage* page = owner->getHudResult() ? &owner->getHudResult()->levelUpPage() : nullptr;
    if (page) page->open();
    for (BtlChara* c : resultPartyInBattle(owner)) {
        Party* record = UserDataParty::getParty(resultPartyIndex(c));
        if (!record) continue;
        const std::int32_t before = record->level;
        std::vector<std::int32_t> learned;
        if (!btlApplyLevelUp(*record, &learned)) continue;
        if (page) {
            page->addChara(resultPartyIndex(c), before, record->level);
            page->setLearned(learned);
        }
        risen.push_back(c);
    }
    if (risen.empty()) {
        requestChange(BTL_STATE_RESULT_DROP_ITEM);
        return;
    }
    if (page) page->start();
    present(risen.front());
    presented = 0;
    setWait(true);
}

void BtlStateResultLevelUp::present(BtlChara* chara) {
    BtlVoice::playLevelUp(chara);
    BtlCharaMgr* charas = owner->getCharaMgr();
    charas->setRefChara(BtlCharaMgr::kRefActor, chara);
    if (Chara* model = chara->getChara()) {
        model->setColor(1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0);
        model->clearMotionQueue();
    }
    chara->reset(false);
    charas->setDispGroup(false, kResultGroupAll);
    charas->setDispGroup(true, kResultGroupRef);
    BtlExecMacro::numbered(chara, BtlExecMacro::NUM_STATE_B);
    if (GameModeManager* modes = owner->getGameModeManager()) modes->updateUntilEventsDone(0.0f);
}

bool BtlStateResultLevelUp::update(float dt) {
    BtlHudLevelUpPage* page = owner->getHudResult() ? &owner->getHudResult()->levelUpPage() : nullptr;
    if (page) page->update(dt);
    const bool done = !page || page->isDone();
    BtlChara* current =
        presented >= 0 && presented < std::int32_t(risen.size()) ? risen[std::size_t(presented)] : nullptr;
    if (btlStateConfirmPressed()) {
        if (page && page->next() && presented + 1 < std::int32_t(risen.size())) {
            if (EventManager* events = owner->getEventManager()) events->eventPop();
            if (current) current->stopEventCommands();
            owner->getCharaMgr()->removeFinishedEffects();
            if (EffectManager* effects = owner->getEffectMgr()) effects->killAll();
            ++presented;
            present(risen[std::size_t(presented)]);
            setWait(true);
            if (done) requestChange(BTL_STATE_RESULT_DROP_ITEM);
        } else {
            owner->setLevelUpChara(current);
            requestChange(BTL_STATE_RESULT_DROP_ITEM);
        }
        return true;
    }
    if (done) {
        owner->setLevelUpChara(current);
        requestChange(BTL_STATE_RESULT_DROP_ITEM);
    }
    return true;
}

// ---- drops

BtlStateResultDropItem::BtlStateResultDropItem(GameModeBattle* owner) : BtlState(owner) {}
BtlStateResultDropItem::~BtlStateResultDropItem() = default;

void BtlStateResultDropItem::init() {
    if (BtlHudResult* hud = owner->getHudResult()) hud->resultPage().close();
    BtlTreasure* treasure = owner->getTreasure();
    if (!treasure || treasure->getDrops().empty()) {
        requestChange(BTL_STATE_AFTER_BATTLE);
        return;
    }
    treasure->addAllItem();
    std::vector<ItemBoxUnit> list;
    treasure->makeDropList(list);
    treasure->markOwnedItems(list);
    std::vector<std::int32_t> tags;
    for (const ItemBoxUnit& entry : list) tags.push_back(entry.unit ? entry.unit->getItemTag() : -1);
    itemWindow = std::make_unique<BtlHudDropWindow>();
    itemWindow->open(tags);
    if (BtlHudResult* hud = owner->getHudResult())
        hud->log("drop window open " + std::to_string(tags.size()));
}

bool BtlStateResultDropItem::update(float dt) {
    if (!itemWindow) return true;
    itemWindow->handleInputs(btlStateConfirmPressed(),
                             InputStrID::isDirection(5, 1, kResultConfirmLabel, 0, -1));
    itemWindow->animate(dt);
    const std::int32_t answer = itemWindow->getPadConRet();
    if (answer == 0 || answer == 1) requestChange(BTL_STATE_AFTER_BATTLE);
    return true;
}

bool BtlStateResultDropItem::draw() {
    if (itemWindow) itemWindow->render();
    return true;
}

void BtlStateResultDropItem::exit() {
    gamediag::print("BtlStateResultDropItem::exit\n");
    itemWindow.reset();
}
