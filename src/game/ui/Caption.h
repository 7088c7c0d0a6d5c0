#pragma once
// The title strip of a screen or window: one line of text that slides or
// fades in and out and, when its text changes, plays a change animation
// carrying the old text out (back slot) and the new one in (front slot).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Vector.h"

class UIAnimCtrl;
class UIDataBase;
class UIImage;
class UINode;
class UIText;

class Caption {
public:
    static constexpr const char* kLayoutFile = "Saves/ui_CMN/q47_caption/uil_q47_caption.xml";

    // One of the two text slots.
    struct Slot {
        UIImage* image = nullptr;
        UIText* text = nullptr;
    };

    // Null root: the caption loads its own layout.
    explicit Caption(UINode* root);
    virtual ~Caption();
    Caption(const Caption&) = delete;
    Caption& operator=(const Caption&) = delete;

    virtual void open(bool skipToEnd, bool force);
    virtual void close(bool skipToEnd, bool force);
    virtual void openFade(bool skipToEnd, bool force);
    virtual void closeFade(bool skipToEnd, bool force);
    virtual void load();

    void reset();
    void setStringIdImmediate(std::int32_t stringId);
    void setTextImmediate(const char* text);
    void changeStringId(std::int32_t stringId, bool reverse);
    void changeText(const char* text, bool reverse);
    void update(float dt);
    void render();
    // Old picture captions (each prints a deprecation warning).
    void SetCaption(std::int32_t imageNo);
    void ChangeCaption(std::int32_t imageNo, bool reverse);

    Vector4 getPosition() const;
    bool isVisibleInTree() const;
    void skipChange();

    bool isOpen() const { return isOpen_ != 0; }
    UINode* getRoot() const { return root_; }
    UIDataBase* getLayout() const { return layout_.get(); }
    const Slot& getFront() const { return *front_; }
    const Slot& getBack() const { return *back_; }
    bool isFrontSub() const { return front_ == &sub_; }
    UIAnimCtrl* getChangeAnim() const { return change_; }
    UIAnimCtrl* getSlideIn() const { return slideIn_; }
    UIAnimCtrl* getFadeIn() const { return fadeIn_; }

private:
    void applyChange(std::int32_t imageNo, std::int32_t stringId, const std::string& text, bool reverse,
                     bool skip);
    void clearPending();
    void copyFrontToBack();
    void hideSlot(Slot& slot);
    void showImageImmediate(std::int32_t imageNo);
    // The animation that shows at once and the one that plays.
    void openWith(UIAnimCtrl* atOnce, UIAnimCtrl* played, bool opening, bool skipToEnd, bool force);

    std::unique_ptr<UIDataBase> layout_;
    UINode* root_ = nullptr;
    UIAnimCtrl* slideIn_ = nullptr;
    UIAnimCtrl* fadeIn_ = nullptr;
    Slot main_, sub_;
    Slot* front_ = &main_;
    Slot* back_ = &sub_;
    UIAnimCtrl* change_ = nullptr;
    std::int32_t pendingImage_ = -1;
    std::int32_t pendingStringId_ = -1;
    std::string pendingText_;
    std::uint8_t pendingReverse_ = 0;
    std::uint8_t isOpen_ = 0;
};

// A caption kept in an owner's list of parts.
class CaptionGp : public Caption {
public:
    explicit CaptionGp(UINode* root);
    virtual void updateGp(float dt) { update(dt); }
    virtual void renderGp() { render(); }
};

// A caption on an owner's tree that shows a text id from the start.
class CaptionWheel : public CaptionGp {
public:
    CaptionWheel(std::int32_t stringId, UINode* root);
    void load() override {}

private:
    std::uint32_t reserved_ = 0;
};
