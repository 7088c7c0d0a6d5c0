#include "game/item/ItemSelect.h"

#include <algorithm>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/data/PadConStrID.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonData.h"
#include "game/event/BalloonSelect.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemBoxUnit.h"
#include "game/item/ItemInfo.h"
#include "game/item/ItemSelectRefine.h"
#include "game/item/ItemSelectWindow.h"
#include "game/item/ItemSelectorState.h"
#include "game/item/ItemTab.h"
#include "game/item/ItemUnit.h"
#include "game/sound/EventSoundService.h"

namespace {

std::array<std::int32_t, ItemSelect::kSortMemorySlots> g_itemSelectSortMemory = [] {
    std::array<std::int32_t, ItemSelect::kSortMemorySlots> a{};
    a.fill(-1);
    return a;
}();
bool g_itemSelectRememberSort = true;

// The handle of the last play of each sound id, so a replay stops it first.
struct ItemSelectPlaying {
    std::uint32_t id;
    std::int32_t handle;
};
std::vector<ItemSelectPlaying> g_itemSelectPlaying;

void itemSelectPlay(std::uint32_t id, float volume) {
    IEventSoundService* sound = EventSound::getService();
    if (!sound) return;
    auto it = std::find_if(g_itemSelectPlaying.begin(), g_itemSelectPlaying.end(),
                           [id](const ItemSelectPlaying& p) { return p.id == id; });
    if (it != g_itemSelectPlaying.end()) {
        sound->stopSE(it->handle);
        g_itemSelectPlaying.erase(it);
    }
    SERequest request;
    request.id = std::int32_t(id);
    request.volume = volume;
    g_itemSelectPlaying.push_back({id, sound->playSE(request)});
    if (g_itemSelectPlaying.size() > 16) g_itemSelectPlaying.erase(g_itemSelectPlaying.begin());
}

}  // namespace

ItemSelect::ItemSelect(std::int32_t layoutMode) {
    settings_.sortMode = -1;
    data_ = std::make_unique<ItemSelector::DataManager>(settings_);
    settings_.currentState = [this] { return states_ ? states_->GetCurrentNumber() : -1; };
    settings_.playSE = [this](std::int32_t kind) { PlaySE(kind); };
    settings_.refresh = [this](std::int32_t part) {
        if (window_) window_->Refresh(part, false);
    };
    window_ = std::make_unique<ItemSelector::Window>(*this);
    states_ = std::make_unique<ItemSelector::StateManager>(*this);
    refine_ = std::make_unique<ItemSelectRefine>();
    data_->SetDisplayFilter([this](const ItemUnit& u) { return !refine_->IsEnabled() || refine_->Accepts(u); });

    message_ = std::make_unique<Balloon>();
    message_->initialize(false);
    stateMenu_ = std::make_unique<BalloonSelect>(0);
    stateMenu_->initialize();
    stateMenu_->setVisible(false);
    stateMenu_->setEnable(false);
    sortMenu_ = std::make_unique<BalloonSelect>(0);
    sortMenu_->initialize();
    sortMenu_->setVisible(false);
    sortMenu_->setEnable(false);
    SetSortMenuDefault();
    twoLineMenu_ = std::make_unique<BalloonSelect>(0);
    twoLineMenu_->initialize();
    twoLineMenu_->setBalloonSelect(std::vector<std::uint32_t>{kTwoLineTexts[0], kTwoLineTexts[1]}, kMenuTitle);
    twoLineMenu_->setVisible(false);
    twoLineMenu_->setEnable(false);

    std::copy(std::begin(kDefaultSounds), std::end(kDefaultSounds), soundIds_.begin());
    soundVolumes_.fill(1.0f);

    window_->Initialize(layoutMode);
    constexpr std::uint32_t kDefaultFlags = (1u << 1) | (1u << 4) | (1u << 5) | (1u << 6) | (1u << 7) | (1u << 16) |
                                            (1u << 19) | (1u << 21) | (1u << 23) | (1u << 24) | (1u << 26) |
                                            (1u << 28);
    for (int bit = 0; bit < kFlagCount; ++bit) {
        if (bit >= 12 && bit <= 14) continue;
        setFlag(bit, (kDefaultFlags >> bit) & 1u, false);
    }
    SetType(settings_.type);
}

ItemSelect::~ItemSelect() {
    // The states reach the window and menus while they go.
    states_.reset();
    window_.reset();
}

bool ItemSelect::IsRefineOn() const { return refine_->IsEnabled(); }
void ItemSelect::SetRefineOn(bool on) { refine_->SetEnabled(on); }
std::int32_t ItemSelect::GetRefineResult() const { return refine_->GetResult(); }
void ItemSelect::SetRefineResult(std::int32_t r) { refine_->SetResult(r); }

