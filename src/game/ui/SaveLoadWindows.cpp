#include "game/ui/SaveLoadWindows.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/app/mode/UtilMode.h"
#include "game/data/PadConStrID.h"
#include "game/data/TextData.h"
#include "game/data/system/SystemMessageXml.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonFrame.h"
#include "game/event/BalloonSelect.h"
#include "game/save/SaveDataDataManager.h"
#include "game/save/SaveDataInfo.h"
#include "game/save/SaveLoadMisc.h"
#include "game/save/SaveVersion.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

namespace SaveData {

namespace {

void saveLoadWindowWarning(int line, const char* function) {
    vexa::DebugPrint("WARNING -> ");
    vexa::DebugPrint("%s(%d): in %s()\n", "SaveLoadWindows", line, function);
}

void saveLoadWindowShow(UINode* node, bool on) {
    if (node) node->setVisible(on);
}

void saveLoadWindowText(UIText* text, const char* value) {
    if (text) text->setText(value);
}

void saveLoadWindowTextId(UIText* text, std::uint32_t id) {
    if (text) text->setText(TextData::getStr(id));
}

void saveLoadWindowPlay(UIAnimCtrl* anim, bool forwards) {
    if (!anim) return;
    anim->setReverse(!forwards);
    anim->rewind();
    anim->play(false);
}

bool saveLoadWindowPlaying(const UIAnimCtrl* anim) { return anim && anim->isPlaying(); }

void saveLoadWindowPos(UINode* node, float out[4]) {
    if (!node) return;
    const UIVec4 p = node->getPosition();
    out[0] = p.x, out[1] = p.y, out[2] = p.z, out[3] = p.w;
}

void saveLoadWindowMove(UINode* node, const float base[4], float dx, float dy) {
    if (!node) return;
    node->setPosition(UIVec4{base[0] + dx, base[1] + dy, base[2], base[3]});
}

UIText* saveLoadWindowFindText(UINode* root, const char* path) {
    return root ? UI_findText(root, path) : nullptr;
}
UIImage* saveLoadWindowFindImage(UINode* root, const char* path) {
    return root ? UI_findImage(root, path) : nullptr;
}
UINode* saveLoadWindowFind(UINode* root, const char* path) { return root ? root->findNode(path) : nullptr; }

// A direct child's animation: the dialog layout has several controllers of
// the same name at different depths.
UIAnimCtrl* saveLoadWindowChildAnim(UINode* parent, const char* name) {
    for (UINode* c = parent ? parent->getFirstChild() : nullptr; c; c = c->getNextBrother())
        if (c->getName() == name)
            if (UIAnimCtrl* anim = c->asAnimCtrl()) return anim;
    return nullptr;
}

UINode* saveLoadWindowLayoutRoot(IWindowGp* group) {
    UIDataBase* layout = group ? group->GetLayout() : nullptr;
    return layout ? layout->getRoot() : nullptr;
}

}  // namespace

// ---- WindowBase: the defaults of operations a window does not have.

int WindowBase::GetID() const {
    saveLoadWindowWarning(__LINE__, "SaveData::WindowBase::GetID");
    return -1;
}
void WindowBase::SetVisibleFlag(bool) {
    saveLoadWindowWarning(__LINE__, "SaveData::WindowBase::SetVisibleFlag");
}
bool WindowBase::GetVisibleFlag() const {
    saveLoadWindowWarning(__LINE__, "SaveData::WindowBase::GetVisibleFlag");
    return false;
}
void WindowBase::Enter() { saveLoadWindowWarning(__LINE__, "SaveData::WindowBase::Enter"); }
void WindowBase::Exit() { saveLoadWindowWarning(__LINE__, "SaveData::WindowBase::Exit"); }
bool WindowBase::IsExist() const {
    saveLoadWindowWarning(__LINE__, "SaveData::WindowBase::IsExist");
    return true;
}
bool WindowBase::IsPlay() const {
    saveLoadWindowWarning(__LINE__, "SaveData::WindowBase::IsPlay");
    return false;
}

// ---- ViewItem

ViewItem::ViewItem(UINode* row) : m_root(row) {
    if (!row) {
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveData::ViewItem::ViewItem");
        return;
    }
    m_inactiveFrame = saveLoadWindowFindImage(row, "__uimenu_cursor_inactive");
    m_activeFrame = saveLoadWindowFindImage(row, "__uimenu_cursor_active");
    m_normalIcon = saveLoadWindowFindImage(row, "icon_normal");
    m_newIcon = saveLoadWindowFindImage(row, "icon_new");
    m_fileText = saveLoadWindowFindText(row, "file");
    m_statusText = saveLoadWindowFindText(row, "status");
    m_dateText = saveLoadWindowFindText(row, "update_date");
    saveLoadWindowPos(m_fileText, m_fileBase);
    m_oneLine = saveLoadWindowFind(row, "1lines");
    m_twoLines = saveLoadWindowFind(row, "2lines");
    m_threeLines = saveLoadWindowFind(row, "3lines");
    saveLoadWindowShow(row, false);
    Clear();
}

void ViewItem::Clear() {
    SetFrames(false, false);
    saveLoadWindowShow(m_normalIcon, false);
    saveLoadWindowShow(m_newIcon, false);
    saveLoadWindowText(m_fileText, "");
    saveLoadWindowText(m_statusText, "");
    saveLoadWindowText(m_dateText, "");
}

void ViewItem::SetVisible(bool on) { saveLoadWindowShow(m_root, on); }
bool ViewItem::IsVisible() const { return m_root && m_root->isVisible(); }

void ViewItem::SetFrames(bool active, bool inactive) {
    saveLoadWindowShow(m_activeFrame, active);
    saveLoadWindowShow(m_inactiveFrame, inactive);
}

void ViewItem::hideMarkers() {
    saveLoadWindowShow(m_oneLine, false);
    saveLoadWindowShow(m_twoLines, false);
    saveLoadWindowShow(m_threeLines, false);
    saveLoadWindowMove(m_fileText, m_fileBase, 0, 0);
    saveLoadWindowText(m_fileText, "");
    saveLoadWindowText(m_statusText, "");
    saveLoadWindowText(m_dateText, "");
}

// The name moves by the marker's offset from the two-line placement.
void ViewItem::moveFile(UINode* marker) {
    if (!marker || !m_twoLines) return;
    const UIVec4 a = marker->getPosition(), b = m_twoLines->getPosition();
    saveLoadWindowMove(m_fileText, m_fileBase, a.x - b.x, a.y - b.y);
}

void ViewItem::Set(const SaveDataInfo* info, bool asExisting) {
    hideMarkers();
    if (!info) return;
    if (!asExisting && info->kind == DataManager::kKindNewData) {
        SetNewData();
        return;
    }
    saveLoadWindowShow(m_normalIcon, true);
    saveLoadWindowShow(m_newIcon, false);
    std::string name = info->name;
    const bool flagged = (info->flags & 0xFF) == 1;
    if (flagged) name += TextData::getStr(0x44005A);
    saveLoadWindowText(m_fileText, name.c_str());
    saveLoadWindowShow(m_fileText, true);
    const std::uint32_t chapter = info->GetChapterMessageStrID();
    if (!flagged || chapter == 0xFFFFFFFFu) {
        saveLoadWindowShow(m_twoLines, true);
    } else {
        saveLoadWindowShow(m_threeLines, true);
        saveLoadWindowTextId(m_statusText, chapter);
        saveLoadWindowShow(m_statusText, true);
        moveFile(m_threeLines);
    }
    std::string date;
    info->GetDateString(date);
    saveLoadWindowText(m_dateText, date.c_str());
    saveLoadWindowShow(m_dateText, true);
}

void ViewItem::SetNewData() {
    saveLoadWindowShow(m_oneLine, true);
    saveLoadWindowShow(m_normalIcon, false);
    saveLoadWindowShow(m_newIcon, true);
    saveLoadWindowTextId(m_fileText, 0x44002A);
    moveFile(m_oneLine);
    saveLoadWindowShow(m_fileText, true);
    saveLoadWindowShow(m_dateText, false);
    saveLoadWindowShow(m_statusText, false);
}

void ViewItem::SetNoData() {
    hideMarkers();
    saveLoadWindowShow(m_oneLine, true);
    saveLoadWindowShow(m_normalIcon, false);
    saveLoadWindowShow(m_newIcon, false);
    saveLoadWindowTextId(m_fileText, 0x44002B);
    moveFile(m_oneLine);
    saveLoadWindowShow(m_fileText, true);
    saveLoadWindowShow(m_dateText, false);
    saveLoadWindowShow(m_statusText, false);
}

// ---- WindowCaption

WindowCaption::WindowCaption(IWindowGp* group)
    : WindowBase(group), m_modes(std::make_unique<UtilMode<WindowCaption>>(this)) {
    if (!group) vexa::ReportAssertion(__FILE__, __LINE__, "SaveData::WindowCaption::WindowCaption");
    m_root = saveLoadWindowFind(saveLoadWindowLayoutRoot(group), "caption_top");
    m_main = saveLoadWindowFindText(m_root, "main");
    m_fake = saveLoadWindowFindText(m_root, "fake");
    m_change = saveLoadWindowChildAnim(m_root, "caption_change");
    m_modes->addMode(nullptr, &WindowCaption::WaitForRequest, nullptr);
    m_modes->addMode(&WindowCaption::StartChange, &WindowCaption::FinishChange, nullptr);
    m_modes->changeMode(0);
    Initialize();
}

WindowCaption::~WindowCaption() = default;

void WindowCaption::Initialize() {
    saveLoadWindowShow(m_root, true);
    saveLoadWindowText(m_main, "");
    saveLoadWindowText(m_fake, "");
    if (m_change) {
        m_change->setReverse(false);
        m_change->stop();
    }
    m_queue.clear();
}

void WindowCaption::Animate(float dt) { m_modes->update(dt); }

void WindowCaption::SetVisibleFlag(bool visible) { saveLoadWindowShow(m_root, visible); }
bool WindowCaption::GetVisibleFlag() const { return m_root && m_root->isVisible(); }

void WindowCaption::SetCaption(int kind, bool immediate) {
    if (kind < 0 || kind > 2) {
        saveLoadWindowWarning(__LINE__, "SaveData::WindowCaption::SetCaption");
        return;
    }
    if (immediate) {
        saveLoadWindowTextId(m_main, kCaptionText[kind]);
        saveLoadWindowText(m_fake, "");
        if (m_change) m_change->stop();
        m_current = kind;
        return;
    }
    if (kind == m_current || std::find(m_queue.begin(), m_queue.end(), kind) != m_queue.end()) return;
    m_queue.push_back(kind);
}

std::int32_t WindowCaption::WaitForRequest(float) {
    if (saveLoadWindowPlaying(m_change) || m_queue.empty()) return 0;
    m_modes->changeMode(1);
    return 0;
}

void WindowCaption::StartChange() {
    m_current = m_queue.front();
    m_queue.pop_front();
    saveLoadWindowTextId(m_fake, kCaptionText[m_current]);
    saveLoadWindowPlay(m_change, true);
}

std::int32_t WindowCaption::FinishChange(float) {
    if (saveLoadWindowPlaying(m_change)) return 0;
    saveLoadWindowTextId(m_main, kCaptionText[m_current]);
    if (m_change) {
        m_change->stop();
        m_change->applyTime();
    }
    m_modes->changeMode(0);
    return 0;
}

// ---- WindowInfo

WindowInfo::WindowInfo(IWindowGp* group) : WindowBase(group) {
    if (!group) vexa::ReportAssertion(__FILE__, __LINE__, "SaveData::WindowInfo::WindowInfo");
    m_root = saveLoadWindowFind(saveLoadWindowLayoutRoot(group), "info");
    m_playTime = saveLoadWindowFindText(m_root, "play_time/text");
    m_level = saveLoadWindowFindText(m_root, "mix_lv/text");
    m_money = saveLoadWindowFindText(m_root, "money/text");
    m_goldCoin = saveLoadWindowFindText(m_root, "goldcoin/text");
    UINode* party = saveLoadWindowFind(m_root, "party");
    UINode* child = party ? party->getFirstChild() : nullptr;
    for (int i = 0; i < kPartySlots; ++i) {
        if (!child) {
            if (m_root) saveLoadWindowWarning(__LINE__, "SaveData::WindowInfo::WindowInfo");
            continue;
        }
        m_party[i] = {child, saveLoadWindowFindText(child, "name"), saveLoadWindowFindText(child, "lv")};
        child = child->getNextBrother();
    }
    m_version = saveLoadWindowFindText(m_root, "version/text");
    m_fade = saveLoadWindowChildAnim(m_root, "anim_fade_in");
    saveLoadWindowPos(party, m_partyBase);
    saveLoadWindowPos(saveLoadWindowFind(m_root, "version"), m_versionBase);
    saveLoadWindowShow(m_root, false);
    Initialize();
}

void WindowInfo::Initialize() {
    for (UIText* t : {m_playTime, m_level, m_money, m_goldCoin, m_version}) saveLoadWindowText(t, "");
    for (PartySlot& slot : m_party) {
        saveLoadWindowShow(slot.node, false);
        saveLoadWindowText(slot.name, "");
        saveLoadWindowText(slot.level, "");
    }
    if (m_fade) m_fade->rewind();
}

void WindowInfo::SetVisibleFlag(bool visible) { saveLoadWindowShow(m_root, visible); }
bool WindowInfo::GetVisibleFlag() const { return m_root && m_root->isVisible(); }

void WindowInfo::Enter() {
    if (m_entered) return;
    m_entered = true;
    saveLoadWindowShow(m_root, true);
    if (m_fade) {
        m_fade->setReverse(false);
        if (!m_fade->isPlaying()) m_fade->rewind();
        m_fade->play(false);
    }
}

void WindowInfo::Exit() {
    if (!m_entered) return;
    m_entered = false;
    if (m_fade) {
        m_fade->setReverse(true);
        if (!m_fade->isPlaying()) m_fade->rewind();
        m_fade->play(false);
    }
}

bool WindowInfo::IsExist() const { return m_entered || saveLoadWindowPlaying(m_fade); }
bool WindowInfo::IsPlay() const { return saveLoadWindowPlaying(m_fade); }

void WindowInfo::SetInfo(const SaveDataInfo& info) {
    std::string text;
    info.GetPlayTimeString(text);
    saveLoadWindowText(m_playTime, text.c_str());
    const int level = info.GetSkillBonus();
    UINode* levelLine = m_level ? m_level->getParent() : nullptr;
    saveLoadWindowShow(levelLine, level >= 0);
    if (m_level && level >= 0) m_level->setNumber(level, false);
    if (m_money) m_money->setNumber(std::int32_t(info.GetMoney()), false);
    if (m_goldCoin) m_goldCoin->setNumber(std::int32_t(info.GetGoldCoin()), false);
    int shown = 0;
    for (int i = 0; i < kPartySlots; ++i) {
        PartySlot& slot = m_party[i];
        if (!slot.node) continue;
        const int index = info.GetPartyTag(i);
        if (index < 0 || index >= kPartySlots) {
            slot.node->setVisible(false);
            continue;
        }
        slot.node->setVisible(true);
        if (slot.name) {
            const std::int32_t name = TextData::getPartyCharaNameStrID(index);
            if (name < 0)
                saveLoadWindowText(slot.name, "");
            else
                slot.name->setStringId(std::uint32_t(name));
        }
        if (slot.level) slot.level->setNumber(info.GetPartyLv(i), false);
        ++shown;
    }
    saveLoadWindowMove(saveLoadWindowFind(m_root, "party"), m_partyBase, 0, shown == 9 ? 10.0f : 0.0f);
    UINode* version = saveLoadWindowFind(m_root, "version");
    static constexpr float kVersionShift[4] = {10.0f, 37.0f, 59.0f, 0.0f};
    if (shown >= 7) saveLoadWindowMove(version, m_versionBase, 0, kVersionShift[shown - 7]);
    // The version the data was saved with, in the text's number format.
    const auto word = [&info](int at) {
        std::uint32_t v = 0;
        for (int b = 0; b < 4; ++b) v |= std::uint32_t(info.params[at + b]) << (8 * b);
        return std::int32_t(v);
    };
    std::string versionText;
    const char* format = TextData::getStr(0x44002C);
    SaveLoadMisc::formatVersionText(format && *format ? format : "%d.%02d", word(40), word(44), versionText);
    saveLoadWindowText(m_version, versionText.c_str());
}

// ---- WindowListView

WindowListView::WindowListView(IWindowGp* group) : WindowBase(group) {
    if (!group) vexa::ReportAssertion(__FILE__, __LINE__, "SaveData::WindowListView::WindowListView");
    m_list = saveLoadWindowFind(saveLoadWindowLayoutRoot(group), "list");
    for (int i = 0; i < kRows; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "data_%d", i);
        UINode* row = saveLoadWindowFind(m_list, name);
        m_items[i] = std::make_unique<ViewItem>(row);
    }
    m_scrollBar = saveLoadWindowFind(m_list, "scroll_bar");
    m_controller = std::make_unique<PadConStrID>();
    m_entries.reserve(101);
    Initialize();
}

