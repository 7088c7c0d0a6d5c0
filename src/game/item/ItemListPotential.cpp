// Potential queries: values by level, item classes, listings by grade and
// the combination of potentials when a made item inherits them.
#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/Random.h"
#include "game/item/ItemData.h"
#include "game/item/ItemInc.h"
#include "game/item/ItemList.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataKnowledge.h"

namespace ItemList {

std::int32_t getRevClassTag(std::int32_t kind) {
    static constexpr std::int32_t kClass[17] = {8, 0, 1, 2, 3, 4, 9, -1, -1, 5, 6, 7, -1, 9, 10, -1, -1};
    if (kind == -1) return -1;
    if (kind < 0 || kind > 16) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemList::getRevClassTag");
        return -1;
    }
    return kClass[kind];
}

std::int32_t calcSubValue(const ITEM_POTENTIAL_SUB& sub, std::int32_t level, std::int32_t maxLevel,
                          bool average) {
    const std::int32_t lo = ItemXml::calcSubMin(sub, level, maxLevel);
    const std::int32_t hi = ItemXml::calcSubMax(sub, level, maxLevel);
    if (lo == hi) return hi;
    if (average) return std::int32_t((std::int64_t(lo) + hi) / 2);
    return randRange(lo, hi);
}

std::int32_t calcSub(std::int32_t potTag, std::int32_t level, std::int32_t subTag, bool average) {
    const ITEM_POTENTIAL_DATA* p = ItemXml::getPotentialData(potTag);
    if (static_cast<std::uint32_t>(potTag) >= std::uint32_t(itemdata::kPotentialCount)) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemList::calcSub");
        return 0;
    }
    if (!p) return 0;
    for (const ITEM_POTENTIAL_SUB& s : p->sub)
        if (std::int32_t(s.subTag) == subTag) return calcSubValue(s, level, p->max_level, average);
    return 0;
}

std::int32_t calcSubBySlot(std::int32_t potTag, std::int32_t level, std::int32_t slot, bool average) {
    const ITEM_POTENTIAL_DATA* p = ItemXml::getPotentialData(potTag);
    if (!p || static_cast<std::uint32_t>(slot) > 1) return 0;
    return calcSubValue(p->sub[slot], level, p->max_level, average);
}

bool hasSubTag(std::int32_t potTag, std::int32_t subTag, std::int32_t slot) {
    const ITEM_POTENTIAL_DATA* p = ItemXml::getPotentialData(potTag);
    if (!p || static_cast<std::uint32_t>(slot) > 1) return false;
    return std::int32_t(p->sub[slot].subTag) == subTag;
}

std::int32_t getPotentialGrade(std::int32_t potTag) {
    const ITEM_POTENTIAL_DATA* p = ItemXml::getPotentialData(potTag);
    return p ? std::abs(p->grade) : 0;
}

std::int32_t getTotalPotentialGrade(const ItemUnit& unit) {
    std::int32_t sum = 0;
    for (std::uint32_t s = 0; s < 3; ++s) sum += getPotentialGrade(unit.getPotentialTag(s, true));
    return sum;
}

namespace {

bool itemFilter(bool byItem, std::int32_t itemTag) {
    return byItem && itemTag >= 0 && itemTag < itemdata::kItemCount;
}

}  // namespace

void listupPotential(std::vector<std::int32_t>& out, std::int32_t itemTag, std::int32_t gradeMin,
                     std::int32_t gradeMax, bool byItem, std::int32_t knowledgeLimit) {
    out.clear();
    const std::int32_t lo = std::clamp(gradeMin, 0, 254);
    const std::int32_t hi = std::max(std::min(gradeMax, 255), lo);
    const bool filter = itemFilter(byItem, itemTag);
    for (std::int32_t t = 0; t < itemdata::kPotentialCount; ++t) {
        const ITEM_POTENTIAL_DATA* p = ItemXml::getPotentialData(t);
        if (!p || !p->give_range || p->grade < lo || p->grade > hi) continue;
        if (filter && !ItemData::isInherit(t, itemTag)) continue;
        if (knowledgeLimit >= 0 && UserDataKnowledge::potentialLevel(t) >= knowledgeLimit) continue;
        out.push_back(t);
    }
}

