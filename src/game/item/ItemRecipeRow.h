// One row of the recipe file as the column reader fills it (shared by the
// column declaration and the group parse).
#pragma once

#include <cstdint>
#include <string>

struct ItemRecipeRow {
    std::string ItemTag;
    bool HasData = false, isDLC = false, IsEvExtended = false;
    std::string RecipeCategory;
    std::int32_t MakeNum = 0, Hour = 0, NeedNum = 0;
    std::string MatTag;
    bool IsCategory = false;
    std::string AddEff[6];
    std::int32_t EvLv[6] = {};
    std::string MassEffect, EvExtendMat, EvExtendRecipe;
};
