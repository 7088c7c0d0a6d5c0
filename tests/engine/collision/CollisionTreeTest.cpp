#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/collision/CBvhResource.h"
#include "engine/collision/CCollisionGrid.h"
#include "engine/collision/CCollisionObject.h"
#include "engine/collision/CCollisionSystem.h"
#include "engine/collision/CCollisionTree.h"
#include "engine/collision/CCollisionWorld.h"
#include "engine/collision/SweepContacts.h"
#include "engine/collision/TestDispatchers.h"
#include "engine/core/CSystem.h"
#include "engine/fs/CFileStreams.h"
#include "engine/geometry/CHeightMap.h"
#include "engine/geometry/Contact.h"
#include "engine/geometry/Shapes.h"
#include "support/CollisionDataWriter.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;

const S_SYSTEM_DESC kTreeTestNoFiles{0, 0, 0, 0, 0, nullptr};

// A grid world and a tree world side by side over one collision system.
struct TreeFixture : ::testing::Test {
    static constexpr std::uint64_t kEngineBytes = 8u << 20;
    void* engineBlock = nullptr;
    CSystem* engine = nullptr;
    testsupport::TestAllocator heap;
    CCollisionSystem* system = nullptr;
    CCollisionWorld* grid = nullptr;
    CCollisionWorld* tree = nullptr;

    void SetUp() override {
        engineBlock = std::malloc(kEngineBytes);
        engine = CSystem::CreateInBuffer(engineBlock, kEngineBytes, &kTreeTestNoFiles);
        ASSERT_NE(engine, nullptr);
        system = CCollisionSystem::Create(&heap, 64, false);
        ASSERT_NE(system, nullptr);
        grid = system->CreateWorld(64);
        S_CE_WORLD_SETTINGS settings;
        settings.treeMode = 1;
        tree = system->CreateWorld(64, &settings);
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(tree->GetTree(), nullptr);
        ASSERT_EQ(tree->GetGrid(), nullptr);
    }
    void TearDown() override {
        if (CCollisionSystem::Exists()) CCollisionSystem::GetInstance()->Destroy();
        EXPECT_EQ(heap.live, 0);
        if (engine) CResource::LockedRelease(engine);
        std::free(engineBlock);
    }

    CCollisionObject* Box(const Vector4& c, const Vector4& half) {
        COBB box{};
        box.center = c;
        box.axis[0] = {1, 0, 0, 0};
        box.axis[1] = {0, 1, 0, 0};
        box.axis[2] = {0, 0, 1, 0};
        box.extents = half;
        return system->CreateOBB(box);
    }
    CCollisionObject* Sphere(float x, float y, float z, float r) {
        return system->CreateSphere(CSphere{{x, y, z, 0.0f}, r});
    }
    // The same object (a clone for the second world) in both worlds.
    void AddBoth(CCollisionObject* o) {
        CCollisionObject* copy = system->Clone(*o);
        EXPECT_TRUE(grid->AddObject(o));
        EXPECT_TRUE(tree->AddObject(copy));
        o->Release();
        copy->Release();
    }
    void AddTo(CCollisionWorld* w, CCollisionObject* o) {
        EXPECT_TRUE(w->AddObject(o));
        o->Release();
    }
    using IndexPair = std::pair<std::uint64_t, std::uint64_t>;
    static std::set<IndexPair> Pairs(CCollisionWorld* w) {
        std::set<IndexPair> out;
        for (const S_CE_PAIR_TASK& t : w->GetTasks()) {
            EXPECT_GT(t.input.a->GetWorldIndex(), t.input.b->GetWorldIndex());  // A: the larger index
            EXPECT_TRUE(out.emplace(t.input.a->GetWorldIndex(), t.input.b->GetWorldIndex()).second);
        }
        return out;
    }
    // A fixed-seed scene of boxes and spheres in both worlds.
    void Scene(std::uint32_t seed, int count) {
        auto next = [&seed](float lo, float hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < count; ++i) {
            const Vector4 c{next(-80, 80), next(-4, 4), next(-50, 50), 0};
            CCollisionObject* o = i % 4 == 0 ? Sphere(c.x, c.y, c.z, next(0.5f, 5))
                                             : Box(c, {next(0.5f, 6), next(0.5f, 3), next(0.5f, 6), 0});
            if (i % 11 == 0) o->SetMask(2);
            if (i % 6 == 0) o->SetGroup(2);
            AddBoth(o);
        }
    }
};

