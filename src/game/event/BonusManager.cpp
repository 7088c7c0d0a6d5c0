#include "game/event/BonusManager.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Assert.h"
#include "game/chara/Party.h"
#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/XmlLoader.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemList.h"
#include "game/item/ItemUnit.h"
#include "game/save/UserDataBonus.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataMoney.h"
#include "game/save/UserDataParty.h"
#include "game/store/Trophy.h"

namespace {

std::unique_ptr<std::vector<BonusRecord>> g_bonusTable;
BonusManager::Services g_bonusServices;

struct BonusManagerRow {
    std::string kind[5];
    std::string prm[5][3];
    std::int32_t nameStrId = 0;
};

// Item kinds that always go to the basket, full or not.
constexpr std::int32_t kBonusBasketKinds[] = {0, 7};

void bonusManagerGiveGift(std::int32_t gift) {
    if (!g_bonusServices.giftItems) return;
    for (const auto& [tag, count] : g_bonusServices.giftItems(gift)) {
        const std::int32_t kind = ItemList::getKindTag(tag);
        const bool alwaysBasket = kind == kBonusBasketKinds[0] || kind == kBonusBasketKinds[1];
        ItemBox& box = (alwaysBasket || itembox::basket().getFreeSpace() >= 1)
                           ? static_cast<ItemBox&>(itembox::basket())
                           : static_cast<ItemBox&>(itembox::ghost());
        box.add(ItemUnit(tag), count, true);
    }
}

}  // namespace

void BonusManager::setServices(const Services& services) { g_bonusServices = services; }

std::vector<BonusRecord>& BonusManager::create() {
    if (!g_bonusTable) g_bonusTable = std::make_unique<std::vector<BonusRecord>>();
    return *g_bonusTable;
}

std::vector<BonusRecord>* BonusManager::getTable() { return g_bonusTable.get(); }

void BonusManager::release() { g_bonusTable.reset(); }

void BonusManager::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepBonus, &BonusManager::load);
    XmlLoader::registerRelease(XmlLoader::kReleaseBonus, &BonusManager::release);
}

bool BonusManager::load() {
    using brisal::QVXmlLoader;
    std::vector<BonusRecord>& table = create();
    FileXmlLoader l;
    l.reset();
    char name[32];
    for (int e = 0; e < kEntryCount; ++e) {
        std::snprintf(name, sizeof name, "BonusEntry%d", e + 1);
        l.addColumn(QVXmlLoader::kColumnString,
                    offsetof(BonusManagerRow, kind) + sizeof(std::string) * std::size_t(e), name);
        for (int p = 0; p < 3; ++p) {
            std::snprintf(name, sizeof name, "Entry%dPrm%d", e + 1, p + 1);
            l.addColumn(QVXmlLoader::kColumnString,
                        offsetof(BonusManagerRow, prm) + sizeof(std::string) * std::size_t(e * 3 + p), name);
        }
    }
    l.addColumn(QVXmlLoader::kColumnInt, offsetof(BonusManagerRow, nameStrId), "NameStrID");
    if (!l.readFile(kPath, FileXmlLoader::kDefaultSizeHint)) return false;
    std::vector<BonusManagerRow> rows;
    const bool ok = l.parseBuffer<BonusManagerRow>(rows);
    table.clear();
    table.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (int e = 0; e < kEntryCount; ++e) {
            BonusEntryRecord& entry = table[i].entries[e];
            entry.kind = kindTagLookup(rows[i].kind[e].c_str());
            for (int p = 0; p < 3; ++p)
                entry.prm[p] = convertTagName::convertAutoRecog(rows[i].prm[e][p].c_str());
        }
        table[i].nameStrId = rows[i].nameStrId;
    }
    return ok;
}

std::int32_t BonusManager::kindTagLookup(const char* name) { return convertTagName::convertBonusEntry(name); }
std::int32_t BonusManager::bonusTagLookup(const char* name) { return convertTagName::convertBonus(name); }

