// Field enemies shown as walking symbols: the enemy symbol records (model,
// speeds, ranges, behaviours) and, per field map, the placements of symbol
// groups with their times, weathers, event windows, quests and encounter
// groups. FMDataEnemyManager carries the queries the field code calls.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "framework/core/QVSingleton.h"

namespace brisal {
class QVXMLDocument;
}

struct EnemySymbolData {
    std::int32_t chara = -1;
    float sizeRate = 0.0f;
    bool boss = false;
    float outSpeed = 0.0f;
    float inSpeed = 0.0f;
    float waitTime = 0.0f;
    std::int32_t waitMotion = 0;
    float patrolRange = 0.0f;
    float chaseRange = 0.0f;
    std::int32_t thinkWait = -1;
    std::int32_t thinkMove = -1;
    std::int32_t thinkTracking = -1;
    std::int32_t thinkEscape = -1;
    float viewRound = 0.0f;
    float viewAngle = 0.0f;
    std::int32_t escapeLevel = 0;
};

struct SymbolGroupData {
    std::int32_t symbolGroup = -1;
    std::int32_t enemySymbol = -1;
    std::int32_t encountGroup[5] = {-1, -1, -1, -1, -1};  // per time of day
    std::int32_t startEvent = -1;
    std::int32_t endEvent = -1;
    std::int32_t exceptEvent = -1;
    std::int32_t normalQuest = -1;
    std::int32_t boardQuest = -1;
    std::int32_t memoryPiece = -1;
    std::int32_t defeatEvent = -1;
    float position[3] = {};
    std::int32_t rate = 0;  // percent
    std::int32_t gimmickId = 0;
    float heading = 0.0f;
    std::uint32_t timeFlags = 0;     // bit per time of day 0..4
    std::uint32_t weatherFlags = 0;  // bit per weather 0..5
};

class FMDataEnemyManager : public brisal::QVSingleton<FMDataEnemyManager> {
public:
    // The field's sky state as the weather test needs it: false while no sky
    // manager exists (then every weather passes), else the present sky index
    // (-1 when none is set).
    using SkyIndexQuery = bool (*)(std::int32_t* skyIndex);
    static void setSkyIndexQuery(SkyIndexQuery query);

    ~FMDataEnemyManager() override;
    virtual void onUpdate() {}
    virtual void onDraw() {}

    static const EnemySymbolData* getEnemySymbolData(std::int32_t symbol);
    // Appends the placements of a field map active at a time of day. Times
    // outside 0..4 and an unset sky (with the weather check) select none.
    static void getSymbolGroupList(std::int32_t fieldMap, std::int32_t time, bool checkWeather, bool checkEvent,
                                   bool checkQuest, std::vector<const SymbolGroupData*>& out);
    // Appends the field map's encounter groups, then sorts the whole list and
    // removes duplicates.
    static void getEncountGroupList(std::int32_t fieldMap, std::vector<std::int32_t>& out);
    static bool isSymbolEventOpen(const SymbolGroupData& placement);
};

class FMDataEnemyXml {
public:
    static constexpr const char* kSymbolGroupPath = "Saves/FieldMap/charaenemy/charaenemy_sg_data.xml";
    static constexpr const char* kEnemySymbolPath = "Saves/FieldMap/charaenemy/charaenemy_e_data.xml";
    static constexpr std::uint32_t kFieldMapCount = 353;
    static constexpr std::size_t kEnemySymbolCount = 286;

    static FMDataEnemyXml* createInstance();
    static FMDataEnemyXml* getInstance();  // without creating
    static void deleteInstance();
    static void registerLoadStep();

    FMDataEnemyXml();
    ~FMDataEnemyXml();
    FMDataEnemyXml(const FMDataEnemyXml&) = delete;
    FMDataEnemyXml& operator=(const FMDataEnemyXml&) = delete;

    bool load();
    bool loadSymbolGroupXml();
    bool loadEnemySymbolXml();

    // Null, with an assertion, for 353 and above.
    const std::vector<SymbolGroupData>* getSymbolGroupData(std::uint32_t fieldMap) const;

    std::vector<EnemySymbolData> enemySymbols;

private:
    bool parseSymbolGroupXml();
    bool parseEnemySymbolXml();

    std::unordered_map<std::int32_t, std::vector<SymbolGroupData>> symbolGroups_;
    std::unique_ptr<brisal::QVXMLDocument> document_;
    std::unique_ptr<FMDataEnemyManager> manager_;
};
