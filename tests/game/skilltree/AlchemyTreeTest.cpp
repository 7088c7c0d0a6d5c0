// The skill tree: its three tables, the grid the map's links make, the
// node rules of a new game and of acquiring nodes, and the save block's
// new-game state and bonus recomputation.
#include "AlchemyTreeFixture.h"

namespace {

using namespace skilltreetest;

class AlchemyTreeTest : public AlchemyTreeFixture {};

// ---- tables

TEST_F(AlchemyTreeTest, NodeRowsConvertTheirColumns) {
    ASSERT_TRUE(loadTables(
        {R"(nodeType="ALCHEMY_TREE_NODE_TYPE_MIX_GETSP_UP" releaseTag_0="ITEM_GEN_0001" releaseTag_1="ITEM_GEN_0001" )"
         R"(releaseTag_2="ITEM_GEN_0001" releaseTag_3="ITEM_GEN_0001" getPoint="7" costSP="11" isDLC="1")",
         R"(nodeType="ALCHEMY_TREE_NODE_TYPE_RECIPE" parentNode="ALCHEMY_TREE_NODE_ITEM_MIX_BAKU_UNI" )"
         R"(releaseTag_0="ITEM_GEN_0001" releaseTag_1="ITEM_GEN_0007" releaseTag_3="NO_SUCH_ITEM" )"
         R"(skillOpenCond="SKILL_OPEN_COND_ALCHEMY_TREE_COND_050" callEventTag="EVENT_AA01_010")",
         R"(nodeType="NOT_A_TYPE" parentNode="ROOT" skillOpenCond="SKILL_OPEN_COND_ALCHEMY_TREE_COND_051")"},
        {}, MapSpec{}));
    const AlchemyTreeXml* xml = AlchemyTreeXml::getInstance();
    const AlchemyTreeNodeData* a = xml->getNodeData(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->nodeType, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(a->releaseItem[k], -1) << k;  // only recipe nodes release items
    EXPECT_EQ(a->getPoint, 7);
    EXPECT_EQ(a->costSP, 11);
    EXPECT_TRUE(a->isDLC);
    EXPECT_EQ(a->parentNode, -1);
    EXPECT_EQ(a->openCond, -1);
    EXPECT_EQ(a->name, -1);
    EXPECT_EQ(a->callEvent, -1);
    EXPECT_EQ(a->getOpenCond(), nullptr);

    const AlchemyTreeNodeData* b = xml->getNodeData(1);
    EXPECT_EQ(b->nodeType, 0);
    EXPECT_EQ(b->parentNode, 0);
    EXPECT_EQ(b->releaseItem[0], convertTagName::convertItem("ITEM_GEN_0001"));
    EXPECT_EQ(b->releaseItem[2], -1);
    EXPECT_EQ(b->releaseItem[3], -1);
    EXPECT_EQ(b->getReleaseCount(), 2);
    EXPECT_EQ(b->openCond, 49);
    EXPECT_EQ(b->callEvent, convertTagName::convertEvent("EVENT_AA01_010"));
    EXPECT_EQ(b->releaseEvent, 0);

    const AlchemyTreeNodeData* c = xml->getNodeData(2);
    EXPECT_EQ(c->nodeType, -1);
    EXPECT_EQ(c->parentNode, -1);
    EXPECT_EQ(c->openCond, -1);

    // A short table has no records past its rows; tags are unsigned.
    EXPECT_EQ(xml->getNodeData(3), nullptr);
    EXPECT_EQ(xml->getNodeData(134), nullptr);
    EXPECT_EQ(xml->getNodeData(std::uint32_t(-1)), nullptr);
}

TEST_F(AlchemyTreeTest, OpenConditionsAndRuinMemoryRates) {
    ASSERT_TRUE(loadTables({},
                           {R"(achievement="ACHIEVEMENT_RUIN_001_001" achievement_sp="NOPE")",
                            R"(ruinMem="5")", R"(ruinMem="0")"},
                           MapSpec{}));
    const AlchemyTreeXml* xml = AlchemyTreeXml::getInstance();
    const AlchemyTreeSkillOpenCond* a = xml->getSkillOpenCond(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->achievement, 0);
    EXPECT_EQ(a->achievementSp, -1);
    EXPECT_EQ(a->ruinMemory, -1);  // absent
    EXPECT_FALSE(a->hasRuinMemoryCond());
    EXPECT_TRUE(a->isRuinMemoryReached());
    EXPECT_EQ(xml->getSkillOpenCond(3), nullptr);
    EXPECT_EQ(xml->getSkillOpenCond(50), nullptr);

    // Five asked for, three exist: all three are needed.
    const AlchemyTreeSkillOpenCond* b = xml->getSkillOpenCond(1);
    ReasoningMemoXmlMgr* memo = ReasoningMemoXmlMgr::getInstance();
    memo->setMemoryCounts(0, 2, 1);
    memo->setMemoryCounts(5, 1, 0);
    std::int32_t got = 0;
    std::int32_t needed = 0;
    EXPECT_EQ(b->getRuinMemoryRate(&got, &needed), 3333);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(needed, 3);
    EXPECT_FALSE(b->isRuinMemoryReached());
    memo->setMemoryCounts(0, 2, 2);
    memo->setMemoryCounts(5, 1, 1);
    EXPECT_TRUE(b->isRuinMemoryReached());
    EXPECT_EQ(xml->getSkillOpenCond(2)->getRuinMemoryRate(&got, &needed), 10000);
    EXPECT_EQ(needed, 0);
}

TEST_F(AlchemyTreeTest, MapCellsRootAndRowCount) {
    MapSpec map;
    map.skill = {
        {{0, 0}, "ROOT "}, {{0, 1}, "root"}, {{3, 4}, "ALCHEMY_TREE_NODE_EVENT_110"}, {{20, 20}, "ROOT"}};
    ASSERT_TRUE(loadTables({}, {}, map));
    EXPECT_EQ(cell(0, 0).tag, -1);
    EXPECT_EQ(cell(3, 4).tag, 133);
    ASSERT_NE(AlchemyTreeMap::getRootNode(), nullptr);
    EXPECT_EQ(AlchemyTreeMap::getRootNode(), &cell(20, 20));  // neither "ROOT " nor "root" is the root
    EXPECT_EQ(AlchemyTreeMap::getRootNode()->depth, 0);
    EXPECT_EQ(assertions(), 0);

    // 22 rows: the first 21 load and the count is reported.
    map.rows = 22;
    map.skill = {{{21, 0}, "ALCHEMY_TREE_NODE_EVENT_000"}, {{2, 2}, "ROOT"}};
    ASSERT_TRUE(loadTables({}, {}, map));
    EXPECT_EQ(assertions(), 1);
    EXPECT_EQ(AlchemyTreeMap::findNode(std::uint32_t(node("ALCHEMY_TREE_NODE_EVENT_000"))), nullptr);
    EXPECT_EQ(AlchemyTreeMap::getRootNode(), &cell(2, 2));

    // Fewer rows: the rest are empty cells. Without a root nothing is walked.
    fieldtest::clearLog();
    map.rows = 3;
    map.skill = {{{1, 1}, "ALCHEMY_TREE_NODE_EVENT_000"}};
    ASSERT_TRUE(loadTables({}, {}, map));
    EXPECT_EQ(assertions(), 1);
    EXPECT_EQ(AlchemyTreeMap::getRootNode(), nullptr);
    EXPECT_EQ(cell(20, 20).tag, -1);
    EXPECT_EQ(cell(1, 1).depth, AlchemyTreeMapNode::kNoDepth);

    // A missing file fails the load.
    files.files.erase("ROOT:" + std::string(AlchemyTreeXml::kMapPath) + ".e");
    EXPECT_FALSE(AlchemyTreeXml::getInstance()->load());
}

TEST_F(AlchemyTreeTest, LinksMakeTheTreeFromTheRoot) {
    MapSpec map;
    map.skill = {{{5, 4}, "ROOT"},
                 {{5, 5}, "ALCHEMY_TREE_NODE_ITEM_MIX_BAKU_UNI"},
                 {{5, 6}, "ALCHEMY_TREE_NODE_ITEM_MIX_FLAME"},
                 {{6, 7}, "ALCHEMY_TREE_NODE_ITEM_MIX_REFERUN"},
                 {{6, 5}, "ALCHEMY_TREE_NODE_ITEM_MIX_PLAJIG"},
                 {{9, 9}, "ALCHEMY_TREE_NODE_ITEM_MIX_LUFT"}};
    // root -> (5,5) -> (5,6) -> (6,7) diagonally; (5,5) -> (6,5) down.
    map.links = {{{5, 4}, {"hor"}}, {{5, 5}, {"hor", "ver"}}, {{5, 6}, {"r_down"}}};
    ASSERT_TRUE(loadTables({"", "", "", "", ""}, {}, map));

    AlchemyTreeMapNode& a = cell(5, 5);
    AlchemyTreeMapNode& b = cell(5, 6);
    EXPECT_EQ(a.depth, 1);
    EXPECT_EQ(b.depth, 2);
    EXPECT_EQ(cell(6, 7).depth, 3);
    EXPECT_TRUE(a.isChildDir(SKILL_NODE_DIR_RIGHT));
    EXPECT_TRUE(b.isParentDir(SKILL_NODE_DIR_LEFT));
    EXPECT_EQ(b.GetParentNode(SKILL_NODE_DIR_LEFT), &a);
    EXPECT_EQ(b.GetChildNode(SKILL_NODE_DIR_LEFT), nullptr);
    EXPECT_EQ(b.GetChildNode(SKILL_NODE_DIR_DOWN_RIGHT), &cell(6, 7));
    EXPECT_TRUE(cell(6, 7).isParentDir(SKILL_NODE_DIR_UP_LEFT));
    EXPECT_EQ(a.getDirectionTo(5, 6), 4u);
    EXPECT_EQ(a.getDirectionTo(9, 9), 0xFFFFFFFFu);
    EXPECT_TRUE(a.isNeighbour(b));
    EXPECT_FALSE(a.isNeighbour(cell(9, 9)));
    int column = 0;
    int row = 0;
    EXPECT_TRUE(a.getConnectedPos(SKILL_NODE_DIR_RIGHT, &column, &row));
    EXPECT_EQ(column, 6);
    EXPECT_EQ(row, 5);
    EXPECT_FALSE(a.getConnectedPos(SKILL_NODE_DIR_UP, &column, &row));
    EXPECT_EQ(column, -1);
    EXPECT_EQ(a.GetConnectedNode(9), nullptr);
    EXPECT_EQ(cell(9, 9).depth, AlchemyTreeMapNode::kNoDepth);  // not reached

    // Gate events: placed on the tree -1, elsewhere (unreached) 0.
    const AlchemyTreeXml* xml = AlchemyTreeXml::getInstance();
    EXPECT_EQ(xml->getNodeData(0)->gateEvent, -1);
    EXPECT_EQ(xml->getNodeData(2)->gateEvent, -1);
    EXPECT_EQ(xml->getNodeData(4)->gateEvent, 0);

    // Preorder and postorder, children in direction order.
    struct Recorder : AlchemyTreeMapNode::ConstVisitor {
        std::vector<std::string> calls;
        std::int32_t stopAt = -2;
        bool enter(const AlchemyTreeMapNode& c) override {
            calls.push_back("+" + std::to_string(c.tag));
            return c.tag != stopAt;
        }
        bool leave(const AlchemyTreeMapNode& c) override {
            calls.push_back("-" + std::to_string(c.tag));
            return true;
        }
    } rec;
    EXPECT_TRUE(AlchemyTreeMap::getRootNode()->accept(rec));
    EXPECT_EQ(rec.calls,
              (std::vector<std::string>{"+-1", "+0", "+1", "+2", "-2", "-1", "+3", "-3", "-0", "--1"}));
    rec.calls.clear();
    rec.stopAt = 1;
    EXPECT_FALSE(AlchemyTreeMap::getRootNode()->accept(rec));
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"+-1", "+0", "+1"}));

    // A cell that was never set up answers no neighbour.
    AlchemyTreeMapNode loose;
    EXPECT_EQ(loose.GetChildNode(0), nullptr);
    EXPECT_EQ(assertions(), 1);
}

