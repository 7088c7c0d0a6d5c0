// Core items of a party character: the gauge and its gains, item costs, the
// battle-wide list, and the core drive conditions over the chosen items.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../item/ItemTestFixture.h"
#include "BtlTestChara.h"
#include "game/battle/BtlCharaCoreItemMgr.h"
#include "game/battle/BtlCharaParty.h"
#include "game/battle/BtlCoreDriveMgr.h"
#include "game/battle/hud/BtlHudCoreDrive.h"
#include "game/chara/Party.h"
#include "game/data/ConvertTagName.h"
#include "game/data/party/PartyXml.h"
#include "game/data/tags/TagLists.h"
#include "game/item/ItemUnit.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataParty.h"

namespace {

using itemwriter::Row;

// A party character standing in slot `slot` whose passives, element rates
// and statuses the test sets; it answers core item queries from its own
// manager, made once the test has set it up.
class CoreOwner : public TestChara {
public:
    explicit CoreOwner(std::int32_t slot) : TestChara(0) {
        setCharaIndex(slot);
        setFlag(btl::STATE_ALIVE, true);
    }
    float getElementRateA(std::int32_t e) const override {
        const auto it = rates.find(e);
        return it == rates.end() ? 1.0f : it->second;
    }
    const ItemUnit* getCoreItem(std::int32_t slot) const override {
        return mgr ? mgr->getCoreItem(slot) : nullptr;
    }
    std::int32_t getSavedPartySlot() const override { return getCharaIndex(); }
    bool hasSavedPartySlot() const override { return true; }
    bool isCoreDriveUsed() const override { return used; }
    std::int32_t getNowCoreCharge() const override { return mgr ? mgr->getNowCoreCharge() : 0; }
    std::int32_t getTotalUseCoreCharge() const override { return mgr ? mgr->getTotalUseCoreCharge() : 0; }
    void updateCoreCharge(float s) override {
        if (mgr) mgr->updateCoreCharge(s);
    }
    BtlCharaCoreItemMgr& makeMgr() {
        mgr = std::make_unique<BtlCharaCoreItemMgr>(nullptr, this);
        return *mgr;
    }

    std::map<std::int32_t, float> rates;
    std::unique_ptr<BtlCharaCoreItemMgr> mgr;
    bool used = false;
};

class CoreServices : public RecordingServices {
public:
    BtlCoreItemMgr* getCoreItemMgr() override { return items; }
    BtlCoreItemMgr* items = nullptr;
};

class RecordingCoreDriveHud : public BtlHudCoreDrive {
public:
    void initHudContent(std::int32_t slot) override { log.push_back("init " + std::to_string(slot)); }
    void open() override { log.push_back("open"); }
    void close() override { log.push_back("close"); }
    void setItemIcon(std::int32_t i, bool shown, std::int32_t tag) override {
        icons[i] = shown ? tag : -1;
    }
    void setItemIconColor(std::int32_t i, bool tentative) override { tentatives[i] = tentative; }
    void playCondSuccessEff(std::int32_t i) override { effects.push_back(i); }
    void setVisibleCondComplete(bool v) override { complete = v; }

