// The party battle character over the saved party records and a tiny party
// table.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/app/mode/GameModeBattle.h"
#include "game/battle/BtlActionPointMgr.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlTacticsMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlDirectionMgr.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaParty.h"
#include "game/battle/BtlXml.h"
#include "game/chara/Chara.h"
#include "game/chara/CharaCreator.h"
#include "game/chara/CharaModelLoader.h"
#include "game/chara/Party.h"
#include "support/TableFixture.h"
#include "game/data/ConvertTagName.h"
#include "game/data/battle/SkillXml.h"
#include "game/data/party/PartyXml.h"
#include "game/item/ItemUnit.h"
#include "game/save/UserDataParty.h"
#include "game/store/AchievementManager.h"
#include "platform/DebugOutput.h"
#include "support/ItemTableWriter.h"
#include "game/battle/BtlFatalDriveMgr.h"
#include "game/battle/BtlTacticsMgr.h"
#include "BtlTestChara.h"

namespace {

class BtlCharaPartyTest : public ::testing::Test {
protected:
    void SetUp() override {
        PartyXml::deleteInstance();
        const std::vector<itemwriter::Row> parties = {
            {{"charaTag", "CHARA_ALCHEMIST"}, {"alchemist", "true"}, {"partyRangeTag", "PARTY_RANGE_LONG"}},
            {{"charaTag", "CHARA_KNIGHT"}, {"partyRangeTag", "PARTY_RANGE_SHORT"}}};
        // The knight's skills: a starting one, one from level 20 replacing
        // it (its fatal drive), and the shift skill; one action order.
        std::vector<std::vector<itemwriter::Row>> files(PartyXml::kFileCount);
        files[0] = parties;
        files[3] = {{{"charaTag", "CHARA_KNIGHT"}, {"skillTag", "SKILL_GEN_010"}, {"lv", "1"}, {"endLv", "255"}},
                    {{"skillTag", "SKILL_GEN_011"}, {"lv", "20"}, {"endLv", "255"}, {"original", "0"},
                     {"tactics_s", "3"}},
                    {{"skillTag", "SKILL_GEN_012"}, {"lv", "1"}, {"endLv", "5"}, {"tactics_s", "0"}}};
        // Extra-skill rows stand at their party slot.
        files[4] = {{}, {{"party", "PARTY_KNIGHT"}, {"extra_skill", "SKILL_GEN_011"}, {"shift_skill", "SKILL_GEN_012"}}};
        files[6] = {{{"party_tag", "PARTY_KNIGHT"}, {"skill_no", "1"}}};
        // Core levels 0..2 (shared by the four elements).
        files[8] = {{{"cc_bonus", "1.0"}, {"damage_rate", "1.0"}},
                    {{"cc_bonus", "1.5"}, {"damage_rate", "1.25"}},
                    {{"cc_bonus", "2.0"}, {"damage_rate", "1.5"}}};
        for (int i = 0; i < PartyXml::kFileCount; ++i)
            reader.put(std::string("ROOT:") + PartyXml::kFiles[i] + ".e",
                       itemwriter::encode(itemwriter::xmlTable(files[std::size_t(i)])));
        ASSERT_TRUE(PartyXml::getInstance()->loadAll());
        UserDataParty::reset();
    }
    void TearDown() override {
        CharaCreator::clear();
        UserDataParty::reset();
        PartyXml::deleteInstance();
    }

