// A battle for the action flow: a battle mode with a few fighters that have
// models, a skill table, performance files in memory, a game-mode manager
// with a mode that routes the battle's event commands to the characters
// (slot binding, the action-end notice, hit markers), and recording turn
// order services and hit executor.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/core/HeapMgrFixture.h"
#include "game/app/ObjectRegistry.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/IGameMode.h"
#include "game/app/mode/RecordingMode.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlDamageData.h"
#include "game/battle/BtlExecMacro.h"
#include "game/battle/EventExecBtlChara.h"
#include "game/battle/SkillUtil.h"
#include "game/chara/Chara.h"
#include "game/data/battle/EnemyFixture.h"
#include "game/data/battle/SkillXml.h"
#include "game/event/EventFile.h"
#include "game/event/EventManager.h"
#include "support/EventFileWriter.h"

namespace actiontest {

constexpr std::uint32_t kEnd = kEventMacroEnd;
constexpr std::uint32_t kHit = 0x730000AAu;
constexpr std::uint32_t kMark = 0x73000011u;  // logged as "mark N"
constexpr std::uint32_t kTimedWait = 0x70000001u;  // W1 = hundredths of a second
constexpr float kFrame = 1.0f / 60.0f;

// Skills of the table: 0 the plain attack (one enemy, close range, wait
// 100), 1 a far skill (wait 40), 2 a charging skill (charge 100, wait 900),
// 3 a far skill of range all (wait 300), 4 a charging skill of range all.
inline const char* kSkillRows[] = {
    R"(target="SKILL_TARGET_ENEMY" range="RANGE_SINGLE" distance="SKILL_DISTANCE_NEAR" wt="100")",
    R"(target="SKILL_TARGET_ENEMY" range="RANGE_SINGLE" distance="SKILL_DISTANCE_FAR" wt="40")",
    R"(target="SKILL_TARGET_ENEMY" range="RANGE_SINGLE" distance="SKILL_DISTANCE_FAR" wt="900" charge="100")",
    R"(target="SKILL_TARGET_ENEMY" range="RANGE_ALL" distance="SKILL_DISTANCE_FAR" wt="300")",
    R"(target="SKILL_TARGET_ENEMY" range="RANGE_ALL" distance="SKILL_DISTANCE_FAR" wt="300" charge="50")",
};

class Fighter : public BtlChara {
public:
    Fighter(GameModeBattle* battle, std::int32_t side) : BtlChara(battle), side(side) {
        setChara(&model);
        for (std::int32_t f : {btl::STATE_ON_FIELD, btl::STATE_ALIVE, btl::STATE_ACTION_MGR, btl::STATE_UPDATED})
            setFlag(f, true);
        baseParam[1] = param[1] = 100;
        baseParam[5] = param[5] = 100;
        baseParam[3] = param[3] = 10;
        baseParam[12] = param[12] = 10;
        getActionMgr()->setEnabled(true);
    }
    ~Fighter() override { setChara(nullptr); }
    std::int32_t getBtlCharaType() const override { return side; }
    std::int32_t getSkill(std::int32_t i) const override { return i >= 0 && i < 5 ? i : -1; }
    bool isSetCoreItem(std::int32_t) const override { return false; }
    bool hasActionOrderData(std::int32_t) const override { return false; }
    std::int32_t getSkillTargetType(std::int32_t i) const override { return SkillUtil::getTargetType(getSkill(i)); }
    bool hasEffect(std::int32_t id) const override { return effects.count(id) != 0; }
    std::int32_t getEffectValue(std::int32_t id, std::int32_t) const override {
        const auto it = effects.find(id);
        return it == effects.end() ? 0 : it->second;
    }
    bool isBoss() const override { return boss; }
    void setHp(std::int32_t hp) { baseParam[1] = param[1] = hp; }
    void setParamValue(std::int32_t index, std::int32_t value) { baseParam[index] = param[index] = value; }
    void place(float x, float z) {
        const float p[3] = {x, 0.0f, z};
        setHomePos(p);
        model.setWorldPosition(Vector3{x, 0.0f, z});
    }
    BtlCharaActionMgr& actions() { return *getActionMgr(); }

