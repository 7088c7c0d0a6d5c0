#include "game/app/mode/GameModeBattle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/DebugPrint.h"
#include "game/app/mode/GameModeBattleLinks.h"
#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/TimeScaleControl.h"
#include "game/battle/BtlActionOrderMgr.h"
#include "game/battle/BtlActionPointMgr.h"
#include "game/battle/BtlActionServices.h"
#include "game/battle/BtlAreaMgr.h"
#include "game/battle/BtlBoss.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaCoreItemMgr.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaParty.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlCommandInput.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlCoreDriveMgr.h"
#include "game/battle/BtlDamageMgr.h"
#include "game/battle/BtlDirectionMgr.h"
#include "game/battle/BtlEventExec.h"
#include "game/effect/Contrast.h"
#include "game/battle/BtlExecMacro.h"
#include "game/battle/BtlFatalDriveMgr.h"
#include "game/battle/BtlFieldPointMgr.h"
#include "game/battle/BtlHelpMgr.h"
#include "game/battle/BtlInit.h"
#include "game/battle/BtlPlayTime.h"
#include "game/battle/BtlScoreData.h"
#include "game/battle/BtlSecretBaseEffMgr.h"
#include "game/battle/BtlState.h"
#include "game/battle/BtlTreasure.h"
#include "game/battle/BtlSharePassiveMgr.h"
#include "game/battle/BtlSkillChain.h"
#include "game/battle/BtlTacticsMgr.h"
#include "game/battle/BtlTargetMgr.h"
#include "game/battle/BtlTurnMgr.h"
#include "game/battle/BtlXml.h"
#include "game/battle/EventExecBtlChara.h"
#include "game/battle/hud/BtlHudActionOrder.h"
#include "game/battle/hud/BtlHudCommand.h"
#include "game/battle/hud/BtlHudCoreDrive.h"
#include "game/battle/hud/BtlHudFatalDrive.h"
#include "game/battle/hud/BtlHudItem.h"
#include "game/battle/hud/BtlHudParamPartyS.h"
#include "game/battle/hud/BtlHudResult.h"
#include "game/battle/hud/BtlHudMap.h"
#include "game/battle/hud/BtlHudTurn.h"
#include "game/sound/EventSoundService.h"
#include "framework/env/QVEnvDataManager.h"
#include "framework/scene/QVSceneManager.h"
#include "game/battle/BtlCamera.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCameraMgr.h"
#include "game/battle/BtlField.h"
#include "game/battle/BtlFieldActMgr.h"
#include "game/data/GameDiag.h"
#include "game/effect/EffectManager.h"
#include "game/field/world/FMSkyMgr.h"
#include "game/save/UserDataDate.h"

namespace {

constexpr std::int32_t kFallbackInitPoint = 7;

// Field points 500 apart on the lattice, centred on the origin (x, z).
constexpr float kPointPos[GameModeBattle::kFieldPointCount][2] = {
    {-500.0f, 866.03f}, {0.0f, 866.03f},     {500.0f, 866.03f},   {-750.0f, 433.01f},  {-250.0f, 433.01f},
    {250.0f, 433.01f},  {750.0f, 433.01f},   {-1000.0f, 0.0f},    {-500.0f, 0.0f},     {0.0f, 0.0f},
    {500.0f, 0.0f},     {1000.0f, 0.0f},     {-750.0f, -433.01f}, {-250.0f, -433.01f}, {250.0f, -433.01f},
    {750.0f, -433.01f}, {-500.0f, -866.03f}, {0.0f, -866.03f},    {500.0f, -866.03f},
};
// Area centres: the inner ring at 600, the outer at 850, sectors at -25,
// 0 and 25 degrees (x, z).
constexpr float kAreaPos[GameModeBattle::kAreaCount][2] = {
    {-253.57f, 543.78f}, {0.0f, 600.0f}, {253.57f, 543.78f},
    {-359.23f, 770.36f}, {0.0f, 850.0f}, {359.23f, 770.36f},
};

// The battles alive now, oldest first: a battle that ends hands the services
// it stacked over another battle's back to the one after it.
std::vector<GameModeBattle*>& liveBattles() {
    static std::vector<GameModeBattle*> battles;
    return battles;
}

// One global service: the installing battle's object and the one it replaced.
template <class T>
struct BattleServiceSlot {
    T* mine = nullptr;
    T* previous = nullptr;
};

}  // namespace

