#include <gtest/gtest.h>

#include "game/mix/MixSaveDataAccessor.h"
#include "game/mix/MixTestFixture.h"
#include "game/save/UserDataKnowledge.h"

namespace mixtest_mix_save_data_accessor_test {

using Mix::SaveDataAccessor;

class MixSaveDataAccessorTest : public mixtest::MixTest {};

TEST_F(MixSaveDataAccessorTest, KnowledgeGettersStopAtTheirTables) {
    ASSERT_TRUE(loadAll());
    UserDataKnowledge::setRecipeKnowledge(425, 7, true);
    UserDataKnowledge::setItemKnowledge(907, 5, true);
    EXPECT_EQ(SaveDataAccessor::GetRecipeKnowledge(425), 7);
    EXPECT_EQ(SaveDataAccessor::GetRecipeKnowledge(426), -1);
    EXPECT_EQ(SaveDataAccessor::GetItemKnowledge(907), 5);
    EXPECT_EQ(SaveDataAccessor::GetItemKnowledge(908), -1);
    EXPECT_EQ(SaveDataAccessor::GetEffectKnowledge(2402), -1);
    EXPECT_EQ(SaveDataAccessor::GetPotentialKnowledge(341), -1);
    EXPECT_FALSE(SaveDataAccessor::SetEffectKnowledge(2402, 3, true));
    EXPECT_TRUE(SaveDataAccessor::SetEffectKnowledge(12, 3, false));
    EXPECT_EQ(SaveDataAccessor::GetEffectKnowledge(12), 3);
}

TEST_F(MixSaveDataAccessorTest, SkillTreeBonusesGiveTheRebuildLevelAndThePointRate) {
    EXPECT_EQ(SaveDataAccessor::GetRebuildLevel(), 30);
    EXPECT_EQ(SaveDataAccessor::GetMaterialMaxUpBonus(), 0);
    UserDataAlchemyTree::addSkillBonus(3, 20);
    EXPECT_FLOAT_EQ(SaveDataAccessor::GetSkillPointRate(), 1.2f);
    EXPECT_EQ(SaveDataAccessor::GetSkillPointRatePercent(), 120);
    UserDataAlchemyTree::addSkillBonus(2, 5);
    EXPECT_EQ(SaveDataAccessor::GetRebuildLevel(), 35);
    SaveDataAccessor::SetSkillPoint(99990);
    EXPECT_EQ(SaveDataAccessor::AddSkillPoint(50), 9);
    EXPECT_EQ(SaveDataAccessor::GetSkillPoint(), SaveDataAccessor::GetMaxSkillPoint());
}

TEST_F(MixSaveDataAccessorTest, TutorialsAndTheBasketFollowTheOpeningStretch) {
    EXPECT_FALSE(SaveDataAccessor::CanExecTutorial(13));
    UserDataEvent::setExecFlag(23, 1);
    EXPECT_TRUE(SaveDataAccessor::CanExecTutorial(13));
    EXPECT_FALSE(SaveDataAccessor::CanExecTutorial(18));
    EXPECT_EQ(SaveDataAccessor::GetItemBoxWithImportant(), &itembox::basket());
    EXPECT_NE(capture.text().find("[[deprecated]]"), std::string::npos);
    SaveDataAccessor::SetTutorialExecFlag(13, true);
    EXPECT_TRUE(SaveDataAccessor::IsTutorialExec(13));
    EXPECT_FALSE(SaveDataAccessor::CanExecTutorial(13));
    UserDataEvent::setExecFlag(26, 1);
    EXPECT_FALSE(SaveDataAccessor::CanExecTutorial(14));
    EXPECT_EQ(SaveDataAccessor::GetItemBoxWithImportant(), &itembox::container());
    EXPECT_FALSE(SaveDataAccessor::IsTutorialExec(32));
}

TEST_F(MixSaveDataAccessorTest, TheMakingTargetIsAvailableBetweenItsEventsOutsideThePause) {
    EXPECT_FALSE(SaveDataAccessor::IsMakingTargetAvailable());
    UserDataEvent::setExecFlag(44, 1);
    EXPECT_TRUE(SaveDataAccessor::IsMakingTargetAvailable());
    UserDataEvent::setExecFlag(151, 1);
    EXPECT_FALSE(SaveDataAccessor::IsMakingTargetAvailable());
    UserDataEvent::setExecFlag(152, 1);
    EXPECT_TRUE(SaveDataAccessor::IsMakingTargetAvailable());
    UserDataEvent::setExecFlag(220, 1);
    EXPECT_FALSE(SaveDataAccessor::IsMakingTargetAvailable());
}

}  // namespace mixtest_mix_save_data_accessor_test
