// The synthesis ring field of a made item: a tree of up to 32 rings on a
// hexagonal grid, read once at boot and never changed afterwards. The live
// values (open rings, element values, essences) are the field state's.
//
// Ring data comes from files, so every walk checks its indices (a child or
// upper-ring index outside 0..31 is empty) and visits each ring at most once:
// a cycle in the slots or links ends the walk instead of recursing forever.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace tinyxml2 {
class XMLElement;
}

namespace Mix {

class FieldData;
struct RingState;

constexpr std::int32_t kRingCount = 32;
constexpr std::int32_t kLevelCount = 6;
constexpr std::int16_t kNoValue = -32768;
constexpr std::int32_t kFieldItemCount = 908;
constexpr std::int32_t kRecipeTagCount = 426;
constexpr std::int32_t kEventTagCount = 2079;
// The story event after which recipe-change rings take part.
constexpr std::int32_t kRecipeRingEvent = 982;

inline bool IsValidRingIndex(std::int32_t ring) { return ring >= 0 && ring < kRingCount; }
// The opposite of direction slot d; -1 stays -1.
inline std::int32_t OppositeDirection(std::int32_t d) { return d < 0 ? -1 : (d + 3) % 6; }

class RingData {
public:
    static constexpr std::int32_t kTypeRecipe = 6;

    struct LevelEntry {
        std::int16_t value = kNoValue;
        std::int8_t need = 0;
        bool n = false;  // this level and the ones after it need an extension
    };
    struct Connect {
        std::int32_t idx = -1;
        std::int32_t dir = -1;
        std::int32_t elem = -1;
        std::int32_t val = 0;
        std::int32_t qual = 0;
    };

    // enter false: skip this ring's children, go on; leave false: stop.
    class Traverser {
    public:
        virtual ~Traverser() = default;
        virtual bool enter(const RingData& ring);
        virtual bool leave(const RingData& ring);
    };
    using Function = std::function<void(const RingData&)>;

    // A ring outside a field (a copy target of the board views): no owner.
    RingData() { resetFresh(); }
    RingData(const RingData& other) : RingData() { *this = other; }
    // Copies everything but owner, index and the derived levels, which are
    // derived again from the copied level table.
    RingData& operator=(const RingData& other);

    std::int32_t CalcRingParam(std::int32_t value) const;
    std::int32_t CalcLevel(std::int32_t value) const;
    std::int32_t CalcLevel(std::int32_t value, std::int32_t& rest) const;
    std::int32_t CalcNeedTotal(std::int32_t level) const;
    // min(limited level + the state's level-limit extension, max level).
    std::int32_t GetLevelLimit(const RingState& state) const;
    std::int32_t GetParam(std::int32_t k) const;
    bool HasParam(std::int32_t k) const;
    bool IsRecipeRing() const { return type == kTypeRecipe; }
    bool IsAvailable() const;
    bool IsInTree() const;
    bool IsExtendRing() const;
    bool HasQualityLock() const { return connect.qual > 0; }
    bool HasQualityLockOnPath() const;
    bool HasValidUpper() const { return IsValidRingIndex(connect.idx); }
    // The ring index in slot k, or -1 when the slot is empty or out of range.
    std::int32_t GetChild(std::int32_t k) const;
    std::int32_t CalcDepth(std::int32_t start = 0) const;

    bool Traverse(Traverser& traverser) const;
    void Traverse(const Function& function) const;
    void ForeachChildren(const Function& function) const;

    void resetLimitedLevel();
    void resetMaxLevle();

    const FieldData* owner = nullptr;
    std::int8_t index = 0;
    std::int8_t limitedLevel = 0;
    std::int8_t maxLevel = 0;
    std::int8_t type = -1;
    std::int8_t elem = -1;
    std::int8_t x = 0;
    std::int8_t y = 0;
    std::int8_t child[6];
    std::int8_t restrictSlot = -1;  // material slot 0..3 of the recipe, -1 none
    std::int8_t evLv = 0;
    bool isEssential = false;
    std::int16_t exMaterial = -1;
    std::int16_t evStart = -1;
    LevelEntry params[kLevelCount];
    Connect connect;

private:
    friend class FieldData;
    void resetFresh();
    bool traverseFrom(Traverser& traverser, std::uint32_t& visited) const;
};

class FieldData {
public:
    FieldData();
    FieldData(const FieldData& other);
    FieldData& operator=(const FieldData& other);

    // The fresh state: item tag -1, every ring fresh; the extend level stays.
    void reset();
    bool IsValid() const { return itemTag >= 0 && itemTag < kFieldItemCount; }

    // Reads one field record (attribute "EvLv" and up to 32 ring elements).
    // True when any ring was in error; the rings are stored all the same.
    bool Read(std::int32_t itemTagIndex, const tinyxml2::XMLElement* element, const char* source);

    void Traverse(const RingData::Function& function) const;
    bool Traverse(RingData::Traverser& traverser) const;
    // The undirected walk from `start` through children and upper links.
    bool Traverse(RingData::Traverser& traverser, std::int32_t start) const;
    void ForeachChildren(const RingData::Function& function) const;

    const RingData* GetRing(std::int32_t ring) const {
        return IsValidRingIndex(ring) ? &rings[ring] : nullptr;
    }

    std::int32_t itemTag = -1;
    std::int32_t extendLevel = 0;
    RingData rings[kRingCount];

private:
    void bindRings();
    bool visitUndirected(RingData::Traverser& traverser, std::int32_t ring, std::int32_t from,
                         std::uint32_t& visited) const;
};

// Cuts from the tree every ring whose extend level is above the field's.
void ModifyFieldDataByEvExtendLevel(FieldData& field);

// Made-item tag -> its ring field, in the field-data table's order.
using FieldDataTable = std::vector<std::pair<std::int32_t, FieldData>>;

}  // namespace Mix
