#include "game/item/ContainerSelect.h"

#include <map>

#include "engine/core/Assert.h"
#include "game/data/InputStrID.h"
#include "game/data/PadConStrID.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemInc.h"
#include "game/item/ItemInfo.h"
#include "game/item/ItemList.h"
#include "game/item/ItemSelect.h"
#include "game/item/ItemSelectWindow.h"
#include "game/item/ItemSelectWrapper.h"
#include "game/item/ItemTab.h"
#include "game/item/ItemUnit.h"
#include "game/save/UserDataKnowledge.h"

ContainerSelect::ContainerSelect() : modes_(this) {
    modes_.addMode(&ContainerSelect::enterIdle, &ContainerSelect::updateIdle, nullptr);
    modes_.addMode(nullptr, &ContainerSelect::updateIdle, nullptr);
    modes_.addMode(&ContainerSelect::enterEmptied, &ContainerSelect::updateList, nullptr);
    modes_.addMode(&ContainerSelect::enterFilled, &ContainerSelect::updateList, &ContainerSelect::leaveFilled);
    modes_.addMode(&ContainerSelect::enterCount, &ContainerSelect::updateCount, nullptr);
    modes_.keepInput = true;
    modes_.changeMode(3);
    info_ = std::make_unique<ItemInfo>(nullptr, false, 0);
    info_->SetVisible(true);
    list_ = std::make_unique<ItemSelectWrapper>(false, 0);
    list_->setItemBoxTag(2);
    list_->setType(4);
    ItemSelect& select = list_->getSelect();
    select.SetFlag(2, false);
    select.SetFlag(3, true);
    if (!ItemMisc::IsExtraMenuOpen()) select.GetWindow().GetSheet().SetDecideEnable(false);
    list_->setActive(false);
    select.GetWindow().SetTabVisible(false);
    list_->setItemInfo(info_.get());
    counts_.clear();
}

ContainerSelect::~ContainerSelect() {
    list_->setItemInfo(nullptr);
    list_.reset();
    info_.reset();
}

void ContainerSelect::animate(float dt) {
    modes_.update(dt);
    const std::int32_t mode = modes_.getCurrentMode();
    if (mode == 0 || mode == 1) {
        counts_.clear();
        info_->Animate(dt);
    }
    list_->animate(dt);
}

void ContainerSelect::handleInputs(float) {
    const std::int32_t mode = modes_.getCurrentMode();
    if (mode == 0) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ContainerSelect::handleInputs");
        return;
    }
    if (mode >= 2) list_->handleInputs();
}

void ContainerSelect::render() {
    list_->renderWindow();
    info_->Render();
    list_->render();
}

bool ContainerSelect::checkEnd() {
    if (modes_.getCurrentMode() != 3 || !end_) return false;
    end_ = false;
    return true;
}

void ContainerSelect::refresh() {
    if (modes_.getCurrentMode() == 2) enterEmptied();
    if (modes_.getCurrentMode() == 3) enterFilled();
}

void ContainerSelect::showItem(ItemUnit* unit) {
    if (!unit) return;
    info_->SetItem(unit);
    info_->Open(false, false);
}

void ContainerSelect::setItemList(const std::vector<ItemBoxUnit>& list, bool keepCursor) {
    saveCursor();
    restore(list, keepCursor);
}

// The cursor is read before the list changes: a list change resizes the
// sheet, which would already have moved a cursor past the new end.
void ContainerSelect::saveCursor() {
    const PadConStrID& pad = list_->getSelect().GetWindow().GetSheet().GetPad();
    saved_[0] = pad.getCursorX();
    saved_[1] = pad.getCursorY();
    saved_[2] = pad.getScrollTop();
}

void ContainerSelect::restore(const std::vector<ItemBoxUnit>& list, bool keepCursor) {
    ItemSelect& select = list_->getSelect();
    PadConStrID& pad = select.GetWindow().GetSheet().GetPad();
    const std::int32_t column = saved_[0], row = saved_[1], scroll = saved_[2];
    select.SetRefineOn(false);
    select.SortNow();
    list_->setItemList(list);
    if (keepCursor && (column > 0 || row >= 1)) {
        // The shorter list keeps the cursor inside it.
        const std::int32_t last = std::int32_t(select.GetDataManager().GetDispList().size()) - 1;
        const std::int32_t width = std::max(1, pad.getColumns());
        const std::int32_t index = std::max(0, std::min(row * width + column, last));
        select.GetWindow().GetSheet().SetSelectIndex(index);
        pad.setScrollTop(scroll);
        pad.clampScroll();
    }
}

void ContainerSelect::showCursor(bool open) {
    if (ItemUnit* unit = list_->getCursorItemUnit()) {
        info_->SetItem(unit);
        if (open) info_->Open(false, false);
    }
}

