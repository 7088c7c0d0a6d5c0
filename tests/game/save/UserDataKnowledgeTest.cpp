// The knowledge chunk: round trip, the older version's added items, the
// new-recipe marks rebuilt on load, and the item achievements checked when
// an item becomes known.
#include "game/save/UserDataKnowledge.h"

#include <gtest/gtest.h>

#include <vector>

#include "../item/ItemTestFixture.h"
#include "game/mix/NewRecipeNotice.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataMixRecipe.h"
#include "game/save/UserDataRecord.h"
#include "game/store/Trophy.h"
#include "support/SaveImageWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using K = UserDataKnowledge;

Bytes saveChunk() {
    K block;
    SaveStream out;
    UserDataBase::openEntry(out, K::kChunkName);
    block.save(out);
    UserDataBase::closeEntry(out);
    return out.data;
}

bool loadChunk(const Bytes& bytes) {
    K block;
    SaveStream in(bytes);
    if (!UserDataBase::findEntry(in, K::kChunkName)) return false;
    return block.load(in);
}

class KnowledgeBlockTest : public itemtest::ItemTest {
protected:
    void SetUp() override {
        ItemTest::SetUp();
        UserDataEvent::clear();
        UserDataRecord::initialize();
        Trophy::takeReported();
    }
    void TearDown() override {
        K::setItemKnownListener(nullptr);
        K::clear();
        UserDataEvent::clear();
        UserDataRecord::initialize();
        ItemTest::TearDown();
    }
};

TEST_F(KnowledgeBlockTest, ChunkRoundTripsAndRebuildsTheRecipeMarks) {
    K::setItemKnowledge(907, 4);
    K::setRecipeKnowledge(425, 3);
    K::setRecipeKnowledge(2, 1);
    K::setFieldMapKnowledge(352, 2);
    K::setMonsterKnowledge(139, 10);
    K::setEffectKnowledge(2401, 10);
    const Bytes first = saveChunk();
    K::clear();
    ASSERT_TRUE(loadChunk(first));
    EXPECT_EQ(K::itemLevel(907), 4);
    EXPECT_EQ(K::fieldMapLevel(352), 2);
    EXPECT_EQ(K::monsterLevel(139), 10);
    EXPECT_EQ(K::effectLevel(2401), 10);
    EXPECT_EQ(K::getVersion(), 2);
    EXPECT_EQ(NewRecipeNotice::getInstance()->getMark(425), NewRecipeNotice::kSeen);
    EXPECT_EQ(NewRecipeNotice::getInstance()->getMark(2), NewRecipeNotice::kNone);
    EXPECT_EQ(saveChunk(), first);
    EXPECT_FALSE(K::setFieldMapKnowledge(353, 1)) << "past the maps";
    EXPECT_EQ(K::monsterLevel(140), -1);
}

