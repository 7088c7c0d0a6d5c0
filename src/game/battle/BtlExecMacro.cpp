#include "game/battle/BtlExecMacro.h"

#include <cstdio>

#include "game/app/mode/GameModeBattle.h"
#include "game/app/mode/GameModeManager.h"
#include "engine/core/Random.h"
#include "game/battle/BtlCharaMgr.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlXml.h"
#include "game/battle/EventExecBtlChara.h"
#include "game/data/party/PartyXml.h"
#include "game/effect/PostEffectManager.h"
#include "game/item/ItemUnit.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaServices.h"
#include "game/battle/BtlXml.h"
#include "game/battle/SkillUtil.h"
#include "game/chara/Chara.h"
#include "game/chara/Party.h"
#include "game/data/FileIO.h"
#include "game/data/GameDiag.h"
#include "game/data/battle/MonsterDataManager.h"
#include "game/data/party/PartyDataManager.h"
#include "game/data/tags/TagLists.h"
#include "game/event/EventFile.h"
#include "game/event/EventManager.h"
#include "game/save/UserDataParty.h"

namespace BtlExecMacro {

namespace {

constexpr std::uint32_t kBattleModeType = 1;
constexpr std::uint32_t kAllLayers = 3;

constexpr std::uint32_t kCameraQuakeStop = 0x7400002Fu;
constexpr std::uint32_t kCameraMoveKill = 0x7400000Bu;
constexpr std::uint32_t kCameraRotMoveSet = 0x74000012u;
constexpr std::uint32_t kCameraFovStop = 0x7400001Eu;
constexpr std::uint32_t kCameraReset = 0x74000020u;
constexpr std::uint32_t kMotionLoopClear = 0x7300002Du;
constexpr std::uint32_t kMotionLoopType = 0x730000D4u;
constexpr std::uint32_t kMotionLoopAdd = 0x7300002Cu;
constexpr std::uint32_t kMotionSetTime = 0x73000025u;
constexpr std::uint32_t kSetTimeEffect = 0x75000090u;
constexpr std::uint32_t kCharaSetDisp = 0x73000037u;
constexpr std::uint32_t kCharaMotionWait = 0x73000024u;
constexpr std::uint32_t kCharaTimeWait = 0x73000001u;
constexpr std::uint32_t kCameraTypeSet = 0x74000001u;
constexpr std::uint32_t kCameraPresetSet = 0x74000036u;
constexpr std::uint32_t kRefActorWord = 10000;
constexpr std::uint32_t kCharaRotMoveSet = 0x73000010u;
constexpr std::uint32_t kCharaRotMoveWait = 0x73000013u;
constexpr std::uint32_t kCharaMotionSet = 0x73000022u;
constexpr std::uint32_t kCharaMotionSetSpeed = 0x73000027u;
constexpr float kMacroTwoPi = 6.2831853f;
constexpr std::uint32_t kCharaPosSet = 0x73000002u;
constexpr std::uint32_t kCharaSetProgramRot = 0x7300001Eu;

std::uint32_t macroWord(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// Starts a file as a new event of the active manager; false without one or
// when the file does not load.
bool startFile(const std::string& path, bool first) {
    GameModeManager* modes = GameModeManager::getActive();
    if (!modes || path.empty()) return false;
    return modes->getEventManager()->pushEventFile(-1, path.c_str(),
                                                   first ? EventManager::kStartFront : EventManager::kStartBack);
}

// The path itself when it exists, else the fallbacks in order.
std::string choose(const std::string& path, bool viaMarker) {
    if (checkEventFile(path.c_str())) return path;
    if (viaMarker && checkEventFile(kMarkerFile)) return kMarkerFile;
    return kTestFile;
}

const char* nonNull(const char* s) { return s ? s : ""; }

}  // namespace

const char* getSkillMacroTagName(std::int32_t index) {
    const auto& list = convertTagName::lists::SkillCommon;
    if (index < 0 || index >= TAG_COUNT || index >= list.count) return "";
    return list.names[index];
}

const char* getPerformerTag(std::int32_t kind, std::int32_t index) {
    if (kind == 0) return PartyDataManager::getPartyTagName(index);
    return MonsterDataManager::getMonsterTagName(static_cast<std::uint32_t>(index));
}

std::string numberedPath(const char* tag, std::int32_t number) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "skill/SKILL_%s_%d.ebd", nonNull(tag), number);
    return buffer;
}