    std::vector<std::string> log;
    std::int32_t icons[4] = {-1, -1, -1, -1};
    bool tentatives[4] = {};
    std::vector<std::int32_t> effects;
    bool complete = false;
};

constexpr std::int32_t kCoreFireBomb = 1, kCorePotion = 2, kCoreIceBomb = 3, kCorePlain = 4;

class CoreItemTest : public itemtest::ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        auto& items = tables.table[ItemXml::kSlotItemData];
        items[kCoreFireBomb] = {{"kindTag", "ITEM_KIND_ATTACK"}, {"cat_0", "ITEM_CATEGORY_BOMB"}};
        items[kCorePotion] = {{"kindTag", "ITEM_KIND_HEAL"}, {"cat_0", "ITEM_CATEGORY_MEDICAL"}};
        items[kCoreIceBomb] = {{"kindTag", "ITEM_KIND_ATTACK"}, {"cat_0", "ITEM_CATEGORY_BOMB"},
                           {"cat_1", "ITEM_CATEGORY_PLANT"}};
        items[kCorePlain] = {{"kindTag", "ITEM_KIND_MATERIAL"}};
        tables.table[ItemXml::kSlotUse] = {{{"ItemTag", "ITEM_GEN_0001"}, {"CCCost", "5"}},
                                           {{"ItemTag", "ITEM_GEN_0002"}, {"CCCost", "3"}},
                                           {{"ItemTag", "ITEM_GEN_0003"}, {"CCCost", "10"}},
                                           {{"ItemTag", "ITEM_GEN_0004"}, {"CCCost", "2"}}};
        // Effect 7 poisons with fire; effect 8 is a plain ice effect.
        tables.table[ItemXml::kSlotEffect][7] = {
            {"actTag_0", convertTagName::lists::Act.names[31]}, {"attTag_0", "ATT_A_FIRE"}, {"min_1_0", "1"}, {"max_1_0", "1"}};
        tables.table[ItemXml::kSlotEffect][8] = {
            {"actTag_0", convertTagName::lists::Act.names[5]}, {"attTag_0", "ATT_A_ICE"}, {"min_1_0", "1"}, {"max_1_0", "1"}};
        ASSERT_TRUE(load());
        loadPartyTables({});
        UserDataEvent::setExecFlag(BtlCoreDriveMgr::kEventFlag, 1);
        itemMgr.initCoreItemMgr();
        services.items = &itemMgr;
    }
    void TearDown() override {
        UserDataEvent::setExecFlag(BtlCoreDriveMgr::kEventFlag, 0);
        PartyXml::deleteInstance();
        ItemTest::TearDown();
    }

    // Slot 0 starts with 3 of 10 core charge, slot 1 has a broken maximum;
    // party slot 0's core drive follows the given condition row.
    void loadPartyTables(const Row& cond) {
        std::vector<std::vector<Row>> files(PartyXml::kFileCount);
        files[9] = {{{"cc_max_00", "10"}, {"cc_init_00", "3"}, {"cc_max_01", "-5"}, {"cc_init_01", "40"},
                     {"cc_max_02", "99"}, {"cc_init_02", "0"}}};
        files[10] = {{{"skill_tag", "SKILL_GEN_010"},
                      {"tactics_max_skill", "SKILL_GEN_011"},
                      {"core_drive_cond_tag", "CORE_DRIVE_COND_FOUR_ELEMENT"}}};
        files[11] = {cond};
        for (int i = 0; i < PartyXml::kFileCount; ++i)
            reader.put(std::string("ROOT:") + PartyXml::kFiles[i] + ".e",
                       itemwriter::encode(itemwriter::xmlTable(files[std::size_t(i)])));
        PartyXml::deleteInstance();
        ASSERT_TRUE(PartyXml::getInstance()->loadAll());
    }
    // Equipment slot 4 + i of the member holds the item (0: empty).
    void equip(std::int32_t slot, std::vector<std::int32_t> tags, std::vector<std::int32_t> effects = {}) {
        Party* member = UserDataParty::getParty(slot);
        ASSERT_NE(member, nullptr);
        for (std::size_t i = 0; i < 4; ++i) {
            ItemUnit& u = member->equip[4 + i];
            u.clear();
            if (i < tags.size() && tags[i] > 0) u.setItemTag(tags[i]);
            if (i < effects.size() && effects[i] > 0) u.setEff(0, effects[i], false);
        }
    }

    CoreServices services;
    DiagCapture diag;
    BtlCoreItemMgr itemMgr{nullptr};
};