struct GameModeBattle::Installed {
    BattleServiceSlot<BtlCharaServices> chara;
    BattleServiceSlot<BtlActionServices> action;
    BattleServiceSlot<BtlEventLinks> event;
    BattleServiceSlot<BtlSkillChainLinks> chain;
    BattleServiceSlot<BtlDamageMgr> damage;
};

GameModeBattle::GameModeBattle(GameModeManager* manager) : GameModeBase(manager, kModeType) {
    // The managers in their fixed order (the HUD parts first; the turn order
    // before the command manager, which takes it at construction).
    hudItem_ = std::make_unique<BtlHudItem>();
    hudCoreDrive_ = std::make_unique<BtlHudCoreDrive>();
    hudFatalDrive_ = std::make_unique<BtlHudFatalDrive>();
    hudActionOrder_ = std::make_unique<BtlHudActionOrder>();
    hudChain_ = std::make_unique<BtlHudChain>();
    hudParamPartyS_ = std::make_unique<BtlHudParamPartyS>();
    playTime_ = std::make_unique<BtlPlayTime>(this);
    actionOrderMgr_ = std::make_unique<BtlActionOrderMgr>(this);
    areaMgr_ = std::make_unique<BtlAreaMgr>(this);
    charaMgr_ = std::make_unique<BtlCharaMgr>(this);
    hudCommand_ = std::make_unique<BtlHudCommand>();
    commandInput_ = std::make_unique<BtlCommandInput>();
    turnMgr_ = std::make_unique<BtlTurnMgr>(this);
    directionMgr_ = std::make_unique<BtlDirectionMgr>();
    links_ = std::make_unique<GameModeBattleLinks>(*this);
    commandMgr_ = std::make_unique<BtlCommandMgr>(charaMgr_.get(), turnMgr_.get(), hudCommand_.get(),
                                                  commandInput_.get(), directionMgr_.get(), links_->commandLinks());
    damageMgr_ = std::make_unique<BtlDamageMgr>(this);
    targetMgr_ = std::make_unique<BtlTargetMgr>(this);
    helpMgr_ = std::make_unique<BtlHelpMgr>(this);
    actionPointMgr_ = std::make_unique<BtlActionPointMgr>(this);
    tacticsMgr_ = std::make_unique<BtlTacticsMgr>(this);
    coreDriveMgr_ = std::make_unique<BtlCoreDriveMgr>(this);
    coreItemMgr_ = std::make_unique<BtlCoreItemMgr>(this);
    fatalDriveMgr_ = std::make_unique<BtlFatalDriveMgr>(this);
    fieldPointMgr_ = std::make_unique<BtlFieldPointMgr>(this);
    sharePassiveMgr_ = std::make_unique<BtlSharePassiveMgr>(this);
    boss_ = std::make_unique<BtlBoss>(this);
    score_ = std::make_unique<BtlScoreData>();
    hudTurn_ = std::make_unique<BtlHudTurn>();
    hudMap_ = std::make_unique<BtlHudMap>();
    contrast_ = std::make_unique<Contrast>(1);
    eventExec_ = std::make_unique<BtlEventExec>(this, charaMgr_.get(), nullptr, contrast_.get());
    treasure_ = std::make_unique<BtlTreasure>(this);
    secretBaseEff_ = std::make_unique<BtlSecretBaseEffMgr>(this);
    hudResult_ = std::make_unique<BtlHudResult>();
    stateMgr_ = std::make_unique<BtlStateMgr>(this);
    for (auto& effects : effectMgr_) effects = std::make_unique<EffectManager>();
    // The stage: scene and environment, effects, field acts and the camera.
    envDataMgr_ = std::make_unique<brisal::QVEnvDataManager>();
    sceneMgr_ = std::make_unique<brisal::QVSceneManager>();
    sceneMgr_->envDataManager = envDataMgr_.get();
    fieldActMgr_ = std::make_unique<BtlFieldActMgr>(this, damageMgr_.get());
    camera_ = std::make_unique<BtlCamera>(this);
    cameraMgr_ = std::make_unique<BtlCameraMgr>(this);
    skyIndex_ = FMSkyMgr::combineTimeWeatherIndex(std::int32_t(UserDataDate::getTimePeriod()),
                                                  std::int32_t(UserDataDate::getWeather()));

    hudCommand_->setLinks(links_->hudCommandLinks());
    turnMgr_->setLinks(links_->turnLinks());
    turnMgr_->setCharaMgr(charaMgr_.get());
    turnMgr_->initHud(hudTurn_.get());
    damageMgr_->setLinks(links_->damageLinks());
    damageMgr_->setTurnMgr(turnMgr_.get());
    damageMgr_->setTacticsMgr(tacticsMgr_.get());
    damageMgr_->setScore(score_.get());
    commandMgr_->setTargetMgr(targetMgr_.get());
    commandMgr_->setHudItem(hudItem_.get());
    actionOrderMgr_->setLinks(links_->actionOrderLinks());
    fatalDriveMgr_->setInput(commandInput_.get());
    fatalDriveMgr_->setLinks(links_->fatalDriveLinks());
    links_->connectResources();
    installServices();
}