bool checkEventFile(const char* path) {
    if (!path || !*path) return false;
    // The same path the event loader reads (language folders resolved).
    return FileIO::getOpenError(eventSequencePath(path).c_str()) == 0;
}

bool addMacro(const std::vector<std::uint32_t>& words, bool first) {
    GameModeManager* modes = GameModeManager::getActive();
    if (!modes) return false;
    EventManager* events = modes->getEventManager();
    auto* event = new Event(EventStartOption{}, events);
    std::vector<std::uint32_t> list = words;
    if (list.empty() || list.back() != kEventMacroEnd) list.push_back(kEventMacroEnd);
    event->setCommandList(0, list);
    event->pushEntry(0);
    return events->pushEvent(event, first ? EventManager::kStartFront : EventManager::kStartBack);
}

void execAtOnce(const std::vector<std::uint32_t>& words, bool immediate) {
    GameModeManager* modes = GameModeManager::getActive();
    if (!modes || words.empty()) return;
    std::vector<std::uint32_t> list = words;
    if (list.back() != kEventMacroEnd) list.push_back(kEventMacroEnd);
    modes->eventMacroExecCommand(list.data(), list.size(), 0.0f, immediate);
}

bool waitEvents() {
    GameModeManager* modes = GameModeManager::getActive();
    return !modes || modes->updateUntilEventsDone(0.0f);
}

std::vector<std::uint32_t> bindWords(const BtlChara* chara, const std::vector<std::uint32_t>& body) {
    std::vector<std::uint32_t> words{kCmdBindSlot, kBindSlot, macroWord(chara ? chara->getBtlId() : -1)};
    words.insert(words.end(), body.begin(), body.end());
    words.insert(words.end(), {kCmdBindSlot, kBindSlot, macroWord(-1), kEventMacroEnd});
    return words;
}

void execFile(const char* path, bool first, bool wait) {
    const std::string chosen = choose(nonNull(path), false);
    if (!GameModeManager::getActive()) return;
    startFile(chosen, first);
    if (wait) waitEvents();
}

void commonSkill(std::int32_t index, BtlChara* performer, bool first, bool wait) {
    const std::string path = choose(std::string("skill/") + getSkillMacroTagName(index) + ".ebd", false);
    GameModeManager* modes = GameModeManager::getActive();
    if (!modes) return;
    const std::vector<std::uint32_t> setPerformer{kCmdSetDefault, macroWord(performer ? performer->getBtlId() : -1),
                                                  kEventMacroEnd};
    if (performer && !first) addMacro(setPerformer, false);
    startFile(path, first);
    if (performer) {
        if (!modes->findGameMode(kBattleModeType, kAllLayers)) return;
        // Started after the file but in front of it: it runs first.
        if (first) addMacro(setPerformer, true);
    }
    if (wait) waitEvents();
}

void skill(std::int32_t kind, std::int32_t index, std::int32_t number, std::int32_t skillSet, const char* path,
           bool useSkillFile) {
    std::string file;
    if (path) {
        file = path;
    } else if (kind != 0) {
        if (index >= 0 && number >= 0)
            file = nonNull(MonsterDataManager::getSkillMacro(std::uint32_t(index), skillSet, std::uint32_t(number)));
    } else if (useSkillFile) {
        if (const Party* party = UserDataParty::getParty(index)) file = nonNull(SkillUtil::getMacro(party->getSkill(number)));
    }
    if (file.empty()) file = numberedPath(getPerformerTag(kind, index), number);
    file = choose(file, true);
    if (!GameModeManager::getActive()) return;
    startFile(file, false);
    waitEvents();
}

