#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <mutex>
#include <tuple>
#include <set>
#include <vector>

#include "engine/collision/CCollisionEventTable.h"
#include "engine/collision/CCollisionGrid.h"
#include "engine/collision/CCollisionObject.h"
#include "engine/collision/CCollisionSystem.h"
#include "engine/collision/CCollisionWorld.h"
#include "engine/core/CSystem.h"
#include "engine/geometry/Shapes.h"
#include "engine/collision/TestDispatchers.h"
#include "support/TestAllocator.h"

namespace {

using namespace vexa;

const S_SYSTEM_DESC kWorldTestNoFiles{0, 0, 0, 0, 0, nullptr};

// An engine system object (for the worlds' critical sections) and a
// collision system over a counting allocator.
struct WorldFixture : ::testing::Test {
    static constexpr std::uint64_t kEngineBytes = 8u << 20;
    void* engineBlock = nullptr;
    CSystem* engine = nullptr;
    testsupport::TestAllocator heap;
    CCollisionSystem* system = nullptr;
    CCollisionWorld* world = nullptr;

    void SetUp() override {
        engineBlock = std::malloc(kEngineBytes);
        engine = CSystem::CreateInBuffer(engineBlock, kEngineBytes, &kWorldTestNoFiles);
        ASSERT_NE(engine, nullptr);
        system = CCollisionSystem::Create(&heap, 64, false);
        ASSERT_NE(system, nullptr);
        world = system->CreateWorld(128);
        ASSERT_NE(world, nullptr);
    }
    void TearDown() override {
        if (CCollisionSystem::Exists()) CCollisionSystem::GetInstance()->Destroy();
        EXPECT_EQ(heap.live, 0);
        if (engine) CResource::LockedRelease(engine);
        std::free(engineBlock);
    }