    tablefixture::MemoryReader reader;
    platform::DebugCapture capture;
};

TEST_F(BtlCharaPartyTest, TakesItsMemberAndTheTableRecord) {
    Party* member = UserDataParty::getParty(1);
    ASSERT_NE(member, nullptr);
    member->level = 7;
    GameModeBattle battle;
    BtlCharaMgr& m = *battle.getCharaMgr();
    auto* alchemist = static_cast<BtlCharaParty*>(m.getBC(m.addParty(0, 0)));
    auto* knight = static_cast<BtlCharaParty*>(m.getBC(m.addParty(1, 3)));
    EXPECT_TRUE(alchemist->isAlchemist());
    EXPECT_EQ(alchemist->getPartyRangeTag(), 1);
    EXPECT_FALSE(knight->isAlchemist());
    EXPECT_EQ(knight->getPartyRangeTag(), 0);
    EXPECT_EQ(knight->getParam(btl::PARAM_LEVEL), 7);
    // Even a member without HP enters the battle alive.
    EXPECT_GE(knight->getParam(btl::PARAM_HP), 1);
    EXPECT_TRUE(knight->isAlive());
    EXPECT_TRUE(alchemist->isFrontLine());
    EXPECT_FALSE(knight->isFrontLine());
    EXPECT_EQ(knight->getPartyIndex(), 1);
    EXPECT_EQ(m.getPartyMemberAtPosition(3), 1);

    BtlCharaParty outside(&battle, 12);
    EXPECT_EQ(outside.getMember(), nullptr);
    EXPECT_FALSE(outside.isAlchemist());
    EXPECT_EQ(outside.getPartyRangeTag(), -1);
}

TEST_F(BtlCharaPartyTest, SkillSlotsItemSlotAndRecordWriteBack) {
    GameModeBattle battle;
    BtlCharaParty knight(&battle, 1);
    Party* member = knight.getMember();
    ASSERT_NE(member, nullptr);
    member->skills = {40, 12, 7};
    EXPECT_EQ(knight.getSkillCount(), 3);
    EXPECT_EQ(knight.getSkill(1), 12);
    EXPECT_EQ(knight.getSkill(3), -1);
    EXPECT_EQ(knight.findSkillSlot(7), 2);
    EXPECT_EQ(knight.findSkillSlot(8), -1);
    EXPECT_EQ(knight.getSkillWt(3), 0);  // past the list
    // A skill the table does not know aims nowhere.
    EXPECT_EQ(knight.getSkillTargetType(3), -1);
    EXPECT_NE(capture.text().find("BtlCharaParty::getSkillTargetType"), std::string::npos);

    knight.setUseItemSlot(2);
    knight.setUseItemSlot(4);
    EXPECT_EQ(knight.getUseItemSlot(), 2);
    EXPECT_NE(capture.text().find("BtlCharaParty::setUseItemSlot"), std::string::npos);

    EXPECT_FALSE(knight.hasLinkStatus());
    knight.getStatusA().add(60, 1, 0, 2);
    EXPECT_TRUE(knight.hasLinkStatus());

    knight.setRawParam(btl::PARAM_HP, 321);
    knight.setRawParam(btl::PARAM_MP, 12);
    knight.storeHpMp();
    EXPECT_EQ(member->param[0], 321);
    EXPECT_EQ(member->param[1], 12);
    BtlCharaParty outside(&battle, 12);
    outside.storeHpMp();  // no record: nothing
    EXPECT_EQ(outside.getSkillCount(), 0);
}

TEST_F(BtlCharaPartyTest, SkillRecordsOfThePartyTableDecide) {
    UserDataParty::getParty(1)->level = 7;
    GameModeBattle battle;
    BtlCharaParty knight(&battle, 1);
    EXPECT_TRUE(knight.isSkillEnabled(0));
    EXPECT_FALSE(knight.isSkillEnabled(1));  // from level 20
    EXPECT_FALSE(knight.isSkillEnabled(2));  // up to level 5
    EXPECT_FALSE(knight.isSkillEnabled(3));  // no record
    knight.getMember()->level = 25;
    EXPECT_TRUE(knight.isSkillEnabled(1));
    EXPECT_EQ(knight.getReplaceSkill(1), 0);
    EXPECT_EQ(knight.getReplaceSkill(2), 2);
    EXPECT_TRUE(knight.isExtraSkill(1));
    EXPECT_FALSE(knight.isExtraSkill(0));
    EXPECT_TRUE(knight.isShiftSkill(2));
    EXPECT_TRUE(knight.hasActionOrderData(1));
    EXPECT_FALSE(knight.hasActionOrderData(0));
    EXPECT_FALSE(knight.hasActionOrderData(-1));
    // Only a skill that starts at a tactics level needs one (not given or 0:
    // none; no record: none).
    EXPECT_TRUE(knight.isSkillWithoutTactics(0));
    EXPECT_FALSE(knight.isSkillWithoutTactics(1));
    EXPECT_TRUE(knight.isSkillWithoutTactics(2));
    EXPECT_TRUE(knight.isSkillWithoutTactics(3));
    BtlCharaParty alchemist(&battle, 0);
    EXPECT_FALSE(alchemist.isExtraSkill(1));
    EXPECT_FALSE(alchemist.hasActionOrderData(1));
}

TEST_F(BtlCharaPartyTest, FirstAttachPlacesTheMemberAtItsStartStand) {
    // Start point row 0: party slots on points 9, 8 and 10.
    std::vector<itemwriter::Row> points(8, itemwriter::Row{});
    points[0] = {{"party_0", "9"}, {"party_1", "8"}, {"party_2", "10"}};
    reader.put("ROOT:" + BtlXml::getFilePath(BtlXml::kInitPoint) + ".e",
               itemwriter::encode(itemwriter::xmlTable(points)));
    ASSERT_TRUE(BtlXml::getInstance()->loadInitPoint());
    GameModeBattle battle;
    battle.setInitPointIndex(0);
    struct Case {
        std::int32_t slot;
        float x, z;
        bool onField;
    };
    // Point 9 is the centre, 8 lies 500 to the left, 10 500 to the right.
    for (const Case& c : {Case{0, 0.0f, 500.0f, true}, Case{1, -500.0f, 0.0f, true}, Case{2, 500.0f, 500.0f, true},
                          Case{3, 0.0f, 0.0f, false}}) {
        SCOPED_TRACE(c.slot);
        BtlCharaParty knight(&battle, 1);
        knight.setPartySlot(c.slot);
        EXPECT_TRUE(knight.asyncAttach());
        const Vector3& at = knight.getChara()->getWorldPosition();
        EXPECT_FLOAT_EQ(at.x, c.x);
        EXPECT_FLOAT_EQ(at.z, c.z);
        EXPECT_EQ(knight.getFlag(btl::STATE_ON_FIELD), c.onField);
        EXPECT_EQ(knight.getChara()->playingMotion, 1000);
        // Later polls leave the member where it stands.
        const float away[3] = {7.0f, 0.0f, 7.0f};
        knight.setPos(0, away, false);
        EXPECT_TRUE(knight.asyncAttach());
        EXPECT_FLOAT_EQ(knight.getChara()->getWorldPosition().x, 7.0f);
    }
    EXPECT_NE(capture.text().find("BtlCharaParty::asyncAttach"), std::string::npos);
    BtlXml::deleteInstance();
}

TEST_F(BtlCharaPartyTest, EffectsComeFromTheMembersCountedSkills) {
    // Skill 0 raises attack by 3, skill 1 speed by 4.
    const auto put = [this](const char* path, const std::vector<itemwriter::Row>& rows) {
        reader.put(std::string("ROOT:") + path + ".e", itemwriter::encode(itemwriter::xmlTable(rows)));
    };
    put(SkillXml::kSkillPath,
        {{{"act_tag_0", "ACT_PLUS_ATK"}, {"param_min_0_0", "3"}, {"param_max_0_0", "3"}},
         {{"act_tag_0", "ACT_PLUS_SPD"}, {"param_min_0_0", "4"}, {"param_max_0_0", "4"}}});
    for (const char* path : {SkillXml::kActListPath, SkillXml::kStatusPath, SkillXml::kTacticsPath,
                             SkillXml::kStatusTimePath})
        put(path, {});
    SkillXml::destroyInstance();
    ASSERT_TRUE(SkillXml::getInstance()->loadAll());
    GameModeBattle battle;
    BtlCharaParty knight(&battle, 1);
    // Entry 0 of the member's list always counts; entry 1 has no record
    // that unlocks it.
    knight.getMember()->skills = {0, 1};
    const std::int32_t atk = convertTagName::convertAct("ACT_PLUS_ATK");
    const std::int32_t spd = convertTagName::convertAct("ACT_PLUS_SPD");
    EXPECT_TRUE(knight.hasEffect(atk));
    EXPECT_EQ(knight.getEffectValue(atk, 0), 3);
    std::vector<EffectValueRange> acts;
    knight.collectEffects(acts, atk);
    ASSERT_EQ(acts.size(), 1u);
    EXPECT_EQ(acts[0].min0, 3);
    EXPECT_FALSE(knight.hasEffect(spd));
    EXPECT_EQ(knight.getEffectValue(spd, 0), 0);
    EXPECT_FALSE(knight.hasEffect(-1));
    BtlCharaParty outside(&battle, 12);
    EXPECT_FALSE(outside.hasEffect(atk));
    SkillXml::destroyInstance();
}

TEST_F(BtlCharaPartyTest, ThinkingCostsAndHitChanceOfTheMembersSkills) {
    // Skill 0: a free attack; skill 1: an attack costing 5 that adds 7 to
    // the critical chance; skill 2: a self skill costing 2.
    const auto put = [this](const char* path, const std::vector<itemwriter::Row>& rows) {
        reader.put(std::string("ROOT:") + path + ".e", itemwriter::encode(itemwriter::xmlTable(rows)));
    };
    put(SkillXml::kSkillPath,
        {{{"target", "SKILL_TARGET_ENEMY"}},
         {{"target", "SKILL_TARGET_ENEMY"}, {"cost", "5"}, {"act_tag_0", "ACT_INSTANT_CRITICAL"},
          {"param_min_0_0", "7"}, {"param_max_0_0", "7"}},
         {{"target", "SKILL_TARGET_SELF"}, {"cost", "2"}}});
    for (const char* path : {SkillXml::kActListPath, SkillXml::kStatusPath, SkillXml::kTacticsPath,
                             SkillXml::kStatusTimePath})
        put(path, {});
    SkillXml::destroyInstance();
    ASSERT_TRUE(SkillXml::getInstance()->loadAll());
    UserDataParty::getParty(1)->level = 30;
    GameModeBattle battle;
    BtlCharaParty knight(&battle, 1);
    knight.setPartySlot(0);
    // Slot 0 holds the costly attack, slot 1 the free one (the member's
    // level opens it), slot 2 the self skill.
    knight.getMember()->skills = {1, 0, 2};
    ASSERT_TRUE(knight.canUseSkill(1));

    EXPECT_EQ(knight.getSkillCost(0, true), 5);
    EXPECT_EQ(knight.getSkillCost(1, true), 0);
    EXPECT_EQ(knight.getSkillCost(2, true), 2);
    EXPECT_EQ(knight.getSkillCost(7, true), 0);  // no skill there

    // Without action points only the free attack is chosen.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(knight.thinkPartyAuto(nullptr), 1);
    // With enough points both attacks are candidates, chosen at random.
    battle.getActionPointMgr()->init(-1);
    battle.getActionPointMgr()->setMaxByLevel(5);
    battle.getActionPointMgr()->addPoint(10);
    ASSERT_GE(BtlCharaServices::get().getActionPoints(), 5);
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 64; ++i) seen[knight.thinkPartyAuto(nullptr)] = true;
    EXPECT_TRUE(seen[0]);
    EXPECT_TRUE(seen[1]);
    EXPECT_FALSE(seen[2]);  // the self skill never
    // The slot's last skill is avoided.
    battle.getDirectionMgr()->setSkillMemory(0, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(knight.thinkPartyAuto(nullptr), 0);

    // Critical chance: the skill's own value and parameter 17, more in a pinch.
    knight.setRawParam(btl::PARAM_HIT_BONUS, 3);
    knight.setRawParam(26, 4);
    EXPECT_EQ(knight.getHitChance(0, 0), 10);
    EXPECT_EQ(knight.getHitChance(0, 1), 0);
    EXPECT_EQ(knight.getHitChance(2, 0), 0);
    knight.setRawParam(btl::PARAM_MAX_HP, 100);
    knight.setRawParam(btl::PARAM_HP, 100);
    EXPECT_EQ(knight.getHitChance(0, 0), 10);
    knight.setRawParam(btl::PARAM_HP, 1);
    EXPECT_EQ(knight.getHitChance(0, 0), 14);
    EXPECT_EQ(knight.getHitChance(1, 0), 4);
    EXPECT_FALSE(knight.isSureHitRace(2));
    SkillXml::destroyInstance();
}

TEST_F(BtlCharaPartyTest, PotentialsOfEquippedItemsCountOnlyInOpenSlots) {
    GameModeBattle battle;
    BtlCharaParty knight(&battle, 1);
    ItemUnit& weapon = knight.getMember()->equip[0];
    EXPECT_FALSE(knight.hasOpenPotentialTag(3));  // nothing equipped
    weapon.changeItemTag(5);
    weapon.setPotentialDirect(1, 3, 1);
    EXPECT_TRUE(knight.hasOpenPotentialTag(3));
    EXPECT_FALSE(knight.hasOpenPotentialTag(4));
    weapon.setIsLockedPotential(1, true);
    EXPECT_FALSE(knight.hasOpenPotentialTag(3));
    // An empty item slot carries nothing even with a potential written.
    weapon.setIsLockedPotential(1, false);
    weapon.changeItemTag(-1);
    EXPECT_FALSE(knight.hasOpenPotentialTag(3));
    BtlCharaParty outside(&battle, 12);
    EXPECT_FALSE(outside.hasOpenPotentialTag(3));
    EXPECT_EQ(outside.getEquipPotentialValue(2), 0);
}

TEST_F(BtlCharaPartyTest, EnduranceHoldsOnWithOneHp) {
    GameModeBattle battle;
    BtlCharaParty knight(&battle, 1);
    knight.setRawParam(btl::PARAM_ENDURE, 0);
    knight.setRawParam(btl::PARAM_HP, 5);
    EXPECT_FALSE(knight.tryEndure());  // still standing
    knight.setRawParam(btl::PARAM_HP, 0);
    EXPECT_FALSE(knight.tryEndure());  // no endurance
    EXPECT_EQ(knight.getRawParam(btl::PARAM_HP), 0);
    // Status 27 makes it certain and is used up.
    knight.getStatusA().add(27, 1, 0, 3);
    EXPECT_TRUE(knight.tryEndure());
    EXPECT_EQ(knight.getRawParam(btl::PARAM_HP), 1);
    EXPECT_TRUE(knight.getFlag(btl::STATE_HP_ONE));
    EXPECT_FALSE(knight.hasStatus(27));
    // Once held on, never twice in a row.
    knight.setRawParam(btl::PARAM_HP, 0);
    knight.getStatusA().add(27, 1, 0, 3);
    EXPECT_FALSE(knight.tryEndure());
}

TEST_F(BtlCharaPartyTest, ReserveMembersRegainHpAndMpOffTheFrontLine) {
    GameModeBattle battle;
    BtlCharaParty knight(&battle, 1);
    knight.setRawParam(btl::PARAM_MAX_HP, 50);
    knight.setRawParam(btl::PARAM_MAX_MP, 20);
    knight.setRawParam(btl::PARAM_HP, 10);
    knight.setRawParam(btl::PARAM_MP, 19);
    knight.setFlag(btl::STATE_ALIVE, true);
    knight.setFlag(btl::STATE_ON_FIELD, true);
    knight.regenReserve(100.0f);  // in the front line: nothing
    EXPECT_EQ(knight.getRawParam(btl::PARAM_HP), 10);
    knight.setFlag(btl::STATE_ON_FIELD, false);
    knight.regenReserve(45.0f);
    EXPECT_EQ(knight.getRawParam(btl::PARAM_HP), 12);  // the remainder 5 stays
    knight.regenReserve(15.0f);
    EXPECT_EQ(knight.getRawParam(btl::PARAM_HP), 13);
    knight.regenReserve(240.0f);
    EXPECT_EQ(knight.getRawParam(btl::PARAM_MP), 20);  // capped at the maximum
    EXPECT_EQ(knight.getRawParam(btl::PARAM_HP), 25);
    knight.setFlag(btl::STATE_ALIVE, false);
    knight.regenReserve(100.0f);
    EXPECT_EQ(knight.getRawParam(btl::PARAM_HP), 25);
}

TEST_F(BtlCharaPartyTest, ModelTakesScaleVariantAndNameFromTheCharacterRecord) {
    CharaData knightRecord;
    knightRecord.scale = 0.8f;
    knightRecord.variant = 2;
    knightRecord.altVariant = 3;
    knightRecord.nameStrId = 77;
    CharaCreator::setCharaData(1, knightRecord);  // CHARA_KNIGHT
    GameModeBattle battle;
    BtlCharaParty knight(&battle, 1);
    ASSERT_NE(knight.getChara(), nullptr);
    EXPECT_EQ(knight.getCharaId(), 1);
    EXPECT_FLOAT_EQ(knight.getModelScale(), 0.8f);
    EXPECT_EQ(knight.getModelVariant(), 2);
    EXPECT_EQ(knight.getNameStrId(), 77);
    // A battle that loads at once has the model attached from the start.
    EXPECT_TRUE(knight.isAttached());
    EXPECT_TRUE(knight.asyncAttach());
    EXPECT_EQ(knight.getChara()->getCostumeFade(), 0.0f);

    battle.setAltCostume(true);
    BtlCharaParty dressed(&battle, 1);
    EXPECT_EQ(dressed.getModelVariant(), 3);
    EXPECT_EQ(dressed.getChara()->getCostumeFade(), 1.0f);
    // Without an alternative variant the first one stays; without a record
    // the defaults hold.
    knightRecord.altVariant = -1;
    CharaCreator::setCharaData(1, knightRecord);
    EXPECT_EQ(BtlCharaParty(&battle, 1).getModelVariant(), 2);
    BtlCharaParty alchemist(&battle, 0);
    EXPECT_FLOAT_EQ(alchemist.getModelScale(), 0.5f);
    EXPECT_EQ(alchemist.getNameStrId(), -1);
}

TEST_F(BtlCharaPartyTest, ElementRatesFollowTheMembersCoreElementLevels) {
    Party* member = UserDataParty::getParty(1);
    ASSERT_NE(member, nullptr);
    member->coreElementLevel[0] = 1;  // fire
    member->coreElementLevel[2] = 2;  // thunder
    member->coreElementLevel[3] = 7;  // wind: no such level row
    GameModeBattle battle;
    BtlCharaParty knight(&battle, 1);
    struct Case {
        std::int32_t element;
        float a, b;
    };
    // Physical and magic (0, 1) have no core element; ice stands at level 0.
    for (const Case& c : {Case{0, 1.0f, 1.0f}, Case{1, 1.0f, 1.0f}, Case{2, 1.5f, 1.25f}, Case{3, 1.0f, 1.0f},
                          Case{4, 2.0f, 1.5f}, Case{5, 1.0f, 1.0f}, Case{6, 1.0f, 1.0f}, Case{-1, 1.0f, 1.0f}}) {
        SCOPED_TRACE(c.element);
        EXPECT_FLOAT_EQ(knight.getElementRateA(c.element), c.a);
        EXPECT_FLOAT_EQ(knight.getElementRateB(c.element), c.b);
    }
    // Without a saved record both rates stay 1.0.
    BtlCharaParty outside(&battle, 12);
    EXPECT_FLOAT_EQ(outside.getElementRateA(2), 1.0f);
    EXPECT_FLOAT_EQ(outside.getElementRateB(4), 1.0f);
}

// Models of a battle that loads in the background: the ordered loader holds
// them until served, the loader thread loads them itself; either way the
// first successful poll attaches the model and places the member.
TEST_F(BtlCharaPartyTest, BackgroundLoadedModelsAttachOnceLoadedInEitherLoaderMode) {
    std::vector<itemwriter::Row> points(8, itemwriter::Row{});
    points[0] = {{"party_0", "9"}, {"party_1", "8"}, {"party_2", "10"}};
    reader.put("ROOT:" + BtlXml::getFilePath(BtlXml::kInitPoint) + ".e",
               itemwriter::encode(itemwriter::xmlTable(points)));
    ASSERT_TRUE(BtlXml::getInstance()->loadInitPoint());
    GameModeBattle battle;
    battle.setInitPointIndex(0);
    battle.setAsyncLoad(true);
    auto checkPlaced = [](BtlCharaParty& member) {
        EXPECT_TRUE(member.isAttached());
        EXPECT_EQ(member.getChara()->playingMotion, 1000);
        EXPECT_TRUE(member.getFlag(btl::STATE_ON_FIELD));
    };
    CharaModelLoader::setMode(CharaModelLoader::Mode::kOrdered);
    {
        BtlCharaParty knight(&battle, 1);
        knight.setPartySlot(1);
        EXPECT_FALSE(knight.isAttached());
        EXPECT_FALSE(knight.asyncAttach());
        EXPECT_FALSE(knight.isAttached());
        EXPECT_EQ(knight.getChara()->playingMotion, -1);
        EXPECT_EQ(CharaModelLoader::serviceAll(), 1u);
        EXPECT_TRUE(knight.asyncAttach());
        checkPlaced(knight);
        EXPECT_FLOAT_EQ(knight.getChara()->getWorldPosition().x, -500.0f);  // point 8
        // A model that never loaded leaves with its character.
        BtlCharaParty late(&battle, 0);
        EXPECT_EQ(CharaModelLoader::getPending(), 1u);
    }
    EXPECT_EQ(CharaModelLoader::getPending(), 0u);

    CharaModelLoader::setMode(CharaModelLoader::Mode::kThread);
    std::vector<std::unique_ptr<BtlCharaParty>> members;
    for (std::int32_t slot = 0; slot < 3; ++slot) {
        members.push_back(std::make_unique<BtlCharaParty>(&battle, slot % 2));
        members.back()->setPartySlot(slot);
    }
    CharaModelLoader::waitIdle();
    for (auto& member : members) {
        EXPECT_TRUE(member->asyncAttach());
        checkPlaced(*member);
    }
    members.clear();
    BtlXml::deleteInstance();
}

TEST_F(BtlCharaPartyTest, SettingUpASkillPaysItsPointsAndHpAndTheFatalDriveTakesTheTactics) {
    // Skill 3 costs 4 action points and 10 percent of maximum HP.
    const auto put = [this](const char* path, const std::vector<itemwriter::Row>& rows) {
        reader.put(std::string("ROOT:") + path + ".e", itemwriter::encode(itemwriter::xmlTable(rows)));
    };
    put(SkillXml::kSkillPath, {{{"target", "SKILL_TARGET_ENEMY"}},
                               {{"target", "SKILL_TARGET_ENEMY"}},
                               {{"target", "SKILL_TARGET_ENEMY"}},
                               {{"target", "SKILL_TARGET_ENEMY"}, {"cost", "4"}, {"act_tag_0", "ACT_CONSUME_HP"},
                                {"param_min_0_0", "10"}, {"param_max_0_0", "10"}}});
    for (const char* path : {SkillXml::kActListPath, SkillXml::kStatusPath, SkillXml::kTacticsPath,
                             SkillXml::kStatusTimePath})
        put(path, {});
    SkillXml::destroyInstance();
    ASSERT_TRUE(SkillXml::getInstance()->loadAll());
    UserDataParty::getParty(1)->level = 30;
    GameModeBattle battle;
    BtlActionPointMgr& points = *battle.getActionPointMgr();
    points.init(-1);
    points.setMaxByLevel(5);
    points.addPoint(10);
    battle.getTacticsMgr()->addTacticsLevel(2, false);
    ASSERT_EQ(battle.getTacticsLevel(), 3);
    BtlCharaParty knight(&battle, 1);
    knight.getMember()->skills = {3, 11};
    knight.setRawParam(btl::PARAM_MAX_HP, 200);
    knight.setRawParam(btl::PARAM_HP, 15);

    // 10 percent of 200 is 20: HP stops at 1 (14 lost), 15 of 20 is 75.
    knight.setupSkillAction(0);
    EXPECT_EQ(points.getPoint(), 6);
    EXPECT_EQ(knight.getRawParam(btl::PARAM_HP), 1);
    EXPECT_EQ(knight.getTurnRecord(39), 75);
    EXPECT_EQ(knight.getTurnRecord(42), knight.getNowCoreCharge());

    // The fatal drive (the member's extra skill, party-table skill 1) pays
    // neither points nor HP: the tactics level falls to 1, the points empty.
    knight.setRawParam(btl::PARAM_HP, 150);
    ASSERT_TRUE(knight.isExtraSkill(1));
    knight.setupSkillAction(1);
    EXPECT_TRUE(knight.isFatalDriveUsed());
    EXPECT_EQ(battle.getTacticsLevel(), 1);
    EXPECT_EQ(points.getPoint(), 0);
    EXPECT_EQ(knight.getRawParam(btl::PARAM_HP), 150);
    SkillXml::destroyInstance();
}

// Records the effects the core effect plays and stops.
class PartyCoreEffectRecorder : public BtlActionServices {
public:
    PartyCoreEffectRecorder() { previous = BtlActionServices::install(this); }
    ~PartyCoreEffectRecorder() override { BtlActionServices::install(previous); }
    std::uint32_t playEffect(std::int32_t id, const float*, const float*) override {
        played.push_back(id);
        return nextHandle++;
    }
    void stopEffect(std::uint32_t handle) override { stopped.push_back(handle); }
    bool isEffectAlive(std::uint32_t handle) override { return handle == alive; }