TEST_F(CoreItemTest, SlotsComeFromEquipmentFourToSevenAndTheGaugeFromTheChargeTable) {
    equip(0, {kCoreFireBomb, 0, kCorePotion, 0});
    CoreOwner owner(0);
    BtlCharaCoreItemMgr& m = owner.makeMgr();
    EXPECT_TRUE(m.isEnabled());
    EXPECT_TRUE(m.hasCoreItem());
    ASSERT_NE(m.getCoreItem(0), nullptr);
    EXPECT_EQ(m.getCoreItem(0)->getItemTag(), kCoreFireBomb);
    EXPECT_EQ(m.getCoreItem(1), nullptr);
    EXPECT_EQ(m.getCoreItem(2)->getItemTag(), kCorePotion);
    EXPECT_EQ(m.getCoreItem(4), nullptr);
    EXPECT_EQ(m.getCoreItem(-1), nullptr);
    EXPECT_EQ(m.getNowCoreCharge(), 3);
    EXPECT_EQ(m.getMaxCoreCharge(), 10);
    EXPECT_EQ(m.getCoreItemCost(0), 5);
    EXPECT_EQ(m.getCoreItemCost(1), -1);
    EXPECT_EQ(m.getCoreItemCost(7), -1);
    EXPECT_FALSE(m.isEnableUseCoreItem(0));  // 3 < 5
    EXPECT_TRUE(m.isEnableUseCoreItem(2));   // 3 >= 3

    // A broken maximum is reported and becomes 10; the start value is held to it.
    equip(1, {});
    CoreOwner broken(1);
    BtlCharaCoreItemMgr& b = broken.makeMgr();
    EXPECT_TRUE(diag.contains("BtlCharaCoreItemMgr::initCoreCharge"));
    EXPECT_FALSE(b.hasCoreItem());
    EXPECT_EQ(b.getMaxCoreCharge(), 10);
    EXPECT_EQ(b.getNowCoreCharge(), 10);
    EXPECT_TRUE(b.isCoreChargeMax());

    // Without the battle's core item list nothing is set up.
    services.items = nullptr;
    CoreOwner off(0);
    BtlCharaCoreItemMgr& o = off.makeMgr();
    EXPECT_FALSE(o.isEnabled());
    EXPECT_FALSE(o.hasCoreItem());
    o.addCoreCharge(5.0f);
    EXPECT_EQ(o.getNowCoreCharge(), 0);
}

TEST_F(CoreItemTest, GainsStopAtTheMaximumAndPlayTheFullSoundOnce) {
    equip(0, {});
    CoreOwner owner(0);
    BtlCharaCoreItemMgr& m = owner.makeMgr();
    m.addCoreCharge(2.5f);
    std::int32_t whole = 0;
    float fraction = 0.0f;
    m.getNowCoreChargeDetail(&whole, &fraction);
    EXPECT_EQ(whole, 5);
    EXPECT_FLOAT_EQ(fraction, 0.5f);
    EXPECT_TRUE(services.sounds.empty());
    m.addCoreCharge(100.0f);
    EXPECT_TRUE(m.isCoreChargeMax());
    EXPECT_EQ(services.sounds, std::vector<std::int32_t>{BtlCharaCoreItemMgr::kFullSound});
    // Full: no source adds anything, and the sound is not repeated.
    m.addCoreCharge(1.0f);
    m.addCoreChargeByChain(9);
    m.addCoreChargeUseSkill(4.0f, {});
    m.updateCoreCharge(100.0f);
    EXPECT_FLOAT_EQ(m.getNowCoreChargeF(), 10.0f);
    EXPECT_EQ(services.sounds.size(), 1u);
    m.decCoreCharge(-3.0f);
    m.decCoreCharge(4.0f);
    EXPECT_EQ(m.getNowCoreCharge(), 6);
    m.decCoreCharge(40.0f);
    EXPECT_EQ(m.getNowCoreCharge(), 0);
    m.addCoreCharge(-2.0f);
    EXPECT_EQ(m.getNowCoreCharge(), 0);

    // Time regenerates 0.05 per second, only while the owner lives.
    m.updateCoreCharge(20.0f);
    EXPECT_FLOAT_EQ(m.getNowCoreChargeF(), 1.0f);
    owner.setFlag(btl::STATE_ALIVE, false);
    m.updateCoreCharge(20.0f);
    EXPECT_FLOAT_EQ(m.getNowCoreChargeF(), 1.0f);
}

TEST_F(CoreItemTest, ChainCountsGiveTheTableAmountsOnly) {
    struct Case {
        std::int32_t chain;
        float gain;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 2}, {5, 0},  {6, 3},
                          {7, 0}, {8, 0}, {9, 5}, {10, 0}, {-2, 0}, {12, 0}};
    equip(2, {});
    for (const Case& c : cases) {
        CoreOwner owner(2);  // 0 of 99
        BtlCharaCoreItemMgr& m = owner.makeMgr();
        m.addCoreChargeByChain(c.chain);
        EXPECT_FLOAT_EQ(m.getNowCoreChargeF(), c.gain) << "chain " << c.chain;
    }
}

