#include "game/data/field/FMDataNoticeXml.h"

#include <cstddef>
#include <string>

#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/GameDiag.h"
#include "game/data/TextData.h"
#include "game/data/XmlLoader.h"
#include "game/data/field/FieldSaveQueries.h"

namespace {

using brisal::QVXmlLoader;

FMDataNoticeXml* g_fmDataNoticeXmlInstance = nullptr;

constexpr std::int32_t kFMDataNoticeXmlPatchCount = 23;
constexpr std::int32_t kDlcCount = 106;
constexpr std::int32_t kSaveOn = 1;

struct NoticeRow {
    std::string patch;
    std::string dlc;
    std::int32_t save = 0;
    std::string event;
    std::string strID;
};

}  // namespace

FMDataNoticeXml* FMDataNoticeXml::getInstance() {
    if (!g_fmDataNoticeXmlInstance) g_fmDataNoticeXmlInstance = new FMDataNoticeXml();
    return g_fmDataNoticeXmlInstance;
}

void FMDataNoticeXml::deleteInstance() {
    delete g_fmDataNoticeXmlInstance;
    g_fmDataNoticeXmlInstance = nullptr;
}

void FMDataNoticeXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepNotice, [] { return getInstance()->load(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseNotice, &deleteInstance);
}

FMDataNoticeXml::FMDataNoticeXml() : loader(new FileXmlLoader()) {}

FMDataNoticeXml::~FMDataNoticeXml() {
    delete loader;
    loader = nullptr;
}

bool FMDataNoticeXml::load() { return readXml() && parseNoticeData(); }

bool FMDataNoticeXml::readXml() {
    FileXmlLoader& l = *loader;
    l.reset();
    l.addColumn(QVXmlLoader::kColumnString, offsetof(NoticeRow, patch), "patch");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(NoticeRow, dlc), "dlc");
    l.addColumn(QVXmlLoader::kColumnInt, offsetof(NoticeRow, save), "save");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(NoticeRow, event), "event");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(NoticeRow, strID), "strID");
    return l.readFileV(kPath);
}

bool FMDataNoticeXml::parseNoticeData() {
    notices.clear();
    std::vector<NoticeRow> rows;
    const bool parsed = loader->parseBuffer<NoticeRow>(rows);
    loader->release();
    if (!parsed) return false;
    if (rows.size() > kNoticeCount) {
        gamediag::superAssertion(__FILE__, __LINE__, "FMDataNoticeXml::parseNoticeData",
                                 "%s has %zu rows, the table holds %zu; not loaded\n", kPath, rows.size(),
                                 kNoticeCount);
        return false;
    }
    // Entries without a row name nothing: zeros would name update 0 and
    // content item 0 and make a notice without text available.
    notices.assign(kNoticeCount, NoticeData{-1, -1, false, -1, -1});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const NoticeRow& r = rows[i];
        NoticeData& d = notices[i];
        d.patch = convertTagName::convertPatch(r.patch.c_str());
        d.dlc = convertTagName::convertDlc(r.dlc.c_str());
        d.save = r.save == kSaveOn;
        d.event = convertTagName::convertEvent(r.event.c_str());
        d.strID = convertTagName::getStrId(r.strID.c_str());
    }
    return true;
}

bool FMDataNoticeXml::isNoticeAvailable(std::uint32_t n) const {
    if (n >= kNoticeCount || n >= notices.size()) return false;
    if (fieldNoticeSeen(n)) return false;
    const NoticeData& d = notices[n];
    const bool hasPatch = d.patch >= 0 && d.patch < kFMDataNoticeXmlPatchCount;
    const bool hasDlc = d.dlc >= 0 && d.dlc < kDlcCount;
    if (!hasPatch && !hasDlc && !d.save) return false;
    if (hasPatch && !fieldPatchApplied(static_cast<std::uint32_t>(d.patch))) return false;
    if (d.save && !fieldHasPastAppData()) return false;
    return true;
}