TEST_F(KnowledgeBlockTest, FirstVersionSavesLearnTheItemsOfEventsThatRan) {
    struct Case {
        const char* name;
        bool version1;
        bool event258;
        bool event277;
        std::int32_t stored680;
        std::int32_t expect674;
        std::int32_t expect680;
    };
    const Case cases[] = {
        {"version 1, event 277 ran", true, false, true, 0, 0, 1},
        {"version 1, both ran, higher level kept", true, true, true, 4, 1, 4},
        {"version 1, no event", true, false, false, 0, 0, 0},
        {"version 2 is left alone", false, true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        UserDataEvent::clear();
        if (c.event258) UserDataEvent::setExecFlag(258, 1);
        if (c.event277) UserDataEvent::setExecFlag(277, 1);
        std::vector<std::int32_t> items(908, 0);
        items[680] = c.stored680;
        SaveImageWriter w(0, false);
        w.begin("knowledge");
        if (!c.version1) {
            const std::int16_t version = 2;
            w.sized("ver", &version, 2, 2);
        }
        w.sized("item", items.data(), 908 * 4, 4).end();
        ASSERT_TRUE(loadChunk(w.bytes())) << c.name;
        EXPECT_EQ(K::getVersion(), c.version1 ? 0 : 2) << c.name;
        K::convertVersion();
        EXPECT_EQ(K::itemLevel(674), c.expect674) << c.name;
        EXPECT_EQ(K::itemLevel(677), c.expect674) << c.name;
        EXPECT_EQ(K::itemLevel(680), c.expect680) << c.name;
        EXPECT_EQ(K::getVersion(), 2) << c.name;
    }
}

// A recipe of item 20 whose first material gives effects 1..6 and whose
// group extra is effect 9.
TEST_F(KnowledgeBlockTest, AMasteredRecipeRevealsItsEffects) {
    itemwriter::Row head = {{"ItemTag", "ITEM_GEN_0020"}, {"HasData", "1"}, {"MatTag", "ITEM_GEN_0010"},
                            {"NeedNum", "1"}, {"MassEffect", "ITEM_EFF_GEN_0009"}};
    for (int e = 0; e < 6; ++e) head.push_back({"AddEff" + std::to_string(e), "ITEM_EFF_GEN_000" + std::to_string(e + 1)});
    std::vector<itemwriter::Row> rows = {head, {}, {}, {}};
    while (rows.size() < 426 + 3) rows.push_back({});
    tables.table[ItemXml::kSlotRecipe] = rows;
    ASSERT_TRUE(load());
    ASSERT_EQ(ItemXml::getRecipeTagByItemTag(20), 0);

    EXPECT_TRUE(K::setRecipeKnowledgeByItem(20, 3));
    EXPECT_EQ(K::getItemMixKnowledge(20), 3);
    EXPECT_EQ(K::effectLevel(4), 0) << "known is not mastered";
    EXPECT_TRUE(K::setRecipeKnowledge(0, 10));
    EXPECT_EQ(K::effectLevel(4), 10);
    EXPECT_EQ(K::effectLevel(9), 10);
    EXPECT_TRUE(UserDataMixRecipe::getRecipeEffectOpenFlag(0, 0, 3));
    EXPECT_TRUE(UserDataMixRecipe::getRecipeEffectOpenFlag(0, 0, UserDataMixRecipe::kExtraSlot));
    capture.clear();
    EXPECT_FALSE(K::setRecipeKnowledge(0, 10)) << "the second time changes nothing";
    EXPECT_NE(capture.text().find("not rewrite 0 10 10"), std::string::npos);
    EXPECT_FALSE(K::setRecipeKnowledgeByItem(21, 3)) << "no recipe makes item 21";
    EXPECT_EQ(K::countKnownRecipes(), 1);
    UserDataMixRecipe::initialize();
}

TEST_F(KnowledgeBlockTest, AReadBookTeachesItsItemsAndTheirRecipes) {
    std::vector<itemwriter::Row> rows = {{{"ItemTag", "ITEM_GEN_0020"}, {"HasData", "1"}, {"MatTag", "ITEM_GEN_0010"}},
                                         {}, {}, {}};
    while (rows.size() < 426 + 3) rows.push_back({});
    tables.table[ItemXml::kSlotRecipe] = rows;
    tables.table[ItemXml::kSlotBook][2] = {{"bookTag", "ITEM_GEN_0005"}, {"itemTag_0", "ITEM_GEN_0020"}};
    ASSERT_TRUE(load());
    EXPECT_TRUE(K::setBookKnowledge(2, 2));
    EXPECT_EQ(K::itemLevel(20), 0) << "level 2 sets only the book";
    EXPECT_EQ(K::recipeLevel(0), 0);
    EXPECT_TRUE(K::setBookKnowledge(2, 3));
    EXPECT_EQ(K::itemLevel(20), 1);
    EXPECT_EQ(K::recipeLevel(0), 3);
}

TEST_F(KnowledgeBlockTest, AnItemBecomingKnownUnlocksTheAchievementsItCompletes) {
    // Two field tools (achievement 29 asks for every one) and an add-on tool
    // that is not asked for.
    for (int item : {10, 11, 12}) tables.table[0][item] = {{"useTag", "ITEM_USE_EQUIP"}, {"kindTag", "ITEM_KIND_FIELD"}};
    tables.table[0][12].push_back({"isDlc", "1"});
    ASSERT_TRUE(load());
    Trophy::listenToItemKnowledge();
    K::setItemKnowledge(10, 3);
    EXPECT_FALSE(Trophy::isUnlocked(29));
    K::setItemKnowledge(11, 2);
    EXPECT_FALSE(Trophy::isUnlocked(29)) << "level 2 is not known";
    K::setItemKnowledge(11, 3);
    EXPECT_TRUE(Trophy::isUnlocked(29));
    const std::vector<std::int32_t> reported = Trophy::takeReported();
    EXPECT_NE(std::find(reported.begin(), reported.end(), 29), reported.end());
}

}  // namespace