TEST_F(CoreItemTest, TheChargeUpPassiveWearsDownWithFinishedActionsAndStaysAtZero) {
    equip(2, {});
    CoreOwner owner(2);
    owner.giveEffect(BtlCharaCoreItemMgr::kPassiveChargeUp, 30, 10);
    BtlCharaCoreItemMgr& m = owner.makeMgr();
    EXPECT_EQ(m.getCoreChargeUpRate(), 30);
    m.addCoreCharge(10.0f);
    EXPECT_FLOAT_EQ(m.getNowCoreChargeF(), 13.0f);
    owner.setTurnCount(1);
    EXPECT_EQ(m.getCoreChargeUpRate(), 20);
    owner.setTurnCount(3);
    EXPECT_EQ(m.getCoreChargeUpRate(), 0);
    m.addCoreCharge(10.0f);
    EXPECT_FLOAT_EQ(m.getNowCoreChargeF(), 23.0f);
    owner.setTurnCount(0);
    EXPECT_EQ(m.getCoreChargeUpRate(), 0);

    CoreOwner plain(2);
    EXPECT_EQ(plain.makeMgr().getCoreChargeUpRate(), 0);
}

TEST_F(CoreItemTest, SkillGainsMultiplyElementStatusPassiveAndTacticsFactors) {
    equip(2, {});
    struct Case {
        const char* what;
        std::int32_t tactics;
        bool status;
        std::int32_t passive;
        float expected;
    };
    // Base 2.0, element rates 1.5 (fire) and 2.0 (ice) always apply.
    const Case cases[] = {
        {"rates only", 1, false, 0, 6.0f},
        {"status power 3", 1, true, 0, 18.0f},
        {"passive 494 of 50 at level 2", 2, false, 50, 12.0f},
        {"level 3 adds a fifth", 3, false, 0, 7.2f},
        {"everything at level 4", 4, true, 25, 6.0f * 3.0f * 2.0f * 1.2f},
    };
    for (const Case& c : cases) {
        services.tactics = c.tactics;
        CoreOwner owner(2);
        owner.rates = {{2, 1.5f}, {3, 2.0f}};
        if (c.status) owner.getStatusA().add(BtlCharaCoreItemMgr::kStatusChargeUp, 3, 0, 2);
        if (c.passive) owner.giveEffect(BtlCharaCoreItemMgr::kPassiveTacticsChargeUp, c.passive);
        BtlCharaCoreItemMgr& m = owner.makeMgr();
        m.addCoreChargeUseSkill(2.0f, {2, 3});
        EXPECT_NEAR(m.getNowCoreChargeF(), c.expected, 1e-4f) << c.what;
    }
    // A rate below 1 is reported but still used; nothing for no amount.
    services.tactics = 1;
    CoreOwner weak(2);
    weak.rates = {{4, 0.5f}};
    BtlCharaCoreItemMgr& w = weak.makeMgr();
    w.addCoreChargeUseSkill(0.0f, {4});
    EXPECT_FALSE(diag.contains("BtlCharaCoreItemMgr::addCoreChargeUseSkill"));
    w.addCoreChargeUseSkill(4.0f, {4});
    EXPECT_FLOAT_EQ(w.getNowCoreChargeF(), 2.0f);
    EXPECT_TRUE(diag.contains("BtlCharaCoreItemMgr::addCoreChargeUseSkill"));
}