    CCollisionObject* Sphere(float x, float y, float z, float r) {
        return system->CreateSphere(CSphere{{x, y, z, 0.0f}, r});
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
    // Adds and drops the creator's reference: the world holds the object.
    CCollisionObject* Add(CCollisionObject* o) {
        EXPECT_TRUE(world->AddObject(o));
        o->Release();
        return o;
    }
    std::vector<std::pair<CCollisionObject*, CCollisionObject*>> StepPairs() {
        EXPECT_TRUE(world->Step(1));
        std::vector<std::pair<CCollisionObject*, CCollisionObject*>> out;
        for (const S_CE_PAIR_TASK& t : world->GetTasks()) out.emplace_back(t.input.a, t.input.b);
        return out;
    }
};

TEST_F(WorldFixture, ShapeSizeRulesPerKind) {
    CCollisionObject* sphere = Sphere(0, 0, 0, 5);
    sphere->SetSize({1, 1, 1, 0});
    Vector4 size;
    EXPECT_EQ(sphere->GetSize(size).x, 5.0f);
    sphere->SetSize({1, 2, 3, 0});
    EXPECT_EQ(sphere->GetSize(size).x, 2.0f);

    CCollisionObject* capsule = system->CreateCapsule(CCapsule{{0, 0, 0, 0}, {0, 1, 0, 0}, 1, 1});
    capsule->SetSize({1, 4, 3, 0});
    capsule->GetSize(size);
    EXPECT_EQ(size.x, 3.0f);
    EXPECT_EQ(size.y, 4.0f);
    capsule->Scale(2.0f);
    capsule->GetSize(size);
    EXPECT_EQ(size.x, 6.0f);
    EXPECT_EQ(size.y, 8.0f);

    CTriangle tri{};
    tri.p[0] = {0, 0, 0, 0};
    tri.p[1] = {3, 0, 0, 0};
    tri.p[2] = {0, 0, 3, 0};
    tri.CalcPlane();
    CCollisionObject* triangle = system->CreateTriangle(tri);
    const Vector4 normal = triangle->Shape<CTriangle>().plane;
    triangle->SetPosition({10, 5, -2, 1});
    Vector4 at;
    triangle->GetPosition(at);
    EXPECT_NEAR(at.x, 10.0f, 1e-5f);
    EXPECT_NEAR(at.y, 5.0f, 1e-5f);
    EXPECT_NEAR(at.z, -2.0f, 1e-5f);
    const Vector4& plane = triangle->Shape<CTriangle>().plane;
    EXPECT_NEAR(plane.x, normal.x, 1e-6f);
    EXPECT_NEAR(plane.y, normal.y, 1e-6f);
    EXPECT_NEAR(plane.z, normal.z, 1e-6f);
    EXPECT_NEAR(plane.x * at.x + plane.y * at.y + plane.z * at.z + plane.w, 0.0f, 1e-4f);

    for (CCollisionObject* o : {sphere, capsule, triangle}) o->Release();
}

TEST_F(WorldFixture, CreatorsGiveNullWhenThePoolIsEmpty) {
    std::vector<CCollisionObject*> made;
    heap.refuse = true;  // the first page's 64 blocks, then no second page
    for (int i = 0; i < 65; ++i) {
        CCollisionObject* o = Sphere(0, 0, 0, 1);
        if (!o) break;
        made.push_back(o);
    }
    EXPECT_EQ(made.size(), 64u);
    EXPECT_EQ(system->CreateCapsule(CCapsule{{0, 0, 0, 0}, {0, 1, 0, 0}, 1, 1}), nullptr);
    heap.refuse = false;
    for (CCollisionObject* o : made) o->Release();
}

TEST_F(WorldFixture, WorldSettingsAndObjectRegistration) {
    EXPECT_EQ(world->GetSettings().initialCapacity, 128u);
    EXPECT_EQ(world->GetSettings().growth, 128u);
    EXPECT_EQ(world->GetSettings().taskCapacity, 128u);
    EXPECT_EQ(world->GetSettings().taskGrowth, 128u);
    EXPECT_EQ(world->GetSettings().primarySlabs, 8u);
    EXPECT_EQ(world->GetSettings().secondarySlabs, 4u);
    EXPECT_EQ(system->GetWorldCount(), 1u);

    CCollisionObject* a = Sphere(0, 0, 0, 1);
    EXPECT_TRUE(world->AddObject(a));
    EXPECT_FALSE(world->AddObject(a));
    EXPECT_EQ(a->GetRefCount(), 2);
    CCollisionObject* b = Add(Sphere(5, 0, 0, 1));
    CCollisionObject* c = Add(Sphere(9, 0, 0, 1));
    world->RemoveObject(a);
    EXPECT_EQ(world->GetObjectCount(), 2u);
    EXPECT_EQ(world->GetObject(0), c);
    EXPECT_EQ(c->GetWorldIndex(), 0u);
    EXPECT_EQ(b->GetWorldIndex(), 1u);
    EXPECT_EQ(a->GetWorldIndex(), kNoWorldIndex);
    EXPECT_EQ(a->GetWorld(), nullptr);
    EXPECT_EQ(a->GetRefCount(), 1);
    a->Release();

    for (int i = 0; i < 127; ++i) Add(Sphere(static_cast<float>(i) * 3.0f, 0, 50, 1));
    EXPECT_EQ(world->GetObjectCount(), 129u);
    EXPECT_EQ(world->GetObjectCapacity(), 256u);
}

TEST_F(WorldFixture, VisitsStopAtTheFirstRefusalAndScratchFitsTwoBitsets) {
    for (int i = 0; i < 5; ++i) Add(Sphere(static_cast<float>(i) * 3, 0, 0, 1));
    class StopAtThird : public CCollisionObjectVisitor {
    public:
        bool Test(CCollisionObject* object) override {
            seen.push_back(object->GetWorldIndex());
            return seen.size() < 3;
        }
        std::vector<std::uint64_t> seen;
    } visitor;
    world->VisitObjects(visitor);
    EXPECT_EQ(visitor.seen, (std::vector<std::uint64_t>{0, 1, 2}));
    EXPECT_EQ(world->GetQueryScratchSize(), 32u);
    EXPECT_EQ(CCollisionWorld::QueryScratchSize(0), 0u);
    EXPECT_EQ(CCollisionWorld::QueryScratchSize(129), 64u);  // 5 words, 20 bytes -> 32, twice
}

TEST_F(WorldFixture, AWorldRefusesObjectsPastSixteenBitIndices) {
    system->Destroy();
    system = CCollisionSystem::Create(&heap, 70000, false);
    ASSERT_NE(system, nullptr);
    world = system->CreateWorld(CCollisionWorld::kMaxObjects);
    ASSERT_NE(world, nullptr);
    for (std::uint64_t i = 0; i < CCollisionWorld::kMaxObjects; ++i) ASSERT_TRUE(world->AddObject(Sphere(0, 0, 0, 1)));
    CCollisionObject* extra = Sphere(0, 0, 0, 1);
    EXPECT_FALSE(world->AddObject(extra));
    EXPECT_EQ(extra->GetRefCount(), 1);
    extra->Release();
    // The creators' references: the world holds the rest.
    for (std::uint64_t i = 0; i < CCollisionWorld::kMaxObjects; ++i) world->GetObject(i)->Release();
}

TEST_F(WorldFixture, ChangesReachTheWorldOncePerUpdate) {
    CCollisionObject* a = Add(Sphere(0, 0, 0, 1));
    Add(Sphere(10, 0, 0, 1));
    world->Step(1);
    EXPECT_EQ(world->GetGrid()->MovedCount(), 0u);
    EXPECT_EQ(a->IsDirty(), 0);
    a->SetPosition({1, 0, 0, 0});
    a->Scale(2.0f);
    EXPECT_EQ(world->GetGrid()->MovedCount(), 1u);

    // An object in no world never notifies; its flag stays up.
    CCollisionObject* loose = Sphere(0, 0, 0, 1);
    loose->SetPosition({3, 3, 3, 0});
    EXPECT_EQ(loose->IsDirty(), 1);
    loose->Release();
}

TEST_F(WorldFixture, StepPairsMovingObjectsOnceAndRestingPairsNotAgain) {
    CCollisionObject* a = Add(Sphere(0, 0, 0, 1));
    CCollisionObject* b = Add(Sphere(5, 0, 0, 1));
    EXPECT_TRUE(StepPairs().empty());  // apart
    b->SetPosition({1.5f, 0, 0, 0});
    auto pairs = StepPairs();
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, b);  // the larger index first
    EXPECT_EQ(pairs[0].second, a);
    ASSERT_TRUE(world->GetTasks()[0].output.hit);
    EXPECT_EQ(world->GetTasks()[0].input.testKind, 1);
    EXPECT_TRUE(StepPairs().empty());  // resting now
    a->SetPosition({0.1f, 0, 0, 0});
    EXPECT_EQ(StepPairs().size(), 1u);
}

TEST_F(WorldFixture, TouchingBoxesAreNotPairedAndAWideBoxPairsOnce) {
    Add(Box({0, 0, 0, 0}, {1, 1, 1, 0}));
    Add(Box({2, 0, 0, 0}, {1, 1, 1, 0}));  // faces meet at x = 1
    EXPECT_TRUE(StepPairs().empty());

    world->RemoveAllObjects();
    // Small boxes spread along x so the cell split has eight cells; the long
    // box crosses all of them and meets one small box.
    for (int i = 0; i < 8; ++i) Add(Box({static_cast<float>(i) * 100.0f, 0, 0, 0}, {1, 1, 1, 0}));
    CCollisionObject* wide = Add(Box({350, 0, 5, 0}, {400, 1, 1, 0}));
    CCollisionObject* hit = Add(Box({200, 0, 5.5f, 0}, {1, 1, 1, 0}));
    const auto pairs = StepPairs();
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, hit);
    EXPECT_EQ(pairs[0].second, wide);
}