// m = 0, m <= 8 and m = 9 shapes, and a numbering of nodes that stays
// inside 2m - 1 and gives every node one parent for any leaf count.
TEST_F(TreeFixture, BuildShapesAndNodeNumbering) {
    CCollisionTree* t = tree->GetTree();
    ASSERT_TRUE(tree->Step(1));
    EXPECT_FALSE(t->IsBuilt());
    EXPECT_EQ(t->GetPairCount(), 0u);
    S_CE_RAY_QUERY ray;
    ray.direction = {1, 0, 0, 0};
    ray.maxDistance = 10.0f;
    EXPECT_EQ(tree->RayCastClosest(ray), nullptr);
    S_CE_SWEEP_QUERY sweep;
    sweep.direction = {1, 0, 0, 0};
    sweep.capacity = 1;
    sweep.count = 5;
    tree->SweepSphere(sweep);
    EXPECT_EQ(sweep.count, 0);

    for (int i = 0; i < 8; ++i) AddTo(tree, Sphere(static_cast<float>(i) * 10, 0, 0, 1));
    ASSERT_TRUE(tree->Step(1));
    ASSERT_TRUE(t->IsBuilt());
    EXPECT_EQ(t->Node(0).left, 0u);
    EXPECT_EQ(t->Node(0).last, 7u);
    AddTo(tree, Sphere(80, 0, 0, 1));
    ASSERT_TRUE(tree->Step(1));
    EXPECT_EQ(t->Node(0).left, 1u);
    EXPECT_EQ(t->Node(t->Node(0).left).first, 0u);
    EXPECT_EQ(t->Node(t->Node(0).left).last, 4u);
    EXPECT_EQ(t->Node(t->Node(0).right).first, 5u);
    EXPECT_EQ(t->Node(t->Node(0).right).last, 8u);
    // Leaves 0..4 lie left of x = 45 after the median split along x.
    for (std::uint64_t j = 0; j <= 4; ++j) EXPECT_LT(t->Leaf(j).box.max.x, 45.0f);

    tree->RemoveAllObjects();
    std::uint32_t seed = 99;
    for (std::uint64_t m : {17u, 100u, 333u, 600u}) {
        tree->RemoveAllObjects();
        for (std::uint64_t i = 0; i < m; ++i) {
            seed = seed * 1664525u + 1013904223u;
            AddTo(tree, Sphere(static_cast<float>(seed % 1000), static_cast<float>(seed >> 20 & 63),
                               static_cast<float>(seed >> 10 & 511), 1));
        }
        ASSERT_TRUE(tree->Step(1));
        std::vector<int> seenAsChild(2 * m - 1, 0);
        std::vector<std::uint64_t> stack{0};
        std::uint64_t leaves = 0;
        while (!stack.empty()) {
            const std::uint64_t n = stack.back();
            stack.pop_back();
            const S_TREE_NODE& node = t->Node(n);
            if (node.left == 0) {
                EXPECT_LE(node.last - node.first, 7u);
                for (std::uint64_t j = node.first; j <= node.last; ++j) {
                    EXPECT_EQ(t->Leaf(j).node, n);
                    EXPECT_EQ(t->LeafOf(t->Leaf(j).object->GetWorldIndex()), j);
                }
                leaves += node.last - node.first + 1;
                continue;
            }
            for (std::uint64_t c : {node.left, node.right}) {
                ASSERT_LT(c, 2 * m - 1) << m;
                EXPECT_EQ(++seenAsChild[c], 1) << m;
                EXPECT_EQ(t->Node(c).parent, n);
                stack.push_back(c);
            }
            EXPECT_EQ(t->Node(node.left).last + 1, t->Node(node.right).first);
        }
        EXPECT_EQ(leaves, m);
    }
}

TEST_F(TreeFixture, PairsNeedADirtyObjectAndPassingFilters) {
    CCollisionObject* a = Box({0, 0, 0, 0}, {1, 1, 1, 0});
    CCollisionObject* b = Box({2, 0, 0, 0}, {1, 1, 1, 0});  // faces touch at x = 1
    CCollisionObject* c = Box({0, 0, 1.5f, 0}, {1, 1, 1, 0});
    AddTo(tree, a);
    AddTo(tree, b);
    AddTo(tree, c);
    ASSERT_TRUE(tree->Step(1));
    EXPECT_EQ(Pairs(tree), (std::set<IndexPair>{{1, 0}, {2, 0}, {2, 1}}));  // touching counts
    ASSERT_TRUE(tree->Step(1));
    EXPECT_TRUE(Pairs(tree).empty());  // all resting
    b->SetPosition({2, 0, 0.1f, 0});
    ASSERT_TRUE(tree->Step(1));
    EXPECT_EQ(Pairs(tree), (std::set<IndexPair>{{1, 0}, {2, 1}}));

    b->SetMask(c->GetGroup() | 4);  // one-sided masking is enough
    c->SetGroup(4);
    b->SetPosition({2, 0, 0, 0});
    ASSERT_TRUE(tree->Step(1));
    EXPECT_EQ(Pairs(tree), (std::set<IndexPair>{{1, 0}}));

    // Regions: leaf j must lie in one; a leaf in none starts no walk, so c
    // (outside) pairs with nothing.
    const CAABB region{{5, 5, 0.4f, 0}, {-5, -5, -5, 0}};
    tree->SetAllDirty(1);
    S_CE_STEP_OPTIONS options;
    options.regions = &region;
    options.regionCount = 1;
    ASSERT_TRUE(tree->Step(options));
    EXPECT_EQ(Pairs(tree), (std::set<IndexPair>{{1, 0}}));
}

// With the region flag only the leaves inside a region are built; none
// inside leaves no tree.
TEST_F(TreeFixture, RegionFlagBuildsOnlyTheLeavesInside) {
    for (int i = 0; i < 20; ++i) AddTo(tree, Sphere(static_cast<float>(i) * 3.0f, 0, 0, 2));
    const CAABB region{{10, 5, 5, 0}, {-5, -5, -5, 0}};  // x up to 10: spheres 0..4
    S_CE_STEP_OPTIONS options;
    options.regions = &region;
    options.regionCount = 1;
    options.treeFlag = 1;
    ASSERT_TRUE(tree->Step(options));
    EXPECT_EQ(tree->GetTree()->BuiltLeafCount(), 5u);
    EXPECT_EQ(Pairs(tree).size(), 4u);  // neighbours 3 apart with radius 2
    const CAABB nowhere{{-100, 5, 5, 0}, {-200, -5, -5, 0}};
    options.regions = &nowhere;
    tree->SetAllDirty(1);
    ASSERT_TRUE(tree->Step(options));
    EXPECT_FALSE(tree->GetTree()->IsBuilt());
    EXPECT_TRUE(tree->GetTasks().empty());
}

