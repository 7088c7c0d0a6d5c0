#include "game/mix/MixingItem.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/item/ItemData.h"
#include "game/item/ItemXml.h"
#include "game/mix/MixFieldData.h"
#include "game/mix/MixFieldState.h"
#include "game/mix/MixSaveDataAccessor.h"
#include "game/mix/MixXml.h"
#include "game/mix/NewRecipeNotice.h"
#include "game/mix/RangeCheckCast.h"
#include "game/save/UserDataAlchemyTree.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataMixRecipe.h"
#include "game/shop/WeaponForgeXml.h"

namespace {

constexpr std::int32_t kBuilderPotentialCount = 341;
constexpr std::int32_t kBuilderLastEffect = 2400;
constexpr std::int32_t kRebuildLevelBonus = 2;
constexpr std::int32_t kCategoryKeepsMakeNum = 43;
constexpr std::int32_t kUseEquipment = 2;
constexpr std::int32_t kDefaultEffectLevel = 0x7FFFFFFF;
// Effect parameters of the materials.
constexpr std::int32_t kActQuality = 315;
constexpr std::int32_t kActMakeNum = 319;
constexpr std::int32_t kActEquipParam0 = 322;  // 322..326
constexpr std::int32_t kActEquipParamAll = 327;
// Ring types.
constexpr std::int32_t kTypeQuality = 4;
constexpr std::int32_t kTypePotentialSlot = 5;
constexpr std::int32_t kTypeRecipe = 6;
constexpr std::int32_t kTypeLevel = 7;
constexpr std::int32_t kTypeCost = 8;
constexpr std::int32_t kTypeEquip1 = 9;
constexpr std::int32_t kTypeEquip2 = 10;
constexpr std::int32_t kTypeEquip5 = 13;
constexpr std::int32_t kTypeEquipAll = 17;
constexpr std::int32_t kTypeMakeNum = 18;
constexpr std::int32_t kTypeElementValue = 19;

const ITEM_DATA* itemData(std::int32_t tag) {
    return tag >= 0 && tag < Mix::kFieldItemCount ? ItemXml::getItemData(tag) : nullptr;
}

std::int32_t recipeEffect(const ITEM_RECIPE_DATA* recipe, std::int32_t line, std::int32_t level) {
    if (!recipe || line < 0 || line > 3 || level < 0 || level > 5) return MixingItem::kNoEffect;
    return std::int32_t(recipe->effect[line][level]);
}

std::int32_t recipeDefaultEffect(const ITEM_RECIPE_DATA* recipe, std::int32_t line) {
    if (!recipe || line < 0 || line > 3) return MixingItem::kNoEffect;
    return std::int32_t(recipe->massEffect[line]);
}

std::int16_t add16(std::int32_t a, std::int32_t b) { return std::int16_t(std::uint16_t(a + b)); }

}  // namespace

// ---- FieldParam

void MixingItem::FieldParam::Reset() {
    for (std::int32_t& v : values) v = 0;
    for (std::int32_t k = 0; k < 4; ++k) values[kEffectLevel0 + k] = -1;
    values[kLearnedRecipe] = -1;
    recipes.clear();
}

// ---- History

MixingItem::History::History() : m_field_state(std::make_unique<Mix::FieldState>()) {}

MixingItem::History::History(const History& o)
    : m_recipe_tag(o.m_recipe_tag),
      m_recipe_data(o.m_recipe_data),
      m_materials(o.m_materials),
      m_field_state(std::make_unique<Mix::FieldState>(*o.m_field_state)) {}

MixingItem::History& MixingItem::History::operator=(const History& o) {
    if (this == &o) return *this;
    m_recipe_tag = o.m_recipe_tag;
    m_recipe_data = o.m_recipe_data;
    m_materials = o.m_materials;
    *m_field_state = *o.m_field_state;
    return *this;
}