TEST_F(WorldFixture, FilterWordsKeepPairsApart) {
    CCollisionObject* a = Add(Sphere(0, 0, 0, 1));
    CCollisionObject* b = Add(Sphere(1, 0, 0, 1));
    a->SetGroup(4);
    b->SetMask(4);  // b ignores group 4
    EXPECT_TRUE(StepPairs().empty());
    b->SetMask(8);
    b->SetPosition({1.1f, 0, 0, 0});
    EXPECT_EQ(StepPairs().size(), 1u);
}

// Records the pair it is asked about and answers as told.
class Judge : public CCollisionCallback {
public:
    Judge(CCollisionWorld* w, std::uint64_t answer, std::int64_t kind) : world(w), answer(answer), kind(kind) {}
    std::uint64_t Invoke(void* input, void*) override {
        auto* pair = static_cast<CCollisionBpPair*>(input);
        seenUserWords.push_back(world->PairUnderJudgement().userWord);
        if (setUserWord) {
            CCollisionBpPair changed = world->PairUnderJudgement();
            changed.userWord = 7;
            changed.testKind = 1;
            world->SetPairTest(changed);
        }
        if (kind != -2) pair->testKind = kind;
        ++calls;
        return answer;
    }
    CCollisionWorld* world;
    std::uint64_t answer;
    std::int64_t kind;
    bool setUserWord = false;
    int calls = 0;
    std::vector<std::uint64_t> seenUserWords;
};

class Receiver : public CCollisionCallback {
public:
    std::uint64_t Invoke(void* input, void* output) override {
        tasks.push_back(static_cast<S_CE_PAIR_TASK*>(input));
        EXPECT_EQ(output, &static_cast<S_CE_PAIR_TASK*>(input)->output);
        return 0;
    }
    std::vector<S_CE_PAIR_TASK*> tasks;
};

