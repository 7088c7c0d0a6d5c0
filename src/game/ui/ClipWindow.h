// The explanation clip window: a list of the encyclopedia entries (clips)
// that explain an item, its categories, effects, ev-effect and traits. The
// cursor over an effect, ev-effect or trait shows a memo with its name, its
// explanation and up to five stars; choosing a category opens a second list
// of the well-known items of that category; choosing an entry hands it to
// the owner (`ClipWindowCallOther`) or closes the window with it chosen
// (`ClipWindowInLibrary`). The window owns its layout and runs its steps on
// a small mode runner.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/library/LibraryClip.h"
#include "game/library/UtilModeMini.h"

class ItemUnit;
class UIDataBase;
class UIMenu;
class UINode;
class UIText;

class ClipWindow {
public:
    static constexpr const char* kLayout = "Saves/ui_CMN/library/uil_library_clip.xml";
    enum Mode : std::int32_t {
        kModeFadeIn = 0,
        kModeList = 1,
        kModeClose = 2,
        kModeUnused = 3,
        kModeCategoryItems = 4,
        kModeHandOver = 5,
    };
    static constexpr std::int32_t kStarCount = 5;

    ClipWindow();
    virtual ~ClipWindow();
    ClipWindow(const ClipWindow&) = delete;
    ClipWindow& operator=(const ClipWindow&) = delete;

    // Fills a caller's clip list from an item: the item, its categories
    // (each once), its effects, its ev-effect and its traits; a book lists
    // the items of its book record instead.
    static void setItem(std::vector<LibraryClip>& list, const ItemUnit& item);
    // The text id an entry shows in the list; -1 for kinds whose line stays
    // empty. Kind 16 answers its format text (0x3E0029 without a race).
    static std::int32_t getClipNameId(const LibraryClip& clip);
    // The text an entry shows in the list.
    static std::string getClipName(const LibraryClip& clip);

    // Builds the layout, the modes and the main list from `list` (the
    // window takes a copy of it) and starts the fade-in.
    void open(std::vector<LibraryClip>* list);
    bool update(float dt);
    // The layout's input step, then the mode runner's; true while open.
    bool handleInputs(float dt);
    bool handleLayoutInputs(float dt);
    bool handleModeInputs(float dt);
    void render();

    // The chosen entry while one is chosen; null otherwise.
    const LibraryClip* getCurrentClip() const;
    // The entry under the active list's cursor; null outside the list.
    const LibraryClip* getCursorClip() const;
    bool isClosing() const;
    void close();
    bool isClosed() const { return closed_ != 0; }
    // Set by the owner between the two input steps: close without the
    // fade-out.
    void setSkipFadeOut(bool on) { skipFadeOut_ = on ? 1 : 0; }
    bool isSecondListActive() const { return secondListActive_ != 0; }
    std::int32_t getSelection() const { return selection_; }

    void setMenu1Head(std::uint32_t textId);
    void setMenu2Head(std::uint32_t textId);
    void setMenu3Head(std::uint32_t textId);
    void setListOffset(float x, float y);
    void setMenu1Position(float x, float y);
    // Lights the first n of the five stars.
    void setStars(std::int32_t n);

    // ---- for owners and tests ----
    UIDataBase* getLayout() const { return layout_.get(); }
    UIMenu* getMenu1() const { return menu1_; }
    UIMenu* getMenu2() const { return menu2_; }
    UIMenu* getMenu3() const { return menu3_; }
    UINode* getMemo() const { return memo_; }
    const std::vector<LibraryClip>& getList1() const { return list1_; }
    const std::vector<LibraryClip>& getList2() const { return list2_; }
    std::int32_t getMode() const { return modes_ ? modes_->current() : -1; }

protected:
    // Copies the caller's list into the main list and shows the memo of
    // the cursor row.
    virtual void fillList();
    // Mode 1's step: the main list's result.
    virtual std::int32_t handleList(float dt);
    void takePendingList();

    std::uint8_t callOther_ = 0;
    std::vector<LibraryClip>* pendingList_ = nullptr;

private:
    void buildMenu(UIMenu* menu, const std::vector<LibraryClip>& list);
    void showMemo(std::int32_t row);
    void setHead(UIMenu* menu, std::uint32_t textId);
    void choose(std::int32_t row);

    void enterFadeIn();
    std::int32_t updateFadeIn(float dt);
    void enterList();
    std::int32_t updateList(float dt);
    void enterClose();
    std::int32_t updateClose(float dt);
    void enterCategoryItems();
    std::int32_t updateCategoryItems(float dt);
    void leaveCategoryItems();
    std::int32_t updateHandOver(float dt);
    void leaveHandOver();

    std::uint8_t closed_ = 0;
    std::uint8_t skipFadeOut_ = 0;
    std::uint8_t secondListActive_ = 0;
    std::int32_t selection_ = -1;
    std::unique_ptr<UIDataBase> layout_;
    std::unique_ptr<UtilModeMini<ClipWindow>> modes_;
    std::vector<LibraryClip> list1_, list2_;
    UIMenu* menu1_ = nullptr;
    UIMenu* menu2_ = nullptr;
    UIMenu* menu3_ = nullptr;
    UINode* memo_ = nullptr;
    UIText* memoName_ = nullptr;
    UIText* memoText_ = nullptr;
    float listOffset_[4] = {40.0f, 20.0f, 0.0f, 0.0f};
};

// The encyclopedia's form: a chosen entry closes the window.
class ClipWindowInLibrary : public ClipWindow {
public:
    ClipWindowInLibrary() { callOther_ = 0; }

protected:
    void fillList() override;
};

// The other screens' form: a chosen entry is handed to the owner, who opens
// the matching encyclopedia page; the window stays.
class ClipWindowCallOther : public ClipWindow {
public:
    ClipWindowCallOther() { callOther_ = 1; }

protected:
    void fillList() override;
};
