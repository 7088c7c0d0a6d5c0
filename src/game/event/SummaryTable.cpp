#include "game/event/SummaryTable.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/TextData.h"
#include "game/data/XmlLoader.h"

namespace {

SummaryTable* g_summaryTable = nullptr;

struct SummaryTableRow {
    std::string title;
    std::string text;
    std::string startEvent;
    std::string endEvent[2];
    std::string checkText[5];
    std::string checkEvent[5];
    std::string pageType;
    std::int32_t imageNo = 0;
};

// Pages of these types take part in the event query.
bool summaryTableTypeQueried(std::int32_t type) {
    return (type >= 0 && type <= 6) || (type >= 10 && type <= 15);
}

}  // namespace

SummaryTable* SummaryTable::getTable() {
    if (!g_summaryTable) g_summaryTable = new SummaryTable();
    return g_summaryTable;
}

void SummaryTable::deleteTable() {
    delete g_summaryTable;
    g_summaryTable = nullptr;
}

void SummaryTable::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepSummary, [] { return getTable()->load(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseSummary, &deleteTable);
}

bool SummaryTable::load() {
    using brisal::QVXmlLoader;
    FileXmlLoader l;
    l.reset();
    l.addColumn(QVXmlLoader::kColumnString, offsetof(SummaryTableRow, title), "str_title");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(SummaryTableRow, text), "str_text");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(SummaryTableRow, startEvent), "startEV");
    char name[32];
    for (int k = 0; k < 2; ++k) {
        std::snprintf(name, sizeof name, "endEV%d", k + 1);
        l.addColumn(QVXmlLoader::kColumnString,
                    offsetof(SummaryTableRow, endEvent) + sizeof(std::string) * std::size_t(k), name);
    }
    for (int k = 0; k < 5; ++k) {
        std::snprintf(name, sizeof name, "str_check%d", k + 1);
        l.addColumn(QVXmlLoader::kColumnString,
                    offsetof(SummaryTableRow, checkText) + sizeof(std::string) * std::size_t(k), name);
        std::snprintf(name, sizeof name, "check_event%d", k + 1);
        l.addColumn(QVXmlLoader::kColumnString,
                    offsetof(SummaryTableRow, checkEvent) + sizeof(std::string) * std::size_t(k), name);
    }
    l.addColumn(QVXmlLoader::kColumnString, offsetof(SummaryTableRow, pageType), "page_type");
    l.addColumn(QVXmlLoader::kColumnInt, offsetof(SummaryTableRow, imageNo), "img_no");
    if (!l.readFile(kPath, FileXmlLoader::kDefaultSizeHint)) return false;
    std::vector<SummaryTableRow> rows;
    const bool ok = l.parseBuffer<SummaryTableRow>(rows);
    records_.clear();
    records_.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const SummaryTableRow& r = rows[i];
        SummaryRecord& d = records_[i];
        d.titleStrId = convertTagName::getStrId(r.title.c_str());
        d.textStrId = convertTagName::getStrId(r.text.c_str());
        d.startEvent = convertTagName::convertEvent(r.startEvent.c_str());
        for (int k = 0; k < 2; ++k) d.endEvent[k] = convertTagName::convertEvent(r.endEvent[k].c_str());
        for (int k = 0; k < 5; ++k) {
            d.checkStrId[k] = convertTagName::getStrId(r.checkText[k].c_str());
            d.checkEvent[k] = convertTagName::convertEvent(r.checkEvent[k].c_str());
        }
        d.pageType = convertTagName::convertSummaryPageType(r.pageType.c_str());
        d.imageNo = r.imageNo;
    }
    return ok;
}

bool SummaryTable::isEndEvent(const SummaryRecord& record, std::int32_t e) {
    return record.endEvent[0] == e || record.endEvent[1] == e;
}

bool SummaryTable::isCheckEvent(const SummaryRecord& record, std::int32_t e) {
    for (std::int32_t c : record.checkEvent)
        if (c == e) return true;
    return false;
}

bool SummaryTable::isPageTypeListed(std::int32_t pageType, bool shop) {
    if (pageType < 0) return false;
    if (pageType <= 6) return true;
    if (pageType == kPageTypeShop) return shop;
    return pageType >= 11 && pageType <= 15;
}

std::vector<SummaryPage> SummaryTable::getEventPages(std::int32_t e) {
    if (records_.empty()) load();
    std::vector<SummaryPage> pages;
    for (const SummaryRecord& r : records_) {
        if (!summaryTableTypeQueried(r.pageType)) continue;
        if (r.startEvent == e) {
            if (!isEndEvent(r, e)) pages.push_back({r.titleStrId, 1, r.pageType});
        } else if (isCheckEvent(r, e) && !isEndEvent(r, e)) {
            pages.push_back({r.titleStrId, 0, r.pageType});
        }
    }
    return pages;
}
