#include "game/battle/BtlStates.h"

#include <algorithm>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/Random.h"
#include "framework/core/QVFramework.h"
#include "framework/core/QVNowLoading.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/app/mode/GameModeManager.h"
#include "game/battle/BtlBoss.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaActionMgr.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaParty.h"
#include "game/battle/BtlCommandMgr.h"
#include "game/battle/BtlExecMacro.h"
#include "game/battle/BtlInit.h"
#include "game/battle/BtlScoreData.h"
#include "game/battle/BtlTacticsMgr.h"
#include "game/battle/BtlVoice.h"
#include "game/battle/BtlXml.h"
#include "game/battle/EventExecBtlChara.h"
#include "game/battle/hud/BtlHudResult.h"
#include "game/chara/Chara.h"
#include "game/data/GameDiag.h"
#include "game/effect/EffectManager.h"
#include "game/effect/PostEffectManager.h"
#include "game/event/EventManager.h"
#include "game/save/UserDataCollectData.h"
#include "game/sound/EventSoundService.h"
#include "game/store/AchievementManager.h"

namespace {

constexpr std::uint32_t kStateRefActor = BtlCharaMgr::kRefActor;
// Target groups of the character manager.
constexpr std::int32_t kStateGroupRef = 4;
constexpr std::int32_t kStateGroupPartyField = 6;
constexpr std::int32_t kStateGroupFighters = 20;
constexpr std::int32_t kStateGroupAll = 24;
constexpr std::int32_t kStateGroupParty = 25;
constexpr std::int32_t kStateGroupBothSides = 26;
constexpr std::uint32_t kStateMaskAlive = 1;
// From this tension on the victory line is not the low-tension one.
constexpr std::int32_t kStateHighTension = 61;

BtlCharaMgr* stateCharas(GameModeBattle* battle) { return battle ? battle->getCharaMgr() : nullptr; }

std::vector<BtlChara*> stateGroup(GameModeBattle* battle, std::int32_t group, std::uint32_t mask = 0) {
    std::vector<BtlChara*> out;
    if (BtlCharaMgr* charas = stateCharas(battle)) charas->collectCharaList(out, group, mask);
    return out;
}

// Where a character stands: its model, else its home.
void stateCharaPos(const BtlChara* c, float out[3]) {
    if (const Chara* model = c->getChara()) {
        const auto& p = model->getWorldPosition();
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
        return;
    }
    for (int i = 0; i < 3; ++i) out[i] = c->getHomePos()[i];
}

void stateFace(BtlChara* c, const float from[3], const float to[3]) {
    const float dx = to[0] - from[0];
    const float dz = to[2] - from[2];
    const float rot[3] = {0.0f, dx == 0.0f && dz == 0.0f ? 0.0f : std::atan2(dx, dz), 0.0f};
    c->setRot(0, rot);
}

void stateWhite(BtlChara* c) {
    if (Chara* model = c ? c->getChara() : nullptr) model->setColor(1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0);
}

// The index of a name in the battle macro table; -1 when absent.
std::int32_t stateMacroIndex(const char* name) {
    for (std::int32_t i = 0; i < BtlExecMacro::TAG_COUNT; ++i)
        if (std::strcmp(BtlExecMacro::getSkillMacroTagName(i), name) == 0) return i;
    return -1;
}

// A performance of the macro table (front flag, run-now flag).
void stateStartMacro(std::int32_t index, BtlChara* chara, bool front, bool now, std::int32_t line) {
    if (index < 0 || index >= BtlExecMacro::TAG_COUNT) {
        gamediag::assertion("GmStateBtlEnter", line, "BtlStateEnter::setEnterMacro");
        return;
    }
    BtlExecMacro::commonSkill(index, chara, front, now);
}

// The wrap-up the performances leave behind: the running event popped, the
// characters' performances and commands stopped, effects gone.
void stateClearPerformances(GameModeBattle* battle, BtlChara* presented) {
    if (EventManager* events = battle->getEventManager()) events->eventPop();
    if (presented) presented->stopEventCommands();
    if (BtlCharaMgr* charas = stateCharas(battle)) charas->removeFinishedEffects();
    if (EffectManager* effects = battle->getEffectMgr()) effects->killAll();
}

void stateDim(float rgb) {
    const float colour[4] = {rgb, rgb, rgb, 1.0f};
    BtlEventLinks::get().setFieldColor(colour);
}

}  // namespace

// ---- entry

