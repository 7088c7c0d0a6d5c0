// The recipe tables: four-row recipe groups, ev-extended chains and the
// reverse links from ring fields.
#include <string>

#include "engine/core/Assert.h"
#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/item/ItemRecipeRow.h"
#include "game/item/ItemXml.h"

namespace {

constexpr std::uint32_t kItemXmlRecipeNone = 0xFFFFFFFFu;

std::uint32_t asU32(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// Kept only while parsing. Material rows a short file does not reach keep
// "no extension" so that a cut-off group starts no chain.
struct Build {
    std::uint32_t evExtendMat[4] = {kItemXmlRecipeNone, kItemXmlRecipeNone, kItemXmlRecipeNone, kItemXmlRecipeNone};
    std::uint32_t evExtendRecipe[4] = {kItemXmlRecipeNone, kItemXmlRecipeNone, kItemXmlRecipeNone, kItemXmlRecipeNone};
    std::int32_t evLv[4][6] = {};
    bool isEvExtended = false;
};

}  // namespace

void ItemXml::clearRecipeData() { recipeData.clear(); }

bool ItemXml::parseRecipeData() {
    std::vector<ItemRecipeRow> rows;
    FileXmlLoader& loader = *loaders_[kSlotRecipe];
    const bool ok = loader.parseBuffer<ItemRecipeRow>(rows);
    loader.reset();

    clearRecipeData();
    recipeData.reserve(itemdata::kRecipeCount);
    std::vector<Build> builds;
    builds.reserve(itemdata::kRecipeCount);

    std::size_t row = 0;
    while (row < rows.size()) {
        const ItemRecipeRow& head = rows[row];
        ITEM_RECIPE_DATA rec;
        rec.ItemTag = asU32(convertTagName::convertItem(head.ItemTag.c_str()));
        rec.HasData = head.HasData;
        Build build;
        build.isEvExtended = head.IsEvExtended;
        std::size_t groupRows = 1;
        if (rec.HasData) {
            rec.isDLC = head.isDLC;
            rec.RecipeCategory = asU32(convertTagName::convertMixRecipeCategory(head.RecipeCategory.c_str()));
            rec.MakeNum = asU32(head.MakeNum);
            rec.Hour = asU32(head.Hour);
            if (head.IsEvExtended) {
                rec.MakeNum = 0;
                rec.Hour = 0;
                for (auto& m : rec.massEffect) m = kItemXmlRecipeNone;
            } else {
                // A file that ends inside the group stops at its last row;
                // the slots it does not reach keep their defaults.
                groupRows = std::min<std::size_t>(4, rows.size() - row);
                for (std::size_t m = 0; m < groupRows; ++m) {
                    const ItemRecipeRow& r = rows[row + m];
                    ITEM_RECIPE_MATERIAL& mat = rec.material[m];
                    if (r.MatTag.empty()) {
                        mat.tag = kItemXmlRecipeNone;
                        mat.NeedNum = 0;
                    } else {
                        mat.IsCategory = r.IsCategory;
                        mat.tag = asU32(r.IsCategory ? convertTagName::convertItemCategory(r.MatTag.c_str())
                                                   : convertTagName::convertItem(r.MatTag.c_str()));
                        mat.NeedNum = asU32(r.NeedNum);
                    }
                    for (int e = 0; e < 6; ++e) {
                        rec.effect[m][e] = asU32(convertTagName::convertItemEff(r.AddEff[e].c_str()));
                        build.evLv[m][e] = r.EvLv[e];
                    }
                    build.evExtendMat[m] = asU32(convertTagName::convertItem(r.EvExtendMat.c_str()));
                    build.evExtendRecipe[m] =
                        asU32(convertTagName::convertItemRecipe(r.EvExtendRecipe.c_str()));
                    rec.massEffect[m] = asU32(convertTagName::convertItemEff(r.MassEffect.c_str()));
                }
            }
        }
        recipeData.push_back(std::move(rec));
        builds.push_back(build);
        row += groupRows;
    }

    const std::size_t expected = itemdata::kRecipeCount;
    if (recipeData.size() != expected || builds.size() != expected)
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemXml::parseRecipeData");

    // Chains: a base recipe hands its materials to its extensions and
    // unlocks its effects level by level.
    const std::uint32_t count = asU32(std::int32_t(recipeData.size()));
    for (std::uint32_t r = 0; r < count && r < expected; ++r) {
        if (!recipeData[r].HasData || builds[r].isEvExtended) continue;
        const Build& b = builds[r];
        std::uint32_t cur = r;
        std::int32_t level = 1;
        for (int j = 0; j < 4; ++j) {
            const std::uint32_t next = b.evExtendRecipe[j];
            if (next >= expected || next >= count) break;
            if (b.evExtendMat[j] >= std::uint32_t(itemdata::kItemCount))
                vexa::ReportAssertion(__FILE__, __LINE__, "ItemXml::parseRecipeData");
            recipeData[cur].evExtendRecipe = next;
            recipeData[cur].evExtendMat = b.evExtendMat[j];
            ITEM_RECIPE_DATA& n = recipeData[next];
            n.sourceRecipe = cur;
            if (next != r) {
                for (int m = 0; m < 4; ++m) n.material[m] = recipeData[r].material[m];
                for (int m = 0; m < 4; ++m)
                    for (int e = 0; e < 6; ++e)
                        n.effect[m][e] = b.evLv[m][e] > level ? kItemXmlRecipeNone : recipeData[r].effect[m][e];
            }
            cur = next;
            ++level;
        }
        for (int m = 0; m < 4; ++m)
            for (int e = 0; e < 6; ++e)
                if (b.evLv[m][e] > 0) recipeData[r].effect[m][e] = kItemXmlRecipeNone;
    }
    if (recipeData.size() != expected) vexa::ReportAssertion(__FILE__, __LINE__, "ItemXml::parseRecipeData");
    return ok;
}

const ITEM_RECIPE_DATA* ItemXml::getRecipeData(std::int32_t recipeTag) {
    const auto& v = getInstance()->recipeData;
    const std::uint32_t i = asU32(recipeTag);
    if (i >= std::uint32_t(itemdata::kRecipeCount) || i >= v.size()) return nullptr;
    return &v[i];
}

std::int32_t ItemXml::getRecipeItemTag(std::int32_t recipeTag) {
    const ITEM_RECIPE_DATA* d = getRecipeData(recipeTag);
    return d ? std::int32_t(d->ItemTag) : -1;
}

std::int32_t ItemXml::getRecipeTagByItemTag(std::int32_t itemTag) {
    const auto& v = getInstance()->recipeData;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i].ItemTag != asU32(itemTag)) continue;
        return v[i].HasData ? std::int32_t(i) : -1;
    }
    return -1;
}