void listupPotentialWithBonus(std::vector<std::int32_t>& out, std::int32_t itemTag, std::int32_t gradeMin,
                              std::int32_t gradeMax, std::int32_t bonus, std::uint8_t minCount, bool byItem) {
    out.clear();
    const std::int32_t lo = std::clamp(gradeMin + bonus, 0, 254);
    const std::int32_t hi = std::max(std::min(gradeMax + bonus, 255), lo);
    const std::int32_t pivot = randRange(lo, hi);
    const bool filter = itemFilter(byItem, itemTag);
    std::vector<std::int32_t> second, third;
    for (std::int32_t t = 0; t < itemdata::kPotentialCount; ++t) {
        const ITEM_POTENTIAL_DATA* p = ItemXml::getPotentialData(t);
        if (!p || !p->give_range || p->grade < gradeMin || p->grade > hi) continue;
        if (filter && !ItemData::isInherit(t, itemTag)) continue;
        if (p->grade >= pivot)
            out.push_back(t);
        else if (p->grade >= lo)
            second.push_back(t);
        else
            third.push_back(t);
    }
    if (out.size() < minCount) out.insert(out.end(), second.begin(), second.end());
    if (out.size() < minCount) out.insert(out.end(), third.begin(), third.end());
}

void checkPotentialTagChange(std::vector<std::pair<std::int32_t, std::int32_t>>& list, std::int32_t itemTag) {
    struct Entry {
        std::int32_t tag, first = -1, second = -1, level, firstLevel = -1, secondLevel = -1;
        const ItemInc::PotentialChangeData* row = nullptr;
    };
    std::vector<Entry> entries;
    for (const auto& [tag, level] : list) entries.push_back(Entry{tag, -1, -1, level});

    for (;;) {
        std::vector<std::int32_t> candidates;
        for (std::size_t i = 0; i < entries.size(); ++i)
            for (std::size_t j = i + 1; j < entries.size(); ++j) {
                const std::int32_t r =
                    ItemInc::GetPotentialChangeResult(entries[i].tag, entries[j].tag, true);
                if (r >= 0 && r < itemdata::kPotentialCount && ItemData::isInherit(r, itemTag))
                    candidates.push_back(r);
            }
        if (candidates.empty()) break;
        std::sort(candidates.begin(), candidates.end(), std::greater<>());

        const std::size_t n = entries.size();
        // Both sources must be distinct live entries, so a row such as
        // {340, 340} needs two of them; every combination consumes two
        // entries and adds one, and a pass that combines nothing ends.
        auto find = [&](std::int32_t tag, std::size_t skip) -> std::size_t {
            for (std::size_t k = 0; k < n; ++k)
                if (k != skip && entries[k].tag != -1 && entries[k].tag == tag) return k;
            return n;
        };
        bool combined = false;
        for (std::int32_t c : candidates) {
            const auto rows = ItemInc::ListPotentialChangeByResult(c);
            if (rows.empty()) vexa::ReportAssertion(__FILE__, __LINE__, "ItemList::checkPotentialTagChange");
            for (const ItemInc::PotentialChangeData* row : rows) {
                const std::size_t a = find(row->potentialA, n);
                if (a == n) continue;
                const std::size_t b = find(row->potentialB, a);
                if (b == n) continue;
                Entry e{c, row->potentialA, row->potentialB, 0, entries[a].level, entries[b].level, row};
                e.level = std::int32_t(float(entries[b].level + entries[a].level) * 0.5f);
                entries[a].tag = -1;
                entries[b].tag = -1;
                entries.push_back(e);
                combined = true;
                break;
            }
        }
        if (!combined) break;
    }

    list.clear();
    for (const Entry& e : entries)
        if (e.tag != -1) list.emplace_back(e.tag, e.level);
}

}  // namespace ItemList

bool ItemData::isInherit(std::int32_t potTag, std::int32_t itemTag) {
    if (static_cast<std::uint32_t>(potTag) >= std::uint32_t(itemdata::kPotentialCount) ||
        static_cast<std::uint32_t>(itemTag) >= std::uint32_t(itemdata::kItemCount)) {
        vexa::ReportSuperWarning(__FILE__, __LINE__, "ItemData::isInherit", "potential %d, item %d\n", potTag,
                                 itemTag);
        return false;
    }
    const ITEM_DATA* d = ItemXml::getItemData(itemTag);
    const ITEM_POTENTIAL_DATA* p = ItemXml::getPotentialData(potTag);
    if (!d || !p) return false;
    const std::int32_t cls = ItemList::getRevClassTag(std::int32_t(d->kindTag));
    if (cls < 0 || cls > 10) return false;
    return p->classFlag[cls] != 0;
}