TEST_F(CoreItemTest, CostsTakeExtraCostsAndReductionsButNeverFallBelowOne) {
    equip(2, {kCoreFireBomb, kCoreIceBomb, kCorePotion}, {7, 8, 0});
    CoreOwner owner(2);
    BtlCharaCoreItemMgr& m = owner.makeMgr();
    EXPECT_EQ(m.getCoreItemCost(0), 5);
    m.addAdditionalCoreCharge(0, 3);
    EXPECT_EQ(m.getCoreItemCost(0), 8);
    m.addAdditionalCoreCharge(0, 200);
    EXPECT_EQ(m.getAdditionalCost(0), 99);
    m.addAdditionalCoreCharge(0, -500);
    EXPECT_EQ(m.getAdditionalCost(0), 0);
    m.addAdditionalCoreCharge(3, 1);  // empty slot
    EXPECT_TRUE(diag.contains("BtlCharaCoreItemMgr::addAdditionalCoreCharge"));
    m.addAdditionalCoreCharge(1, 4);
    EXPECT_EQ(m.getCoreItemCost(1), 14);
    m.clearAdditionalCoreCharge();
    EXPECT_EQ(m.getCoreItemCost(1), 10);

    // Passive 520 takes its value off base plus extra; 532 lowers the
    // items carrying the attribute of each entry (value 1) by value 0.
    CoreOwner cheap(2);
    cheap.giveEffect(BtlCharaCoreItemMgr::kPassiveCostDown, 1);
    cheap.giveEffect(BtlCharaCoreItemMgr::kPassiveAttCostDown, 2, 2);   // fire: -2
    cheap.giveEffect(BtlCharaCoreItemMgr::kPassiveAttCostDown, 50, 3);  // ice: -50
    cheap.giveEffect(BtlCharaCoreItemMgr::kPassiveAttCostDown, 9, 8);   // no attribute 8
    BtlCharaCoreItemMgr& c = cheap.makeMgr();
    EXPECT_EQ(c.getCoreItemCost(0), 5 - 1 - 2);
    EXPECT_EQ(c.getCoreItemCost(1), 1);  // 10 - 1 - 50, held at 1
    EXPECT_EQ(c.getCoreItemCost(2), 3 - 1);
}

TEST_F(CoreItemTest, PayingTakesTheCostAndCountsTheTotalSpent) {
    equip(2, {kCoreFireBomb, kCoreIceBomb});
    CoreOwner owner(2);
    BtlCharaCoreItemMgr& m = owner.makeMgr();
    m.addCoreCharge(12.0f);
    EXPECT_TRUE(m.isEnableUseCoreItem(1));
    m.payCoreChargeCost(1);
    EXPECT_EQ(m.getNowCoreCharge(), 2);
    EXPECT_EQ(m.getTotalUseCoreCharge(), 10);
    EXPECT_FALSE(m.isEnableUseCoreItem(0));
    // A cost above the charge leaves 0 but counts in full.
    m.payCoreChargeCost(0);
    EXPECT_EQ(m.getNowCoreCharge(), 0);
    EXPECT_EQ(m.getTotalUseCoreCharge(), 15);
    m.payCoreChargeCost(2);
    EXPECT_TRUE(diag.contains("BtlCharaCoreItemMgr::payCoreChargeCost"));
    EXPECT_EQ(m.getTotalUseCoreCharge(), 15);
    m.addTotalUseCoreCharge(-4);
    m.addTotalUseCoreCharge(200000);
    EXPECT_EQ(m.getTotalUseCoreCharge(), BtlCharaCoreItemMgr::kTotalMax);
    m.clearCoreItem();
    EXPECT_FALSE(m.hasCoreItem());
    EXPECT_FALSE(m.isSetCoreItem(0));
}

TEST_F(CoreItemTest, TheBattleListRegeneratesLivingPartyGaugesAndSumsThem) {
    equip(0, {});
    equip(2, {});
    CoreOwner a(0), b(2);
    TestChara monster(1);
    a.makeMgr();
    b.makeMgr();
    b.mgr->addCoreCharge(4.0f);
    b.mgr->payCoreChargeCost(0);  // nothing set: reported, nothing spent
    a.mgr->addTotalUseCoreCharge(7);
    services.side = {&a, &monster, &b};
    itemMgr.initCharaList();
    ASSERT_EQ(itemMgr.getCharaList().size(), 2u);
    b.setFlag(btl::STATE_ALIVE, false);
    itemMgr.addCoreChargeByTime(20.0f);
    EXPECT_FLOAT_EQ(a.mgr->getNowCoreChargeF(), 4.0f);
    EXPECT_FLOAT_EQ(b.mgr->getNowCoreChargeF(), 4.0f);
    EXPECT_EQ(itemMgr.getTotalNowCoreCharge(), 8);
    EXPECT_EQ(itemMgr.getTotalUseCoreCharge(), 7);
}

