// The guide bar listing what the buttons do now: every screen that asks the
// input manager about a logical button passes a prompt label, and at the end
// of the frame the recorded labels become one line of icon tags and labels
// (buttons sharing a label merged into one entry). The bar fades in and out
// and slides its width to the text, after the line held still for a frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/QVSingleton.h"

template <class T>
class UtilMode;
class UIAnimCtrl;
class UIDataBase;
class UIImage;
class UINode;
class UIText;

class IView {
public:
    virtual ~IView() = default;
    virtual void update(float /*dt*/) {}
    virtual void render() {}
    virtual bool isVisible() { return false; }
    virtual void setVisible(bool /*on*/) {}
};

class ButtonHelp : public brisal::QVSingleton<ButtonHelp> {
public:
    static constexpr int kPadSlots = 22;
    static constexpr int kKeyboardMouseSlots = 3;
    static constexpr const char* kLayout = "Saves/ui_CMN/q47_button_help/uil_q47_shade.xml";
    static constexpr float kMinWidth = 251.0f;
    static constexpr float kMaxWidth = 1280.0f;

    class ButtonHelpView : public IView {
    public:
        explicit ButtonHelpView(ButtonHelp* owner);
        ~ButtonHelpView() override;
        void update(float dt) override;
        void render() override;
        bool isVisible() override;
        void setVisible(bool on) override;

        void load();
        void takeText(const std::string& text);
        void show();
        void hide();
        void hideNow();
        bool isShown() const { return shown_ != 0; }
        bool isResizing() const { return resizing_ != 0; }
        float getTargetWidth() const { return targetWidth_; }
        UIImage* getBase() const { return base_; }
        UIDataBase* getDataBase() const { return layout_.get(); }
        const std::string& getText() const { return text_; }
        UIText* getTextNode() const { return textNode_; }

    private:
        friend class ButtonHelp;
        void resizeStep(bool snap);

        ButtonHelp* owner_;
        std::uint8_t shown_ = 0;
        std::uint8_t resizing_ = 0;
        std::unique_ptr<UIDataBase> layout_;
        UINode* root_ = nullptr;
        UIImage* base_ = nullptr;
        UIText* textNode_ = nullptr;
        UIAnimCtrl* barIn_ = nullptr;
        UIAnimCtrl* barOut_ = nullptr;
        float width_ = 0, targetWidth_ = kMinWidth, step_ = 0;
        float textInset_ = 0;
        std::string text_;
    };

    ButtonHelp();
    ~ButtonHelp() override;

    void update(float dt);
    void render();
    void reload();
    bool isVisible();
    void setVisible(bool on);
    void hideNow();
    void relayoutText();
    // The application clears it once per frame.
    void clearDrawn() { drawnThisFrame_ = 0; }

    // The 22 button slots from the labels recorded this frame (icons then
    // label, or empty).
    static void buildPadEntries(std::string out[kPadSlots]);
    static void buildKeyboardMouseEntries(std::string out[kKeyboardMouseSlots]);
    // The non-empty slots, keyboard-and-mouse first, joined with spaces.
    static std::string buildLine();
    static std::string getButtonStr(int n);
    static std::string getStickStr(int n);

    std::int32_t getMode() const;
    const std::string& getShownText() const { return shownText_; }
    ButtonHelpView* getView() const { return view_.get(); }

private:
    void takeLine();
    bool stable() const { return line_ == previous_; }
    std::int32_t updateShow(float);
    void enterHide();
    std::int32_t updateHide(float);
    std::int32_t updateSetText(float);
    std::int32_t updateTextChanged(float);
    std::int32_t updateWatch(float);

    std::unique_ptr<UtilMode<ButtonHelp>> modes_;
    std::string shownText_;
    std::string lastLine_;
    std::string line_, previous_;
    std::uint8_t drawnThisFrame_ = 0;
    std::vector<IView*> views_[2];
    std::unique_ptr<ButtonHelpView> view_;
};
