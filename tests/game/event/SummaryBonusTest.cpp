// The story summary's event query and the bonus grants, over tables served
// from memory as the build encodes them.
#include <gtest/gtest.h>

#include <string>

#include "support/TableFixture.h"
#include "../data/field/FieldTableFixture.h"
#include "game/chara/Party.h"
#include "game/data/ConvertTagName.h"
#include "game/data/TextData.h"
#include "game/event/BonusManager.h"
#include "game/event/SummaryTable.h"
#include "game/save/UserDataBonus.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataMoney.h"
#include "game/save/UserDataParty.h"

namespace {

using fieldtest::table;

class SummaryBonusTest : public fieldtest::FieldTableTest {
protected:
    void SetUp() override {
        FieldTableTest::SetUp();
        UserDataBonus::initialize();
        UserDataEvent::clear();
        UserDataMoney::initialize();
        UserDataParty::reset();
    }
    void TearDown() override {
        SummaryTable::deleteTable();
        BonusManager::release();
        BonusManager::setServices({});
        UserDataBonus::initialize();
        UserDataEvent::clear();
        UserDataMoney::initialize();
        UserDataParty::reset();
        FieldTableTest::TearDown();
    }
    void putEncoded(const std::string& path, const std::string& text) {
        const tablefixture::Bytes bytes = tablefixture::encode(text);
        files.put(path + ".e", std::string(bytes.begin(), bytes.end()));
    }
    static std::int32_t ev(const char* tag) { return convertTagName::convertEvent(tag); }
};

TEST_F(SummaryBonusTest, SummaryPagesOpenOrUpdateUnlessTheEventEndsThem) {
    putEncoded(
        SummaryTable::kPath,
        table({
            // 0: opened by AA01_010, ticked by MM01_170, ended by MM01_180.
            R"(str_title="STR_SYSTEM_MESSAGE_000" startEV="EVENT_AA01_010" endEV1="EVENT_MM01_180" )"
            R"(check_event2="EVENT_MM01_170" page_type="SUMMARY_PAGETYPE_MAIN" img_no="4")",
            // 1: starts and ends with the same event: never opened by it.
            R"(str_title="STR_SYSTEM_MESSAGE_001" startEV="EVENT_AA01_010" endEV2="EVENT_AA01_010" )"
            R"(page_type="SUMMARY_PAGETYPE_RESERVE_1")",
            // 2: a secret page is never reported.
            R"(str_title="STR_SYSTEM_MESSAGE_002" startEV="EVENT_AA01_010" page_type="SUMMARY_PAGETYPE_SECRET")",
            // 3: ticked and ended by MM01_170: nothing.
            R"(str_title="STR_SYSTEM_MESSAGE_003" check_event5="EVENT_MM01_170" endEV1="EVENT_MM01_170" )"
            R"(page_type="SUMMARY_PAGETYPE_CHARA_PARTY_KNIGHT")",
            // 4: a shop page; a downloadable character's page is not queried.
            R"(str_title="STR_SYSTEM_MESSAGE_004" startEV="EVENT_MM01_170" page_type="SUMMARY_PAGETYPE_SHOP")",
            R"(str_title="STR_SYSTEM_MESSAGE_005" startEV="EVENT_MM01_170" page_type="SUMMARY_PAGETYPE_CHARA_DLC2")",
            R"(page_type="NO_SUCH_TYPE")",
        }));
    SummaryTable* t = SummaryTable::getTable();
    ASSERT_TRUE(t->load());
    ASSERT_EQ(t->records().size(), 7u);
    const SummaryRecord& r0 = t->records()[0];
    EXPECT_EQ(r0.titleStrId, convertTagName::getStrId("STR_SYSTEM_MESSAGE_000"));
    EXPECT_NE(r0.titleStrId, -1);
    EXPECT_EQ(r0.textStrId, -1);
    EXPECT_EQ(r0.startEvent, ev("EVENT_AA01_010"));
    EXPECT_EQ(r0.endEvent[0], ev("EVENT_MM01_180"));
    EXPECT_EQ(r0.endEvent[1], -1);
    EXPECT_EQ(r0.checkEvent[1], ev("EVENT_MM01_170"));
    EXPECT_EQ(r0.pageType, 0);
    EXPECT_EQ(r0.imageNo, 4);
    EXPECT_EQ(t->records()[3].pageType, 2);
    EXPECT_EQ(t->records()[4].pageType, SummaryTable::kPageTypeShop);
    EXPECT_EQ(t->records()[6].pageType, -1);

    auto pages = t->getEventPages(ev("EVENT_AA01_010"));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].titleStrId, r0.titleStrId);
    EXPECT_EQ(pages[0].opened, 1);
    EXPECT_EQ(pages[0].pageType, 0);

    pages = t->getEventPages(ev("EVENT_MM01_170"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].titleStrId, r0.titleStrId);
    EXPECT_EQ(pages[0].opened, 0);
    EXPECT_EQ(pages[1].titleStrId, convertTagName::getStrId("STR_SYSTEM_MESSAGE_004"));
    EXPECT_EQ(pages[1].opened, 1);
    EXPECT_EQ(pages[1].pageType, 10);

    EXPECT_TRUE(t->getEventPages(ev("EVENT_MM01_180")).empty());
}