void BtlStateEnter::init() {
    phase = 0;
    positionsSet = 0;
    setWait(false);
    owner->setLoadingDone(false);
    owner->initData();
    owner->startBattle();
    owner->initData2(false);
    if (PostEffectManager* post = owner->getPostEffectManager()) post->addPostEffect(16, 0, 0, 16, 0, 0, 0);
    owner->setEntered(false);
}

std::int32_t BtlStateEnter::getEntryMacro(const BtlChara* chara) {
    const auto* party = chara && chara->isParty() ? dynamic_cast<const BtlCharaParty*>(chara) : nullptr;
    if (!party) return -1;
    const std::int32_t index = party->getPartyIndex();
    return index >= 0 && index <= 6 ? kFirstPartyEntryMacro + index : -1;
}

void BtlStateEnter::setCharaRotNear() {
    for (BtlChara* c : stateGroup(owner, kStateGroupFighters)) {
        BtlChara* opponent = owner->findNearestSquad(c, c->isParty() ? 1 : 0);
        if (!opponent) {
            gamediag::assertion("GmStateBtlEnter", 225, "BtlStateEnter::setCharaRotNear");
            continue;
        }
        float from[3];
        float to[3];
        stateCharaPos(c, from);
        stateCharaPos(opponent, to);
        stateFace(c, from, to);
    }
}

void BtlStateEnter::setNormalEnterMacroPos() {
    const BtlXml* xml = BtlXml::peekInstance();
    const BtlInitPointData* row = xml ? xml->getInitPointData(kEntryRowIndex) : nullptr;
    if (!row) {
        gamediag::assertion("GmStateBtlEnter", 258, "BtlStateEnter::setNormalEnterMacroPos");
        return;
    }
    std::vector<BtlChara*> party;
    std::vector<BtlChara*> enemies;
    for (BtlChara* c : stateGroup(owner, kStateGroupFighters)) {
        const bool isParty = c->isParty();
        std::vector<BtlChara*>& side = isParty ? party : enemies;
        if (side.size() >= 3) {
            gamediag::assertion("GmStateBtlEnter", isParty ? 275 : 284,
                                "BtlStateEnter::setNormalEnterMacroPos");
            continue;
        }
        const std::int32_t point = isParty ? row->party[side.size()] : row->enemy[side.size()];
        float pos[3];
        if (!GameModeBattle::getFieldPointPos(point, pos)) {
            gamediag::assertion("GmStateBtlEnter", 289, "BtlStateEnter::setNormalEnterMacroPos");
            continue;
        }
        c->setPos(0, pos, true);
        side.push_back(c);
    }
    auto faceFirst = [](const std::vector<BtlChara*>& movers, const std::vector<BtlChara*>& others) {
        for (BtlChara* c : movers) {
            if (others.empty()) {
                gamediag::assertion("GmStateBtlEnter", 302, "BtlStateEnter::setNormalEnterMacroPos");
                return;
            }
            float from[3];
            float to[3];
            stateCharaPos(c, from);
            stateCharaPos(others.front(), to);
            stateFace(c, from, to);
        }
    };
    faceFirst(enemies, party);
    faceFirst(party, enemies);
    positionsSet = 1;
}

void BtlStateEnter::setEnterMacro() {
    BtlCharaMgr* charas = stateCharas(owner);
    BtlChara* slots[3] = {charas->getPartyAtPosition(0), charas->getPartyAtPosition(1),
                          charas->getPartyAtPosition(2)};
    if (owner->getBoss() && owner->getBoss()->startEnterMacro(slots[0], slots[1], slots[2])) {
        setWait(true);
        return;
    }
    setNormalEnterMacroPos();
    BtlChara* reference = charas->getDisplayChara();
    if (!reference) reference = slots[0];
    charas->setRefChara(kStateRefActor, reference);
    const std::int32_t r = randMod(3);
    for (BtlChara* c : slots)
        if (c) stateStartMacro(getEntryMacro(c), c, true, false, 169);
    static const char* const kStarts[3] = {"SKILL_COMMON_SYSTEM_BATTLE_START_01_A",
                                           "SKILL_COMMON_SYSTEM_BATTLE_START_02_A",
                                           "SKILL_COMMON_SYSTEM_BATTLE_START_03_A"};
    stateStartMacro(stateMacroIndex(kStarts[r]), reference, true, true, 169);
    stateStartMacro(stateMacroIndex("SKILL_COMMON_SYSTEM_BATTLE_START_01_B"), reference, true, true, 169);
    playStartVoice();
    setWait(true);
}