// ------------------------------------------------------------ core drive

class CoreDriveTest : public CoreItemTest {
protected:
    void SetUp() override {
        CoreItemTest::SetUp();
        drive.initCoreDriveMgr(&hud);
    }
    void condition(const char* kind, const char* count, std::vector<std::string> values) {
        Row row = {{"cond_kind", kind}, {"cond_use_num", count}};
        for (std::size_t k = 0; k < values.size(); ++k)
            row.push_back({"cond_prm_0" + std::to_string(k), values[k]});
        loadPartyTables(row);
    }
    BtlCoreDriveMgr drive{nullptr};
    RecordingCoreDriveHud hud;
};

TEST_F(CoreDriveTest, ConditionsOfEachKindAreMetByDifferentItemsInAnyOrder) {
    equip(0, {kCoreFireBomb, kCorePotion, kCoreIceBomb, kCorePlain}, {7, 0, 8, 0});
    CoreOwner owner(0);
    owner.makeMgr();
    const std::string bomb = std::to_string(convertTagName::convertItemCategory("ITEM_CATEGORY_BOMB"));
    const std::string plant = std::to_string(convertTagName::convertItemCategory("ITEM_CATEGORY_PLANT"));
    const std::string attack = std::to_string(convertTagName::convertItemKind("ITEM_KIND_ATTACK"));
    const std::string heal = std::to_string(convertTagName::convertItemKind("ITEM_KIND_HEAL"));
    struct Case {
        const char* what;
        const char* kind;
        const char* count;
        std::vector<std::string> values;
        std::vector<std::int32_t> used;
        std::vector<std::int32_t> slots;  // of the satisfied entries, in order
        bool satisfied;
    };
    const Case cases[] = {
        {"items by tag, out of order", "CORE_DRIVE_COND_KIND_USE_SPECIFIC_ITEM_UNORDER", "CORE_DRIVE_COND_USE_NUM_TWO",
         {"3", "1"}, {0, 2}, {0, 2}, true},
        {"one item meets one condition only", "CORE_DRIVE_COND_KIND_USE_SPECIFIC_ITEM_UNORDER",
         "CORE_DRIVE_COND_USE_NUM_TWO", {"1", "1"}, {0}, {0}, false},
        {"tags from 908 are left out", "CORE_DRIVE_COND_KIND_USE_SPECIFIC_ITEM_UNORDER",
         "CORE_DRIVE_COND_USE_NUM_TWO", {"908", "1"}, {0, 2}, {0}, false},
        {"two bombs: the second takes the next matching category", "CORE_DRIVE_COND_KIND_USE_ITEM_CATEGORY_UNORDER",
         "CORE_DRIVE_COND_USE_NUM_TWO", {bomb, plant}, {0, 2}, {0, 2}, true},
        {"conditions are tried in list order", "CORE_DRIVE_COND_KIND_USE_ITEM_CATEGORY_UNORDER",
         "CORE_DRIVE_COND_USE_NUM_TWO", {plant, bomb}, {2, 0}, {2, 0}, true},
        {"a second bomb finds its category taken and meets nothing", "CORE_DRIVE_COND_KIND_USE_ITEM_CATEGORY_UNORDER",
         "CORE_DRIVE_COND_USE_NUM_TWO", {bomb, plant}, {2, 0}, {2}, false},
        {"category 50 is no condition: two needed, one listed", "CORE_DRIVE_COND_KIND_USE_ITEM_CATEGORY_UNORDER",
         "CORE_DRIVE_COND_USE_NUM_TWO", {"50", bomb}, {0, 2, 1}, {0}, false},
        {"item kinds", "CORE_DRIVE_COND_KIND_USE_ITEM_KIND_UNORDER", "CORE_DRIVE_COND_USE_NUM_TWO",
         {heal, attack}, {0, 1}, {0, 1}, true},
        {"attack attributes", "CORE_DRIVE_COND_KIND_USE_ATTA_ITEM_UNORDER", "CORE_DRIVE_COND_USE_NUM_TWO",
         {"3", "2"}, {2, 0}, {2, 0}, true},
        {"bad-status items: only the poisoning one counts", "CORE_DRIVE_COND_KIND_USE_BAD_STATUS_ITEM_UNORDER",
         "CORE_DRIVE_COND_USE_NUM_TWO", {}, {1, 0, 2, 3}, {0}, false},
        {"three needed", "CORE_DRIVE_COND_KIND_USE_ITEM_KIND_UNORDER", "CORE_DRIVE_COND_USE_NUM_THREE",
         {attack, heal}, {0, 1, 2}, {0, 1}, false},
    };
    for (const Case& c : cases) {
        condition(c.kind, c.count, c.values);
        drive.setupCoreDrive(&owner, true);
        ASSERT_TRUE(drive.isAvailable()) << c.what;
        drive.checkCoreDriveCondition(&owner, false, c.used);
        const BtlCoreDriveMgr::CoreDriveCondEnable& t = drive.getTable(false);
        for (std::size_t k = 0; k < 4; ++k) {
            const bool on = k < c.slots.size();
            EXPECT_EQ(t.entry[k].enabled, on) << c.what << " entry " << k;
            EXPECT_EQ(t.entry[k].slot, on ? c.slots[k] : -1) << c.what << " entry " << k;
        }
        EXPECT_EQ(drive.isSatisfied(), c.satisfied) << c.what;
    }
    // Count codes: 1..3 need 2..4 conditions; others are reported.
    EXPECT_EQ(BtlCoreDriveMgr::getCondNum(1), 2);
    EXPECT_EQ(BtlCoreDriveMgr::getCondNum(3), 4);
    EXPECT_EQ(BtlCoreDriveMgr::getCondNum(0), -1);
    EXPECT_TRUE(diag.contains("BtlCoreDriveMgr::getCondNum"));
}