// ---------------------------------------------------------------- frame

void ItemSelect::HandleInputs() {
    data_->ClearChangedList();
    if (!IsWindowVisible() || !GetFlag(2) || !GetFlag(0)) {
        window_->ClearResults();
        return;
    }
    window_->HandleInputs();
    states_->HandleInputs();
    constexpr float kStep = 1.0f / 60.0f;
    message_->handleInputs(kStep);
    stateMenu_->handleInputs(kStep);
    sortMenu_->clearResult();
    sortMenu_->handleInputs(kStep);
    twoLineMenu_->handleInputs(kStep);
    if (info_) info_->HandleInputs(kStep);
}

void ItemSelect::Animate(float dt) {
    if (!GetFlag(2)) return;
    refine_->Update(dt);
    sortMenu_->animate(dt);
    states_->Animate(dt);
    window_->Animate(dt);
    message_->animate(dt);
    stateMenu_->animate(dt);
    twoLineMenu_->animate(dt);
    if (info_) info_->Animate(dt);
}

void ItemSelect::Render() {
    if (!IsWindowVisible() || !GetFlag(2)) return;
    window_->Render();
    RenderOverlays();
}

void ItemSelect::RenderWindowLayout() {
    if (IsWindowVisible() && GetFlag(2)) window_->Render();
}

void ItemSelect::RenderOverlays() {
    states_->Render();
    stateMenu_->render();
    sortMenu_->render();
    message_->render();
    twoLineMenu_->render();
}

void ItemSelect::Open(bool animate) {
    window_->Open(animate);
    ShowCursorItemInInfo(animate);
}

void ItemSelect::Close(bool animate) {
    window_->Close(animate);
    if (info_) info_->Close(!animate, false);
}

bool ItemSelect::IsWindowOpen() const { return window_->IsOpen(); }
bool ItemSelect::IsWindowAnimPlaying() const { return window_->IsAnimPlaying(); }

// ---------------------------------------------------------------- configuration

void ItemSelect::SetType(std::int32_t type) {
    settings_.type = type;
    // A reload starts without refine conditions.
    if (type >= 0 && type <= 2) refine_->Reset();
    ItemTab& tab = window_->GetTab();
    auto tabs = [&](std::initializer_list<std::int32_t> types) {
        tab.reset();
        std::int32_t i = 0;
        for (std::int32_t t : types) tab.SetTabType(i++, t);
    };
    switch (type) {
    case 0:
        window_->SetTabVisible(true);
        tabs({0, 5, 1, 4, 6, 7});
        settings_.tabArgument = 2;
        data_->ReloadItemListFromItemBox();
        break;
    case 1:
        window_->SetTabVisible(true);
        tabs({8, 14});
        settings_.tabArgument = 2;
        data_->SetItemBoxTag(9);
        data_->ReloadItemListFromItemBox();
        break;
    case 2:
        window_->SetTabVisible(false);
        tab.reset();
        settings_.tabArgument = 3;
        data_->SetItemBoxTag(9);
        data_->ReloadItemListFromItemBox();
        break;
    case 3: case 6: case 7:
        window_->SetTabVisible(false);
        tab.reset();
        break;
    case 4:
        window_->SetTabVisible(true);
        break;
    case 5:
        window_->SetTabVisible(true);
        tabs({1, 4, 5, 6});
        settings_.tabArgument = 2;
        break;
    case 8:
        window_->SetTabVisible(true);
        tabs({17, 18, 19, 20, 21});
        break;
    case 9:
        vexa::ReportWarning(__FILE__, __LINE__, "ItemSelect::SetType");
        window_->SetTabVisible(true);
        tabs({17, 22, 19, 20, 21});
        break;
    default:
        break;
    }
    settings_.tabType = tab.getCurrentType();
    data_->RebuildDispList(false);
    window_->GetSheet().ResizeSheet();
    window_->Refresh(ItemSelector::Window::kAllParts, false);
}