WindowListView::~WindowListView() = default;

void WindowListView::Initialize() {
    saveLoadWindowShow(m_list, false);
    for (auto& item : m_items) {
        item->SetVisible(false);
        item->Clear();
    }
    saveLoadWindowShow(m_scrollBar, false);
    m_controller->setVisibleRows(kRows);
    m_controller->setup(1, 0, TextData::getStr(0x40003E), false);
    m_controller->setEnableStrID(0, 0, PadConStrID::kNoStrID);
    m_controller->setEnableStrID(1, 1, 0x40003F);
    m_controller->setEnableStrID(2, 1, 0x400040);
    m_controller->setEnableStrID(18, 1, PadConStrID::kNoStrID);
    m_controller->setEnableStrID(17, 1, PadConStrID::kNoStrID);
    m_entries.clear();
    m_dirty = false;
    redraw();
    if (UIDataBase* layout = m_group ? m_group->GetLayout() : nullptr) layout->animate(0.0f);
}

void WindowListView::HandleInputs(float dt) {
    if (!GetVisibleFlag()) return;
    if (m_controller->getPendingY() >= 0)
        m_controller->setPendingCursor(m_controller->getPendingX(),
                                       m_controller->getPendingY() + m_controller->getScrollTop());
    result = m_controller->animate(dt);
    if (result == kCancelled || result == kDecided) {
        if (result == kCancelled) m_controller->setEnableStrID(0, 0, PadConStrID::kNoStrID);
        m_dirty = true;
    } else if (result == kMoved) {
        m_dirty = true;
    }
}