TEST_F(WorldFixture, BroadPhaseAnswersDecideTheTask) {
    struct Case {
        std::uint64_t answer;
        std::int64_t kind;  // -2: the callback leaves the kind alone
        bool task;
        std::int64_t taskKind;
    };
    const Case cases[] = {
        {0, 0, true, 0},    // rejected with a kind: overlap only
        {0, -2, false, 0},  // rejected without a kind: dropped
        {1, 0, true, 1},    // accepted: the kind set has no effect
        {0, 3, false, 0},   // kind 3 makes no task
    };
    for (const Case& c : cases) {
        world->RemoveAllObjects();
        Add(Sphere(0, 0, 0, 1));
        Add(Sphere(1, 0, 0, 1));
        Judge judge(world, c.answer, c.kind);
        ASSERT_TRUE(world->SetCallback(0, 0, 1, &judge));  // replaces the default of module 0
        ASSERT_EQ(world->GetCallbacks(0).size(), 1u);
        const bool ok = world->Step(1);
        EXPECT_EQ(judge.calls, 1);
        ASSERT_EQ(world->GetTasks().size(), c.task ? 1u : 0u) << c.answer << " " << c.kind;
        if (c.task) {
            EXPECT_EQ(world->GetTasks()[0].input.testKind, c.taskKind);
        }
        EXPECT_EQ(ok, c.kind != 3);
        world->SetCallback(0, 0, 1, nullptr);
    }
}

TEST_F(WorldFixture, PoliciesTestTheModuleBitOfBothObjects) {
    CCollisionObject* a = Add(Sphere(0, 0, 0, 1));
    CCollisionObject* b = Add(Sphere(1, 0, 0, 1));
    struct Case {
        std::uint16_t layersA, layersB;
        std::uint32_t policy;
        int asked;
    };
    // Module 3: bit 8.
    const Case cases[] = {
        {8, 8, 0, 1}, {8, 1, 0, 0}, {8, 1, 1, 1}, {1, 1, 1, 0}, {8, 1, 2, 1}, {8, 8, 2, 0}, {8, 8, 5, 0},
    };
    for (const Case& c : cases) {
        a->SetLayerBits(c.layersA);
        b->SetLayerBits(c.layersB);
        Judge judge(world, 1, -2);
        world->SetCallback(3, 0, c.policy, &judge);
        a->SetPosition({0, 0, 0.01f * static_cast<float>(judge.calls + 1), 0});
        world->Step(1);
        EXPECT_EQ(judge.calls, c.asked) << c.layersA << " " << c.layersB << " " << c.policy;
        world->SetCallback(3, 0, c.policy, nullptr);
    }
}

TEST_F(WorldFixture, EachJudgedPairStartsWithUserWordZero) {
    Add(Sphere(0, 0, 0, 1));
    Add(Sphere(1, 0, 0, 1));
    Add(Sphere(0.5f, 1, 0, 1));
    Judge judge(world, 1, -2);
    judge.setUserWord = true;
    world->SetCallback(0, 0, 1, &judge);
    world->Step(1);
    ASSERT_EQ(judge.seenUserWords.size(), 3u);
    for (std::uint64_t w : judge.seenUserWords) EXPECT_EQ(w, 0u);
    for (const S_CE_PAIR_TASK& t : world->GetTasks()) EXPECT_EQ(t.input.userWord, 7u);
}

TEST_F(WorldFixture, OnlyHitsReachTheNarrowPhase) {
    Add(Sphere(0, 0, 0, 1));
    Add(Box({1.5f, 0, 0, 0}, {1, 1, 1, 0}));
    Add(Sphere(10, 0, 0, 1));
    Add(Box({11.9f, 1.9f, 0, 0}, {1, 1, 1, 0}));  // the boxes' corners overlap, the sphere misses
    Receiver receiver;
    world->SetCallback(0, 1, 1, &receiver);
    world->Step(1);
    EXPECT_EQ(world->GetTasks().size(), 2u);
    world->DispatchResults();
    ASSERT_EQ(receiver.tasks.size(), 1u);
    EXPECT_TRUE(receiver.tasks[0]->output.hit);
}