// A moved-from stage keeps a fresh field state so it stays usable.
MixingItem::History::History(History&& o) noexcept
    : m_recipe_tag(o.m_recipe_tag),
      m_recipe_data(o.m_recipe_data),
      m_materials(std::move(o.m_materials)),
      m_field_state(std::move(o.m_field_state)) {
    o.m_field_state = std::make_unique<Mix::FieldState>();
}

MixingItem::History& MixingItem::History::operator=(History&& o) noexcept {
    if (this == &o) return *this;
    m_recipe_tag = o.m_recipe_tag;
    m_recipe_data = o.m_recipe_data;
    m_materials = std::move(o.m_materials);
    std::swap(m_field_state, o.m_field_state);
    return *this;
}

MixingItem::History::~History() = default;

// ---- MixingItem

MixingItem::MixingItem() : ItemUnit() {}
MixingItem::MixingItem(const MixingItem&) = default;
MixingItem& MixingItem::operator=(const MixingItem&) = default;
MixingItem::~MixingItem() = default;

void MixingItem::initialize() {
    m_make_multiplier = 1;
    m_make_num = 0;
    m_field_data = nullptr;
    m_mix_time = 0;
    m_history.clear();
    m_rebuild_base.Reset();
    m_mat_potential_list.clear();
    m_potential_list.clear();
    m_rebuild_item = ItemBoxUnit();
}

void MixingItem::setRecipe(const std::int32_t& recipeTag) {
    if (m_history.empty()) {
        changeRecipe(recipeTag);
    } else {
        m_history.front().m_recipe_tag = recipeTag;
        m_history.front().m_recipe_data = ItemXml::getRecipeData(recipeTag);
    }
    if (const ITEM_RECIPE_DATA* recipe = ItemXml::getRecipeData(recipeTag))
        m_field_data = MixXml::getInstance()->getMixFieldData(std::int32_t(recipe->ItemTag));
}

void MixingItem::setRebuildItem(const ItemBoxUnit& entry) {
    m_rebuild_item = entry;
    const ItemUnit* item = entry.unit;
    if (!VEXA_ASSERT(item != nullptr)) return;
    const std::int32_t recipeTag = ItemXml::getRecipeTagByItemTag(item->getItemTag());
    if (!VEXA_ASSERT(recipeTag != -1)) return;
    if (m_history.empty()) {
        changeRecipe(recipeTag);
    } else {
        m_history.front().m_recipe_tag = recipeTag;
        m_history.front().m_recipe_data = ItemXml::getRecipeData(recipeTag);
    }
    if (const ITEM_RECIPE_DATA* recipe = ItemXml::getRecipeData(recipeTag))
        m_field_data = MixXml::getInstance()->getMixFieldData(std::int32_t(recipe->ItemTag));

    const Mix::FieldData* own = MixXml::getInstance()->getMixFieldData(item->getItemTag());
    if (!VEXA_ASSERT(own != nullptr)) return;
    m_field_data = own;
    Mix::FieldState stored;
    stored.Initialize(own);
    stored.LoadFieldState(*item);
    m_rebuild_base.Reset();
    calcFieldParam(*own, stored, m_rebuild_base);
}

void MixingItem::changeRecipe(const std::int32_t& recipeTag) {
    History h;
    h.m_recipe_tag = recipeTag;
    h.m_recipe_data = ItemXml::getRecipeData(recipeTag);
    m_history.push_back(std::move(h));
}

void MixingItem::undoRecipe() {
    if (!m_history.empty()) m_history.pop_back();
}

void MixingItem::setFieldState(const Mix::FieldState& state) {
    if (VEXA_ASSERT(!m_history.empty())) m_history.back().GetFieldState() = state;
}

void MixingItem::setUnit(const ItemUnit& item) { static_cast<ItemUnit&>(*this) = item; }

const ITEM_RECIPE_DATA* MixingItem::getRecipeData() const {
    return m_history.empty() ? nullptr : m_history.back().m_recipe_data;
}