void GameModeBattle::installServices() {
    installed_ = std::make_unique<Installed>();
    Installed& in = *installed_;
    in.chara.mine = links_->charaServices();
    in.chara.previous = BtlCharaServices::install(in.chara.mine);
    in.action.mine = links_->actionServices();
    in.action.previous = BtlActionServices::install(in.action.mine);
    in.event.mine = links_->eventLinks();
    in.event.previous = BtlEventLinks::install(in.event.mine);
    in.chain.mine = links_->chainLinks();
    in.chain.previous = BtlSkillChainLinks::install(in.chain.mine);
    in.damage.mine = damageMgr_.get();
    in.damage.previous = BtlDamageMgr::installed();
    BtlDamageMgr::install(in.damage.mine);
    liveBattles().push_back(this);
}

namespace {

// Takes one battle's service out: when it is the installed one, the one it
// replaced comes back; when a later battle stacked its own over it, that
// battle will hand back the one this battle replaced instead.
template <class T, class Current, class Install>
void removeBattleService(BattleServiceSlot<T> GameModeBattle::Installed::*slot, GameModeBattle::Installed& own,
                         const std::vector<GameModeBattle::Installed*>& others, Current current, Install install) {
    BattleServiceSlot<T>& mine = own.*slot;
    if (current() == mine.mine) {
        install(mine.previous);
    } else {
        for (GameModeBattle::Installed* other : others)
            if ((other->*slot).previous == mine.mine) (other->*slot).previous = mine.previous;
    }
    mine = {};
}

}  // namespace

