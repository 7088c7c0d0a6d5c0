#pragma once
// The synthesis lectures' own layout: a pointing cursor ("cursor") and a
// window of highlighted screen areas ("focus", one "area_NN" per lecture
// that points somewhere). The windows open and close with their "anim_in"
// and "anim_out" animations when the layout has them, else at once.
#include <cstdint>
#include <memory>

#include "game/ui/UINode.h"

class UIAnimCtrl;
class UIDataBase;

namespace Mix {

class TutorialWindow {
public:
    explicit TutorialWindow(UINode* root);
    void Open();
    void Close();
    void SetVisible(bool on);
    bool IsVisible() const;
    bool IsOpen() const { return open_; }
    // An open or close animation still plays.
    bool IsBusy() const;
    UINode* GetRoot() const { return root_; }

protected:
    UINode* root_;
    UIAnimCtrl* in_ = nullptr;
    UIAnimCtrl* out_ = nullptr;
    bool open_ = false;
};

class WinTutorialCursor : public TutorialWindow {
public:
    using TutorialWindow::TutorialWindow;
    void SetPos(float x, float y);
    UIVec4 GetPos() const;
};

class WinTutorialFocus : public TutorialWindow {
public:
    static constexpr std::int32_t kLectureCount = 32;
    explicit WinTutorialFocus(UINode* root);
    // Whether lecture n has an area; with acceptAny, whether any area exists.
    bool HasArea(std::int32_t n, bool acceptAny = false) const;
    void HideAllAreas();
    void ShowArea(std::int32_t n);
    bool IsAreaShown(std::int32_t n) const;

private:
    UINode* areas_[kLectureCount] = {};
};

class LayoutTutorial {
public:
    static constexpr const char* kLayoutPath = "Saves/ui_CMN/q47_mix_tutorial/uil_q47_mix_tutorial.xml";

    LayoutTutorial();
    ~LayoutTutorial();
    LayoutTutorial(const LayoutTutorial&) = delete;
    LayoutTutorial& operator=(const LayoutTutorial&) = delete;

    void Update(float dt);
    void Render();
    // A window of the layout still opens or closes.
    bool IsBusy() const;
    WinTutorialCursor* GetCursor() const { return cursor_.get(); }
    WinTutorialFocus* GetFocus() const { return focus_.get(); }

private:
    std::unique_ptr<UIDataBase> layout_;
    std::unique_ptr<WinTutorialCursor> cursor_;
    std::unique_ptr<WinTutorialFocus> focus_;
};

}  // namespace Mix
