#include "game/data/system/SystemMessageXml.h"

#include <cstddef>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/data/ConvertTagName.h"
#include "game/data/TextData.h"
#include "game/data/XmlLoader.h"
#include "game/event/BalloonData.h"

namespace {

SystemMessageXml* g_systemMessageXmlInstance = nullptr;

struct MessageRow {
    std::string chara;
    std::string name;
    std::string buc;
    std::string balloonMode;
    std::int32_t voiceNo = 0;
    std::string strId;
};

}  // namespace

SystemMessageXml* SystemMessageXml::createInstance() {
    if (!g_systemMessageXmlInstance) g_systemMessageXmlInstance = new SystemMessageXml();
    return g_systemMessageXmlInstance;
}
SystemMessageXml* SystemMessageXml::getInstance() { return g_systemMessageXmlInstance; }
void SystemMessageXml::deleteInstance() {
    delete g_systemMessageXmlInstance;
    g_systemMessageXmlInstance = nullptr;
}

void SystemMessageXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepSystemMessage, [] { return createInstance()->load(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseSystemMessage, &deleteInstance);
}

bool SystemMessageXml::load() { return registerColumns() && loadSystemMessage(); }

bool SystemMessageXml::registerColumns() {
    using brisal::QVXmlLoader;
    loader.clearColumns();
    loader.reset();
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(MessageRow, chara), "CharaTag");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(MessageRow, name), "NameTag");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(MessageRow, buc), "BucTag");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(MessageRow, balloonMode), "BalloonMode");
    loader.addColumn(QVXmlLoader::kColumnInt, offsetof(MessageRow, voiceNo), "VoiceNo");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(MessageRow, strId), "STRING_ID");
    return loader.readFileV(kPath);
}

bool SystemMessageXml::loadSystemMessage() {
    std::vector<MessageRow> rows;
    loader.parseBuffer<MessageRow>(rows);
    loader.release();
    records.clear();
    records.reserve(rows.size());
    for (const MessageRow& r : rows) {
        std::int32_t text = convertTagName::getStrId(r.strId.c_str());
        if (text == 0) text = -1;
        records.push_back({convertTagName::convertChara(r.chara.c_str()), convertTagName::convertName(r.name.c_str()),
                           convertTagName::convertBuc(r.buc.c_str()),
                           convertTagName::convertBalloonMode(r.balloonMode.c_str()), r.voiceNo, text});
    }
    return true;
}

const SysMessData* SystemMessageXml::getSystemMessageData(std::int32_t n) {
    const SystemMessageXml* t = SystemMessageXml::createInstance();
    if (n < 0 || std::size_t(n) >= t->records.size()) return nullptr;
    return &t->records[std::size_t(n)];
}

bool SystemMessageData::getBalloonData(std::int32_t n, BalloonData* out) {
    const SysMessData* row = SystemMessageXml::getSystemMessageData(n);
    if (!row || !out) return false;
    BalloonData r;
    r.initialize();
    r.text.clear();
    // The balloon kind picks its frame style; kinds 4, 5, 7 and above 8 have
    // none and keep the reset mode and frame.
    const std::int32_t kind = row->balloonMode;
    static constexpr std::int32_t kSystemMessageFrames[] = {0, 1, 2, 3, -1, -1, 2, -1, 2};
    const std::int32_t frame = kind >= 0 && kind <= 8 ? kSystemMessageFrames[kind] : -1;
    if (frame >= 0) {
        r.mode = kind;
        r.frameKind = frame;
    } else {
        vexa::DebugPrint("SystemMessageData::getBalloonData Error %d\n", kind);
        VEXA_ASSERT(frame >= 0);
    }
    r.charaId = row->chara;
    r.extra = 0;
    r.nameId = row->name;
    r.voiceId = row->voiceNo;
    r.textId = row->textId;
    *out = r;
    return true;
}