TEST_F(AlchemyTreeTest, DirectionsAndSearches) {
    const std::pair<int, int> opposite[] = {{0, 4}, {3, 7}, {6, 2}, {7, 3}, {8, -1}, {-1, -1}};
    for (auto [d, o] : opposite) EXPECT_EQ(AlchemyTreeMapNode::getOppositeDir(d), o) << d;

    MapSpec map;
    map.skill = {
        {{0, 0}, "ROOT"}, {{4, 1}, "ALCHEMY_TREE_NODE_EVENT_000"}, {{2, 3}, "ALCHEMY_TREE_NODE_EVENT_000"}};
    ASSERT_TRUE(loadTables({}, {}, map));
    EXPECT_EQ(AlchemyTreeMap::findNode(86), &cell(4, 1));  // column by column
    EXPECT_EQ(AlchemyTreeMap::findNode(134), nullptr);
    EXPECT_EQ(AlchemyTreeMap::findNode(std::uint32_t(-1)), nullptr);
    EXPECT_EQ(AlchemyTreeMap::getNode(21, 0), nullptr);
    // A root without links: only its own depth.
    EXPECT_EQ(cell(0, 0).connected, 0);
    EXPECT_EQ(cell(0, 0).depth, 0);
}

TEST_F(AlchemyTreeTest, ManyEqualPathsWalkQuickly) {
    // Every cell linked to every neighbour: a walk that retraced each equal
    // path would not end in any useful time.
    MapSpec map;
    for (int r = 0; r < 21; ++r)
        for (int c = 0; c < 21; ++c) map.links[{r, c}] = {"hor", "ver", "l_down", "r_down"};
    map.skill[{0, 0}] = "ROOT";
    ASSERT_TRUE(loadTables({}, {}, map));
    EXPECT_EQ(cell(20, 20).depth, 20);
    EXPECT_EQ(cell(20, 5).depth, 20);
    EXPECT_EQ(cell(3, 7).depth, 7);
}

