// The eight states of an item selection list: browsing and confirming, the
// discard and move flows, the overflowed basket, and the four menus over the
// list. The list states run their own mode machines; the menu states read
// their menu's result each frame.
#include <memory>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/app/mode/UtilMode.h"
#include "game/data/InputStrID.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonSelect.h"
#include "game/item/ItemBox.h"
#include "game/item/ItemInc.h"
#include "game/item/ItemInfo.h"
#include "game/item/ItemSelect.h"
#include "game/item/ItemSelectRefine.h"
#include "game/item/ItemSelectWindow.h"
#include "game/item/ItemTab.h"
#include "game/item/ItemSelectorState.h"
#include "game/item/ItemUnit.h"
#include "game/library/LibraryClip.h"
#include "game/ui/ClipWindow.h"

namespace ItemSelector {

namespace {

constexpr std::uint32_t kSelStateClipLabel = 0x660025;
constexpr std::uint32_t kSelStateSortLabel = 0x40000c;
constexpr std::uint32_t kSelStateSubLabel = 0x40000d;
constexpr std::uint32_t kSelStateFullText = 0x660014;
constexpr std::uint32_t kSelStateThrowAsk = 0x660012;
constexpr std::uint32_t kSelStateTrashAsk = 0x660011;
constexpr std::uint32_t kSelStateNoRoomText = 0x660015;
constexpr std::uint32_t kSelStateSubTrash = 0x66000b;
constexpr std::uint32_t kSelStateSubSort = 0x66000a;
constexpr std::uint32_t kSelStateSubRefine = 0x66000f;
constexpr std::uint32_t kSelStateMessageClosed = 7;

}  // namespace

// What every state of the list can do: the commands of the browse modes and
// the confirmation switches.
class SelectStateBase : public StateBase {
public:
    SelectStateBase(StateManager& manager, std::int32_t number)
        : StateBase(manager, number), owner_(*manager.GetOwner()) {}

protected:
    ItemSelect& owner() { return owner_; }
    DataManager& data() { return owner_.GetDataManager(); }
    Window& window() { return owner_.GetWindow(); }
    bool flag(int bit) const { return owner_.GetFlag(bit); }

    bool commandsReady() { return window().IsOpen() && flag(0) && flag(2); }
    bool idleFrame() { return owner_.GetPadConRet() == -1; }