std::int32_t ContainerSelect::updateIdle(float) {
    end_ = false;
    return 0;
}

void ContainerSelect::enterEmptied() {
    const std::int32_t before = modeBefore();
    if (before == 4 && lastCount_ == 1) return;
    saveCursor();
    list_->setActive(false);
    list_->setFlag(1, false);
    restore({}, before != 0);
    showCursor(true);
}

void ContainerSelect::enterFilled() {
    const std::int32_t before = modeBefore();
    if (before == 4 && lastCount_ == 1) return;
    saveCursor();
    std::vector<ItemBoxUnit> units;
    itembox::container().listup(units);
    list_->setActive(true);
    list_->getSelect().SetType(0);
    list_->setFlag(1, true);
    list_->open(true);
    restore(units, before != 0);
    showCursor(true);
}

void ContainerSelect::leaveFilled() { list_->getSelect().SetType(3); }

std::int32_t ContainerSelect::updateList(float) {
    end_ = false;
    const std::int32_t r = list_->getPadConRet();
    if (r == 1 || (modes_.getCurrentMode() == 2 && list_->getSelect().GetDataManager().GetItemList().empty())) {
        end_ = true;
        list_->close(false);
        return 0;
    }
    if (r == 2 || list_->getSelect().GetWindow().GetTabResult() == 2) showCursor(false);
    return 0;
}

void ContainerSelect::startCountSelection(std::int32_t request) {
    request_ = request;
    modes_.changeMode(4);
}

void ContainerSelect::enterCount() {
    returnMode_ = modeBefore();
    ItemSelect& select = list_->getSelect();
    list_->setSelectStyle(2, 1);
    select.SetRequestStackNum(request_, false);
    const std::int32_t cursor = select.GetWindow().GetSheet().GetCursorIndex();
    if (const ItemBoxUnit* e = select.GetDispItem(cursor)) select.GetDataManager().ChangeMark(cursor, !e->marked, true);
    select.GetDataManager().CheckChangeConfirm();
    select.GetWindow().GetSheet().SetSubButtonsEnable(false);
    select.GetDataManager().ChangeConfirmMode(false, false);
}

std::int32_t ContainerSelect::updateCount(float) {
    std::int32_t r = list_->getPadConRet();
    // The list reports a refused confirmation as a return to choosing (2);
    // here refusing the count's confirmation cancels the count selection.
    const ItemSelector::Window& window = list_->getSelect().GetWindow();
    if (window.GetMode() == 1 && window.GetConfirmResult() == 1) r = 1;
    if (!end_ && r != 0 && r != 1) return 0;
    end_ = false;
    ItemSelect& select = list_->getSelect();
    list_->changeConfirmMode(false);
    list_->setSelectStyle(0, -1);
    select.SetRequestStackNum(0, false);
    select.GetWindow().GetSheet().SetSubButtonsEnable(true);
    list_->setActive(true);
    lastCount_ = r;
    modes_.changeMode(std::uint32_t(returnMode_ < 0 ? 3 : returnMode_));
    return 0;
}

void ContainerSelect::listupTagCounts(std::int32_t filterType) {
    std::map<std::int32_t, std::int32_t> counts;
    for (std::int32_t tag = 0; tag < 908; ++tag)
        if (ItemTab::checkFilterPass(filterType, 2, 2, tag, false, false) && filterTag(tag)) counts[tag] = 0;
    std::vector<ItemBoxUnit> units;
    itembox::container().listup(units);
    for (const ItemBoxUnit& e : units) {
        if (!e.unit) continue;
        auto it = counts.find(e.unit->getItemTag());
        if (it != counts.end()) it->second += e.unit->getNum();
    }
    for (const auto& [tag, n] : counts)
        if (n >= 1) counts_.push_back({tag, n});
}

void ContainerSelect::listupKnownTagCounts(std::int32_t kind) {
    for (std::int32_t tag = 0; tag < 908; ++tag) {
        if (kind != -1 && ItemList::getKindTag(tag) != kind) continue;
        if (UserDataKnowledge::itemLevel(tag) < UserDataKnowledge::kItemLevelMax) continue;
        std::vector<ItemBoxUnit> units;
        const std::int32_t n = std::int32_t(itembox::container().listupItem(tag, units));
        if (n >= 1) counts_.push_back({tag, n});
    }
}

bool ContainerSelect::isClipButton() {
    return buttonHook(10, 1, kClipLabel) && InputStrID::isButton(10, 1, kClipLabel, 0);
}

bool ContainerSelect::isSortButton() { return InputStrID::isButton(3, 1, kSortLabel, 0); }