void GameModeBattle::removeServices() {
    if (!installed_) return;
    auto& live = liveBattles();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    std::vector<Installed*> others;
    for (GameModeBattle* b : live)
        if (b->installed_) others.push_back(b->installed_.get());
    Installed& in = *installed_;
    removeBattleService(&Installed::chara, in, others, [] { return &BtlCharaServices::get(); },
                        [](BtlCharaServices* s) { BtlCharaServices::install(s); });
    removeBattleService(&Installed::action, in, others, [] { return &BtlActionServices::get(); },
                        [](BtlActionServices* s) { BtlActionServices::install(s); });
    removeBattleService(&Installed::event, in, others, [] { return &BtlEventLinks::get(); },
                        [](BtlEventLinks* s) { BtlEventLinks::install(s); });
    removeBattleService(&Installed::chain, in, others, [] { return &BtlSkillChainLinks::get(); },
                        [](BtlSkillChainLinks* s) { BtlSkillChainLinks::install(s); });
    removeBattleService(&Installed::damage, in, others, [] { return BtlDamageMgr::installed(); },
                        [](BtlDamageMgr* m) { BtlDamageMgr::install(m); });
    installed_.reset();
}

IGameMode* GameModeBattle::create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data) {
    auto* mode = new GameModeBattle(manager);
    mode->setBtlInit(reinterpret_cast<BtlInit*>(data.battleParams[0]));
    mode->callerValue_ = data.battleParams[1];
    for (int i = 0; i < 3; ++i) mode->modeFlags_[i] = data.battleFlags[i];
    mode->return_ = static_cast<BtlReturn*>(data.battleReturn);
    return mode;
}

void GameModeBattle::registerMode() { GameModeFactory::registerCreator(kModeType, &GameModeBattle::create); }

GameModeBattle::~GameModeBattle() {
    // The states leave from the top down before anything they use goes.
    if (stateMgr_) stateMgr_->clear();
    shuttingDown_ = true;
    charaMgr_->deleteAllChara();
    removeServices();
    destroyManagers();
    if (btlInit_) {
        btlInit_->release();
        delete btlInit_;
    }
}

void GameModeBattle::destroyManagers() {
    // Reverse order of creation.
    stateMgr_.reset();
    hudResult_.reset();
    field_.reset();
    cameraMgr_.reset();
    camera_.reset();
    fieldActMgr_.reset();
    for (auto& effects : effectMgr_) effects.reset();
    sceneMgr_.reset();
    envDataMgr_.reset();
    secretBaseEff_.reset();
    treasure_.reset();
    eventExec_.reset();
    contrast_.reset();
    hudMap_.reset();
    hudTurn_.reset();
    score_.reset();
    boss_.reset();
    sharePassiveMgr_.reset();
    fieldPointMgr_.reset();
    fatalDriveMgr_.reset();
    coreItemMgr_.reset();
    coreDriveMgr_.reset();
    tacticsMgr_.reset();
    actionPointMgr_.reset();
    helpMgr_.reset();
    targetMgr_.reset();
    damageMgr_.reset();
    commandMgr_.reset();
    links_.reset();
    directionMgr_.reset();
    turnMgr_.reset();
    commandInput_.reset();
    hudCommand_.reset();
    charaMgr_.reset();
    areaMgr_.reset();
    actionOrderMgr_.reset();
    playTime_.reset();
    hudParamPartyS_.reset();
    hudChain_.reset();
    hudActionOrder_.reset();
    hudFatalDrive_.reset();
    hudCoreDrive_.reset();
    hudItem_.reset();
}

void GameModeBattle::setBtlInit(BtlInit* init) {
    if (btlInit_ && btlInit_ != init) {
        btlInit_->release();
        delete btlInit_;
    }
    btlInit_ = init;
}

