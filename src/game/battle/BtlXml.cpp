#include "game/battle/BtlXml.h"

#include <cstddef>
#include <cstdio>

#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/GameDiag.h"
#include "game/data/TextData.h"
#include "game/data/XmlLoader.h"

namespace {

BtlXml* g_btlXmlInstance = nullptr;

constexpr const char* kBtlXmlSource = "Src\\BtlXml";

struct KindFile {
    const char* folder;
    const char* file;
};
constexpr KindFile kFiles[BtlXml::kKindCount] = {
    {"Saves/BtlField/", "btlfield_data.xml"},
    {"Saves/BtlBoss/", "btlboss_type.xml"},
    {"Saves/BtlEffect/", "btl_attach_eff.xml"},
    {"Saves/BtlEffect/", "btl_attach_chara.xml"},
    {"Saves/BtlItem/", "btl_item_macro_data.xml"},
    {"Saves/BtlItem/", "btl_item_macro_change_data.xml"},
    {"Saves/BtlItem/", "btl_party_item_use_macro_data.xml"},
    {"Saves/BtlTutorial/", "btl_tutorial.xml"},
    {"Saves/BtlTutorial/", "btl_tutorial_focus.xml"},
    {"Saves/BtlField/", "init_point.xml"},
    {"Saves/BtlItem/", "btl_item_rush_camera_macro_data.xml"},
};

// File records: one field per attribute, in the loader's column types.
struct FieldFileRow {
    std::string btlFieldTag;
    std::string footSe;
    BtlVec3 pos[3];
};

struct BossFileRow {
    std::string bossType;
    std::string deadMacro;
    std::string enterMacro;
    std::string field;
    std::string bgm;
    BtlVec3 bossPos;
    std::string initPointTag;
    bool targetFix = false;
    BtlVec3 targetEye;
    BtlVec3 targetAt;
};

struct InitPointFileRow {
    std::int32_t party[3];
    std::int32_t enemy[3];
};

struct AttachEffFileRow {
    std::string nodeName;
    std::int32_t effNo;
};

struct AttachCharaFileRow {
    std::string chara;
    float scale[BtlAttachCharaData::kSlotCount];
};

struct ItemMacroFileRow {
    std::string item;
    std::string chara;
    std::string startMacro;
    std::string finishMacro;
    std::string effCommonMacro;
    std::string itemRushStart[3];
    std::string itemRushEffCommonMacro;
    std::string itemRushCamera;
};

struct ItemMacroChangeFileRow {
    std::string item;
    std::string entry[3][4];  // item effect, normal, item rush, camera
};

struct PartyItemUseMacroFileRow {
    std::string party;
    std::string macro[BtlPartyItemUseMacroData::kEntryCount];
};

struct ItemRushCameraFileRow {
    std::string cameraMacro[3];
};

struct TutorialFileRow {
    std::string page[BtlTutorialData::kPageCount][2];  // text tag, focus tag
};

struct TutorialFocusFileRow {
    std::string mask;
    BtlVec3 maskPos;
    BtlVec3 maskScale;
};

using brisal::QVXmlLoader;

std::string columnName(const char* format, int n) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

void checkRowCount(std::size_t rows, std::int32_t expected, const char* loaderName) {
    if (rows != std::size_t(expected)) gamediag::assertion(kBtlXmlSource, 0, loaderName);
}

// Reads one table file into records; the loader's buffer is freed either way.
template <class Row>
bool readBtlRows(FileXmlLoader& loader, std::int32_t kind, std::vector<Row>& rows) {
    const std::string path = BtlXml::getFilePath(kind);
    const bool ok = loader.getDatasE<Row>(path.c_str(), rows, BtlXml::kReadSizeHint);
    loader.release();
    return ok;
}

template <class T>
const T* btlRowAt(const std::vector<T>& rows, std::int32_t position) {
    if (position < 0 || static_cast<std::size_t>(position) >= rows.size()) return nullptr;
    return &rows[static_cast<std::size_t>(position)];
}

}  // namespace

BtlXml* BtlXml::getInstance() {
    if (!g_btlXmlInstance) g_btlXmlInstance = new BtlXml();
    return g_btlXmlInstance;
}
BtlXml* BtlXml::peekInstance() { return g_btlXmlInstance; }
void BtlXml::deleteInstance() {
    delete g_btlXmlInstance;
    g_btlXmlInstance = nullptr;
}

void BtlXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepBattle, [] { return getInstance()->loadAll(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseBattle, &deleteInstance);
}