TEST_F(WorldFixture, RaysAndGroundHeight) {
    CCollisionObject* floor = Add(Box({0, -1, 0, 0}, {50, 1, 50, 0}));
    CCollisionObject* near = Add(Sphere(0, 5, 10, 1));
    CCollisionObject* far = Add(Sphere(0, 5, 30, 1));
    ASSERT_TRUE(world->UpdateBroadPhase(0, nullptr, 0));

    Vector4 point, normal;
    EXPECT_EQ(world->RayCastPoint(point, normal, {0, 5, 40, 0}, {0, 0, -1, 0}, 100.0f), far);
    EXPECT_NEAR(point.z, 31.0f, 1e-4f);
    EXPECT_EQ(world->RayCastPoint(point, normal, {0, 5, 0, 0}, {0, 0, 1, 0}, 100.0f), near);
    EXPECT_NEAR(point.z, 9.0f, 1e-4f);
    EXPECT_EQ(world->RayCastPoint(point, normal, {0, 5, 0, 0}, {0, 0, 1, 0}, 5.0f), nullptr);

    EXPECT_FLOAT_EQ(world->GroundHeight(20, 20, 0, -100, 100), 0.0f);
    EXPECT_NEAR(world->GroundHeight(0, 10, 0, -100, 100), 6.0f, 1e-4f);
    near->SetGroup(2);
    floor->SetGroup(1);
    EXPECT_EQ(world->GroundHeight(0, 10, 3, -100, 100), FLT_MAX);  // both ignored
    EXPECT_FLOAT_EQ(world->GroundHeight(0, 10, 2, -100, 100), 0.0f);
    EXPECT_EQ(world->GroundHeight(0, 10, 0, 5, 5), FLT_MAX);

    CCollisionObject* probe = Sphere(0, 5, 10.5f, 0.2f);
    CCollisionObject* found[4];
    EXPECT_EQ(world->OverlapQuery(probe, 4, found), 1u);
    EXPECT_EQ(found[0], near);
    EXPECT_EQ(world->OverlapQuery(probe, 0, found), 0u);
    probe->Release();
}

// Every overlapping pair with a moved object, exactly once, whatever cells
// the split makes: checked against all pairs of a fixed-seed scene.
TEST_F(WorldFixture, GridPairsMatchAllOverlappingPairsOnARandomScene) {
    std::uint32_t seed = 12345;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<CCollisionObject*> objects;
    for (int i = 0; i < 200; ++i) {
        const Vector4 c{next(-100, 100), next(-5, 5), next(-60, 60), 0};
        const Vector4 h{next(0.5f, 8), next(0.5f, 3), next(0.5f, 8), 0};
        objects.push_back(Add(Box(c, h)));
        if (i % 7 == 0) objects.back()->SetMask(2);
        if (i % 5 == 0) objects.back()->SetGroup(2);
    }
    auto expected = [&](const std::vector<bool>& moved) {
        std::set<std::pair<CCollisionObject*, CCollisionObject*>> out;
        for (std::size_t i = 0; i < objects.size(); ++i)
            for (std::size_t j = i + 1; j < objects.size(); ++j) {
                if (!moved[i] && !moved[j]) continue;
                CAABB a, b;
                objects[i]->GetWorldAABB(a);
                objects[j]->GetWorldAABB(b);
                const bool overlap = a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y &&
                                     b.min.y < a.max.y && a.min.z < b.max.z && b.min.z < a.max.z;
                if (overlap && CCollisionObject::FiltersPass(*objects[i], *objects[j]))
                    out.emplace(objects[j], objects[i]);  // larger index first
            }
        return out;
    };
    auto stepped = [&] {
        std::set<std::pair<CCollisionObject*, CCollisionObject*>> out;
        for (const auto& p : StepPairs()) EXPECT_TRUE(out.insert(p).second) << "pair reported twice";
        return out;
    };
    const auto first = stepped();
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(first, expected(std::vector<bool>(objects.size(), true)));

    std::vector<bool> moved(objects.size(), false);
    for (std::size_t i = 0; i < objects.size(); i += 9) {
        Vector4 p;
        objects[i]->GetPosition(p);
        objects[i]->SetPosition({p.x + next(-10, 10), p.y, p.z + next(-10, 10), 0});
        moved[i] = true;
    }
    EXPECT_EQ(stepped(), expected(moved));
}

// Keeps the frame counts it is told of (-1: the pair ended).
class EventLog : public ICollisionEventListener {
public:
    void OnPairEvent(S_CE_EVENT_CHANNEL*, CCollisionObject*, CCollisionObject*, std::int64_t frames,
                     void* result) override {
        frames_.push_back(frames);
        if (frames == -1) {
            EXPECT_EQ(result, nullptr);
        }
    }
    std::vector<std::int64_t> frames_;
};

