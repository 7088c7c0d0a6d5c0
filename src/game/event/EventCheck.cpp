#include "game/event/EventCheck.h"

#include <algorithm>
#include <map>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "engine/core/Random.h"
#include "framework/core/QVFramework.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/GameModeUtil.h"
#include "game/data/FileIO.h"
#include "game/event/EventFile.h"
#include "game/event/EventManager.h"
#include "game/event/EventNames.h"
#include "game/save/UserDataDate.h"
#include "game/save/UserDataEvent.h"

namespace EventCheck {

namespace {

std::vector<EventCheckData> gTable;
std::map<int32_t, std::vector<EventStartOption>> gIndex;
std::vector<uint8_t> gMarks(EventNames::kEventCount, 1);
bool gDisabled = false;

// Fixed part of a record: eight words, two date triples and the list count.
constexpr size_t kRecordHead = 15 * 4;

void buildIndex() {
    gIndex.clear();
    for (size_t e = 0; e < gTable.size(); ++e) {
        const EventCheckData& r = gTable[e];
        auto entry = [&](int32_t list) {
            EventStartOption o;
            o.eventNo = int32_t(e);
            o.listNo = list;
            o.processNo = 1;
            o.priority = r.priority;
            return o;
        };
        if (r.lists.empty()) {
            gIndex[-1].push_back(entry(0));
            continue;
        }
        for (size_t j = 0; j < r.lists.size(); ++j)
            gIndex[getTriggerGroupOfList(r.lists[j])].push_back(entry(int32_t(j)));
    }
    for (auto& group : gIndex)
        std::stable_sort(
            group.second.begin(), group.second.end(),
            [](const EventStartOption& a, const EventStartOption& b) { return a.priority > b.priority; });
    std::fill(gMarks.begin(), gMarks.end(), 1);
}

bool evaluateList(EventCheckParameter& param, const EventCheckData& r, size_t j, int32_t eventNo) {
    const bool saved = param.itemFlag;
    if (saved && r.lists.size() == 2) {
        const std::vector<uint32_t>& l = r.lists[j];
        param.itemFlag = !l.empty() && l[0] >= 0x70000006u && l[0] <= 0x70000008u;
    }
    const bool ok = checkEventConditionList(param, r.lists[j], eventNo);
    param.itemFlag = saved;
    return ok;
}

bool recordTest(EventCheckParameter& param, int32_t e, int32_t j, bool flag1, int32_t day) {
    const EventCheckData* r = getEventCheckData(e);
    if (!r) return false;
    if (r->repeatable == 0 && UserDataEvent::getExecFlag(e) != 0) return false;
    if (r->needsFlag1 != 0 && !flag1) return false;
    if (r->startDay >= 0 && day < r->startDay) return false;
    if (r->endDay >= 0 && day > r->endDay) return false;
    if (r->lists.empty()) return false;
    if (!evaluateList(param, *r, 0, e)) return false;
    if (j < 0 || size_t(j) >= r->lists.size()) return false;
    return evaluateList(param, *r, size_t(j), e);
}

}  // namespace

void createTables() {
    gTable.clear();
    gIndex.clear();
}

void destroyTables() { createTables(); }

bool parseTables(const uint8_t* data, size_t size) {
    gTable.clear();
    gIndex.clear();
    EventWordReader in(data, size);
    const int64_t count = int64_t(in.readU32());
    bool ok = in.fits(count, kRecordHead, "check record");
    const int64_t records = ok ? count : 0;
    gTable.reserve(size_t(records));
    for (int64_t e = 0; e < records && ok; ++e) {
        EventCheckData r;
        r.id = in.readU32();
        r.priority = in.readI32();
        r.repeatable = in.readU32();
        r.fieldFlag = in.readU32();
        r.needsFlag1 = in.readU32();
        for (uint32_t& w : r.spare) w = in.readU32();
        int32_t date[6];
        for (int32_t& w : date) w = in.readI32();
        r.startDay = eventDayCount(date[0], date[1], date[2]);
        r.endDay = eventDayCount(date[3], date[4], date[5]);
        const int64_t lists = int64_t(in.readU32());
        if (!(ok = in.fits(lists, 4, "check list"))) break;
        for (int64_t j = 0; j < lists; ++j) {
            const int64_t words = int64_t(in.readU32());
            if (!(ok = in.fits(words, 4, "check word"))) break;
            std::vector<uint32_t> list;
            in.readWords(list, size_t(words));
            r.lists.push_back(std::move(list));
        }
        if (!ok) break;
        gTable.push_back(std::move(r));
        if (brisal::QVFramework::isEndRequested()) return false;
    }
    buildIndex();
    return ok;
}

bool loadTables() {
    std::vector<uint8_t> bytes;
    if (!FileIO::readV(kFileName, bytes)) {
        createTables();
        vexa::DebugPrint("EventCheck::loadTables: %s missing\n", kFileName);
        return false;
    }
    return parseTables(bytes.data(), bytes.size());
}

const EventCheckData* getEventCheckData(int32_t eventNo) {
    return eventNo >= 0 && size_t(eventNo) < gTable.size() ? &gTable[size_t(eventNo)] : nullptr;
}

const std::vector<EventStartOption>* getGroupEntries(int32_t group) {
    auto it = gIndex.find(group);
    return it == gIndex.end() || it->second.empty() ? nullptr : &it->second;
}

int32_t getTriggerGroupOfList(const std::vector<uint32_t>& list) {
    for (uint32_t w : list)
        if (w >= kEventTriggerFirst && w <= kEventConditionLast) return getEventConditionInfo(w)->group;
    return -1;
}

uint8_t getEventMark(uint32_t eventNo) { return eventNo < gMarks.size() ? gMarks[eventNo] : 0; }

EventStartOption checkParameter(const EventCheckParameter& input, bool skipWhileEventRuns) {
    EventStartOption none;
    if (gDisabled || (skipWhileEventRuns && GameModeUtil::isEventRunning())) return none;
    const std::vector<EventStartOption>* entries = getGroupEntries(input.group);
    if (!entries) return none;
    EventCheckParameter param = input;
    const bool flag1 = UserDataEvent::getEventFlag(1) != 0;
    const int32_t day = UserDataDate::getDay();
    std::vector<EventStartOption> candidates;
    for (const EventStartOption& entry : *entries) {
        if (!recordTest(param, entry.eventNo, entry.listNo, flag1, day)) continue;
        if (entry.listNo == 0) vexa::ReportAssertion("EventCheck", 2091, "EventCheck::checkParameter");
        if (!candidates.empty()) {
            if (entry.priority != candidates.front().priority) continue;
            if (std::any_of(candidates.begin(), candidates.end(),
                            [&](const EventStartOption& c) { return c.eventNo == entry.eventNo; }))
                continue;
        }
        candidates.push_back(entry);
    }
    if (candidates.empty()) return none;
    return candidates[size_t(randRaw()) % candidates.size()];
}

namespace {
EventStartOption pushChosen(const EventStartOption& chosen, bool push) {
    if (push && chosen.eventNo != -1)
        if (GameModeManager* m = GameModeManager::getActive())
            m->getEventManager()->pushEvent(chosen, EventManager::kStartFront);
    return chosen;
}
}  // namespace

EventStartOption checkGroup(int32_t group, const std::vector<uint32_t>& params, bool push,
                            bool skipWhileEventRuns) {
    EventCheckParameter param;
    param.group = group;
    param.params = params;
    return pushChosen(checkParameter(param, skipWhileEventRuns), push);
}

EventStartOption checkGroupAt(int32_t group, const std::vector<uint32_t>& params, const Vector4& position,
                              bool itemFlag, bool push) {
    EventCheckParameter param;
    param.group = group;
    param.params = params;
    param.positions.push_back(position);
    param.itemFlag = itemFlag;
    return pushChosen(checkParameter(param, true), push);
}

EventStartOption checkGroupDay(int32_t group, int32_t day, bool push) {
    EventCheckParameter param;
    param.group = group;
    param.day = day;
    return pushChosen(checkParameter(param, true), push);
}

bool precheckEvent(uint32_t eventNo) {
    if (eventNo > 2078) return false;
    const EventCheckData* r = getEventCheckData(int32_t(eventNo));
    if (!r) return false;
    EventCheckParameter param;
    for (const auto& list : r->lists)
        if (!checkEventConditionList(param, list, int32_t(eventNo), true)) return false;
    return true;
}

void setCheckDisabled(bool disabled) { gDisabled = disabled; }
bool isCheckDisabled() { return gDisabled; }

}  // namespace EventCheck
