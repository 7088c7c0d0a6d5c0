#include "game/item/ItemXml.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/core/Assert.h"
#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/TextData.h"
#include "game/data/XmlLoader.h"
#include "game/data/tags/TagLists.h"
#include "game/item/ItemRecipeRow.h"

namespace {

using brisal::QVXmlLoader;
using convertTagName::getStrId;

ItemXml* g_itemXmlInstance = nullptr;

std::uint32_t u32(std::int32_t v) { return static_cast<std::uint32_t>(v); }

// ---- rows as the column reader fills them

struct ItemRow {
    std::string nameID, tempNameID, useTag, kindTag, essence, cat[4];
    float w_hp = 0, w_mp = 0, w_atk = 0, w_def = 0, w_spd = 0;
    std::int32_t price = 0, imgNo = 0, dmgMin = 0, dmgMax = 0, element = 0;
    std::int32_t hp = 0, mp = 0, atk = 0, def = 0, spd = 0, lv = 0, elemValue = 0;
    bool isDlc = false, isRare = false, elemFire = false, elemIce = false, elemThunder = false,
         elemAir = false;
    bool pc[10] = {};
};

struct ItemXmlStatusRow {
    std::string eff[3], pot[3];
};

struct UseRow {
    std::string ItemTag, TargetType, EffRange;
    std::int32_t WtCost = 0, Stun = 0, CCCost = 0, CoolTime = 0;
    std::string min1, max1, min2, max2;
};

struct BookRow {
    std::string bookTag, itemTag[6];
};

struct EffectRow {
    std::string nameID, hitSe, baseAttTag;
    std::string attTag[2], actTag[2], min1[2], max1[2], min2[2], max2[2];
    std::int32_t value = 0;
};

struct EvEffectRow {
    std::string nameID, effTag[3];
};

struct AppearRow {
    std::string srcEff, evEffUseEnemy, evEffUseParty, evEffAccessory;
};

struct PotentialRow {
    std::string nameID;
    std::int32_t grade = 0;
    bool flag[11] = {};  // declaration order: mix .. acc, mat, core, etc
    bool give_range = false;
    std::int32_t max_level = -1;
    std::string subTag[2], min[2], max[2], lv99Min[2], lv99Max[2];
};

struct EssenceRow {
    std::string ItemTag;
    bool isDLC = false;
    std::int32_t MakeNum = 0, Hour = 0, NeedMistNum = 0, NeedGemNum = 0;
    bool HasData = false;
    std::string Mist;
};

}  // namespace

const char* const ItemXml::kFiles[kSlotCount] = {
    "Saves/item/itemData.xml",       "Saves/item/item_status.xml",
    "Saves/item/itemRecipeData.xml", "Saves/item/item_use_data.xml",
    "Saves/item/item_book.xml",      "Saves/item/item_effect.xml",
    "Saves/item/item_ev_effect.xml", "Saves/item/item_appear_ev_effect.xml",
    "Saves/item/item_potential.xml", "Saves/item/itemEssenceRecipeData.xml",
};

ItemXml* ItemXml::createInstance() {
    if (!g_itemXmlInstance) g_itemXmlInstance = new ItemXml();
    return g_itemXmlInstance;
}

ItemXml* ItemXml::peekInstance() { return g_itemXmlInstance; }

void ItemXml::deleteInstance() {
    delete g_itemXmlInstance;
    g_itemXmlInstance = nullptr;
}

void ItemXml::registerLoadStep() {
    XmlLoader::registerStep(
        XmlLoader::kStepItem, [] { return createInstance()->loadXml(); },
        [] { return createInstance()->reloadXml(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseItem, &deleteInstance);
}

ItemXml::ItemXml() {
    for (auto& l : loaders_) l = std::make_unique<FileXmlLoader>();
    appearEvEffect.max_load_factor(1.0f);
}

ItemXml::~ItemXml() = default;

bool ItemXml::loadXml() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (XmlLoader::isQuitRequested()) return true;
        if (!readStep(slot)) return false;
    }
    return XmlLoader::queueParse(this);
}