// ---- rules

TEST_F(AlchemyTreeTest, NewGameOnTheSampleTree) {
    newSampleGame();
    EXPECT_EQ(assertions(), 0) << fieldtest::capturedLog();

    EXPECT_EQ(UserDataAlchemyTree::getSkillPoint(), 500u);
    EXPECT_EQ(UserDataAlchemyTree::getFocusNode(), -1);
    for (int b = 0; b < UserDataAlchemyTree::kBonusCount; ++b)
        EXPECT_EQ(UserDataAlchemyTree::getSkillBonus(b), b == 2 ? 30 : 0) << b;

    const std::int32_t bakuUni = 0, flame = 1, referun = 2, plajig = 3, luft = 4, bubble = 5;
    // No parent: released. The children of a released node are revealed
    // (and shown at once on a new game); nodes further down stay hidden.
    EXPECT_EQ(AlchemyTreeDataManager::getOpenState(bakuUni), 4);
    EXPECT_EQ(AlchemyTreeDataManager::getOpenState(flame), 2);
    EXPECT_EQ(AlchemyTreeDataManager::getOpenState(referun), 2);
    EXPECT_EQ(AlchemyTreeDataManager::getOpenState(plajig), 0);
    // The ruin lock with missing memories: force-opened, condition unmet.
    EXPECT_EQ(st::force(state(luft)), 2);
    EXPECT_EQ(AlchemyTreeDataManager::getConditionState(luft), 0);
    EXPECT_EQ(AlchemyTreeDataManager::getConditionState(bubble), 0);
    EXPECT_EQ(AlchemyTreeDataManager::getConditionState(bakuUni), 2);
    // Root neighbours are linked; everything placed is on the map with its gate passed.
    for (std::int32_t t : {bakuUni, luft, bubble}) EXPECT_TRUE(AlchemyTreeDataManager::isLinkedNode(t)) << t;
    EXPECT_FALSE(AlchemyTreeDataManager::isLinkedNode(flame));
    for (std::int32_t t = 0; t < 6; ++t) {
        EXPECT_TRUE(state(t) & st::kOnMap) << t;
        EXPECT_TRUE(AlchemyTreeDataManager::isGatePassed(t)) << t;
        EXPECT_FALSE(AlchemyTreeDataManager::isAcquired(t)) << t;
    }
    EXPECT_EQ(AlchemyTreeDataManager::getCompleteTarget(), 5);  // the DLC node does not count
    EXPECT_FALSE(AlchemyTreeDataManager::isPendingOpen());
    EXPECT_FALSE(AlchemyTreeDataManager::isPendingUnlock());
    EXPECT_TRUE(AlchemyTreeDataManager::canUnlock(bakuUni));
    EXPECT_FALSE(AlchemyTreeDataManager::canUnlock(luft));            // condition unmet
    EXPECT_TRUE(AlchemyTreeDataManager::hasOpenedNeighbour(10, 11));  // next to the root
    EXPECT_FALSE(AlchemyTreeDataManager::hasOpenedNeighbour(11, 11));
}

