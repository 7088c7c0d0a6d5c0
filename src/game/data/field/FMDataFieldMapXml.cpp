#include "game/data/field/FMDataFieldMapXml.h"

#include <cstddef>

#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/GameDiag.h"
#include "game/data/TextData.h"
#include "game/data/XmlLoader.h"
#include "game/data/field/ClusterBoxXml.h"
#include "game/data/field/PrefixedTagConversions.h"

namespace {

using brisal::QVXmlLoader;

FMDataFieldMapXml* g_fmDataFieldMapXmlInstance = nullptr;

// Switch columns of these tables count as set only at -1.
constexpr std::int32_t kFMDataFieldMapXmlSwitchOn = -1;

struct InfoRow {
    std::string fieldMapNameStrID;
    std::string dataFileName;
    float slopeDegree = 0;
    float spawnX = 0, spawnY = 0, spawnZ = 0;
    float spawnRotDegree = 0;
    std::int32_t switches[8] = {};
    std::int32_t mmSnapSize = 0, mmOffsetX = 0, mmOffsetY = 0;
    float mmScale = 0;
};

struct Info2Row {
    std::string areaTag;
    std::string mainBGM;
    std::string nightBGM;
    std::int32_t crossFade = 0;
    std::string defaultFootStep;
    std::string btlField;
    std::int32_t cameraEffNo = 0;
    float cameraEffIntensity = 0;
    std::int32_t tweet = 0;
    std::int32_t isRuin = 0;
    std::int32_t quaMin = 0, quaMax = 0, numMin = 0, numMax = 0;
    std::int32_t gradeMin = 0, gradeMax = 0, lvMin = 0, lvMax = 0;
};

struct AreaRow {
    std::string strID;
};

struct FootStepRow {
    std::string footStepSE;
};

constexpr const char* kSwitchNames[8] = {"IN_ROOM",
                                         "EnvFixFlg",
                                         "OverallShadow",
                                         "skipSkyRender",
                                         "NXConsoleLowResolution",
                                         "NXConsoleVeryLow",
                                         "NXHandheldLowResolution",
                                         "omitLensFlare"};

std::int32_t convertStrToFieldArea(const std::string& text) {
    return convertPrefixedTag("FIELDAREA_", text, &convertTagName::convertFieldArea);
}

std::int32_t convertStrToFootStep(const std::string& text) {
    return convertPrefixedTag("FIELDMAP_FOOTSTEP_", text, &convertTagName::convertFieldMapFootstep);
}

std::int32_t convertStrToBtlField(const std::string& text) {
    return convertPrefixedTag("BTL_FIELD_", text, &convertTagName::convertBtlField);
}

std::int32_t convertStrToSoundSETag(const std::string& text) {
    return convertPrefixedTag("SE_", text, &convertTagName::convertSe);
}

// Music tags live in the sound table under "BGM" + the number.
std::int32_t convertStrToSoundBGMTag(const std::string& text) {
    if (text.empty()) gamediag::assertion("FMDataFieldMapXml", 139, "convertStrToSoundBGMTag");
    const std::string full = "BGM" + text;
    return convertTagName::convertSe(full.c_str());
}

// A file that does not parse leaves no rows; the loader is emptied either way.
template <class Row>
void takeRows(FileXmlLoader* loader, std::vector<Row>& rows) {
    if (!loader->parseBuffer<Row>(rows)) rows.clear();
    loader->release();
}

}  // namespace

FMDataFieldMapXml* FMDataFieldMapXml::getInstance() {
    if (!g_fmDataFieldMapXmlInstance) g_fmDataFieldMapXmlInstance = new FMDataFieldMapXml();
    return g_fmDataFieldMapXmlInstance;
}

FMDataFieldMapXml* FMDataFieldMapXml::peekInstance() { return g_fmDataFieldMapXmlInstance; }

void FMDataFieldMapXml::deleteInstance() {
    delete g_fmDataFieldMapXmlInstance;
    g_fmDataFieldMapXmlInstance = nullptr;
}

void FMDataFieldMapXml::registerLoadStep() {
    XmlLoader::registerStep(
        XmlLoader::kStepFieldMapInfo, [] { return getInstance()->load(); },
        [] { return getInstance()->reload(); });
    // The cluster-box list has no place of its own in the release order; it
    // is field-map data too and goes with these tables.
    XmlLoader::registerRelease(XmlLoader::kReleaseFieldMapInfo, [] {
        deleteInstance();
        ClusterBoxXml::deleteInstance();
    });
}

FMDataFieldMapXml::FMDataFieldMapXml()
    : infoLoader(new FileXmlLoader()),
      info2Loader(new FileXmlLoader()),
      areaLoader(new FileXmlLoader()),
      footStepLoader(new FileXmlLoader()) {}

