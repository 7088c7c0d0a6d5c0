#include "game/data/field/FMDataEnemyXml.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/xml/QVXMLDocument.h"
#include "game/data/ConvertTagName.h"
#include "game/data/GameDiag.h"
#include "game/data/XmlLoader.h"
#include "game/data/field/PrefixedTagConversions.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataQuest.h"

namespace {

FMDataEnemyXml* g_fmDataEnemyXmlInstance = nullptr;
FMDataEnemyManager::SkyIndexQuery g_skyQuery = nullptr;

constexpr std::int32_t kTimeCount = 5;
constexpr std::int32_t kWeatherCount = 6;
constexpr std::int8_t kQuestStateDone = 3;
const char* const kTimeAttributes[kTimeCount] = {"morning", "noon", "evening", "night", "midnight"};
const char* const kWeatherAttributes[kWeatherCount] = {"sunny", "cloudy", "rain", "heavy_rain", "after_rain", "mist"};

const char* text(const tinyxml2::XMLElement* e, const char* name) {
    const char* t = e->Attribute(name);
    return t ? t : "";
}
std::int32_t fmDataEnemyXmlIntAttr(const tinyxml2::XMLElement* e, const char* name) { return std::atoi(text(e, name)); }
float floatAttr(const tinyxml2::XMLElement* e, const char* name) { return float(std::atof(text(e, name))); }
std::int32_t prefixed(const tinyxml2::XMLElement* e, const char* name, const char* prefix,
                      std::int32_t (*lookup)(const char*)) {
    return convertPrefixedTag(prefix, text(e, name), lookup);
}

EnemySymbolData readEnemySymbol(const tinyxml2::XMLElement* e) {
    using namespace convertTagName;
    EnemySymbolData d;
    d.chara = prefixed(e, "CharaTag", "CHARA_", &convertChara);
    d.sizeRate = floatAttr(e, "SizeRate");
    d.boss = fmDataEnemyXmlIntAttr(e, "bossFlg") == 1;
    d.outSpeed = floatAttr(e, "Out_spd");
    d.inSpeed = floatAttr(e, "In_spd");
    d.waitTime = floatAttr(e, "WaitTime");
    d.waitMotion = fmDataEnemyXmlIntAttr(e, "waitMotion");
    d.patrolRange = floatAttr(e, "patrol_range");
    d.chaseRange = floatAttr(e, "chase_range");
    d.thinkWait = prefixed(e, "ai_wait", "FM_ENEMY_THINK_", &convertFmEnemyThink);
    d.thinkMove = prefixed(e, "ai_move", "FM_ENEMY_THINK_", &convertFmEnemyThink);
    d.thinkTracking = prefixed(e, "ai_tracking", "FM_ENEMY_THINK_", &convertFmEnemyThink);
    d.thinkEscape = prefixed(e, "ai_escape", "FM_ENEMY_THINK_", &convertFmEnemyThink);
    d.viewRound = floatAttr(e, "view_round");
    d.viewAngle = floatAttr(e, "view_angle");
    d.escapeLevel = fmDataEnemyXmlIntAttr(e, "escape_lv");
    return d;
}

SymbolGroupData readPlacement(const tinyxml2::XMLElement* e) {
    using namespace convertTagName;
    SymbolGroupData d;
    d.symbolGroup = prefixed(e, "symbol_group_tag", "SYMBOL_GROUP_", &convertSymbolGroup);
    d.enemySymbol = prefixed(e, "enemy_symbol_tag", "ENEMY_SYMBOL_", &convertEnemySymbol);
    for (int i = 0; i < 5; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "encount_group_%02d", i);
        d.encountGroup[i] = prefixed(e, name, "ENCOUNT_GROUP_", &convertEncountGroup);
    }
    d.startEvent = prefixed(e, "ev_start", "EVENT_", &convertEvent);
    d.endEvent = prefixed(e, "ev_end", "EVENT_", &convertEvent);
    d.exceptEvent = prefixed(e, "ev_except", "EVENT_", &convertEvent);
    const char* quest = text(e, "quest_tag");
    if (std::strstr(quest, "BOARD"))
        d.boardQuest = convertBoardQuestBattle(quest);
    else
        d.normalQuest = convertNormalQuestBattle(quest);
    d.memoryPiece = prefixed(e, "memory_piece", "MEMORY_PIECE_", &convertMemoryPiece);
    d.defeatEvent = prefixed(e, "defeatEv", "EVENT_", &convertEvent);
    d.position[0] = floatAttr(e, "gx");
    d.position[1] = floatAttr(e, "gy");
    d.position[2] = floatAttr(e, "gz");
    d.rate = fmDataEnemyXmlIntAttr(e, "nRate");
    d.gimmickId = fmDataEnemyXmlIntAttr(e, "gimmick_id");
    d.heading = floatAttr(e, "rad");
    for (int i = 0; i < kTimeCount; ++i)
        if (fmDataEnemyXmlIntAttr(e, kTimeAttributes[i]) == 1) d.timeFlags |= 1u << i;
    for (int i = 0; i < kWeatherCount; ++i)
        if (fmDataEnemyXmlIntAttr(e, kWeatherAttributes[i]) == 1) d.weatherFlags |= 1u << i;
    return d;
}