std::int32_t MixingItem::getRecipeTag() const {
    return m_history.empty() ? -1 : m_history.back().m_recipe_tag;
}

const ITEM_RECIPE_DATA* MixingItem::getFirstRecipeData() const {
    return m_history.empty() ? nullptr : m_history.front().m_recipe_data;
}

// ---- ring parameters

void MixingItem::calcFieldParam(const Mix::FieldData& field, const Mix::FieldState& state,
                                FieldParam& param) {
    constexpr std::uint32_t kCounts = Mix::RingState::kOpen | Mix::RingState::kActive;
    for (std::int32_t i = 0; i < Mix::kRingCount; ++i) {
        const Mix::RingState& rs = state.rings[i];
        const Mix::RingData& ring = field.rings[i];
        if ((rs.flags & kCounts) != kCounts) continue;
        if (rs.value < 0 || ring.type == -1) continue;
        const std::int32_t v = ring.CalcRingParam(rs.value);
        const std::int32_t type = ring.type;
        if (type >= 0 && type <= 3) {
            std::int32_t& level = param[FieldParam::kEffectLevel0 + type];
            if (v >= 0 && v <= 5 && v > level) level = v;
            continue;
        }
        if (type == kTypeRecipe) {
            if (v >= 0 && v < Mix::kRecipeTagCount) {
                if (v > param[FieldParam::kLearnedRecipe]) param[FieldParam::kLearnedRecipe] = v;
                param.recipes.push_back(v);
            }
            continue;
        }
        if (type == kTypeEquip2) vexa::ReportWarning(__FILE__, __LINE__, "MixingItem::calcFieldParam");
        std::int32_t target = -1;
        switch (type) {
            case kTypeQuality:
                target = FieldParam::kQualityAdd;
                break;
            case kTypePotentialSlot:
                target = FieldParam::kPotentialSlotAdd;
                break;
            case kTypeLevel:
                target = FieldParam::kLevelReduction;
                break;
            case kTypeCost:
                target = FieldParam::kCostReduction;
                break;
            case kTypeMakeNum:
                target = FieldParam::kMakeNumAdd;
                break;
            case kTypeElementValue:
                target = FieldParam::kElementValueAdd;
                break;
            case kTypeEquipAll:
                if (v != Mix::kNoValue)
                    for (std::int32_t k = 0; k < 5; ++k) param[FieldParam::kEquipParam0 + k] += v;
                continue;
            default:
                if (type >= kTypeEquip1 && type <= kTypeEquip5) {
                    target = FieldParam::kEquipParam0 + (type - kTypeEquip1);
                    break;
                }
                vexa::ReportAssertion(__FILE__, __LINE__, "MixingItem::calcFieldParam");
                continue;
        }
        if (v != Mix::kNoValue) param[target] += v;
    }
}

void MixingItem::calcRecipeFieldParam(FieldParam& param) const {
    if (m_history.empty()) return;
    const Mix::FieldState& state = m_history.back().GetFieldState();
    if (!VEXA_ASSERT(state.field != nullptr)) return;
    calcFieldParam(*state.field, state, param);
}

