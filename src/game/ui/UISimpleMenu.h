#pragma once
// A ready-made vertical menu screen: one layout holding the common template,
// the simple-menu fade animations, a line-format layout and one menu whose
// lines are clones of that line format.
#include <cstdint>
#include <string>

#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"

class PadConStrID;
class UIMenu;
class UIMenuItem;

class UISimpleMenu : public UIDataBase {
public:
    static constexpr const char* kTemplatePrefix = "Saves/ui_CMN/_menu_templates/uil_mt_";
    static constexpr const char* kDefaultLineFormat = "lf_default_simple_menu";
    static constexpr std::uint32_t kLiteralTextId = 0x7fff0002;

    UISimpleMenu() = default;

    void initialize(std::uint32_t visibleRows, float itemSize, bool flag, const char* styleName);
    // The line format of a menu style's template path.
    static std::string lineFormatName(const std::string& templatePath);
    const std::string& getLineFormatName() const { return lineFormat_; }

    UIMenuItem* addLine(std::uint32_t textId);
    UIMenuItem* addLineFormat(std::uint32_t textId, std::int32_t value);
    UIMenuItem* addLine(const char* text);
    // Nothing for a line that does not exist or has no text.
    void changeLine(std::int32_t index, std::uint32_t textId);
    void changeLine(std::int32_t index, const char* text);

    void clearItems();
    void clearInputResult();
    void setActive(bool on);
    bool isActive() const;
    std::int32_t getCursorIndex() const;
    void setCursorIndex(std::int32_t row);
    PadConStrID* getPadController() const;
    std::int32_t getInputResult() const;
    void getCursorPosition(float& x, float& y) const;
    const UIVec4& getPositionRef() const;
    void setPosition(float x, float y, float z, float w);
    void setVisible(bool on);
    bool isVisible() const;
    void setItemSize(float size);
    void render() { UIDataBase::render(false, false); }
    bool isFading();
    void fadeIn(bool restart);
    void fadeOut(bool restart);
    UIMenu* getMenu() const { return menu_; }

private:
    UIMenuItem* addClone(std::uint32_t textId, const char* text, bool format, std::int32_t value);
    UIText* lineText(std::int32_t index) const;

    UIMenu* menu_ = nullptr;
    std::string lineFormat_ = kDefaultLineFormat;
};