TEST_F(WorldFixture, EventChannelsReportByTheirFrameRules) {
    struct Case {
        const char* name;
        std::uint64_t n, flags;
        std::vector<bool> touching;
        std::vector<std::int64_t> reported;
    };
    const std::vector<bool> five(5, true);
    const Case cases[] = {
        {"once at 0", 0, 0, five, {0}},
        {"up to 3", 3, 1, five, {0, 1, 2, 3}},
        {"from 3 on", 3, 3, {true, true, true, true, true, true}, {3, 4, 5}},
        {"end reported", 0, 8, {true, true, false, false}, {0, -1}},
        {"only ends", ~0ull, 0, {true, true, false, true, false}, {-1, -1}},
    };
    CCollisionObject* a = Add(Sphere(0, 0, 0, 1));
    CCollisionObject* b = Add(Sphere(1, 0, 0, 1));
    a->SetGroup(1);
    b->SetGroup(2);
    for (const Case& c : cases) {
        CCollisionEventTable table;
        EventLog log;
        S_CE_EVENT_DESC desc;
        desc.frames = c.n;
        desc.flags = c.flags;
        const int slot = table.AddChannel(desc, &log);
        ASSERT_EQ(slot, 0);
        ASSERT_TRUE(table.AddChannelGroup(slot, 0, 0));
        ASSERT_TRUE(table.AddChannelGroup(slot, 1, 1));
        EXPECT_FALSE(table.AddChannelGroup(slot, 1, 0));  // taken by the other role
        ASSERT_TRUE(table.AddObject(a));
        ASSERT_TRUE(table.AddObject(b));
        for (bool touching : c.touching) {
            table.BeginFrame();
            if (touching) {
                EXPECT_TRUE(table.ReportPair(b, a, nullptr));  // consumed: no bit 2
            }
            table.EndFrame();
        }
        EXPECT_EQ(log.frames_, c.reported) << c.name;
        EXPECT_EQ(a->GetRefCount(), 2);  // the world's and the channel's
    }
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(a->registrationBits, 0u);
}

TEST_F(WorldFixture, EventChannelSlotsAndMembership) {
    CCollisionEventTable table;
    EventLog log;
    for (int i = 0; i < 32; ++i) EXPECT_EQ(table.AddChannel(S_CE_EVENT_DESC{}, &log), i);
    EXPECT_EQ(table.AddChannel(S_CE_EVENT_DESC{}, &log), -1);
    EXPECT_TRUE(table.RemoveChannel(5));
    EXPECT_FALSE(table.RemoveChannel(5));
    EXPECT_EQ(table.AddChannel(S_CE_EVENT_DESC{}, &log), 5);
    table.RemoveAllChannels();

    CCollisionObject* a = Sphere(0, 0, 0, 1);
    EXPECT_FALSE(table.AddObject(a));  // no group bits
    EXPECT_FALSE(table.RemoveObject(a));
    S_CE_EVENT_DESC exclusive;
    exclusive.kind = 2;
    const int plain = table.AddChannel(S_CE_EVENT_DESC{}, &log);
    const int only = table.AddChannel(exclusive, &log);
    ASSERT_TRUE(table.AddObjectToChannel(plain, a, 0, false, false));
    EXPECT_FALSE(table.AddObjectToChannel(only, a, 0, false, true));  // already in a channel
    ASSERT_TRUE(table.RemoveObjectFromChannel(plain, a));
    ASSERT_TRUE(table.AddObjectToChannel(only, a, 0, false, true));
    EXPECT_FALSE(table.AddObjectToChannel(plain, a, 0, false, false));  // exclusive
    table.RemoveAllChannels();
    EXPECT_EQ(a->GetRefCount(), 1);
    a->Release();
}

TEST_F(WorldFixture, AChannelConsumesItsPairsUnlessItPassesThemOn) {
    CCollisionObject* a = Add(Sphere(0, 0, 0, 1));
    CCollisionObject* b = Add(Sphere(1, 0, 0, 1));
    a->SetGroup(1);
    b->SetGroup(2);
    Receiver receiver;
    world->SetCallback(0, 1, 1, &receiver);
    for (std::uint64_t flags : {0ull, 4ull}) {
        EventLog log;
        S_CE_EVENT_DESC desc;
        desc.flags = flags;
        const int slot = world->AddEventChannel(desc, &log);
        ASSERT_TRUE(world->BindEventGroup(slot, 0, 0, 0));
        ASSERT_TRUE(world->BindEventGroup(slot, 1, 1, 0));
        EXPECT_FALSE(world->BindEventGroup(slot, 2, 0, 1));  // not a kind-1 channel
        receiver.tasks.clear();
        a->SetPosition({0, 0, flags * 0.001f, 0});
        world->Step(1);
        world->DispatchResults();
        EXPECT_EQ(log.frames_, std::vector<std::int64_t>{0});
        EXPECT_EQ(receiver.tasks.size(), flags ? 1u : 0u);
        world->RemoveEventChannel(slot);
    }
    // Leaving the world takes an object out of its channels.
    EventLog log;
    const int slot = world->AddEventChannel(S_CE_EVENT_DESC{}, &log);
    world->BindEventGroup(slot, 0, 0, 0);
    EXPECT_EQ(a->registrationBits, 1u << slot);
    a->AddRef();
    world->RemoveObject(a);
    EXPECT_EQ(a->registrationBits, 0u);
    EXPECT_EQ(a->GetRefCount(), 1);
    a->Release();
}

