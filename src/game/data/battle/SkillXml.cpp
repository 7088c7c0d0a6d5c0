#include "game/data/battle/SkillXml.h"

#include <cstddef>
#include <cstdio>

#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/GameDiag.h"
#include "game/data/TextData.h"
#include "game/data/XmlLoader.h"

namespace {

using brisal::QVXmlLoader;
using namespace convertTagName;

SkillXml* g_skillXmlInstance = nullptr;
constexpr auto S = QVXmlLoader::kColumnString;

struct ActText {
    std::string act, att, min0, max0, min1, max1;
};

EffectValueRange convertAct(const ActText& t) {
    return {convertTagName::convertAct(t.act.c_str()), convertAtt(t.att.c_str()), convertAutoRecog(t.min0.c_str()),
            convertAutoRecog(t.max0.c_str()), convertAutoRecog(t.min1.c_str()), convertAutoRecog(t.max1.c_str())};
}

// The six attributes of act n; act lists name the attribute before the act.
void addActColumns(FileXmlLoader& l, std::size_t base, int n, bool attFirst) {
    char name[32];
    auto add = [&](std::size_t field, const char* format) {
        std::snprintf(name, sizeof name, format, n, n);
        l.addColumn(S, base + field, name);
    };
    if (attFirst) {
        add(offsetof(ActText, att), "att_tag_%d");
        add(offsetof(ActText, act), "act_tag_%d");
    } else {
        add(offsetof(ActText, act), "act_tag_%d");
        add(offsetof(ActText, att), "att_tag_%d");
    }
    add(offsetof(ActText, min0), "param_min_%d_0");
    add(offsetof(ActText, max0), "param_max_%d_0");
    add(offsetof(ActText, min1), "param_min_%d_1");
    add(offsetof(ActText, max1), "param_max_%d_1");
}

struct SkillXmlSkillRow {
    std::string target, distance, range, se, hitCheck, nameId, comment;
    std::int32_t wt = 0, charge = 0, cost = 0, breakValue = 0, knockback = 0;
    float addCc = 0;
    bool shared = false;
    std::int32_t icon = 0;
    bool common = false;
    std::string macro, baseAtt, tlvAddAct;
    ActText acts[2];
};

struct ActListRow {
    ActText acts[5];
};

struct SkillXmlStatusRow {
    std::string status, group;
    std::int32_t second = -1;
    bool permanence = false;
    std::int32_t timing = -1, prm1 = 0, prm2 = 0;
    std::string icon, buffText, buffName;
};

struct TacticsRow {
    std::int32_t startTlv = -1, endTlv = -1;
    ActText acts[5];
};

struct StatusTimeRow {
    std::string skill;
    std::string status[3];
    std::int32_t time[3] = {};
};

// Reads one encoded file into rows; false leaves the table as it was.
template <class Row>
bool skillXmlReadRows(const char* path, void (*columns)(FileXmlLoader&), std::vector<Row>& rows) {
    FileXmlLoader loader;
    loader.reset();
    columns(loader);
    if (!loader.getDatasE<Row>(path, rows, FileXmlLoader::kDefaultSizeHint)) return false;
    loader.release();
    return true;
}

template <class T>
const T* skillAt(const std::vector<T>& v, std::int32_t i) {
    return i < 0 || std::size_t(i) >= v.size() ? nullptr : &v[std::size_t(i)];
}

}  // namespace

SkillXml* SkillXml::getInstance() {
    createInstance();
    return g_skillXmlInstance;
}
void SkillXml::createInstance() {
    if (!g_skillXmlInstance) g_skillXmlInstance = new SkillXml();
}
SkillXml* SkillXml::peekInstance() { return g_skillXmlInstance; }
void SkillXml::destroyInstance() {
    delete g_skillXmlInstance;
    g_skillXmlInstance = nullptr;
}

void SkillXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepSkill, [] { return getInstance()->loadAll(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseSkill, &destroyInstance);
}

bool SkillXml::loadAll() {
    return loadSkillData() && loadActListData() && loadStatusData() && loadTacticsLvAddActData() &&
           loadSkillStatusTimeData();
}