bool ItemXml::parse() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (XmlLoader::isQuitRequested()) return true;
        if (!parseStep(slot)) return false;
    }
    return true;
}

bool ItemXml::reloadXml() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (XmlLoader::isQuitRequested()) return true;
        if (!loadStep(slot)) return false;
    }
    return true;
}

bool ItemXml::reloadXmlByIndex(int slot) {
    if (slot < 0 || slot >= kSlotCount) return false;
    return loadStep(slot);
}

void ItemXml::declareColumns(int slot) {
    FileXmlLoader& l = *loaders_[std::size_t(slot)];
    constexpr auto S = QVXmlLoader::kColumnString;
    constexpr auto I = QVXmlLoader::kColumnInt;
    constexpr auto D = QVXmlLoader::kColumnIntDefault;
    constexpr auto B = QVXmlLoader::kColumnBool;
    constexpr auto F = QVXmlLoader::kColumnFloat;
    char name[32];
    switch (slot) {
        case kSlotItemData: {
            l.addColumn(S, offsetof(ItemRow, nameID), "nameID");
            l.addColumn(S, offsetof(ItemRow, tempNameID), "tempNameID");
            l.addColumn(S, offsetof(ItemRow, useTag), "useTag");
            l.addColumn(S, offsetof(ItemRow, kindTag), "kindTag");
            l.addColumn(S, offsetof(ItemRow, essence), "essence");
            for (int n = 0; n < 4; ++n) {
                std::snprintf(name, sizeof name, "cat_%d", n);
                l.addColumn(S, offsetof(ItemRow, cat) + sizeof(std::string) * std::size_t(n), name);
            }
            l.addColumn(F, offsetof(ItemRow, w_hp), "w_hp");
            l.addColumn(F, offsetof(ItemRow, w_mp), "w_mp");
            l.addColumn(F, offsetof(ItemRow, w_atk), "w_atk");
            l.addColumn(F, offsetof(ItemRow, w_def), "w_def");
            l.addColumn(F, offsetof(ItemRow, w_spd), "w_spd");
            l.addColumn(I, offsetof(ItemRow, price), "price");
            l.addColumn(I, offsetof(ItemRow, imgNo), "imgNo");
            l.addColumn(I, offsetof(ItemRow, dmgMin), "dmgMin");
            l.addColumn(I, offsetof(ItemRow, dmgMax), "dmgMax");
            l.addColumn(I, offsetof(ItemRow, element), "element");
            l.addColumn(I, offsetof(ItemRow, hp), "hp");
            l.addColumn(I, offsetof(ItemRow, mp), "mp");
            l.addColumn(I, offsetof(ItemRow, atk), "atk");
            l.addColumn(I, offsetof(ItemRow, def), "def");
            l.addColumn(I, offsetof(ItemRow, spd), "spd");
            l.addColumn(I, offsetof(ItemRow, lv), "lv");
            l.addColumn(I, offsetof(ItemRow, elemValue), "elemValue");
            l.addColumn(B, offsetof(ItemRow, isDlc), "isDlc");
            l.addColumn(B, offsetof(ItemRow, isRare), "isRare");
            l.addColumn(B, offsetof(ItemRow, elemFire), "elemFire");
            l.addColumn(B, offsetof(ItemRow, elemIce), "elemIce");
            l.addColumn(B, offsetof(ItemRow, elemThunder), "elemThunder");
            l.addColumn(B, offsetof(ItemRow, elemAir), "elemAir");
            for (int n = 0; n < 10; ++n) {
                std::snprintf(name, sizeof name, "pc_%d", n);
                l.addColumn(B, offsetof(ItemRow, pc) + std::size_t(n), name);
            }
            break;
        }
        case kSlotStatus:
            for (int n = 0; n < 3; ++n) {
                std::snprintf(name, sizeof name, "eff_%d", n);
                l.addColumn(S, offsetof(ItemXmlStatusRow, eff) + sizeof(std::string) * std::size_t(n), name);
            }
            for (int n = 0; n < 3; ++n) {
                std::snprintf(name, sizeof name, "pot_%d", n);
                l.addColumn(S, offsetof(ItemXmlStatusRow, pot) + sizeof(std::string) * std::size_t(n), name);
            }
            break;
        case kSlotRecipe: {
            using R = ItemRecipeRow;
            l.addColumn(S, offsetof(R, ItemTag), "ItemTag");
            l.addColumn(B, offsetof(R, HasData), "HasData");
            l.addColumn(B, offsetof(R, isDLC), "isDLC");
            l.addColumn(B, offsetof(R, IsEvExtended), "IsEvExtended");
            l.addColumn(S, offsetof(R, RecipeCategory), "RecipeCategory");
            l.addColumn(I, offsetof(R, MakeNum), "MakeNum");
            l.addColumn(I, offsetof(R, Hour), "Hour");
            l.addColumn(I, offsetof(R, NeedNum), "NeedNum");
            l.addColumn(S, offsetof(R, MatTag), "MatTag");
            l.addColumn(B, offsetof(R, IsCategory), "IsCategory");
            for (int n = 0; n < 6; ++n) {
                std::snprintf(name, sizeof name, "AddEff%d", n);
                l.addColumn(S, offsetof(R, AddEff) + sizeof(std::string) * std::size_t(n), name);
                std::snprintf(name, sizeof name, "EvLv%d", n);
                l.addColumn(I, offsetof(R, EvLv) + 4 * std::size_t(n), name);
            }
            l.addColumn(S, offsetof(R, MassEffect), "MassEffect");
            l.addColumn(S, offsetof(R, EvExtendMat), "EvExtendMat");
            l.addColumn(S, offsetof(R, EvExtendRecipe), "EvExtendRecipe");
            break;
        }
        case kSlotUse:
            l.addColumn(S, offsetof(UseRow, ItemTag), "ItemTag");
            l.addColumn(S, offsetof(UseRow, TargetType), "TargetType");
            l.addColumn(S, offsetof(UseRow, EffRange), "EffRange");
            l.addColumn(I, offsetof(UseRow, WtCost), "WtCost");
            l.addColumn(I, offsetof(UseRow, Stun), "Stun");
            l.addColumn(I, offsetof(UseRow, CCCost), "CCCost");
            l.addColumn(I, offsetof(UseRow, CoolTime), "CoolTime");
            l.addColumn(S, offsetof(UseRow, min1), "min1");
            l.addColumn(S, offsetof(UseRow, max1), "max1");
            l.addColumn(S, offsetof(UseRow, min2), "min2");
            l.addColumn(S, offsetof(UseRow, max2), "max2");
            break;
        case kSlotBook:
            l.addColumn(S, offsetof(BookRow, bookTag), "bookTag");
            for (int n = 0; n < 6; ++n) {
                std::snprintf(name, sizeof name, "itemTag_%d", n);
                l.addColumn(S, offsetof(BookRow, itemTag) + sizeof(std::string) * std::size_t(n), name);
            }
            break;
        case kSlotEffect:
            l.addColumn(S, offsetof(EffectRow, nameID), "nameID");
            l.addColumn(S, offsetof(EffectRow, hitSe), "hitSe");
            l.addColumn(S, offsetof(EffectRow, baseAttTag), "baseAttTag");
            for (int n = 0; n < 2; ++n) {
                const std::size_t o = sizeof(std::string) * std::size_t(n);
                std::snprintf(name, sizeof name, "attTag_%d", n);
                l.addColumn(S, offsetof(EffectRow, attTag) + o, name);
                std::snprintf(name, sizeof name, "actTag_%d", n);
                l.addColumn(S, offsetof(EffectRow, actTag) + o, name);
                std::snprintf(name, sizeof name, "min_1_%d", n);
                l.addColumn(S, offsetof(EffectRow, min1) + o, name);
                std::snprintf(name, sizeof name, "max_1_%d", n);
                l.addColumn(S, offsetof(EffectRow, max1) + o, name);
                std::snprintf(name, sizeof name, "min_2_%d", n);
                l.addColumn(S, offsetof(EffectRow, min2) + o, name);
                std::snprintf(name, sizeof name, "max_2_%d", n);
                l.addColumn(S, offsetof(EffectRow, max2) + o, name);
            }
            l.addColumn(I, offsetof(EffectRow, value), "value");
            break;
        case kSlotEvEffect:
            l.addColumn(S, offsetof(EvEffectRow, nameID), "nameID");
            for (int n = 0; n < 3; ++n) {
                std::snprintf(name, sizeof name, "effTag_%d", n);
                l.addColumn(S, offsetof(EvEffectRow, effTag) + sizeof(std::string) * std::size_t(n), name);
            }
            break;
        case kSlotAppearEvEffect:
            l.addColumn(S, offsetof(AppearRow, srcEff), "srcEff");
            l.addColumn(S, offsetof(AppearRow, evEffUseEnemy), "evEffUseEnemy");
            l.addColumn(S, offsetof(AppearRow, evEffUseParty), "evEffUseParty");
            l.addColumn(S, offsetof(AppearRow, evEffAccessory), "evEffAccessory");
            break;
        case kSlotPotential: {
            using P = PotentialRow;
            static const char* const kFlags[11] = {"mix", "atk", "heal", "supEne", "supPar", "wep",
                                                   "arm", "acc", "mat",  "core",   "etc"};
            l.addColumn(S, offsetof(P, nameID), "nameID");
            l.addColumn(I, offsetof(P, grade), "grade");
            for (int n = 0; n < 11; ++n) l.addColumn(B, offsetof(P, flag) + std::size_t(n), kFlags[n]);
            l.addColumn(B, offsetof(P, give_range), "give_range");
            l.addColumn(D, offsetof(P, max_level), "max_level");
            for (int n = 0; n < 2; ++n) {
                const std::size_t o = sizeof(std::string) * std::size_t(n);
                std::snprintf(name, sizeof name, "subTag_%d", n);
                l.addColumn(S, offsetof(P, subTag) + o, name);
                std::snprintf(name, sizeof name, "min_%d", n);
                l.addColumn(S, offsetof(P, min) + o, name);
                std::snprintf(name, sizeof name, "max_%d", n);
                l.addColumn(S, offsetof(P, max) + o, name);
                std::snprintf(name, sizeof name, "lv99_min_%d", n);
                l.addColumn(S, offsetof(P, lv99Min) + o, name);
                std::snprintf(name, sizeof name, "lv99_max_%d", n);
                l.addColumn(S, offsetof(P, lv99Max) + o, name);
            }
            break;
        }
        case kSlotEssenceRecipe:
            l.addColumn(S, offsetof(EssenceRow, ItemTag), "ItemTag");
            l.addColumn(B, offsetof(EssenceRow, isDLC), "isDLC");
            l.addColumn(I, offsetof(EssenceRow, MakeNum), "MakeNum");
            l.addColumn(I, offsetof(EssenceRow, Hour), "Hour");
            l.addColumn(I, offsetof(EssenceRow, NeedMistNum), "NeedMistNum");
            l.addColumn(I, offsetof(EssenceRow, NeedGemNum), "NeedGemNum");
            l.addColumn(B, offsetof(EssenceRow, HasData), "HasData");
            l.addColumn(S, offsetof(EssenceRow, Mist), "Mist");
            break;
        default:
            break;
    }
}