void numbered(BtlChara* chara, std::int32_t number) {
    if (!chara) return;
    if (number == NUM_WAIT && !chara->getFlag(btl::STATE_ALIVE)) return;
    const bool useSkillFile = number == NUM_GUARD || number == NUM_SETUP;
    skill(chara->getBtlCharaType(), chara->getCharaIndex(), number, useSkillFile ? 0 : chara->getMonsterIndex(),
          nullptr, useSkillFile);
}

void commonSkillEffOnly(BtlChara* chara, std::int32_t skillIndex) {
    if (!chara) return;
    if (chara->isParty()) {
        gamediag::assertion("BtlExecMacro", 0, "BtlExecMacro::commonSkillEffOnly");
        return;
    }
    if (!chara->isMonster()) return;
    startFile(choose(nonNull(SkillUtil::getMacro(skillIndex)), false), false);
}

namespace {

void monsterColumn(BtlChara* chara, const char* column) {
    startFile(choose(nonNull(column), false), false);
    waitEvents();
    (void)chara;
}

}  // namespace

void commonSkillUseOnly(BtlChara* chara) {
    if (!chara) return;
    if (chara->isParty()) {
        gamediag::assertion("BtlExecMacro", 0, "BtlExecMacro::commonSkillUseOnly");
        return;
    }
    if (chara->isMonster())
        monsterColumn(chara, MonsterDataManager::getCommonFile(std::uint32_t(chara->getCharaIndex())));
}

void chargeMacro(BtlChara* chara) {
    if (chara && chara->isMonster())
        monsterColumn(chara, MonsterDataManager::getChargeFile(std::uint32_t(chara->getCharaIndex())));
}

void actionStartMacro(BtlChara* chara) { addMacro(bindWords(chara, {kCmdActionEnd, kBindRef}), false); }

void resetCameraMacro(bool immediate) {
    execAtOnce({kCameraQuakeStop, kCameraMoveKill, kCameraRotMoveSet, 0, 0, 0, 0, kCameraFovStop, kCameraReset, 0},
               immediate);
}

void cameraFrontJustMacro(BtlChara* cameraChara) {
    resetCameraMacro(true);
    commonSkill(TAG_CAMERA_FRONT_JUST, cameraChara, true, true);
}

void cameraFrontMacro(BtlChara* cameraChara, bool first) { commonSkill(TAG_CAMERA_FRONT, cameraChara, first, first); }

void idleMotionMacro(BtlChara* chara) {
    if (!chara) return;
    std::int32_t lead = 1020;
    if (chara->getFlag(btl::STATE_GUARD))
        lead = 1100;
    else if (chara->isMonster() && chara->getParam(btl::PARAM_BREAK) >= 1)
        lead = 1010;
    const std::uint32_t ref = kBindRef;
    execAtOnce(bindWords(chara, {kMotionLoopClear, ref, kMotionLoopType, ref, 1, kMotionLoopAdd, ref, macroWord(lead),
                                 macroWord(-1), 0, kMotionLoopAdd, ref, macroWord(chara->getIdleMotion()), macroWord(-1), 1800,
                                 kMotionSetTime, ref, macroWord(-1)}),
               false);
}

void timeEffectOnMacro() {
    std::vector<std::uint32_t> words;
    for (std::uint32_t n : {1u, 2u, 3u, 4u}) words.insert(words.end(), {kSetTimeEffect, n, 100, 100, 1, 0, 1});
    execAtOnce(words, true);
}

void timeEffectOffMacro() {
    std::vector<std::uint32_t> words;
    for (std::uint32_t n : {1u, 3u, 4u}) words.insert(words.end(), {kSetTimeEffect, n, 0, 0, 1, 0, 1});
    execAtOnce(words, true);
}

void hideMacro(BtlChara* chara) {
    if (!chara || chara->isParty()) return;
    execAtOnce(bindWords(chara, {kCharaSetDisp, kBindRef, 0}), false);
}