TEST_F(TreeFixture, RemovedObjectsLeaveANullLeafUntilTheNextBuild) {
    CCollisionObject* a = Sphere(0, 0, 0, 1);
    a->AddRef();
    AddTo(tree, a);
    AddTo(tree, Sphere(10, 0, 0, 1));
    AddTo(tree, Sphere(20, 0, 0, 1));
    ASSERT_TRUE(tree->Step(1));
    const std::uint64_t leaf = tree->GetTree()->LeafOf(0);
    tree->RemoveObject(a);
    EXPECT_EQ(tree->GetTree()->Leaf(leaf).object, nullptr);
    EXPECT_EQ(tree->GetTree()->LeafOf(2), CCollisionTree::kNone);
    CCollisionObject* hits[4];
    EXPECT_EQ(tree->OverlapQuery(a, 4, hits), 0u);  // the old leaf is skipped
    ASSERT_TRUE(tree->Step(1));
    EXPECT_EQ(tree->GetTree()->BuiltLeafCount(), 2u);
    a->Release();
}

// The grid and the tree find the same pairs step after step, and the tree's
// serial and job forms the same pair lists.
TEST_F(TreeFixture, GridAndTreeFindTheSamePairs) {
    Scene(4242, 300);
    ASSERT_TRUE(grid->Step(1));
    ASSERT_TRUE(tree->Step(1));
    const auto first = Pairs(grid);
    EXPECT_GT(first.size(), 40u);
    EXPECT_EQ(Pairs(tree), first);
    for (int frame = 0; frame < 3; ++frame) {
        for (std::uint64_t i = frame; i < grid->GetObjectCount(); i += 7) {
            Vector4 p;
            grid->GetObject(i)->GetPosition(p);
            const Vector4 moved{p.x + 3.0f, p.y, p.z - 2.0f, 0};
            grid->GetObject(i)->SetPosition(moved);
            tree->GetObject(i)->SetPosition(moved);
        }
        ASSERT_TRUE(grid->Step(1));
        ASSERT_TRUE(tree->Step(1));
        EXPECT_EQ(Pairs(tree), Pairs(grid)) << frame;
    }

    system->SetParallel(true);
    tree->SetAllDirty(1);
    ASSERT_TRUE(tree->Step(1));
    const std::vector<std::uint32_t> serial = tree->GetTree()->GetPairs();
    collisiontest::OrderedDispatcher ordered;
    collisiontest::ThreadDispatcher threads;
    for (IJobDispatcher* d : {static_cast<IJobDispatcher*>(&ordered), static_cast<IJobDispatcher*>(&threads)}) {
        tree->SetAllDirty(1);
        S_CE_STEP_OPTIONS options;
        options.parallelBroadPhase = 1;
        options.dispatcher = d;
        ASSERT_TRUE(tree->Step(options));
        // The order follows the jobs' flushes; the pairs are the same.
        std::vector<std::uint32_t> got = tree->GetTree()->GetPairs();
        std::vector<std::uint32_t> a = serial;
        std::sort(a.begin(), a.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, a);
    }
    // Leaf jobs, build depths 1..4 and 32 pair jobs.
    EXPECT_EQ(ordered.begun.front(), 32u);
    EXPECT_NE(std::find(ordered.begun.begin(), ordered.begun.end(), 16u), ordered.begun.end());
}

// Rays, all-hits rays, overlaps and sphere sweeps agree between the grid
// and the tree on a fixed-seed scene.
TEST_F(TreeFixture, GridAndTreeAnswerQueriesAlike) {
    Scene(31337, 250);
    ASSERT_TRUE(grid->Step(1));
    ASSERT_TRUE(tree->Step(1));
    std::uint32_t seed = 5;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    int closestHits = 0, allHits = 0, sweepHits = 0;
    for (int q = 0; q < 60; ++q) {
        const Vector4 origin{next(-100, 100), next(-6, 6), next(-60, 60), 0};
        Vector4 dir{next(-1, 1), next(-0.2f, 0.2f), next(-1, 1), 0};
        const float l = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        dir = {dir.x / l, dir.y / l, dir.z / l, 0};

        S_CE_RAY_QUERY ray;
        ray.origin = origin;
        ray.direction = dir;
        ray.maxDistance = 120.0f;
        ray.maskMode = 1;
        S_CE_RAY_QUERY ray2 = ray;
        CCollisionObject* g = grid->RayCastClosest(ray);
        CCollisionObject* t = tree->RayCastClosest(ray2);
        ASSERT_EQ(g != nullptr, t != nullptr) << q;
        if (g) {
            ++closestHits;
            EXPECT_EQ(g->GetWorldIndex(), t->GetWorldIndex()) << q;
            EXPECT_NEAR(ray.hitPoint.x, ray2.hitPoint.x, 1e-3f);
        }

        CCollisionObject* objects[2][64];
        S_CE_RAY_HITS_QUERY all;
        all.origin = origin;
        all.direction = dir;
        all.capacity = 64;
        all.maxDistance = 120.0f;
        all.maskMode = 1;
        S_CE_RAY_HITS_QUERY all2 = all;
        all.objects = objects[0];
        all2.objects = objects[1];
        grid->RayCastAll(all);
        tree->RayCastAll(all2);
        std::set<std::uint64_t> ga, ta;
        for (int i = 0; i < all.count; ++i) ga.insert(objects[0][i]->GetWorldIndex());
        for (int i = 0; i < all2.count; ++i) ta.insert(objects[1][i]->GetWorldIndex());
        EXPECT_EQ(ga.size(), static_cast<std::size_t>(all.count));  // each object once
        EXPECT_EQ(ga, ta) << q;
        allHits += all.count;

        S_CE_SWEEP_QUERY sweep;
        sweep.centre = origin;
        sweep.direction = dir;
        sweep.maxDistance = 60.0f;
        sweep.radius = 1.5f;
        sweep.capacity = 64;
        sweep.maskMode = 1;
        S_CE_SWEEP_QUERY sweep2 = sweep;
        sweep.objects = objects[0];
        sweep2.objects = objects[1];
        grid->SweepSphere(sweep);
        tree->SweepSphere(sweep2);
        std::set<std::uint64_t> gs, ts;
        for (int i = 0; i < sweep.count; ++i) gs.insert(objects[0][i]->GetWorldIndex());
        for (int i = 0; i < sweep2.count; ++i) ts.insert(objects[1][i]->GetWorldIndex());
        EXPECT_EQ(gs, ts) << q;
        sweepHits += sweep.count;

        CCollisionObject* probe = Sphere(origin.x, origin.y, origin.z, 6.0f);
        std::set<std::uint64_t> go, to;
        const std::uint64_t gn = grid->OverlapQuery(probe, 64, objects[0]);
        const std::uint64_t tn = tree->OverlapQuery(probe, 64, objects[1]);
        for (std::uint64_t i = 0; i < gn; ++i) go.insert(objects[0][i]->GetWorldIndex());
        for (std::uint64_t i = 0; i < tn; ++i) to.insert(objects[1][i]->GetWorldIndex());
        EXPECT_EQ(go, to) << q;
        probe->Release();
    }
    EXPECT_GT(closestHits, 10);
    EXPECT_GT(allHits, closestHits);
    EXPECT_GT(sweepHits, closestHits);
}