bool ItemXml::readStep(int slot) {
    if (slot < 0 || slot >= kSlotCount) return false;
    FileXmlLoader& l = *loaders_[std::size_t(slot)];
    l.reset();
    declareColumns(slot);
    return l.readFile(kFiles[slot], kSizeHint);
}

bool ItemXml::parseStep(int slot) {
    switch (slot) {
        case kSlotItemData:
            return parseItemData();
        case kSlotStatus:
            return parseStatusData();
        case kSlotRecipe:
            return parseRecipeData();
        case kSlotUse:
            return parseUseData();
        case kSlotBook:
            return parseBookData();
        case kSlotEffect:
            return parseEffectData();
        case kSlotEvEffect:
            return parseEvEffectData();
        case kSlotAppearEvEffect:
            return parseAppearEvEffectData();
        case kSlotPotential:
            return parsePotentialData();
        case kSlotEssenceRecipe:
            return parseEssenceRecipeData();
        default:
            return false;
    }
}

void ItemXml::checkCount(std::size_t count, std::size_t expected, const char* step) {
    if (count != expected) vexa::ReportAssertion(__FILE__, __LINE__, step);
}

namespace {

// Parses a slot's buffer into rows and releases the loader (bytes and
// columns). The rows are empty when the XML is broken.
template <class Row>
bool itemXmlTakeRows(FileXmlLoader& loader, std::vector<Row>& rows) {
    const bool ok = loader.parseBuffer<Row>(rows);
    loader.reset();
    return ok;
}

}  // namespace