// Module 0 judges by the pair's indices (safe on any thread); module 5 runs
// on the calling thread and turns some accepted pairs into overlap tests.
class IndexJudge : public CCollisionCallback {
public:
    explicit IndexJudge(std::uint16_t module) : module(module) {}
    std::uint64_t Invoke(void* input, void*) override {
        auto* pair = static_cast<CCollisionBpPair*>(input);
        const std::uint64_t sum = pair->a->GetWorldIndex() + pair->b->GetWorldIndex();
        if (module == 0) {
            if (sum % 5 == 0) return 0;  // dropped
            if (sum % 5 == 1) {
                pair->testKind = 0;  // overlap only
                return 0;
            }
            return 1;
        }
        if (sum % 7 == 3) {
            pair->testKind = 0;
            return 0;
        }
        return 1;
    }
    std::uint16_t module;
};

class CollectingReceiver : public CCollisionCallback {
public:
    std::uint64_t Invoke(void* input, void*) override {
        auto* task = static_cast<S_CE_PAIR_TASK*>(input);
        std::lock_guard<std::mutex> hold(lock);
        seen.emplace_back(task->input.a->GetWorldIndex(), task->input.b->GetWorldIndex());
        return 0;
    }
    std::mutex lock;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;
};

// The serial step, the job form of the pair stage and the parallel task
// runs (ordered, threaded and without a dispatcher) agree task for task on
// a fixed-seed scene, and the narrow phase sees the same hits.
TEST_F(WorldFixture, SerialAndJobStepsGiveTheSameTasks) {
    system->SetParallel(true);
    using Task = std::tuple<std::uint64_t, std::uint64_t, std::int64_t, int>;
    struct Run {
        std::vector<Task> tasks;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> received;
    };
    auto run = [&](const S_CE_STEP_OPTIONS& options, std::uint8_t parallelDispatch) {
        world->RemoveAllObjects();
        std::uint32_t seed = 777;
        auto next = [&seed](float lo, float hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < 150; ++i) {
            const Vector4 c{next(-40, 40), next(-3, 3), next(-40, 40), 0};
            if (i % 3 == 0)
                Add(Sphere(c.x, c.y, c.z, next(0.5f, 4)));
            else
                Add(Box(c, {next(0.5f, 4), next(0.5f, 2), next(0.5f, 4), 0}));
        }
        IndexJudge judge0(0), judge5(5);
        CollectingReceiver narrow0, narrow5;
        for (std::uint64_t i = 0; i < world->GetObjectCount(); ++i) world->GetObject(i)->SetLayerBits(1 | (i % 2 ? 32 : 0));
        world->SetCallback(0, 0, 1, &judge0);
        world->SetCallback(5, 0, 0, &judge5);
        world->SetCallback(0, 1, 1, &narrow0);
        world->SetCallback(5, 1, 1, &narrow5);
        EXPECT_TRUE(world->Step(options));
        EXPECT_TRUE(world->DispatchResults(parallelDispatch, options.dispatcher));
        world->SetCallback(0, 0, 1, nullptr);
        world->SetCallback(5, 0, 0, nullptr);
        world->SetCallback(0, 1, 1, nullptr);
        world->SetCallback(5, 1, 1, nullptr);
        Run out;
        for (const S_CE_PAIR_TASK& t : world->GetTasks())
            out.tasks.emplace_back(t.input.a->GetWorldIndex(), t.input.b->GetWorldIndex(), t.input.testKind,
                                   t.output.hit ? 1 : 0);
        out.received = narrow0.seen;
        out.received.insert(out.received.end(), narrow5.seen.begin(), narrow5.seen.end());
        std::sort(out.received.begin(), out.received.end());
        return out;
    };
    const Run serial = run(S_CE_STEP_OPTIONS{}, 0);
    ASSERT_GT(serial.tasks.size(), 30u);
    std::set<std::int64_t> kinds;
    for (const Task& t : serial.tasks) kinds.insert(std::get<2>(t));
    EXPECT_EQ(kinds, (std::set<std::int64_t>{0, 1}));
    EXPECT_FALSE(serial.received.empty());

    collisiontest::OrderedDispatcher ordered;
    collisiontest::ThreadDispatcher threads;
    for (IJobDispatcher* dispatcher : {static_cast<IJobDispatcher*>(&ordered),
                                       static_cast<IJobDispatcher*>(&threads), static_cast<IJobDispatcher*>(nullptr)}) {
        S_CE_STEP_OPTIONS options;
        options.parallelA = options.parallelB = options.parallelBroadPhase = 1;
        options.judgeOnJobs = 1;
        options.dispatcher = dispatcher;
        const Run other = run(options, 1);
        EXPECT_EQ(other.tasks, serial.tasks);
        EXPECT_EQ(other.received, serial.received);
    }
    // Box refresh (12 jobs), cell sweeps (32), pair stage (12), ...
    EXPECT_EQ(ordered.begun.size() >= 3 ? std::vector<std::uint32_t>(ordered.begun.begin(), ordered.begun.begin() + 3)
                                        : ordered.begun,
              (std::vector<std::uint32_t>{12, 32, 12}));
}

