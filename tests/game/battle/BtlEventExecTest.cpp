// Event commands in a battle: the battle event executor's own commands,
// reference rewriting and camera filter, the character manager's routing
// and queries, and the characters' executors, down to a hit command that
// takes HP and the turn end that gives the next wait.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "BtlTestChara.h"
#include "engine/core/Random.h"
#include "engine/math/Vector.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlDamageData.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/BtlEventExec.h"
#include "game/battle/BtlStatusEffect.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/EventExecBtlChara.h"
#include "game/chara/Chara.h"
#include "support/EventFileWriter.h"
#include "game/event/Event.h"
#include "game/event/EventExec.h"
#include "game/event/EventMacro.h"

namespace {

// A camera executor that takes the camera commands.
class CameraExec : public EventExec {
public:
    bool isEventMacro(const EventCommand& c) override { return !c.empty() && (c[0] >> 24) == 0x74u; }
    bool eventMacroExecSet(const EventCommand& c) override {
        taken.push_back(c);
        return true;
    }
    std::vector<EventCommand> taken;
};

class EventLinks : public BtlEventLinks {
public:
    EventLinks() { previous = install(this); }
    ~EventLinks() override { install(previous); }
    BtlChara* getControlChara() override { return control; }
    void showHitNumbers(BtlChara*, const std::int32_t v[3], const float*) override {
        hudValues.push_back(v[0]);
    }
    BtlEventLinks* previous = nullptr;
    BtlChara* control = nullptr;
    std::vector<std::int32_t> hudValues;
};

struct BtlEventExecTest : ::testing::Test {
    void SetUp() override {
        randSeed(5489);
        BtlStatus::clearTable();
        member = add(0, 5);
        monster = add(1, 9);
        exec = std::make_unique<BtlEventExec>(nullptr, &mgr, &camera, nullptr);
    }
    TestChara* add(std::int32_t side, std::int32_t gameId) {
        auto* c = new TestChara(side);
        c->setPools(1000, 1000);
        c->updateAlive();
        c->setFlag(btl::STATE_ON_FIELD, true);
        c->createChara(gameId, 0);
        mgr.registChara(c);
        services.registry.resize(std::size_t(c->getBtlId()) + 1, nullptr);
        services.registry[std::size_t(c->getBtlId())] = c;
        return c;
    }