bool ItemXml::parseItemData() {
    std::vector<ItemRow> rows;
    const bool ok = itemXmlTakeRows(*loaders_[kSlotItemData], rows);
    itemData.clear();
    itemData.reserve(rows.size());
    for (const ItemRow& r : rows) {
        ITEM_DATA d{};
        d.nameID = u32(getStrId(r.nameID.c_str()));
        d.tempNameID = u32(getStrId(r.tempNameID.c_str()));
        d.useTag = u32(convertTagName::convertItemUse(r.useTag.c_str()));
        d.kindTag = u32(convertTagName::convertItemKind(r.kindTag.c_str()));
        d.essence = u32(convertTagName::convertMixEssenceEffect(r.essence.c_str()));
        for (int n = 0; n < 4; ++n) d.cat[n] = u32(convertTagName::convertItemCategory(r.cat[n].c_str()));
        d.w_hp = r.w_hp;
        d.w_mp = r.w_mp;
        d.w_atk = r.w_atk;
        d.w_def = r.w_def;
        d.w_spd = r.w_spd;
        d.price = std::int16_t(r.price);
        d.imgNo = std::int16_t(r.imgNo);
        d.dmgMin = std::int16_t(r.dmgMin);
        d.dmgMax = std::int16_t(r.dmgMax);
        d.element = std::int16_t(r.element);
        d.hp = std::int16_t(r.hp);
        d.mp = std::int16_t(r.mp);
        d.atk = std::int16_t(r.atk);
        d.def = std::int16_t(r.def);
        d.spd = std::int16_t(r.spd);
        d.lv = std::int8_t(r.lv);
        d.elemValue = std::int8_t(r.elemValue);
        d.isDlc = r.isDlc;
        d.isRare = r.isRare;
        d.elemFire = r.elemFire;
        d.elemIce = r.elemIce;
        d.elemThunder = r.elemThunder;
        d.elemAir = r.elemAir;
        for (int n = 0; n < 10; ++n) d.pc[n] = r.pc[n];
        itemData.push_back(d);
    }
    checkCount(itemData.size(), itemdata::kItemCount, "ItemXml::parseItemData");
    return ok;
}

