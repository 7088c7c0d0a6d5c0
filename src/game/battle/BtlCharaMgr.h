// Every actor of one battle: party members, monsters, dummies that mark the
// areas and field points, effect actors and the core crystal. The manager
// owns them, gives each a small ID, animates them every frame through its
// job section "Btl_Chara", resolves the reference numbers by which events
// name them and selects them by target group for the rest of the battle.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "framework/core/Job.h"

class BtlChara;
class ItemUnit;
class GameModeBattle;
struct EventMacroResult;

namespace brisal {
class JobManager;
}

class BtlCharaMgr : public brisal::JobHelper {
public:
    static constexpr std::int32_t kMaxChara = 100;
    static constexpr std::int32_t kRefSlotCount = 4;
    static constexpr std::int32_t kNumberedSlotCount = 60;
    static constexpr std::int32_t kGroupKindCount = 28;
    static constexpr std::uint32_t kRefActor = 10000;
    static constexpr std::uint32_t kRefNumbered = 10004;
    static constexpr std::uint32_t kRefControl = 10099;
    static constexpr std::uint32_t kRefChild = 10100;
    static constexpr std::int32_t kDummyNameId = 20447294;
    static constexpr std::int32_t kEffectNameId = 20447293;
    static constexpr std::int32_t kCoreCrystalEffect = 559;

    // The character jobs run inline on the game thread in a fixed order by
    // default; workers are switched on process-wide here (tests run both).
    static void setUseWorkers(bool on);
    static bool getUseWorkers();

    explicit BtlCharaMgr(GameModeBattle* owner);
    virtual ~BtlCharaMgr();
    BtlCharaMgr(const BtlCharaMgr&) = delete;
    BtlCharaMgr& operator=(const BtlCharaMgr&) = delete;

    GameModeBattle* getOwner() const { return owner_; }

    // ---- adding characters: the new manager ID, -1 when nothing was added
    std::int32_t addParty(std::int32_t memberId, std::int32_t squadSlot);
    std::int32_t addMonster(std::int32_t monsterIndex, std::int32_t levelIndex);
    // A reinforcement: only where the battle field has a free stand for it,
    // which becomes its home position.
    std::int32_t addMonsterSummon(std::int32_t monsterIndex, std::int32_t levelIndex);
    // Placed at the position (the zero vector when none is given).
    std::int32_t addDummy(const float* position = nullptr);
    std::int32_t addEffect(std::int32_t effectId, const float* position = nullptr);
    void addCoreCrystalBC();
    void addAreaDummies();
    void addFieldPointDummies();
    void addCenterDummy();

    // ---- registry
    // False when the registry is full (the caller keeps the character).
    bool registChara(BtlChara* chara);
    std::int32_t getFreeID() const;
    // Removes at once: the character leaves the registry, every slot,
    // target and list that names it forgets it, and it is deleted.
    void removeChara(BtlChara* chara);
    void removeCharaByRef(std::uint32_t number);
    void requestRemove(BtlChara* chara);
    void flushRemoveRequests();
    bool isRemoveRequested(const BtlChara* chara) const;
    void deleteAllChara();
    // Effect actors whose temporary flag is set leave, then the numbered
    // slots are cleared.
    void removeFinishedEffects();
    // Every monster still taking part leaves.
    void removeAllMonsters();
    bool isRegistered(const BtlChara* chara) const;
    std::int32_t getCharaCount() const { return std::int32_t(registry_.size()); }
    const std::vector<BtlChara*>& getRegistry() const { return registry_; }
    // Called with every character as it is removed, before it is deleted
    // (the per-battle managers that keep character pointers listen here).
    void addRemoveListener(std::function<void(BtlChara*)> listener);

    // ---- per frame
    bool animate(float dt);
    bool isAllReady();
    // The after-update step of every character, in registry order.
    void animateAfter(float dt);

    // ---- set-up roles
    void setDummy(BtlChara* c) { dummy_ = c; }
    BtlChara* getDummy() const { return dummy_; }
    void setLeader(BtlChara* c) { leader_ = c; }
    BtlChara* getLeader() const { return leader_; }
    // The character under the player's control (reference 10099).
    void setControlBC(BtlChara* c) { control_ = c; }
    BtlChara* getControlBC() const { return getDisplayChara(); }
    // The character the player commands: the command manager's, else the
    // one the set-up chose.
    BtlChara* getDisplayChara() const;
    void setFirstMonster(BtlChara* c) { firstMonster_ = c; }
    BtlChara* getFirstMonster() const { return firstMonster_; }
    BtlChara* getCoreCrystal() const { return coreCrystal_; }
    BtlChara* getCenterDummy() const { return centerDummy_; }
    // Links sides and targets once every character exists.
    void finishSetup();
    // Performance roles: the character playing the running performance, its
    // partner, and the character that takes a changing monster's place.
    void setPerformActor(BtlChara* c) { performActor_ = c; }
    BtlChara* getPerformActor() const { return performActor_; }
    // The character whose update runs on the calling thread (null outside
    // the character updates); field acts take it as their source.
    static BtlChara* getCurrentChara();
    void setPerformPartner(BtlChara* c) { performPartner_ = c; }
    BtlChara* getPerformPartner() const { return performPartner_; }
    void setNextFormChara(BtlChara* c) { nextForm_ = c; }
    BtlChara* getNextFormChara() const { return nextForm_; }
    // The first character whose game character has the index; null if none.
    BtlChara* findByCharaIndex(std::int32_t charaIndex) const;
    // The first character held back from the fight (state 20).
    BtlChara* findReserveChara() const;

