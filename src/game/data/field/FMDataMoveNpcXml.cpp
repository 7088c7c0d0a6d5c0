#include "game/data/field/FMDataMoveNpcXml.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/GameDiag.h"
#include "game/data/XmlLoader.h"
#include "game/data/field/FMSwitchColumns.h"

namespace {

using brisal::QVXmlLoader;

FMDataMoveNpcXml* g_fmDataMoveNpcXmlInstance = nullptr;

using fmswitch::kSkyColumns;
using fmswitch::kTimeColumns;
constexpr const char* kParseFunction = "FMDataMoveNpcXml::parseMoveNpcData";

struct MoveNpcRow {
    std::string map;
    std::string chara;
    std::string move;
    std::int32_t idx = 0;
    std::int32_t time[kTimeColumns] = {};
    std::int32_t sky[kSkyColumns] = {};
};

void reportParse(int line) { gamediag::assertion("FMDataMoveNpcXml", line, kParseFunction); }

}  // namespace

FMDataMoveNpcXml* FMDataMoveNpcXml::getInstance() {
    if (!g_fmDataMoveNpcXmlInstance) g_fmDataMoveNpcXmlInstance = new FMDataMoveNpcXml();
    return g_fmDataMoveNpcXmlInstance;
}

void FMDataMoveNpcXml::deleteInstance() {
    delete g_fmDataMoveNpcXmlInstance;
    g_fmDataMoveNpcXmlInstance = nullptr;
}

void FMDataMoveNpcXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepMoveNpc, [] { return getInstance()->load(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseMoveNpc, &deleteInstance);
}

FMDataMoveNpcXml::FMDataMoveNpcXml() : loader(new FileXmlLoader()) {}

FMDataMoveNpcXml::~FMDataMoveNpcXml() {
    delete loader;
    loader = nullptr;
}

bool FMDataMoveNpcXml::load() { return readXml() && parseMoveNpcData(); }

bool FMDataMoveNpcXml::readXml() {
    FileXmlLoader& l = *loader;
    l.reset();
    l.addColumn(QVXmlLoader::kColumnString, offsetof(MoveNpcRow, map), "map");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(MoveNpcRow, chara), "chara");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(MoveNpcRow, move), "move");
    l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(MoveNpcRow, idx), "idx");
    fmswitch::addColumns(l, offsetof(MoveNpcRow, time), offsetof(MoveNpcRow, sky));
    return l.readFileV(kPath);
}

bool FMDataMoveNpcXml::parseMoveNpcData() {
    moveNpcs.clear();
    std::vector<MoveNpcRow> rows;
    const bool parsed = loader->parseBuffer<MoveNpcRow>(rows);
    loader->release();
    if (!parsed) return false;
    if (rows.size() != kEntryCount) reportParse(__LINE__);
    if (rows.size() > kEntryCount) {
        gamediag::print("FMDataMoveNpcXml: %s has %zu rows, the table holds %zu; not loaded\n", kPath,
                        rows.size(), kEntryCount);
        return false;
    }

    moveNpcs.assign(kEntryCount, MoveNpcData{});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MoveNpcRow& r = rows[i];
        MoveNpcData& d = moveNpcs[i];
        d.fieldMap = static_cast<std::uint32_t>(convertTagName::convertFieldMap(r.map.c_str()));
        d.chara = static_cast<std::uint32_t>(convertTagName::convertChara(r.chara.c_str()));
        d.moveData = static_cast<std::uint32_t>(convertTagName::convertFmNpcMoveData(r.move.c_str()));
        d.idx = r.idx;
        d.timeMask = fmswitch::mask(r.time, kTimeColumns);
        d.skyMask = fmswitch::mask(r.sky, kSkyColumns);
        if (d.fieldMap == 0xFFFFFFFFu) reportParse(__LINE__);
        if (d.chara == 0xFFFFFFFFu) reportParse(__LINE__);
        if (d.moveData == 0xFFFFFFFFu) reportParse(__LINE__);
        if (d.idx == -1) reportParse(__LINE__);
    }
    return true;
}
