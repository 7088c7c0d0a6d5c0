// Per recipe: which effect slots synthesis has revealed and a bookmark;
// and the 32 synthesis tutorial flags.
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataMixRecipe : public UserDataBase {
public:
    static constexpr const char* kChunkName = "mix_recipe";
    const char* getChunkName() const override { return kChunkName; }
    static constexpr std::int32_t kRecipeCount = 426;
    static constexpr std::int32_t kGroupCount = 4;
    static constexpr std::int32_t kSlotCount = 6;
    static constexpr std::int32_t kExtraSlot = 0x7FFFFFFF;
    static constexpr std::int32_t kTutorialCount = 32;
    static constexpr std::int32_t kEffectTagCount = 2402;

    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;
    static void initialize();

    // slot kExtraSlot names the group's extra effect.
    static bool getRecipeEffectOpenFlag(std::int32_t recipe, std::int32_t group, std::int32_t slot);
    static void setRecipeEffectOpenFlag(std::int32_t recipe, std::int32_t group, std::int32_t slot,
                                        bool flag);
    // 1 when the tag is a group's extra effect, else 0 (with the slot when
    // it is one of the group's effects; -1, -1 when it is none).
    static std::int32_t convertEffectTag2EffectIndex(std::int32_t recipe, std::int32_t effectTag,
                                                     std::int32_t* group, std::int32_t* slot);
    static bool isEffectOpenByTag(std::int32_t recipe, std::int32_t effectTag);
    static bool getBookmarkFlag(std::int32_t recipe);
    static void setBookmarkFlag(std::int32_t recipe, bool flag);
    static bool getTutorialExecFlag(std::int32_t flag);
    static void setTutorialExecFlag(std::int32_t flag, bool value);
    static std::uint32_t getStatusWord(std::int32_t recipe);
};