bool GameModeBattle::initData() {
    if (!btlInit_) return false;
    btlInit_->setBossData(*boss_);
    // The boss battle's own field, else the encounter's.
    btlFieldIndex_ = btlInit_->btlFieldIndex;
    BtlField* field = nullptr;
    if (boss_->createBtlField(&field, sceneMgr_.get(), skyIndex_, 0, true)) {
        btlFieldIndex_ = boss_->getBtlField();
    } else {
        vexa::DebugPrint("GameModeBattle::initData field\n");
        // An encounter that names no field is fought without a stage.
        if (btlFieldIndex_ != -1)
            field = BtlFieldCreator::createBtlField(this, sceneMgr_.get(), btlFieldIndex_, skyIndex_, 0, true);
    }
    field_.reset(field);
    monsterLevelBonus_ = btlInit_->levelBonus;
    // The boss's start formation replaces the encounter's.
    const std::int32_t bossPoint = boss_->getInitPoint();
    initPointIndex_ = bossPoint != -1 ? bossPoint : btlInit_->initPointIndex;
    // Core items work in every battle: the party characters made next take
    // their slots and gauges from their members. The core drive, the fatal
    // drive and the action orders turn on with their story events.
    coreItemMgr_->initCoreItemMgr();
    btlInit_->createBtlChara(*charaMgr_);
    coreDriveMgr_->initCoreDriveMgr(hudCoreDrive_.get());
    fatalDriveMgr_->initFatalDriveMgr(hudFatalDrive_.get());
    actionOrderMgr_->setup(hudActionOrder_.get());
    return true;
}

void GameModeBattle::startBattle() {
    global_ = Global{};
    if (!btlInit_) return;
    global_.enemyKey = btlInit_->enemyKey;
    global_.resultValue = btlInit_->resultValue;
    global_.encountKind = btlInit_->encountKind;
    global_.specialKind = btlInit_->specialKind;
    global_.fixPartyIndex = btlInit_->fixPartyIndex;
    global_.playerFlag = btlInit_->playerFlag != 0;
    fieldValue_ = btlInit_->fieldValue;
}

bool GameModeBattle::initData2(bool startCommands) {
    if (!btlInit_) return false;
    leaderIndex_ = btlInit_->leaderIndex;
    treasureIndex_ = btlInit_->treasureIndex;
    treasureRate_ = btlInit_->treasureRate;
    // The managers' set-ups in their fixed order: commands (the leader is
    // controlled), the turn order over the characters, the characters, the
    // tactics level and the shared passives.
    // The set-up's leader is the one the player commands first.
    std::int32_t controlled = leaderIndex_;
    if (const auto* leader = dynamic_cast<const BtlCharaParty*>(charaMgr_->getLeader()))
        controlled = leader->getPartyIndex();
    commandMgr_->initControlBC(controlled);
    commandMgr_->resetTutorial();
    if (startCommands) commandMgr_->init();
    turnMgr_->init(charaMgr_.get(), btlInit_);
    charaMgr_->finishSetup();
    hudMap_->setup(charaMgr_->getRegistry());
    // The party as it stands now: the gauges that regenerate and the members
    // that give orders (battle slots 0..3).
    coreItemMgr_->initCharaList();
    std::vector<BtlChara*> orderParty;
    for (std::int32_t slot = 0; slot < 4; ++slot)
        if (BtlChara* c = charaMgr_->getPartyAtPosition(slot)) orderParty.push_back(c);
    actionOrderMgr_->init(orderParty);
    tacticsMgr_->init(links_->hudTactics());
    sharePassiveMgr_->initPassive();
    // The hideout's effects, then the encounter's treasure roll.
    secretBaseEff_->initSecretBaseEffValue();
    treasure_->encountDrop(treasureIndex_, treasureRate_);
    btlInit_->release();
    delete btlInit_;
    btlInit_ = nullptr;
    actionPointMgr_->init(-1, links_->actionPointHud());
    return true;
}

bool GameModeBattle::update(float dt) {
    if (ended_ || isMovieRunning()) return false;
    if (!statesStarted_ && btlInit_) startStates();
    const TimeScaleControl* scales = getGameModeManager() ? getTimeScale() : nullptr;
    const float charaScale = scales ? scales->scale(1) : 1.0f;
    if (field_) {
        isFieldLoadDone();
        field_->update(dt);
    }
    charaMgr_->animate(dt * charaScale);
    if (isCommandPhase()) {
        turnMgr_->updateCards(dt);
        commandMgr_->animate(dt);
    }
    camera_->update(dt);
    sharePassiveMgr_->updatePassive();
    for (auto& effects : effectMgr_) effects->update(dt);
    // The battle's own screen fade moves every frame and is drawn last.
    contrast_->update(dt);
    if (!statesStarted_) return true;
    stateMgr_->stateChange();
    // An empty stack keeps the battle running.
    BtlState* top = stateMgr_->top();
    if (top && !top->update(dt)) endBattle();
    return true;
}

