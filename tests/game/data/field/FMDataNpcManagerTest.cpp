#include <gtest/gtest.h>

#include <string>

#include "game/data/GameDiag.h"
#include "game/data/field/FMDataNpcManager.h"

namespace {

class FMDataNpcManagerTest : public ::testing::Test {
protected:
    void TearDown() override {
        FMDataNpcManager::destroyInstance();
        FMDataNpcManager::setAllocatorForTest(nullptr);
    }
};

TEST_F(FMDataNpcManagerTest, CreatesOneInstanceWithItsEmptyMembers) {
    ASSERT_TRUE(FMDataNpcManager::createInstance());
    FMDataNpcManager* first = FMDataNpcManager::s_instance;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_npcByFieldMap.bucket_count(), 8u);
    EXPECT_EQ(first->m_npcByFieldMap.max_load_factor(), 1.0f);
    EXPECT_TRUE(first->m_npcByFieldMap.empty());
    EXPECT_GE(first->m_mapNpcList.capacity(), 150u);
    EXPECT_TRUE(first->m_gimmickNpcList.empty());

    first->m_npcByFieldMap[3].push_back({7, 3});
    ASSERT_TRUE(FMDataNpcManager::createInstance());
    EXPECT_EQ(FMDataNpcManager::s_instance, first);
    EXPECT_EQ(first->m_npcByFieldMap.size(), 1u);
}

TEST_F(FMDataNpcManagerTest, KeysGoToTheBucketOfTheirLowBitsAndTheMapDoublesPastLoadOne) {
    ASSERT_TRUE(FMDataNpcManager::createInstance());
    auto& map = FMDataNpcManager::s_instance->m_npcByFieldMap;
    for (int key : {0, 8, 16}) EXPECT_EQ(map.bucket(key), 0u) << key;
    EXPECT_EQ(map.bucket(-1), 7u);
    EXPECT_EQ(map.bucket(-8), 0u);

    for (int key = 0; key < 8; ++key) map[key * 8].push_back({key, key * 8});
    EXPECT_EQ(map.bucket_count(), 8u);
    map[100];
    EXPECT_EQ(map.bucket_count(), 16u);
    EXPECT_EQ(map.bucket(-1), 15u);
    for (int key = 0; key < 8; ++key) {
        ASSERT_NE(map.find(key * 8), nullptr);
        EXPECT_EQ((*map.find(key * 8))[0].npc, key);
    }
    EXPECT_EQ(map.find(1), nullptr);
    map.reset(8);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.bucket_count(), 8u);
}

std::string g_fmDataNpcManagerLog;

TEST_F(FMDataNpcManagerTest, AFailedAllocationIsReportedAndLeavesNoInstance) {
    FMDataNpcManager::setAllocatorForTest([](std::size_t) -> void* { return nullptr; });
    g_fmDataNpcManagerLog.clear();
    gamediag::Sink previous = gamediag::setSink([](const char* text) { g_fmDataNpcManagerLog += text; });
    EXPECT_FALSE(FMDataNpcManager::createInstance());
    gamediag::setSink(previous);
    EXPECT_EQ(FMDataNpcManager::s_instance, nullptr);
    EXPECT_NE(g_fmDataNpcManagerLog.find("FMDataNpcManager::createInstance"), std::string::npos) << g_fmDataNpcManagerLog;
}

}  // namespace