std::string BtlXml::getFilePath(std::int32_t kind) {
    if (kind < 0 || kind >= kKindCount) {
        gamediag::assertion(kBtlXmlSource, 0, "BtlXml::getFilePath");
        return {};
    }
    return std::string(kFiles[kind].folder) + kFiles[kind].file;
}

bool BtlXml::loadAll() {
    for (std::int32_t kind = 0; kind < kKindCount; ++kind)
        if (!load(kind)) return false;
    return true;
}

bool BtlXml::load(std::int32_t kind) {
    switch (kind) {
        case kBtlField:
            return loadBtlField();
        case kBtlBoss:
            return loadBtlBoss();
        case kAttachEff:
            return loadAttachEff();
        case kAttachChara:
            return loadAttachChara();
        case kInitPoint:
            return loadInitPoint();
        case kItemMacro:
            return loadItemMacro();
        case kItemMacroChange:
            return loadItemMacroChange();
        case kPartyItemUseMacro:
            return loadPartyItemUseMacro();
        case kTutorial:
            return loadTutorial();
        case kTutorialFocus:
            return loadTutorialFocus();
        case kItemRushCameraMacro:
            return loadItemRushCameraMacro();
        default:
            gamediag::assertion(kBtlXmlSource, 0, "BtlXml::load");
            return false;
    }
}

bool BtlXml::loadBtlField() {
    btlFields_.clear();
    FileXmlLoader loader;
    loader.reset();
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(FieldFileRow, btlFieldTag), "btlfield_tag");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(FieldFileRow, footSe), "foot_se");
    static const char* const kPos[3] = {"pos0", "pos1", "pos2"};
    for (std::size_t k = 0; k < 3; ++k)
        loader.addColumn(QVXmlLoader::kColumnVector3, offsetof(FieldFileRow, pos) + k * sizeof(BtlVec3),
                         kPos[k]);
    std::vector<FieldFileRow> rows;
    if (!readBtlRows(loader, kBtlField, rows)) return false;
    btlFields_.reserve(rows.size());
    for (const FieldFileRow& r : rows) {
        BtlFieldData d;
        d.btlField = convertTagName::convertBtlField(r.btlFieldTag.c_str());
        d.footSe = convertTagName::convertSe(r.footSe.c_str());
        for (int k = 0; k < 3; ++k) d.pos[k] = r.pos[k];
        btlFields_.push_back(d);
    }
    return true;
}

bool BtlXml::loadBtlBoss() {
    btlBosses_.clear();
    btlBosses_.reserve(kBossRowCount);
    FileXmlLoader loader;
    loader.reset();
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(BossFileRow, bossType), "btlboss_type");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(BossFileRow, deadMacro), "dead_macro");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(BossFileRow, enterMacro), "enter_macro");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(BossFileRow, field), "field");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(BossFileRow, bgm), "bgm");
    loader.addColumn(QVXmlLoader::kColumnVector3, offsetof(BossFileRow, bossPos), "boss_pos");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(BossFileRow, initPointTag), "init_point_tag");
    loader.addColumn(QVXmlLoader::kColumnBool, offsetof(BossFileRow, targetFix), "target_fix");
    loader.addColumn(QVXmlLoader::kColumnVector3, offsetof(BossFileRow, targetEye), "target_eye");
    loader.addColumn(QVXmlLoader::kColumnVector3, offsetof(BossFileRow, targetAt), "target_at");
    std::vector<BossFileRow> rows;
    if (!readBtlRows(loader, kBtlBoss, rows)) return false;
    for (const BossFileRow& r : rows) {
        BtlBossData d;
        d.bossType = convertTagName::convertBoss(r.bossType.c_str());
        d.deadMacro = convertTagName::convertSkill(r.deadMacro.c_str());
        d.enterMacro = convertTagName::convertSkill(r.enterMacro.c_str());
        d.field = convertTagName::convertBtlField(r.field.c_str());
        d.bgm = convertTagName::convertSe(r.bgm.c_str());
        d.bossPos = r.bossPos;
        d.initPoint = convertTagName::convertBtlInitPoint(r.initPointTag.c_str());
        d.targetFix = r.targetFix;
        d.targetEye = r.targetEye;
        d.targetAt = r.targetAt;
        btlBosses_.push_back(d);
    }
    return true;
}