bool GameModeBattle::animate(float dt) {
    if (BtlState* top = stateMgr_ ? stateMgr_->top() : nullptr) top->animate(dt);
    return true;
}

bool GameModeBattle::render() {
    if (BtlState* top = stateMgr_ ? stateMgr_->top() : nullptr) top->draw();
    if (contrast_) contrast_->render();
    return true;
}

void GameModeBattle::startStates() {
    if (statesStarted_) return;
    statesStarted_ = true;
    stateMgr_->push(BTL_STATE_ENTER);
}

bool GameModeBattle::isCommandPhase() const {
    return !statesStarted_ || stateMgr_->topId() == BTL_STATE_WAIT_TURN;
}

bool GameModeBattle::isLoaded() const {
    // The HUD loads with the mode; the field's packs (taken in by
    // isFieldLoadDone every frame) and the characters' models may still be
    // on their way.
    if (field_ && !field_->isLoaded()) return false;
    return charaMgr_->isAllReady();
}

void GameModeBattle::startBattleBgm() {
    IEventSoundService* sound = EventSound::getService();
    if (!sound) return;
    BGMRequest request;
    request.id = getBgm(global_.encountKind >= 0 && global_.encountKind < 3 ? global_.encountKind : 0);
    request.channel = kBattleBgmChannel;
    request.volume = 1.0f;
    sound->playBGM(request);
}

void GameModeBattle::resumeFieldBgm() {
    IEventSoundService* sound = EventSound::getService();
    if (!sound) return;
    sound->stopBGM(kBattleBgmChannel, 0.0f);
    if (fieldBgm_.id < 0) return;
    BGMRequest request;
    request.id = fieldBgm_.id;
    request.start = fieldBgm_.position;
    request.channel = fieldBgm_.channel;
    request.volume = 0.0f;
    sound->playBGM(request);
    sound->fadeBGM(fieldBgm_.channel, 1.0f, 3.0f);
}