void motionWaitMacro(BtlChara* chara) {
    if (chara) execAtOnce(bindWords(chara, {kCharaMotionWait, kBindRef}), false);
}

void escapeWaitMacro() {
    GameModeManager* modes = GameModeManager::getActive();
    if (!modes) return;
    EventManager* events = modes->getEventManager();
    auto* event = new Event(EventStartOption{}, events);
    event->setCommandList(0, {kCharaTimeWait, kRefActorWord, 100, kEventMacroEnd});
    event->pushEntry(0);
    events->pushEvent(event, EventManager::kStartFront);
}

void cameraPresetMacro(std::int32_t preset) { execAtOnce({kCameraTypeSet, 4, kCameraPresetSet, macroWord(preset)}, true); }

void changeAllMacro(BtlChara* chara) { commonSkill(TAG_CHANGE_ALL, chara, true, true); }

void changeInOutMacro(BtlChara* chara) {
    commonSkill(TAG_CHANGE_IN, chara, false, false);
    // Between the two halves the character is put on its stand and turned
    // as the program sets it.
    addMacro(
        bindWords(chara, {kCharaPosSet, kBindRef, 1, kBindRef, 0, 0, 0, 0, kCharaSetProgramRot, kBindRef}),
        false);
    commonSkill(TAG_CHANGE_OUT, chara, false, false);
}

void justGuardMacro(BtlChara* chara) {
    if (chara) chara->clearEventQueues();
    commonSkill(TAG_JUST_GUARD, chara, true, false);
}

void resultInMacro() { commonSkill(TAG_RESULT_IN, nullptr, true, false); }

float bossAttackBeforeRot(BtlChara* boss, BtlChara* target) {
    if (!boss || !target || !boss->getChara() || !target->getChara()) {
        gamediag::assertion("BtlExecMacro", 0, "BtlExecMacro::bossAttackBeforeRot");
        return 0.0f;
    }
    const Vector3& to = target->getChara()->getWorldPosition();
    const float yaw = boss->getChara()->getRotToPos(Vector4{to.x, to.y, to.z, 0.0f}).y;
    float turn = yaw - boss->getChara()->getRotation().y;
    if (turn < 0.0f && !(turn + kMacroTwoPi > -turn)) turn += kMacroTwoPi;
    else if (turn > 0.0f && !(kMacroTwoPi - turn > turn)) turn -= kMacroTwoPi;
    std::int32_t motion = turn > 0.0f ? 1110 : 1100;
    std::int32_t speed = 200;
    const std::int32_t monster = boss->getCharaIndex();
    if (boss->isMonster() && (monster == 113 || monster == 114)) {
        motion = 11;
        speed = 100;
    }
    const std::uint32_t degrees = macroWord(std::int32_t(yaw * 57.29578f));
    addMacro(bindWords(boss, {kCharaRotMoveSet, kBindRef, 0, degrees, 0, 30, 13, kCharaMotionSet, kBindRef,
                              macroWord(motion), 0, 0, macroWord(-1), kCharaMotionSetSpeed, kBindRef,
                              macroWord(speed), kCharaRotMoveWait, kBindRef}),
             false);
    return turn;
}

// ============================================================ revival, defeat, motions