TEST_F(TreeFixture, RayHitsComeNearestFirstAndStopAtTheCapacity) {
    // Three boxes along +x, one per step of the grid's march (slabs about
    // 50 wide); a fourth off the ray.
    for (CCollisionWorld* w : {grid, tree}) {
        AddTo(w, Box({130, 0, 0, 0}, {1, 1, 1, 0}));
        AddTo(w, Box({10, 0, 0, 0}, {1, 1, 1, 0}));
        AddTo(w, Box({70, 0, 0, 0}, {1, 1, 1, 0}));
        AddTo(w, Box({20, 40, 0, 0}, {1, 1, 1, 0}));
        AddTo(w, Box({-200, -50, -200, 0}, {1, 1, 1, 0}));  // widens the grid
        AddTo(w, Box({200, 50, 200, 0}, {1, 1, 1, 0}));
        ASSERT_TRUE(w->Step(1));
    }
    struct Case {
        CCollisionWorld* world;
        bool points;
        std::uint32_t capacity;
        std::vector<float> xs;  // hit x in the order reported
    };
    const Case cases[] = {
        {grid, true, 8, {9, 69, 129}}, {grid, false, 8, {9, 69, 129}}, {grid, true, 1, {9}},
        {tree, true, 8, {9, 69, 129}}, {tree, true, 2, {9, 69}},       {tree, true, 1, {9}},
    };
    for (const Case& c : cases) {
        CCollisionObject* objects[8];
        Vector4 points[8], normals[8];
        S_CE_RAY_HITS_QUERY q;
        q.origin = {0, 0, 0, 0};
        q.direction = {1, 0, 0, 0};
        q.capacity = c.capacity;
        q.maxDistance = 180.0f;
        q.maskMode = 1;
        q.objects = objects;
        q.points = c.points ? points : nullptr;
        q.normals = normals;
        c.world->RayCastAll(q);
        ASSERT_EQ(q.count, static_cast<std::int32_t>(c.xs.size())) << (c.world == tree) << c.capacity;
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            Vector4 p;
            objects[i]->GetPosition(p);
            EXPECT_FLOAT_EQ(p.x - 1.0f, c.xs[i]);
            if (c.points) {
                EXPECT_NEAR(points[i].x, c.xs[i], 1e-4f);
            }
            EXPECT_FLOAT_EQ(normals[i].x, -1.0f);
        }
    }
    // A ray starting inside a box hits it whatever its direction; the tree's
    // closest hit is the nearer one even when the farther lies first in the walk.
    for (CCollisionWorld* w : {grid, tree}) {
        S_CE_RAY_QUERY q;
        q.origin = {130, 0, 0, 0};
        q.direction = {-1, 0, 0, 0};
        q.maxDistance = 150.0f;
        q.maskMode = 1;
        CCollisionObject* hit = w->RayCastClosest(q);
        ASSERT_NE(hit, nullptr);
        EXPECT_NEAR(q.hitPoint.x, 129.0f, 1e-4f) << (w == tree);
    }
}