    bool clipCommand() {
        if (!commandsReady() || !idleFrame()) return false;
        ItemBoxUnit* cur = owner_.GetCursorItem();
        if (!cur || !cur->unit || !InputStrID::isButton(10, 1, kSelStateClipLabel, 0)) return false;
        owner_.PlaySE(3);
        return true;
    }
    bool sortCommand() {
        if (!commandsReady() || !idleFrame() || owner_.GetSortMenuModes().empty()) return false;
        if (!InputStrID::isButton(3, 1, kSelStateSortLabel, 0)) return false;
        owner_.PlaySE(3);
        return true;
    }
    bool subMenuCommand() {
        if (!commandsReady() || !idleFrame() || !InputStrID::isButton(3, 1, kSelStateSubLabel, 0)) return false;
        owner_.PlaySE(3);
        return true;
    }
    // Starts the confirmation from the confirm button, the mouse, or a met
    // request.
    bool confirmCommand() {
        if (!commandsReady()) return false;
        const bool mouse = pressed;
        pressed = false;
        if (!data().PrepareConfirm()) return false;
        if (owner_.GetSelectStyle() == 2 && idleFrame()) {
            const bool met = owner_.HasRequestMarkNum() || owner_.HasRequestStackNum() ? data().IsSatisfyRequest()
                                                                                     : false;
            if (!met && !InputStrID::isButton(11, 1, 0xFFFFFFFFu, 0) && !mouse) return false;
        }
        if (data().IsConfirmMode() || owner_.GetSelectStyle() == 0 || flag(25)) return false;
        data().SetConfirm(true);
        showConfirm();
        owner_.PlaySE(0);
        return true;
    }
    // The list switched into confirmation: the window follows.
    void showConfirm() {
        window().SetMode(1);
        window().SetConfirmActive(true);
        window().GetSheet().ClearResult();
        window().GetSheet().ClearSecondResult();
        window().Refresh(Window::kAllParts, false);
    }
    bool checkChangeConfirm() {
        if (!data().CheckChangeConfirm()) return false;
        showConfirm();
        return true;
    }
    void leaveConfirm() {
        if (!data().IsConfirmMode() || owner_.GetSelectStyle() == 0 || flag(25)) return;
        data().LeaveConfirm();
        window().SetMode(0);
        window().GetConfirm().SetResult(-1);
        window().Refresh(Window::kAllParts, false);
    }
    void closeConfirmView() {
        if (window().GetConfirm().IsEnable()) window().Refresh(Window::kConfirm, false);
        window().SetConfirmActive(false);
    }
    bool messageClosed() { return owner_.GetMessageBalloon().getState() == kSelStateMessageClosed; }

private:
    ItemSelect& owner_;
};

// ---------------------------------------------------------------- normal

class StateNormal : public SelectStateBase {
public:
    StateNormal(StateManager& m, std::int32_t n) : SelectStateBase(m, n), modes_(this) {
        modes_.addMode(nullptr, &StateNormal::updateSelect, nullptr);
        modes_.addMode(&StateNormal::setupConfirm, &StateNormal::updateConfirm, nullptr);
        modes_.keepInput = true;
    }
    void animate(float dt) override { modes_.update(dt); }
    void onBoot() override {
        window().SetActive(true);
        modes_.changeMode(0);
    }
    void onResume() override {
        window().SetActive(true);
        window().SetSheetInput(true);
    }

private:
    std::int32_t updateSelect(float) {
        if (data().IsConfirmMode()) {
            modes_.pushMode(1);
            return 0;
        }
        const std::int32_t r = window().GetSheetResult();
        if (r == 0 || r == 2) {
            if (checkChangeConfirm()) modes_.pushMode(1);
            return 0;
        }
        if (r == 1) return 0;
        if (confirmCommand()) {
            modes_.pushMode(1);
        } else if (flag(5) && clipCommand()) {
            getManager().Push(kStateClipMenu);
        } else if (flag(3)) {
            if (subMenuCommand()) getManager().Push(kStateSubMenu);
        } else if (flag(6) && sortCommand()) {
            getManager().Push(kStateSortMenu);
        }
        return 0;
    }
    void setupConfirm() { VEXA_ASSERT(data().IsConfirmMode()); }
    std::int32_t updateConfirm(float) {
        if (!data().IsConfirmMode()) return 2;
        const std::int32_t r = window().GetConfirmResult();
        if (r == 0) {
            if (owner().GetSelectStyle() == 0) return 1;
            if (data().CheckReceivedOverflow()) {
                leaveConfirm();
                getManager().Push(kStateFull);
            }
            return 1;
        }
        if (r == 1 && owner().GetSelectStyle() != 0 && !flag(25)) {
            leaveConfirm();
            closeConfirmView();
            return 2;
        }
        return 0;
    }

    UtilMode<StateNormal> modes_;
};

// ---------------------------------------------------------------- full

class StateFull : public SelectStateBase {
public:
    StateFull(StateManager& m, std::int32_t n) : SelectStateBase(m, n), modes_(this) {
        modes_.addMode(&StateFull::enterNotice, &StateFull::updateNotice, nullptr);
        modes_.addMode(&StateFull::enterChoose, &StateFull::updateChoose, nullptr);
        modes_.addMode(nullptr, &StateFull::updateSettle, nullptr);
        modes_.keepInput = true;
    }
    void animate(float dt) override { modes_.update(dt); }
    void onBoot() override {
        closeConfirmView();
        modes_.changeMode(0);
    }
    void onResume() override {
        window().SetActive(true);
        window().SetSheetInput(true);
    }

private:
    void enterNotice() {
        window().SetActive(false);
        owner().ShowMessage(kSelStateFullText);
    }
    std::int32_t updateNotice(float) {
        if (messageClosed()) {
            owner().HideMessageBalloon();
            modes_.changeMode(1);
        }
        return 0;
    }
    void enterChoose() {
        window().SetActive(true);
        window().SetSheetInput(true);
    }
    std::int32_t updateChoose(float) {
        if (data().IsConfirmMode()) {
            modes_.pushMode(2);
            return 0;
        }
        const std::int32_t r = window().GetSheetResult();
        if (r == 0 || r == 2) {
            if (checkChangeConfirm()) modes_.pushMode(2);
            return 0;
        }
        if (confirmCommand()) {
            modes_.pushMode(2);
        } else if (data().GetItemList().empty()) {
        } else if (flag(5) && clipCommand()) {
            getManager().Push(kStateClipMenu);
        } else if (!flag(3) && flag(6) && sortCommand()) {
            getManager().Push(kStateSortMenu);
        }
        return 0;
    }
    std::int32_t updateSettle(float) {
        const std::int32_t r = window().GetConfirmResult();
        if (r == 0) {
            closeConfirmView();
            data().SetConfirm(false);
            window().SetMode(0);
            data().SettleOverflow();
            window().GetSheet().ResizeSheet();
            return 1;
        }
        if (r == 1) {
            closeConfirmView();
            leaveConfirm();
            return 2;
        }
        return 0;
    }