bool ItemXml::parseStatusData() {
    std::vector<ItemXmlStatusRow> rows;
    const bool ok = itemXmlTakeRows(*loaders_[kSlotStatus], rows);
    statusData.clear();
    statusData.reserve(rows.size());
    for (const ItemXmlStatusRow& r : rows) {
        ITEM_STATUS_DATA d{};
        for (int n = 0; n < 3; ++n) {
            d.eff[n] = u32(convertTagName::convertItemEff(r.eff[n].c_str()));
            d.pot[n] = u32(convertTagName::convertItemPotential(r.pot[n].c_str()));
        }
        statusData.push_back(d);
    }
    checkCount(statusData.size(), itemdata::kItemCount, "ItemXml::parseStatusData");
    return ok;
}

bool ItemXml::parseUseData() {
    std::vector<UseRow> rows;
    const bool ok = itemXmlTakeRows(*loaders_[kSlotUse], rows);
    useData.clear();
    useData.reserve(rows.size());
    for (const UseRow& r : rows) {
        ITEM_USE_DATA d{};
        d.ItemTag = u32(convertTagName::convertItem(r.ItemTag.c_str()));
        d.TargetType = u32(convertTagName::convertSkillTarget(r.TargetType.c_str()));
        d.EffRange = u32(convertTagName::convertRange(r.EffRange.c_str()));
        d.WtCost = r.WtCost;
        d.Stun = r.Stun;
        d.CCCost = r.CCCost;
        d.CoolTime = r.CoolTime;
        useData.push_back(d);
    }
    return ok;
}

