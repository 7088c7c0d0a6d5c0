// The scroll bar node: a track image and a knob image from the template
// layout its style names, the knob sized and placed from four line counts
// (lines in the list, lines shown, the selected line, the first line shown).
#pragma once

#include <cstdint>

#include "game/ui/UINode.h"

class UIStyleScrollBar;

class UIScrollBar : public UINode {
public:
    struct Property {
        float length = 100.0f;
        std::uint32_t dispLines = 1;
        std::uint32_t totalLines = 1;
        std::uint32_t selectLine = 0;
        std::uint32_t pageHead = 0;
        UIStyleScrollBar* style = nullptr;

        // The style, then the five numbers, each over the current value; a
        // block without a style falls back to "default_scroll_bar".
        static void parse(Property& block, UIDataBase* database, const tinyxml2::XMLElement* element);
    };

    explicit UIScrollBar(UIDataBase* database) : UINode(database) {}
    static UINode* create(UIDataBase* database);

    void copy(const UINode* source) override;
    std::uint32_t getType() const override { return UI_SCROLL_BAR; }
    UIScrollBar* asScrollBar() override { return this; }
    void initClone(const UINode* source) override;
    void parse(UIDataBase* database, const tinyxml2::XMLElement* element) override;

    void setScrollParam(const Property& block);
    const Property& getScrollParam() const { return prop_; }
    UIImage* getBase() const { return base_; }
    UIImage* getSlider() const { return slider_; }
    UINode* getTop() const { return top_; }

private:
    void bindParts();
    void update();

    Property prop_;
    UINode* top_ = nullptr;
    UIImage* base_ = nullptr;
    UIImage* slider_ = nullptr;
    float knobExtra_ = 0.0f;
};