    Chara model;
    std::int32_t side;
    std::map<std::int32_t, std::int32_t> effects;
    bool boss = false;
};

// Routes the battle's commands the way the battle's executors will.
class RouterMode : public GameModeBase {
public:
    RouterMode(GameModeManager* m, GameModeBattle* battle, std::vector<std::string>* log)
        : GameModeBase(m, 0), battle_(battle), log_(log) {}
    bool eventMacroExecSet(float, const EventCommand& c) override { return route(c); }
    bool pushEventMacro(const EventCommand& c) override { return route(c); }

private:
    bool route(const EventCommand& c) {
        if (c.empty()) return false;
        BtlCharaMgr* mgr = battle_->getCharaMgr();
        auto op = [&c](std::size_t i) { return i < c.size() ? c[i] : 0u; };
        switch (c[0]) {
            case 0x78000006u: {
                const std::int32_t id = std::int32_t(op(2));
                mgr->setRefChara(BtlCharaMgr::kRefNumbered + op(1), id < 0 ? nullptr : mgr->getBC(id));
                return true;
            }
            case 0x78000004u:
                mgr->setRefChara(10002, mgr->getBC(std::int32_t(op(1))));
                log_->push_back("default " + std::to_string(op(1)));
                return true;
            case kMark:
                log_->push_back("mark " + std::to_string(op(1)));
                return true;
            case kHit:
                if (BtlChara* actor = mgr->getBCByRefId(op(1)))
                    if (EventExecBtlChara* exec = actor->getEventExec()) exec->runHit(0, 1, 1.0f, true);
                log_->push_back("hit");
                return true;
            case BtlExecMacro::kCmdActionEnd:
                if (BtlChara* c2 = mgr->getBCByRefId(op(1))) c2->setMacroExecSet(c, 2);
                log_->push_back("end");
                return true;
            default: {
                // Camera, motion and the other character commands are logged
                // as words.
                if ((c[0] >> 24) != 0x73u && (c[0] >> 24) != 0x74u) return false;
                char text[16];
                std::snprintf(text, sizeof text, "%08X", c[0]);
                std::string line = text;
                for (std::size_t i = 1; i < c.size(); ++i) line += " " + std::to_string(std::int32_t(c[i]));
                log_->push_back(line);
                return true;
            }
        }
    }
    GameModeBattle* battle_;
    std::vector<std::string>* log_;
};

// Turn order, input and chain requests, recorded.
class RecordingActionServices : public BtlActionServices {
public:
    RecordingActionServices() { previous = BtlActionServices::install(this); }
    ~RecordingActionServices() override { BtlActionServices::install(previous); }

    struct Lock {
        std::int32_t serial;
        std::int32_t kind;
    };
    struct TurnEnd {
        BtlChara* chara;
        std::int32_t serial;
        float wait;
    };
    void lockTurn(std::int32_t serial, std::int32_t kind) override { locks.push_back({serial, kind}); }
    void unlockTurn(std::int32_t serial) override { unlocks.push_back(serial); }
    void unlockAll() override { ++unlockAlls; }
    void endTurn(BtlChara* c, std::int32_t serial, float wait, std::int32_t, bool) override {
        turnEnds.push_back({c, serial, wait});
    }
    void setChargeWait(std::int32_t serial, float wait) override { chargeWaits.push_back({serial, std::int32_t(wait)}); }
    void setInputActive(bool on) override { inputs.push_back(on); }
    bool hasBossEntry() override { return bossEntry; }
    std::uint32_t playEffect(std::int32_t id, const float*, const float*) override {
        played.push_back(id);
        return nextHandle++;
    }
    void stopEffect(std::uint32_t handle) override { stopped.push_back(handle); }
    bool isEffectAlive(std::uint32_t handle) override { return alive.count(handle) != 0; }
    bool getTimeStopActionPos(std::int32_t side, std::int32_t index, std::int32_t count, float pos[3],
                              float rot[3]) override {
        stands.push_back({side, index, count});
        pos[0] = float(side * 1000 + index);
        pos[1] = 0.0f;
        pos[2] = 0.0f;
        rot[0] = rot[1] = rot[2] = 0.0f;
        return true;
    }
    std::int32_t getAreaOf(const BtlChara* c) override {
        const auto it = areas.find(c);
        return it == areas.end() ? -1 : it->second;
    }
    struct Message {
        std::int32_t kind, id;
        bool operator==(const Message& o) const { return kind == o.kind && id == o.id; }
    };
    void showActionMessage(BtlChara*, std::int32_t kind, std::int32_t id) override { messages.push_back({kind, id}); }
    void showChainMessage(BtlChara*, std::int32_t textId) override { chainMessages.push_back(textId); }
    void playSound(std::int32_t id) override { sounds.push_back(id); }
    // Positioned sounds and timed effects: id, place and volume or lifetime
    // and scale.
    struct Placed {
        std::int32_t id;
        float x, y, z;
        float a, b;
    };
    void playSEAt(std::int32_t id, const float pos[3], float volume) override {
        placedSounds.push_back({id, pos[0], pos[1], pos[2], volume, 0.0f});
    }
    std::uint32_t playEffectTimed(std::int32_t id, float lifetime, const float pos[3], const float*,
                                  float scale) override {
        timedEffects.push_back({id, pos[0], pos[1], pos[2], lifetime, scale});
        return nextHandle++;
    }