void BonusManager::addBonusValue(std::int32_t n, std::int32_t amount) {
    UserDataBonus::addValue(n, std::uint32_t(amount));
}

std::int32_t BonusManager::getBonusValue(std::int32_t n) { return std::int32_t(UserDataBonus::getValue(n)); }

void BonusManager::setBonus(std::int32_t tag) { grant(tag, 0); }

void BonusManager::grant(std::int32_t tag, std::int32_t depth) {
    if (tag != 0 && tag != 1) {
        vexa::ReportSuperWarning(__FILE__, __LINE__, "BonusManager::setBonus", "Bonus::setBonus(), tag=%d\n",
                                 tag);
        return;
    }
    if (depth >= kMaxNesting) {
        vexa::ReportSuperWarning(__FILE__, __LINE__, "BonusManager::setBonus",
                                 "Bonus::setBonus(), tag=%d granted inside %d others\n", tag, depth);
        return;
    }
    std::vector<BonusRecord>& table = create();
    if (std::size_t(tag) >= table.size()) return;
    // A copy: a nested grant must not see the record move under it.
    const BonusRecord record = table[std::size_t(tag)];
    std::int32_t hpTotal = 0;
    std::int32_t mpTotal = 0;
    for (const BonusEntryRecord& entry : record.entries) {
        const std::int32_t kind = entry.kind;
        const std::int32_t p1 = entry.prm[0];
        const std::int32_t p2 = entry.prm[1];
        switch (kind) {
            case kGetMoney:
                UserDataMoney::addMoney(p1, false);
                break;
            case kEventTagOn:
                UserDataEvent::riseEvent(p1, 1, -1);
                break;
            case kEventTagOff:
                UserDataEvent::riseEvent(p1, 0, -1);
                break;
            case kEventFlagOn:
                UserDataEvent::setEventFlag(p1, p2);
                break;
            case kEventFlagAdd:
                UserDataEvent::addEventFlag(p1, p2);
                break;
            case kGetTrophy:
                Trophy::unlock(p1);
                break;
            case kGetExp:
                UserDataBonus::addBattleExp(std::uint32_t(p1 > 0 ? p1 : 0));
                break;
            case kGetMixExp:
                UserDataBonus::addMixExp(std::uint32_t(p1 > 0 ? p1 : 0));
                break;
            case kGetBonuses:
                for (std::int32_t t : entry.prm)
                    if (t != -1) grant(t, depth + 1);
                break;
            case kAdvExpRate:
                addBonusValue(1, p1);
                break;
            case kMixExpRate:
                addBonusValue(3, p1);
                break;
            case kAddStatusAll:
                for (std::int32_t n = kAddStatusHp - 17; n <= 30 - 17; ++n) addBonusValue(n, p1);
                break;
            case kRefreshGimmick:
                if (g_bonusServices.refreshGimmicks) g_bonusServices.refreshGimmicks(-1, 0);
                break;
            case kGetGift:
                bonusManagerGiveGift(p1);
                break;
            case kInitAchievement:
                if (g_bonusServices.clearGeneralRecord) g_bonusServices.clearGeneralRecord(p1);
                break;
            default:
                if (kind >= kAddStatusHp && kind <= kAddDropRate) {
                    addBonusValue(kind - 17, p1);
                    if (kind == kAddStatusHp) hpTotal += p1;
                    if (kind == kAddStatusMp) mpTotal += p1;
                } else if (kind >= kRecMoveFatigue && kind <= kReduceBuyCost) {
                    addBonusValue(kind - 18, p1);
                }
                // Every other kind, and -1, grants nothing.
                break;
        }
        if (Party* party = UserDataParty::getParty(UserDataParty::getProtagonistIndex())) {
            party->calcParam();
            party->addHp(hpTotal);
            party->addMp(mpTotal);
        }
    }
}