// A standing member's line on the level difference: strong enemies when the
// party's average level is more than 4 below the highest enemy level, weak
// ones from 5 above; bosses take their own lines.
void BtlStateEnter::playStartVoice() {
    BtlCharaMgr* charas = stateCharas(owner);
    BtlChara* speaker = charas->getRandomChara(kStateGroupPartyField, kStateMaskAlive);
    if (!speaker) return;
    const std::int32_t enemyLevel = std::max(0, charas->getMaxParam(1, 0));
    const std::int32_t difference = charas->getAverageParam(0, 0) - enemyLevel;
    const bool boss = owner->getBoss() && owner->getBoss()->isBoss();
    BtlVoice::playBattleStart(speaker, difference < -4, difference >= 5, boss);
}

bool BtlStateEnter::update(float dt) {
    (void)dt;
    if (phase == 0) {
        if (!owner->isLoaded()) return true;
        owner->setLoadingDone(true);
        if (PostEffectManager* post = owner->getPostEffectManager()) {
            // Full strength, fading out.
            post->removePostEffect(16);
            post->addPostEffect(16, 1, 100, 16, 0, 0, 0);
        }
        owner->startBattleBgm();
        setCharaRotNear();
        setEnterMacro();
        phase = 1;
        owner->setEntered(true);
        if (brisal::QVFramework* fw = brisal::QVFramework::instance())
            if (brisal::QVNowLoading* loading = fw->getNowLoading()) loading->forceSleep();
        return true;
    }
    if (isWaiting()) return true;
    BtlCharaMgr* charas = stateCharas(owner);
    charas->setRefChara(kStateRefActor, charas->getDisplayChara());
    if (positionsSet) {
        for (std::int32_t p = 0; p < GameModeBattle::kFieldPointCount; ++p) {
            BtlChara* c = owner->getSquad(p);
            float pos[3];
            if (!c || !GameModeBattle::getFieldPointPos(p, pos)) continue;
            c->setPos(0, pos, true);
            c->setHomePos(pos);
        }
        setCharaRotNear();
    }
    for (BtlChara* c : stateGroup(owner, kStateGroupAll)) {
        c->stopEventCommands();
        c->setPos(0, c->getHomePos(), true);
        stateWhite(c);
    }
    charas->resetMotionGroup(kStateGroupAll);
    charas->removeFinishedEffects();
    charas->setDispGroup(false, kStateGroupAll);
    owner->onStart();
    if (BtlHudResult* hud = owner->getHudResult()) hud->showPage(13);
    owner->setTimeFactor(1.0f);
    requestChange(BTL_STATE_START_WAIT);
    return true;
}

// ---- start wait and the command phase

void BtlStateStartWait::init() {
    // A field act still running would lead to state 16, which names no state.
    const bool fieldAct = BtlEventLinks::get().isFieldActRunning();
    requestChange(fieldAct ? 16 : BTL_STATE_WAIT_TURN);
}

void BtlStateWaitTurn::init() {
    phase = 0;
    timer = 0.0f;
    if (BtlCommandMgr* commands = owner->getCommandMgr()) commands->init();
}

bool BtlStateWaitTurn::update(float dt) {
    if (phase == 0) {
        BtlCommandMgr* commands = owner->getCommandMgr();
        if (!commands || !commands->isBattleEnd()) return true;
        for (BtlChara* c : stateGroup(owner, kStateGroupBothSides))
            if (BtlCharaActionMgr* actions = c->getActionMgr()) actions->reset();
        if (owner->getBattleResult() == GameModeBattle::RESULT_ESCAPE) {
            wrapUp();
            return true;
        }
        BtlExecMacro::resultInMacro();
        phase = 1;
        return true;
    }
    timer += dt;
    if (timer >= kResultInWait) wrapUp();
    return true;
}

void BtlStateWaitTurn::wrapUp() {
    if (EventManager* events = owner->getEventManager()) events->eventPop();
    for (BtlChara* c : stateGroup(owner, kStateGroupAll)) {
        c->stopEventCommands();
        c->clearActions();
    }
    if (BtlCharaMgr* charas = stateCharas(owner)) charas->removeFinishedEffects();
    if (EffectManager* effects = owner->getEffectMgr()) effects->killAll();
    if (PostEffectManager* post = owner->getPostEffectManager()) post->resetContrast();
    BtlExecMacro::timeEffectOnMacro();
    if (IEventSoundService* sound = EventSound::getService()) {
        sound->stopSE(860);
        sound->stopSE(861);
    }
    if (BtlReturn* record = owner->getReturn()) record->result = owner->getBattleResult();
    requestChange(BTL_STATE_END_CHECK);
}

// ---- end check, boss defeat, the chained encounter and the end wait