void MixingItem::calcAllRecipeFieldParam(FieldParam& param, std::vector<std::int32_t>& learned,
                                         EffectSource sources[4]) const {
    static constexpr std::int32_t kSummed[] = {
        FieldParam::kQualityAdd,      FieldParam::kPotentialSlotAdd, FieldParam::kLevelReduction,
        FieldParam::kCostReduction,   FieldParam::kElementValueAdd,  FieldParam::kMakeNumAdd,
        FieldParam::kEquipParam0,     FieldParam::kEquipParam0 + 1,  FieldParam::kEquipParam0 + 2,
        FieldParam::kEquipParam0 + 3, FieldParam::kEquipParam0 + 4,
    };
    for (auto it = m_history.rbegin(); it != m_history.rend(); ++it) {
        FieldParam local;
        const Mix::FieldState& state = it->GetFieldState();
        if (VEXA_ASSERT(state.field != nullptr)) calcFieldParam(*state.field, state, local);
        for (std::int32_t k : kSummed) param[k] += local[k];
        const std::int32_t learnedRecipe = local[FieldParam::kLearnedRecipe];
        if (learnedRecipe >= 0 && learnedRecipe < Mix::kRecipeTagCount) learned.push_back(learnedRecipe);
        // The latest stage with a level (or a default) decides a line.
        for (std::int32_t k = 0; k < 4; ++k) {
            if (sources[k].recipe) continue;
            const std::int32_t level = local[FieldParam::kEffectLevel0 + k];
            if (level < 0 || level > 5 || !it->m_recipe_data) continue;
            if (std::uint32_t(recipeEffect(it->m_recipe_data, k, level)) <=
                std::uint32_t(MixingItem::kNoEffect))
                sources[k] = {level, it->m_recipe_tag, it->m_recipe_data};
        }
        for (std::int32_t k = 0; k < 4; ++k) {
            if (sources[k].recipe || !it->m_recipe_data) continue;
            if (std::uint32_t(recipeDefaultEffect(it->m_recipe_data, k)) <=
                std::uint32_t(MixingItem::kNoEffect))
                sources[k] = {-1, it->m_recipe_tag, it->m_recipe_data};
        }
    }
}

// ---- the build

void MixingItem::createUnit_body(std::uint8_t commit) {
    if (m_history.empty() || !m_history.back().m_recipe_data) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "MixingItem::createUnit_body",
                                   "!! ERROR : m_recipe_data is NOT set. !!");
        return;
    }
    if (m_create_mode == kCreateModeNone)
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "MixingItem::createUnit_body",
                                   "!! ERROR : m_create_mode is NOT set. !!");

    m_mix_time = 0;
    if (m_create_mode == kCreateModeNew || m_create_mode == kCreateModeRebuild) {
        const ITEM_RECIPE_DATA* first = m_history.front().m_recipe_data;
        m_mix_time = first ? std::max(0, std::int32_t(first->Hour)) : 0;
    }

    m_mat_price = 0;
    forEachMaterial(
        [this](const Mix::Material& m) {
            if (!m.IsEssence() && m.GetItem()) m_mat_price += m.GetItem()->getPrice();
        },
        false);

    FieldParam r;
    std::vector<std::int32_t> learned;
    EffectSource sources[4];
    calcAllRecipeFieldParam(r, learned, sources);

    const History& last = m_history.back();
    ItemUnit::clear();
    ItemUnit::setItemTag(std::int32_t(last.m_recipe_data->ItemTag));
    if (commit) last.GetFieldState().SaveFieldState(*this);

    createUnit_level(r);
    createUnit_quality(r);
    createUnit_potentialSlot(r, commit);
    createUnit_param(r);
    createUnit_effect(commit, sources);

    if (commit && m_create_mode == kCreateModeNew) {
        for (std::int32_t recipe : learned) Mix::SaveDataAccessor::SetRecipeKnowledge(recipe, 3, false);
        if (!learned.empty()) NewRecipeNotice::getInstance()->update(false);
        Mix::SaveDataAccessor::SetRecipeKnowledge(last.m_recipe_tag, 10, false);
    }
}

