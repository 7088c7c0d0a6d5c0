// The synthesis ring field of a made item, as far as the item tables walk it:
// rings with a kind and six values, visited in order from the root.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace Mix {

struct RingData {
    static constexpr std::int32_t kKindRecipe = 6;  // values are recipe tags
    static constexpr std::int16_t kEmptyValue = -32768;

    class Traverser {
    public:
        virtual ~Traverser() = default;
        // False ends the walk.
        virtual bool visit(const RingData& ring) = 0;
    };

    std::int32_t kind = 0;
    std::int16_t values[6] = {kEmptyValue, kEmptyValue, kEmptyValue, kEmptyValue, kEmptyValue, kEmptyValue};

    // For a recipe ring: the recipe tag at index 0..5, -1 above 5 or when
    // empty. Other kinds give the stored value (0 above 5).
    std::int32_t query(std::uint32_t index) const;
};

struct FieldData {
    std::vector<RingData> rings;  // the root first

    // Visits every ring from the root until the visitor asks to stop.
    static void Traverse(const FieldData* field, RingData::Traverser& visitor);
};

// Made-item tag -> its ring field, in the field-data table's order.
using FieldDataTable = std::vector<std::pair<std::int32_t, FieldData>>;

}  // namespace Mix
