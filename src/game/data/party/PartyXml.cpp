#include "game/data/party/PartyXml.h"

#include <cstddef>
#include <cstdio>

#include "engine/core/Assert.h"
#include "game/chara/Party.h"
#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/TextData.h"
#include "game/data/XmlLoader.h"

namespace {

using brisal::QVXmlLoader;
constexpr auto S = QVXmlLoader::kColumnString;
constexpr auto I = QVXmlLoader::kColumnInt;
constexpr auto D = QVXmlLoader::kColumnIntDefault;
constexpr auto B = QVXmlLoader::kColumnBool;
constexpr auto F = QVXmlLoader::kColumnFloat;

PartyXml* g_partyXmlInstance = nullptr;

const char* fmt(char (&buf)[32], const char* format, int a) {
    std::snprintf(buf, sizeof buf, format, a);
    return buf;
}
const char* fmt2(char (&buf)[32], const char* format, int a, int b) {
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

constexpr std::size_t kStr = sizeof(std::string);

struct DataRow {
    std::string charaTag, genderTag;
    bool alchemist = false;
    std::string partyRangeTag;
    std::int32_t lv = 0, exp = 0, maxCC = 0, param[10] = {};
    std::string equip[8], att[8];
};
struct SpRow {
    std::int32_t param[16] = {};
};
struct PartyXmlParamRow {
    std::int32_t v[6][10] = {};
};
struct PartyXmlSkillRow {
    std::string charaTag, skillTag;
    bool special = false;
    std::int32_t lv = 0, endLv = 0, original = -1, next = -1, tacticsS = -1, tacticsE = -1;
    std::string startEv, endEv;
    std::int32_t disp = -1;
};
struct ExtraRow {
    std::string party, extra, shift, alive, dead;
    std::int32_t enableTactics = 0;
};
struct ChainRow {
    std::string partyTag, skill[5], strID[5];
};
struct OrderRow {
    std::string partyTag;
    std::int32_t skillNo = 0, orderRate = 0, orderUseNum = 0;
    std::string orderKind;
    std::int32_t rate[10][3] = {};
    std::string cond[10][3];
};
struct PartyXmlCondRow {
    std::string comment, prm[3], condTag[3];
};
struct CoreLevelRow {
    float ccBonus = 0, damageRate = 0;
    std::int32_t coreShard = 0;
};
struct CoreChargeRow {
    std::int32_t v[10][3] = {};
};
struct CoreDriveRow {
    std::string skill, tacticsMax, cond, event;
};
struct CoreDriveCondRow {
    std::string kind, useNum, prm[4];
};
struct CoreCrystalRow {
    std::string partyTag;
    std::int32_t v[7] = {};
};

std::int32_t strId(const std::string& s) { return convertTagName::getStrId(s.c_str()); }

void limitReached(const char* step) { vexa::ReportAssertion(__FILE__, __LINE__, step); }

// Reads the file, parses it into rows and frees the loader. False with no
// rows when the file cannot be read (*read false) or does not parse.
template <class Row>
bool partyXmlReadRows(FileXmlLoader& l, const char* path, std::vector<Row>& rows, bool& read) {
    read = l.readFile(path, PartyXml::kSizeHint);
    if (!read) {
        l.reset();
        return false;
    }
    const bool ok = l.parseBuffer<Row>(rows);
    l.reset();
    return ok;
}

}  // namespace

const char* const PartyXml::kFiles[kFileCount] = {
    "Saves/party/party_data.xml",
    "Saves/party/party_sp_data.xml",
    "Saves/party/party_param.xml",
    "Saves/party/party_skill.xml",
    "Saves/party/extra_skill.xml",
    "Saves/party/chain_skill.xml",
    "Saves/party/action_order_data.xml",
    "Saves/party/action_order_cond_data.xml",
    "Saves/CoreCrystal/core_level.xml",
    "Saves/CoreCrystal/core_charge.xml",
    "Saves/CoreCrystal/core_drive.xml",
    "Saves/CoreCrystal/core_drive_cond.xml",
    "Saves/CoreCrystal/core_crystal_param.xml",
};

PartyXml* PartyXml::getInstance() {
    createInstance();
    return g_partyXmlInstance;
}
void PartyXml::createInstance() {
    if (!g_partyXmlInstance) g_partyXmlInstance = new PartyXml();
}
void PartyXml::deleteInstance() {
    delete g_partyXmlInstance;
    g_partyXmlInstance = nullptr;
}
PartyXml* PartyXml::peekInstance() { return g_partyXmlInstance; }

void PartyXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepParty, [] { return getInstance()->loadAll(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseParty, &deleteInstance);
}

PartyXml::PartyXml() {
    for (auto& l : loaders_) l = std::make_unique<FileXmlLoader>();
}
PartyXml::~PartyXml() = default;

bool PartyXml::loadAll() {
    for (int i = 0; i < kFileCount; ++i)
        if (!loadStep(i)) return false;
    // Party members' names go through the character of their slot.
    TextData::nameSources().partyChara = [](std::int32_t slot) -> std::int32_t {
        const PartyXml* xml = peekInstance();
        if (!xml || slot < 0 || slot >= kSlotCount) return -1;
        const PartyData* data = xml->getPartyData(slot);
        return data ? data->chara : -1;
    };
    return true;
}

bool PartyXml::loadStep(int index) {
    if (index < 0 || index >= kFileCount) return false;
    FileXmlLoader& l = *loaders_[std::size_t(index)];
    l.reset();
    char b[32];
    bool read = false;
    bool ok = false;
    switch (index) {
        case 0: {
            l.addColumn(S, offsetof(DataRow, charaTag), "charaTag");
            l.addColumn(S, offsetof(DataRow, genderTag), "genderTag");
            l.addColumn(B, offsetof(DataRow, alchemist), "alchemist");
            l.addColumn(S, offsetof(DataRow, partyRangeTag), "partyRangeTag");
            l.addColumn(I, offsetof(DataRow, lv), "lv");
            l.addColumn(I, offsetof(DataRow, exp), "exp");
            l.addColumn(I, offsetof(DataRow, maxCC), "maxCC");
            for (int k = 0; k < 10; ++k)
                l.addColumn(I, offsetof(DataRow, param) + 4 * k, fmt(b, "param%02d", k));
            for (int k = 0; k < 8; ++k)
                l.addColumn(S, offsetof(DataRow, equip) + kStr * k, fmt(b, "equip%02d", k));
            for (int k = 0; k < 8; ++k)
                l.addColumn(S, offsetof(DataRow, att) + kStr * k, fmt(b, "att_%02d", k));
            std::vector<DataRow> rows;
            ok = partyXmlReadRows(l, kFiles[index], rows, read);
            if (!read) return false;
            partyData.assign(kSlotCount, PartyData{});
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i >= std::size_t(kSlotCount)) {
                    limitReached("PartyXml::parsePartyData");
                    break;
                }
                const DataRow& r = rows[i];
                PartyData& d = partyData[i];
                d.chara = convertTagName::convertChara(r.charaTag.c_str());
                d.gender = convertTagName::convertGender(r.genderTag.c_str());
                d.alchemist = r.alchemist;
                d.partyRange = convertTagName::convertPartyRange(r.partyRangeTag.c_str());
                d.lv = r.lv;
                d.exp = r.exp;
                d.maxCC = r.maxCC;
                for (int k = 0; k < 10; ++k) d.param[k] = r.param[k];
                for (int k = 0; k < 16; ++k) d.spParam[k] = -1;
                for (int k = 0; k < 8; ++k) d.equip[k] = convertTagName::convertItem(r.equip[k].c_str());
                for (int k = 0; k < 8; ++k) d.att[k] = convertTagName::convertAtt(r.att[k].c_str());
            }
            return ok;
        }
        case 1: {
            for (int k = 0; k < 16; ++k)
                l.addColumn(I, offsetof(SpRow, param) + 4 * k, fmt(b, "param%02d", k));
            std::vector<SpRow> rows;
            ok = partyXmlReadRows(l, kFiles[index], rows, read);
            if (!read) return false;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i >= partyData.size()) {
                    limitReached("PartyXml::parsePartySpData");
                    break;
                }
                for (int k = 0; k < 16; ++k) partyData[i].spParam[k] = rows[i].param[k];
            }
            return ok;
        }
        case 2: {
            for (int k = 0; k < 6; ++k)
                for (int c = 0; c < 10; ++c)
                    l.addColumn(I, offsetof(PartyXmlParamRow, v) + 4 * std::size_t(k * 10 + c),
                                fmt2(b, "param%d%02d", k, c));
            std::vector<PartyXmlParamRow> rows;
            ok = partyXmlReadRows(l, kFiles[index], rows, read);
            if (!read) return false;
            PartyParamData blank;
            for (auto& row : blank.value)
                for (auto& v : row) v = -1;
            partyParam.assign(kSlotCount, blank);
            if (rows.size() > std::size_t(PartyParamData::kLevels)) limitReached("PartyXml::parsePartyParam");
            const std::size_t levels = std::min<std::size_t>(rows.size(), PartyParamData::kLevels);
            for (int c = 0; c < kSlotCount; ++c)
                for (std::size_t r = 0; r < levels; ++r)
                    for (int k = 0; k < 6; ++k) partyParam[std::size_t(c)].value[r][k] = rows[r].v[k][c];
            return ok;
        }
        case 3: {
            l.addColumn(S, offsetof(PartyXmlSkillRow, charaTag), "charaTag");
            l.addColumn(S, offsetof(PartyXmlSkillRow, skillTag), "skillTag");
            l.addColumn(B, offsetof(PartyXmlSkillRow, special), "special");
            l.addColumn(I, offsetof(PartyXmlSkillRow, lv), "lv");
            l.addColumn(I, offsetof(PartyXmlSkillRow, endLv), "endLv");
            l.addColumn(D, offsetof(PartyXmlSkillRow, original), "original");
            l.addColumn(D, offsetof(PartyXmlSkillRow, next), "next_index");
            l.addColumn(D, offsetof(PartyXmlSkillRow, tacticsS), "tactics_s");
            l.addColumn(D, offsetof(PartyXmlSkillRow, tacticsE), "tactics_e");
            l.addColumn(S, offsetof(PartyXmlSkillRow, startEv), "startEv");
            l.addColumn(S, offsetof(PartyXmlSkillRow, endEv), "endEv");
            l.addColumn(D, offsetof(PartyXmlSkillRow, disp), "dispSequence");
            std::vector<PartyXmlSkillRow> rows;
            ok = partyXmlReadRows(l, kFiles[index], rows, read);
            if (!read) return false;
            for (auto& list : partySkill) list.clear();
            std::int32_t slot = -1;
            for (const PartyXmlSkillRow& r : rows) {
                const std::int32_t chara = convertTagName::convertChara(r.charaTag.c_str());
                if (chara != -1) slot = Party::getPartyIndex(chara);
                if (slot < 0 || slot >= kSlotCount) continue;
                PartySkillData d;
                d.skill = convertTagName::convertSkill(r.skillTag.c_str());
                d.special = r.special;
                d.lv = std::uint8_t(r.lv);
                d.endLv = std::uint8_t(r.endLv);
                d.original = r.original;
                d.nextIndex = r.next;
                d.tacticsStart = r.tacticsS;
                d.tacticsEnd = r.tacticsE;
                d.startEv = convertTagName::convertEvent(r.startEv.c_str());
                d.endEv = convertTagName::convertEvent(r.endEv.c_str());
                d.dispSequence = r.disp;
                partySkill[std::size_t(slot)].push_back(d);
            }
            return ok;
        }
        case 4: {
            l.addColumn(S, offsetof(ExtraRow, party), "party");
            l.addColumn(S, offsetof(ExtraRow, extra), "extra_skill");
            l.addColumn(S, offsetof(ExtraRow, shift), "shift_skill");
            l.addColumn(S, offsetof(ExtraRow, alive), "change_skill_alive");
            l.addColumn(S, offsetof(ExtraRow, dead), "change_skill_dead");
            l.addColumn(I, offsetof(ExtraRow, enableTactics), "enableTactics");
            std::vector<ExtraRow> rows;
            ok = partyXmlReadRows(l, kFiles[index], rows, read);
            if (!read) return false;
            extraSkill.assign(kSlotCount, PartyExtraSkillData{});
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i >= std::size_t(kSlotCount)) {
                    limitReached("PartyXml::parsePartyExtraSkillData");
                    break;
                }
                const ExtraRow& r = rows[i];
                extraSkill[i] = {convertTagName::convertParty(r.party.c_str()),
                                 convertTagName::convertSkill(r.extra.c_str()),
                                 convertTagName::convertSkill(r.shift.c_str()),
                                 convertTagName::convertSkillCommon(r.alive.c_str()),
                                 convertTagName::convertSkillCommon(r.dead.c_str()),
                                 r.enableTactics};
            }
            return ok;
        }
        case 5: {
            l.addColumn(S, offsetof(ChainRow, partyTag), "partyTag");
            for (int k = 0; k < 5; ++k) {
                l.addColumn(S, offsetof(ChainRow, skill) + kStr * k, fmt(b, "skill%d", k));
                l.addColumn(S, offsetof(ChainRow, strID) + kStr * k, fmt(b, "strID%d", k));
            }
            std::vector<ChainRow> rows;
            ok = partyXmlReadRows(l, kFiles[index], rows, read);
            if (!read) return false;
            chainSkill.assign(kSlotCount, PartyChainSkillData{});
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i >= std::size_t(kSlotCount)) {
                    limitReached("PartyXml::parsePartyChainSkill");
                    break;
                }
                PartyChainSkillData& d = chainSkill[i];
                d.party = convertTagName::convertParty(rows[i].partyTag.c_str());
                for (int k = 0; k < 5; ++k) {
                    d.macro[k] = rows[i].skill[k];
                    d.strID[k] = strId(rows[i].strID[k]);
                }
            }
            return ok;
        }
        case 6: {
            l.addColumn(S, offsetof(OrderRow, partyTag), "party_tag");
            l.addColumn(I, offsetof(OrderRow, skillNo), "skill_no");
            l.addColumn(I, offsetof(OrderRow, orderRate), "order_rate");
            l.addColumn(I, offsetof(OrderRow, orderUseNum), "order_use_num");
            l.addColumn(S, offsetof(OrderRow, orderKind), "order_kind");
            for (int g = 0; g < 10; ++g)
                for (int j = 0; j < 3; ++j) {
                    l.addColumn(I, offsetof(OrderRow, rate) + 4 * std::size_t(g * 3 + j),
                                fmt2(b, "rate%d%d", g, j));
                    l.addColumn(S, offsetof(OrderRow, cond) + kStr * std::size_t(g * 3 + j),
                                fmt2(b, "orderCondTag%d%d", g, j));
                }
            std::vector<OrderRow> rows;
            ok = partyXmlReadRows(l, kFiles[index], rows, read);
            if (!read) return false;
            for (auto& list : actionOrder) list.clear();
            std::int32_t slot = -1;
            for (const OrderRow& r : rows) {
                const std::int32_t p = convertTagName::convertParty(r.partyTag.c_str());
                if (p != -1) slot = p;
                if (slot < 0 || slot >= kSlotCount) continue;
                PartyActionOrderData d;
                d.skillNo = r.skillNo;
                d.orderRate = r.orderRate;
                d.orderUseNum = r.orderUseNum;
                d.orderKind = convertTagName::convertActionOrderKind(r.orderKind.c_str());
                for (int g = 0; g < 10; ++g)
                    for (int j = 0; j < 3; ++j) {
                        d.group[g].rate[j] = r.rate[g][j];
                        d.group[g].condition[j] =
                            convertTagName::convertActionOrderCondData(r.cond[g][j].c_str());
                    }
                actionOrder[std::size_t(slot)].push_back(d);
            }
            return ok;
        }
        case 7: {
            l.addColumn(S, offsetof(PartyXmlCondRow, comment), "comment");
            for (int k = 0; k < 3; ++k) {
                l.addColumn(S, offsetof(PartyXmlCondRow, prm) + kStr * k, fmt(b, "prm%02d", k));
                l.addColumn(S, offsetof(PartyXmlCondRow, condTag) + kStr * k, fmt(b, "cond_tag%02d", k));
            }
            std::vector<PartyXmlCondRow> rows;
            ok = partyXmlReadRows(l, kFiles[index], rows, read);
            if (!read) return false;
            actionOrderCond.assign(kCondCount, PartyActionOrderCondData{});
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i >= std::size_t(kCondCount)) {
                    limitReached("PartyXml::parsePartyActionOrderCondData");
                    break;
                }
                PartyActionOrderCondData& d = actionOrderCond[i];
                d.comment = strId(rows[i].comment);
                for (int k = 0; k < 3; ++k) {
                    d.condKind[k] = convertTagName::convertActionOrderCond(rows[i].condTag[k].c_str());
                    d.prm[k] = convertTagName::convertAutoRecog(rows[i].prm[k].c_str());
                }
            }
            return ok;
        }
        case 8: {
            l.addColumn(F, offsetof(CoreLevelRow, ccBonus), "cc_bonus");
            l.addColumn(F, offsetof(CoreLevelRow, damageRate), "damage_rate");
            l.addColumn(I, offsetof(CoreLevelRow, coreShard), "core_shard");
            std::vector<CoreLevelRow> rows;
            ok = partyXmlReadRows(l, kFiles[index], rows, read);
            if (!read) return false;
            coreLevel.clear();
            for (const CoreLevelRow& r : rows) coreLevel.push_back({r.ccBonus, r.damageRate, r.coreShard});
            return ok;
        }
        case 9: {
            for (int c = 0; c < 10; ++c) {
                l.addColumn(I, offsetof(CoreChargeRow, v) + 4 * std::size_t(c * 3), fmt(b, "cc_max_%02d", c));
                l.addColumn(I, offsetof(CoreChargeRow, v) + 4 * std::size_t(c * 3 + 1),
                            fmt(b, "cc_init_%02d", c));
                l.addColumn(I, offsetof(CoreChargeRow, v) + 4 * std::size_t(c * 3 + 2),
                            fmt(b, "core_shard_%02d", c));
            }
            std::vector<CoreChargeRow> rows;
            ok = partyXmlReadRows(l, kFiles[index], rows, read);
            if (!read) return false;
            coreCharge.clear();
            for (const CoreChargeRow& r : rows) {
                CoreChargeData d;
                for (int c = 0; c < 10; ++c) d.slot[c] = {r.v[c][0], r.v[c][1], r.v[c][2]};
                coreCharge.push_back(d);
            }
            return ok;
        }
        case 10: {
            l.addColumn(S, offsetof(CoreDriveRow, skill), "skill_tag");
            l.addColumn(S, offsetof(CoreDriveRow, tacticsMax), "tactics_max_skill");
            l.addColumn(S, offsetof(CoreDriveRow, cond), "core_drive_cond_tag");
            l.addColumn(S, offsetof(CoreDriveRow, event), "event_tag");
            std::vector<CoreDriveRow> rows;
            ok = partyXmlReadRows(l, kFiles[index], rows, read);
            if (!read) return false;
            coreDrive.assign(kCoreDriveCount, CoreDriveData{});
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i >= std::size_t(kCoreDriveCount)) {
                    limitReached("PartyXml::parseCoreDriveData");
                    break;
                }
                coreDrive[i] = {convertTagName::convertSkill(rows[i].skill.c_str()),
                                convertTagName::convertSkill(rows[i].tacticsMax.c_str()),
                                convertTagName::convertCoreDriveCond(rows[i].cond.c_str()),
                                convertTagName::convertEvent(rows[i].event.c_str())};
            }
            return ok;
        }
        case 11: {
            l.addColumn(S, offsetof(CoreDriveCondRow, kind), "cond_kind");
            l.addColumn(S, offsetof(CoreDriveCondRow, useNum), "cond_use_num");
            for (int k = 0; k < 4; ++k)
                l.addColumn(S, offsetof(CoreDriveCondRow, prm) + kStr * k, fmt(b, "cond_prm_%02d", k));
            std::vector<CoreDriveCondRow> rows;
            ok = partyXmlReadRows(l, kFiles[index], rows, read);
            if (!read) return false;
            coreDriveCond.assign(kCoreDriveCount, CoreDriveCondData{});
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (i >= std::size_t(kCoreDriveCount)) {
                    limitReached("PartyXml::parseCoreDriveCondData");
                    break;
                }
                CoreDriveCondData& d = coreDriveCond[i];
                d.kind = convertTagName::convertCoreDriveCondKindUse(rows[i].kind.c_str());
                d.useNum = convertTagName::convertCoreDriveCondUseNum(rows[i].useNum.c_str());
                for (int k = 0; k < 4; ++k)
                    d.prm[k] = convertTagName::convertAutoRecog(rows[i].prm[k].c_str());
            }
            return ok;
        }
        case 12: {
            static const char* const kCols[7] = {"core_elem_slot", "core_elem_slot_max", "required_shard",
                                                 "elem_fire",      "elem_ice",           "elem_thun",
                                                 "elem_wind"};
            l.addColumn(S, offsetof(CoreCrystalRow, partyTag), "party_tag");
            for (int k = 0; k < 7; ++k)
                l.addColumn(I, offsetof(CoreCrystalRow, v) + 4 * std::size_t(k), kCols[k]);
            std::vector<CoreCrystalRow> rows;
            ok = partyXmlReadRows(l, kFiles[index], rows, read);
            if (!read) return false;
            coreCrystal.assign(kSlotCount, CoreCrystalParam{});
            std::int32_t slot = -1;
            for (const CoreCrystalRow& r : rows) {
                const std::int32_t p = convertTagName::convertParty(r.partyTag.c_str());
                if (p != -1) slot = p;
                if (slot < 0 || slot >= kSlotCount) continue;
                coreCrystal[std::size_t(slot)] = {r.v[0], r.v[1], r.v[2], r.v[3], r.v[4], r.v[5], r.v[6]};
            }
            return ok;
        }
        default:
            return false;
    }
}

