// The battle game mode (mode type 1), as far as the battle's set-up, its
// character manager and its frame need it: it takes the field's set-up
// record, copies the encounter values into the battle's global record,
// creates the battle characters, animates them every frame and answers the
// battle-wide values the characters ask for. The per-battle managers of the
// turn order, field points and commands join it later; until then the few
// answers the characters need of them come from the overridable queries
// below.
#pragma once

#include <cstdint>
#include <memory>

#include "game/app/mode/IGameMode.h"

class BtlInit;
class BtlBoss;
class BtlChara;
class BtlCharaMgr;
class BtlCharaServices;
class BtlTargetMgr;

class GameModeBattle : public GameModeBase {
public:
    static constexpr std::uint32_t kModeType = 1;
    // The battle's default music by situation, when the boss has none.
    static constexpr std::int32_t kDefaultBgm[3] = {5027, 5028, 5029};
    // Battle results once decided.
    enum Result : std::int32_t { RESULT_NONE = -1, RESULT_WIN = 0, RESULT_LOSE = 2, RESULT_ESCAPE = 3 };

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

    explicit GameModeBattle(GameModeManager* manager = nullptr);
    ~GameModeBattle() override;
    GameModeBattle(const GameModeBattle&) = delete;
    GameModeBattle& operator=(const GameModeBattle&) = delete;

    // The factory's creator of mode type 1: the request carries the set-up
    // record (taken over), a value of the caller and three flags.
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);
    // Makes the factory build battles.
    static void registerMode();

    // ---- set-up phases, in order
    // Takes ownership of the field's record.
    void setBtlInit(BtlInit* init);
    BtlInit* getBtlInit() const { return btlInit_; }
    // First data step: the boss record from the monsters, the battle field,
    // level bonus, start point and the battle characters.
    bool initData();
    bool initData0() { return initData(); }
    // Copies the encounter values into the global record.
    void startBattle();
    // Second data step: the record is released and forgotten.
    bool initData2();
    bool initData1() { return initData2(); }

    // ---- frame
    bool animate(float dt) override;
    // -1 while both sides still have fighters; then the decided result,
    // which stays.
    std::int32_t getBattleResult();
    bool isBattleFinished() { return getBattleResult() != RESULT_NONE; }
    // Decides the result from outside (an escape, an event's end).
    void setBattleResult(std::int32_t result) { result_ = result; }
    // The boss's music, else the default of the situation (0..2).
    std::int32_t getBgm(std::int32_t situation = 0) const;
    // The battle field in use: the boss's, else the encounter's.
    std::int32_t getBtlFieldIndex() const { return btlFieldIndex_; }
    BtlBoss* getBoss() const { return boss_.get(); }
    std::uint64_t getCallerValue() const { return callerValue_; }
    bool getModeFlag(std::int32_t i) const { return i >= 0 && i < 3 && modeFlags_[i]; }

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
    // Where the battle camera looks from and along (the camera keeps it
    // current); depth fades measure along it.
    void setCameraView(const float eye[3], const float forward[3]);
    float getViewDepth(const float position[3]) const;
    // The light group new battle objects are lit by.
    std::int32_t getLightGroup() const { return lightGroup_; }
    void setLightGroup(std::int32_t group) { lightGroup_ = group; }
    // Characters wear their alternative costumes.
    bool isAltCostume() const { return altCostume_; }
    void setAltCostume(bool on) { altCostume_ = on; }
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
    std::unique_ptr<BtlBoss> boss_;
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
    bool altCostume_ = false;
    std::int32_t lightGroup_ = 0;
    float cameraEye_[3] = {0.0f, 0.0f, 0.0f};
    float cameraForward_[3] = {0.0f, 0.0f, 1.0f};
    std::int32_t result_ = RESULT_NONE;
    std::int32_t btlFieldIndex_ = -1;
    std::uint64_t callerValue_ = 0;
    bool modeFlags_[3] = {false, false, false};
    BtlChara* squads_[kFieldPointCount] = {};
};