TEST_F(SummaryBonusTest, ListedPageTypesDependOnTheShopFlag) {
    for (int type = -1; type <= 17; ++type) {
        const bool plain = (type >= 0 && type <= 6) || (type >= 11 && type <= 15);
        EXPECT_EQ(SummaryTable::isPageTypeListed(type, false), plain) << type;
        EXPECT_EQ(SummaryTable::isPageTypeListed(type, true), plain || type == 10) << type;
    }
}

TEST_F(SummaryBonusTest, AMissingSummaryFileLeavesTheTableEmptyAndEveryQueryTriesAgain) {
    SummaryTable* t = SummaryTable::getTable();
    EXPECT_FALSE(t->load());
    fieldtest::clearLog();
    EXPECT_TRUE(t->getEventPages(0).empty());
    const int once = fieldtest::countOf(fieldtest::capturedLog(), "summary.xml");
    EXPECT_GT(once, 0);  // the query tried to read the file
    EXPECT_TRUE(t->getEventPages(0).empty());
    EXPECT_EQ(fieldtest::countOf(fieldtest::capturedLog(), "summary.xml"), 2 * once);
    putEncoded(SummaryTable::kPath, table({R"(startEV="EVENT_AA01_010" page_type="SUMMARY_PAGETYPE_MAIN")"}));
    EXPECT_EQ(t->getEventPages(0).size(), 1u);
}

// Bonus 0 and 1 as a table row: kind tags and parameters per entry.
std::string bonusRow(const std::vector<std::vector<std::string>>& entries) {
    std::string row;
    for (std::size_t e = 0; e < entries.size(); ++e) {
        const auto& entry = entries[e];
        if (entry.empty()) continue;
        row += "BonusEntry" + std::to_string(e + 1) + "=\"" + entry[0] + "\" ";
        for (std::size_t p = 1; p < entry.size(); ++p)
            row += "Entry" + std::to_string(e + 1) + "Prm" + std::to_string(p) + "=\"" + entry[p] + "\" ";
    }
    return row + "NameStrID=\"7\"";
}

TEST_F(SummaryBonusTest, BonusTableReadsKindsAndRecognisedParameters) {
    putEncoded(BonusManager::kPath, table({bonusRow({{"BonusEntry_Event_Tag_On", "EVENT_MM01_170"},
                                                     {"BonusEntry_Get_Trophy", "-3", "12"},
                                                     {"NoSuchKind", "1"},
                                                     {},
                                                     {"BonusEntry_Init_Achievement", "2"}})}));
    ASSERT_TRUE(BonusManager::load());
    const std::vector<BonusRecord>& t = *BonusManager::getTable();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].entries[0].kind, 1);
    EXPECT_EQ(t[0].entries[0].prm[0], 23);
    EXPECT_EQ(t[0].entries[0].prm[1], -1);
    EXPECT_EQ(t[0].entries[1].kind, 5);
    EXPECT_EQ(t[0].entries[1].prm[0], -3);
    EXPECT_EQ(t[0].entries[1].prm[1], 12);
    EXPECT_EQ(t[0].entries[2].kind, -1);
    EXPECT_EQ(t[0].entries[3].kind, -1);
    EXPECT_EQ(t[0].entries[4].kind, 62);
    EXPECT_EQ(t[0].nameStrId, 7);
    EXPECT_EQ(BonusManager::kindTagLookup("BonusEntry_Add_Drop_Rate"), 52);
    EXPECT_EQ(BonusManager::kindTagLookup("BonusEntry_Reduce_Buy_Cost"), 59);
    EXPECT_EQ(BonusManager::bonusTagLookup("BONUS_FREE_01_00"), 0);
    EXPECT_EQ(BonusManager::bonusTagLookup("BONUS_FREE_01_01"), -1);
}

TEST_F(SummaryBonusTest, OnlyBonusTagsZeroAndOneAreGranted) {
    putEncoded(BonusManager::kPath, table({bonusRow({{"BonusEntry_GetMoney", "100"}}),
                                           bonusRow({{"BonusEntry_GetMoney", "100"}})}));
    ASSERT_TRUE(BonusManager::load());
    for (int tag : {2, -5}) {
        fieldtest::clearLog();
        BonusManager::setBonus(tag);
        EXPECT_EQ(UserDataMoney::getMoney(), 200) << tag;
        EXPECT_NE(fieldtest::capturedLog().find("SUPER WARNING -> "), std::string::npos) << tag;
        EXPECT_NE(fieldtest::capturedLog().find("Bonus::setBonus(), tag=" + std::to_string(tag)),
                  std::string::npos);
    }
    BonusManager::setBonus(1);
    EXPECT_EQ(UserDataMoney::getMoney(), 300);
}