    UtilMode<StateFull> modes_;
};

// ---------------------------------------------------------------- discard and move

// The discard and move flows share the saved list settings, the browse and
// confirmation modes and the yes/no question.
class StateDiscardBase : public SelectStateBase {
public:
    using SelectStateBase::SelectStateBase;

protected:
    void saveSettings() {
        savedStyle_ = owner().GetSelectStyle();
        savedStack_ = owner().GetRequestStackNum();
        savedMark_ = owner().GetRequestMarkNum();
        owner().SetSelectStyle(2);
        window().GetSheet().ResetHold();
    }
    void restoreSettings() {
        owner().SetSelectStyle(savedStyle_);
        window().GetSheet().ResetHold();
        owner().SetRequestStackNum(savedStack_, true);
        owner().SetRequestMarkNum(savedMark_, true);
    }
    // The browse step; false when the flow was cancelled (and popped).
    template <class Modes>
    std::int32_t choose(Modes& modes) {
        if (data().IsConfirmMode()) {
            modes.pushMode(1);
            return 0;
        }
        const std::int32_t r = window().GetSheetResult();
        if (r == 1) {
            data().ClearAllMarks();
            window().Refresh(Window::kAllParts, false);
            getManager().Pop();
            return 0;
        }
        const bool fired = r == 0 || r == 2 ? checkChangeConfirm() : confirmCommand();
        if (fired) modes.pushMode(1);
        return 0;
    }
    template <class Modes>
    std::int32_t confirmation(Modes& modes) {
        const std::int32_t r = window().GetConfirmResult();
        if (r == 0) {
            modes.changeMode(2);
            return 0;
        }
        if (r == 1 && data().IsConfirmMode() && owner().GetSelectStyle() != 0 && !flag(25)) {
            leaveConfirm();
            closeConfirmView();
            return 2;
        }
        return 0;
    }
    void ask(std::int32_t cursor, std::uint32_t message) {
        window().SetActive(false);
        BalloonSelect& yesNo = owner().GetTwoLineMenu();
        yesNo.setCursor(cursor);
        yesNo.setVisible(true);
        yesNo.setEnable(true);
        owner().ShowMessage(message);
    }
    // -1 no answer yet, 1 yes, 0 anything else.
    std::int32_t answer() {
        BalloonSelect& yesNo = owner().GetTwoLineMenu();
        if (yesNo.getResult() == 0) return yesNo.getCursor() == 0 ? 1 : 0;
        if (yesNo.getResult() == 1) return 0;
        return -1;
    }
    void closeQuestion() {
        BalloonSelect& yesNo = owner().GetTwoLineMenu();
        yesNo.setVisible(false);
        yesNo.setEnable(false);
        owner().HideMessageBalloon();
    }
    void finish() {
        data().ClearAllMarks();
        leaveConfirm();
        closeConfirmView();
        window().GetSheet().ResizeSheet();
        getManager().Pop();
    }

