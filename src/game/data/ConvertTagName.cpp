#include "game/data/ConvertTagName.h"

#include <cstdlib>
#include <cstring>

#include "game/data/GameDiag.h"
#include "game/data/tags/TagLists.h"
#include "game/item/ItemXml.h"

namespace convertTagName {

std::int32_t convertItem(const char* tag) {
    if (!tag || !*tag) return -1;
    // The item master's own search over its name list.
    return ItemXml::convertItemTag(tag);
}

std::int32_t convertParam(const char* tag) {
    static constexpr std::int32_t kValues[5] = {0, 1, 2, 3, 4};
    const std::int32_t at = findTag(lists::Param, tag);
    return at < 0 ? -1 : kValues[at];
}

std::int32_t convertPartyParam(const char* tag) {
    static constexpr std::int32_t kValues[10] = {2, 3, 4, 5, 6, 33, 34, 35, 36, 37};
    static_assert(sizeof kValues / sizeof kValues[0] == 10);
    const std::int32_t at = findTag(lists::PartyParam, tag);
    return (at < 0 || at >= 10) ? -1 : kValues[at];
}

std::uint16_t convertShopRnd(const char* tag) {
    const std::int32_t at = findTag(lists::ShopRnd, tag);
    return at < 0 ? std::uint16_t(0xFFFF) : std::uint16_t(at);
}

const char* getFieldMapTagName(std::int32_t index) {
    const std::uint32_t i = std::uint32_t(index);
    return i >= std::uint32_t(lists::FieldMap.count) ? "FIELDMAP_NONE" : lists::FieldMap.names[i];
}

const char* getTimeZoneTagName(std::int32_t index) {
    const std::uint32_t i = std::uint32_t(index);
    return i >= std::uint32_t(lists::TimeZone.count) ? "TIME_ZONE_NONE" : lists::TimeZone.names[i];
}

namespace {

struct Prefix {
    const char* text;
    std::int32_t (*lookup)(const char*);
};

// Tested in this order; every prefix stands before the shorter ones it starts
// with, so none is shadowed.
const Prefix kPrefixes[] = {
    {"RTRIG_FUNC_", &convertRtrigFunc},
    {"WEATHER_", &convertWeather},
    {"TIME_ZONE_", &convertTimeZone},
    {"TARGET_CONDITION_", &convertTargetCondition},
    {"SYSTEM_MESSAGE_", &convertSystemMessage},
    {"SOUND_", &convertSe},
    {"SIZE_", &convertSize},
    {"SKILL_TARGET_", &convertSkillTarget},
    {"SKILL_DISTANCE_", &convertSkillDistance},
    {"SKILL_", &convertSkill},
    {"BTL_ST_", &convertBtlSt},
    {"REVERSE_", &convertReverse},
    {"REACTION_", &convertReaction},
    {"RANGE_", &convertRange},
    {"RACE_", &convertRace},
    {"PATTERN_", &convertPattern},
    {"PARTY_PARAM_", &convertPartyParam},
    {"PARTY_", &convertParty},
    {"NAME_", &convertName},
    {"MOVEMENT_CONDITION_", &convertMovementCondition},
    {"MOVEMENT_", &convertMovement},
    {"MONSTER_DIVISION_", &convertMonsterDivision},
    {"MONSTER_", &convertMonster},
    {"ITEM_CATEGORY_", &convertItemCategory},
    {"ITEM_EFF_", &convertItemEff},
    {"ITEM_ELEM_", &convertItemElem},
    {"ITEM_GROUP_", &convertItemGroup},
    {"ITEM_KIND_", &convertItemKind},
    {"ITEM_POTENTIAL_", &convertItemPotential},
    {"ITEM_SUB_", &convertItemSub},
    {"ITEM_USE_", &convertItemUse},
    {"ITEM_", &convertItem},
    {"MIX_ESSENCE_EFFECT_BASE_", &convertMixEssenceEffectBase},
    {"MIX_ESSENCE_EFFECT_", &convertMixEssenceEffect},
    {"GIFT_", &convertGift},
    {"GENDER_", &convertGender},
    {"FRIEND_", &convertFriend},
    {"FM_VISUAL_EFFECT_", &convertFmVisualEffect},
    {"FM_SKY", &convertFmSky},
    {"FM_MARQUEE_", &convertFmMarquee},
    {"FM_CALLMENU_", &convertFmCallMenu},
    {"FM_NPC_MESSAGE_", &convertFmNpcMessage},
    {"FIELDMAP_MAP_ANIMATION_", &convertFieldMapMapAnimation},
    {"FIELDMAP_GIMMICK_TYPE", &convertFieldMapGimmickType},
    {"FIELDMAP_GIMMICK_GROUP_", &convertFieldMapGimmickGroupNumber},
    {"FIELDMAP_GIMMICK_FORM_", &convertFieldMapGimmickForm},
    {"FIELDMAP_GIMMICK_ENUM", &convertFieldMapGimmickEnum},
    {"FIELDMAP_GIMMICK_EFFECT", &convertFieldMapGimmickEffect},
    {"FIELDMAP_COLLECT_PLACE_", &convertFieldMapCollectPlace},
    {"FIELDMAP_COLLECT_", &convertFieldMapCollectGroup},
    {"FIELDMAP_", &convertFieldMap},
    {"FIELDAREA_", &convertFieldArea},
    {"FIELD_ACT_", &convertFieldAct},
    {"EVENT_FLAG_", &convertEventFlag},
    {"EVENT_", &convertEvent},
    {"ENCOUNT_GROUP_", &convertEncountGroup},
    {"EMOTION_ICON_", &convertEmotionIcon},
    {"DLC_", &convertDlc},
    {"CHARA_PARTS_MODEL_", &convertCharaPartsModel},
    {"CHARA_MOTIONSET_", &convertCharaMotionSet},
    {"CHARA_MOTION", &convertCharaMotion},
    {"CHARA_BASE", &convertCharaBase},
    {"CHARA", &convertChara},
    {"BUC_", &convertBuc},
    {"BTL_FIELD_", &convertBtlField},
    {"BonusEntry_", &convertBonusEntry},
    {"BONUS_", &convertBonus},
    {"BALLOON_MODE_", &convertBalloonMode},
    {"ATT_", &convertAtt},
    {"ACT_HIT_CHECK_", &convertActHitCheck},
    {"ACT_LIST_", &convertActList},
    {"ACT_", &convertAct},
    {"ACHIEVEMENT_WORK_", &convertAchievementWorkCond},
    {"ACHIEVEMENT_", &convertAchievement},
    {"DROP_POTENTIAL_GROUP_", &convertDropPotentialGroup},
    {"RESIDENT_", &convertResident},
    {"SUMMARY_PAGETYPE_", &convertSummaryPageType},
    {"BTL_PARAM_", &convertBtlParam},
    {"BTL_TUTORIAL_MASK_", &convertBtlTutorialMask},
    {"BTL_TUTORIAL_FOCUS_", &convertBtlTutorialFocus},
    {"QUICKMENU_LINE_KEY_ASSIGNMENT_", &convertQuickMenuLineKeyAssignment},
    {"QUICKMENU_LINE_GRAPHICS_", &convertQuickMenuLineGraphics},
    {"QUICKMENU_LINE_TYPE_", &convertQuickMenuLineType},
    {"QUICKMENU_LINE_TOP_", &convertQuickMenuLineTop},
    {"QUICKMENU_TYPE_", &convertQuickMenuType},
    {"KEY_ASSIGN_", &convertKeyAssign},
    {"SHOP_", &convertShop},
};

}  // namespace

std::int32_t convertAutoRecog(const char* tag) {
    if (!tag || !*tag) return -1;
    if ((*tag >= '0' && *tag <= '9') || *tag == '-') return std::atoi(tag);
    for (const Prefix& p : kPrefixes)
        if (std::strncmp(tag, p.text, std::strlen(p.text)) == 0) return p.lookup(tag);
    gamediag::superAssertion("Src\\ConvertTagName", __LINE__, "convertTagName::convertAutoRecog",
                             "判定できないTagTypeがきました。%s\n", tag);
    return -1;
}

}  // namespace convertTagName
