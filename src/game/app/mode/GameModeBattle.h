// The battle game mode (mode type 1): it creates and owns the battle's
// managers (areas, characters, turn order, commands, damage, targets,
// action points, tactics, core items, core drive, fatal drive, action
// orders, direction, field points, shared passives, the boss record and the
// event executor) with the HUD parts they report to, connects them to each other through
// the services it installs for its lifetime, takes the field's set-up
// record, copies the encounter values into the battle's global record,
// creates the battle characters, runs the managers in a fixed order every
// frame, hands event commands to its event executor and answers the
// battle-wide values the characters ask for.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "game/app/mode/IGameMode.h"

class BtlInit;
class BtlBoss;
class BtlChara;
class BtlCharaMgr;
class BtlTargetMgr;
class BtlAreaMgr;
class BtlTurnMgr;
class BtlCommandMgr;
class BtlCommandInput;
class BtlDamageMgr;
class BtlActionPointMgr;
class BtlTacticsMgr;
class BtlDirectionMgr;
class BtlFieldPointMgr;
class BtlSharePassiveMgr;
class BtlEventExec;
class Contrast;
class BtlHudCommand;
class BtlHudTurn;
class BtlHudMap;
class BtlHudItem;
class BtlHudCoreDrive;
class BtlHudFatalDrive;
class BtlHudChain;
class BtlHudParamPartyS;
class BtlPlayTime;
class BtlHudActionOrder;
class BtlActionOrderMgr;
class BtlCoreDriveMgr;
class BtlCoreItemMgr;
class BtlFatalDriveMgr;
class BtlHelpMgr;
class BtlScoreData;
class GameModeBattleLinks;
class BtlStateMgr;
class BtlTreasure;
class BtlSecretBaseEffMgr;
class BtlReturn;
class BtlHudResult;
class BtlField;
class BtlFieldActMgr;
class BtlCamera;
class BtlCameraMgr;
class EffectManager;
namespace brisal {
class QVEnvDataManager;
class QVSceneManager;
}  // namespace brisal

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
        // The party escaped: the battle ends as an escape while it is set.
        bool escaped = false;
        // Escapes tried, failed ones included.
        std::int32_t escapeCount = 0;
        // Manager ids of the party character that acted last and of the one
        // that fell last (-1: none).
        std::int32_t lastActedParty = -1;
        std::int32_t lastFallenParty = -1;
    };
    // The field's music, saved when the battle music starts and played again
    // when a battle that was not lost returns to the field.
    struct FieldBgm {
        std::int32_t id = -1;
        float position = 0.0f;
        std::int32_t channel = 0;
    };
    // The battle music's sound channel.
    static constexpr std::int32_t kBattleBgmChannel = 3;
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
    // The command phase starts here unless `startCommands` is false (the
    // wait-turn state starts it then).
    bool initData2(bool startCommands = true);
    bool initData1() { return initData2(); }

    // ---- frame
    // One battle frame: the characters, turn cards, commands, in that
    // order (turn cards and commands only in the command phase), then the
    // battle states; nothing while a movie mode runs. The battle ends once
    // its last state answers false.
    bool update(float dt) override;
    // The top state's early hook and its draw hook.
    bool animate(float dt) override;
    bool render() override;

    // ---- the battle states
    // Pushes the entry state (once). A battle whose set-up record is still
    // unread at its first frame starts them itself.
    void startStates();
    bool isStatesStarted() const { return statesStarted_; }
    // The command phase runs: the wait-turn state is on top, or the caller
    // drives the battle without states.
    bool isCommandPhase() const;
    // Field, characters and HUD are ready.
    bool isLoaded() const;
    bool isLoadingDone() const { return loadingDone_; }
    void setLoadingDone(bool done) { loadingDone_ = done; }
    bool isEntered() const { return entered_; }
    void setEntered(bool entered) { entered_ = entered; }
    // The battle music starts on its channel (the field's music is saved).
    void startBattleBgm();
    void setFieldBgm(const FieldBgm& bgm) { fieldBgm_ = bgm; }
    const FieldBgm& getFieldBgm() const { return fieldBgm_; }
    // The field music again from its saved position, after the battle music
    // stops.
    void resumeFieldBgm();
    // The start hook: the field characters shown, the field's colour back to
    // normal over 0.25 s.
    void onStart();
    // The battle's characters are done with (after the results).
    void finishChara();
    // The battle mode ends: characters released, battle data cleared, and
    // the mode asks to be removed.
    void endBattle();
    bool isEnded() const { return ended_; }
    // The caller's outcome record, handed in with the battle request (may be
    // null).
    BtlReturn* getReturn() const { return return_; }
    void setReturn(BtlReturn* record) { return_ = record; }
    // The battle's global time factor.
    float getTimeFactor() const { return timeFactor_; }
    void setTimeFactor(float factor) { timeFactor_ = factor; }
    // The character the level-up results presented last (cleaned up after
    // the battle).
    BtlChara* getLevelUpChara() const { return levelUpChara_; }
    void setLevelUpChara(BtlChara* chara) { levelUpChara_ = chara; }
    BtlStateMgr* getStateMgr() const { return stateMgr_.get(); }
    BtlTreasure* getTreasure() const { return treasure_.get(); }
    BtlSecretBaseEffMgr* getSecretBaseEffMgr() const { return secretBaseEff_.get(); }
    EffectManager* getEffectMgr() const { return effectMgr_[0].get(); }
    // The result pages and windows and the HUD-wide page requests.
    BtlHudResult* getHudResult() const { return hudResult_.get(); }

    // ---- event commands, all handed to the battle's event executor
    bool pushEventMacro(const EventCommand& command) override;
    bool eventMacroExecSet(float dt, const EventCommand& command) override;
    void updateEventMacro(float dt) override;
    bool eventMacroExecWait(const EventCommand& command, bool* finished) override;
    bool eventMacroQuery(const EventCommand& command, EventMacroResult* result) override;
    // Whether a movie mode (type 10) is on the top stack of any layer.
    bool isMovieRunning() const;
    // The battle's shutdown has begun (the event links answer it).
    bool isShuttingDown() const { return shuttingDown_; }
    // -1 while both sides still have fighters; then the decided result,
    // which stays. An escape answers 3 while the escape flag is set and is
    // not kept.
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
    BtlAreaMgr* getAreaMgr() const { return areaMgr_.get(); }
    BtlTurnMgr* getTurnMgr() const { return turnMgr_.get(); }
    BtlCommandMgr* getCommandMgr() const { return commandMgr_.get(); }
    BtlDamageMgr* getDamageMgr() const { return damageMgr_.get(); }
    BtlActionPointMgr* getActionPointMgr() const { return actionPointMgr_.get(); }
    BtlTacticsMgr* getTacticsMgr() const { return tacticsMgr_.get(); }
    BtlDirectionMgr* getDirectionMgr() const { return directionMgr_.get(); }
    BtlFieldPointMgr* getFieldPointMgr() const { return fieldPointMgr_.get(); }
    BtlSharePassiveMgr* getSharePassiveMgr() const { return sharePassiveMgr_.get(); }
    BtlEventExec* getEventExec() const { return eventExec_.get(); }
    Contrast* getContrast() const { return contrast_.get(); }
    BtlHudCommand* getHudCommand() const { return hudCommand_.get(); }
    BtlActionOrderMgr* getActionOrderMgr() const { return actionOrderMgr_.get(); }
    BtlCoreDriveMgr* getCoreDriveMgr() const { return coreDriveMgr_.get(); }
    BtlCoreItemMgr* getCoreItemMgr() const { return coreItemMgr_.get(); }
    BtlFatalDriveMgr* getFatalDriveMgr() const { return fatalDriveMgr_.get(); }
    BtlHelpMgr* getHelpMgr() const { return helpMgr_.get(); }
    // The battle's two effect managers (0 the first, 1 the second); null
    // for any other index.
    EffectManager* getEffectManager(std::int32_t index) const;
    // The HUD parts the command input, the core drive, the fatal drive and
    // the action orders report to (state holders until the battle HUD draws
    // them).
    BtlHudItem* getHudItem() const { return hudItem_.get(); }
    BtlHudCoreDrive* getHudCoreDrive() const { return hudCoreDrive_.get(); }
    BtlHudFatalDrive* getHudFatalDrive() const { return hudFatalDrive_.get(); }
    BtlHudActionOrder* getHudActionOrder() const { return hudActionOrder_.get(); }
    BtlHudChain* getHudChain() const { return hudChain_.get(); }
    BtlHudTurn* getHudTurn() const { return hudTurn_.get(); }
    BtlHudMap* getHudMap() const { return hudMap_.get(); }
    BtlHudParamPartyS* getHudParamPartyS() const { return hudParamPartyS_.get(); }
    // The time the battle has run (started with command input).
    BtlPlayTime* getPlayTime() const { return playTime_.get(); }
    // The battle index of the party character that used its core drive last;
    // -1 before any.
    std::int32_t getLastCoreDriveUser() const { return lastCoreDriveUser_; }
    void setLastCoreDriveUser(std::int32_t battleIndex) { lastCoreDriveUser_ = battleIndex; }
    BtlScoreData* getScore() const { return score_.get(); }
    // The tactics level of the party (1..5).
    std::int32_t getTacticsLevel() const;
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
    // How often something keyed was used in this battle (0: never).
    void addUseCount(std::int32_t key) { ++useCounts_[key]; }
    std::int32_t getUseCount(std::int32_t key) const;
    // The battle's turn counter: every action's turn that ended.
    std::int32_t getTurnCounter() const { return turnCounter_; }
    void countTurn() { ++turnCounter_; }
    std::int32_t getTutorialNo() const { return tutorialNo_; }
    void setTutorialNo(std::int32_t n) { tutorialNo_ = n; }
    // The stage (models) is shown unless suppressed; headless runs suppress.
    bool isStageShown() const { return stageShown_; }
    // Where the battle camera looks from and along (the camera keeps it
    // current); depth fades measure along it.
    void setCameraView(const float eye[3], const float forward[3]);
    // The battle camera's field of view in radians (the camera keeps it).
    // Kept for the battle camera, which takes it at once.
    void setCameraFov(float radians);
    float getCameraFov() const { return cameraFov_; }
    float getViewDepth(const float position[3]) const;
    // The light group new battle objects are lit by.
    std::int32_t getLightGroup() const { return lightGroup_; }
    void setLightGroup(std::int32_t group) { lightGroup_ = group; }
    // Characters wear their alternative costumes.
    bool isAltCostume() const { return altCostume_; }
    void setAltCostume(bool on) { altCostume_ = on; }
    // Character models load in the background (asyncAttach finishes them).
    bool isAsyncLoad() const { return asyncLoad_; }
    void setAsyncLoad(bool on) { asyncLoad_ = on; }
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

    // ---- the stage: scene, effects, battle field, field acts and camera
    brisal::QVSceneManager* getSceneMgr() const { return sceneMgr_.get(); }
    // Null while the battle has no field.
    BtlField* getBtlField() const { return field_.get(); }
    BtlFieldActMgr* getFieldActMgr() const { return fieldActMgr_.get(); }
    BtlCamera* getBtlCamera() const { return camera_.get(); }
    BtlCameraMgr* getCameraMgr() const { return cameraMgr_.get(); }
    // The sky (time x 6 + weather) fields are made with; from the game's
    // time of day and weather unless set.
    std::int32_t getSkyIndex() const { return skyIndex_; }
    void setSkyIndex(std::int32_t sky) { skyIndex_ = sky; }
    // Polled while the field's packs load (deferred creation); true once the
    // field is complete or when the battle has none.
    bool isFieldLoadDone();
    // Switches the running battle to another field at once.
    void changeField(std::int32_t fieldIndex, std::int32_t flag);
    // Set by a field change; reaction rules read it, turn ends clear it.
    bool isFieldChanged() const { return fieldChanged_; }
    void setFieldChanged(bool on) { fieldChanged_ = on; }
    // The camera set-up of a time stop: its command queue emptied, the
    // field of view reset and the camera reset list run at once.
    void setTimeStopCamera();

    // The global services this battle installed and the ones they replaced
    // (defined in the source).
    struct Installed;