void BtlStateEndCheck::init() {
    BtlCharaMgr* charas = stateCharas(owner);
    charas->resetActionStateAll(charas->getPerformActor());
    const std::int32_t outcome = owner->getBattleResult();
    if (BtlReturn* record = owner->getReturn()) record->result = outcome;
    if (outcome == GameModeBattle::RESULT_NONE) {
        requestChange(3);
        return;
    }
    for (BtlChara* c : stateGroup(owner, kStateGroupBothSides, kStateMaskAlive)) {
        c->playIdleMotion(true);
        for (std::int32_t g = 0; g < BtlChara::kNodeGroupCount; ++g)
            for (std::int32_t n = 0; n < BtlChara::kNodeCount; ++n) c->deleteSkillNodeEffGroup(g, n);
    }
    if (BtlHudResult* hud = owner->getHudResult())
        for (std::int32_t part : {1087, 1090, 1091, 1113}) hud->clearPart(part);
    requestChange(BTL_STATE_DEAD_BOSS);
}

void BtlStateDeadBoss::init() {
    setWait(false);
    if (owner->getBattleResult() != GameModeBattle::RESULT_WIN) {
        requestChange(BTL_STATE_CHAIN_ENCOUNT);
        return;
    }
    if (PostEffectManager* post = owner->getPostEffectManager()) post->addPostEffect(3, 10, 200, -1, 0, 0, 0);
    BtlExecMacro::cameraPresetMacro(13);
    BtlBoss* boss = owner->getBoss();
    if (boss && boss->startDeadMacro()) {
        if (BtlChara* reference = stateCharas(owner)->getBCByRefId(kStateRefActor)) reference->reset(false);
        setWait(true);
        return;
    }
    requestChange(BTL_STATE_CHAIN_ENCOUNT);
}

bool BtlStateDeadBoss::update(float dt) {
    (void)dt;
    if (!isWaiting()) requestChange(BTL_STATE_CHAIN_ENCOUNT);
    return true;
}

void BtlStateChainEncount::init() { requestChange(BTL_STATE_END_WAIT); }

void BtlStateEndWait::init() { requestChange(BTL_STATE_RESULT_START); }

// ---- result start

void BtlStateResultStart::init() {
    countdown = 0.5f;
    countdownDone = 0;
    setWait(true);
    outcome = owner->getBattleResult();
    BtlCharaMgr* charas = stateCharas(owner);
    if (BtlHudResult* hud = owner->getHudResult()) {
        hud->closeAllPages(0.3f);
        hud->hideTurnWindow();
    }
    charas->setMoveValueAll(false);
    std::int32_t party[4];
    for (std::int32_t slot = 0; slot < 4; ++slot) party[slot] = charas->getPartyMemberAtPosition(slot);
    bool pinch = false;
    bool leaderPinch = false;
    for (BtlChara* c : stateGroup(owner, kStateGroupPartyField)) {
        if (!c->getState(btl::STATE_PINCH)) continue;
        pinch = true;
        if (c->getCharaId() == 0) leaderPinch = true;
    }
    AchievementManager::getInstance()->reportBattleEnd(outcome, leaderPinch, owner->getGlobal().enemyKey,
                                                       party, owner->getTacticsLevel(), pinch);
    if (outcome == GameModeBattle::RESULT_WIN) UserDataCollectData::addData(0, 1);
    if (outcome == GameModeBattle::RESULT_ESCAPE) UserDataCollectData::addData(2, 1);
    UserDataCollectData::addData(UserDataCollectData::kSessionCounter, 1);
    IEventSoundService* sound = EventSound::getService();
    if (outcome == GameModeBattle::RESULT_WIN) {
        if (sound) {
            sound->stopBGM(GameModeBattle::kBattleBgmChannel, 0.5f);
            BGMRequest request;
            request.id = kVictoryBgm;
            request.channel = GameModeBattle::kBattleBgmChannel;
            request.volume = 1.0f;
            sound->playBGM(request);
        }
        if (BtlReturn* record = owner->getReturn())
            for (BtlChara* c : stateGroup(owner, kStateGroupPartyField))
                if (const auto* member = dynamic_cast<const BtlCharaParty*>(c)) {
                    const std::int32_t index = member->getPartyIndex();
                    if (index >= 0 && index < BtlReturn::kMemberCount)
                        record->memberFlags[index] = c->getState(btl::STATE_ALIVE) ? 1 : 0;
                }
        startWinPose();
    } else if (outcome == GameModeBattle::RESULT_LOSE) {
        if (sound) sound->stopBGM(GameModeBattle::kBattleBgmChannel, 3.0f);
        startLoseMacro();
    }
}