bool ItemXml::parseBookData() {
    std::vector<BookRow> rows;
    const bool ok = itemXmlTakeRows(*loaders_[kSlotBook], rows);
    bookData.clear();
    bookData.reserve(rows.size());
    for (const BookRow& r : rows) {
        ITEM_BOOK_DATA d{};
        d.bookTag = u32(convertTagName::convertItem(r.bookTag.c_str()));
        for (int n = 0; n < 6; ++n) d.itemTag[n] = u32(convertTagName::convertItem(r.itemTag[n].c_str()));
        bookData.push_back(d);
    }
    checkCount(bookData.size(), itemdata::kBookCount, "ItemXml::parseBookData");
    return ok;
}

bool ItemXml::parseEffectData() {
    std::vector<EffectRow> rows;
    const bool ok = itemXmlTakeRows(*loaders_[kSlotEffect], rows);
    effectData.clear();
    effectData.reserve(rows.size());
    for (const EffectRow& r : rows) {
        ITEM_EFFECT_DATA d{};
        d.nameID = u32(getStrId(r.nameID.c_str()));
        d.hitSe = u32(convertTagName::convertSe(r.hitSe.c_str()));
        d.value = r.value;
        d.baseAttTag = u32(convertTagName::convertAtt(r.baseAttTag.c_str()));
        for (int n = 0; n < 2; ++n) {
            ITEM_EFFECT_ACT& a = d.act[n];
            a.actTag = u32(convertTagName::convertAct(r.actTag[n].c_str()));
            a.attTag = u32(convertTagName::convertAtt(r.attTag[n].c_str()));
            a.min1 = convertTagName::convertAutoRecog(r.min1[n].c_str());
            a.max1 = convertTagName::convertAutoRecog(r.max1[n].c_str());
            a.min2 = convertTagName::convertAutoRecog(r.min2[n].c_str());
            a.max2 = convertTagName::convertAutoRecog(r.max2[n].c_str());
        }
        effectData.push_back(d);
    }
    checkCount(effectData.size(), itemdata::kEffectCount, "ItemXml::parseEffectData");
    return ok;
}

bool ItemXml::parseEvEffectData() {
    std::vector<EvEffectRow> rows;
    const bool ok = itemXmlTakeRows(*loaders_[kSlotEvEffect], rows);
    evEffectData.clear();
    evEffectData.reserve(rows.size());
    for (const EvEffectRow& r : rows) {
        ITEM_EV_EFFECT_DATA d{};
        d.nameID = u32(getStrId(r.nameID.c_str()));
        for (int n = 0; n < 3; ++n) d.effTag[n] = u32(convertTagName::convertItemEff(r.effTag[n].c_str()));
        evEffectData.push_back(d);
    }
    checkCount(evEffectData.size(), itemdata::kEvEffectCount, "ItemXml::parseEvEffectData");
    return ok;
}

bool ItemXml::parseAppearEvEffectData() {
    std::vector<AppearRow> rows;
    const bool ok = itemXmlTakeRows(*loaders_[kSlotAppearEvEffect], rows);
    appearEvEffect.clear();
    appearEvEffect.reserve(std::size_t(float(rows.size()) / appearEvEffect.max_load_factor() + 0.5f));
    for (const AppearRow& r : rows) {
        const std::int32_t key = convertTagName::convertItemEff(r.srcEff.c_str());
        if (key == -1) continue;
        auto& v = appearEvEffect[key];
        v = {u32(convertTagName::convertItemEvEff(r.evEffUseEnemy.c_str())),
             u32(convertTagName::convertItemEvEff(r.evEffUseParty.c_str())),
             u32(convertTagName::convertItemEvEff(r.evEffAccessory.c_str()))};
    }
    return ok;
}

