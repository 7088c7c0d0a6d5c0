#include "game/mix/MixXml.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "engine/core/Random.h"
#include "framework/xml/QVXMLDocument.h"
#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/TextData.h"
#include "game/data/XmlLoader.h"
#include "game/data/system/SystemMessageXml.h"
#include "game/item/ItemXml.h"
#include "game/mix/MixFieldData.h"

namespace {

MixXml* g_mixXml = nullptr;

// Raw rows as the column reader fills them.
struct MixEssenceRow {
    std::int32_t pri = -1;
    bool isAll = false;
    std::string name, note, base;
    std::string param[3];
};

struct MixMotionRow {
    std::int32_t start = -1, startSet = -1, loop = -1, loopSet = -1, end = -1, endSet = -1;
    std::int32_t loopNum = -1, facial = -1, eye = -1, mouth = -1;
    std::int32_t rate = 0;
    std::string mixAction, chara;
};

struct MixVoiceRow {
    std::int32_t voiceNo = -1;
    std::int32_t rate = 0;
    std::string mixVoice, chara, sysMsg;
};

std::uint32_t mixStrId(const std::string& tag) {
    return std::uint32_t(convertTagName::getStrId(tag.c_str()));
}

// Picks one candidate: by position for pick >= 0, else weighted by rate.
template <class T>
const T* pickCandidate(const std::vector<const T*>& candidates, std::int32_t pick, const char* function) {
    if (candidates.empty()) return nullptr;
    const std::int32_t count = std::int32_t(candidates.size());
    if (pick >= 0) return candidates[std::size_t(pick < count ? pick : count - 1)];
    std::int32_t total = 0;
    for (const T* c : candidates) total += c->rate;
    if (total == 0) return candidates[std::size_t(randRange(0, count - 1))];
    const std::int32_t r = randRange(0, total - 1);
    std::int32_t s = 0;
    for (const T* c : candidates) {
        if (s <= r && r <= s + c->rate - 1) return c;
        s += c->rate;
    }
    vexa::ReportAssertion("MixXml.cpp", __LINE__, function);
    return nullptr;
}

}  // namespace

MixXml* MixXml::getInstance() {
    if (!g_mixXml) g_mixXml = new MixXml();
    return g_mixXml;
}

MixXml* MixXml::peekInstance() { return g_mixXml; }

void MixXml::deleteInstance() {
    delete g_mixXml;
    g_mixXml = nullptr;
}

void MixXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepMix, [] { return getInstance()->loadAll(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseMix, &deleteInstance);
}

MixXml::MixXml()
    : m_fields(std::make_unique<Mix::FieldDataTable>()), m_essenceLoader(std::make_unique<FileXmlLoader>()) {
    m_fieldIndex.max_load_factor(1.0f);
}

MixXml::~MixXml() = default;

bool MixXml::loadAll() { return loadFieldData() && loadEssenceData() && loadMotionData() && loadVoiceData(); }

bool MixXml::load(int which) {
    switch (which) {
        case kTableField:
            return loadFieldData();
        case kTableEssence:
            return loadEssenceData();
        case kTableMotion:
            return loadMotionData();
        case kTableVoice:
            return loadVoiceData();
        default:
            return false;
    }
}

bool MixXml::loadFieldData() {
    FileXmlLoader file;
    brisal::QVXMLDocument document;
    if (!file.readFile(kFieldDataPath, kSizeHint) ||
        document.parseBuffer(reinterpret_cast<const char*>(file.bufferData()), file.bufferSize()) !=
            brisal::kXmlSuccess) {
        vexa::ReportSuperWarning(__FILE__, __LINE__, "MixXml::loadFieldData", "CAN'T LOAD(%s)",
                                 kFieldDataPath);
        return false;
    }
    file.release();
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root) {
        vexa::ReportSuperWarning(__FILE__, __LINE__, "MixXml::loadFieldData", "NOT FOUND ROOT NODE(%s)",
                                 kFieldDataPath);
        return false;
    }

    std::size_t children = 0;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        ++children;
    m_fieldIndex.clear();
    m_fields->clear();
    // Pointers into the table are handed out: it never grows past this.
    m_fields->reserve(children);
    m_fieldIndex.reserve(children);

    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* tag = e->Attribute("tag");
        if (!tag || !*tag) continue;
        const std::int32_t item = convertTagName::convertItem(tag);
        if (std::uint32_t(item) >= std::uint32_t(kItemCount)) {
            vexa::DebugPrint("\u2514\u2514 %s has any error.\n", tag);
            continue;
        }
        auto found = m_fieldIndex.find(item);
        if (found == m_fieldIndex.end()) {
            m_fields->emplace_back(item, Mix::FieldData());
            found = m_fieldIndex.emplace(item, m_fields->size() - 1).first;
        }
        Mix::FieldData& field = (*m_fields)[found->second].second;
        field.reset();
        const bool error = field.Read(item, e, kFieldDataPath);
        Mix::ModifyFieldDataByEvExtendLevel(field);
        if (error) vexa::DebugPrint("\u2514\u2514 %s has any error.\n", tag);
    }

    // The recipe rows come from the item step, whose parse may still be
    // queued on the parse thread.
    ItemXml::createInstance();
    XmlLoader::waitForParse(ItemXml::getInstance());
    ItemXml::resetSourceRecipeTag(*m_fields);
    return true;
}