namespace {

constexpr std::uint32_t kEctCameraAtPosSet = 0x74000007u;
constexpr std::uint32_t kEctCameraEyePosSet = 0x74000003u;
constexpr std::uint32_t kEctCharaSeNonStreamPlay = 0x73000076u;
constexpr std::uint32_t kEctCharaEffAdd = 0x73000045u;
constexpr std::uint32_t kEctMacroCharaWait = 0x70000003u;
constexpr std::uint32_t kEctCharaColorMoveSet = 0x73000033u;
constexpr std::uint32_t kEctCharaColorMoveWait = 0x73000034u;
constexpr std::uint32_t kEctCharaMotionSetDiv = 0x73000026u;
constexpr std::uint32_t kEctEventSetPostEffect = 0x7500002Cu;
constexpr std::uint32_t kEctEventSetPostEffectWithId = 0x75000028u;
constexpr std::uint32_t kEctCameraQuakeParamSet = 0x74000024u;
constexpr std::uint32_t kEctCameraQuakeWidthSet = 0x74000029u;
constexpr std::int32_t kMacroRefTarget = 10001;

// The character's present executor has nothing queued.
bool macroExecIdle(const BtlChara* chara) {
    EventExecBtlChara* exec = chara ? chara->getEventExec() : nullptr;
    return !exec || exec->getQueue().isEmpty();
}

// A battle game mode runs; its characters are reached through the services
// the battle installed.
bool macroBattleRunning() {
    GameModeManager* modes = GameModeManager::getActive();
    return modes && modes->findGameMode(kBattleModeType, kAllLayers);
}

BtlChara* macroRef(std::int32_t ref) { return BtlCharaServices::get().getBCByRefId(ref); }

bool gItemUseFlag = false;

}  // namespace

void autoReviveMacro(BtlChara* chara) {
    if (!chara) return;
    if (chara->isParty()) {
        const std::uint32_t r = kBindRef;
        addMacro(bindWords(chara, {kCameraTypeSet, 1,
                                   kEctCameraAtPosSet, 5, r, 2, 0, 0, 0,
                                   kEctCameraEyePosSet, 5, r, 2, 200, 200, 200,
                                   kEctCharaSeNonStreamPlay, r, 11, 0, 30, 4000, 1000,
                                   kEctCharaSeNonStreamPlay, r, 6, 0, 50, 6400, 0,
                                   kEctCharaSeNonStreamPlay, r, 5, 0, 40, 5400, 2500,
                                   kEctCharaEffAdd, r, 0, 0, 1176, 1, 10001, 1, 0, 0, 0, 80, 0, 0, 0, 0, 70, 100,
                                   70, 0, 0, 0, 0, 1, macroWord(-1), macroWord(-1)}),
                 false);
    }
    reviveMotionMacro(chara);
    addMacro(bindWords(chara, {kCharaTimeWait, kBindRef, 100, kEctMacroCharaWait, kBindRef}), false);
}

void reviveMotionMacro(BtlChara* chara) {
    if (!chara || !chara->isParty() || !macroExecIdle(chara)) return;
    const std::uint32_t r = kBindRef;
    execAtOnce(bindWords(chara, {kMotionLoopClear, r, kMotionLoopType, r, 1, kMotionLoopAdd, r, 1032, macroWord(-1), 0,
                                 kMotionLoopAdd, r, macroWord(chara->getIdleMotion()), macroWord(-1), 1800}),
               true);
}

void deadMacro(BtlChara* chara) {
    if (!chara || !macroExecIdle(chara)) return;
    const std::uint32_t r = kBindRef;
    if (chara->isParty()) {
        execAtOnce(bindWords(chara, {kMotionLoopClear, r, kMotionLoopType, r, 1, kMotionLoopAdd, r, 1030,
                                     macroWord(-1), 0, kMotionLoopAdd, r, 1031, macroWord(-1), 0}),
                   true);
        return;
    }
    idleMotionMacro(chara);
    execAtOnce(bindWords(chara, {kEctCharaColorMoveSet, r, 200, 60, 60, 60, 30, 3, kEctCharaColorMoveWait, r,
                                 kEctCharaColorMoveSet, r, 200, 60, 60, 0, 30, 1, kCharaSetDisp, r, 0}),
               true);
}

void motionResetMacro(BtlChara* chara) {
    if (!chara || !macroExecIdle(chara) || !chara->isMatchStateMask(btl::MASK_ALIVE)) return;
    const std::uint32_t r = kBindRef;
    execAtOnce(bindWords(chara, {kCharaMotionSet, r, macroWord(chara->getIdleMotion()), macroWord(-1), 1800,
                                 macroWord(-1), kEctCharaMotionSetDiv, r, macroWord(-1), macroWord(-1), 1,
                                 kCharaMotionSetSpeed, r, 100}),
               true);
    if (Chara* model = chara->getChara()) model->reserveMotion(1.0f);
}

