// The battle game mode, as far as the battle's set-up, its character manager
// and its frame need it: it takes the field's set-up record, copies the
// encounter values into the battle's global record, creates the battle
// characters, animates them every frame and answers the battle-wide values
// the characters ask for. The per-battle managers of the turn order, field
// points and commands join it later; until then the few answers the
// characters need of them come from the overridable queries below.
#pragma once

#include <cstdint>
#include <memory>

class BtlInit;
class BtlChara;
class BtlCharaMgr;
class BtlCharaServices;
class BtlTargetMgr;

class GameModeBattle {
public:
    // The battle's global record, reset to -1 values at every start.
    struct Global {
        std::int32_t enemyKey = -1;
        std::int32_t resultValue = -1;
        std::int32_t encountKind = -1;
        std::int32_t specialKind = -1;
        std::int32_t fixPartyIndex = -1;
        std::int32_t eventValue = -1;
        bool playerFlag = false;
    };
    static constexpr std::int32_t kFieldPointCount = 19;
    static constexpr std::int32_t kAreaCount = 6;
    // The battle number that difficulty scaling leaves alone.
    static constexpr std::int32_t kUnscaledBattle = 370;

    GameModeBattle();
    virtual ~GameModeBattle();
    GameModeBattle(const GameModeBattle&) = delete;
    GameModeBattle& operator=(const GameModeBattle&) = delete;

    // ---- set-up phases, in order
    // Takes ownership of the field's record.
    void setBtlInit(BtlInit* init);
    BtlInit* getBtlInit() const { return btlInit_; }
    // First data step: level bonus, start point and the battle characters.
    bool initData0();
    // Copies the encounter values into the global record.
    void startBattle();
    // Second data step: the record is released and forgotten.
    bool initData1();

    // ---- frame
    bool animate(float dt);

    BtlCharaMgr* getCharaMgr() const { return charaMgr_.get(); }
    BtlTargetMgr* getTargetMgr() const { return targetMgr_.get(); }
    const Global& getGlobal() const { return global_; }
    Global& global() { return global_; }
    std::int32_t getFieldValue() const { return fieldValue_; }
    std::int32_t getMonsterLevelBonus() const { return monsterLevelBonus_; }
    void setMonsterLevelBonus(std::int32_t bonus) { monsterLevelBonus_ = bonus; }
    std::int32_t getInitPointIndex() const { return initPointIndex_; }
    void setInitPointIndex(std::int32_t index) { initPointIndex_ = index; }
    std::int32_t getTreasureIndex() const { return treasureIndex_; }
    std::int32_t getTreasureRate() const { return treasureRate_; }
    std::int32_t getLeaderIndex() const { return leaderIndex_; }

    // Battle number for the difficulty exclusion: the enemy key.
    bool isDifficultyExcluded() const { return global_.enemyKey == kUnscaledBattle; }
    std::int32_t getTutorialNo() const { return tutorialNo_; }
    void setTutorialNo(std::int32_t n) { tutorialNo_ = n; }
    // The stage (models) is shown unless suppressed; headless runs suppress.
    bool isStageShown() const { return stageShown_; }
    void setStageShown(bool shown) { stageShown_ = shown; }

    // ---- field points (the initial settings of the start-point table and
    // the occupant of each point)
    // The field point of a slot in a start-point row (column 0 party,
    // 1 enemy), -1 when none.
    virtual std::int32_t getInitSettingPoint(std::int32_t slot, std::int32_t column) const;
    void setSquad(std::int32_t point, BtlChara* chara);
    BtlChara* getSquad(std::int32_t point) const;
    std::int32_t findSquadPoint(const BtlChara* chara) const;
    // The living character of the given kind (0 party, 1 monster) standing
    // nearest to `from`'s field point; the earlier point wins a tie. Null
    // when none stands.
    BtlChara* findNearestSquad(const BtlChara* from, std::int32_t charaType) const;
    // Ground positions of a field point and of an area's centre; false (and
    // the zero vector) outside 0..18 and 0..5.
    static bool getFieldPointPos(std::int32_t point, float out[3]);
    static bool getAreaPos(std::int32_t area, float out[3]);
    // Hexagonal steps between two field points.
    virtual std::int32_t getFieldPointDistance(std::int32_t a, std::int32_t b) const;
    // A free stand for a summoned monster; none until the battle field
    // answers it.
    virtual bool findSummonPosition(std::int32_t monsterIndex, float out[3]) const {
        (void)monsterIndex;
        (void)out;
        return false;
    }
    // Whether the turn order has room for another fighter of the side.
    virtual bool hasFreeTurnSlot(std::int32_t side) const {
        (void)side;
        return true;
    }

    // Forgets a removed character wherever the mode keeps it.
    void onCharaRemoved(const BtlChara* chara);

private:
    std::unique_ptr<BtlCharaMgr> charaMgr_;
    std::unique_ptr<BtlCharaServices> services_;
    std::unique_ptr<BtlTargetMgr> targetMgr_;
    BtlCharaServices* previousServices_ = nullptr;
    BtlInit* btlInit_ = nullptr;
    Global global_;
    std::int32_t fieldValue_ = 0;
    std::int32_t monsterLevelBonus_ = 0;
    std::int32_t initPointIndex_ = -1;
    std::int32_t treasureIndex_ = -1;
    std::int32_t treasureRate_ = 0;
    std::int32_t leaderIndex_ = -1;
    std::int32_t tutorialNo_ = -1;
    bool stageShown_ = false;
    BtlChara* squads_[kFieldPointCount] = {};
};
