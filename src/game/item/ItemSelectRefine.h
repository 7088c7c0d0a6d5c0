// The condition filter of an item list: its condition record, switch and
// result, the mode it rests in while closed, and its window over the filter
// layout with the sub-menu lines cloned from templates.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/app/mode/UtilMode.h"

class ItemUnit;
class UIDataBase;
class UINode;

class ItemSelectRefine {
public:
    static constexpr const char* kLayoutFile = "Saves/ui_CMN/q47_cabinet/uil_q47_item_filter.xml";
    static constexpr std::int32_t kClosedMode = 2;
    static constexpr std::uint8_t kDefaultMenuFlags = 0xFB;  // every bit but 2

    struct Conditions {
        std::array<std::int32_t, 8> values;
        std::array<std::uint8_t, 4> bytes;
        std::uint8_t flag;
        bool operator==(const Conditions&) const = default;
    };

    class Window {
    public:
        explicit Window(ItemSelectRefine& owner);
        ~Window();
        // The line clones of "sub/org_menu_node" appended to "sub/menu".
        UINode* AddSubMenuNumber(std::int32_t number, std::int32_t value);
        UINode* AddSubMenuText(std::uint32_t textId, std::int32_t value);
        UIDataBase* GetLayout() const { return layout_.get(); }
        UINode* GetSubMenu() const { return subMenu_; }
        UINode* GetHitCount() const { return hitCount_; }

    private:
        UINode* addSubMenu(const char* text, std::int32_t value);
        std::unique_ptr<UIDataBase> layout_;
        UINode* subMenu_ = nullptr;
        UINode* subTemplate_ = nullptr;
        UINode* hitCount_ = nullptr;
    };

    ItemSelectRefine();
    ~ItemSelectRefine();

    // Conditions back to none, the filter off.
    void Reset();
    const Conditions& GetConditions() const { return conditions_; }
    Conditions& EditConditions() { return conditions_; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    std::int32_t GetResult() const { return result_; }
    void SetResult(std::int32_t r) { result_ = r; }
    std::uint8_t GetMenuFlags() const { return menuFlags_; }
    void SetMenuFlag(int bit, bool on);
    void SetCandidates(std::vector<const ItemUnit*> units) { candidates_ = std::move(units); }
    // Candidates the filter accepts, appended to `out`.
    void CollectHits(std::vector<const ItemUnit*>& out) const;
    // The condition test; with no condition set every item passes.
    bool Accepts(const ItemUnit& unit) const;

    void Update(float dt) { modes_.update(dt); }
    std::int32_t GetMode() const { return modes_.getCurrentMode(); }
    bool IsClosed() const { return modes_.getCurrentMode() == kClosedMode; }
    // The window is made on the first opening and kept.
    Window& OpenWindow();
    Window* GetWindow() const { return window_.get(); }

private:
    std::int32_t updateMain(float) { return 0; }
    std::int32_t updateSub(float) { return 0; }
    void enterSub() {}

    UtilMode<ItemSelectRefine> modes_;
    std::unique_ptr<Window> window_;
    Conditions conditions_{};
    std::vector<const ItemUnit*> candidates_;
    std::int32_t result_ = -1;
    bool enabled_ = false;
    std::uint8_t menuFlags_ = kDefaultMenuFlags;
};