bool ItemXml::parsePotentialData() {
    std::vector<PotentialRow> rows;
    const bool ok = itemXmlTakeRows(*loaders_[kSlotPotential], rows);
    potentialData.clear();
    potentialData.reserve(rows.size());
    // Column order puts core before etc; the record keeps class order.
    static constexpr int kClassOfColumn[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 9};
    for (const PotentialRow& r : rows) {
        ITEM_POTENTIAL_DATA d{};
        d.nameID = u32(getStrId(r.nameID.c_str()));
        d.grade = r.grade;
        for (int n = 0; n < 11; ++n) d.classFlag[kClassOfColumn[n]] = r.flag[n];
        d.give_range = r.give_range;
        d.max_level = std::int8_t(r.max_level);
        if (r.max_level < -1 || r.max_level > 99)
            vexa::ReportAssertion(__FILE__, __LINE__, "ITEM_POTENTIAL_DATA::ITEM_POTENTIAL_DATA");
        if (r.max_level == 1)
            vexa::ReportAssertion(__FILE__, __LINE__, "ITEM_POTENTIAL_DATA::ITEM_POTENTIAL_DATA");
        for (int n = 0; n < 2; ++n) {
            ITEM_POTENTIAL_SUB& s = d.sub[n];
            s.subTag = u32(convertTagName::convertItemSub(r.subTag[n].c_str()));
            s.min = std::int16_t(convertTagName::convertAutoRecog(r.min[n].c_str()));
            s.lv99Min = std::int16_t(convertTagName::convertAutoRecog(r.lv99Min[n].c_str()));
            s.max = std::int16_t(convertTagName::convertAutoRecog(r.max[n].c_str()));
            s.lv99Max = std::int16_t(convertTagName::convertAutoRecog(r.lv99Max[n].c_str()));
            s.levelled = r.max_level != -1;
        }
        potentialData.push_back(d);
    }
    checkCount(potentialData.size(), itemdata::kPotentialCount, "ItemXml::parsePotentialData");
    return ok;
}

bool ItemXml::parseEssenceRecipeData() {
    std::vector<EssenceRow> rows;
    const bool ok = itemXmlTakeRows(*loaders_[kSlotEssenceRecipe], rows);
    essenceRecipeData.clear();
    essenceRecipeData.reserve(rows.size());
    for (const EssenceRow& r : rows) {
        ITEM_ESSENCE_RECIPE_DATA d{};
        d.HasData = r.HasData;
        d.isDLC = r.isDLC;
        d.MakeNum = std::uint8_t(r.MakeNum);
        d.Hour = std::uint8_t(r.Hour);
        d.Mist = std::int8_t(convertTagName::convertMixMist(r.Mist.c_str()));
        d.NeedMistNum = std::uint8_t(r.NeedMistNum);
        d.NeedGemNum = std::uint16_t(r.NeedGemNum);
        d.ItemTag = std::int16_t(convertTagName::convertItem(r.ItemTag.c_str()));
        essenceRecipeData.push_back(d);
    }
    checkCount(essenceRecipeData.size(), itemdata::kEssenceRecipeCount, "ItemXml::parseEssenceRecipeData");
    return ok;
}

// ---- lookups

namespace {

template <class T>
const T* itemAt(const std::vector<T>& v, std::int32_t index, std::int32_t limit) {
    const std::uint32_t i = u32(index);
    if (i >= u32(limit) || i >= v.size()) return nullptr;
    return &v[i];
}

}  // namespace

bool ITEM_DATA::hasElement(std::uint32_t e) const {
    switch (e) {
        case 0:
            return elemFire != 0;
        case 1:
            return elemIce != 0;
        case 2:
            return elemThunder != 0;
        case 3:
            return elemAir != 0;
        default:
            return false;
    }
}

const ITEM_DATA* ItemXml::getItemData(std::int32_t itemTag) {
    return itemAt(getInstance()->itemData, itemTag, itemdata::kItemCount);
}

const ITEM_STATUS_DATA* ItemXml::getStatusData(std::int32_t itemTag) {
    return itemAt(getInstance()->statusData, itemTag, itemdata::kItemCount);
}