    std::int32_t savedStyle_ = -1;
    std::int32_t savedStack_ = 0;
    std::int32_t savedMark_ = 0;
};

class StateThrow : public StateDiscardBase {
public:
    StateThrow(StateManager& m, std::int32_t n) : StateDiscardBase(m, n), modes_(this) {
        modes_.addMode(&StateThrow::enterSpaceCheck, &StateThrow::updateChoose, nullptr);
        modes_.addMode(&StateThrow::enterActive, &StateThrow::updateConfirm, nullptr);
        modes_.addMode(&StateThrow::enterAsk, &StateThrow::updateAnswer, &StateThrow::closeQuestion);
        modes_.addMode(&StateThrow::enterNoRoom, &StateThrow::updateNoRoom, nullptr);
        modes_.keepInput = true;
    }
    void animate(float dt) override { modes_.update(dt); }
    void onBoot() override {
        saveSettings();
        if (data().GetItemBoxTag() != 2) {
            owner().SetRequestStackNum(0, true);
            owner().SetRequestMarkNum(itembox::container().getFreeSpace(), true);
        } else {
            owner().SetRequestStackNum(itembox::basket().getFreeSpace(), true);
            owner().SetRequestMarkNum(0, true);
        }
        skip_ = false;
        modes_.changeMode(0);
    }
    void onEnd() override { restoreSettings(); }

private:
    void enterSpaceCheck() {
        window().SetActive(true);
        ItemBox& target = data().GetItemBoxTag() != 0 ? static_cast<ItemBox&>(itembox::basket())
                                                      : static_cast<ItemBox&>(itembox::container());
        if (target.getFreeSpace() <= 0) {
            skip_ = true;
            modes_.changeMode(3);
        }
    }
    std::int32_t updateChoose(float) {
        if (skip_) {
            skip_ = false;
            return 0;
        }
        return choose(modes_);
    }
    void enterActive() { window().SetActive(true); }
    std::int32_t updateConfirm(float) { return confirmation(modes_); }
    void enterAsk() { ask(0, kSelStateThrowAsk); }
    std::int32_t updateAnswer(float) {
        const std::int32_t a = answer();
        if (a < 0) return 0;
        if (a == 1) {
            data().MoveMarkedBetweenBoxes();
            finish();
            return 1;
        }
        modes_.changeMode(1);
        return 0;
    }
    void enterNoRoom() {
        window().SetActive(false);
        owner().ShowMessage(kSelStateNoRoomText);
    }
    std::int32_t updateNoRoom(float) {
        if (messageClosed()) {
            owner().HideMessageBalloon();
            getManager().Pop();
        }
        return 0;
    }

    UtilMode<StateThrow> modes_;
    bool skip_ = false;
};

class StateTrash : public StateDiscardBase {
public:
    StateTrash(StateManager& m, std::int32_t n) : StateDiscardBase(m, n), modes_(this) {
        modes_.addMode(&StateTrash::enterActive, &StateTrash::updateChoose, nullptr);
        modes_.addMode(&StateTrash::enterActive, &StateTrash::updateConfirm, nullptr);
        modes_.addMode(&StateTrash::enterAsk, &StateTrash::updateAnswer, &StateTrash::closeQuestion);
        modes_.keepInput = true;
    }
    void animate(float dt) override { modes_.update(dt); }
    void onBoot() override {
        data().RebuildDispList(true);
        saveSettings();
        owner().SetRequestStackNum(-1, false);
        owner().SetRequestMarkNum(-1, false);
        window().GetSheet().ResizeSheet();
        modes_.changeMode(0);
    }
    void onEnd() override {
        restoreSettings();
        data().RebuildDispList(false);
        window().GetSheet().ResizeSheet();
    }

private:
    void enterActive() {
        window().SetActive(true);
        window().SetSheetInput(true);
    }
    std::int32_t updateChoose(float) { return choose(modes_); }
    std::int32_t updateConfirm(float) { return confirmation(modes_); }
    void enterAsk() { ask(1, kSelStateTrashAsk); }
    std::int32_t updateAnswer(float) {
        const std::int32_t a = answer();
        if (a < 0) return 0;
        if (a == 1) {
            data().RemoveMarkedItems(false);
            finish();
            return 1;
        }
        modes_.changeMode(1);
        return 0;
    }