const ITEM_RECIPE_DATA* ItemXml::findRecipeDataByItemTag(std::int32_t itemTag) {
    const std::int32_t tag = getRecipeTagByItemTag(itemTag);
    return tag < 0 ? nullptr : &getInstance()->recipeData[std::size_t(tag)];
}

bool ItemXml::isRecipeEffect(std::int32_t effTag) {
    for (const ITEM_RECIPE_DATA& d : getInstance()->recipeData) {
        for (std::uint32_t e : d.massEffect)
            if (e == asU32(effTag)) return true;
        for (const auto& group : d.effect)
            for (std::uint32_t e : group)
                if (e == asU32(effTag)) return true;
    }
    return false;
}

namespace {

class RecipeTraverser : public Mix::RingData::Traverser {
public:
    RecipeTraverser(std::vector<std::vector<std::uint32_t>>& lists, std::uint32_t recipe)
        : lists_(lists), recipe_(recipe) {}
    bool enter(const Mix::RingData& ring) override {
        if (!ring.IsRecipeRing()) return true;
        for (std::int32_t i = 0; i < Mix::kLevelCount; ++i) {
            const std::int32_t target = ring.GetParam(i);
            if (target >= 0 && target < itemdata::kRecipeCount)
                lists_[std::size_t(target)].push_back(recipe_);
        }
        return true;
    }

private:
    std::vector<std::vector<std::uint32_t>>& lists_;
    std::uint32_t recipe_;
};

}  // namespace

void ItemXml::resetSourceRecipeTag(const Mix::FieldDataTable& fields) {
    ItemXml* x = getInstance();
    std::vector<std::vector<std::uint32_t>> lists(itemdata::kRecipeCount);
    for (const auto& [itemTag, field] : fields) {
        std::size_t found = x->recipeData.size();
        for (std::size_t i = 0; i < x->recipeData.size(); ++i)
            if (x->recipeData[i].ItemTag == asU32(itemTag)) {
                found = i;
                break;
            }
        if (found >= x->recipeData.size() || found >= std::size_t(itemdata::kRecipeCount)) continue;
        const ITEM_RECIPE_DATA& rec = x->recipeData[found];
        if (!rec.HasData || rec.sourceRecipe != kItemXmlRecipeNone) continue;
        RecipeTraverser visitor(lists, std::uint32_t(found));
        field.Traverse(visitor);
    }
    for (std::size_t t = 0; t < lists.size() && t < x->recipeData.size(); ++t) {
        lists[t].shrink_to_fit();
        x->recipeData[t].sourceRecipes = std::move(lists[t]);
    }
}