    BtlActionServices* previous;
    std::vector<Lock> locks;
    std::vector<std::int32_t> unlocks;
    std::vector<TurnEnd> turnEnds;
    std::vector<Lock> chargeWaits;
    std::vector<bool> inputs;
    bool bossEntry = false;
    int unlockAlls = 0;
    std::vector<std::int32_t> played;
    std::vector<std::uint32_t> stopped;
    std::uint32_t nextHandle = 100;
    std::map<const BtlChara*, std::int32_t> areas;
    std::set<std::uint32_t> alive;
    struct Stand {
        std::int32_t side, index, count;
        bool operator==(const Stand& o) const { return side == o.side && index == o.index && count == o.count; }
    };
    std::vector<Stand> stands;
    std::vector<Placed> placedSounds;
    std::vector<Placed> timedEffects;
    std::vector<Message> messages;
    std::vector<std::int32_t> chainMessages;
    std::vector<std::int32_t> sounds;
};

// In place of the damage manager, each hit takes 10 HP from every target
// of the record and notes whose record ran it.
class StubHitExecutor {
public:
    StubHitExecutor() {
        current() = this;
        previous = BtlDamageData::setHitExecutor(&hit);
    }
    ~StubHitExecutor() {
        BtlDamageData::setHitExecutor(previous);
        current() = nullptr;
    }
    static void hit(BtlDamageData& record) {
        StubHitExecutor* self = current();
        if (!self) return;
        std::vector<BtlChara*> targets;
        record.collectTargets(targets);
        for (BtlChara* t : targets) t->setHpParam(t->getParam(btl::PARAM_HP) - 10);
        self->actors.push_back(record.owner);
        ++self->hits;
    }
    static StubHitExecutor*& current() {
        static StubHitExecutor* stub = nullptr;
        return stub;
    }
    BtlDamageData::HitExecutor previous;
    std::vector<BtlChara*> actors;
    int hits = 0;
};

// The character jobs run on the workers while it lives (inline otherwise).
struct WorkerSwitch {
    explicit WorkerSwitch(bool on) { BtlCharaMgr::setUseWorkers(on); }
    ~WorkerSwitch() { BtlCharaMgr::setUseWorkers(false); }
};

template <bool Workers>
class ActionFlowBase : public enemytest::EnemyTableTest {
protected:
    void SetUp() override {
        EnemyTableTest::SetUp();
        SkillXml::destroyInstance();
        auto put = [this](const char* path, const std::string& text) {
            files.put(std::string(path) + ".e", enemytest::encoded(text));
        };
        put(SkillXml::kSkillPath, fieldtest::table({kSkillRows[0], kSkillRows[1], kSkillRows[2], kSkillRows[3], kSkillRows[4]}));
        put(SkillXml::kActListPath, fieldtest::table({}));
        put(SkillXml::kStatusPath, fieldtest::table({}));
        put(SkillXml::kTacticsPath, fieldtest::table({}));
        put(SkillXml::kStatusTimePath, fieldtest::table({}));
        ASSERT_TRUE(SkillXml::getInstance()->loadAll());
        modes = std::make_unique<GameModeManager>();
        router = new RouterMode(modes.get(), &battle, &log);
        modes->stackCondPush(0, router);
        BtlCharaActionMgr::clearPerformanceStarted();
    }
    void TearDown() override {
        modes.reset();
        SkillXml::destroyInstance();
        EnemyTableTest::TearDown();
    }

    Fighter* add(std::int32_t side, float x, float z) {
        auto* f = new Fighter(&battle, side);
        f->place(x, z);
        battle.getCharaMgr()->registChara(f);
        fighters.push_back(f);
        return f;
    }
    // A performance file of the event folder.
    void putPerformance(const std::string& path, const std::vector<std::uint32_t>& commands) {
        testsupport::EbdFile ebd;
        ebd.sequences.push_back({{}, "", "", commands, {}});
        const auto bytes = testsupport::writeEbd(ebd);
        files.files[eventSequencePath(path.c_str())] = std::string(bytes.begin(), bytes.end());
    }
    void removePerformance(const std::string& path) { files.files.erase(eventSequencePath(path.c_str())); }
    static BtlCommandData command(std::uint32_t kind, std::uint32_t id, BtlChara* target, std::int32_t serial) {
        BtlCommandData c;
        c.set(target, btl::kNone, kind, id, 1, serial, nullptr, btl::kNone, false, false);
        return c;
    }
    // One battle frame: the characters, then the events.
    void frame(float dt = kFrame) {
        battle.update(dt);
        modes->animate(dt);
    }
    // Frames until the character is back in mode 0 with nothing queued.
    int runUntilIdle(Fighter* f, float dt = kFrame, int limit = 600) {
        int n = 0;
        do {
            frame(dt);
            ++n;
        } while (n < limit && (f->actions().getMode() != BtlCharaActionMgr::MODE_WAIT ||
                               !f->actions().getQueue().empty() || f->actions().isWaitingPerformance()));
        return n;
    }
    static std::string partyFile(std::int32_t number) {
        return BtlExecMacro::numberedPath(BtlExecMacro::getPerformerTag(0, 0), number);
    }

    ObjectRegistry registry;
    RecordingFactoryScope factory{{16, 24}};
    // Worker threads come from the engine system.
    std::unique_ptr<heapmgrtest::EngineSystem> engine{Workers ? new heapmgrtest::EngineSystem : nullptr};
    WorkerSwitch workerSwitch{Workers};
    GameModeBattle battle;
    std::unique_ptr<GameModeManager> modes;
    RouterMode* router = nullptr;
    std::vector<std::string> log;
    std::vector<Fighter*> fighters;
    RecordingActionServices turns;
    StubHitExecutor hits;
};

using ActionFlowTest = ActionFlowBase<false>;
using WorkerFlowTest = ActionFlowBase<true>;

}  // namespace actiontest