private:
    void installServices();
    void removeServices();
    void destroyManagers();

    // Owned in the order of creation; destroyed in reverse.
    std::unique_ptr<BtlHudItem> hudItem_;
    std::unique_ptr<BtlHudCoreDrive> hudCoreDrive_;
    std::unique_ptr<BtlHudFatalDrive> hudFatalDrive_;
    std::unique_ptr<BtlHudActionOrder> hudActionOrder_;
    std::unique_ptr<BtlHudChain> hudChain_;
    std::unique_ptr<BtlHudParamPartyS> hudParamPartyS_;
    std::unique_ptr<BtlPlayTime> playTime_;
    std::unique_ptr<BtlActionOrderMgr> actionOrderMgr_;
    std::unique_ptr<BtlAreaMgr> areaMgr_;
    std::unique_ptr<BtlCharaMgr> charaMgr_;
    std::unique_ptr<BtlHudCommand> hudCommand_;
    std::unique_ptr<BtlCommandInput> commandInput_;
    std::unique_ptr<BtlTurnMgr> turnMgr_;
    std::unique_ptr<BtlCommandMgr> commandMgr_;
    std::unique_ptr<BtlDamageMgr> damageMgr_;
    std::unique_ptr<BtlTargetMgr> targetMgr_;
    std::unique_ptr<BtlHelpMgr> helpMgr_;
    std::unique_ptr<BtlActionPointMgr> actionPointMgr_;
    std::unique_ptr<BtlTacticsMgr> tacticsMgr_;
    std::unique_ptr<BtlCoreDriveMgr> coreDriveMgr_;
    std::unique_ptr<BtlCoreItemMgr> coreItemMgr_;
    std::unique_ptr<BtlFatalDriveMgr> fatalDriveMgr_;
    std::unique_ptr<BtlDirectionMgr> directionMgr_;
    std::unique_ptr<BtlFieldPointMgr> fieldPointMgr_;
    std::unique_ptr<BtlSharePassiveMgr> sharePassiveMgr_;
    std::unique_ptr<BtlBoss> boss_;
    std::unique_ptr<BtlScoreData> score_;
    std::unique_ptr<BtlHudTurn> hudTurn_;
    std::unique_ptr<BtlHudMap> hudMap_;
    std::unique_ptr<Contrast> contrast_;
    std::unique_ptr<BtlEventExec> eventExec_;
    std::unique_ptr<EffectManager> effectMgr_[2];
    std::unique_ptr<GameModeBattleLinks> links_;
    std::unique_ptr<Installed> installed_;
    bool shuttingDown_ = false;
    BtlInit* btlInit_ = nullptr;
    Global global_;
    std::int32_t fieldValue_ = 0;
    std::int32_t monsterLevelBonus_ = 0;
    std::int32_t initPointIndex_ = -1;
    std::int32_t treasureIndex_ = -1;
    std::int32_t treasureRate_ = 0;
    std::int32_t leaderIndex_ = -1;
    std::int32_t tutorialNo_ = -1;
    std::int32_t turnCounter_ = 0;
    std::int32_t lastCoreDriveUser_ = -1;
    std::map<std::int32_t, std::int32_t> useCounts_;
    bool stageShown_ = false;
    bool altCostume_ = false;
    bool asyncLoad_ = false;
    std::int32_t lightGroup_ = 0;
    float cameraEye_[3] = {0.0f, 0.0f, 0.0f};
    float cameraForward_[3] = {0.0f, 0.0f, 1.0f};
    float cameraFov_ = 0.7853982f;
    std::int32_t result_ = RESULT_NONE;
    std::int32_t btlFieldIndex_ = -1;
    std::uint64_t callerValue_ = 0;
    bool modeFlags_[3] = {false, false, false};
    std::unique_ptr<BtlTreasure> treasure_;
    std::unique_ptr<BtlSecretBaseEffMgr> secretBaseEff_;
    std::unique_ptr<BtlHudResult> hudResult_;
    std::unique_ptr<BtlStateMgr> stateMgr_;
    BtlReturn* return_ = nullptr;
    BtlChara* levelUpChara_ = nullptr;
    FieldBgm fieldBgm_;
    float timeFactor_ = 1.0f;
    bool statesStarted_ = false;
    bool loadingDone_ = false;
    bool entered_ = false;
    bool ended_ = false;
    std::unique_ptr<brisal::QVEnvDataManager> envDataMgr_;
    std::unique_ptr<brisal::QVSceneManager> sceneMgr_;
    std::unique_ptr<BtlFieldActMgr> fieldActMgr_;
    std::unique_ptr<BtlCamera> camera_;
    std::unique_ptr<BtlCameraMgr> cameraMgr_;
    std::unique_ptr<BtlField> field_;
    std::int32_t skyIndex_ = -1;
    bool fieldChanged_ = false;
};
