#include "game/mix/MixFieldData.h"

#include <strings.h>
#include <tinyxml2.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/data/ConvertTagName.h"
#include "game/save/UserDataEvent.h"

namespace Mix {

namespace {

constexpr std::uint32_t bit(std::int32_t ring) { return 1u << std::uint32_t(ring); }

// Marks the ring visited; false when it already was.
bool markVisited(std::uint32_t& visited, std::int32_t ring) {
    if (visited & bit(ring)) return false;
    visited |= bit(ring);
    return true;
}

std::int32_t readInt(const tinyxml2::XMLElement* e, const char* name, std::int32_t absent) {
    const char* text = e->Attribute(name);
    return text ? std::atoi(text) : absent;
}

// True unless the text is "false" in any case.
bool readFlag(const char* text) { return strcasecmp(text, "false") != 0; }

bool isEventRaised(std::int32_t event) { return UserDataEvent::getExecFlag(event) != 0; }

}  // namespace

// ---- RingData

bool RingData::Traverser::enter(const RingData&) { return true; }
bool RingData::Traverser::leave(const RingData&) { return true; }

void RingData::resetFresh() {
    limitedLevel = 0;
    maxLevel = 0;
    type = -1;
    elem = -1;
    x = 0;
    y = 0;
    for (std::int8_t& c : child) c = -1;
    restrictSlot = -1;
    evLv = 0;
    isEssential = false;
    exMaterial = -1;
    evStart = -1;
    for (LevelEntry& p : params) p = LevelEntry{};
    connect = Connect{};
}

RingData& RingData::operator=(const RingData& other) {
    if (this == &other) return *this;
    type = other.type;
    elem = other.elem;
    x = other.x;
    y = other.y;
    for (int k = 0; k < 6; ++k) child[k] = other.child[k];
    restrictSlot = other.restrictSlot;
    evLv = other.evLv;
    isEssential = other.isEssential;
    exMaterial = other.exMaterial;
    evStart = other.evStart;
    for (int k = 0; k < kLevelCount; ++k) params[k] = other.params[k];
    connect = other.connect;
    resetLimitedLevel();
    resetMaxLevle();
    return *this;
}

void RingData::resetLimitedLevel() {
    limitedLevel = 0;
    for (std::int32_t k = 0; k < kLevelCount; ++k) {
        if (params[k].n) break;
        if (params[k].value != kNoValue) limitedLevel = std::int8_t(k);
    }
}

void RingData::resetMaxLevle() {
    maxLevel = 0;
    for (std::int32_t k = 0; k < kLevelCount; ++k)
        if (params[k].value != kNoValue) maxLevel = std::int8_t(k);
}

std::int32_t RingData::CalcLevel(std::int32_t value, std::int32_t& rest) const {
    rest = value;
    std::int32_t level = -1;
    for (std::int32_t k = 0; k < kLevelCount; ++k) {
        if (params[k].need > rest) break;
        rest -= params[k].need;
        level = k;
        if (k >= maxLevel) break;
    }
    return level;
}

std::int32_t RingData::CalcLevel(std::int32_t value) const {
    std::int32_t rest = 0;
    return CalcLevel(value, rest);
}

std::int32_t RingData::CalcRingParam(std::int32_t value) const {
    for (std::int32_t k = CalcLevel(value); k >= 0; --k)
        if (params[k].value != kNoValue) return params[k].value;
    return kNoValue;
}

std::int32_t RingData::CalcNeedTotal(std::int32_t level) const {
    if (level > maxLevel) level = maxLevel;
    if (level < 0) level = 0;
    std::int32_t total = 0;
    for (std::int32_t k = 0; k <= level; ++k) total += params[k].need;
    return total;
}

std::int32_t RingData::GetParam(std::int32_t k) const {
    if (k < 0 || k >= kLevelCount) return IsRecipeRing() ? -1 : 0;
    if (IsRecipeRing() && params[k].value == kNoValue) return -1;
    return params[k].value;
}

bool RingData::HasParam(std::int32_t k) const {
    return k >= 0 && k < kLevelCount && params[k].value != kNoValue;
}

bool RingData::IsInTree() const { return index == 0 || isEssential || HasValidUpper(); }

bool RingData::IsAvailable() const {
    if (index != 0 && !isEssential && !HasValidUpper()) return true;
    if (evStart >= 0 && evStart < kEventTagCount) return isEventRaised(evStart);
    if (IsRecipeRing()) return isEventRaised(kRecipeRingEvent);
    return true;
}

bool RingData::IsExtendRing() const { return evLv >= 1 && owner && evLv == owner->extendLevel; }

bool RingData::HasQualityLockOnPath() const {
    if (!owner) return false;
    std::uint32_t visited = 0;
    for (const RingData* r = this; r && markVisited(visited, r->index); r = owner->GetRing(r->connect.idx)) {
        if (r->HasQualityLock()) return true;
        if (!r->HasValidUpper()) return false;
    }
    return false;
}

std::int32_t RingData::GetChild(std::int32_t k) const {
    if (k < 0 || k >= 6) return -1;
    return IsValidRingIndex(child[k]) ? child[k] : -1;
}

namespace {

class DepthTraverser : public RingData::Traverser {
public:
    explicit DepthTraverser(std::int32_t target) : target_(target) {}
    bool enter(const RingData&) override {
        ++counter;
        return true;
    }
    bool leave(const RingData& ring) override {
        --counter;
        return ring.index != target_;
    }
    std::int32_t counter = 0;

private:
    std::int32_t target_;
};

}  // namespace

std::int32_t RingData::CalcDepth(std::int32_t start) const {
    if (!owner) {
        VEXA_ASSERT(false);
        return 0;
    }
    DepthTraverser depth(index);
    owner->Traverse(depth, start);
    return depth.counter;
}

bool RingData::traverseFrom(Traverser& traverser, std::uint32_t& visited) const {
    if (!markVisited(visited, index)) return true;
    if (!traverser.enter(*this)) return true;
    for (std::int32_t k = 0; k < 6; ++k) {
        const RingData* c = owner->GetRing(GetChild(k));
        if (c && !c->traverseFrom(traverser, visited)) return false;
    }
    return traverser.leave(*this);
}

bool RingData::Traverse(Traverser& traverser) const {
    if (!owner) {
        VEXA_ASSERT(false);
        return false;
    }
    std::uint32_t visited = 0;
    return traverseFrom(traverser, visited);
}

void RingData::Traverse(const Function& function) const {
    if (!owner || !function) {
        VEXA_ASSERT(false);
        return;
    }
    struct Walk : Traverser {
        explicit Walk(const Function& f) : f_(f) {}
        bool enter(const RingData& ring) override {
            f_(ring);
            return true;
        }
        const Function& f_;
    } walk(function);
    std::uint32_t visited = 0;
    traverseFrom(walk, visited);
}

void RingData::ForeachChildren(const Function& function) const {
    if (!owner || !function) {
        VEXA_ASSERT(false);
        return;
    }
    for (std::int32_t k = 0; k < 6; ++k)
        if (const RingData* c = owner->GetRing(GetChild(k))) function(*c);
}

// ---- FieldData

FieldData::FieldData() {
    bindRings();
    reset();
}

FieldData::FieldData(const FieldData& other) : itemTag(other.itemTag), extendLevel(other.extendLevel) {
    bindRings();
    for (std::int32_t i = 0; i < kRingCount; ++i) rings[i] = other.rings[i];
}

FieldData& FieldData::operator=(const FieldData& other) {
    itemTag = other.itemTag;
    extendLevel = other.extendLevel;
    for (std::int32_t i = 0; i < kRingCount; ++i) rings[i] = other.rings[i];
    return *this;
}

void FieldData::bindRings() {
    for (std::int32_t i = 0; i < kRingCount; ++i) {
        rings[i].owner = this;
        rings[i].index = std::int8_t(i);
    }
}

void FieldData::reset() {
    itemTag = -1;
    for (RingData& r : rings) r.resetFresh();
}

bool FieldData::Read(std::int32_t itemTagIndex, const tinyxml2::XMLElement* element, const char* source) {
    (void)source;
    itemTag = itemTagIndex;
    if (!element) return false;
    extendLevel = readInt(element, "EvLv", 0);
    bool anyError = false;
    std::int32_t i = 0;
    // A record with fewer than 32 rings stops at its last element; the
    // remaining rings stay fresh. Elements past the 32nd are not rings.
    for (const tinyxml2::XMLElement* e = element->FirstChildElement(); e && i < kRingCount;
         e = e->NextSiblingElement(), ++i) {
        RingData& ring = rings[i];
        bool error = false;
        ring.type = std::int8_t(readInt(e, "type", -1));
        ring.elem = std::int8_t(readInt(e, "elem", -1));
        ring.x = std::int8_t(readInt(e, "x", 0));
        ring.y = std::int8_t(readInt(e, "y", 0));
        ring.restrictSlot = std::int8_t(readInt(e, "restrict", -1));
        ring.evLv = std::int8_t(readInt(e, "EvLv", 0));
        if (const char* t = e->Attribute("is_essential")) ring.isEssential = readFlag(t);
        if (const char* t = e->Attribute("ex_material")) {
            const std::int32_t tag = convertTagName::convertItem(t);
            ring.exMaterial = std::int16_t(tag);
            if (*t && (tag < 0 || tag >= kFieldItemCount)) error = true;
        }
        if (const char* t = e->Attribute("ev_start")) {
            const std::int32_t tag = convertTagName::convertEvent(t);
            ring.evStart = std::int16_t(tag);
            if (*t && (tag < 0 || tag >= kEventTagCount)) error = true;
        }
        if (const tinyxml2::XMLElement* c = e->FirstChildElement("Child")) {
            const char* text = c->Attribute("indexes");
            int slots[6] = {0, 0, 0, 0, 0, 0};
            std::sscanf(text ? text : "-1,-1,-1,-1,-1,-1,", "%d,%d,%d,%d,%d,%d,", &slots[0], &slots[1],
                        &slots[2], &slots[3], &slots[4], &slots[5]);
            for (int k = 0; k < 6; ++k)
                ring.child[k] = std::int8_t(IsValidRingIndex(slots[k]) ? slots[k] : -1);
        }
        if (const tinyxml2::XMLElement* p = e->FirstChildElement("Param")) {
            bool previousN = false;
            for (std::int32_t k = 0; k < kLevelCount; ++k) {
                char name[8];
                RingData::LevelEntry& level = ring.params[k];
                std::snprintf(name, sizeof name, "v%d", int(k));
                if (const char* t = p->Attribute(name)) {
                    if (ring.IsRecipeRing()) {
                        const std::int32_t recipe = convertTagName::convertItemRecipe(t);
                        const bool valid = recipe >= 0 && recipe < kRecipeTagCount;
                        level.value = valid ? std::int16_t(recipe) : kNoValue;
                        if (*t && !valid) error = true;
                    } else {
                        level.value = std::int16_t(std::atoi(t));
                    }
                }
                std::snprintf(name, sizeof name, "e%d", int(k));
                level.need = std::int8_t(readInt(p, name, 0));
                std::snprintf(name, sizeof name, "n%d", int(k));
                const char* n = p->Attribute(name);
                level.n = n ? readFlag(n) : previousN;
                previousN = level.n;
            }
        }
        if (const tinyxml2::XMLElement* c = e->FirstChildElement("Connect")) {
            const char* idx = c->Attribute("idx");
            const std::int32_t upper = idx ? std::atoi(idx) : -1;
            if (IsValidRingIndex(upper)) {
                ring.connect.idx = upper;
                ring.connect.val = readInt(c, "val", 0);
                ring.connect.qual = readInt(c, "qual", 0);
                ring.connect.elem = readInt(c, "elem", -1);
                ring.connect.dir = readInt(c, "dir", 0);
            }
        }
        ring.resetLimitedLevel();
        ring.resetMaxLevle();
        if (error) {
            vexa::DebugPrint("\xE2\x94\x94 loop_%d has any error.\n", int(i));
            anyError = true;
        }
    }
    return anyError;
}

void FieldData::Traverse(const RingData::Function& function) const {
    if (!function) {
        VEXA_ASSERT(false);
        return;
    }
    rings[0].Traverse(function);
}

bool FieldData::Traverse(RingData::Traverser& traverser) const { return rings[0].Traverse(traverser); }

bool FieldData::visitUndirected(RingData::Traverser& traverser, std::int32_t ring, std::int32_t from,
                                std::uint32_t& visited) const {
    if (!markVisited(visited, ring)) return true;
    const RingData& r = rings[ring];
    if (traverser.enter(r)) {
        for (std::int32_t k = 0; k <= 6; ++k) {
            const std::int32_t n = k < 6 ? r.GetChild(k) : (r.HasValidUpper() ? r.connect.idx : -1);
            if (n < 0 || n == from) continue;
            if (!visitUndirected(traverser, n, ring, visited)) return false;
        }
    }
    return traverser.leave(r);
}

bool FieldData::Traverse(RingData::Traverser& traverser, std::int32_t start) const {
    if (!IsValidRingIndex(start)) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "Mix::FieldData::Traverse",
                                   "!!! FATAL_ERROR : ArgumentException !!!\n");
        return false;
    }
    if (start != 0 && !rings[start].HasValidUpper()) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "Mix::FieldData::Traverse",
                                   "!! ERROR : This loop is NOT connected by a tree. !!\n");
        return false;
    }
    std::uint32_t visited = 0;
    return visitUndirected(traverser, start, -1, visited);
}

void FieldData::ForeachChildren(const RingData::Function& function) const {
    if (!function) {
        VEXA_ASSERT(false);
        return;
    }
    for (const RingData& r : rings) function(r);
}

void ModifyFieldDataByEvExtendLevel(FieldData& field) {
    VEXA_ASSERT(field.rings[0].evLv == 0);
    for (RingData& r : field.rings) {
        if (!r.HasValidUpper() || r.evLv <= field.extendLevel) continue;
        RingData& upper = field.rings[r.connect.idx];
        const std::int32_t slot = OppositeDirection(r.connect.dir);
        if (slot >= 0 && slot < 6) upper.child[slot] = -1;
        r.connect = RingData::Connect{};
    }
}

}  // namespace Mix
