#include "game/battle/BtlXml.h"

#include <cstddef>
#include <cstdio>

#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/GameDiag.h"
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

using brisal::QVXmlLoader;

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
        case kItemMacroChange:
        case kPartyItemUseMacro:
        case kTutorial:
        case kTutorialFocus:
        case kItemRushCameraMacro:
            // The item performance, item-rush camera and tutorial tables
            // have no reader yet: nothing to load.
            return true;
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