void ItemSelect::Setup(const SetupRecord& r) {
    if (r.sortMode != -1) SetSortMode(r.sortMode);
    if (r.units && r.indices) vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelect::Setup");
    if (r.units) {
        SetItemList(*r.units);
    } else if (r.indices) {
        std::vector<ItemBoxUnit> list;
        for (std::int32_t tag : {0, 2}) {
            if ((tag == 0 && !r.fromBasket) || (tag == 2 && !r.fromContainer)) continue;
            std::vector<ItemBoxUnit> box;
            if (ItemBox* b = ItemSelector::GetItemBoxByTag(tag)) b->listup(box);
            for (const ItemBoxUnit& e : box)
                if (e.unit && std::find(r.indices->begin(), r.indices->end(), e.unit->getItemTag()) != r.indices->end())
                    list.push_back(e);
        }
        SetItemList(list);
    }
    if (r.boxTag != -1) {
        data_->SetItemBoxTag(r.boxTag);
        if (r.boxTag == 2) settings_.tabArgument = 2;
    }
    if (r.type != -1) SetType(r.type);
    if (r.style != -1) SetSelectStyle(r.style);
    SetRequestStackNum(r.requestStackNum, false);
    SetRequestMarkNum(r.requestMarkNum, false);
}

void ItemSelect::setFlag(int bit, bool on, bool force) {
    if (bit < 0 || bit >= kFlagCount) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelect::setFlag");
        return;
    }
    const bool was = GetFlag(bit);
    if (was == on && !force) return;
    if (data_->HasInvalidData())
        VEXA_SUPER_WARNING(false, "?? WARNING : DataManager has invalid data. ??\n");
    if (on)
        settings_.flags |= 1u << bit;
    else
        settings_.flags &= ~(1u << bit);
    using ItemSelector::Window;
    if (bit == 28) {
        data_->RebuildDispList(false);
        window_->GetSheet().ResizeSheet();
    }
    if (bit == 0 || (bit >= 16 && bit <= 22) || bit == 25 || bit == 27 || bit == 28)
        window_->Refresh(Window::kAllParts, false);
    if (bit == 27) window_->GetSheet().UpdateCellEnable();
    if (bit == 2) {
        window_->Refresh(Window::kAllParts, false);
        window_->RefreshViews(true);
        window_->Animate(0.0f);
    }
    if (bit == 30) window_->GetSheet().SetCancelEnable(!on);
}

bool ItemSelect::GetFlag(int bit) const {
    if (bit < 0 || bit >= kFlagCount) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelect::GetFlag");
        return false;
    }
    return settings_.flag(bit);
}

void ItemSelect::SetSelectStyle(std::int32_t style) {
    settings_.style = style;
    if (style == 0) settings_.requestMarkNum = settings_.requestStackNum = 0;
    window_->GetSheet().ResetHold();
}

void ItemSelect::SetRequestMarkNum(std::int32_t n, bool direct) {
    if (direct || n > 0) {
        settings_.requestMarkNum = n;
        return;
    }
    const std::size_t size = GetFlag(8) ? data_->GetItemList().size() : data_->GetDispList().size();
    if (size == 0) VEXA_SUPER_WARNING(false, "!? WARNING: disp_list hasn't set yet. ?!\n");
    settings_.requestMarkNum = std::int32_t(size);
}

void ItemSelect::SetRequestStackNum(std::int32_t n, bool direct) {
    if (direct || n >= 0) {
        settings_.requestStackNum = n;
        return;
    }
    std::int32_t total = 0;
    bool any = false;
    if (GetFlag(8)) {
        for (const ItemBoxUnit& e : data_->GetItemList()) {
            any = true;
            if (e.unit) total += e.unit->getNum();
        }
    } else {
        for (std::int32_t raw : data_->GetDispList()) {
            any = true;
            const ItemBoxUnit* e = data_->GetItemByRawIndex(raw);
            if (e && e->unit) total += e->unit->getNum();
        }
    }
    if (!any) VEXA_SUPER_WARNING(false, "!? WARNING: disp_list hasn't set yet. ?!\n");
    settings_.requestStackNum = total;
}

// ---------------------------------------------------------------- sounds

void ItemSelect::SetSE(int kind, std::uint32_t id, float volume) {
    if (kind < 0 || kind >= kSoundKinds) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelect::SetSE");
        return;
    }
    if (id > kNoSoundAbove) return;
    soundIds_[std::size_t(kind)] = id;
    soundVolumes_[std::size_t(kind)] = std::clamp(volume, 0.0f, 1.0f);
}

void ItemSelect::PlaySE(int kind) {
    if (kind < 0 || kind >= kSoundKinds) {
        vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelect::PlaySE");
        return;
    }
    if (kind == 4 && !GetFlag(24)) return;
    const std::uint32_t id = soundIds_[std::size_t(kind)];
    if (id > kNoSoundAbove) return;
    vexa::DebugPrint("%s\n", "ItemSelect::PlaySE");
    itemSelectPlay(id, soundVolumes_[std::size_t(kind)]);
}

