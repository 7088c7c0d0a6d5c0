// A pop-up menu for mouse players listing the actions the button help
// shows now; choosing an entry presses its logical button for one frame, so
// any screen that reads the logical buttons can be driven with the mouse.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/QVSingleton.h"

class UIDataBase;
class UIMenu;
class UINode;

// Set while the mouse menu opens; the layout's own animation runs with it
// cleared.
bool UI_isMouseMenuOpening();

class UIMouseMenu : public brisal::QVSingleton<UIMouseMenu> {
public:
    static constexpr int kSlots = 22;
    static constexpr std::uint32_t kNoButton = 16;
    static constexpr const char* kLayout = "Saves/ui_CMN/simple_menu/uil_simple_menu_anim_ctrl.xml";

    struct Entry {
        std::string label;
        std::uint32_t button;
    };

    UIMouseMenu();
    ~UIMouseMenu() override;

    // Does nothing without a mouse device.
    void initialize();
    void update(float dt);
    void open();
    void close();
    void render();
    bool isOpen() const;
    UINode* getRootNode() const;
    bool hasEntries() const;
    void applyPendingButton();
    static std::string replaceAll(const std::string& text, const std::string& from, const std::string& to);

    void setEnabled(bool on) { enabled_ = on ? 1 : 0; }
    bool isInitialized() const { return initialized_ != 0; }
    std::uint32_t getPendingButton() const { return pending_; }
    const std::vector<Entry>& getEntries() const { return entries_; }
    UIMenu* getMenu() const { return menu_; }
    // The labels the next refresh shows; the button help fills them each frame.
    std::string* requestedLabels() { return requested_; }

private:
    void refresh();

    std::unique_ptr<UIDataBase> db_;
    UIMenu* menu_ = nullptr;
    std::string shown_[kSlots];
    std::string requested_[kSlots];
    std::vector<Entry> entries_;
    std::uint8_t initialized_ = 0;
    std::uint8_t open_ = 0;
    std::uint32_t pending_ = kNoButton;
    std::uint8_t enabled_ = 1;
};
