// The text node: one JText mapped onto the text attributes of a layout
// element, drawn with the node's colour, matrix, cull mode and mask state,
// with the setters game code changes texts through.
#pragma once

#include <cstdint>
#include <memory>

#include "game/ui/UICommon.h"
#include "game/ui/UINode.h"

class JText;

class UIText : public UINode {
public:
    struct Property {
        std::uint8_t menuColorCancel = 0;
        UIColor boldColor{0, 0, 0, 255};
        std::uint8_t boldColorAffected = 1;
        // Reads the three attributes over the current values.
        void parse(UIDataBase* database, const tinyxml2::XMLElement* element);
    };

    // The names "font" accepts for the sub font's styles 0..16.
    static constexpr int kSubStyleCount = 17;
    static const char* const kSubStyleNames[kSubStyleCount];

    explicit UIText(UIDataBase* database);
    ~UIText() override;
    static UINode* create(UIDataBase* database);

    void copy(const UINode* source) override;
    void animate(float dt) override;
    void render(UIRendererBase& context) override;
    void updatePrim() override;
    brisal::QVPrimBase2D* getPrim() override;
    std::uint32_t getType() const override { return UI_TEXT; }
    UIText* asText() override { return this; }
    std::uint32_t getVertexCount() override;
    void parse(UIDataBase* database, const tinyxml2::XMLElement* element) override;
    void parseSelf(UIDataBase* database, const tinyxml2::XMLElement* element) override;
    std::uint32_t getBlend() override;
    virtual void textReserved() {}

    void setText(const char* text);
    void setTextDirect(const char* text);
    void clearText();
    void setStringId(std::uint32_t id);
    void setNumber(std::int32_t value, bool sign);
    using UINode::getColor;
    using UINode::setColor;
    void setColor(const std::uint8_t rgba[4]);
    void getColor(std::uint8_t rgba[4]) const;
    void setFontSize(float pixels);
    // The width lines wrap at (the layout's "limit_width"); 0 for none.
    void setMaxWidth(float width);

    JText* getJText() const { return text_.get(); }
    const Property& getProperty() const { return prop_; }
    void setProperty(const Property& p) { prop_ = p; }

private:
    void parseText(UIDataBase* database, const tinyxml2::XMLElement* element);

    std::unique_ptr<JText> text_;
    Property prop_;
};