void ItemSelect::PlaySoundId(std::uint32_t id) {
    if (id <= kNoSoundAbove) itemSelectPlay(id, 1.0f);
}

// ---------------------------------------------------------------- sorting

std::int32_t ItemSelect::GetSortNameTextId() const { return ItemSelector::GetSortModeTextId(settings_.sortMode); }

void ItemSelect::writeSortMemory() {
    if (sortMemoryIndex_ >= 0 && sortMemoryIndex_ < kSortMemorySlots)
        g_itemSelectSortMemory[std::size_t(sortMemoryIndex_)] = settings_.sortMode;
}

void ItemSelect::SetSortMode(std::int32_t mode) {
    settings_.sortMode = mode;
    window_->Refresh(ItemSelector::Window::kSortName, false);
    writeSortMemory();
}

void ItemSelect::SetSortMemoryIndex(std::int32_t index, std::int32_t fallbackSort, bool sortNow) {
    if (index == sortMemoryIndex_) return;
    sortMemoryIndex_ = index;
    if (index == -1 || !g_itemSelectRememberSort) {
        settings_.sortMode = fallbackSort;
    } else {
        const std::int32_t slot = GetSortMemory(index);
        settings_.sortMode = slot == -1 && fallbackSort != -1 ? fallbackSort : slot;
    }
    window_->Refresh(ItemSelector::Window::kSortName, false);
    writeSortMemory();
    if (sortNow && !data_->GetItemList().empty()) SortNow();
}

void ItemSelect::ResetSortMemory() { g_itemSelectSortMemory.fill(-1); }

std::int32_t ItemSelect::GetSortMemory(std::int32_t slot) {
    return slot >= 0 && slot < kSortMemorySlots ? g_itemSelectSortMemory[std::size_t(slot)] : -1;
}

void ItemSelect::SetSortMemory(std::int32_t slot, std::int32_t mode) {
    if (slot >= 0 && slot < kSortMemorySlots) g_itemSelectSortMemory[std::size_t(slot)] = mode;
}

void ItemSelect::SetRememberSortOption(bool on) { g_itemSelectRememberSort = on; }

void ItemSelect::SortNow() {
    data_->Sort(settings_.sortMode);
    window_->GetSheet().ResizeSheet();
}

void ItemSelect::fillSortMenu(std::initializer_list<std::int32_t> modes) {
    sortModes_.clear();
    std::vector<std::uint32_t> texts, values;
    for (std::int32_t m : modes) {
        const std::int32_t text = ItemSelector::GetSortModeTextId(m);
        if (text < 0) continue;
        sortModes_.push_back(m);
        texts.push_back(std::uint32_t(text));
        values.push_back(std::uint32_t(m));
    }
    const bool visible = sortMenu_->isVisible(), enabled = sortMenu_->isEnabled();
    sortMenu_->setBalloonSelect(texts, kMenuTitle);
    sortMenu_->setBalloonSelectLineValueData(values);
    sortMenu_->setVisible(visible);
    sortMenu_->setEnable(enabled);
}

void ItemSelect::SetSortMenuDefault() { fillSortMenu({0, 1, 3, 10, 6}); }
void ItemSelect::SetSortMenuParameter() { fillSortMenu({0, 1, 3, 11, 13, 14, 15}); }
void ItemSelect::SetCommonFlags() {
    SetFlag(4, false);
    fillSortMenu({0, 1, 3, 2, 9});
}
void ItemSelect::SetSortMenuFeeding() { fillSortMenu({0, 1, 3, 10, 24, 25, 26}); }
void ItemSelect::SetMixFlags() {
    SetFlag(25, true);
    SetFlag(19, false);
    SetFlag(4, false);
    fillSortMenu({0, 1, 3, 10, 16, 17, 18, 19});
}
void ItemSelect::SetSortMenuRebuild() { fillSortMenu({0, 1, 3, 10, 2}); }
void ItemSelect::SetSortMenuElement() { fillSortMenu({0, 1, 3, 10, 7, 16, 17, 18, 19}); }
void ItemSelect::SetSortMenuDuplicate() { fillSortMenu({0, 1, 3, 10, 8, 6}); }
void ItemSelect::SetSortMenuShop() { fillSortMenu({0, 1, 3, 10, 5, 27}); }
void ItemSelect::SetSortMenuReference(std::int32_t referenceItem) {
    data_->SetReferenceItem(referenceItem);
    fillSortMenu({0, 1, 3, 10, 6, 20, 21, 22, 23});
}

// ---------------------------------------------------------------- panel and list

void ItemSelect::SetItemInfo(ItemInfoI* panel) {
    info_ = panel;
    if (info_ && IsWindowOpen()) ShowCursorItemInInfo(true);
}