    UtilMode<StateTrash> modes_;
};

// ---------------------------------------------------------------- menus

class StateSubMenu : public SelectStateBase {
public:
    using SelectStateBase::SelectStateBase;
    void onBoot() override {
        window().SetActive(false);
        std::vector<std::uint32_t> texts, values;
        if (ItemMisc::IsExtraMenuOpen() && flag(4) && data().GetDiscardableCount() > 0) {
            texts.push_back(kSelStateSubTrash);
            values.push_back(kStateTrash);
        }
        if (flag(6) && !owner().GetSortMenuModes().empty()) {
            texts.push_back(kSelStateSubSort);
            values.push_back(kStateSortMenu);
        }
        texts.push_back(kSelStateSubRefine);
        values.push_back(kStateRefineMenu);
        BalloonSelect& menu = owner().GetStateMenu();
        menu.initialize();
        menu.setBalloonSelect(texts, ItemSelect::kMenuTitle);
        menu.setBalloonSelectLineValueData(values);
        menu.setCursor(0);
        menu.setVisible(true);
        menu.setEnable(true);
    }
    void onEnd() override {
        owner().GetStateMenu().setVisible(false);
        owner().GetStateMenu().setEnable(false);
    }
    void animate(float) override {
        BalloonSelect& menu = owner().GetStateMenu();
        if (menu.getResult() == 0)
            getManager().Change(menu.getCursorValue());
        else if (menu.getResult() == 1)
            getManager().Pop();
    }
};

class StateSortMenu : public SelectStateBase {
public:
    using SelectStateBase::SelectStateBase;
    void onBoot() override {
        window().SetActive(false);
        BalloonSelect& menu = owner().GetSortMenu();
        menu.clearResult();
        menu.setCursorByValue(std::uint32_t(owner().GetSortMode()));
        menu.setVisible(true);
        menu.setEnable(true);
    }
    void onEnd() override {
        owner().GetSortMenu().setEnable(false);
        owner().GetSortMenu().setVisible(false);
    }
    void animate(float) override {
        BalloonSelect& menu = owner().GetSortMenu();
        if (menu.getResult() == 0) {
            owner().SetSortMode(menu.getCursorValue());
            owner().SortNow();
            menu.setEnable(true);
        } else if (menu.getResult() == 1) {
            getManager().Pop();
        }
    }
};

class StateRefineMenu : public SelectStateBase {
public:
    using SelectStateBase::SelectStateBase;
    void onBoot() override {
        window().SetActive(false);
        owner().SetRefineResult(-1);
        // The candidates: the whole list without tabs, else the present tab's entries.
        std::vector<const ItemUnit*> units;
        const bool tabs = window().IsTabVisible();
        for (std::int32_t raw = 0; raw < std::int32_t(data().GetItemList().size()); ++raw) {
            const ItemBoxUnit* e = data().GetItemByRawIndex(raw);
            if (!e || !e->unit) continue;
            if (tabs && !ItemTab::checkFilterPass(owner().GetSettings().tabType, owner().GetSettings().tabArgument, *e))
                continue;
            units.push_back(e->unit);
        }
        owner().GetRefine().SetCandidates(std::move(units));
        owner().GetRefine().OpenWindow();
    }
    void animate(float) override {
        const std::int32_t r = owner().GetRefineResult();
        if (r == 2) {
            owner().SetRefineOn(true);
            owner().SortNow();
            data().ResetAfterListChange();
            window().Refresh(Window::kAllParts, true);
            getManager().Pop();
        } else if (r == 3) {
            getManager().Pop();
        }
    }
};

class StateClipMenu : public SelectStateBase {
public:
    using SelectStateBase::SelectStateBase;
    void onBoot() override {
        window().SetActive(false);
        open_ = false;
        marked_ = false;
        clip_.reset();
        clips_.clear();
        ItemBoxUnit* cur = owner().GetCursorItem();
        if (!cur || !cur->unit) return;
        ClipWindow::setItem(clips_, *cur->unit);
        clip_ = std::make_unique<ClipWindowCallOther>();
        clip_->open(&clips_);
        open_ = true;
        if (ItemInfoI* panel = owner().GetItemInfo()) panel->SetInputFlag(false);
    }
    void onEnd() override {
        clip_.reset();
        clips_.clear();
        if (ItemInfoI* panel = owner().GetItemInfo()) panel->SetInputFlag(true);
    }
    void handleInputs() override {
        if (clip_) open_ = clip_->handleInputs(0.0f);
    }
    void animate(float dt) override {
        if (clip_) {
            clip_->update(dt);
            if (!marked_ && clip_->isClosed()) {
                window().Refresh(Window::kAllParts, false);
                marked_ = true;
            }
        }
        if (!open_) getManager().Pop();
    }
    void render() override {
        if (clip_) clip_->render();
    }

private:
    std::vector<LibraryClip> clips_;
    std::unique_ptr<ClipWindow> clip_;
    bool open_ = false;
    bool marked_ = false;
};

std::unique_ptr<StateBase> CreateSelectState(StateManager& manager, std::int32_t number) {
    switch (number) {
    case kStateNormal: return std::make_unique<StateNormal>(manager, number);
    case kStateTrash: return std::make_unique<StateTrash>(manager, number);
    case kStateThrow: return std::make_unique<StateThrow>(manager, number);
    case kStateFull: return std::make_unique<StateFull>(manager, number);
    case kStateSubMenu: return std::make_unique<StateSubMenu>(manager, number);
    case kStateSortMenu: return std::make_unique<StateSortMenu>(manager, number);
    case kStateRefineMenu: return std::make_unique<StateRefineMenu>(manager, number);
    case kStateClipMenu: return std::make_unique<StateClipMenu>(manager, number);
    default: return nullptr;
    }
}

}  // namespace ItemSelector
