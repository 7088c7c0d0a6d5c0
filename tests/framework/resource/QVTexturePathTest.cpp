#include <gtest/gtest.h>

#include <string>

#include "ResourceTestSupport.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVResourceNode.h"

namespace {

using brisal::QVResourceCreator;
using brisal::QVResourceManager;

TEST(NeoTexturePath, FolderStemAndExtensionSplitAfterTheLastSlash) {
    const struct {
        const char* path;
        const char* neo;
    } cases[] = {
        {"Textures/ground.g1t", "Textures/neo/neo_ground.g1t"},
        {"ground.g1t", "neo/neo_ground.g1t"},
        {"Textures/ground", "Textures/neo/neo_ground"},
        {"map.v2/field.03/ground.g1t", "map.v2/field.03/neo/neo_ground.g1t"},
        {"map.v2/ground", "map.v2/neo/neo_ground"},
        {"a/b.c.d", "a/neo/neo_b.c.d"},
        {"a/", "a/neo/neo_"},
        {"", "neo/neo_"},
        {nullptr, "neo/neo_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QVResourceCreator::makeNeoTexturePath(c.path), c.neo) << (c.path ? c.path : "null");
}

class TextureFromPathTest : public restest::ResourceFixture {};

TEST_F(TextureFromPathTest, ANameLoadedUnderAnyFolderIsAnsweredWithoutQueuing) {
    brisal::QVResourceNode* published =
        QVResourceManager::insertResource("Other/ground.g1t", 4, restest::TestObject::make("tex"), 2);
    ASSERT_NE(published, nullptr);

    bool ready = true;
    brisal::QVResourceNode* found = QVResourceCreator::enqCreateTextureFromPath("Textures/ground.g1t", &ready);
    EXPECT_FALSE(ready);
    EXPECT_EQ(found, published);
    EXPECT_EQ(QVResourceManager::getPending(2), 0u);

    // Only the whole file name matches: "round.g1t" and "ground.g1" are other files.
    ready = true;
    brisal::QVResourceNode* queued = QVResourceCreator::enqCreateTextureFromPath("Textures/round.g1t", &ready);
    EXPECT_FALSE(ready);
    ASSERT_NE(queued, nullptr);
    EXPECT_NE(queued, published);
    EXPECT_EQ(QVResourceManager::getPending(2), 1u);
    brisal::QVResourceNode* other = QVResourceCreator::enqCreateTextureFromPath("ground.g1", nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, published);
    EXPECT_EQ(QVResourceManager::getPending(2), 2u);

    QVResourceManager::serviceChannel(2);
    for (brisal::QVResourceNode* n : {published, found, queued, other}) n->Release();
}

}  // namespace