    // ---- references
    void setRefChara(std::uint32_t number, BtlChara* chara);
    void setRefBase(std::int32_t base) { refBase_ = base; }
    BtlChara* getBC(std::int32_t managerId) const;
    BtlChara* getBCByRefId(std::uint32_t number) const;
    std::uint32_t getRefId(const BtlChara* chara) const;
    std::int32_t getCharaIdByRef(std::uint32_t number) const;
    std::int32_t getIndexByRef(std::uint32_t number) const;
    BtlChara* getBCByCharaId(std::int32_t charaId) const;
    BtlChara* getAreaBC(std::int32_t area) const;
    BtlChara* getFieldPointBC(std::int32_t point) const;
    BtlChara* getPartyAtPosition(std::int32_t position) const;
    std::int32_t getPartyMemberAtPosition(std::int32_t position) const;
    BtlChara* getFirstTakenOut() const;
    bool isCharaAlive(std::int32_t charaId) const;
    // The first character (registry order) whose queued actions hold one of
    // the kind carries it out; false when none does.
    bool isAnyReservedHandled(std::int32_t kind);

    // ---- party changes
    // Swaps a field member with a reserve member (either order).
    void changeChara(BtlChara* a, BtlChara* b, bool keepControl);
    // Exchanges the characters standing on two field points.
    void changeSquad(std::int32_t pointA, std::int32_t pointB);
    // Every party member's and monster's field-point movement is switched
    // on or off (off for the length of a time stop).
    void setTimeStopDisplay(bool flag) { setMoveValueAll(flag); }
    void setMoveValueAll(bool value);
    // Every character's game character stops its effects (only while the
    // battle shows its stage).
    void stopAllEffects();

    // ---- target groups and group-wide values
    void collectCharaList(std::vector<BtlChara*>& out, std::int32_t groupKind, std::uint32_t stateMask) const;
    BtlChara* getRandomChara(std::int32_t groupKind, std::uint32_t stateMask) const;
    std::int32_t countChara(std::int32_t side, std::uint32_t stateMask) const;
    void countAlive(std::int32_t* partyCount, std::int32_t* monsterCount) const;
    std::int32_t getAverageParam(std::int32_t side, std::int32_t param) const;
    std::int32_t getMaxParam(std::int32_t side, std::int32_t param) const;
    void setActionTgtBattleStart();
    void setActionTgtDefault();
    void setActionTgtDeadBcTiming(BtlChara* dead);
    void calcPartyMaxParams();
    void calcParamAll(std::int32_t side);
    // After a character came back: the shared passives find their holders
    // again, then the party and the monsters recompute their parameters.
    void refreshCharaSets();
    void assignMonsterSuffixes();
    void setStateFlagGroup(std::int32_t flag, bool value, std::int32_t groupKind);
    // Group operations: one character operation on every member of a group.
    void setDispGroup(bool show, std::int32_t groupKind);
    void showFieldChara();
    // Registry-wide character calls: weapons on and off, and the party's HP
    // and MP written back to their saved records.
    void attachWeaponAll();
    void detachWeaponAll();
    void storeHpMpAll();
    // Reaction offers (timings 0 and 1): the characters are asked in order
    // and the first whose rules answer ends it; true then.
    bool triggerReaction(std::uint32_t timing, BtlChara* actor, BtlChara* target,
                         const std::vector<BtlChara*>* list);
    // Help reactions (timings 2, 3 and 4): every character's rules may
    // raise a request with the battle's help manager (none without a battle).
    void triggerReactionHelp(std::uint32_t timing, BtlChara* actor, BtlChara* target,
                             const std::vector<BtlChara*>* list);
    // A character's turn ended: the battle-wide reaction values are cleared
    // and every character's rules may fire again.
    void resetReactionsAll();
    // Some character has an order skill waiting in its action manager.
    bool isAnyReservedAction() const;
    // Some character but `skip` is between the actions of its turn.
    bool isAnyChainSkillAction(const BtlChara* skip) const;
    // The item copies of the party characters whose first queued action is
    // an item with a valid item tag.
    void collectReservedItems(std::vector<const ItemUnit*>& out) const;
    // Shows the field characters, then hides all of them but the acting
    // character (reference 10000), its target (10001) and the characters
    // its hit record reaches.
    void showActionFocus();
    void setColorFadeGroup(bool off, std::int32_t groupKind);
    void resetGroup(std::int32_t groupKind);
    void placeHomeGroup(std::int32_t groupKind);
    void resetActionStateAll(BtlChara* acting);
    // Every living field member dies at once (no performance).
    void killGroup(std::int32_t groupKind);
    // Motions: the idle face of the present state (unless leaving), a
    // motion by number, and back to the idle motion.
    void refreshMotionGroup(std::int32_t groupKind);
    void playMotionGroup(std::int32_t motionId, float blend, std::int32_t groupKind);
    void resetMotionGroup(std::int32_t groupKind);
    // Model positions against the stored home points.
    void restoreModelPosGroup(std::int32_t groupKind);
    void storeModelPosGroup(std::int32_t groupKind);
    // Model colour (r, g, b, a) at once, or faded over the time for members
    // whose colour fade is on; scale (x, y, z) along a curve.
    void setColorGroup(const float color[4], std::int32_t groupKind);
    void fadeColorGroup(const float color[4], float time, std::int32_t mode, std::int32_t groupKind);
    void setScaleCurveGroup(const float scale[3], float time, std::int32_t mode, std::int32_t groupKind);
    // Members behind the reference character along the battle camera's view
    // fade out, the others fade back in.
    void fadeByCameraGroup(const BtlChara* reference, std::int32_t groupKind);
    // Model and motion busy tests over a group.
    bool isAnyModelBusy(std::int32_t groupKind) const;
    bool isAnyMotionBusy(std::int32_t groupKind) const;