void breakCameraMacro() { execAtOnce({kCameraMoveKill}, true); }

void quakeMacro() {
    addMacro({kEctEventSetPostEffect, macroWord(-1), macroWord(-1), 150, 1, 0, macroWord(-10), 0, 30,
              kCameraTypeSet, 7,
              kEctCameraQuakeParamSet, 20, 6, 2200, 150, 60, 0, 1,
              kEctCameraQuakeParamSet, 21, 7, 2200, 150, 60, 0, 1,
              kEctCameraQuakeWidthSet, 20, 0, 150, 0,
              kEctCameraQuakeWidthSet, 21, 0, 150, 0},
             false);
}

void controlChangeMacro() {
    GameModeManager* modes = GameModeManager::getActive();
    if (!modes) return;
    if (PostEffectManager* post = modes->getPostEffectManager()) post->removePostEffect(kControlChangePostEffectId);
    execAtOnce({kEctEventSetPostEffectWithId, macroWord(-1), macroWord(-1), 1000, 100, 8, 0, 0, 8, 10, 90, 10, 90,
                70, 13, 128, 128, 128, 128, 128, 232, 214, 128, 0, 20, 11, 128, 232, 214, 128, 128, 128, 128, 128, 70,
                150},
               true);
}

void addPostEffect(std::int32_t type, std::int32_t a, std::int32_t value, std::int32_t b) {
    GameModeManager* modes = GameModeManager::getActive();
    PostEffectManager* post = modes ? modes->getPostEffectManager() : nullptr;
    if (post) post->addPostEffect(type, a, value, -1, b, 0, 0);
}

// ============================================================ items

void setItemUseFlag(bool on) { gItemUseFlag = on; }
bool getItemUseFlag() { return gItemUseFlag; }

void itemUseMacro(std::int32_t kind, BtlChara* chara, BtlChara* performer) {
    if (!chara || kind < 0 || kind >= ITEM_MACRO_COUNT) return;
    const std::int32_t party = chara->getCharaIndex();
    if (!chara->isParty() || party < 0 || party >= 10) return;
    const BtlXml* tables = BtlXml::peekInstance();
    const std::int32_t entry = tables ? tables->getPartyItemUseMacro(party, kind) : -1;
    if (entry == -1) return;
    commonSkill(entry, performer, false, false);
}

namespace {

// The battle, its present actor (a party member) and target, and the
// item's row; null (with the operation's assertion where it says so) when
// one is missing.
const BtlItemMacroData* itemMacroRow(const ItemUnit* item, const char* operation, BtlChara** actor) {
    *actor = nullptr;
    if (!item || !macroBattleRunning()) return nullptr;
    BtlChara* present = macroRef(kRefActorWord);
    if (!present || !macroRef(kMacroRefTarget)) return nullptr;
    if (!present->isParty()) {
        gamediag::assertion("BtlExecMacro", 0, operation);
        return nullptr;
    }
    *actor = present;
    const BtlXml* tables = BtlXml::peekInstance();
    const BtlItemMacroData* row = tables ? tables->getItemMacroData(item->getItemTag()) : nullptr;
    if (!row) gamediag::assertion("BtlExecMacro", 0, operation);
    return row;
}

void itemEndList() { addMacro({kCmdItemEnd, kRefActorWord}, false); }

void playMarker(bool wait) {
    startFile(choose(kMarkerFile, true), false);
    if (wait) waitEvents();
}

}  // namespace

void itemUseMacroDirect(const ItemUnit* item, bool itemRush) {
    BtlChara* actor = nullptr;
    const BtlItemMacroData* row = itemMacroRow(item, "BtlExecMacro::itemUseMacroDirect", &actor);
    if (!row) return;
    BtlChara* performer = nullptr;
    if (row->chara != -1) performer = actor->spawnChild(row->chara, false, kItemPerformerSlot, false);
    std::int32_t kind = row->startMacro;
    if (itemRush) {
        std::int32_t draw = randMod(3);
        if (draw < 0 || draw > 2) {
            gamediag::assertion("BtlExecMacro", 0, "BtlExecMacro::itemUseMacroDirect");
            draw = 0;
        }
        kind = row->itemRushStart[draw];
    }
    if (kind == -1)
        execFile(kMarkerFile, false, true);
    else
        itemUseMacro(kind, actor, performer);
    itemEndList();
    waitEvents();
}