void WindowListView::Animate(float) {
    if (!m_dirty) return;
    m_dirty = false;
    redraw();
}

// Without a layout the list's visibility is its controller's activity.
void WindowListView::SetVisibleFlag(bool visible) {
    saveLoadWindowShow(m_list, visible);
    m_listShown = visible;
}
bool WindowListView::GetVisibleFlag() const { return m_list ? m_list->isVisible() : m_listShown; }

void WindowListView::setRows() {
    m_controller->setup(1, std::int32_t(m_entries.size()), TextData::getStr(0x40003E), false);
    m_controller->validateCursor();
    m_dirty = true;
}

void WindowListView::AddEntry(SaveDataInfo* info) {
    m_entries.push_back(info);
    setRows();
}

void WindowListView::SetEntries(std::vector<SaveDataInfo*>&& list) {
    m_entries = list;
    std::vector<SaveDataInfo*>().swap(list);
    setRows();
}

void WindowListView::SetEntries(const std::vector<SaveDataInfo*>& list) {
    m_entries = list;
    setRows();
}

void WindowListView::ClearEntries() {
    m_entries.clear();
    setRows();
}

void WindowListView::SetCursorBySlotNumber(int number) {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i] && m_entries[i]->GetNo() == number) {
            SetCursorRow(int(i));
            return;
        }
    }
}