FMDataFieldMapXml::~FMDataFieldMapXml() {
    for (FileXmlLoader** loader : {&infoLoader, &info2Loader, &areaLoader, &footStepLoader}) {
        delete *loader;
        *loader = nullptr;
    }
}

bool FMDataFieldMapXml::readFieldMapInfo() {
    FileXmlLoader& l = *infoLoader;
    l.reset();
    l.addColumn(QVXmlLoader::kColumnString, offsetof(InfoRow, fieldMapNameStrID), "FieldMapNameStrID");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(InfoRow, dataFileName), "DataFileName");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(InfoRow, slopeDegree), "SlopeDegree");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(InfoRow, spawnX), "SpawnX");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(InfoRow, spawnY), "SpawnY");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(InfoRow, spawnZ), "SpawnZ");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(InfoRow, spawnRotDegree), "SpawnRotDegree");
    for (int i = 0; i < 8; ++i)
        l.addColumn(QVXmlLoader::kColumnInt, offsetof(InfoRow, switches) + i * sizeof(std::int32_t),
                    kSwitchNames[i]);
    l.addColumn(QVXmlLoader::kColumnInt, offsetof(InfoRow, mmSnapSize), "MM_SNAP_SIZE");
    l.addColumn(QVXmlLoader::kColumnInt, offsetof(InfoRow, mmOffsetX), "MM_OFFSET_X");
    l.addColumn(QVXmlLoader::kColumnInt, offsetof(InfoRow, mmOffsetY), "MM_OFFSET_Y");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(InfoRow, mmScale), "MM_SCALE");
    return l.readFileV(kInfoPath);
}

bool FMDataFieldMapXml::readFieldMapInfo2() {
    FileXmlLoader& l = *info2Loader;
    l.reset();
    l.addColumn(QVXmlLoader::kColumnString, offsetof(Info2Row, areaTag), "AreaTag");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(Info2Row, mainBGM), "MainBGM");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(Info2Row, nightBGM), "NightBGM");
    l.addColumn(QVXmlLoader::kColumnInt, offsetof(Info2Row, crossFade), "CrossFadeFlg");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(Info2Row, defaultFootStep), "DefaultFootStep");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(Info2Row, btlField), "BtlField");
    l.addColumn(QVXmlLoader::kColumnInt, offsetof(Info2Row, cameraEffNo), "cameraEffNo");
    l.addColumn(QVXmlLoader::kColumnFloat, offsetof(Info2Row, cameraEffIntensity), "cameraEffIntensity");
    l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(Info2Row, tweet), "TweetFlg");
    l.addColumn(QVXmlLoader::kColumnInt, offsetof(Info2Row, isRuin), "isRuin");
    l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(Info2Row, quaMin), "quaMin");
    l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(Info2Row, quaMax), "quaMax");
    l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(Info2Row, numMin), "numMin");
    l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(Info2Row, numMax), "numMax");
    l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(Info2Row, gradeMin), "gradeMin");
    l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(Info2Row, gradeMax), "gradeMax");
    l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(Info2Row, lvMin), "lvMin");
    l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(Info2Row, lvMax), "lvMax");
    return l.readFileV(kInfo2Path);
}

bool FMDataFieldMapXml::readArea() {
    FileXmlLoader& l = *areaLoader;
    l.reset();
    l.addColumn(QVXmlLoader::kColumnString, offsetof(AreaRow, strID), "strID");
    return l.readFileV(kAreaPath);
}

bool FMDataFieldMapXml::readFootStep() {
    FileXmlLoader& l = *footStepLoader;
    l.reset();
    l.addColumn(QVXmlLoader::kColumnString, offsetof(FootStepRow, footStepSE), "FootStepSE");
    return l.readFileV(kFootStepPath);
}

// A loader that read nothing (a failed read earlier in the boot step) holds
// no bytes: its table ends up with no rows.
void FMDataFieldMapXml::parseFieldMapInfo() {
    std::vector<InfoRow> rows;
    takeRows(infoLoader, rows);
    fieldMapInfos.clear();
    fieldMapInfos.reserve(rows.size());
    for (const InfoRow& r : rows) {
        FieldMapInfo info{};
        info.dataFileName = r.dataFileName;
        info.slopeDegree = r.slopeDegree;
        info.spawnPos = Vector4{r.spawnX, r.spawnY, r.spawnZ, 0.0f};
        info.spawnRotDegree = r.spawnRotDegree;
        bool* switches[8] = {&info.inRoom,
                             &info.envFix,
                             &info.overallShadow,
                             &info.skipSkyRender,
                             &info.nxConsoleLowResolution,
                             &info.nxConsoleVeryLow,
                             &info.nxHandheldLowResolution,
                             &info.omitLensFlare};
        for (int i = 0; i < 8; ++i) *switches[i] = r.switches[i] == kFMDataFieldMapXmlSwitchOn;
        info.mmSnapSize = static_cast<float>(r.mmSnapSize);
        info.mmOffsetX = static_cast<float>(r.mmOffsetX);
        info.mmOffsetY = static_cast<float>(r.mmOffsetY);
        info.mmScale = r.mmScale;
        info.fieldMapNameStrID = convertTagName::getStrId(r.fieldMapNameStrID.c_str());
        fieldMapInfos.push_back(std::move(info));
    }
}