const ITEM_USE_DATA* ItemXml::getUseData(std::int32_t itemTag) {
    for (const ITEM_USE_DATA& d : getInstance()->useData)
        if (d.ItemTag == u32(itemTag)) return &d;
    return nullptr;
}

const ITEM_BOOK_DATA* ItemXml::getBookDataByIndex(std::int32_t bookNo) {
    return itemAt(getInstance()->bookData, bookNo, itemdata::kBookCount);
}

const ITEM_BOOK_DATA* ItemXml::getBookData(std::int32_t itemTag) {
    for (const ITEM_BOOK_DATA& d : getInstance()->bookData)
        if (d.bookTag == u32(itemTag)) return &d;
    return nullptr;
}

bool ItemXml::isStatusEffect(std::int32_t effTag) {
    for (const ITEM_STATUS_DATA& d : getInstance()->statusData)
        for (std::uint32_t e : d.eff)
            if (e == u32(effTag)) return true;
    return false;
}

std::int32_t ItemXml::convertItemTag(const char* name) {
    return convertTagName::findTag(convertTagName::lists::Item, name);
}

std::int32_t ItemXml::convertParamTag(const char* name) {
    static const char* const kNames[5] = {"PARAM_HP", "PARAM_MP", "PARAM_ATK", "PARAM_DEF", "PARAM_SPD"};
    static constexpr std::int32_t kValues[5] = {0, 1, 2, 3, 4};
    if (!name) return -1;
    for (int i = 0; i < 5; ++i)
        if (std::string_view(kNames[i]) == name) return kValues[i];
    return -1;
}

const ITEM_EFFECT_DATA* ItemXml::getEffectData(std::int32_t effTag) {
    return itemAt(getInstance()->effectData, effTag, itemdata::kEffectCount);
}

const ITEM_EV_EFFECT_DATA* ItemXml::getEvEffectData(std::int32_t evEffTag) {
    return itemAt(getInstance()->evEffectData, evEffTag, itemdata::kEvEffectCount);
}

const std::array<std::uint32_t, 3>* ItemXml::getAppearEvEffect(std::int32_t effTag) {
    const auto& map = getInstance()->appearEvEffect;
    auto it = map.find(effTag);
    return it == map.end() ? nullptr : &it->second;
}

std::vector<std::int32_t> ItemXml::findAppearEvEffectSources(std::int32_t evEffTag) {
    std::vector<std::int32_t> out;
    for (const auto& [key, values] : getInstance()->appearEvEffect)
        for (std::uint32_t v : values)
            if (v == u32(evEffTag)) out.push_back(key);
    return out;
}

const ITEM_POTENTIAL_DATA* ItemXml::getPotentialData(std::int32_t potTag) {
    return itemAt(getInstance()->potentialData, potTag, itemdata::kPotentialCount);
}

bool ItemXml::isLevelPotential(const ITEM_POTENTIAL_DATA* potData) {
    return potData && potData->max_level != -1;
}

std::int32_t ItemXml::calcLevelValue(std::int32_t level, std::int32_t maxLevel, std::int32_t a,
                                     std::int32_t b) {
    if (maxLevel == 1) return a;
    // Wide arithmetic: a level byte read from save data may be anything.
    const std::int64_t step =
        (std::int64_t(b) - a) * (std::int64_t(level) - 1) / (std::int64_t(maxLevel) - 1);
    return std::int32_t(a + step);
}

std::int32_t ItemXml::calcSubMin(const ITEM_POTENTIAL_SUB& sub, std::int32_t level, std::int32_t maxLevel) {
    if (!sub.levelled) return sub.min;
    return calcLevelValue(level, maxLevel, sub.min, sub.lv99Min);
}

std::int32_t ItemXml::calcSubMax(const ITEM_POTENTIAL_SUB& sub, std::int32_t level, std::int32_t maxLevel) {
    if (!sub.levelled) return sub.max;
    return calcLevelValue(level, maxLevel, sub.max, sub.lv99Max);
}

const ITEM_ESSENCE_RECIPE_DATA* ItemXml::getEssenceRecipeData(std::int32_t index) {
    return itemAt(getInstance()->essenceRecipeData, index, itemdata::kEssenceRecipeCount);
}
