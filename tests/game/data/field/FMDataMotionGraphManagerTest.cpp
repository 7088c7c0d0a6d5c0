#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/GameDiag.h"
#include "game/data/field/FMDataMotionGraphManager.h"

namespace {

using Graph = FMDataMotionGraphManager;

std::string g_motionLog;
void captureSink(const char* text) { g_motionLog += text; }

int countAssertions() {
    int n = 0;
    for (std::size_t at = g_motionLog.find("ASSERTION -> "); at != std::string::npos;
         at = g_motionLog.find("ASSERTION -> ", at + 1))
        ++n;
    return n;
}

struct SinkCapture {
    SinkCapture() {
        g_motionLog.clear();
        previous = gamediag::setSink(&captureSink);
    }
    ~SinkCapture() { gamediag::setSink(previous); }
    gamediag::Sink previous;
};

std::vector<std::uint32_t> targetsOf(const Graph& g, std::size_t node) {
    std::vector<std::uint32_t> out;
    for (const auto& e : g.edgeLists.at(node)) out.push_back(e.targetIndex);
    return out;
}

TEST(FMDataMotionGraphManager, BuiltInNodesMatchTheTable) {
    Graph g;
    g.load(nullptr);
    ASSERT_EQ(g.nodes.size(), 91u);
    ASSERT_EQ(g.edgeLists.size(), 91u);

    const auto& n0 = g.nodes[0];
    EXPECT_EQ(n0.motionNo, 0u);
    EXPECT_EQ(n0.isLoop, 1);
    EXPECT_EQ(n0.isSubLoop, 1);
    EXPECT_EQ(n0.subMotionNo, -1);
    EXPECT_EQ(n0.nodeId, 0u);

    const auto& n16 = g.nodes[16];
    EXPECT_EQ(n16.motionNo, 70u);
    EXPECT_FLOAT_EQ(n16.startRate, 0.1f);
    EXPECT_EQ(n16.nodeId, 12345u);
    EXPECT_EQ(n16.state, 1u);

    const auto& n57 = g.nodes[57];
    EXPECT_EQ(n57.motionNo, 872u);
    EXPECT_FLOAT_EQ(n57.speed, 2.0f);
    EXPECT_FLOAT_EQ(n57.startRate, 0.5f);
    EXPECT_FLOAT_EQ(n57.endRate, 0.9f);

    const auto& n58 = g.nodes[58];
    EXPECT_EQ(n58.subMotionNo, 600);
    EXPECT_EQ(n58.state, 9u);

    const auto& n76 = g.nodes[76];
    EXPECT_FLOAT_EQ(n76.speed, 1.5f);
    EXPECT_EQ(n76.state, 7u);

    const auto& n90 = g.nodes[90];
    EXPECT_EQ(n90.motionNo, 501u);
    EXPECT_EQ(n90.nodeId, 501u);
    EXPECT_EQ(n90.state, 8u);

    for (const auto& n : g.nodes) {
        EXPECT_EQ(n.subSpeed, -1.0f);
        EXPECT_EQ(n.subStartRate, -1.0f);
        EXPECT_EQ(n.subEndRate, -1.0f);
        EXPECT_EQ(n.isSubRootMove, 0);
    }
    std::vector<std::size_t> rootMove;
    for (std::size_t i = 0; i < g.nodes.size(); ++i)
        if (g.nodes[i].isRootMove) rootMove.push_back(i);
    EXPECT_EQ(rootMove, (std::vector<std::size_t>{82, 85, 88}));
}

TEST(FMDataMotionGraphManager, BuiltInEdgesExpandInDefinitionOrder) {
    Graph g;
    g.load(nullptr);
    std::size_t total = 0;
    for (const auto& list : g.edgeLists) total += list.size();
    EXPECT_EQ(total, 253u);

    EXPECT_EQ(targetsOf(g, 0), (std::vector<std::uint32_t>{1, 2, 3, 13}));
    // Definition 2 (id 10 -> id 10, take-over) comes before definition 3.
    EXPECT_EQ(targetsOf(g, 1), (std::vector<std::uint32_t>{1, 2, 3, 4, 0}));
    EXPECT_EQ(g.edgeLists[1][1].takeOver, 1u);
    EXPECT_EQ(g.edgeLists[1][3].takeOver, 0u);
    EXPECT_EQ(targetsOf(g, 16), (std::vector<std::uint32_t>{17, 20, 19, 18}));
    EXPECT_EQ(targetsOf(g, 76), (std::vector<std::uint32_t>{77, 78, 79, 80, 81}));
    EXPECT_EQ(targetsOf(g, 89), (std::vector<std::uint32_t>{90, 86, 87, 89}));
    EXPECT_TRUE(g.edgeLists[45].empty());
    EXPECT_TRUE(g.edgeLists[90].empty());

    // Definition 129 (node 76 -> id 410) is the only one with a parameter.
    int withParam = 0;
    for (const auto& list : g.edgeLists)
        for (const auto& e : list)
            for (float p : e.conditionParam)
                if (p != 0.0f) ++withParam;
    EXPECT_EQ(withParam, 4);  // one per node of id 410
    const auto& e = g.edgeLists[76][1];
    EXPECT_EQ(e.targetIndex, 78u);
    EXPECT_FLOAT_EQ(e.blendTime, 0.15f);
    EXPECT_EQ(e.condition[0], 1);
    EXPECT_EQ(e.condition[1], 11);
    EXPECT_EQ(e.condition[2], -1);
    EXPECT_FLOAT_EQ(e.conditionParam[1], 0.5f);

    // Definition 18 uses all three conditions.
    const auto& e18 = g.edgeLists[15][1];
    EXPECT_EQ(e18.condition[2], 10);
    EXPECT_FLOAT_EQ(e18.blendTime, 0.2f);
}

TEST(FMDataMotionGraphManager, GroupDefinitionGivesSelfEdges) {
    Graph::MotionNode base{};
    base.nodeId = 0;
    std::vector<Graph::MotionNode> nodes(4, base);
    for (int i = 1; i <= 3; ++i) nodes[i].nodeId = 10;
    Graph::MotionEdgeDef def{-1, 10, -1, 10, 0.1f, {1, 12, -1}, {0, 0, 0}, 1};

    Graph g;
    g.loadNodeData(nodes.data(), nodes.size());
    g.loadEdgeData(&def, 1);
    EXPECT_TRUE(g.edgeLists[0].empty());
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(targetsOf(g, i), (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST(FMDataMotionGraphManager, MalformedDefinitionsAreReportedAndNeverIndexWithMinusOne) {
    Graph::MotionNode base{};
    std::vector<Graph::MotionNode> nodes(3, base);
    nodes[2].nodeId = 7;
    const Graph::MotionEdgeDef defs[] = {
        {-1, -1, 1, -1, 0, {-1, -1, -1}, {0, 0, 0}, 0},  // source names nothing
        {0, 7, 1, -1, 0, {-1, -1, -1}, {0, 0, 0}, 0},    // both: node id 7 wins
        {0, -1, -1, -1, 0, {-1, -1, -1}, {0, 0, 0}, 0},  // target names nothing
        {9, -1, 0, -1, 0, {-1, -1, -1}, {0, 0, 0}, 0},   // source past the table
    };
    SinkCapture capture;
    Graph g;
    g.loadNodeData(nodes.data(), nodes.size());
    g.loadEdgeData(defs, 4);
    EXPECT_EQ(countAssertions(), 4);
    EXPECT_TRUE(g.edgeLists[0].empty());
    EXPECT_TRUE(g.edgeLists[1].empty());
    EXPECT_EQ(targetsOf(g, 2), (std::vector<std::uint32_t>{1}));
    EXPECT_NE(g_motionLog.find("FMDataMotionGraphManager::loadEdgeData"), std::string::npos);
}

TEST(FMDataMotionGraphManager, FindNode) {
    Graph g;
    g.load(nullptr);
    struct Case {
        std::uint32_t state, motion;
        std::int32_t index;
    } cases[] = {{6, 862, 51}, {0, 9999, -1}, {9, 0, 58}, {0, 0, 0}, {1, 72, 18}, {8, 501, 90}};
    for (const auto& c : cases) {
        const auto found = g.findNode(c.state, c.motion);
        EXPECT_EQ(found.index, c.index) << c.state << "/" << c.motion;
        EXPECT_EQ(found.node, c.index < 0 ? nullptr : &g.nodes[c.index]);
    }
}

class ScriptedProbe : public Graph::IMotionMoveProbe {
public:
    std::int32_t skeletonJoint = 3;
    std::vector<std::string> calls;
    std::int32_t findJoint(const char* name) override {
        calls.push_back(std::string("find ") + name);
        return std::string(name) == "SK_Skeleton" ? skeletonJoint : -1;
    }
    void setMotion(std::uint32_t m) override {
        calls.push_back("motion " + std::to_string(m));
        motion = m;
        frame = 0;
    }
    void setMotionFrame(float f) override { frame = f; }
    void advance(float t) override { calls.push_back("advance " + std::to_string(t)); }
    Vector4 getJointTranslation(std::int32_t joint) override {
        lastJoint = joint;
        // Motion m moves (m, 2, -m) over its run.
        const float k = frame > 0 ? 1.0f : 0.0f;
        return Vector4{10.0f + k * motion, 5.0f + 2.0f * k, -float(motion) * k, 1.0f};
    }
    void resetWaitMotion(float blend) override { calls.push_back("wait " + std::to_string(blend)); }
    std::uint32_t motion = 0;
    float frame = 0;
    std::int32_t lastJoint = -99;
};

TEST(FMDataMotionGraphManager, RootDisplacementsAreMeasuredForRootMoveMotionsOnly) {
    ScriptedProbe probe;
    Graph g;
    g.load(&probe);
    ASSERT_EQ(g.motionMoves.size(), 3u);
    for (std::uint32_t m : {411u, 470u, 491u}) {
        const Vector4 v = g.getMotionMove(std::int32_t(m));
        EXPECT_FLOAT_EQ(v.x, float(m));
        EXPECT_FLOAT_EQ(v.y, 2.0f);
        EXPECT_FLOAT_EQ(v.z, -float(m));
        EXPECT_EQ(v.w, 0.0f);
    }
    const Vector4 none = g.getMotionMove(0);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
    EXPECT_EQ(probe.lastJoint, 3);
    ASSERT_GE(probe.calls.size(), 2u);
    EXPECT_EQ(probe.calls[probe.calls.size() - 2], "wait 0.300000");
    EXPECT_EQ(probe.calls.back(), "advance 0.500000");

    ScriptedProbe noSkeleton;
    noSkeleton.skeletonJoint = -1;
    Graph g2;
    g2.load(&noSkeleton);
    EXPECT_EQ(noSkeleton.lastJoint, 0);
}

TEST(FMDataMotionGraphManager, ClearAndReloadLeaveOneCopy) {
    Graph g;
    g.load(nullptr);
    g.load(nullptr);
    EXPECT_EQ(g.nodes.size(), 91u);
    EXPECT_EQ(g.edgeLists[0].size(), 4u);
    g.clear();
    EXPECT_TRUE(g.nodes.empty());
    EXPECT_TRUE(g.edgeLists.empty());
    EXPECT_TRUE(g.motionMoves.empty());
}

}  // namespace