    BtlActionServices* previous;
    std::vector<std::int32_t> played;
    std::vector<std::uint32_t> stopped;
    std::uint32_t nextHandle = 1;
    std::uint32_t alive = 0;
};

TEST_F(BtlCharaPartyTest, TheCoreEffectIsSizedByMemberAndModelThenPlayedAndBoundAgain) {
    GameModeBattle battle;
    PartyCoreEffectRecorder effects;
    struct Case {
        std::int32_t index;
        float factor;
    };
    for (const Case& c : {Case{0, 1.2f}, Case{2, 1.5f}, Case{5, 1.2f}, Case{7, 1.0f}}) {
        SCOPED_TRACE(c.index);
        BtlCharaParty member(&battle, c.index);
        member.setupCoreEffect();
        const BtlChara::ResidentEffect* effect = member.getCoreEffect();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->effect, 1187);
        EXPECT_FLOAT_EQ(effect->value, 0.5f);
        EXPECT_FLOAT_EQ(effect->scale[1], c.factor);
    }
    // The model's scale divides each axis; a second set-up keeps the first.
    BtlCharaParty knight(&battle, 1);
    ASSERT_NE(knight.getChara(), nullptr);
    knight.getChara()->setScale(Vector4{2.0f, 0.5f, 1.0f, 0.0f});
    knight.setupCoreEffect();
    knight.getChara()->setScale(Vector4{1.0f, 1.0f, 1.0f, 0.0f});
    knight.setupCoreEffect();
    const BtlChara::ResidentEffect& effect = *knight.getCoreEffect();
    EXPECT_FLOAT_EQ(effect.scale[0], 0.6f);
    EXPECT_FLOAT_EQ(effect.scale[1], 2.4f);
    EXPECT_FLOAT_EQ(effect.scale[2], 1.2f);