TEST_F(AlchemyTreeTest, AcquiringNodesAppliesTheirEffects) {
    // Recipes 12 and 400 make the items the recipe nodes release.
    auto& recipes = ItemXml::getInstance()->recipeData;
    recipes.assign(426, ITEM_RECIPE_DATA{});
    recipes[12].ItemTag = std::uint32_t(convertTagName::convertItem("ITEM_GEN_0001"));
    recipes[12].HasData = 1;
    recipes[400].ItemTag = std::uint32_t(convertTagName::convertItem("ITEM_GEN_0007"));
    recipes[400].HasData = 1;
    newSampleGame();

    // Recipe node: knowledge 3, a new-recipe notice, the cost spent.
    EXPECT_EQ(AlchemyTreeDataManager::openSkill(0, false), 10);
    EXPECT_EQ(UserDataAlchemyTree::getSkillPoint(), 490u);
    EXPECT_EQ(UserDataKnowledge::recipeLevel(12), 3);
    EXPECT_EQ(NewRecipeNotice::getInstance()->getMark(12), NewRecipeNotice::kNew);
    EXPECT_TRUE(NewRecipeNotice::getInstance()->hasNew());
    EXPECT_EQ(AlchemyTreeDataManager::openSkill(0, false), 0);  // once only
    EXPECT_EQ(UserDataAlchemyTree::getSkillPoint(), 490u);

    // Releasing the children: both gates passed, so both become release pending.
    AlchemyTreeDataManager::setLinkedAround(10, 11);
    EXPECT_TRUE(AlchemyTreeDataManager::prepareReleaseChildNode(0));
    EXPECT_TRUE(AlchemyTreeDataManager::isPendingOpen());
    std::vector<std::int32_t> pending;
    AlchemyTreeDataManager::getReleasePendingList(pending);
    EXPECT_EQ(pending, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(AlchemyTreeDataManager::getOpenState(3), 1);  // revealed below a released node
    AlchemyTreeDataManager::setAllReleasedShown();
    EXPECT_EQ(AlchemyTreeDataManager::getOpenState(1), 4);
    EXPECT_TRUE(AlchemyTreeDataManager::canUnlock(1));
    EXPECT_FALSE(AlchemyTreeDataManager::prepareReleaseChildNode(134));

    // Free acquisition returns the cost and keeps the points.
    EXPECT_EQ(AlchemyTreeDataManager::openSkill(1, true), 20);
    EXPECT_EQ(UserDataAlchemyTree::getSkillPoint(), 490u);
    EXPECT_EQ(UserDataKnowledge::recipeLevel(400), 3);

    // Bonus node: rebuild level (bonus 2) rises at once.
    EXPECT_EQ(AlchemyTreeDataManager::openSkill(2, false), 30);
    EXPECT_EQ(UserDataAlchemyTree::getSkillBonus(2), 35);
    EXPECT_EQ(UserDataAlchemyTree::getSkillPoint(), 460u);

    // Event node: its call event is raised.
    EXPECT_EQ(AlchemyTreeDataManager::openSkill(5, true), 60);
    EXPECT_NE(UserDataEvent::getExecFlag(convertTagName::convertEvent("EVENT_AA01_010")), 0);

    // Spending more than is held stops at 0.
    UserDataAlchemyTree::setSkillPoint(5);
    EXPECT_EQ(AlchemyTreeDataManager::openSkill(3, false), 40);
    EXPECT_EQ(UserDataAlchemyTree::getSkillPoint(), 0u);

    // Every non-DLC node acquired unlocks the completion achievement once.
    EXPECT_FALSE(Trophy::isUnlocked(AlchemyTreeDataManager::kCompleteAchievement));
    AlchemyTreeDataManager::openSkill(4, true);
    EXPECT_TRUE(Trophy::isUnlocked(AlchemyTreeDataManager::kCompleteAchievement));
    EXPECT_EQ(Trophy::takeReported(),
              (std::vector<std::int32_t>{AlchemyTreeDataManager::kCompleteAchievement}));

    // The save block's totals come back from the acquired nodes after a load.
    SaveStream out;
    UserDataAlchemyTree block;
    block.save(out);
    UserDataAlchemyTree::resetData();
    SaveStream in(out.data);
    block.load(in);
    EXPECT_EQ(UserDataAlchemyTree::getSkillBonus(2), 35);
    EXPECT_EQ(UserDataAlchemyTree::getSkillBonus(3), 10);
    EXPECT_EQ(UserDataAlchemyTree::getSkillBonus(6), 1);
}

TEST_F(AlchemyTreeTest, OpenConditionsFollowAchievementsAndRuinMemories) {
    newSampleGame();
    const std::int32_t luft = 4, bubble = 5;

    // Memories complete, but skipped: unmet. Then met with a notice.
    ReasoningMemoXmlMgr::getInstance()->setMemoryCounts(1, 3, 3);
    AlchemyTreeDataManager::updateNodeStates(false, false, true);
    EXPECT_EQ(AlchemyTreeDataManager::getConditionState(luft), 0);
    AlchemyTreeDataManager::updateNodeStates(true, false, false);
    EXPECT_EQ(AlchemyTreeDataManager::getConditionState(luft), 1);
    EXPECT_TRUE(AlchemyTreeDataManager::isPendingUnlock());
    std::vector<std::int32_t> pending;
    AlchemyTreeDataManager::getConditionPendingList(pending);
    EXPECT_EQ(pending, (std::vector<std::int32_t>{luft}));
    AlchemyTreeDataManager::setConditionShown(9, 10);
    EXPECT_EQ(AlchemyTreeDataManager::getConditionState(luft), 2);
    EXPECT_TRUE(AlchemyTreeDataManager::canUnlock(luft));

    // The achievement lock: achieved through its progress.
    AlchemyTreeDataManager::updateNodeStates(true, true, false);
    EXPECT_EQ(AlchemyTreeDataManager::getConditionState(bubble), 0);
    UserDataAchievement::setProgress(0, 10000);
    AlchemyTreeDataManager::updateNodeStates(true, false, false);
    EXPECT_EQ(AlchemyTreeDataManager::getConditionState(bubble), 0);  // its first achievement is skipped
    AlchemyTreeDataManager::updateNodeStates(false, false, false);
    EXPECT_EQ(AlchemyTreeDataManager::getConditionState(bubble), 1);
    EXPECT_EQ(UserDataAchievement::getState(0), 3);
}

TEST_F(AlchemyTreeTest, StateQueriesOfInvalidTagsFallBack) {
    newSampleGame();
    for (std::int32_t tag : {-1, 134}) {
        EXPECT_EQ(AlchemyTreeDataManager::getOpenState(tag), 0);
        EXPECT_EQ(AlchemyTreeDataManager::getConditionState(tag), 2);
        EXPECT_EQ(AlchemyTreeDataManager::getSkillCost(tag), 0);
        EXPECT_FALSE(AlchemyTreeDataManager::hasEnoughSkillPoint(tag));
        EXPECT_FALSE(AlchemyTreeDataManager::canUnlock(tag));
        EXPECT_EQ(AlchemyTreeDataManager::openSkill(tag, false), 0);
    }
    // A tag with no record is marked acquired but gives nothing.
    EXPECT_EQ(AlchemyTreeDataManager::openSkill(100, false), 0);
    EXPECT_TRUE(AlchemyTreeDataManager::isAcquired(100));
    EXPECT_EQ(UserDataAlchemyTree::getSkillPoint(), 500u);

    const std::pair<int, int> icons[] = {{0, 0}, {1, 0}, {3, 4},  {4, 5},   {5, 6},
                                         {7, 8}, {8, 9}, {10, 7}, {11, 10}, {13, 11}};
    for (auto [type, icon] : icons) EXPECT_EQ(AlchemyTreeDataManager::getSkillIconNo(type), icon) << type;
    fieldtest::clearLog();
    EXPECT_EQ(AlchemyTreeDataManager::getSkillIconNo(14), 0);
    EXPECT_EQ(assertions(), 1);

    // Links read from either side; (0, 0) and long steps are never linked.
    EXPECT_TRUE(AlchemyTreeDataManager::isLinked(10, 10, 0, 1));
    EXPECT_TRUE(AlchemyTreeDataManager::isLinked(10, 11, 0, -1));
    EXPECT_TRUE(AlchemyTreeDataManager::isLinked(11, 11, -1, 0));
    EXPECT_FALSE(AlchemyTreeDataManager::isLinked(10, 10, 0, 0));
    EXPECT_FALSE(AlchemyTreeDataManager::isLinked(10, 10, 0, 2));
    EXPECT_TRUE(AlchemyTreeDataManager::isVisibleNeighbour(10, 11, 0, -1));  // the root
}

}  // namespace