void MixingItem::createUnit_level(const FieldParam& r) {
    std::int32_t level = 0;
    if (m_create_mode == kCreateModeNew) {
        const ITEM_RECIPE_DATA* first = m_history.front().m_recipe_data;
        const ITEM_DATA* d = first ? itemData(std::int32_t(first->ItemTag)) : nullptr;
        level = d ? d->lv : 0;
    } else if (m_create_mode == kCreateModeRebuild) {
        level = m_rebuild_item.unit ? m_rebuild_item.unit->getLevel() : 0;
        forEachMaterial(
            [&level](const Mix::Material& m) {
                if (!m.IsEssence() && m.GetItem()) level += m.GetItem()->calcElementValue() + 1;
            },
            false);
    }
    level += m_rebuild_base[FieldParam::kLevelReduction] - r[FieldParam::kLevelReduction];
    if (m_create_mode == kCreateModeRebuild)
        level = std::min(level, UserDataAlchemyTree::getSkillBonus(kRebuildLevelBonus));
    level = std::clamp(level, 1, kMaxLevel);
    setLevel(level);
    if (m_create_mode == kCreateModeNew) setBaseLevel(level);
    setIsRebuildable(level < kMaxLevel);
}

void MixingItem::createUnit_quality(const FieldParam& r) {
    m_make_num = 1;
    float q = 0.0f;
    // A material's quality counts with the bonuses of the ring it lies on in
    // the last stage's state, whatever stage it was put in.
    const Mix::FieldState bonuses = m_history.back().GetFieldState();
    std::int32_t counted = 0;
    float ringQualities = 0.0f;
    std::int32_t effQuality = 0;
    std::int32_t effMakeNum = r[FieldParam::kMakeNumAdd];
    forEachMaterial(
        [&](const Mix::Material& m) {
            if (m.IsEssence() || !m.GetItem()) return;
            const ItemUnit& item = *m.GetItem();
            std::int32_t quality = item.getQuality();
            bonuses.CalcBonusAddValue(m.ring, &item, &quality, nullptr, nullptr);
            ++counted;
            ringQualities += float(quality);
            effQuality += item.calcEffParamTotal(kActQuality, 0);
            effMakeNum += item.calcEffParamTotal(kActMakeNum, 0);
        },
        false);

    if (m_create_mode == kCreateModeNew) {
        const ITEM_RECIPE_DATA* recipe = m_history.back().m_recipe_data;
        m_make_num = std::int32_t(recipe->MakeNum) * m_make_multiplier;
        if (counted > 0) q = float(effQuality) + ringQualities / 5.0f;
        if (!hasCategory(kCategoryKeepsMakeNum)) m_make_num += effMakeNum;
    } else if (m_create_mode == kCreateModeRebuild) {
        q = m_rebuild_item.unit ? float(m_rebuild_item.unit->getBaseQuality()) : 0.0f;
        if (counted > 0) q += ringQualities / 5.0f;
    }
    q += float(r[FieldParam::kQualityAdd] - m_rebuild_base[FieldParam::kQualityAdd]);
    q = std::min(q, float(Mix::SaveDataAccessor::GetQualityCap()));
    q = std::max(q, 0.0f);
    const std::int32_t quality = std::int32_t(q);
    setQuality(quality, false);
    setBaseQuality(quality);
}

void MixingItem::createUnit_potentialSlot(const FieldParam& r, std::uint8_t commit) {
    std::int32_t n = 0;
    if (m_create_mode == kCreateModeRebuild && m_rebuild_item.unit) {
        const ItemUnit& old = *m_rebuild_item.unit;
        for (std::uint32_t s = 0; s < 3; ++s) {
            const std::int32_t tag = old.getPotentialTag(s, false);
            if (tag < 0 || tag >= kBuilderPotentialCount) continue;
            // Only the final build records the trait as known.
            if (commit)
                setPotential(s, tag, old.getPotentialLevel(s, false));
            else
                setPotentialDirect(s, tag, old.getPotentialLevel(s, false));
        }
        for (std::uint32_t s = 0; s < 3; ++s)
            if (!old.getIsLockedPotential(s)) ++n;
    }
    const std::int32_t open =
        n + (r[FieldParam::kPotentialSlotAdd] - m_rebuild_base[FieldParam::kPotentialSlotAdd]);
    for (std::int32_t s = 0; s < 3; ++s) setIsLockedPotential(std::uint32_t(s), s >= open);
}