// When the job records of a parallel run cannot be had the tasks run on the
// calling thread, so the dispatch that waits for them still ends.
TEST_F(WorldFixture, TasksRunHereWhenJobRecordsAreRefused) {
    system->SetParallel(true);
    Add(Sphere(0, 0, 0, 1));
    Add(Sphere(1, 0, 0, 1));
    ASSERT_TRUE(world->Step(1));  // the task list has its storage now
    Receiver receiver;
    world->SetCallback(0, 1, 1, &receiver);
    collisiontest::OrderedDispatcher dispatcher;
    S_CE_STEP_OPTIONS options;
    options.parallelA = 1;
    options.dispatcher = &dispatcher;
    world->GetObject(0)->SetPosition({0, 0, 0.1f, 0});
    heap.refuse = true;
    EXPECT_TRUE(world->Step(options));
    heap.refuse = false;
    EXPECT_TRUE(world->DispatchResults());
    ASSERT_EQ(receiver.tasks.size(), 1u);
    EXPECT_TRUE(receiver.tasks[0]->output.hit);
    EXPECT_TRUE(dispatcher.begun.empty());
}

// A detailed task carries the pair's contacts; only those with contacts
// reach the narrow phase.
TEST_F(WorldFixture, DetailTasksCarryContacts) {
    CCollisionObject* a = Add(Box({0, 0, 0, 0}, {1, 1, 1, 0}));
    CCollisionObject* b = Add(Box({1.5f, 0.5f, 0, 0}, {1, 1, 1, 0}));
    CCollisionObject* c = Add(Sphere(30, 0, 0, 1));
    world->Step(1);
    world->TaskListA().Clear();  // only detailed tasks from here on
    ASSERT_TRUE(world->EnqueueDetailTask(CCollisionBpPair{b, a, 0, -1}));
    ASSERT_TRUE(world->EnqueueDetailTask(CCollisionBpPair{c, a, 0, -1}));
    world->TaskListB().RunSerial();
    ASSERT_EQ(world->GetDetailTasks().size(), 2u);
    EXPECT_GT(world->GetDetailTasks()[0].output.hasContacts, 0);
    EXPECT_GT(world->GetDetailTasks()[0].output.count, 0);
    EXPECT_EQ(world->GetDetailTasks()[1].output.hasContacts, 0);

    class DetailReceiver : public CCollisionCallback {
    public:
        std::uint64_t Invoke(void* input, void* output) override {
            auto* task = static_cast<S_CE_DETAIL_TASK*>(input);
            EXPECT_EQ(output, &task->output);
            pairs.emplace_back(task->input.a, task->input.b);
            return 0;
        }
        std::vector<std::pair<CCollisionObject*, CCollisionObject*>> pairs;
    } receiver;
    world->SetCallback(0, 1, 1, &receiver);
    world->DispatchResults();
    ASSERT_EQ(receiver.pairs.size(), 1u);
    EXPECT_EQ(receiver.pairs[0].first, b);

    // Detailed hits reach the event channels too.
    a->SetGroup(1);
    b->SetGroup(2);
    EventLog log;
    const int slot = world->AddEventChannel(S_CE_EVENT_DESC{}, &log);
    ASSERT_TRUE(world->BindEventGroup(slot, 0, 0, 0));
    ASSERT_TRUE(world->BindEventGroup(slot, 1, 1, 0));
    world->ReportDetailTasks();
    EXPECT_EQ(log.frames_, std::vector<std::int64_t>{0});
    receiver.pairs.clear();
    world->DispatchResults();
    EXPECT_TRUE(receiver.pairs.empty());  // the channel consumed the pair
}

}  // namespace
