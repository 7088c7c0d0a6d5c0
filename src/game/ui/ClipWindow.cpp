#include "game/ui/ClipWindow.h"

#include "game/item/ItemData.h"
#include "game/item/ItemInc.h"
#include "game/item/ItemList.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"

void ClipWindow::setItem(std::vector<LibraryClip>& list, const ItemUnit& item) {
    const std::int32_t tag = item.getItemTag();
    if (tag == -1) return;
    if (ItemList::getKindTag(tag) == itemdata::kKindBook) {
        if (const ITEM_BOOK_DATA* book = ItemXml::getBookDataByIndex(ItemList::getBookNo(tag)))
            for (std::uint32_t t : book->itemTag)
                if (std::int32_t(t) != -1)
                    list.push_back(LibraryClip::fresh(LibraryClip::kKindItem, std::int16_t(t)));
        return;
    }
    list.push_back(LibraryClip::fresh(LibraryClip::kKindItem, std::int16_t(tag)));
    for (std::int32_t n = 0; n < 4; ++n) {
        const std::int32_t category = ItemList::getCategory(tag, n);
        if (category == -1) continue;
        bool listed = false;
        for (const LibraryClip& c : list) listed = listed || c.category() == category;
        if (listed) continue;
        LibraryClip c = LibraryClip::fresh(LibraryClip::kKindCategory);
        c.index = 0;
        c.setCategory(category);
        c.packed &= ~std::uint64_t(0xF);
        list.push_back(c);
    }
    for (std::uint32_t i = 0; i < 4; ++i) {
        const std::int32_t eff = item.getEff(i);
        if (eff >= 0 && eff < itemdata::kEffectNone)
            list.push_back(LibraryClip::fresh(LibraryClip::kKindEffect, std::int16_t(eff)));
    }
    const std::int32_t ev = item.getEvEff();
    if (ev >= 0 && ev < itemdata::kEvEffectCount)
        list.push_back(LibraryClip::fresh(LibraryClip::kKindEvEffect, std::int16_t(ev)));
    for (std::uint32_t i = 0; i < 3; ++i) {
        const std::int32_t pot = item.getPotentialTag(i, false);
        if (pot >= 0 && pot < itemdata::kPotentialEmpty)
            list.push_back(LibraryClip::fresh(LibraryClip::kKindPotential, std::int16_t(pot)));
    }
}

std::int32_t ClipWindow::getClipNameId(const LibraryClip& c) {
    switch (c.kind) {
        case 0:
            return 0x3E0017;
        case 1:
            return 0x3E0018;
        case 2:
        case 3:
            if (c.flag != 0 && c.id != -1) return ItemList::getName(c.id);
            if (c.index >= 0 && c.index <= 4) return 0x230004 + c.index;
            return 0x3E0018;
        case 4:
            return 0x3E0019;
        case 5: {
            static constexpr std::int32_t kGroups[7] = {0x3E001C, 0x3E001D, 0x3E001E, 0x3E0020,
                                                        0x3E0021, 0x3E0043, 0x3E0044};
            const std::int32_t g = c.group();
            if (g == -1) return c.category() != -1 ? ItemInc::GetCategoryStrID(c.category()) : 0x3E001B;
            return g >= 0 && g <= 6 ? kGroups[g] : 0x3E0019;
        }
        case 6:
            return ItemList::getName(c.id);
        case 7:
            return 0x3E0025;
        case 8:
        case 9:
            return ItemInc::GetEffectStrID(c.id);
        case 12:
        case 13:
            return ItemInc::GetEvEffectStrID(c.id);
        case 14:
        case 15:
            return ItemInc::GetPotentialStrID(c.id);
        case 19:
            return 0x3E002B;
        case 23:
        case 24:
            return 0x3E002F;
        default:
            return -1;
    }
}
