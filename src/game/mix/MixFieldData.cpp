#include "game/mix/MixFieldData.h"

#include "engine/core/Assert.h"

namespace Mix {

std::int32_t RingData::query(std::uint32_t index) const {
    if (kind == kKindRecipe) {
        if (index > 5 || values[index] == kEmptyValue) return -1;
        return values[index];
    }
    return index > 5 ? 0 : values[index];
}

void FieldData::Traverse(const FieldData* field, RingData::Traverser& visitor) {
    if (!field) {
        vexa::ReportAssertion(__FILE__, __LINE__, "Mix::FieldData::Traverse");
        return;
    }
    for (const RingData& ring : field->rings)
        if (!visitor.visit(ring)) return;
}

}  // namespace Mix
