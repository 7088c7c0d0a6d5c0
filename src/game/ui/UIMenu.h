// The list menu node: a window image, a column of rows (menu items holding
// any content nodes) with a cursor, background stripes and per-row font
// looks by state, driven by a pad controller the menu owns and sizes to one
// grid row per item. The frame comes from the style's layout file or from a
// template node of the same layout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/ui/UIMouseListener.h"
#include "game/ui/UINode.h"
#include "game/ui/UIStyle.h"

class PadConStrID;
class UIStyleMenu;

// One row look: font colour, outline colour and outline size.
using UIMenuFontState = UIStyleMenu::State;

enum UIMenuState : int {
    UI_MENU_NORMAL = 0,
    UI_MENU_SELECTED = 1,
    UI_MENU_DECIDED = 2,
    UI_MENU_INACTIVE = 3,
    UI_MENU_INACTIVE_SELECTED = 4,
};

struct UIMenuProp {
    std::int32_t dispLines = 10;
    float width = 0;
    std::uint8_t dispScrollBar = 1;
    float itemHeight = 0;
    std::uint8_t autoChangeFont = 0;
    UIMenuFontState states[5] = {{},
                                 {},
                                 {{192, 192, 192, 255}, {192, 192, 192, 255}, 0},
                                 {{128, 128, 128, 255}, {128, 128, 128, 255}, 0},
                                 {}};
    std::string templateNode;
    UIStyleMenu* style = nullptr;
};

class UIMenuItem : public UINode {
public:
    explicit UIMenuItem(UIDataBase* database) : UINode(database) {}
    static UINode* create(UIDataBase* database);
    std::uint32_t getType() const override { return UI_MENU_ITEM; }
    UIMenuItem* asMenuItem() override { return this; }
    void copy(const UINode* source) override;

    void setProperty(const UIMenuFontState states[5]);
    const UIMenuFontState& getState(int state) const { return states_[state]; }
    // The look (UIMenuState) the row's texts last took; -1 before any.
    void setLook(int state) { look_ = state; }
    int getLook() const { return look_; }

private:
    UIMenuFontState states_[5] = {{},
                                  {},
                                  {{192, 192, 192, 255}, {192, 192, 192, 255}, 0},
                                  {{128, 128, 128, 255}, {128, 128, 128, 255}, 0},
                                  {{128, 128, 128, 255}, {128, 128, 128, 255}, 0}};
    int look_ = -1;
};

class UIMenu : public UINode, public UIMouseListener {
public:
    static constexpr std::int32_t kAppend = 0x7fffffff;
    // Results of the last input pass.
    enum : std::int32_t { kResultNone = -1, kResultDecided = 0, kResultCancelled = 1, kResultMoved = 2 };

    struct Property {
        static void parse(UIMenuProp& block, UIDataBase* database, const tinyxml2::XMLElement* element,
                          bool keepCurrent);
    };

    explicit UIMenu(UIDataBase* database);
    ~UIMenu() override;
    static UINode* create(UIDataBase* database);

    void copy(const UINode* source) override;
    void animate(float dt) override;
    void handleInputs(float dt) override;
    std::uint32_t getType() const override { return UI_MENU; }
    UIMenu* asMenu() override { return this; }
    void initClone(const UINode* source) override;
    void parse(UIDataBase* database, const tinyxml2::XMLElement* element) override;

    UIMenuItem* insertItem(std::int32_t position, UINode* content);
    UIMenuItem* addItem(UINode* content) { return insertItem(kAppend, content); }
    void clearItems();
    void deleteItem(UINode* item);
    UIMenuItem* getItem(std::int32_t n);
    UINode* getItemNode(std::int32_t n);
    std::int32_t getItemCount() const;
    UINode* getCursorItemNode();
    std::int32_t getItemIndex(const UINode* node) const;

    std::int32_t getCursorIndex() const;
    void setCursorIndex(std::int32_t row);
    std::int32_t getScrollTop() const;
    void setScrollTop(std::int32_t row);
    void setActive(bool on);
    bool isActive() const;
    std::int32_t getInputResult() const { return result_; }
    void clearInputResult() { result_ = kResultNone; }
    void setDeactivateAfterResult(bool on) { deactivateAfterResult_ = on; }
    void setMoveLabel(const char* label);
    void setMoveLabelStrID(std::uint32_t id);
    void setResizeFromTemplateRows(bool on) { resizeFromTemplateRows_ = on; }

    float getItemHeight() const;
    float getWindowWidth() const;
    float getWindowHeight() const;
    // Where the cursor row's mouse area lies, summed over its ancestors.
    void getCursorMouseOffset(float& x, float& y);
    void setMouseArea(UINode* node, bool mouseEvent, std::uint32_t pad, const char* eventName);
    void clearMouseArea(UINode* node);

    void setProperty(const UIMenuProp& block);
    const UIMenuProp& getProperty() const { return prop_; }
    // Plays every animation controller of that name below `node`.
    static void playAnim(UINode* node, const char* name);

    PadConStrID* getController() const { return controller_.get(); }
    UIImage* getWindow() const { return window_; }
    UINode* getItemList() const { return itemList_; }
    UINode* getCursor() const { return cursor_; }
    std::int32_t getTemplateRowCount() const { return templateRows_; }
    bool isLayoutDirty() const { return dirty_ != 0; }

    void updateItemLayout();

    // Hovering a row's mouse area picks that row; a click decides it. Only
    // areas of this menu's own rows count, while the menu takes input.
    bool onMouseOver(UINode* node, const char* name, std::int32_t x, std::int32_t y) override;
    bool onMouseClick(UINode* node, const char* name, std::int32_t x, std::int32_t y) override;

private:
    bool isOwnMouseArea(UINode* node) const;
    void recordMenuMembers();
    void setupController();
    void resync();
    void numberMouseAreas();
    void placeCursor();
    void resizeFrame(float base, bool stripes);
    void makeMouseArea(UIMenuItem* item);
    void applyRowLook(UIMenuItem* item, int look);

    UIMenuProp prop_;
    std::uint8_t dirty_ = 1;
    std::unique_ptr<PadConStrID> controller_;
    std::int32_t result_ = kResultNone;
    UINode* template_ = nullptr;
    UIImage* window_ = nullptr;
    UIScrollBar* scrollBar_ = nullptr;
    UINode* scrollBarNode_ = nullptr;
    UINode* itemList_ = nullptr;
    UINode* cursor_ = nullptr;
    UINode* cursorActive_ = nullptr;
    UINode* cursorInactive_ = nullptr;
    float windowBaseHeight_ = 0;
    float scrollBarBaseHeight_ = 0;
    bool deactivateAfterResult_ = true;
    std::int32_t prevCursor_ = 0;
    std::string moveLabel_;
    std::int32_t templateRows_ = -1;
    bool resizeFromTemplateRows_ = false;
};