void FMDataFieldMapXml::parseFieldMapInfo2() {
    std::vector<Info2Row> rows;
    takeRows(info2Loader, rows);
    fieldMapInfos2.clear();
    fieldMapInfos2.reserve(rows.size());
    for (const Info2Row& r : rows) {
        FieldMapInfo2 info{};
        info.area = convertStrToFieldArea(r.areaTag);
        info.mainBGM = convertStrToSoundBGMTag(r.mainBGM);
        info.nightBGM = convertStrToSoundBGMTag(r.nightBGM);
        info.crossFade = r.crossFade == kFMDataFieldMapXmlSwitchOn;
        info.defaultFootStep = convertStrToFootStep(r.defaultFootStep);
        info.btlField = convertStrToBtlField(r.btlField);
        info.cameraEffNo = r.cameraEffNo;
        info.cameraEffIntensity = r.cameraEffIntensity;
        info.tweet = r.tweet == kFMDataFieldMapXmlSwitchOn;
        info.isRuin = r.isRuin == kFMDataFieldMapXmlSwitchOn;
        info.quaMin = static_cast<std::int16_t>(r.quaMin);
        info.quaMax = static_cast<std::int16_t>(r.quaMax);
        info.numMin = static_cast<std::int8_t>(r.numMin);
        info.numMax = static_cast<std::int8_t>(r.numMax);
        info.gradeMin = static_cast<std::int16_t>(r.gradeMin);
        info.gradeMax = static_cast<std::int16_t>(r.gradeMax);
        info.lvMin = static_cast<std::int16_t>(r.lvMin);
        info.lvMax = static_cast<std::int16_t>(r.lvMax);
        fieldMapInfos2.push_back(info);
    }
}

void FMDataFieldMapXml::parseArea() {
    std::vector<AreaRow> rows;
    takeRows(areaLoader, rows);
    areaStrIDs.clear();
    for (const AreaRow& r : rows) areaStrIDs.push_back(convertTagName::getStrId(r.strID.c_str()));
}

void FMDataFieldMapXml::parseFootStep() {
    std::vector<FootStepRow> rows;
    takeRows(footStepLoader, rows);
    footStepSEs.clear();
    for (const FootStepRow& r : rows) footStepSEs.push_back(convertStrToSoundSETag(r.footStepSE));
}

bool FMDataFieldMapXml::load() {
    const bool read = readFieldMapInfo() && readFieldMapInfo2() && readArea() && readFootStep();
    XmlLoader::queueParse(this);
    return read;
}

bool FMDataFieldMapXml::parse() {
    parseFieldMapInfo();
    parseFieldMapInfo2();
    parseArea();
    parseFootStep();
    return true;
}

bool FMDataFieldMapXml::reload() {
    if (!readFieldMapInfo()) return false;
    parseFieldMapInfo();
    if (!readFieldMapInfo2()) return false;
    parseFieldMapInfo2();
    if (!readArea()) return false;
    parseArea();
    if (!readFootStep()) return false;
    parseFootStep();
    return true;
}

namespace {

template <class T>
const T* rowAt(const std::vector<T>& rows, std::int32_t index, std::int32_t bound) {
    const auto i = static_cast<std::uint32_t>(index);
    return i >= static_cast<std::uint32_t>(bound) || i >= rows.size() ? nullptr : &rows[i];
}

}  // namespace

const FMDataFieldMapXml::FieldMapInfo* FMDataFieldMapXml::getFieldMapInfo(std::int32_t fieldMap) const {
    return rowAt(fieldMapInfos, fieldMap, kFieldMapCount);
}

const FMDataFieldMapXml::FieldMapInfo2* FMDataFieldMapXml::getFieldMapInfo2(std::int32_t fieldMap) const {
    return rowAt(fieldMapInfos2, fieldMap, kFieldMapCount);
}

const std::int32_t* FMDataFieldMapXml::getAreaStrID(std::int32_t area) const {
    return rowAt(areaStrIDs, area, kAreaCount);
}

const std::int32_t* FMDataFieldMapXml::getFootStepSE(std::int32_t kind) const {
    return rowAt(footStepSEs, kind, kFootStepCount);
}