void itemUseReturnMacroDirect(const ItemUnit* item, bool wait) {
    if (!item || item->getItemTag() < 0) {
        gamediag::assertion("BtlExecMacro", 0, "BtlExecMacro::itemUseReturnMacroDirect");
        return;
    }
    BtlChara* actor = nullptr;
    const BtlItemMacroData* row = itemMacroRow(item, "BtlExecMacro::itemUseReturnMacroDirect", &actor);
    if (row) {
        if (row->finishMacro == -1)
            execFile(kMarkerFile, false, true);
        else
            itemUseMacro(row->finishMacro, actor, nullptr);
    }
    if (wait) waitEvents();
}

void itemEffectMacroDirect(const ItemUnit* item, std::int32_t ignored, const char* path, bool wait, bool itemRush) {
    (void)ignored;
    if (!item || !macroBattleRunning()) return;
    BtlChara* actor = macroRef(kRefActorWord);
    if (!actor || !macroRef(kMacroRefTarget)) return;
    if (!actor->isParty()) {
        gamediag::assertion("BtlExecMacro", 0, "BtlExecMacro::itemEffectMacroDirect");
        return;
    }
    if (actor->getPendingMacro() >= 0) skill(0, actor->getCharaIndex(), actor->getPendingMacro(), 0, nullptr, true);
    const BtlXml* tables = BtlXml::peekInstance();
    const BtlItemMacroData* row = tables ? tables->getItemMacroData(item->getItemTag()) : nullptr;
    if (!row) {
        gamediag::assertion("BtlExecMacro", 0, "BtlExecMacro::itemEffectMacroDirect");
        return;
    }
    if (itemRush) {
        std::int32_t cameraKind = getItemEffCameraKind(item);
        if (cameraKind == -1) cameraKind = row->itemRushCamera;
        const std::int32_t camera = getItemRushCameraMacro(cameraKind);
        if (camera >= TAG_COUNT || camera < -1 || camera == -1)
            gamediag::assertion("BtlExecMacro", 0, "BtlExecMacro::itemEffectMacroDirect");
        else
            commonSkill(camera, nullptr, true, false);
    }
    if (path && *path) {
        startFile(choose(path, false), false);
    } else {
        std::int32_t macro = getItemEffMacro(item, itemRush);
        if (macro == -1) macro = itemRush ? row->itemRushEffCommonMacro : row->effCommonMacro;
        playMacroOrMarker(macro, item->getItemTag(), nullptr);
    }
    itemEndList();
    if (wait) waitEvents();
    actor->setPendingMacro(-1);
    setItemUseFlag(false);
}

void playMacroOrMarker(std::int32_t index, std::int32_t itemIndex, BtlChara* performer) {
    (void)itemIndex;
    if (index != -1)
        commonSkill(index, performer, false, false);
    else
        playMarker(true);
}

namespace {

const BtlItemMacroChangeData::Entry* itemOverride(const ItemUnit* item) {
    const BtlXml* tables = BtlXml::peekInstance();
    if (!item || !tables || item->getItemTag() < 0) return nullptr;
    const std::int32_t n =
        tables->findItemMacroChange(item->getItemTag(), [item](std::int32_t eff) { return item->hasEff(eff, false); });
    return n < 0 ? nullptr : &tables->getItemMacroChangeData(item->getItemTag())->entry[n];
}

}  // namespace

std::int32_t getItemEffMacro(const ItemUnit* item, bool itemRush) {
    const BtlItemMacroChangeData::Entry* e = itemOverride(item);
    return e ? (itemRush ? e->macroItemRush : e->macroNormal) : -1;
}