bool SkillXml::loadSkillData() {
    std::vector<SkillXmlSkillRow> rows;
    const bool read = skillXmlReadRows<SkillXmlSkillRow>(kSkillPath, [](FileXmlLoader& l) {
        constexpr auto I = QVXmlLoader::kColumnInt;
        l.addColumn(S, offsetof(SkillXmlSkillRow, target), "target");
        l.addColumn(S, offsetof(SkillXmlSkillRow, distance), "distance");
        l.addColumn(S, offsetof(SkillXmlSkillRow, range), "range");
        l.addColumn(S, offsetof(SkillXmlSkillRow, se), "se");
        l.addColumn(S, offsetof(SkillXmlSkillRow, hitCheck), "hit_check");
        l.addColumn(S, offsetof(SkillXmlSkillRow, nameId), "name_id");
        l.addColumn(S, offsetof(SkillXmlSkillRow, comment), "comment");
        l.addColumn(I, offsetof(SkillXmlSkillRow, wt), "wt");
        l.addColumn(I, offsetof(SkillXmlSkillRow, charge), "charge");
        l.addColumn(I, offsetof(SkillXmlSkillRow, cost), "cost");
        l.addColumn(I, offsetof(SkillXmlSkillRow, breakValue), "break");
        l.addColumn(I, offsetof(SkillXmlSkillRow, knockback), "knockback");
        l.addColumn(QVXmlLoader::kColumnFloat, offsetof(SkillXmlSkillRow, addCc), "add_cc");
        l.addColumn(QVXmlLoader::kColumnBool, offsetof(SkillXmlSkillRow, shared), "shared");
        l.addColumn(I, offsetof(SkillXmlSkillRow, icon), "icon");
        l.addColumn(QVXmlLoader::kColumnBool, offsetof(SkillXmlSkillRow, common), "common");
        l.addColumn(S, offsetof(SkillXmlSkillRow, macro), "macro");
        l.addColumn(S, offsetof(SkillXmlSkillRow, baseAtt), "base_att");
        l.addColumn(S, offsetof(SkillXmlSkillRow, tlvAddAct), "tlv_add_act");
        for (int n = 0; n < 2; ++n) addActColumns(l, offsetof(SkillXmlSkillRow, acts) + sizeof(ActText) * std::size_t(n), n, false);
    }, rows);
    if (!read) return false;
    skills.clear();
    skills.resize(rows.size(), SkillData{});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SkillXmlSkillRow& r = rows[i];
        SkillData& d = skills[i];
        d.nameStrId = getStrId(r.nameId.c_str());
        d.target = convertSkillTarget(r.target.c_str());
        d.icon = r.icon;
        d.cost = r.cost;
        d.wt = r.wt;
        d.charge = r.charge;
        d.breakValue = r.breakValue;
        d.knockback = r.knockback;
        d.addCc = r.addCc;
        d.shared = r.shared;
        d.distance = convertSkillDistance(r.distance.c_str());
        d.range = convertRange(r.range.c_str());
        d.se = convertSe(r.se.c_str());
        d.hitCheck = convertActHitCheck(r.hitCheck.c_str());
        d.common = r.common;
        d.baseAtt = convertAtt(r.baseAtt.c_str());
        for (int n = 0; n < 2; ++n) d.acts[n] = convertAct(r.acts[n]);
        d.tlvAddAct = convertTacticsLvAddAct(r.tlvAddAct.c_str());
        d.commentStrId = getStrId(r.comment.c_str());
        d.macro = r.macro;
    }
    return true;
}

bool SkillXml::loadActListData() {
    std::vector<ActListRow> rows;
    const bool read = skillXmlReadRows<ActListRow>(kActListPath, [](FileXmlLoader& l) {
        for (int n = 0; n < 5; ++n) addActColumns(l, offsetof(ActListRow, acts) + sizeof(ActText) * std::size_t(n), n, true);
    }, rows);
    if (!read) return false;
    actLists.assign(rows.size(), ActListData{});
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (int n = 0; n < 5; ++n) actLists[i].acts[n] = convertAct(rows[i].acts[n]);
    return true;
}