namespace {

template <class T>
const T* slotRecord(const std::vector<T>& v, std::int32_t slot, const char* getter) {
    if (static_cast<std::uint32_t>(slot) >= std::uint32_t(PartyXml::kSlotCount)) {
        vexa::ReportAssertion(__FILE__, __LINE__, getter);
        return nullptr;
    }
    return std::size_t(slot) < v.size() ? &v[std::size_t(slot)] : nullptr;
}

template <class T>
const T* indexRecord(const std::vector<T>& v, std::int32_t n) {
    return static_cast<std::uint32_t>(n) < v.size() ? &v[std::size_t(n)] : nullptr;
}

}  // namespace

const PartyData* PartyXml::getPartyData(std::int32_t slot) const {
    return slotRecord(partyData, slot, "PartyXml::getPartyData");
}
const PartyParamData* PartyXml::getPartyParam(std::int32_t slot) const {
    return slotRecord(partyParam, slot, "PartyXml::getPartyParam");
}
const std::vector<PartySkillData>* PartyXml::getPartySkill(std::int32_t slot) const {
    if (static_cast<std::uint32_t>(slot) >= std::uint32_t(kSlotCount)) {
        vexa::ReportAssertion(__FILE__, __LINE__, "PartyXml::getPartySkill");
        return nullptr;
    }
    return &partySkill[std::size_t(slot)];
}
const PartyExtraSkillData* PartyXml::getPartyExtraSkillData(std::int32_t slot) const {
    return slotRecord(extraSkill, slot, "PartyXml::getPartyExtraSkillData");
}
const PartyChainSkillData* PartyXml::getPartyChainSkill(std::int32_t slot) const {
    return slotRecord(chainSkill, slot, "PartyXml::getPartyChainSkill");
}
const std::vector<PartyActionOrderData>* PartyXml::getPartyActionOrderData(std::int32_t slot) const {
    if (static_cast<std::uint32_t>(slot) >= std::uint32_t(kSlotCount)) {
        vexa::ReportAssertion(__FILE__, __LINE__, "PartyXml::getPartyActionOrderData");
        return nullptr;
    }
    return &actionOrder[std::size_t(slot)];
}
const CoreCrystalParam* PartyXml::getCoreCrystalParam(std::int32_t slot) const {
    return slotRecord(coreCrystal, slot, "PartyXml::getCoreCrystalParam");
}
const PartyActionOrderCondData* PartyXml::getPartyActionOrderCondData(std::int32_t index) const {
    if (static_cast<std::uint32_t>(index) >= std::uint32_t(kCondCount)) return nullptr;
    return indexRecord(actionOrderCond, index);
}
const CoreLevelData* PartyXml::getCoreLevelData(std::int32_t n) const { return indexRecord(coreLevel, n); }
const CoreChargeData* PartyXml::getCoreChargeData(std::int32_t n) const { return indexRecord(coreCharge, n); }
const CoreDriveData* PartyXml::getCoreDriveData(std::int32_t n) const {
    return static_cast<std::uint32_t>(n) < std::uint32_t(kCoreDriveCount) ? indexRecord(coreDrive, n)
                                                                          : nullptr;
}
const CoreDriveCondData* PartyXml::getCoreDriveCondData(std::int32_t n) const {
    return static_cast<std::uint32_t>(n) < std::uint32_t(kCoreDriveCount) ? indexRecord(coreDriveCond, n)
                                                                          : nullptr;
}

void PartyXml::findPartySkillByStartEvent(std::int32_t event, std::int32_t& skill, std::int32_t& slot) const {
    for (std::int32_t s = 0; s < kSlotCount; ++s)
        for (const PartySkillData& d : partySkill[std::size_t(s)])
            if (d.startEv == event) {
                skill = d.skill;
                slot = s;
                return;
            }
}
