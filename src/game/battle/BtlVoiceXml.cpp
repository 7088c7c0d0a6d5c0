#include "game/battle/BtlVoiceXml.h"

#include <cstddef>

#include "engine/core/Random.h"
#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/XmlLoader.h"

namespace {

BtlVoiceXml* g_btlVoiceXmlInstance = nullptr;

constexpr const char* kBtlVoiceFolder = "Saves/BtlVoice/";
constexpr const char* kBtlVoiceFiles[BtlVoiceXml::kKindCount] = {
    "party_skill_voice.xml",
    "party_systeml_voice.xml",
    "monster_skill_voice.xml",
};

struct BtlVoicePartyRow {
    std::string voiceTag;
    std::int32_t no;
    std::int32_t frame;
};

struct BtlVoiceMonsterRow {
    std::string monsterSkillTag;
    std::int32_t index;
    std::int32_t no;
    std::int32_t frame;
};

using brisal::QVXmlLoader;

bool btlVoiceReadParty(std::int32_t kind, std::vector<BtlVoicePartyRow>& rows) {
    FileXmlLoader loader;
    loader.reset();
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(BtlVoicePartyRow, voiceTag), "voiceTag");
    loader.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(BtlVoicePartyRow, no), "no");
    loader.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(BtlVoicePartyRow, frame), "frame");
    const std::string path = BtlVoiceXml::getFilePath(kind);
    const bool ok = loader.getDatasE<BtlVoicePartyRow>(path.c_str(), rows, BtlVoiceXml::kReadSizeHint);
    loader.release();
    return ok;
}

// A row whose tag is empty or unknown belongs to the last recognised tag's
// group; before the first recognised tag a row has no group (-1).
std::int32_t btlVoiceRecognise(std::int32_t found, std::int32_t previous) { return found >= 0 ? found : previous; }

}  // namespace

BtlVoiceXml* BtlVoiceXml::getInstance() {
    if (!g_btlVoiceXmlInstance) g_btlVoiceXmlInstance = new BtlVoiceXml();
    return g_btlVoiceXmlInstance;
}
BtlVoiceXml* BtlVoiceXml::peekInstance() { return g_btlVoiceXmlInstance; }
void BtlVoiceXml::deleteInstance() {
    delete g_btlVoiceXmlInstance;
    g_btlVoiceXmlInstance = nullptr;
}

void BtlVoiceXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepBattleVoice, [] { return getInstance()->loadAll(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseBattleVoice, &deleteInstance);
}

std::string BtlVoiceXml::getFilePath(std::int32_t kind) {
    if (kind < 0 || kind >= kKindCount) return {};
    return std::string(kBtlVoiceFolder) + kBtlVoiceFiles[kind];
}

bool BtlVoiceXml::loadAll() {
    for (std::int32_t kind = 0; kind < kKindCount; ++kind)
        if (!load(kind)) return false;
    return true;
}

bool BtlVoiceXml::load(std::int32_t kind) {
    switch (kind) {
        case kPartySkill:
            return loadPartySkill();
        case kPartySystem:
            return loadPartySystem();
        case kMonsterSkill:
            return loadMonsterSkill();
        default:
            return false;
    }
}

void BtlVoiceXml::release() {
    for (auto& l : skill_) std::vector<SkillEntry>().swap(l);
    for (auto& l : system_) std::vector<Voice>().swap(l);
    for (auto& l : monster_) std::vector<MonsterEntry>().swap(l);
}

bool BtlVoiceXml::loadPartySkill() {
    for (auto& l : skill_) l.clear();
    std::vector<BtlVoicePartyRow> rows;
    if (!btlVoiceReadParty(kPartySkill, rows)) return false;
    std::int32_t member = -1;
    // Rows pair up: the first row is the entry's first alternative, the
    // second its second; the entry goes to the member of the pair's last row.
    for (std::size_t i = 0; i < rows.size(); i += 2) {
        SkillEntry entry;
        for (std::size_t k = 0; k < 2 && i + k < rows.size(); ++k) {
            const BtlVoicePartyRow& r = rows[i + k];
            member = btlVoiceRecognise(convertTagName::convertPartyVoice(r.voiceTag.c_str()), member);
            if (member >= 0 && member < kMemberCount) entry.alt[k] = {r.no, r.frame};
        }
        if (member >= 0 && member < kMemberCount) skill_[member].push_back(entry);
    }
    return true;
}

bool BtlVoiceXml::loadPartySystem() {
    for (auto& l : system_) l.clear();
    std::vector<BtlVoicePartyRow> rows;
    if (!btlVoiceReadParty(kPartySystem, rows)) return false;
    std::int32_t member = -1;
    for (const BtlVoicePartyRow& r : rows) {
        member = btlVoiceRecognise(convertTagName::convertPartyVoice(r.voiceTag.c_str()), member);
        if (member >= 0 && member < kMemberCount) system_[member].push_back({r.no, r.frame});
    }
    return true;
}

bool BtlVoiceXml::loadMonsterSkill() {
    for (auto& l : monster_) l.clear();
    FileXmlLoader loader;
    loader.reset();
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(BtlVoiceMonsterRow, monsterSkillTag), "monsterSkillTag");
    loader.addColumn(QVXmlLoader::kColumnInt, offsetof(BtlVoiceMonsterRow, index), "index");
    loader.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(BtlVoiceMonsterRow, no), "no");
    loader.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(BtlVoiceMonsterRow, frame), "frame");
    std::vector<BtlVoiceMonsterRow> rows;
    const std::string path = getFilePath(kMonsterSkill);
    const bool ok = loader.getDatasE<BtlVoiceMonsterRow>(path.c_str(), rows, kReadSizeHint);
    loader.release();
    if (!ok) return false;
    std::int32_t skill = -1;
    for (const BtlVoiceMonsterRow& r : rows) {
        skill = btlVoiceRecognise(convertTagName::convertMonsterSkill(r.monsterSkillTag.c_str()), skill);
        if (skill >= 0 && skill < kMonsterSkillCount) monster_[skill].push_back({r.index, r.no, r.frame});
    }
    return true;
}

const BtlVoiceXml::Voice* BtlVoiceXml::getSkillVoice(std::int32_t member, std::int32_t index) const {
    if (member < 0 || member >= kMemberCount || index < 0) return nullptr;
    const std::vector<SkillEntry>& list = skill_[member];
    if (static_cast<std::size_t>(index) >= list.size()) return nullptr;
    // One 15-bit draw picks the alternative.
    return &list[static_cast<std::size_t>(index)].alt[randRaw() % 2];
}

const BtlVoiceXml::Voice* BtlVoiceXml::getSystemVoice(std::int32_t member, std::int32_t line) const {
    if (member < 0 || member >= kMemberCount || line < 0) return nullptr;
    const std::vector<Voice>& list = system_[member];
    if (static_cast<std::size_t>(line) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(line)];
}

const std::vector<BtlVoiceXml::SkillEntry>& BtlVoiceXml::skillList(std::int32_t member) const {
    static const std::vector<SkillEntry> kNone;
    return member < 0 || member >= kMemberCount ? kNone : skill_[member];
}

const std::vector<BtlVoiceXml::Voice>& BtlVoiceXml::systemList(std::int32_t member) const {
    static const std::vector<Voice> kNone;
    return member < 0 || member >= kMemberCount ? kNone : system_[member];
}

const std::vector<BtlVoiceXml::MonsterEntry>& BtlVoiceXml::monsterSkillList(std::int32_t skill) const {
    static const std::vector<MonsterEntry> kNone;
    return skill < 0 || skill >= kMonsterSkillCount ? kNone : monster_[skill];
}