void WindowListView::SetCursorByEntry(const SaveDataInfo* info) {
    if (info) SetCursorBySlotNumber(info->GetNo());
}

void WindowListView::SetCursorRow(int row) {
    m_controller->setCursor(0, row);
    m_controller->validateCursor();
    m_dirty = true;
}

int WindowListView::GetCursorRow() const { return m_controller->getCursorY(); }

SaveDataInfo* WindowListView::GetCursorEntry() const {
    const int row = GetCursorRow();
    if (row < 0 || std::size_t(row) >= m_entries.size()) return nullptr;
    return m_entries[std::size_t(row)];
}

int WindowListView::GetCursorSlotNumber() const {
    const SaveDataInfo* info = GetCursorEntry();
    return info ? info->GetNo() : -1;
}

void WindowListView::SetActive(bool active) {
    if (active && !m_controller->isFlag(0)) result = kNone;
    m_controller->setEnableStrID(0, active ? 1 : 0, PadConStrID::kNoStrID);
    m_dirty = true;
}

void WindowListView::Refresh(bool now) {
    m_dirty = true;
    if (!now) return;
    m_dirty = false;
    redraw();
    if (UIDataBase* layout = m_group ? m_group->GetLayout() : nullptr) layout->animate(0.0f);
}

bool WindowListView::IsScrollBarShown() const { return m_scrollBar && m_scrollBar->isVisible(); }