bool weatherPasses(const SymbolGroupData& p) {
    std::int32_t sky = -1;
    if (!g_skyQuery || !g_skyQuery(&sky)) return true;  // no sky manager: every weather
    if (sky < 0) return false;                         // no sky set: no weather selected
    const std::int32_t weather = sky % kWeatherCount;
    return (p.weatherFlags >> weather) & 1u;
}

bool questPasses(const SymbolGroupData& p) {
    if (p.normalQuest != -1)
        return UserDataQuest::isReceivedBtlQuest(p.normalQuest) &&
               UserDataQuest::getBtlQuestState(p.normalQuest) != kQuestStateDone;
    if (p.boardQuest != -1)
        return UserDataQuest::isReceivedBtlQuestOnBoard(p.boardQuest) &&
               UserDataQuest::getBtlQuestOnBoardState(p.boardQuest) != kQuestStateDone;
    return true;
}

}  // namespace

// ---- FMDataEnemyManager

void FMDataEnemyManager::setSkyIndexQuery(SkyIndexQuery query) { g_skyQuery = query; }

FMDataEnemyManager::~FMDataEnemyManager() = default;

const EnemySymbolData* FMDataEnemyManager::getEnemySymbolData(std::int32_t symbol) {
    const FMDataEnemyXml* table = FMDataEnemyXml::createInstance();
    if (symbol < 0 || std::size_t(symbol) >= table->enemySymbols.size()) return nullptr;
    return &table->enemySymbols[std::size_t(symbol)];
}

bool FMDataEnemyManager::isSymbolEventOpen(const SymbolGroupData& p) {
    return UserDataEvent::isEventWithin(p.startEvent, p.endEvent, false) &&
           UserDataEvent::getExecFlag(p.exceptEvent) == 0;
}

void FMDataEnemyManager::getSymbolGroupList(std::int32_t fieldMap, std::int32_t time, bool checkWeather,
                                            bool checkEvent, bool checkQuest,
                                            std::vector<const SymbolGroupData*>& out) {
    // Times -1 and 5 name no time-of-day flag, so they select nothing.
    if (time < 0 || time >= kTimeCount) return;
    const FMDataEnemyXml* table = FMDataEnemyXml::createInstance();
    if (std::uint32_t(fieldMap) >= FMDataEnemyXml::kFieldMapCount) return;
    const std::vector<SymbolGroupData>* list = table->getSymbolGroupData(std::uint32_t(fieldMap));
    if (!list) return;
    for (const SymbolGroupData& p : *list) {
        if (!((p.timeFlags >> time) & 1u)) continue;
        if (checkWeather && !weatherPasses(p)) continue;
        if (checkEvent && !isSymbolEventOpen(p)) continue;
        if (checkQuest && !questPasses(p)) continue;
        out.push_back(&p);
    }
}