    // ---- event commands addressed to characters (by reference or id)
    // Carries out (dt 0 or more) or queues (dt below 0) a command; true when
    // a character took it. References in the command are rewritten.
    bool eventMacroTransaction(std::vector<std::uint32_t>& command, float dt);
    bool eventMacroTransactionWait(std::vector<std::uint32_t>& command) {
        return eventMacroTransaction(command, -1.0f);
    }
    // Answers a query command; false when nobody answers it.
    bool eventMacroGet(const std::vector<std::uint32_t>& command, EventMacroResult& result);
    // Offers a wait command to its character (or to every character); true
    // when one knows it, with done set when it has finished.
    bool routeEventCommand(std::vector<std::uint32_t>& command, bool& done);
    bool checkEventMacro(std::vector<std::uint32_t>& command, bool& done) { return routeEventCommand(command, done); }
    // Runs every character's queued commands.
    void updateEventMacro(float dt);
    // The manager id a command word names: a reference, else the character
    // whose game character has that id; -1 for none.
    std::int32_t getBattleId(std::uint32_t word) const;

    std::int32_t getPartyDropBonus() const { return partyDropBonus_; }
    std::int32_t getPartyParam33Max() const { return partyParam33Max_; }
    std::int32_t getPartyMoneyBonusA() const { return partyMoneyBonusA_; }
    std::int32_t getPartyMoneyBonusB() const { return partyMoneyBonusB_; }

private:
    bool animateChara(const brisal::Job::Arg& arg);
    void forgetChara(BtlChara* chara);
    void clearRefSlotCascade(std::uint32_t number);
    std::int32_t countTakingPartMonsters() const;
    bool isSelectable(const BtlChara* c) const;

    GameModeBattle* owner_;
    std::vector<BtlChara*> registry_;
    std::vector<BtlChara*> removeRequests_;
    BtlChara* refSlots_[kRefSlotCount] = {};
    brisal::JobManager* jobManager_ = nullptr;
    brisal::IJobSection* section_ = nullptr;
    std::atomic<std::int32_t> claim_{0};
    BtlChara* areaDummies_[6] = {};
    BtlChara* fieldPointDummies_[19] = {};
    BtlChara* centerDummy_ = nullptr;
    BtlChara* coreCrystal_ = nullptr;
    mutable std::recursive_mutex lock_;
    BtlChara* numberedSlots_[kNumberedSlotCount] = {};
    std::int32_t refBase_ = 0;
    BtlChara* dummy_ = nullptr;
    BtlChara* leader_ = nullptr;
    BtlChara* control_ = nullptr;
    BtlChara* firstMonster_ = nullptr;
    BtlChara* performActor_ = nullptr;
    BtlChara* performPartner_ = nullptr;
    BtlChara* nextForm_ = nullptr;
    float frameDt_ = 0.0f;
    std::vector<std::function<void(BtlChara*)>> removeListeners_;
    std::int32_t partyDropBonus_ = 0;
    std::int32_t partyParam33Max_ = 0;
    std::int32_t partyMoneyBonusA_ = 0;
    std::int32_t partyMoneyBonusB_ = 0;
};