TEST_F(SummaryBonusTest, GrantsReachTheirCountersAndANestedBonusRunsBeforeTheNextEntry) {
    putEncoded(BonusManager::kPath, table({bonusRow({{"BonusEntry_Add_Status_ALL", "3"},
                                                     {"BonusEntry_Get_Bonuses", "1", "-1", "-1"},
                                                     {"BonusEntry_Event_Flag_Add", "5", "10"},
                                                     {"BonusEntry_Add_Status_ATK", "4"},
                                                     {"BonusEntry_Reduce_Buy_Cost", "6"}}),
                                           bonusRow({{"BonusEntry_Event_Flag_On", "5", "1"},
                                                     {"BonusEntry_Get_Mix_Exp_Rate", "9"},
                                                     {"BonusEntry_Get_Exp", "-40"},
                                                     {"BonusEntry_Get_Mix_Exp", "25"}})}));
    ASSERT_TRUE(BonusManager::load());
    BonusManager::setBonus(0);
    // Every status counter of the ten gets the entry's own first parameter.
    for (int n = 4; n <= 13; ++n) EXPECT_EQ(BonusManager::getBonusValue(n), n == 6 ? 7 : 3) << n;
    EXPECT_EQ(BonusManager::getBonusValue(14), 0);
    EXPECT_EQ(BonusManager::getBonusValue(41), 6);
    EXPECT_EQ(BonusManager::getBonusValue(3), 9);
    // Bonus 1 set the flag to 1 before bonus 0's next entry added 10.
    EXPECT_EQ(UserDataEvent::getEventFlag(5), 11);
    EXPECT_EQ(UserDataBonus::getBattleExp(), 0u);
    EXPECT_EQ(UserDataBonus::getMixExp(), 25u);
}

TEST_F(SummaryBonusTest, BonusesGrantingEachOtherInACycleStop) {
    putEncoded(
        BonusManager::kPath,
        table({bonusRow({{"BonusEntry_Get_Adv_Exp_Rate", "1"}, {"BonusEntry_Get_Bonuses", "1"}}),
               bonusRow({{"BonusEntry_Get_Adv_Exp_Rate", "1"}, {"BonusEntry_Get_Bonuses", "0", "1"}})}));
    ASSERT_TRUE(BonusManager::load());
    fieldtest::clearLog();
    BonusManager::setBonus(0);
    // Each grant adds 1 before it nests further; the nesting is bounded.
    const std::int32_t grants = BonusManager::getBonusValue(1);
    EXPECT_GT(grants, BonusManager::kMaxNesting - 1);
    EXPECT_LT(grants, 1 << (BonusManager::kMaxNesting + 1));
    EXPECT_NE(fieldtest::capturedLog().find("SUPER WARNING -> "), std::string::npos);
}

TEST_F(SummaryBonusTest, AnHpBonusInTheFirstEntryRaisesTheProtagonistFiveTimes) {
    putEncoded(BonusManager::kPath,
               table({bonusRow(
                   {{"BonusEntry_Add_Status_HP", "10"}, {}, {}, {}, {"BonusEntry_Add_Status_MP", "4"}})}));
    ASSERT_TRUE(BonusManager::load());
    Party* p = UserDataParty::getParty(2);
    ASSERT_NE(p, nullptr);
    p->chara = 0;
    p->param[Party::kParamBase + 0] = 100;
    p->param[Party::kParamBase + 1] = 30;
    p->param[Party::kParamHp] = 20;
    p->param[Party::kParamMp] = 0;
    BonusManager::setBonus(0);
    EXPECT_EQ(BonusManager::getBonusValue(4), 10);
    EXPECT_EQ(BonusManager::getBonusValue(5), 4);
    EXPECT_EQ(p->param[Party::kParamHp], 70);
    EXPECT_EQ(p->param[Party::kParamMp], 4);

    // The raises are clamped to the maximum each time.
    p->param[Party::kParamHp] = 95;
    BonusManager::setBonus(0);
    EXPECT_EQ(p->param[Party::kParamHp], 100);
}

TEST_F(SummaryBonusTest, GiftItemsGoToTheBasketThroughTheGiftService) {
    putEncoded(BonusManager::kPath, table({bonusRow({{"BonusEntry_GetGift", "4"},
                                                     {"BonusEntry_Refresh_Gimmick"},
                                                     {"BonusEntry_Init_Achievement", "9"}})}));
    ASSERT_TRUE(BonusManager::load());
    static std::int32_t askedGift, refreshed, cleared;
    askedGift = refreshed = cleared = -100;
    BonusManager::Services services;
    services.giftItems = [](std::int32_t gift) {
        askedGift = gift;
        return std::vector<std::pair<std::int32_t, std::int32_t>>{};
    };
    services.refreshGimmicks = [](std::int32_t id, std::int32_t flag) { refreshed = id * 10 + flag; };
    services.clearGeneralRecord = [](std::int32_t record) { cleared = record; };
    BonusManager::setServices(services);
    BonusManager::setBonus(0);
    EXPECT_EQ(askedGift, 4);
    EXPECT_EQ(refreshed, -10);
    EXPECT_EQ(cleared, 9);
}

}  // namespace