bool BtlXml::loadAttachEff() {
    attachEffs_.clear();
    FileXmlLoader loader;
    loader.reset();
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(AttachEffFileRow, nodeName), "node_name");
    loader.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(AttachEffFileRow, effNo), "eff_no");
    std::vector<AttachEffFileRow> rows;
    if (!readBtlRows(loader, kAttachEff, rows)) return false;
    attachEffs_.reserve(rows.size());
    for (const AttachEffFileRow& r : rows) attachEffs_.push_back({r.nodeName, r.effNo});
    return true;
}

bool BtlXml::loadAttachChara() {
    attachCharas_.clear();
    FileXmlLoader loader;
    loader.reset();
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(AttachCharaFileRow, chara), "chara");
    char names[BtlAttachCharaData::kSlotCount][16];
    for (std::size_t k = 0; k < BtlAttachCharaData::kSlotCount; ++k) {
        std::snprintf(names[k], sizeof names[k], "scale_%d", int(k));
        loader.addColumn(QVXmlLoader::kColumnFloat, offsetof(AttachCharaFileRow, scale) + k * sizeof(float),
                         names[k]);
    }
    std::vector<AttachCharaFileRow> rows;
    if (!readBtlRows(loader, kAttachChara, rows)) return false;
    for (const AttachCharaFileRow& r : rows) {
        BtlAttachCharaData d;
        // A scale of 0 or below, a missing one included, means unscaled.
        for (int k = 0; k < BtlAttachCharaData::kSlotCount; ++k)
            d.scale[k] = r.scale[k] > 0.0f ? r.scale[k] : 1.0f;
        attachCharas_.emplace(convertTagName::convertChara(r.chara.c_str()), d);
    }
    return true;
}

bool BtlXml::loadInitPoint() {
    initPoints_.clear();
    FileXmlLoader loader;
    loader.reset();
    char names[6][16];
    for (std::size_t d = 0; d < 3; ++d) {
        std::snprintf(names[d], sizeof names[d], "party_%d", int(d));
        std::snprintf(names[3 + d], sizeof names[3 + d], "enemy_%d", int(d));
    }
    for (std::size_t d = 0; d < 3; ++d)
        loader.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(InitPointFileRow, party) + d * 4, names[d]);
    for (std::size_t d = 0; d < 3; ++d)
        loader.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(InitPointFileRow, enemy) + d * 4,
                         names[3 + d]);
    std::vector<InitPointFileRow> rows;
    if (!readBtlRows(loader, kInitPoint, rows)) return false;
    initPoints_.reserve(rows.size());
    for (const InitPointFileRow& r : rows) {
        BtlInitPointData d;
        for (int k = 0; k < 3; ++k) {
            d.party[k] = r.party[k];
            d.enemy[k] = r.enemy[k];
        }
        initPoints_.push_back(d);
    }
    if (initPoints_.size() != std::size_t(kInitPointRowCount))
        gamediag::assertion(kBtlXmlSource, 0, "BtlXml::loadInitPoint");
    return true;
}

const BtlFieldData* BtlXml::getBtlFieldData(std::int32_t position) const {
    return btlRowAt(btlFields_, position);
}
const BtlBossData* BtlXml::getBtlBossData(std::int32_t position) const {
    return btlRowAt(btlBosses_, position);
}
const BtlInitPointData* BtlXml::getInitPointData(std::int32_t position) const {
    return btlRowAt(initPoints_, position);
}
const BtlAttachEffData* BtlXml::getAttachEffData(std::int32_t position) const {
    return btlRowAt(attachEffs_, position);
}

const BtlAttachCharaData* BtlXml::getAttachCharaData(std::int32_t chara) const {
    auto it = attachCharas_.find(chara);
    return it == attachCharas_.end() ? nullptr : &it->second;
}