void ItemSelect::ShowCursorItemInInfo(bool animate) {
    if (!info_) return;
    const ItemBoxUnit* cur = GetCursorItem();
    if (cur && cur->unit) {
        info_->SetItem(cur->unit);
        info_->Open(!animate, false);
    } else {
        info_->Close(!animate, false);
    }
}

void ItemSelect::SetItemList(const std::vector<ItemBoxUnit>& units) {
    data_->SetItemList(units);
    window_->GetSheet().ResizeSheet();
    window_->GetSheet().ResetCursor();
}

void ItemSelect::InitializeWindow(std::int32_t layoutMode) { window_->Initialize(layoutMode); }

void ItemSelect::HideMessageBalloon() {
    message_->setBalloonData(BalloonData{}, true);
    message_->close();
    message_->initialize(true);
}

void ItemSelect::ShowMessage(std::uint32_t textId) {
    BalloonData record;
    record.textId = std::int32_t(textId);
    message_->setBalloonData(record, true);
    message_->show(0, 0, true);
}

ItemBoxUnit* ItemSelect::GetCursorItem() {
    const std::int32_t i = window_->GetSheet().GetCursorIndex();
    return i < 0 ? nullptr : data_->GetItemByDispIndex(i);
}

ItemBoxUnit* ItemSelect::GetDispItem(std::int32_t i) { return data_->GetItemByDispIndex(i); }

ItemBoxUnit* ItemSelect::FindDispItem(const ItemUnit* item) {
    for (std::size_t d = 0; d < data_->GetDispList().size(); ++d) {
        ItemBoxUnit* e = data_->GetItemByDispIndex(std::int32_t(d));
        if (e && e->unit == item) return e;
    }
    return nullptr;
}

void ItemSelect::MoveCursorToItem(const ItemUnit* item) {
    for (std::size_t d = 0; d < data_->GetDispList().size(); ++d) {
        const ItemBoxUnit* e = data_->GetItemByDispIndex(std::int32_t(d));
        if (e && e->unit == item) window_->GetSheet().SetSelectIndex(std::int32_t(d));
    }
}

// ---------------------------------------------------------------- results

std::int32_t ItemSelect::GetPadConRet() const {
    const ItemSelector::Window& w = *window_;
    const std::int32_t mode = w.GetMode();
    const std::int32_t main = w.GetSheetResult(), second = w.GetSheetSecondResult();
    const std::int32_t current = states_->GetCurrentNumber(), previous = states_->GetPreviousNumber();
    if (mode == 1) {
        const std::int32_t r = w.GetConfirmResult();
        return r == 1 ? 2 : r;
    }
    if (mode == 0 && main != -1) {
        if (second != -1) vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelect::GetPadConRet");
        if (main == 0) return settings_.style != 0 ? 2 : 0;
        if (main == 1) return current != ItemSelector::kStateNormal ? -1 : 1;
        return main;
    }
    if (mode == 0 && w.GetTabResult() != -1) return w.GetTabResult();
    if (mode == 0 && second != -1) {
        vexa::ReportWarning(__FILE__, __LINE__, "ItemSelect::GetPadConRet");
        return second;
    }
    if (previous == ItemSelector::kStateRefineMenu && current != previous) return 2;
    if (current == ItemSelector::kStateSortMenu && sortMenu_->getResult() == 0) return 2;
    return -1;
}

std::int32_t ItemSelect::GetStatus() const {
    const ItemSelector::Window& w = *window_;
    const std::int32_t mode = w.GetMode();
    const std::int32_t current = states_->GetCurrentNumber(), previous = states_->GetPreviousNumber();
    auto other = [&]() -> std::int32_t {
        if (previous == ItemSelector::kStateRefineMenu && current != previous) return 0;
        if (current == ItemSelector::kStateSortMenu && sortMenu_->getResult() == 0) return 0;
        return -1;
    };
    if (mode == 0) {
        if (w.GetSheetSecondResult() != -1) vexa::ReportAssertion(__FILE__, __LINE__, "ItemSelect::GetStatus");
        switch (w.GetSheetResult()) {
        case 0: return 1;
        case 1: return current != ItemSelector::kStateNormal ? 4 : 5;
        case 2: return w.GetSheet().IsMarkChanged() ? 1 : 0;
        default: return w.GetTabResult() == 2 ? 0 : other();
        }
    }
    if (mode == 1) {
        const std::int32_t r = w.GetConfirmResult();
        return r == 0 ? 2 : r == 1 ? 3 : -1;
    }
    return other();
}