    // Played again, the old instance stops; bound while its instance lives.
    knight.showCoreEffect();
    knight.showCoreEffect();
    EXPECT_EQ(effects.played, (std::vector<std::int32_t>{1187, 1187}));
    EXPECT_EQ(effects.stopped, (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(knight.getCoreEffectHandle(), 2u);
    knight.moveCoreEffect();
    EXPECT_FALSE(knight.getCoreEffect()->bound);
    effects.alive = 2;
    knight.moveCoreEffect();
    EXPECT_TRUE(knight.getCoreEffect()->bound);
}

TEST_F(BtlCharaPartyTest, AnItemUsedOnTargetsIsReportedWithTheFrontLine) {
    GameModeBattle battle;
    BtlCharaMgr& m = *battle.getCharaMgr();
    auto* alchemist = static_cast<BtlCharaParty*>(m.getBC(m.addParty(0, 0)));
    auto* knight = static_cast<BtlCharaParty*>(m.getBC(m.addParty(1, 1)));
    AchievementManager& achievements = *AchievementManager::getInstance();
    achievements.clearBattleReports();
    ItemUnit bomb;
    bomb.setItemTag(12);
    knight->useItemOnTargets(bomb, {alchemist, nullptr});
    EXPECT_EQ(achievements.getItemReportCount(), 1);
    const AchievementManager::ItemReport& report = achievements.getLastItemReport();
    EXPECT_EQ(report.itemTag, 12);
    EXPECT_EQ(report.targets, (std::vector<std::int32_t>{alchemist->getCharaId(), -1}));
    EXPECT_EQ(report.front[0], 0);
    EXPECT_EQ(report.front[1], 1);
    EXPECT_EQ(report.front[2], -1);
    EXPECT_EQ(report.user, 1);
    achievements.clearBattleReports();
}

}  // namespace

namespace {

// The knight's skill 1 is its fatal drive: readying it records the action
// points it is fed with, empties them, sets the tactics level back to 1 and
// uses the drive up; any other skill leaves all of that alone.
TEST_F(BtlCharaPartyTest, TheFatalDriveTakesTheActionPointsAndTheTacticsLevel) {
    GameModeBattle battle;
    battle.getActionPointMgr()->init(-1);
    battle.getTacticsMgr()->addTacticsLevel(2, false);
    battle.getActionPointMgr()->addPoint(7);
    BtlCharaParty knight(&battle, 1);
    knight.setupSkillAction(0);
    EXPECT_EQ(battle.getFatalDriveMgr()->getActionPoint(), -1);
    EXPECT_EQ(battle.getTacticsMgr()->getLevel(), 3);
    EXPECT_FALSE(knight.isFatalDriveUsed());

    knight.setupSkillAction(1);
    EXPECT_EQ(battle.getFatalDriveMgr()->getActionPoint(), 7);
    EXPECT_EQ(battle.getFatalDriveMgr()->getDamageUpPercent(), 21);
    EXPECT_EQ(battle.getActionPointMgr()->getPoint(), 0);
    EXPECT_EQ(battle.getTacticsMgr()->getLevel(), 1);
    EXPECT_TRUE(knight.isFatalDriveUsed());
}

TEST_F(BtlCharaPartyTest, EveryStatusChangeRefreshesThePanelOfItsFrontLineSlot) {
    GameModeBattle battle;
    RecordingServices services;
    BtlCharaParty knight(&battle, 1);
    knight.setPartySlot(2);
    const std::vector<std::function<void()>> changes = {
        [&] { knight.addStatus(27, 1, 0, 3); },  [&] { knight.removeStatusA(27); },
        [&] { knight.removeStatusB(27); },       [&] { knight.updateStatusA(27, 1); },
        [&] { knight.advanceStatus(0.5f); },     [&] { knight.stepStatusA(); }};
    for (std::size_t i = 0; i < changes.size(); ++i) {
        services.panelRefreshes.clear();
        changes[i]();
        EXPECT_EQ(services.panelRefreshes, std::vector<std::int32_t>{2}) << "change " << i;
    }
}

TEST_F(BtlCharaPartyTest, UsableItemsAreTheMembersCoreItems) {
    GameModeBattle battle;
    BtlCharaParty knight(&battle, 1);
    Party& member = *knight.getMember();
    member.equip[0].changeItemTag(7);  // a weapon of the same tag is no battle item
    EXPECT_EQ(knight.findUsableItem(7), nullptr);
    member.equip[6].changeItemTag(7);
    member.equip[7].changeItemTag(9);
    EXPECT_EQ(knight.findUsableItem(7), &member.equip[6]);
    EXPECT_EQ(knight.findUsableItem(9), &member.equip[7]);
    EXPECT_EQ(knight.findUsableItem(8), nullptr);
    EXPECT_EQ(knight.findUsableItem(-1), nullptr);  // empty slots carry tag -1
    BtlCharaParty outside(&battle, 12);
    EXPECT_EQ(outside.findUsableItem(7), nullptr);
}

}  // namespace