void MixingItem::createUnit_param(const FieldParam& r) {
    const ITEM_DATA* d = itemData(getItemTag());
    const bool equipment = d && d->useTag == std::uint32_t(kUseEquipment);
    if (m_create_mode == kCreateModeRebuild && m_rebuild_item.unit) {
        const ItemUnit& old = *m_rebuild_item.unit;
        m_bonusElementValue = old.m_bonusElementValue;
        m_bonusCCCost = old.m_bonusCCCost;
        if (equipment) m_weapon = old.m_weapon;
    } else if (m_create_mode == kCreateModeNew && equipment) {
        for (std::int16_t& p : m_weapon.param) p = 0;
        forEachMaterial(
            [this](const Mix::Material& m) {
                if (m.IsEssence() || !m.GetItem()) return;
                const ItemUnit& item = *m.GetItem();
                const std::int32_t all = item.calcEffParamTotal(kActEquipParamAll, 0);
                for (std::int32_t i = 0; i < 5; ++i)
                    m_weapon.param[i] =
                        add16(m_weapon.param[i], item.calcEffParamTotal(kActEquipParam0 + i, 0) + all);
            },
            false);
    }
    m_bonusElementValue = Mix::RangeCheckCastInner<int, char>::Cast(
        m_bonusElementValue + r[FieldParam::kElementValueAdd] - m_rebuild_base[FieldParam::kElementValueAdd]);
    m_bonusCCCost = std::int8_t(m_bonusCCCost + m_rebuild_base[FieldParam::kCostReduction] -
                                r[FieldParam::kCostReduction]);
    if (equipment)
        for (std::int32_t i = 0; i < 5; ++i)
            m_weapon.param[i] = add16(m_weapon.param[i], r[FieldParam::kEquipParam0 + i] -
                                                             m_rebuild_base[FieldParam::kEquipParam0 + i]);
}

void MixingItem::createUnit_effect(std::uint8_t commit, const EffectSource sources[4]) {
    const auto writeLine = [&](std::int32_t k) {
        const EffectSource& s = sources[k];
        const bool levelled = s.level >= 0 && s.level <= 5;
        const std::int32_t tag =
            levelled ? recipeEffect(s.recipe, k, s.level) : recipeDefaultEffect(s.recipe, k);
        setEff(std::uint32_t(k), tag, false);
        if (!commit) return;
        UserDataMixRecipe::setRecipeEffectOpenFlag(s.recipeTag, k, levelled ? s.level : kDefaultEffectLevel,
                                                   true);
        if (tag >= 0 && tag <= kBuilderLastEffect) UserDataKnowledge::setEffectKnowledge(tag, 10, false);
    };

    if (m_create_mode == kCreateModeNew) {
        for (std::int32_t k = 0; k < 4; ++k)
            if (sources[k].recipe) writeLine(k);
        return;
    }
    if (m_create_mode != kCreateModeRebuild || !m_rebuild_item.unit) return;

    const ItemUnit& old = *m_rebuild_item.unit;
    setEvEff(old.getEvEff());
    std::vector<std::int32_t> kept;
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::int32_t e = old.getEff(k);
        if (e >= 0 && e <= kBuilderLastEffect && WeaponForgeXml::isWeaponForgeEffect(e)) kept.push_back(e);
    }
    for (std::int32_t k = 0; k < 4; ++k) {
        if (sources[k].recipe) {
            writeLine(k);
            continue;
        }
        const std::int32_t e = old.getEff(std::uint32_t(k));
        if (std::find(kept.begin(), kept.end(), e) == kept.end()) setEff(std::uint32_t(k), e, false);
    }
    // Forge effects move behind the effects the rings decided.
    for (std::int32_t e : kept)
        if (!setEff(e)) vexa::ReportAssertion(__FILE__, __LINE__, "MixingItem::createUnit_effect");
}