bool SkillXml::loadStatusData() {
    std::vector<SkillXmlStatusRow> rows;
    const bool read = skillXmlReadRows<SkillXmlStatusRow>(kStatusPath, [](FileXmlLoader& l) {
        l.addColumn(S, offsetof(SkillXmlStatusRow, status), "status_tag");
        l.addColumn(S, offsetof(SkillXmlStatusRow, group), "group_tag");
        l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(SkillXmlStatusRow, second), "second");
        l.addColumn(QVXmlLoader::kColumnBool, offsetof(SkillXmlStatusRow, permanence), "permanence");
        l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(SkillXmlStatusRow, timing), "timing");
        l.addColumn(QVXmlLoader::kColumnInt, offsetof(SkillXmlStatusRow, prm1), "prm1");
        l.addColumn(QVXmlLoader::kColumnInt, offsetof(SkillXmlStatusRow, prm2), "prm2");
        l.addColumn(S, offsetof(SkillXmlStatusRow, icon), "icon_tag");
        l.addColumn(S, offsetof(SkillXmlStatusRow, buffText), "buff_text");
        l.addColumn(S, offsetof(SkillXmlStatusRow, buffName), "buff_name");
    }, rows);
    if (!read) return false;
    statuses.assign(kStatusCount, StatusData{});
    std::int32_t active = -1;
    int k = 0;
    for (const SkillXmlStatusRow& row : rows) {
        const std::int32_t s = convertBtlSt(row.status.c_str());
        if (static_cast<std::uint32_t>(s) < kStatusCount) {
            active = s;
            k = 0;
        } else {
            ++k;
        }
        if (active == -1) continue;
        if (k >= 3) {
            gamediag::assertion("Src\\SkillXml", 450, "SkillXml::loadStatusData");
            continue;
        }
        StatusData& r = statuses[std::size_t(active)];
        if (k == 0) {
            r.group = convertBtlStGroup(row.group.c_str());
            r.second = row.second;
            r.permanence = row.permanence;
            r.timing = row.timing;
        } else {
            r.multiParam = true;
        }
        r.params[k] = {row.prm1, row.prm2, convertStatusIcon(row.icon.c_str()), getStrId(row.buffText.c_str()),
                       getStrId(row.buffName.c_str())};
    }
    return true;
}

bool SkillXml::loadTacticsLvAddActData() {
    std::vector<TacticsRow> rows;
    const bool read = skillXmlReadRows<TacticsRow>(kTacticsPath, [](FileXmlLoader& l) {
        l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(TacticsRow, startTlv), "start_tlv");
        l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(TacticsRow, endTlv), "end_tlv");
        for (int n = 0; n < 5; ++n) addActColumns(l, offsetof(TacticsRow, acts) + sizeof(ActText) * std::size_t(n), n, true);
    }, rows);
    if (!read) return false;
    tacticsLvAddActs.assign(rows.size(), TacticsLvAddActData{});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        tacticsLvAddActs[i].startTlv = rows[i].startTlv;
        tacticsLvAddActs[i].endTlv = rows[i].endTlv;
        for (int n = 0; n < 5; ++n) tacticsLvAddActs[i].acts[n] = convertAct(rows[i].acts[n]);
    }
    return true;
}

bool SkillXml::loadSkillStatusTimeData() {
    std::vector<StatusTimeRow> rows;
    const bool read = skillXmlReadRows<StatusTimeRow>(kStatusTimePath, [](FileXmlLoader& l) {
        l.addColumn(S, offsetof(StatusTimeRow, skill), "skill_tag");
        for (int n = 0; n < 3; ++n) {
            char name[32];
            std::snprintf(name, sizeof name, "status_tag_%02d", n);
            l.addColumn(S, offsetof(StatusTimeRow, status) + sizeof(std::string) * std::size_t(n), name);
            std::snprintf(name, sizeof name, "status_time_%02d", n);
            l.addColumn(QVXmlLoader::kColumnInt, offsetof(StatusTimeRow, time) + 4 * std::size_t(n), name);
        }
    }, rows);
    if (!read) return false;
    skillStatusTimes.clear();
    for (const StatusTimeRow& row : rows) {
        const std::int32_t skill = convertSkill(row.skill.c_str());
        if (static_cast<std::uint32_t>(skill) >= std::uint32_t(kSkillCount)) {
            gamediag::assertion("Src\\SkillXml", 583, "SkillXml::loadSkillStatusTimeData");
            continue;
        }
        if (skillStatusTimes.count(skill)) {
            gamediag::assertion("Src\\SkillXml", 587, "SkillXml::loadSkillStatusTimeData");
            continue;
        }
        SkillStatusTimeData d{};
        for (int n = 0; n < 3; ++n) {
            d.status[n] = convertBtlSt(row.status[n].c_str());
            d.time[n] = row.time[n];
        }
        skillStatusTimes.emplace(skill, d);
    }
    return true;
}

const SkillXml::SkillData* SkillXml::getSkillData(std::int32_t i) const { return skillAt(skills, i); }
const SkillXml::ActListData* SkillXml::getActListData(std::int32_t i) const { return skillAt(actLists, i); }
const SkillXml::StatusData* SkillXml::getStatusData(std::int32_t i) const { return skillAt(statuses, i); }
const SkillXml::TacticsLvAddActData* SkillXml::getTacticsLvAddActData(std::int32_t i) const {
    return skillAt(tacticsLvAddActs, i);
}
const SkillXml::SkillStatusTimeData* SkillXml::getSkillStatusTimeData(std::int32_t skill) const {
    if (static_cast<std::uint32_t>(skill) >= std::uint32_t(kSkillCount)) return nullptr;
    auto it = skillStatusTimes.find(skill);
    return it == skillStatusTimes.end() ? nullptr : &it->second;
}