bool BtlXml::loadItemMacro() {
    itemMacros_.clear();
    FileXmlLoader loader;
    loader.reset();
    using R = ItemMacroFileRow;
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(R, item), "item_tag");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(R, chara), "item_chara_tag");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(R, startMacro), "start_macro");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(R, finishMacro), "finish_macro");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(R, effCommonMacro), "eff_common_macro");
    for (std::size_t n = 0; n < 3; ++n)
        loader.addColumn(QVXmlLoader::kColumnString, offsetof(R, itemRushStart) + n * sizeof(std::string),
                         columnName("item_rush_start_%02d", int(n)).c_str());
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(R, itemRushEffCommonMacro), "item_rush_eff_common_macro");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(R, itemRushCamera), "item_rush_camera");
    std::vector<R> rows;
    if (!readBtlRows(loader, kItemMacro, rows)) return false;
    for (const R& r : rows) {
        BtlItemMacroData d;
        d.chara = convertTagName::convertChara(r.chara.c_str());
        d.startMacro = convertTagName::convertItemMacro(r.startMacro.c_str());
        d.finishMacro = convertTagName::convertItemMacro(r.finishMacro.c_str());
        d.effCommonMacro = convertTagName::convertSkillCommon(r.effCommonMacro.c_str());
        for (int n = 0; n < 3; ++n) d.itemRushStart[n] = convertTagName::convertItemMacro(r.itemRushStart[n].c_str());
        d.itemRushEffCommonMacro = convertTagName::convertSkillCommon(r.itemRushEffCommonMacro.c_str());
        d.itemRushCamera = convertTagName::convertItemRushCameraMacroKind(r.itemRushCamera.c_str());
        itemMacros_.emplace(convertTagName::convertItem(r.item.c_str()), d);
    }
    return true;
}

bool BtlXml::loadItemMacroChange() {
    itemMacroChanges_.clear();
    FileXmlLoader loader;
    loader.reset();
    using R = ItemMacroChangeFileRow;
    static const char* const kFormats[4] = {"item_eff_%02d", "macro_normal_%02d", "macro_item_rush_%02d",
                                            "item_rush_camera_%02d"};
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(R, item), "item_tag");
    for (std::size_t n = 0; n < 3; ++n)
        for (std::size_t c = 0; c < 4; ++c)
            loader.addColumn(QVXmlLoader::kColumnString, offsetof(R, entry) + (n * 4 + c) * sizeof(std::string),
                             columnName(kFormats[c], int(n)).c_str());
    std::vector<R> rows;
    if (!readBtlRows(loader, kItemMacroChange, rows)) return false;
    for (const R& r : rows) {
        BtlItemMacroChangeData d;
        for (int n = 0; n < 3; ++n) {
            d.entry[n].itemEff = convertTagName::convertItemEff(r.entry[n][0].c_str());
            d.entry[n].macroNormal = convertTagName::convertSkillCommon(r.entry[n][1].c_str());
            d.entry[n].macroItemRush = convertTagName::convertSkillCommon(r.entry[n][2].c_str());
            d.entry[n].itemRushCamera = convertTagName::convertItemRushCameraMacroKind(r.entry[n][3].c_str());
        }
        itemMacroChanges_.emplace(convertTagName::convertItem(r.item.c_str()), d);
    }
    return true;
}

bool BtlXml::loadPartyItemUseMacro() {
    partyItemUseMacros_.clear();
    FileXmlLoader loader;
    loader.reset();
    using R = PartyItemUseMacroFileRow;
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(R, party), "party_tag");
    for (std::size_t n = 0; n < std::size_t(BtlPartyItemUseMacroData::kEntryCount); ++n)
        loader.addColumn(QVXmlLoader::kColumnString, offsetof(R, macro) + n * sizeof(std::string),
                         columnName("item_use_macro_%02d", int(n)).c_str());
    std::vector<R> rows;
    if (!readBtlRows(loader, kPartyItemUseMacro, rows)) return false;
    for (const R& r : rows) {
        BtlPartyItemUseMacroData d;
        for (int n = 0; n < BtlPartyItemUseMacroData::kEntryCount; ++n)
            d.macro[n] = convertTagName::convertSkillCommon(r.macro[n].c_str());
        partyItemUseMacros_.emplace(convertTagName::convertParty(r.party.c_str()), d);
    }
    return true;
}

bool BtlXml::loadTutorial() {
    tutorials_.clear();
    FileXmlLoader loader;
    loader.reset();
    using R = TutorialFileRow;
    for (std::size_t d = 0; d < std::size_t(BtlTutorialData::kPageCount); ++d) {
        loader.addColumn(QVXmlLoader::kColumnString, offsetof(R, page) + (d * 2) * sizeof(std::string),
                         columnName("str_id_%d", int(d)).c_str());
        loader.addColumn(QVXmlLoader::kColumnString, offsetof(R, page) + (d * 2 + 1) * sizeof(std::string),
                         columnName("focus_tag_%d", int(d)).c_str());
    }
    std::vector<R> rows;
    if (!readBtlRows(loader, kTutorial, rows)) return false;
    tutorials_.reserve(rows.size());
    for (const R& r : rows) {
        BtlTutorialData t;
        for (int d = 0; d < BtlTutorialData::kPageCount; ++d) {
            t.strId[d] = convertTagName::getStrId(r.page[d][0].c_str());
            t.focus[d] = convertTagName::convertBtlTutorialFocus(r.page[d][1].c_str());
        }
        tutorials_.push_back(t);
    }
    checkRowCount(tutorials_.size(), kTutorialRowCount, "BtlXml::loadTutorial");
    return true;
}

