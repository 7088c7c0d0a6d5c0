#include "engine/screenlayout/DrawJobCreators.h"

namespace vexa::scl {

namespace {
SDrawJobCreatorEntry gTable[kDrawJobEntryCount] = {
    {nullptr, "S_TEXT_CONV_WITH_DRAW_JOB_CREATE_CTX"},
    {nullptr, "S_TEXT_DRAW_JOB_CREATE_CTX"},
    {nullptr, "S_RESET_FONTSYSTEM_JOB_CREATE_CTX"},
    {nullptr, "S_SET_PANE_COLOR_SCALE_JOB_CREATE_CTX"},
    {nullptr, nullptr},
    {nullptr, "S_DELETE_GRAPHICS_RESOURCE_JOB_CREATE_CTX"},
};
}  // namespace

SDrawJobCreatorEntry* GetDrawJobCreatorTable() { return gTable; }

bool SetDrawJobCreator(std::uint32_t entry, DrawJobCreator create) {
    if (entry >= kDrawJobEntryCount || entry == kJobUnused) return false;
    gTable[entry].create = create;
    return true;
}

CDrawJob* SDrawJobRegistry::Create(std::uint32_t entry, const CJobCreateContext& context) const {
    if (!enabled || !table || entry >= count || !table[entry].create) return nullptr;
    return table[entry].create(allocator, &context);
}

}  // namespace vexa::scl