void BtlStateResultStart::startWinPose() {
    BtlCharaMgr* charas = stateCharas(owner);
    BtlChara* lead = charas->getBC(owner->getGlobal().lastActedParty);
    if (!lead || !lead->isParty() || !lead->isAlive())
        lead = charas->getRandomChara(kStateGroupParty, kStateMaskAlive);
    if (!lead) lead = charas->getRandomChara(kStateGroupParty, 0);
    if (!lead) return;
    charas->setRefChara(kStateRefActor, lead);
    stateWhite(lead);
    lead->reset(false);
    // The pose plays even when the fight left the member frozen.
    lead->setFlag(btl::STATE_UPDATED, true);
    const float pos[3] = {0.0f, 0.0f, 700.0f};
    lead->setPos(0, pos, true);
    if (Chara* model = lead->getChara()) model->clearMotionQueue();
    stateDim(0.3f);
    charas->setDispGroup(false, kStateGroupAll);
    charas->setDispGroup(true, kStateGroupRef);
    const BtlTacticsMgr* tactics = owner->getTacticsMgr();
    const bool lowTension = !tactics || tactics->getTension() < kStateHighTension;
    BtlVoice::playVictory(lead, lead->getState(btl::STATE_PINCH), lowTension);
    BtlExecMacro::numbered(lead, BtlExecMacro::NUM_STATE_A);
}

void BtlStateResultStart::startLoseMacro() {
    BtlCharaMgr* charas = stateCharas(owner);
    BtlChara* fallen = charas->getBC(owner->getGlobal().lastFallenParty);
    if (!fallen) fallen = charas->getBC(0);
    if (!fallen) gamediag::assertion("GmStateBtlResultStart", 283, "BtlStateResultStart::startLoseMacro");
    charas->resetGroup(kStateGroupAll);
    charas->setRefChara(kStateRefActor, fallen);
    stateDim(0.3f);
    charas->setDispGroup(false, kStateGroupAll);
    charas->setDispGroup(true, kStateGroupRef);
    if (fallen) {
        stateWhite(fallen);
        fallen->setFlag(btl::STATE_UPDATED, true);
        const float pos[3] = {0.0f, 0.0f, 0.0f};
        fallen->setPos(0, pos, true);
        fallen->stopEventCommands();
    }
    BtlExecMacro::execAtOnce({0x7400002Fu, 0x7400000Bu, 0x74000012u, 0, 0, 0, 0, 0x7400001Eu, 0x74000020u, 0},
                             true);
    BtlExecMacro::commonSkill(343, fallen, false, true);
    setWait(true);
}

bool BtlStateResultStart::update(float dt) {
    countdown -= dt;
    if (countdown < 0.0f) countdownDone = 1;
    if (outcome == GameModeBattle::RESULT_WIN && countdownDone && btlStateConfirmPressed()) setWait(false);
    if (!isWaiting() || outcome == GameModeBattle::RESULT_ESCAPE) requestChange(BTL_STATE_RESULT_COUNT_EXP);
    return true;
}

// ---- back to the field

void BtlStateAfterBattle::init() {
    gamediag::print("GmStateBtlAfterBattle::exit\n");
    BtlCharaMgr* charas = stateCharas(owner);
    BtlReturn* record = owner->getReturn();
    if (record) {
        // Nothing raises the battle score yet: rank (0 + 4) / 5 = 0.
        const std::int32_t score = 0;
        record->afterValue = std::min(10, (score + 4) / 5);
        if (const BtlScoreData* best = owner->getScore()) {
            record->score.updateMaxComboDamage(best->maxComboDamage);
            record->score.updateMaxComboHit(best->maxComboHit);
            const OneActionDamageData& action = best->oneAction;
            record->score.updateOneActionDamage(action.damage, action.partyIndex, action.skillTag, action.itemTag);
        }
        for (std::int32_t position = 0; position < 3; ++position)
            record->score.setFrontPartyIndex(charas->getPartyMemberAtPosition(position), position);
    }
    if (BtlChara* presented = owner->getLevelUpChara()) {
        stateClearPerformances(owner, presented);
        owner->setLevelUpChara(nullptr);
    }
    for (BtlChara* c : stateGroup(owner, kStateGroupParty))
        if (Chara* model = c->getChara()) model->clearLookTgt();
    owner->finishChara();
    if (record && record->result != GameModeBattle::RESULT_LOSE) owner->resumeFieldBgm();
}