TEST_F(CoreDriveTest, TheSuccessEffectPlaysOncePerEntryAndNeverForThePreview) {
    condition("CORE_DRIVE_COND_KIND_USE_SPECIFIC_ITEM_UNORDER", "CORE_DRIVE_COND_USE_NUM_TWO", {"1", "2"});
    equip(0, {kCoreFireBomb, kCorePotion});
    CoreOwner owner(0);
    owner.makeMgr();
    drive.setupCoreDrive(&owner, true);
    drive.initHudContents(&owner);
    drive.dispHud();
    EXPECT_EQ(hud.log, (std::vector<std::string>{"init 0", "open"}));

    // The cursor on slot 0: a tentative icon, no effect, no sound.
    drive.updateCoreDriveCondStatusPreview(&owner, {0});
    EXPECT_EQ(hud.icons[0], kCoreFireBomb);
    EXPECT_TRUE(hud.tentatives[0]);
    EXPECT_TRUE(hud.effects.empty());
    EXPECT_TRUE(services.sounds.empty());

    drive.updateCoreDriveCondStatus(&owner, {0});
    EXPECT_EQ(hud.effects, std::vector<std::int32_t>{0});
    EXPECT_EQ(services.sounds, std::vector<std::int32_t>{BtlCoreDriveMgr::kSuccessSound});
    EXPECT_FALSE(hud.complete);
    drive.updateCoreDriveCondStatusPreview(&owner, {0, 1});
    EXPECT_FALSE(hud.tentatives[0]);
    EXPECT_TRUE(hud.tentatives[1]);
    drive.updateCoreDriveCondStatus(&owner, {0, 1});
    drive.updateCoreDriveCondStatus(&owner, {0, 1});
    EXPECT_EQ(hud.effects, (std::vector<std::int32_t>{0, 1}));
    EXPECT_TRUE(hud.complete);
    EXPECT_TRUE(drive.isSatisfied());
    // The second entry is lost, then met again: its effect plays again.
    drive.updateCoreDriveCondStatus(&owner, {0});
    EXPECT_EQ(hud.icons[1], -1);
    EXPECT_FALSE(hud.complete);
    drive.updateCoreDriveCondStatus(&owner, {1, 0});
    EXPECT_EQ(hud.effects, (std::vector<std::int32_t>{0, 1, 1}));

    // Coming back from an information page keeps the played bits.
    drive.setupCoreDrive(&owner, false);
    EXPECT_EQ(drive.getSuccessEffectBits(), 3u);
    drive.resetCoreDriveStatus(true);
    EXPECT_EQ(drive.getSuccessEffectBits(), 0u);
    EXPECT_FALSE(drive.isAvailable());
}

