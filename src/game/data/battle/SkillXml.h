// The battle data of every skill and of the effects skills apply: 447 skills,
// 73 act lists, 69 battle statuses with up to three parameter blocks, 56
// tactics-level act sets and per-skill status durations. Five files under
// "Saves/skill/", loaded at once in one boot step.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One act: an effect with two value ranges.
struct EffectValueRange {
    std::int32_t act;
    std::int32_t att;
    std::int32_t min0;
    std::int32_t max0;
    std::int32_t min1;
    std::int32_t max1;

    // A random value of range 0 or 1, both bounds included; 0 for an empty
    // record (act all ones) or any other range.
    std::int32_t getRandomValue(std::int32_t range) const;
};

class SkillXml {
public:
    static constexpr const char* kSkillPath = "Saves/skill/skill_data.xml";
    static constexpr const char* kActListPath = "Saves/skill/act_list_data.xml";
    static constexpr const char* kStatusPath = "Saves/skill/status_data.xml";
    static constexpr const char* kTacticsPath = "Saves/skill/tactics_lv_add_act_data.xml";
    static constexpr const char* kStatusTimePath = "Saves/skill/status_time_skill.xml";
    static constexpr std::size_t kStatusCount = 69;
    static constexpr std::int32_t kSkillCount = 447;

    struct SkillData {
        std::int32_t nameStrId;
        std::int32_t target;
        std::int32_t icon;
        std::int32_t cost;
        std::int32_t wt;
        std::int32_t charge;
        std::int32_t breakValue;
        std::int32_t knockback;
        float addCc;
        bool shared;
        std::int32_t distance;
        std::int32_t range;
        std::int32_t se;
        std::int32_t hitCheck;
        bool common;
        std::int32_t baseAtt;
        EffectValueRange acts[2];
        std::int32_t tlvAddAct;
        std::int32_t commentStrId;
        std::string macro;
    };

    struct ActListData {
        EffectValueRange acts[5];
    };

    struct StatusParam {
        std::int32_t prm1 = 0;
        std::int32_t prm2 = 0;
        std::int32_t icon = -1;
        std::int32_t buffTextStrId = -1;
        std::int32_t buffNameStrId = -1;
    };

    struct StatusData {
        std::int32_t group = -1;
        std::int32_t second = 0;
        bool permanence = false;
        std::int32_t timing = -1;
        bool multiParam = false;
        StatusParam params[3];
    };

    struct TacticsLvAddActData {
        std::int32_t startTlv;
        std::int32_t endTlv;
        EffectValueRange acts[5];
    };

    struct SkillStatusTimeData {
        std::int32_t status[3];
        std::int32_t time[3];
    };

    static SkillXml* getInstance();  // created on first use
    static void createInstance();
    static SkillXml* peekInstance();
    static void destroyInstance();
    static void registerLoadStep();

    bool loadAll();
    bool loadSkillData();
    bool loadActListData();
    bool loadStatusData();
    bool loadTacticsLvAddActData();
    bool loadSkillStatusTimeData();

    const SkillData* getSkillData(std::int32_t i) const;
    const ActListData* getActListData(std::int32_t i) const;
    const StatusData* getStatusData(std::int32_t i) const;
    const TacticsLvAddActData* getTacticsLvAddActData(std::int32_t i) const;
    const SkillStatusTimeData* getSkillStatusTimeData(std::int32_t skill) const;

    std::vector<SkillData> skills;
    std::vector<ActListData> actLists;
    std::vector<StatusData> statuses;
    std::vector<TacticsLvAddActData> tacticsLvAddActs;
    std::map<std::int32_t, SkillStatusTimeData> skillStatusTimes;
};