bool BtlXml::loadTutorialFocus() {
    tutorialFocus_.clear();
    FileXmlLoader loader;
    loader.reset();
    using R = TutorialFocusFileRow;
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(R, mask), "mask_tag");
    loader.addColumn(QVXmlLoader::kColumnVector3, offsetof(R, maskPos), "mask_pos");
    loader.addColumn(QVXmlLoader::kColumnVector3, offsetof(R, maskScale), "mask_scale");
    std::vector<R> rows;
    if (!readBtlRows(loader, kTutorialFocus, rows)) return false;
    tutorialFocus_.reserve(rows.size());
    for (const R& r : rows)
        tutorialFocus_.push_back({convertTagName::convertBtlTutorialMask(r.mask.c_str()), r.maskPos, r.maskScale});
    checkRowCount(tutorialFocus_.size(), kTutorialFocusRowCount, "BtlXml::loadTutorialFocus");
    return true;
}

bool BtlXml::loadItemRushCameraMacro() {
    itemRushCameras_.clear();
    FileXmlLoader loader;
    loader.reset();
    using R = ItemRushCameraFileRow;
    for (std::size_t n = 0; n < 3; ++n)
        loader.addColumn(QVXmlLoader::kColumnString, offsetof(R, cameraMacro) + n * sizeof(std::string),
                         columnName("camera_macro_%02d", int(n)).c_str());
    std::vector<R> rows;
    if (!readBtlRows(loader, kItemRushCameraMacro, rows)) return false;
    itemRushCameras_.reserve(rows.size());
    for (const R& r : rows) {
        BtlItemRushCameraMacroData d;
        for (int n = 0; n < 3; ++n) d.cameraMacro[n] = convertTagName::convertSkillCommon(r.cameraMacro[n].c_str());
        itemRushCameras_.push_back(d);
    }
    checkRowCount(itemRushCameras_.size(), kItemRushCameraRowCount, "BtlXml::loadItemRushCameraMacro");
    return true;
}

namespace {
// Item and party keys are tested as unsigned numbers, so negative keys never
// match even when a row was stored under them.
template <class T>
const T* btlRowByKey(const std::map<std::int32_t, T>& rows, std::int32_t key, std::uint32_t maxKey) {
    if (std::uint32_t(key) > maxKey) return nullptr;
    auto it = rows.find(key);
    return it == rows.end() ? nullptr : &it->second;
}
}  // namespace

const BtlItemMacroData* BtlXml::getItemMacroData(std::int32_t item) const {
    return btlRowByKey(itemMacros_, item, kMaxItemKey);
}
const BtlItemMacroChangeData* BtlXml::getItemMacroChangeData(std::int32_t item) const {
    return btlRowByKey(itemMacroChanges_, item, kMaxItemKey);
}
const BtlPartyItemUseMacroData* BtlXml::getPartyItemUseMacroData(std::int32_t party) const {
    return btlRowByKey(partyItemUseMacros_, party, kMaxPartyKey);
}
const BtlItemRushCameraMacroData* BtlXml::getItemRushCameraMacroData(std::int32_t kind) const {
    return btlRowAt(itemRushCameras_, kind);
}
const BtlTutorialData* BtlXml::getTutorialData(std::int32_t tutorial) const {
    return btlRowAt(tutorials_, tutorial);
}
const BtlTutorialFocusData* BtlXml::getTutorialFocusData(std::int32_t focus) const {
    return btlRowAt(tutorialFocus_, focus);
}

std::int32_t BtlXml::getPartyItemUseMacro(std::int32_t party, std::int32_t entry) const {
    if (entry < 0 || entry >= BtlPartyItemUseMacroData::kEntryCount) return -1;
    const BtlPartyItemUseMacroData* d = getPartyItemUseMacroData(party);
    return d ? d->macro[entry] : -1;
}

std::int32_t BtlXml::getTutorialPageCount(std::int32_t tutorial) const {
    const BtlTutorialData* t = getTutorialData(tutorial);
    if (!t || t->strId[0] == -1) return 0;
    std::int32_t pages = 1;
    while (pages < BtlTutorialData::kPageCount && t->strId[pages] != -1) ++pages;
    return pages;
}