bool MixXml::loadEssenceData() { return readEssenceData() && parseEssenceData(); }

bool MixXml::readEssenceData() {
    using brisal::QVXmlLoader;
    FileXmlLoader& l = *m_essenceLoader;
    l.reset();
    l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(MixEssenceRow, pri), "pri");
    l.addColumn(QVXmlLoader::kColumnBool, offsetof(MixEssenceRow, isAll), "isAll");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(MixEssenceRow, name), "name");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(MixEssenceRow, note), "note");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(MixEssenceRow, base), "base");
    static const char* const kParams[3] = {"param1", "param2", "param3"};
    for (int k = 0; k < 3; ++k)
        l.addColumn(QVXmlLoader::kColumnString,
                    offsetof(MixEssenceRow, param) + sizeof(std::string) * std::size_t(k), kParams[k]);
    return l.readFile(kEssenceEffectPath, kSizeHint);
}

bool MixXml::parseEssenceData() {
    std::vector<MixEssenceRow> rows;
    rows.reserve(kEssenceEffectCount);
    const bool ok = m_essenceLoader->parseBuffer<MixEssenceRow>(rows);
    if (rows.size() != kEssenceEffectCount)
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "MixXml::parseEssenceData",
                                   "!!! FATAL_ERROR : There are NO consistency between Xml and tag. !!!\n");
    m_essenceLoader->release();
    m_essences.clear();
    m_essences.reserve(rows.size());
    for (const MixEssenceRow& r : rows) {
        MixEssenceEffectData d;
        d.name = mixStrId(r.name);
        d.note = mixStrId(r.note);
        d.pri = r.pri < 0 ? 0x7FFFFFFF : r.pri;
        d.isAll = r.isAll;
        d.base = std::uint32_t(convertTagName::convertMixEssenceEffectBase(r.base.c_str()));
        for (int k = 0; k < 3; ++k)
            d.param[k] = r.param[k].empty()
                             ? 0xFFFFFFFFu
                             : std::uint32_t(convertTagName::convertAutoRecog(r.param[k].c_str()));
        m_essences.push_back(d);
    }
    return ok;
}

bool MixXml::loadMotionData() {
    using brisal::QVXmlLoader;
    FileXmlLoader l;
    const std::pair<std::size_t, const char*> ints[] = {
        {offsetof(MixMotionRow, start), "start"},     {offsetof(MixMotionRow, startSet), "start_set"},
        {offsetof(MixMotionRow, loop), "loop"},       {offsetof(MixMotionRow, loopSet), "loop_set"},
        {offsetof(MixMotionRow, end), "end"},         {offsetof(MixMotionRow, endSet), "end_set"},
        {offsetof(MixMotionRow, loopNum), "loopNum"}, {offsetof(MixMotionRow, facial), "facial"},
        {offsetof(MixMotionRow, eye), "eye"},         {offsetof(MixMotionRow, mouth), "mouth"},
    };
    for (const auto& [offset, name] : ints) l.addColumn(QVXmlLoader::kColumnIntDefault, offset, name);
    l.addColumn(QVXmlLoader::kColumnInt, offsetof(MixMotionRow, rate), "rate");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(MixMotionRow, mixAction), "mix_action");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(MixMotionRow, chara), "chara");

    m_motions.clear();
    std::vector<MixMotionRow> rows;
    if (!l.getDatasE<MixMotionRow>(kMotionPath, rows, kSizeHint)) return false;
    l.release();
    m_motions.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MixMotionRow& r = rows[i];
        MixActionData& d = m_motions[i];
        d.start = r.start;
        d.loop = r.loop;
        d.end = r.end;
        d.startSet = r.startSet;
        d.loopSet = r.loopSet;
        d.endSet = r.endSet;
        d.loopNum = r.loopNum;
        d.facial = r.facial;
        d.eye = r.eye;
        d.mouth = r.mouth;
        d.rate = r.rate;
        d.mixAction = convertTagName::convertMixAction(r.mixAction.c_str());
        d.chara = convertTagName::convertChara(r.chara.c_str());
    }
    return true;
}

