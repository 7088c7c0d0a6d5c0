// The story summary: pages the player reads in the to-do memo screen. Events
// open pages and tick their check lines; the table tells which pages an event
// opens or updates so the field marquee can announce them.
#pragma once

#include <cstdint>
#include <vector>

struct SummaryRecord {
    std::int32_t titleStrId;
    std::int32_t textStrId;
    std::int32_t startEvent;
    std::int32_t endEvent[2];
    std::int32_t checkStrId[5];
    std::int32_t checkEvent[5];
    std::int32_t pageType;
    std::int32_t imageNo;
};
static_assert(sizeof(SummaryRecord) == 17 * 4);

struct SummaryPage {
    std::int32_t titleStrId;
    std::uint8_t opened;  // 1: the event opens the page, 0: it updates it
    std::int32_t pageType;
};

class SummaryTable {
public:
    static constexpr const char* kPath = "Saves/summary/summary.xml";
    static constexpr std::int32_t kPageTypeShop = 10;
    static constexpr std::int32_t kPageTypeSecret = 16;

    // The singleton, created empty when missing.
    static SummaryTable* getTable();
    static void deleteTable();
    static void registerLoadStep();

    // Rebuilds the records from the file; false when it could not be read.
    bool load();

    // The pages event e opens or updates, in file order; an empty table is
    // loaded first.
    std::vector<SummaryPage> getEventPages(std::int32_t e);
    static bool isPageTypeListed(std::int32_t pageType, bool shop);
    static bool isEndEvent(const SummaryRecord& record, std::int32_t e);
    static bool isCheckEvent(const SummaryRecord& record, std::int32_t e);

    const std::vector<SummaryRecord>& records() const { return records_; }

private:
    std::vector<SummaryRecord> records_;
};