void WindowListView::redraw() {
    updateListItem();
    saveLoadWindowShow(m_scrollBar, m_entries.size() > std::size_t(kRows));
    if (!m_info) return;
    const SaveDataInfo* info = GetCursorEntry();
    if (info && info->kind != DataManager::kKindNewData) {
        m_info->Enter();
        m_info->SetInfo(*info);
    } else {
        m_info->Exit();
    }
}

void WindowListView::updateListItem() {
    if (m_entries.empty()) {
        for (auto& item : m_items) item->SetVisible(false);
        m_items[0]->SetVisible(true);
        m_items[0]->SetNoData();
        return;
    }
    const std::int32_t rows = m_controller->getRows();
    if (std::size_t(rows) != m_entries.size())
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveData::WindowListView::updateListItem");
    const std::int32_t limit = std::min<std::int32_t>(rows, std::int32_t(m_entries.size()));
    const bool decideOn = m_controller->isFlag(0);
    for (int i = 0; i < kRows; ++i) {
        const std::int32_t index = m_controller->getScrollTop() + i;
        ViewItem& item = *m_items[i];
        // A row past the entries stays empty, whatever the controller says.
        if (index < 0 || index >= limit) {
            item.SetVisible(false);
            continue;
        }
        item.SetVisible(true);
        bool active = false, inactive = false;
        if (index == GetCursorRow()) {
            if (activeFrameFlag == inactiveFrameFlag) {
                active = decideOn;
                inactive = !decideOn;
            } else {
                active = activeFrameFlag;
                inactive = inactiveFrameFlag;
            }
        }
        item.SetFrames(active, inactive);
        item.Set(m_entries[std::size_t(index)], false);
    }
}

// ---- WindowOverwrite

WindowOverwrite::WindowOverwrite(IWindowGp* group) : WindowBase(group) {
    m_root = saveLoadWindowFind(saveLoadWindowLayoutRoot(group), "overwrite");
    m_sides[0] = std::make_unique<ViewItem>(saveLoadWindowFind(m_root, "old"));
    m_sides[1] = std::make_unique<ViewItem>(saveLoadWindowFind(m_root, "new"));
    Initialize();
}

void WindowOverwrite::Initialize() {
    saveLoadWindowShow(m_root, false);
    for (auto& side : m_sides) {
        side->Clear();
        side->SetVisible(true);
    }
}

void WindowOverwrite::SetVisibleFlag(bool visible) {
    saveLoadWindowShow(m_root, visible);
    m_shown = visible;
}
bool WindowOverwrite::GetVisibleFlag() const { return m_root ? m_root->isVisible() : m_shown; }

void WindowOverwrite::SetInfo(const SaveDataInfo* info, int side) {
    if (side != 0 && side != 1) {
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveData::WindowOverwrite::SetInfo");
        return;
    }
    m_sides[side]->Set(info, true);
}