TEST_F(CoreDriveTest, NothingWorksBeforeTheStoryFlagOrForAUsedOrFallenCharacter) {
    condition("CORE_DRIVE_COND_KIND_USE_SPECIFIC_ITEM_UNORDER", "CORE_DRIVE_COND_USE_NUM_TWO", {"1", "2"});
    equip(0, {kCoreFireBomb, kCorePotion});
    CoreOwner owner(0);
    owner.makeMgr();

    owner.used = true;
    drive.setupCoreDrive(&owner, true);
    EXPECT_FALSE(drive.isAvailable());
    owner.used = false;
    owner.setFlag(btl::STATE_ALIVE, false);
    EXPECT_FALSE(drive.checkUseCoreDrive(&owner));
    owner.setFlag(btl::STATE_ALIVE, true);
    EXPECT_TRUE(drive.checkUseCoreDrive(&owner));
    EXPECT_FALSE(drive.checkUseCoreDrive(nullptr));

    UserDataEvent::setExecFlag(BtlCoreDriveMgr::kEventFlag, 0);
    BtlCoreDriveMgr locked(nullptr);
    RecordingCoreDriveHud lockedHud;
    locked.initCoreDriveMgr(&lockedHud);
    locked.setupCoreDrive(&owner, true);
    locked.initHudContents(&owner);
    locked.dispHud();
    locked.eraseHud();
    locked.updateCoreDriveCondStatus(&owner, {0, 1});
    locked.checkCoreDriveCondition(&owner, false, {0, 1});
    EXPECT_FALSE(locked.isEnabled());
    EXPECT_FALSE(locked.isAvailable());
    EXPECT_FALSE(locked.isSatisfied());
    EXPECT_FALSE(locked.getTable(false).entry[0].enabled);
    EXPECT_TRUE(lockedHud.log.empty());
    EXPECT_TRUE(lockedHud.effects.empty());

    BtlCoreDriveMgr noHud(nullptr);
    noHud.initCoreDriveMgr(nullptr);
    EXPECT_TRUE(diag.contains("BtlCoreDriveMgr::initCoreDriveMgr"));
}

// The party member's automatic core item: only with a full charge, among
// the items the charge pays for, the one the target fears most.
TEST_F(CoreItemTest, AnAutomaticCoreItemWaitsForAFullChargeAndTakesTheTargetsWeakness) {
    // Slot 0 a fire bomb (5), slot 2 a potion (3), slot 3 an ice bomb (10).
    equip(0, {kCoreFireBomb, 0, kCorePotion, kCoreIceBomb}, {7, 0, 0, 8});
    BtlCharaParty member(nullptr, 0);
    member.initCoreItem();
    ASSERT_TRUE(member.hasCoreItem());
    EXPECT_EQ(member.thinkPartyCoreItem(nullptr), -1);  // 3 of 10
    member.addCoreCharge(100.0f);
    ASSERT_TRUE(member.isCoreChargeMax());

    // Without a target every item rates alike: each can be chosen.
    bool seen[4] = {false, false, false, false};
    for (int i = 0; i < 64; ++i) {
        const std::int32_t slot = member.thinkPartyCoreItem(nullptr);
        ASSERT_GE(slot, 0);
        seen[slot] = true;
    }
    EXPECT_TRUE(seen[0]);
    EXPECT_FALSE(seen[1]);  // empty
    EXPECT_TRUE(seen[2]);
    EXPECT_TRUE(seen[3]);

    // A target weak to fire always gets the fire bomb.
    TestChara target(1);
    target.setPools(100, 100);
    target.getStatusA().add(16, 2, 1, 3);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(member.thinkPartyCoreItem(&target), 0);
}

}  // namespace