bool MixXml::loadVoiceData() {
    using brisal::QVXmlLoader;
    FileXmlLoader l;
    l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(MixVoiceRow, voiceNo), "voice_no");
    l.addColumn(QVXmlLoader::kColumnInt, offsetof(MixVoiceRow, rate), "rate");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(MixVoiceRow, mixVoice), "mix_voice");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(MixVoiceRow, chara), "chara");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(MixVoiceRow, sysMsg), "sys_msg");

    m_voices.clear();
    std::vector<MixVoiceRow> rows;
    if (!l.getDatasE<MixVoiceRow>(kVoicePath, rows, kSizeHint)) return false;
    l.release();
    m_voices.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MixVoiceRow& r = rows[i];
        Mix::VoiceData& d = m_voices[i];
        d.rate = r.rate;
        d.voiceNo = r.voiceNo;
        d.mixVoice = convertTagName::convertMixVoice(r.mixVoice.c_str());
        d.chara = convertTagName::convertChara(r.chara.c_str());
        d.sysMsg = convertTagName::convertSystemMessage(r.sysMsg.c_str());
    }
    return true;
}

const Mix::FieldData* MixXml::getMixFieldData(std::int32_t itemIndex) const {
    const auto it = m_fieldIndex.find(itemIndex);
    if (it == m_fieldIndex.end() || it->second >= m_fields->size()) return nullptr;
    return &(*m_fields)[it->second].second;
}

const MixEssenceEffectData* MixXml::getMixEssenceEffectData(std::uint32_t index) const {
    if (index >= kEssenceEffectCount || index >= m_essences.size()) return nullptr;
    return &m_essences[index];
}

void MixXml::getMixActionDataList(std::uint32_t mixAction, std::uint32_t chara,
                                  std::vector<const MixActionData*>& out) const {
    out.clear();
    if (mixAction >= kMixActionCount) return;
    std::vector<const MixActionData*> general;
    for (const MixActionData& d : m_motions) {
        if (std::uint32_t(d.mixAction) != mixAction) continue;
        if (std::uint32_t(d.chara) < kCharaCount) {
            if (std::uint32_t(d.chara) == chara) out.push_back(&d);
        } else {
            general.push_back(&d);
        }
    }
    // A character's own records hide the general ones of the situation.
    if (out.empty()) out = std::move(general);
}

const MixActionData* MixXml::getMixActionData(std::uint32_t mixAction, std::uint32_t chara,
                                              std::int32_t pick) const {
    std::vector<const MixActionData*> candidates;
    getMixActionDataList(mixAction, chara, candidates);
    return pickCandidate(candidates, pick, "MixXml::getMixActionData");
}

std::int32_t MixXml::getVoiceSpeaker(const Mix::VoiceData& voice) {
    if (std::uint32_t(voice.chara) < kCharaCount) return voice.chara;
    const SysMessData* message = SystemMessageXml::getSystemMessageData(voice.sysMsg);
    return message ? message->chara : -1;
}

void MixXml::getMixVoiceDataList(std::uint32_t mixVoice, std::uint32_t chara,
                                 std::vector<const Mix::VoiceData*>& out) const {
    out.clear();
    if (mixVoice >= kMixVoiceCount || chara >= kCharaCount) return;
    for (const Mix::VoiceData& d : m_voices)
        if (std::uint32_t(d.mixVoice) == mixVoice && std::uint32_t(getVoiceSpeaker(d)) == chara)
            out.push_back(&d);
}

const Mix::VoiceData* MixXml::getMixVoiceData(std::uint32_t mixVoice, std::uint32_t chara,
                                              std::int32_t pick) const {
    std::vector<const Mix::VoiceData*> candidates;
    getMixVoiceDataList(mixVoice, chara, candidates);
    return pickCandidate(candidates, pick, "MixXml::getMixVoiceData");
}
