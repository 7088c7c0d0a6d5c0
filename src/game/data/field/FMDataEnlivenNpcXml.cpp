#include "game/data/field/FMDataEnlivenNpcXml.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/GameDiag.h"
#include "game/data/XmlLoader.h"
#include "game/data/field/FMSwitchColumns.h"
#include "game/data/field/PrefixedTagConversions.h"

namespace {

using brisal::QVXmlLoader;

FMDataEnlivenNpcXml* g_fmDataEnlivenNpcXmlInstance = nullptr;

using fmswitch::kSkyColumns;
using fmswitch::kTimeColumns;

struct EnlivenRow {
    std::string map;
    std::string chara;
    float gx = 0, gy = 0, gz = 0;
    float rad = 0;
    std::int32_t time[kTimeColumns] = {};
    std::int32_t sky[kSkyColumns] = {};
    float outSpd = 0, inSpd = 0, waitTime = 0, range = 0, chaseRange = 0;
    std::string aiWait, aiMove, aiTracking, aiEscape;
    float viewRound = 0, viewAngle = 0;
};

std::int32_t convertThink(const std::string& text) {
    return convertPrefixedTag("FM_NPC_THINK_", text, &convertTagName::convertFmNpcThink);
}

}  // namespace

FMDataEnlivenNpcXml* FMDataEnlivenNpcXml::getInstance() {
    if (!g_fmDataEnlivenNpcXmlInstance) g_fmDataEnlivenNpcXmlInstance = new FMDataEnlivenNpcXml();
    return g_fmDataEnlivenNpcXmlInstance;
}

void FMDataEnlivenNpcXml::deleteInstance() {
    delete g_fmDataEnlivenNpcXmlInstance;
    g_fmDataEnlivenNpcXmlInstance = nullptr;
}

void FMDataEnlivenNpcXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepEnlivenNpc, [] { return getInstance()->load(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseEnlivenNpc, &deleteInstance);
}

FMDataEnlivenNpcXml::FMDataEnlivenNpcXml() : loader(new FileXmlLoader()) {}

FMDataEnlivenNpcXml::~FMDataEnlivenNpcXml() {
    delete loader;
    loader = nullptr;
}

bool FMDataEnlivenNpcXml::load() { return read() && parseEnlivenNpcData(); }

bool FMDataEnlivenNpcXml::read() {
    FileXmlLoader& l = *loader;
    l.reset();
    l.addColumn(QVXmlLoader::kColumnString, offsetof(EnlivenRow, map), "map");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(EnlivenRow, chara), "chara");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(EnlivenRow, gx), "gx");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(EnlivenRow, gy), "gy");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(EnlivenRow, gz), "gz");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(EnlivenRow, rad), "rad");
    fmswitch::addColumns(l, offsetof(EnlivenRow, time), offsetof(EnlivenRow, sky));
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(EnlivenRow, outSpd), "outSpd");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(EnlivenRow, inSpd), "inSpd");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(EnlivenRow, waitTime), "waitTime");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(EnlivenRow, range), "range");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(EnlivenRow, chaseRange), "chase_range");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(EnlivenRow, aiWait), "ai_wait");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(EnlivenRow, aiMove), "ai_move");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(EnlivenRow, aiTracking), "ai_tracking");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(EnlivenRow, aiEscape), "ai_escape");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(EnlivenRow, viewRound), "view_round");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(EnlivenRow, viewAngle), "view_angle");
    return l.readFileV(kPath);
}

bool FMDataEnlivenNpcXml::parseEnlivenNpcData() {
    records.clear();
    std::vector<EnlivenRow> rows;
    const bool parsed = loader->parseBuffer<EnlivenRow>(rows);
    loader->release();
    if (!parsed) return false;
    if (rows.size() != kRecordCount)
        gamediag::assertion("FMDataEnlivenNpcXml", 171, "FMDataEnlivenNpcXml::parseEnlivenNpcData");
    if (rows.size() > kRecordCount) {
        gamediag::print("FMDataEnlivenNpcXml: %s has %zu rows, the table holds %zu; not loaded\n", kPath,
                        rows.size(), kRecordCount);
        return false;
    }

    records.assign(kRecordCount, EnlivenNpcData{});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const EnlivenRow& r = rows[i];
        EnlivenNpcData& d = records[i];
        d.map = convertTagName::convertFieldMap(r.map.c_str());
        d.chara = convertTagName::convertChara(r.chara.c_str());
        d.pos = Vector4{r.gx, r.gy, r.gz, 0.0f};
        d.rad = r.rad;
        d.timeMask = fmswitch::mask(r.time, kTimeColumns);
        d.skyMask = fmswitch::mask(r.sky, kSkyColumns);
        d.outSpd = r.outSpd;
        d.inSpd = r.inSpd;
        d.waitTime = r.waitTime;
        d.range = r.range;
        d.chaseRange = r.chaseRange;
        d.aiWait = convertThink(r.aiWait);
        d.aiMove = convertThink(r.aiMove);
        d.aiTracking = convertThink(r.aiTracking);
        d.aiEscape = convertThink(r.aiEscape);
        d.viewRound = r.viewRound;
        d.viewAngle = r.viewAngle;
    }
    return true;
}