void WindowOverwrite::SetNoData(int side) {
    if (side != 0 && side != 1) {
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveData::WindowOverwrite::SetNoData");
        return;
    }
    m_sides[side]->SetNoData();
}

// ---- WindowProgress

WindowProgress::WindowProgress(IWindowGp* group) : WindowBase(group) {
    if (!group) vexa::ReportAssertion(__FILE__, __LINE__, "SaveData::WindowProgress::WindowProgress");
    m_root = saveLoadWindowFind(saveLoadWindowLayoutRoot(group), "progress");
    m_savingIcon = saveLoadWindowFindImage(m_root, "icon_saving");
    m_loadingIcon = saveLoadWindowFindImage(m_root, "icon_loading");
    static constexpr const char* kLabels[5] = {"text_anime_saving", "text_anime_loading",
                                               "text_anime_creating", "text_anime_deleting",
                                               "text_anime_waiting"};
    for (int i = 0; i < 5; ++i) m_labels[i] = saveLoadWindowFind(m_root, kLabels[i]);
    m_fade = saveLoadWindowChildAnim(m_root, "anim_fade_in");
    Initialize();
}

void WindowProgress::Initialize() {
    saveLoadWindowShow(m_root, false);
    m_shown = false;
    if (m_fade) {
        m_fade->setReverse(false);
        m_fade->stop();
    }
    m_holdTime = 0.0f;
    m_entered = false;
}

void WindowProgress::SetVisibleFlag(bool visible) {
    saveLoadWindowShow(m_root, visible);
    m_shown = visible;
}
bool WindowProgress::GetVisibleFlag() const { return m_root ? m_root->isVisible() : m_shown; }

void WindowProgress::setLoadingImage(int image) {
    m_loadingImage = image;
    if (m_loadingIcon) m_loadingIcon->setImageNo(image, false);
}

void WindowProgress::SetMessage(int kind) {
    if (kind < 0 || kind > kWaiting) return;
    saveLoadWindowShow(m_savingIcon, false);
    saveLoadWindowShow(m_loadingIcon, false);
    for (UINode* label : m_labels) saveLoadWindowShow(label, false);
    m_iconCycling = false;
    m_iconTime = 0.0f;
    setLoadingImage(0);
    const bool saving = kind == kSaving || kind == kCreating;
    saveLoadWindowShow(saving ? static_cast<UINode*>(m_savingIcon) : m_loadingIcon, true);
    saveLoadWindowShow(m_labels[kind], true);
    m_message = kind;
}

int WindowProgress::GetShownMessage() const {
    if (!m_root) return m_message;
    for (int i = 0; i < 5; ++i)
        if (m_labels[i] && m_labels[i]->isVisible()) return i;
    return -1;
}

void WindowProgress::Enter() {
    if (m_entered) return;
    m_entered = true;
    SetVisibleFlag(true);
    saveLoadWindowPlay(m_fade, true);
    m_holdTime = kMinimumSeconds - (m_fade ? m_fade->getEndTime() : 0.0f);
}

void WindowProgress::Exit() {
    if (!m_entered) return;
    m_entered = false;
    saveLoadWindowPlay(m_fade, false);
}

void WindowProgress::Animate(float dt) {
    if (m_holdTime > 0.0f) m_holdTime -= dt;
    const bool loadingShown =
        m_loadingIcon ? m_loadingIcon->isVisible()
                      : (m_message == kLoading || m_message == kDeleting || m_message == kWaiting);
    if (!loadingShown) return;
    m_iconTime += dt;
    if (!m_iconCycling) {
        if (m_iconTime > 0.9f) {
            m_iconTime -= 0.9f;
            m_iconCycling = true;
            setLoadingImage(2);
        } else if (m_iconTime > 0.4f) {
            setLoadingImage(1);
        }
    } else if (m_iconTime > 0.2f) {
        m_iconTime -= 0.2f;
        setLoadingImage(m_loadingImage >= 4 ? 1 : m_loadingImage + 1);
    }
}

bool WindowProgress::IsExist() const {
    return m_entered || m_holdTime > 0.0f || saveLoadWindowPlaying(m_fade);
}
bool WindowProgress::IsPlay() const { return m_holdTime > 0.0f || saveLoadWindowPlaying(m_fade); }

// ---- WindowMessage

WindowMessage::WindowMessage() : m_player(std::make_unique<SystemMessageData>()) { Initialize(); }
WindowMessage::~WindowMessage() = default;

namespace {
bool saveLoadMessageAnimating(const SystemMessageData& player) {
    const Balloon* balloon = player.getBalloon();
    BalloonFrame* frame = balloon ? balloon->getFrame() : nullptr;
    return frame && frame->isAnimating();
}
}  // namespace

void WindowMessage::Initialize() {
    m_player->initializeBalloon(false);
    if (Balloon* b = m_player->getBalloon()) {
        b->setHidden(true);
        b->setAdvanceEnabled(false);
    }
    m_visible = false;
    m_entered = false;
}