// Height maps: one contact per sweep unless several are asked for; a map
// away from the origin is swept where it lies; capacity and ties.
TEST_F(TreeFixture, SweepsOverHeightMaps) {
    std::vector<float> heights(11 * 11);
    for (int z = 0; z <= 10; ++z)
        for (int x = 0; x <= 10; ++x) heights[z * 11 + x] = 0.001f * static_cast<float>(x);  // nearly flat
    CHeightMapResource* res[2];
    for (auto*& r : res) {
        r = CCollisionSystem::CreateHeightMapFromGrid(S_HEIGHT_GRID{11, 11, 1.0f, heights.data(), 0}, nullptr);
        ASSERT_NE(r, nullptr);
    }
    CCollisionObject* maps[2] = {system->CreateHeightMapFromResource(res[0]),
                                 system->CreateHeightMapFromResource(res[1])};
    for (int i = 0; i < 2; ++i) {
        CCollisionWorld* w = i ? tree : grid;
        Vector4 centre;
        maps[i]->GetPosition(centre);
        maps[i]->SetPosition({centre.x + 100, centre.y, centre.z + 40, 0});  // x 100..110, z 40..50
        ASSERT_TRUE(w->AddObject(maps[i]));
        AddTo(w, Sphere(-300, 0, -300, 1));
        ASSERT_TRUE(w->Step(1));
    }
    struct Case {
        std::uint8_t several;
        std::int32_t capacity;
        float x, z;
        int minCount, maxCount;
    };
    // Straight down over a cell corner: up to six triangles meet there.
    const Case cases[] = {
        {0, 8, 105.5f, 45.5f, 1, 1}, {1, 8, 105.0f, 45.0f, 2, 8}, {1, 1, 105.0f, 45.0f, 1, 1},
        {0, 8, 5.5f, 5.5f, 0, 0},  // where the map would lie at the origin
    };
    for (int i = 0; i < 2; ++i) {
        CCollisionWorld* w = i ? tree : grid;
        for (const Case& c : cases) {
            CCollisionObject* objects[8];
            Vector4 points[8], normals[8];
            S_CE_SWEEP_QUERY q;
            q.centre = {c.x, 3.0f, c.z, 0};
            q.direction = {0, -1, 0, 0};
            q.maxDistance = 10.0f;
            q.radius = 0.5f;
            q.capacity = c.capacity;
            q.objects = objects;
            q.points = points;
            q.normals = normals;
            q.severalContacts = c.several;
            q.maskMode = 1;
            w->SweepSphere(q);
            EXPECT_GE(q.count, c.minCount) << i << " " << c.x << " " << int(c.several);
            EXPECT_LE(q.count, c.maxCount) << i << " " << c.x << " " << int(c.several);
            for (int k = 0; k < q.count; ++k) {
                EXPECT_EQ(objects[k], maps[i]);
                EXPECT_NEAR(points[k].y, 0.001f * (c.x - 100.0f), 2e-3f);
                EXPECT_GT(normals[k].y, 0.99f);
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        (i ? tree : grid)->RemoveObject(maps[i]);
        maps[i]->Release();
        res[i]->Release();
    }
}

// A sphere moving along an axis touches a box beside its path: both broad
// phases report it (the grid's step boxes reach out by the radius), also
// when the path itself passes above everything in the world.
TEST_F(TreeFixture, SweepsReachObstaclesBesideThePath) {
    for (CCollisionWorld* w : {grid, tree}) {
        AddTo(w, Box({40, 0, 2.5f, 0}, {1, 1, 1, 0}));  // its near face at z = 1.5
        AddTo(w, Box({-200, 0, -200, 0}, {1, 1, 1, 0}));
        AddTo(w, Box({200, 0, 200, 0}, {1, 1, 1, 0}));
        ASSERT_TRUE(w->Step(1));
    }
    for (const auto& [height, w] : {std::pair<float, CCollisionWorld*>{0.0f, grid}, {0.0f, tree}, {1.5f, grid},
                                    {1.5f, tree}}) {
        CCollisionObject* objects[4];
        Vector4 points[4], normals[4];
        S_CE_SWEEP_QUERY q;
        q.centre = {0, height, 0, 0};
        q.direction = {1, 0, 0, 0};
        q.maxDistance = 100.0f;
        q.radius = 2.0f;
        q.capacity = 4;
        q.objects = objects;
        q.points = points;
        q.normals = normals;
        q.maskMode = 1;
        w->SweepSphere(q);
        ASSERT_EQ(q.count, 1) << (w == tree) << " " << height;
        EXPECT_NEAR(points[0].z, 1.5f, 1e-3f);
        EXPECT_NEAR(points[0].y, height == 0.0f ? 0.0f : 1.0f, 1e-3f);
        EXPECT_LT(points[0].x, 40.0f);
    }
}

TEST(SweepContacts, CapsuleFootprintAgainstCellRectangles) {
    struct Case {
        S_XZ_FOOTPRINT f;
        bool touches;
    };
    const Case cases[] = {
        {{{0.5f, 0, 0.5f, 0}, {1, 0, 0, 0}, 0.0f, 0.1f}, true},   // centre inside
        {{{-1.0f, 0, 0.5f, 0}, {1, 0, 0, 0}, 0.6f, 0.5f}, true},  // reaches the left edge
        {{{-1.0f, 0, 0.5f, 0}, {0, 0, 1, 0}, 0.6f, 0.5f}, false}, // runs along it, too far
        {{{2.0f, 0, 2.0f, 0}, {-0.70710678f, 0, -0.70710678f, 0}, 1.5f, 0.1f}, true},
        {{{5.0f, 0, 5.0f, 0}, {1, 0, 0, 0}, 1.0f, 1.0f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(CapsuleTouchesRectXZ(0, 0, 1, 1, c.f), c.touches) << c.f.centre.x;
}

// The contact rule: ties within the tolerance are appended while there is
// room, a clearly nearer hit restarts the list, room 1 keeps only a strictly
// nearer hit.
TEST(SweepContacts, NearestContactsWithinTheTolerance) {
    auto flat = [](float y, float x0) {
        CTriangle t{{{x0, y, 0, 0}, {x0, y, 1, 0}, {x0 + 1, y, 0, 0}}, {}};
        t.CalcPlane();
        return t;
    };
    const Vector4 down{0, -1, 0, 0};
    Vector4 points[3], normals[3];
    CSphere sphere{{0.5f, 5, 0.25f, 0}, 0.5f};
    const CTriangle lower = flat(1.0f, 0.0f);
    const CTriangle tie = flat(1.0005f, 0.0f);
    const CTriangle higher = flat(2.0f, 0.0f);
    float best = FLT_MAX;
    std::uint32_t count = 0;
    const S_SWEEP_CONTACTS room3{nullptr, points, normals, 3};
    EXPECT_TRUE(CollectSweepContact(sphere, room3, lower, down, best, count));
    EXPECT_TRUE(CollectSweepContact(sphere, room3, tie, down, best, count));
    EXPECT_EQ(count, 2u);
    EXPECT_NEAR(best, 3.5f, 1e-3f);
    EXPECT_TRUE(CollectSweepContact(sphere, room3, higher, down, best, count));  // nearer: restart
    EXPECT_EQ(count, 1u);
    EXPECT_NEAR(points[0].y, 2.0f, 1e-4f);
    EXPECT_FALSE(CollectSweepContact(sphere, room3, lower, down, best, count));  // farther: dropped

    best = FLT_MAX;
    count = 0;
    const S_SWEEP_CONTACTS room1{nullptr, points, normals, 1};
    EXPECT_TRUE(CollectSweepContact(sphere, room1, lower, down, best, count));
    EXPECT_FALSE(CollectSweepContact(sphere, room1, lower, down, best, count));  // a tie is not taken
    EXPECT_EQ(count, 1u);
}

}  // namespace

namespace {

// The answers of one round of grid queries, comparable across runs.
struct QueryAnswers {
    std::vector<std::int64_t> closest;
    std::vector<std::vector<std::uint64_t>> all;
    std::vector<std::vector<std::uint64_t>> sweeps;
    std::vector<std::vector<std::uint64_t>> overlaps;
    std::vector<float> ground;
    bool operator==(const QueryAnswers&) const = default;
};

std::int64_t IndexOf(const CCollisionObject* o) { return o ? static_cast<std::int64_t>(o->GetWorldIndex()) : -1; }

// Rays, all-hits rays, sphere sweeps, masked overlaps and ground heights
// from a fixed seed, each given `scratch` (null: the grid's own bitsets).
QueryAnswers RunQueries(CCollisionWorld* w, CCollisionObject* const* probes, int count, void* scratch) {
    QueryAnswers out;
    std::uint32_t seed = 77;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int q = 0; q < count; ++q) {
        const Vector4 origin{next(-100, 100), next(-6, 6), next(-60, 60), 0};
        Vector4 dir{next(-1, 1), next(-0.2f, 0.2f), next(-1, 1), 0};
        const float l = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        dir = {dir.x / l, dir.y / l, dir.z / l, 0};

        S_CE_RAY_QUERY ray;
        ray.origin = origin;
        ray.direction = dir;
        ray.maxDistance = 120.0f;
        ray.maskMode = 1;
        ray.scratch = scratch;
        out.closest.push_back(IndexOf(w->RayCastClosest(ray)));

        CCollisionObject* objects[64];
        S_CE_RAY_HITS_QUERY all;
        all.origin = origin;
        all.direction = dir;
        all.capacity = 64;
        all.objects = objects;
        all.maxDistance = 120.0f;
        all.maskMode = 1;
        all.scratch = scratch;
        w->RayCastAll(all);
        out.all.emplace_back();
        for (int i = 0; i < all.count; ++i) out.all.back().push_back(objects[i]->GetWorldIndex());

        S_CE_SWEEP_QUERY sweep;
        sweep.centre = origin;
        sweep.direction = dir;
        sweep.maxDistance = 60.0f;
        sweep.radius = 1.5f;
        sweep.capacity = 64;
        sweep.objects = objects;
        sweep.maskMode = 1;
        sweep.scratch = scratch;
        w->SweepSphere(sweep);
        out.sweeps.emplace_back();
        for (int i = 0; i < sweep.count; ++i) out.sweeps.back().push_back(objects[i]->GetWorldIndex());

        S_CE_OVERLAP_QUERY overlap;
        overlap.query = probes[q];
        overlap.capacity = 64;
        overlap.output = objects;
        overlap.mask = 2;
        overlap.maskMode = static_cast<std::uint8_t>(q & 1);
        overlap.scratch = scratch;
        const std::uint64_t n = w->OverlapQuery(overlap);
        out.overlaps.emplace_back();
        for (std::uint64_t i = 0; i < n; ++i) out.overlaps.back().push_back(objects[i]->GetWorldIndex());

        out.ground.push_back(w->GroundHeight(S_CE_GROUND_QUERY{origin.x, origin.z, q % 3 == 0 ? 2u : 0u, -10.0f,
                                                               10.0f, scratch}));
    }
    return out;
}

}  // namespace

// Queries given storage of their own use it (never past its end), honour
// the overlap record's mask, and may run on several threads at once with
// the answers of serial runs.
TEST_F(TreeFixture, QueriesWithTheirOwnScratchRunAtOnceAndAgreeWithSerialOnes) {
    Scene(4242, 300);
    ASSERT_TRUE(grid->Step(1));
    ASSERT_TRUE(tree->Step(1));
    constexpr int kQueries = 40;
    std::vector<CCollisionObject*> probes;
    for (int q = 0; q < kQueries; ++q) {
        probes.push_back(Sphere(static_cast<float>(q * 5 - 100), 0.0f, static_cast<float>(q % 7) * 12.0f - 36.0f,
                                8.0f));
    }

    const QueryAnswers serial = RunQueries(grid, probes.data(), kQueries, nullptr);
    // The tree finds the same overlaps (in its own order).
    auto sorted = [](std::vector<std::vector<std::uint64_t>> lists) {
        for (auto& list : lists) std::sort(list.begin(), list.end());
        return lists;
    };
    EXPECT_EQ(sorted(RunQueries(tree, probes.data(), kQueries, nullptr).overlaps), sorted(serial.overlaps));
    std::size_t overlapsFound = 0;
    for (int q = 0; q < kQueries; ++q)
        for (std::uint64_t i : serial.overlaps[q]) {
            ++overlapsFound;
            EXPECT_EQ((grid->GetObject(i)->GetGroup() & 2) != 0, (q & 1) != 0) << q;
        }
    EXPECT_GT(overlapsFound, 10u);

    // 300 objects: two bitsets of 10 words, each rounded up to 48 bytes.
    const std::uint64_t size = grid->GetQueryScratchSize();
    ASSERT_EQ(size, 96u);
    EXPECT_EQ(tree->GetQueryScratchSize(), 0u);
    constexpr int kThreads = 4;
    std::vector<std::vector<std::uint8_t>> storage(kThreads, std::vector<std::uint8_t>(size + 64, 0xA5));
    std::vector<QueryAnswers> answers(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                answers[t] = RunQueries(grid, probes.data(), kQueries, storage[t].data());
        });
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(answers[t] == serial) << t;
        for (std::uint64_t b = size; b < size + 64; ++b) ASSERT_EQ(storage[t][b], 0xA5) << t << " byte " << b;
    }
    for (CCollisionObject* p : probes) p->Release();
}

// One triangle (0,0,0), (0,0,1), (1,0,0) as a mesh object.
CCollisionObject* OneTriangleMesh(CCollisionSystem& system) {
    const auto block = testsupport::writeBvhLeafBlock({{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}}, {0, 1, 2});
    CMemoryInputStream stream;
    if (!stream.Open(block.data(), 0, block.size())) return nullptr;
    CBvhResource* bvh = system.LoadBvh(stream);
    if (!bvh) return nullptr;
    CCollisionObject* mesh = system.CreateMeshFromBvh(bvh);
    bvh->Release();
    return mesh;
}

CTriangle FlatTriangle() {
    CTriangle tri{};
    tri.p[0] = {0, 0, 0, 1};
    tri.p[1] = {1, 0, 0, 1};
    tri.p[2] = {0, 0, 1, 1};
    tri.CalcPlane();
    return tri;
}

// The single-object point operations over every kind of shape, and a
// height map placed away from the origin.
TEST_F(TreeFixture, SupportAndClosestPointsOfSingleObjects) {
    CCollisionObject* box = Box({10, 0, 0, 0}, {1, 2, 3, 0});
    CCollisionObject* ball = Sphere(0, 5, 0, 2);
    CCollisionObject* capsule = system->CreateCapsule(CCapsule{{0, 0, 20, 0}, {0, 1, 0, 0}, 1.0f, 0.5f});
    CCollisionObject* cylinder = system->CreateCylinder(CCylinder{{0, 0, -20, 0}, {0, 1, 0, 0}, 2.0f, 1.0f});
    CCollisionObject* triangle = system->CreateTriangle(FlatTriangle());
    CCollisionObject* hull = system->CreateCylinderHull(12, 1.0f, 2.0f, true);  // about the origin
    CCollisionObject* mesh = OneTriangleMesh(*system);
    for (CCollisionObject* o : {capsule, cylinder, triangle, hull, mesh}) ASSERT_NE(o, nullptr);
    struct Case {
        CCollisionObject* object;
        Vector4 direction, support, point, closest;
        float tolerance = 1e-4f;
    };
    const Case cases[] = {
        {box, {1, 1, 1, 0}, {11, 2, 3, 1}, {15, 0.5f, -9, 0}, {11, 0.5f, -3, 1}},
        {ball, {0, -3, 0, 0}, {0, 3, 0, 1}, {4, 5, 0, 0}, {2, 5, 0, 1}},
        {capsule, {0, 2, 0, 0}, {0, 1.5f, 20, 1}, {3, 0.25f, 20, 0}, {0.5f, 0.25f, 20, 1}},
        {cylinder, {1, 1, 0, 0}, {1, 2, -20, 1}, {5, 0.5f, -20, 0}, {1, 0.5f, -20, 1}},
        {cylinder, {0, -1, 0, 0}, {0, -2, -20, 1}, {0.25f, 9, -20, 0}, {0.25f, 2, -20, 1}},
        {triangle, {-1, 0, 1, 0}, {0, 0, 1, 1}, {2, 3, 2, 0}, {0.5f, 0, 0.5f, 1}},
        {hull, {-1, 0.5f, 0, 0}, {-1, 2, 0, 1}, {0, 10, 0, 0}, {0, 2, 0, 1}, 2e-2f},
        {mesh, {1, 0.1f, 0, 0}, {1, 0, 0, 1}, {0.25f, 3, 0.25f, 0}, {0.25f, 0, 0.25f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        Vector4 s, q;
        CCollisionObject::GetSupportPoint(s, *c.object, c.direction);
        CCollisionObject::ClosestPointTo(q, *c.object, c.point);
        for (auto [got, want] : {std::pair{s, c.support}, std::pair{q, c.closest}}) {
            EXPECT_NEAR(got.x, want.x, c.tolerance);
            EXPECT_NEAR(got.y, want.y, c.tolerance);
            EXPECT_NEAR(got.z, want.z, c.tolerance);
            EXPECT_EQ(got.w, 1.0f);
        }
    }
    for (CCollisionObject* o : {cylinder, triangle, hull, mesh}) o->Release();

    std::vector<float> heights(11 * 11, 2.0f);
    heights[5 * 11 + 5] = 3.0f;  // one raised sample at local (5, 5)
    CHeightMapResource* res =
        CCollisionSystem::CreateHeightMapFromGrid(S_HEIGHT_GRID{11, 11, 1.0f, heights.data(), 0}, nullptr);
    ASSERT_NE(res, nullptr);
    CCollisionObject* map = system->CreateHeightMapFromResource(res);
    ASSERT_NE(map, nullptr);
    Vector4 centre;
    map->GetPosition(centre);
    map->SetPosition({centre.x + 100, centre.y, centre.z + 40, 0});
    CAABB bounds;
    map->GetWorldAABB(bounds);
    const float ox = bounds.min.x, oz = bounds.min.z;
    Vector4 q;
    CCollisionObject::ClosestPointTo(q, *map, {ox + 1.5f, 9, oz + 1.5f, 1});  // over the flat part
    EXPECT_NEAR(q.x, ox + 1.5f, 1e-4f);
    EXPECT_NEAR(q.z, oz + 1.5f, 1e-4f);
    EXPECT_NEAR(q.y, bounds.min.y, 1e-3f);
    CCollisionObject::ClosestPointTo(q, *map, {ox + 5, 9, oz + 5, 1});  // right above the peak
    EXPECT_NEAR(q.y, bounds.max.y, 1e-3f);
    EXPECT_EQ(q.w, 1.0f);
    Vector4 s;
    CCollisionObject::GetSupportPoint(s, *map, {1, 1, -1, 0});
    EXPECT_NEAR(s.x, bounds.max.x, 1e-4f);
    EXPECT_NEAR(s.y, bounds.max.y, 1e-4f);
    EXPECT_NEAR(s.z, bounds.min.z, 1e-4f);

    for (CCollisionObject* o : {box, ball, capsule, map}) o->Release();
    res->Release();
}

// A packed feature code turns back into the vertices of that feature, in
// world space; a code naming nothing on the shape gives none.
TEST_F(TreeFixture, FeatureVerticesOfPackedCodes) {
    CCollisionObject* box = Box({10, 0, 0, 0}, {1, 2, 3, 0});
    CCollisionObject* ball = Sphere(0, 5, 0, 2);
    CCollisionObject* triangle = system->CreateTriangle(FlatTriangle());
    CCollisionObject* mesh = OneTriangleMesh(*system);
    ASSERT_NE(triangle, nullptr);
    ASSERT_NE(mesh, nullptr);
    struct Case {
        const char* name;
        CCollisionObject* object;
        std::uint64_t code;
        int count;
        Vector4 first;  // checked when count > 0
        float radius;
    };
    const Case cases[] = {
        {"box corner +,+,+", box, feature::Make(kFeatureVertex, 56), 1, {11, 2, 3, 1}, 0},
        {"box corner -,-,-", box, feature::Make(kFeatureVertex, 7), 1, {9, -2, -3, 1}, 0},
        {"box edge", box, feature::Make(kFeatureEdge, 7, 56), 2, {9, -2, -3, 1}, 0},
        {"sphere", ball, feature::Make(kFeatureVertex, 0), 1, {0, 5, 0, 1}, 2},
        {"triangle centre", triangle, feature::MakeFace(0), 1, {1.0f / 3, 0, 1.0f / 3, 1}, 0},
        {"mesh face 0", mesh, feature::MakeFace(0), 3, {0, 0, 0, 1}, 0},
        {"mesh vertex 2", mesh, feature::Make(kFeatureVertex, 2), 1, {1, 0, 0, 1}, 0},
        {"mesh face past the mesh", mesh, feature::MakeFace(1), 0, {}, 0},
        {"mesh vertex past the mesh", mesh, feature::Make(kFeatureVertex, 3), 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S_FEATURE_GEOMETRY out{};
        ASSERT_EQ(CCollisionObject::GetFeatureVertices(out, *c.object, c.code), c.count);
        if (c.count == 0) continue;
        const Vector4& want = c.first;
        EXPECT_NEAR(out.points[0].x, want.x, 1e-4f);
        EXPECT_NEAR(out.points[0].y, want.y, 1e-4f);
        EXPECT_NEAR(out.points[0].z, want.z, 1e-4f);
        EXPECT_EQ(out.points[0].w, 1.0f);
        EXPECT_EQ(out.radius, c.radius);
    }
    // A face of the box: its four corners, all on that face, and its normal.
    S_FEATURE_GEOMETRY face{};
    ASSERT_EQ(CCollisionObject::GetFeatureVertices(face, *box, feature::MakeFace(16)), 4);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(face.points[i].y, 2.0f, 1e-4f) << i;
    EXPECT_NEAR(face.normal.y, 1.0f, 1e-5f);
    for (CCollisionObject* o : {box, ball, triangle, mesh}) o->Release();
}

// Plane tests go by the shape's point farthest against the normal; a
// triangle has no intersection or separation answer.
TEST_F(TreeFixture, PlaneTestsOfSingleObjects) {
    CCollisionObject* ball = Sphere(0, 5, 0, 2);  // lowest point y = 3
    CTriangle tri{};
    tri.p[0] = {0, 0, 0, 1};
    tri.p[1] = {1, 0, 0, 1};
    tri.p[2] = {0, 0, 1, 1};
    tri.CalcPlane();
    CCollisionObject* triangle = system->CreateTriangle(tri);
    ASSERT_NE(triangle, nullptr);
    struct Case {
        float height;  // the plane y = height, normal up
        bool intersects;
    };
    for (const Case& c : {Case{2.0f, false}, Case{3.0f, true}, Case{4.5f, true}}) {
        const Vector4 plane{0, 1, 0, -c.height};
        EXPECT_EQ(CCollisionObject::IntersectsPlane(*ball, plane), c.intersects) << c.height;
        Vector4 deepest, onPlane, normal, support;
        EXPECT_EQ(CCollisionObject::PlaneContact(deepest, onPlane, normal, *ball, plane), c.intersects);
        if (c.intersects) {
            EXPECT_NEAR(deepest.y, 3.0f, 1e-5f);
            EXPECT_NEAR(onPlane.y, c.height, 1e-5f);
            EXPECT_EQ(normal.y, 1.0f);
        }
        EXPECT_EQ(CCollisionObject::PlaneSeparation(support, onPlane, *ball, plane), !c.intersects);
        EXPECT_NEAR(support.y, 3.0f, 1e-5f);
        EXPECT_NEAR(onPlane.y, c.height, 1e-5f);
        EXPECT_FALSE(CCollisionObject::IntersectsPlane(*triangle, plane));
        EXPECT_FALSE(CCollisionObject::PlaneSeparation(support, onPlane, *triangle, plane));
    }
    ball->Release();
    triangle->Release();
}