void FMDataEnemyManager::getEncountGroupList(std::int32_t fieldMap, std::vector<std::int32_t>& out) {
    const FMDataEnemyXml* table = FMDataEnemyXml::createInstance();
    if (std::uint32_t(fieldMap) < FMDataEnemyXml::kFieldMapCount) {
        if (const std::vector<SymbolGroupData>* list = table->getSymbolGroupData(std::uint32_t(fieldMap)))
            for (const SymbolGroupData& p : *list) out.insert(out.end(), p.encountGroup, p.encountGroup + 5);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// ---- FMDataEnemyXml

FMDataEnemyXml* FMDataEnemyXml::createInstance() {
    if (!g_fmDataEnemyXmlInstance) g_fmDataEnemyXmlInstance = new FMDataEnemyXml();
    return g_fmDataEnemyXmlInstance;
}
FMDataEnemyXml* FMDataEnemyXml::getInstance() { return g_fmDataEnemyXmlInstance; }
void FMDataEnemyXml::deleteInstance() {
    delete g_fmDataEnemyXmlInstance;
    g_fmDataEnemyXmlInstance = nullptr;
}

void FMDataEnemyXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepFieldEnemy, [] { return createInstance()->load(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseFieldEnemy, &deleteInstance);
}

FMDataEnemyXml::FMDataEnemyXml()
    : symbolGroups_(8), document_(std::make_unique<brisal::QVXMLDocument>()),
      manager_(std::make_unique<FMDataEnemyManager>()) {}

FMDataEnemyXml::~FMDataEnemyXml() = default;

bool FMDataEnemyXml::load() { return loadSymbolGroupXml() && loadEnemySymbolXml(); }

bool FMDataEnemyXml::loadSymbolGroupXml() {
    symbolGroups_.clear();
    symbolGroups_.rehash(8);
    symbolGroups_.reserve(kFieldMapCount);
    for (std::int32_t m = 0; m < std::int32_t(kFieldMapCount); ++m) symbolGroups_[m];
    if (document_->loadFile(kSymbolGroupPath) != brisal::kXmlSuccess) return false;
    return parseSymbolGroupXml();
}

bool FMDataEnemyXml::parseSymbolGroupXml() {
    const tinyxml2::XMLElement* root = document_->FirstChildElement();
    if (!root) return false;
    for (const tinyxml2::XMLElement* g = root->FirstChildElement(); g; g = g->NextSiblingElement()) {
        const std::int32_t fieldMap = convertStrToFieldMap(g->Name());
        if (fieldMap == -1) continue;
        std::vector<SymbolGroupData>& list = symbolGroups_[fieldMap];
        for (const tinyxml2::XMLElement* p = g->FirstChildElement(); p; p = p->NextSiblingElement())
            list.push_back(readPlacement(p));
    }
    return true;
}

bool FMDataEnemyXml::loadEnemySymbolXml() {
    enemySymbols.clear();
    if (document_->loadFile(kEnemySymbolPath) != brisal::kXmlSuccess) return false;
    return parseEnemySymbolXml();
}

bool FMDataEnemyXml::parseEnemySymbolXml() {
    const tinyxml2::XMLElement* root = document_->FirstChildElement();
    if (!root) return false;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        enemySymbols.push_back(readEnemySymbol(e));
    if (enemySymbols.size() != kEnemySymbolCount)
        gamediag::superAssertion("Src\\FMDataEnemyXml", 327, "FMDataEnemyXml::parseEnemySymbolXml",
                                 "FIELDMAP_ENEMY_SYMBOL_DATA : The sizes of tag and data do not match");
    return true;
}

const std::vector<SymbolGroupData>* FMDataEnemyXml::getSymbolGroupData(std::uint32_t fieldMap) const {
    if (fieldMap >= kFieldMapCount) {
        gamediag::assertion("Src\\FMDataEnemyXml", 337, "FMDataEnemyXml::getSymbolGroupData");
        return nullptr;
    }
    auto it = symbolGroups_.find(std::int32_t(fieldMap));
    return it == symbolGroups_.end() ? nullptr : &it->second;
}