    RecordingServices services;
    EventLinks links;
    BtlCharaMgr mgr{nullptr};
    CameraExec camera;
    std::unique_ptr<BtlEventExec> exec;
    TestChara* member = nullptr;
    TestChara* monster = nullptr;
};

TEST_F(BtlEventExecTest, ReferenceCommandsBindActorTargetAndSlots) {
    EventCommand setActor{0x78000003u, std::uint32_t(member->getBtlId())};
    EXPECT_TRUE(exec->execEventMacro(setActor, 0.0f));
    EventCommand setTarget{0x78000005u, std::uint32_t(monster->getBtlId())};
    EXPECT_TRUE(exec->pushEventMacro(setTarget));
    EventCommand setSlot{0x78000006u, 3, std::uint32_t(monster->getBtlId())};
    EXPECT_TRUE(exec->execEventMacro(setSlot, 0.0f));
    EXPECT_EQ(mgr.getBCByRefId(10000), member);
    EXPECT_EQ(mgr.getBCByRefId(10001), monster);
    EXPECT_EQ(mgr.getBCByRefId(10007), monster);
    EventCommand clearSlot{0x78000006u, 3, 0xFFFFFFFFu};
    exec->execEventMacro(clearSlot, 0.0f);
    EXPECT_EQ(mgr.getBCByRefId(10007), nullptr);
    // 0x78000001 reads its word but leaves the command to the others.
    EventCommand passOn{0x78000001u, 0};
    EXPECT_FALSE(exec->eventMacroTransactionBattle(passOn));
}

TEST_F(BtlEventExecTest, ReferencesInsideCommandsBecomeBattleIds) {
    mgr.setRefChara(10000, member);
    mgr.setRefChara(10001, monster);
    struct Row {
        EventCommand in;
        std::vector<std::size_t> rewritten;
    };
    const std::uint32_t A = 10000, T = 10001;
    const Row rows[] = {
        {{0x72000005u, A, 0, 0}, {1}},
        {{0x73000002u, 1, 2, A}, {3}},
        {{0x73000045u, 1, 2, 3, 4, 5, A}, {6}},
        {{0x730000b4u, 1, 2, A}, {3 + 1}},
        {{0x730000aau, 1, 2, 3, 4, 5, 6, T}, {7}},
        {{0x74000001u, 2, 0, A}, {3}},
        {{0x74000001u, 1, 0, A}, {}},
        {{0x7400000cu, 0, A, 0, 0, 0, 0, 0, T}, {2, 8}},
        {{0x730000ddu, 0, 9}, {2}},  // the game character id 9 names the monster
    };
    for (const Row& r : rows) {
        EventCommand c = r.in;
        if (c[0] == 0x730000b4u) c.push_back(A);
        exec->convertCharaId(c);
        for (std::size_t p : r.rewritten) {
            const std::uint32_t before = p < r.in.size() ? r.in[p] : A;
            const BtlChara* expect = before == A ? member : monster;
            EXPECT_EQ(c[p], std::uint32_t(expect->getBtlId())) << std::hex << r.in[0] << " word " << p;
        }
        if (r.rewritten.empty()) {
            EXPECT_EQ(c, r.in);
        }
    }
    // A word naming nobody becomes -1.
    EventCommand nobody{0x730000b7u, 0, 4242};
    exec->convertCharaId(nobody);
    EXPECT_EQ(nobody[2], 0xFFFFFFFFu);
}

TEST_F(BtlEventExecTest, CameraOwnerOnlyRefusesCameraCommandsUnlessTheActorIsControlled) {
    EventCommand on{0x7200001bu, 1};
    ASSERT_TRUE(exec->execEventMacro(on, 0.0f));
    EXPECT_TRUE(exec->isCameraOwnerOnly());
    mgr.setRefChara(10000, monster);
    links.control = member;
    EventCommand cam{0x74000010u, 0};
    EXPECT_FALSE(exec->execEventMacro(cam, 0.0f));
    bool done = false;
    EXPECT_FALSE(exec->checkEventMacro(cam, done));
    mgr.setRefChara(10000, member);
    EXPECT_TRUE(exec->execEventMacro(cam, 0.0f));
    EXPECT_EQ(camera.taken.size(), 1u);
    EventCommand off{0x7200001bu, 0};
    exec->execEventMacro(off, 0.0f);
    mgr.setRefChara(10000, monster);
    EXPECT_TRUE(exec->execEventMacro(cam, 0.0f));
}

TEST_F(BtlEventExecTest, DeadOrLeftQueryAnswersNoForAnUnboundReference) {
    EventMacroResult r;
    EventCommand aboutActor{0x7600001bu, 0};
    EventCommand aboutTarget{0x7600001bu, 1};
    r.answer = true;
    ASSERT_TRUE(exec->eventMacroQuery(aboutActor, r));
    EXPECT_FALSE(r.answer);
    r.answer = true;
    ASSERT_TRUE(exec->eventMacroQuery(aboutTarget, r));
    EXPECT_FALSE(r.answer);
    mgr.setRefChara(10000, member);
    mgr.setRefChara(10001, monster);
    exec->eventMacroQuery(aboutActor, r);
    EXPECT_TRUE(r.answer);  // the actor lacks state flag 2
    exec->eventMacroQuery(aboutTarget, r);
    EXPECT_FALSE(r.answer);
    monster->setPools(0, 1000);
    monster->updateAlive();
    exec->eventMacroQuery(aboutTarget, r);
    EXPECT_TRUE(r.answer);
}

TEST_F(BtlEventExecTest, ManagerRoutesCharacterCommandsByReferenceAndById) {
    // A reference: rewritten to the game character id and taken by it.
    mgr.setRefChara(10000, member);
    EventCommand flag{0x730000b9u, 10000, 3, 0};
    EXPECT_TRUE(mgr.eventMacroTransaction(flag, 0.0f));
    EXPECT_EQ(flag[1], 5u);
    EXPECT_FALSE(member->isAlive());
    EXPECT_EQ(member->getRawParam(btl::PARAM_HP), 1000);
    // A plain id reports and still reaches its character.
    DiagCapture diag;
    EventCommand plain{0x730000b9u, 9, 3, 0};
    EXPECT_TRUE(mgr.eventMacroTransaction(plain, 0.0f));
    EXPECT_TRUE(diag.contains("BtlCharaMgr::eventMacroTransaction"));
    EXPECT_FALSE(monster->isAlive());
    // Nobody takes a command addressed to an unknown game character.
    EventCommand stray{0x730000b9u, 77, 3, 1};
    EXPECT_FALSE(mgr.eventMacroTransaction(stray, 0.0f));
    // 0x78000008 with an empty slot 10000 keeps its word and goes to all.
    mgr.setRefChara(10000, nullptr);
    EventCommand restart{0x78000008u, 10000, 1, 2, 3};
    EXPECT_FALSE(mgr.eventMacroTransaction(restart, 0.0f));
    EXPECT_EQ(restart[1], 10000u);
}

TEST_F(BtlEventExecTest, HoldFlagsAndTheirWait) {
    EventExecBtlChara* e = member->getEventExec();
    ASSERT_NE(e, nullptr);
    member->setEventHold(1);
    EventCommand wait{0x730000c5u, 5};
    EXPECT_EQ(e->eventMacroWait(wait), 0);
    EventCommand clear{0x730000c3u, 5};  // no argument: cleared
    EXPECT_TRUE(e->eventMacroExecSet(clear));
    EXPECT_EQ(member->getEventHold(), 0);
    EXPECT_EQ(e->eventMacroWait(wait), 1);
    // Only the addressed character takes it.
    EventCommand other{0x730000c3u, 9, 1};
    EXPECT_FALSE(e->isMyCommand(other));
    EXPECT_TRUE(e->isMyCommand(clear));
    // Through the manager's wait check.
    member->setEventHold(1);
    bool done = true;
    EXPECT_TRUE(mgr.routeEventCommand(wait, done));
    EXPECT_FALSE(done);
}

TEST_F(BtlEventExecTest, ManagerQueries) {
    EventMacroResult r;
    EventCommand refs{0x76000004u};
    ASSERT_TRUE(mgr.eventMacroGet(refs, r));
    EXPECT_EQ(r.words, (std::vector<std::uint32_t>{5u, 9u}));
    EventCommand byMgrId{0x76000005u, std::uint32_t(monster->getBtlId())};
    mgr.eventMacroGet(byMgrId, r);
    EXPECT_EQ(r.value, 9);
    EventCommand unresolved{0x76000006u, 12345};
    mgr.eventMacroGet(unresolved, r);
    EXPECT_EQ(r.value, 12345);

    // Facing from the actor to the target; the same point gives the actor's yaw.
    mgr.setRefChara(10000, member);
    mgr.setRefChara(10001, monster);
    member->getChara()->setRotation(Vector4{0.0f, 0.7f, 0.0f, 0.0f});
    EventCommand face{0x76000008u};
    mgr.eventMacroGet(face, r);
    EXPECT_FLOAT_EQ(r.real, 0.7f);
    monster->getChara()->setWorldPosition(Vector3{-1.0f, 0.0f, 0.0f});
    mgr.eventMacroGet(face, r);
    EXPECT_NEAR(r.real, -1.5707964f, 1e-5f);

    BtlCharaMgr empty(nullptr);
    EventMacroResult none;
    EventCommand object{0x76000002u, 0, 0};
    EXPECT_TRUE(empty.eventMacroGet(object, none));
    EXPECT_EQ(none.object, nullptr);
}

TEST_F(BtlEventExecTest, HitCommandTakesHpAndTheTurnEndGivesTheNextWait) {
    BtlDamageMgr damage(nullptr);
    BtlDamageMgr::install(&damage);
    BtlTurnMgr turns(nullptr);
    turns.init(&mgr, nullptr);
    member->setRawParam(btl::PARAM_ATK, 200);
    monster->setRawParam(btl::PARAM_DEF, 0);

    // The action: a one-hit skill of slot 0 on the monster.
    member->setActionRecord(BtlDamageData::KIND_SKILL, 0, monster->getBtlId(), -1, 1, 1);
    BtlDamageData& r = member->getDamageData();
    BtlDamageEffect hit;
    hit.kind = btl::actKind("ACT_DAMAGE_HP");
    hit.paramMin0 = hit.paramMax0 = 100;
    r.effects = {hit};
    r.setHitValues(0, 1.0f);
    mgr.setRefChara(10000, member);

    // The performance's hit command names the actor by reference.
    EventCommand cmd{0x730000aau, 10000, 0, 0, 0, 100, 7, 0, 0, 0, 0, 0};
    EXPECT_TRUE(exec->execEventMacro(cmd, 0.0f));
    const std::int32_t loss = 1000 - monster->getRawParam(btl::PARAM_HP);
    EXPECT_GE(loss, 150);  // r x 200 with r 0.75..0.9
    EXPECT_LE(loss, 180);
    EXPECT_EQ(links.hudValues, std::vector<std::int32_t>{7});
    EXPECT_EQ(r.attackerId, -1);  // the record ran its last hit

    const std::int32_t serial = turns.getTurnSerial(member, false);
    turns.clearTurnWait(member);
    turns.endTurn(serial, 300.0f, -1, false);
    EXPECT_FLOAT_EQ(turns.getTurnWait(member, false), 300.0f);

    // Kinds 1 and 2 set the character's message and wait flags.
    EventCommand msg{0x730000aau, 5, 1};
    EventCommand hold{0x730000aau, 5, 2};
    DiagCapture shortCommands;
    member->getEventExec()->eventMacroExecSet(msg);
    member->getEventExec()->eventMacroExecSet(hold);
    EXPECT_TRUE(member->getFlag(btl::STATE_HUD_MESSAGE));
    EXPECT_TRUE(member->getFlag(btl::STATE_HUD_WAIT));
    BtlDamageMgr::install(nullptr);
}

TEST_F(BtlEventExecTest, PerformanceFileRunsItsHitsInOrderAndWaitsOnTheHold) {
    BtlDamageMgr damage(nullptr);
    BtlDamageMgr::install(&damage);
    member->setRawParam(btl::PARAM_ATK, 100);
    member->setActionRecord(BtlDamageData::KIND_SKILL, 0, monster->getBtlId(), -1, 3, 1);
    BtlDamageData& r = member->getDamageData();
    BtlDamageEffect hit;
    hit.kind = btl::actKind("ACT_DAMAGE_HP");
    hit.paramMin0 = hit.paramMax0 = 300;
    r.effects = {hit};
    r.setHitValues(0, 1.0f);

    // A skill performance: actor and target references, three hits, a hold
    // marker and its wait.
    const std::uint32_t actor = std::uint32_t(member->getBtlId());
    const std::uint32_t target = std::uint32_t(monster->getBtlId());
    testsupport::EbdFile file;
    file.sequences.push_back({{}, "skill", "", {0x78000003u, actor, 0x78000005u, target,
                                                0x730000aau, 10000, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0,
                                                0x730000c3u, 10000, 1,
                                                0x730000aau, 10000, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0,
                                                0x730000c5u, 10000,
                                                0x730000aau, 10000, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0,
                                                0x7F000000u},
                              {}});
    const std::vector<std::uint8_t> bytes = testsupport::writeEbd(file);
    Event event(nullptr);
    ASSERT_TRUE(event.readEventSequence(bytes.data(), bytes.size()));
    event.pushEntry(0);
    EventCommand command;
    std::vector<std::int32_t> hpAfter;
    bool waited = false;
    while (event.takeCommand(command, true) && command[0] != kEventMacroEnd) {
        const std::uint32_t word = command[0];
        EventCommand copy = command;
        ASSERT_TRUE(exec->execEventMacro(copy, 0.0f)) << std::hex << word;
        if (word == 0x730000c5u) {
            // The executed command names the character by its game id now.
            bool done = true;
            EventCommand wait = copy;
            ASSERT_TRUE(exec->checkEventMacro(wait, done));
            waited = !done;
            member->setEventHold(0);
            exec->updateEventMacro(0.0f);  // the character's queue moves on
            wait = copy;
            exec->checkEventMacro(wait, done);
            EXPECT_TRUE(done);
        }
        if (word == EventExecBtlChara::kHitCommand) hpAfter.push_back(monster->getRawParam(btl::PARAM_HP));
    }
    EXPECT_TRUE(waited);
    ASSERT_EQ(hpAfter.size(), 3u);
    EXPECT_GT(1000, hpAfter[0]);
    EXPECT_GT(hpAfter[0], hpAfter[1]);
    EXPECT_GT(hpAfter[1], hpAfter[2]);
    // Each hit carries a third: 300 x 0.75..0.9 / 3 per hit.
    EXPECT_GE(1000 - hpAfter[2], 3 * 74);
    EXPECT_LE(1000 - hpAfter[2], 3 * 90);
    EXPECT_EQ(r.attackerId, -1);
    BtlDamageMgr::install(nullptr);
}

TEST_F(BtlEventExecTest, BattleCommandsOnGroupsAndTheHud) {
    class Recording : public EventLinks {
    public:
        void setHudPartShown(std::int32_t part, bool shown) override { parts.push_back({part, shown}); }
        void setCaption(std::int32_t caption, float time) override { captions.push_back({caption, time}); }
        std::vector<std::pair<std::int32_t, bool>> parts;
        std::vector<std::pair<std::int32_t, float>> captions;
    } rec;
    EventCommand hide{0x72000011u, 0};
    exec->execEventMacro(hide, 0.0f);
    EXPECT_EQ(rec.parts.size(), 34u);
    rec.parts.clear();
    EventCommand show{0x72000011u, 1};
    exec->execEventMacro(show, 0.0f);
    EXPECT_EQ(rec.parts.size(), 17u);
    EventCommand caption{0x7200002bu, 3, 250};
    EventCommand outside{0x7200002bu, 26, 250};
    exec->execEventMacro(caption, 0.0f);
    exec->execEventMacro(outside, 0.0f);
    ASSERT_EQ(rec.captions.size(), 1u);
    EXPECT_FLOAT_EQ(rec.captions[0].second, 2.5f);
    EventCommand nop{0x72000019u};
    EXPECT_TRUE(exec->eventMacroTransactionBattle(nop));
    EventCommand unknown{0x72000003u};
    EXPECT_FALSE(exec->eventMacroTransactionBattle(unknown));
    // Deleting a character clears what named it.
    mgr.setRefChara(10001, monster);
    EventCommand del{0x72000008u, std::uint32_t(monster->getBtlId())};
    services.registry[std::size_t(monster->getBtlId())] = nullptr;
    exec->execEventMacro(del, 0.0f);
    EXPECT_EQ(mgr.getBCByRefId(10001), nullptr);
    EXPECT_EQ(mgr.getCharaCount(), 1);
    monster = nullptr;
}

}  // namespace