std::int32_t getItemEffCameraKind(const ItemUnit* item) {
    const BtlItemMacroChangeData::Entry* e = itemOverride(item);
    return e ? e->itemRushCamera : -1;
}

std::int32_t getItemRushCameraMacro(std::int32_t kind) {
    const BtlXml* tables = BtlXml::peekInstance();
    return tables ? tables->pickItemRushCameraMacro(kind, [](std::int32_t n) { return randMod(n); }) : -1;
}

void itemRushSelectMacro(BtlChara* chara, std::int32_t ignored, bool enter) {
    (void)ignored;
    if (!chara || !chara->isParty() || chara->getCharaIndex() < 0 || chara->getCharaIndex() >= 10) return;
    const BtlXml* tables = BtlXml::peekInstance();
    const std::int32_t entry =
        tables ? tables->getPartyItemUseMacro(chara->getCharaIndex(), enter ? ITEM_MACRO_RUSH_SELECT_IN
                                                                            : ITEM_MACRO_RUSH_SELECT_OUT)
               : -1;
    if (entry < 0 || entry >= TAG_COUNT) return;
    if (Chara* model = chara->getChara()) model->clearMotionQueue();
    commonSkill(entry, chara, false, true);
}

bool programSkill(std::int32_t btlId, std::int32_t skillPosition, std::int32_t ignored, const char* path) {
    (void)ignored;
    BtlChara* chara = macroBattleRunning() ? BtlCharaServices::get().getBC(btlId) : nullptr;
    if (!chara) return false;
    const std::int32_t skillTag = chara->getSkill(skillPosition);
    bool extra = false;
    for (std::int32_t party = 0; party < 10 && !extra; ++party) {
        const PartyExtraSkillData* row = PartyDataManager::getExtraSkillData(party);
        extra = row && row->extraSkill != -1 && row->extraSkill == skillTag;
    }
    if (!extra) return false;
    BtlCharaMgr* mgr = chara->getBattle() ? chara->getBattle()->getCharaMgr() : nullptr;
    BtlChara* slot3 = mgr ? mgr->getPartyAtPosition(3) : nullptr;
    if (!slot3) gamediag::assertion("BtlExecMacro", 0, "BtlExecMacro::programSkill");
    BtlCharaServices::get().setRefChara(10002, slot3);
    if (slot3) slot3->setDisp(false);
    chara->setDisp(true);
    skill(chara->getBtlCharaType(), chara->getCharaIndex(), skillPosition, chara->getMonsterIndex(), path, true);
    return true;
}

void coreDriveEnterMacro() {
    if (!GameModeManager::getActive()) return;
    BtlChara* actor = BtlCharaServices::get().getBCByRefId(kPresentActorRef);
    if (!actor || !actor->isParty()) return;
    const std::int32_t party = actor->getCharaIndex();
    const BtlXml* xml = BtlXml::peekInstance();
    const std::int32_t entry =
        party >= 0 && party <= 9 && xml ? xml->getPartyItemUseMacro(party, ITEM_MACRO_USE_CORE_DRIVE) : -1;
    if (entry == -1) {
        gamediag::assertion("BtlExecMacro", 0, "BtlExecMacro::coreDriveEnterMacro");
        return;
    }
    commonSkill(entry, nullptr, true, true);
}

void coreDriveDamageMacro(std::int32_t coreDrive) {
    if (!PartyDataManager::getCoreDriveData(coreDrive)) {
        gamediag::assertion("BtlExecMacro", 0, "BtlExecMacro::coreDriveDamageMacro");
        return;
    }
    const char* macro = SkillUtil::getMacro(PartyDataManager::getSpSkillTag(coreDrive));
    if (macro && *macro && checkEventFile(macro)) {
        execFile(macro, false, false);
        return;
    }
    execFile(checkEventFile(kMarkerFile) ? kMarkerFile : kTestFile, false, true);
}

}  // namespace BtlExecMacro