void GameModeBattle::onStart() {
    charaMgr_->showFieldChara();
    const float normal[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    BtlEventLinks::get().startFieldColorFade(normal, 0.25f, 0);
}

void GameModeBattle::finishChara() {
    charaMgr_->storeHpMpAll();
    levelUpChara_ = nullptr;
}

void GameModeBattle::endBattle() {
    if (ended_) return;
    ended_ = true;
    charaMgr_->deleteAllChara();
    treasure_->clearItems();
    treasure_->clearTotals();
    if (getGameModeManager()) requestPop(getLayer());
}

bool GameModeBattle::isMovieRunning() const {
    GameModeManager* manager = getGameModeManager();
    if (!manager) return false;
    for (std::uint32_t layer = 0; layer < GameModeManager::kLayerCount; ++layer)
        if (const GameModeManager::Stack* top = manager->topStack(layer))
            for (IGameMode* m : *top)
                if (m->getGameModeType() == GAME_MODE_TYPE_INFO_MOVIE) return true;
    return false;
}

bool GameModeBattle::pushEventMacro(const EventCommand& command) {
    EventCommand copy = command;
    return eventExec_->pushEventMacro(copy);
}

bool GameModeBattle::eventMacroExecSet(float dt, const EventCommand& command) {
    EventCommand copy = command;
    return eventExec_->execEventMacro(copy, dt);
}

void GameModeBattle::updateEventMacro(float dt) { eventExec_->updateEventMacro(dt); }

bool GameModeBattle::eventMacroExecWait(const EventCommand& command, bool* finished) {
    EventCommand copy = command;
    bool done = false;
    const bool taken = eventExec_->checkEventMacro(copy, done);
    if (finished) *finished = done;
    return taken;
}

bool GameModeBattle::eventMacroQuery(const EventCommand& command, EventMacroResult* result) {
    if (!result) return false;
    return eventExec_->eventMacroQuery(command, *result);
}

EffectManager* GameModeBattle::getEffectManager(std::int32_t index) const {
    return index == 0 || index == 1 ? effectMgr_[index].get() : nullptr;
}

std::int32_t GameModeBattle::getTacticsLevel() const { return tacticsMgr_ ? tacticsMgr_->getLevel() : 1; }

std::int32_t GameModeBattle::getUseCount(std::int32_t key) const {
    const auto it = useCounts_.find(key);
    return it == useCounts_.end() ? 0 : it->second;
}

std::int32_t GameModeBattle::getBattleResult() {
    if (result_ != RESULT_NONE) return result_;
    if (global_.escaped) return RESULT_ESCAPE;
    std::int32_t party = 0;
    std::int32_t monsters = 0;
    charaMgr_->countAlive(&party, &monsters);
    // Before the characters exist nothing is decided.
    if (charaMgr_->countChara(0, 0) == 0 && charaMgr_->countChara(1, 0) == 0) return RESULT_NONE;
    if (party == 0) result_ = RESULT_LOSE;
    else if (monsters == 0) result_ = RESULT_WIN;
    return result_;
}

std::int32_t GameModeBattle::getBgm(std::int32_t situation) const {
    const std::int32_t bgm = boss_->getBgm();
    if (bgm != -1) return bgm;
    return kDefaultBgm[situation >= 0 && situation < 3 ? situation : 0];
}

std::int32_t GameModeBattle::getInitSettingPoint(std::int32_t slot, std::int32_t column) const {
    if (slot < 0 || slot >= 3) return -1;
    const BtlXml* xml = BtlXml::peekInstance();
    if (!xml) return -1;
    const BtlInitPointData* row = xml->getInitPointData(initPointIndex_);
    if (!row) row = xml->getInitPointData(kFallbackInitPoint);
    if (!row) return -1;
    const std::int32_t point = column == 0 ? row->party[slot] : row->enemy[slot];
    return point >= 0 && point < kFieldPointCount ? point : -1;
}

void GameModeBattle::setSquad(std::int32_t point, BtlChara* chara) {
    if (point < 0 || point >= kFieldPointCount) return;
    // A character stands on one point at a time.
    if (chara) {
        const std::int32_t old = fieldPointMgr_->findSquadPoint(chara);
        if (old >= 0 && old != point) fieldPointMgr_->setSquad(old, nullptr);
    }
    fieldPointMgr_->setSquad(point, chara);
}

BtlChara* GameModeBattle::getSquad(std::int32_t point) const {
    return point >= 0 && point < kFieldPointCount ? fieldPointMgr_->getSquad(point) : nullptr;
}

std::int32_t GameModeBattle::findSquadPoint(const BtlChara* chara) const {
    return fieldPointMgr_ ? fieldPointMgr_->findSquadPoint(chara) : -1;
}

BtlChara* GameModeBattle::findNearestSquad(const BtlChara* from, std::int32_t charaType) const {
    const std::int32_t start = findSquadPoint(from);
    BtlChara* best = nullptr;
    std::int32_t bestDistance = 0;
    for (std::int32_t p = 0; p < kFieldPointCount; ++p) {
        BtlChara* c = fieldPointMgr_->getSquad(p);
        if (!c || c->getBtlCharaType() != charaType || !c->isAlive()) continue;
        const std::int32_t d = getFieldPointDistance(start, p);
        if (!best || d < bestDistance) {
            best = c;
            bestDistance = d;
        }
    }
    return best;
}

bool GameModeBattle::getFieldPointPos(std::int32_t point, float out[3]) {
    const bool valid = point >= 0 && point < kFieldPointCount;
    out[0] = valid ? kPointPos[point][0] : 0.0f;
    out[1] = 0.0f;
    out[2] = valid ? kPointPos[point][1] : 0.0f;
    return valid;
}

bool GameModeBattle::getAreaPos(std::int32_t area, float out[3]) {
    const bool valid = area >= 0 && area < kAreaCount;
    out[0] = valid ? kAreaPos[area][0] : 0.0f;
    out[1] = 0.0f;
    out[2] = valid ? kAreaPos[area][1] : 0.0f;
    return valid;
}

std::int32_t GameModeBattle::getFieldPointDistance(std::int32_t a, std::int32_t b) const {
    return std::int32_t(BtlFieldPointMgr::getPointDistance(a, b));
}

void GameModeBattle::onCharaRemoved(const BtlChara* chara) {
    if (!chara) return;
    if (fieldPointMgr_) {
        const std::int32_t point = fieldPointMgr_->findSquadPoint(chara);
        if (point >= 0) fieldPointMgr_->setSquad(point, nullptr);
    }
    if (coreItemMgr_) coreItemMgr_->forgetChara(chara);
    if (actionOrderMgr_) actionOrderMgr_->forgetChara(chara);
    if (fatalDriveMgr_ && fatalDriveMgr_->getFatalDriveChara() == chara)
        fatalDriveMgr_->checkFatalDriveChara(nullptr);
    // No turn card keeps the character once its id is given again.
    if (turnMgr_)
        for (const auto& turn : turnMgr_->getTurns())
            if (turn->chara == chara) turnMgr_->releaseCard(turn.get());
}

void GameModeBattle::setCameraView(const float eye[3], const float forward[3]) {
    const float length = std::sqrt(forward[0] * forward[0] + forward[1] * forward[1] + forward[2] * forward[2]);
    if (length <= 0.0f) return;
    for (int i = 0; i < 3; ++i) {
        cameraEye_[i] = eye[i];
        cameraForward_[i] = forward[i] / length;
    }
}

float GameModeBattle::getViewDepth(const float position[3]) const {
    float depth = 0.0f;
    for (int i = 0; i < 3; ++i) depth += (position[i] - cameraEye_[i]) * cameraForward_[i];
    return depth;
}

bool GameModeBattle::isFieldLoadDone() {
    if (!field_) return true;
    if (field_->isLoaded()) return true;
    if (!field_->isLoadDone()) return false;
    sceneMgr_->setField(field_->getField());
    return true;
}

void GameModeBattle::changeField(std::int32_t fieldIndex, std::int32_t flag) {
    (void)flag;
    if (fieldIndex < 0 || fieldIndex >= BtlField::kFieldCount) {
        gamediag::assertion("Src\\GameModeBattle", __LINE__, "GameModeBattle::changeField");
        return;
    }
    if (field_) {
        field_->killSkyEffects();
        field_.reset();
    }
    field_.reset(BtlFieldCreator::createBtlField(this, sceneMgr_.get(), fieldIndex, skyIndex_, 0, false));
    if (field_) sceneMgr_->setField(field_->getField());
    btlFieldIndex_ = fieldIndex;
    vexa::DebugPrint("BtlField is Changed btlFieldTag : %d\n", fieldIndex);
    fieldChanged_ = true;
}

void GameModeBattle::setCameraFov(float radians) {
    cameraFov_ = radians;
    if (camera_) camera_->setFov(radians);
}

void GameModeBattle::setTimeStopCamera() {
    // The camera manager's reset empties the queue and lets the follow
    // camera go.
    if (cameraMgr_)
        cameraMgr_->resetCamera();
    else if (camera_)
        camera_->clearCommandQueue();
    setCameraFov(BtlCharaActionMgr::kTimeStopFov);
    BtlExecMacro::resetCameraMacro(true);
}