void WindowMessage::HandleInputs(float dt) {
    if (saveLoadMessageAnimating(*m_player)) return;
    m_player->handleInputs(dt);
}

void WindowMessage::Animate(float dt) { m_player->update(dt); }
void WindowMessage::Render() { m_player->render(); }

void WindowMessage::SetVisibleFlag(bool visible) {
    if (Balloon* b = m_player->getBalloon()) b->setHidden(!visible);
    m_visible = visible;
}

void WindowMessage::Enter() {
    if (m_entered) return;
    m_entered = true;
    if (Balloon* b = m_player->getBalloon()) b->setHidden(false);
    m_visible = true;
    m_player->setState(SystemMessageData::kShowing);
}

void WindowMessage::Exit() {
    if (!m_entered) return;
    m_entered = false;
    m_player->setState(SystemMessageData::kEnded);
    m_player->close();
}

bool WindowMessage::IsExist() const {
    return m_entered || m_player->getState() != SystemMessageData::kFinished ||
           saveLoadMessageAnimating(*m_player);
}

bool WindowMessage::IsPlay() const { return saveLoadMessageAnimating(*m_player); }

void WindowMessage::SetMessage(int number) {
    m_number = number;
    m_player->openMessage(number);
    m_player->setState(SystemMessageData::kFinished);
}

// ---- menus

WindowMenuBase::WindowMenuBase() : m_balloon(std::make_unique<BalloonSelect>(1)) {}
WindowMenuBase::~WindowMenuBase() = default;

void WindowMenuBase::HandleInputs(float dt) {
    m_balloon->handleInputs(dt);
    result = m_balloon->getResult();
    if (result == 0 && refusesValue(m_balloon->getCursorValue())) result = 1;
}

void WindowMenuBase::Animate(float dt) { m_balloon->animate(dt); }
void WindowMenuBase::Render() { m_balloon->render(); }
void WindowMenuBase::SetVisibleFlag(bool visible) { m_balloon->setVisible(visible); }
bool WindowMenuBase::GetVisibleFlag() const { return m_balloon->isVisible(); }

void WindowMenuBase::Enter() {
    if (m_entered) return;
    m_entered = true;
    m_balloon->setVisible(true);
    m_balloon->fadeIn();
}

void WindowMenuBase::Exit() {
    if (!m_entered) return;
    m_entered = false;
    m_balloon->fadeOut();
}

bool WindowMenuBase::IsExist() const { return m_entered || m_balloon->isFading(); }
bool WindowMenuBase::IsPlay() const { return m_balloon->isFading(); }

void WindowMenuBase::SetEnable(bool enable) {
    m_balloon->setEnable(enable);
    if (!enable) result = -1;
}

int WindowMenuBase::GetCursorValue() const { return m_balloon->getCursorValue(); }

void WindowMenuBase::setLines(const std::vector<std::uint32_t>& ids,
                              const std::vector<std::uint32_t>& values) {
    m_balloon->initialize();
    m_balloon->setBalloonSelect(
        ids, TextData::getStr(kTitleText) ? std::string(TextData::getStr(kTitleText)) : std::string());
    m_balloon->setBalloonSelectLineValueData(values);
}

void WindowMenuBase::closeBalloon() {
    m_balloon->setVisible(false);
    m_balloon->setEnable(false);
    m_entered = false;
    result = -1;
}

WindowSubMenu::WindowSubMenu() { Initialize(); }

void WindowSubMenu::Initialize() {
    m_balloon->initialize();
    closeBalloon();
}

void WindowSubMenu::SetItems(std::vector<int>&& items) {
    std::vector<std::uint32_t> ids, values;
    for (int item : items) {
        if (item != kItemSort && item != kItemDelete) continue;
        ids.push_back(kItemText[item]);
        values.push_back(std::uint32_t(item));
    }
    setLines(ids, values);
    closeBalloon();
    std::vector<int>().swap(items);
}

WindowSortMenu::WindowSortMenu() { Initialize(); }

void WindowSortMenu::Initialize() {
    setLines({0x44001B, 0x44001C, 0x44001D}, {0, 1, 2});
    closeBalloon();
}

WindowConfirmMenu::WindowConfirmMenu() { Initialize(); }

void WindowConfirmMenu::Initialize() {
    setLines({0x400047, 0x400048}, {0, 1});
    m_balloon->setCursorByValue(1);
    closeBalloon();
}

// ---- groups

WindowGpBase::WindowGpBase(WindowSet* owner) : m_owner(owner) {}
WindowGpBase::~WindowGpBase() = default;

void WindowGpBase::loadLayout(const char* path) {
    m_layout = std::make_unique<UIDataBase>();
    m_layout->initialize(true);
    if (!m_layout->load(path)) m_layout.reset();
}

void WindowGpBase::Initialize() {
    for (auto& w : m_windows) w->Initialize();
}

void WindowGpBase::HandleInputs(float dt) {
    for (auto& w : m_windows) w->HandleInputs(dt);
    if (m_layout) m_layout->handleInputs(dt);
}

void WindowGpBase::Animate(float dt) {
    for (auto& w : m_windows) w->Animate(dt);
    if (m_layout) m_layout->animate(dt);
}

void WindowGpBase::Render() {
    for (auto& w : m_windows) w->Render();
    if (m_layout) m_layout->render(false, false);
}

IWindow* WindowGpBase::GetWindow(int number) {
    for (auto& w : m_windows)
        if (w->GetID() == number) return w.get();
    return nullptr;
}

bool WindowGpBase::anyWindowExists() const {
    for (const auto& w : m_windows)
        if (w->GetVisibleFlag() && w->IsExist()) return true;
    return false;
}

bool WindowGpBase::IsExist() { return anyWindowExists(); }

WindowGpDialog::WindowGpDialog(WindowSet* owner) : WindowGpBase(owner) {
    if (!owner) vexa::ReportAssertion(__FILE__, __LINE__, "SaveData::WindowGpDialog::WindowGpDialog");
    loadLayout(kLayoutPath);
    UINode* root = m_layout ? m_layout->getRoot() : nullptr;
    m_top = saveLoadWindowFind(root, "top");
    m_fade = saveLoadWindowChildAnim(m_top, "anim_fade_in");
    m_windows.push_back(std::make_unique<WindowCaption>(this));
    m_windows.push_back(std::make_unique<WindowListView>(this));
    m_windows.push_back(std::make_unique<WindowInfo>(this));
    m_windows.push_back(std::make_unique<WindowOverwrite>(this));
    Initialize();
}

void WindowGpDialog::Initialize() {
    WindowGpBase::Initialize();
    saveLoadWindowShow(m_top, false);
    if (m_fade) {
        m_fade->setReverse(false);
        m_fade->stop();
    }
    m_opened = false;
    auto* list = static_cast<WindowListView*>(GetWindow(kWindowListView));
    list->SetInfoWindow(static_cast<WindowInfo*>(GetWindow(kWindowInfo)));
}

bool WindowGpDialog::IsFadePlaying() const { return saveLoadWindowPlaying(m_fade); }

bool WindowGpDialog::IsExist() {
    if (!m_opened && !IsFadePlaying()) return false;
    return anyWindowExists();
}

void WindowGpDialog::Open() {
    if (m_opened) return;
    m_opened = true;
    saveLoadWindowShow(m_top, true);
    saveLoadWindowPlay(m_fade, true);
}

void WindowGpDialog::Close() {
    if (!m_opened) return;
    m_opened = false;
    saveLoadWindowPlay(m_fade, false);
}

WindowGpEtc::WindowGpEtc(WindowSet* owner) : WindowGpBase(owner) {
    if (!owner) vexa::ReportAssertion(__FILE__, __LINE__, "SaveData::WindowGpEtc::WindowGpEtc");
    m_windows.push_back(std::make_unique<WindowMessage>());
    m_windows.push_back(std::make_unique<WindowSubMenu>());
    m_windows.push_back(std::make_unique<WindowSortMenu>());
    m_windows.push_back(std::make_unique<WindowConfirmMenu>());
}

WindowGpProgress::WindowGpProgress(WindowSet* owner) : WindowGpBase(owner) {
    if (!owner) vexa::ReportAssertion(__FILE__, __LINE__, "SaveData::WindowGpProgress::WindowGpProgress");
    loadLayout(kLayoutPath);
    m_windows.push_back(std::make_unique<WindowProgress>(this));
}

// ---- window set

WindowSet::WindowSet(SaveLoadDialog* dialog) : m_dialog(dialog) {
    m_groups[0] = std::make_unique<WindowGpDialog>(this);
    m_groups[1] = std::make_unique<WindowGpEtc>(this);
    m_groups[2] = std::make_unique<WindowGpProgress>(this);
}

WindowSet::~WindowSet() = default;

void WindowSet::InitializeAll() {
    for (auto& g : m_groups) g->Initialize();
}
void WindowSet::HandleInputs(float dt) {
    for (auto& g : m_groups) g->HandleInputs(dt);
}
void WindowSet::Animate(float dt) {
    for (auto& g : m_groups) g->Animate(dt);
}
void WindowSet::Render() {
    for (auto& g : m_groups) g->Render();
}

IWindow* WindowSet::GetWindow(int number) {
    for (auto& g : m_groups)
        if (IWindow* w = g->GetWindow(number)) return w;
    return nullptr;
}

IWindowGp* WindowSet::GetGroup(int index) {
    return index >= 0 && index < 3 ? m_groups[index].get() : nullptr;
}

bool WindowSet::IsExist() {
    for (auto& g : m_groups)
        if (g->IsExist()) return true;
    return false;
}

}  // namespace SaveData
