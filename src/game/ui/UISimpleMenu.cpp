#include "game/ui/UISimpleMenu.h"

#include <tinyxml2.h>

#include "game/data/PadConStrID.h"
#include "game/ui/JText.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIAnimData.h"
#include "game/ui/UICommonStyleMgr.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UINodeFactory.h"
#include "game/ui/UIStyle.h"
#include "game/ui/UIText.h"

namespace {
UINode* simpleMenuPlainNode(UIDataBase* db, const char* name) {
    UINode* node = UI_createNode(db, UI_NODE);
    if (!node) return nullptr;
    node->setName(name);
    node->setParent(db->getRoot(), true);
    return node;
}
}  // namespace

std::string UISimpleMenu::lineFormatName(const std::string& templatePath) {
    const std::size_t start = templatePath.find(kTemplatePrefix);
    if (start != std::string::npos) {
        const std::size_t from = start + std::string(kTemplatePrefix).size();
        const std::size_t end = templatePath.find(".xml", from);
        if (end != std::string::npos) return "lf_" + templatePath.substr(from, end - from);
    }
    return kDefaultLineFormat;
}

void UISimpleMenu::initialize(std::uint32_t visibleRows, float itemSize, bool flag, const char* styleName) {
    UIDataBase::initialize(true);
    getAnimDataMgr()->load("Saves/ui_CMN/uia_common.xml");
    getStyleMgr()->load("Saves/ui_CMN/uis_common.xml");
    if (UINode* tmpl = simpleMenuPlainNode(this, "template")) load("Saves/ui_CMN/uil_template.xml", tmpl);

    // The menu node takes its style (and the style's template) as a layout
    // file's menu would.
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* e = doc.NewElement("menu");
    e->SetAttribute("name", "menu");
    if (styleName) e->SetAttribute("style", styleName);
    doc.InsertEndChild(e);
    UINode* node = UI_createNode(this, UI_MENU);
    menu_ = node ? node->asMenu() : nullptr;
    if (menu_) {
        menu_->setParent(getRoot(), true);
        menu_->parse(this, e);
        UIMenuProp prop = menu_->getProperty();
        prop.dispLines = std::int32_t(visibleRows);
        prop.itemHeight = itemSize;
        prop.dispScrollBar = flag ? 1 : 0;
        if (prop.style) lineFormat_ = lineFormatName(prop.style->templateXml);
        if (PadConStrID* pad = menu_->getController()) {
            pad->setEnableStrID(1, 1, 0x40003f);
            pad->setEnableStrID(2, 1, 0x400040);
            pad->setEnableStrID(15, 0, 0);
        }
        menu_->setProperty(prop);
    }
    if (UINode* anim = simpleMenuPlainNode(this, "animation"))
        load("Saves/ui_CMN/simple_menu/uil_simple_menu_anim_ctrl.xml", anim);
    if (UINode* lf = simpleMenuPlainNode(this, "lf"))
        load(("Saves/ui_CMN/_line_format/uil_" + lineFormat_ + ".xml").c_str(), lf);
    updateTransforms(true);
}

UIMenuItem* UISimpleMenu::addClone(std::uint32_t textId, const char* text, bool format, std::int32_t value) {
    if (!menu_ || !getRoot()) return nullptr;
    UINode* source = getRoot()->findNode(lineFormat_.c_str());
    if (!source) return nullptr;
    UINode* clone = cloneTree(source, nullptr);
    if (!clone) return nullptr;
    UINode* first = clone->getFirstChild();
    UIText* t = first ? first->asText() : nullptr;
    if (t && t->getJText()) {
        if (text)
            t->getJText()->setStringIdFormat(kLiteralTextId, text);
        else if (format)
            t->getJText()->setStringIdFormat(textId, value);
        else
            t->setStringId(textId);
    }
    clone->setVisible(true);
    return menu_->addItem(clone);
}

UIMenuItem* UISimpleMenu::addLine(std::uint32_t textId) { return addClone(textId, nullptr, false, 0); }
UIMenuItem* UISimpleMenu::addLineFormat(std::uint32_t textId, std::int32_t value) {
    return addClone(textId, nullptr, true, value);
}
UIMenuItem* UISimpleMenu::addLine(const char* text) { return addClone(0, text ? text : "", false, 0); }

UIText* UISimpleMenu::lineText(std::int32_t index) const {
    if (!menu_) return nullptr;
    UINode* item = menu_->getItemNode(index);
    UINode* content = item ? item->getFirstChild() : nullptr;
    UINode* first = content ? content->getFirstChild() : nullptr;
    return first ? first->asText() : nullptr;
}

void UISimpleMenu::changeLine(std::int32_t index, std::uint32_t textId) {
    if (UIText* t = lineText(index)) t->setStringId(textId);
}

void UISimpleMenu::changeLine(std::int32_t index, const char* text) {
    UIText* t = lineText(index);
    if (t && t->getJText()) t->getJText()->setStringIdFormat(kLiteralTextId, text ? text : "");
}

void UISimpleMenu::clearItems() {
    if (menu_) menu_->clearItems();
}
void UISimpleMenu::clearInputResult() {
    if (menu_) menu_->clearInputResult();
}
void UISimpleMenu::setActive(bool on) {
    if (menu_) menu_->setActive(on);
}
bool UISimpleMenu::isActive() const { return menu_ && menu_->isActive(); }
std::int32_t UISimpleMenu::getCursorIndex() const { return menu_ ? menu_->getCursorIndex() : 0; }
void UISimpleMenu::setCursorIndex(std::int32_t row) {
    if (menu_) menu_->setCursorIndex(row);
}
PadConStrID* UISimpleMenu::getPadController() const { return menu_ ? menu_->getController() : nullptr; }
std::int32_t UISimpleMenu::getInputResult() const { return menu_ ? menu_->getInputResult() : UIMenu::kResultNone; }

void UISimpleMenu::getCursorPosition(float& x, float& y) const {
    x = y = 0.0f;
    if (!menu_) return;
    UINode* item = menu_->getCursorItemNode();
    UINode* area = item ? item->findNode("mouse_area") : nullptr;
    for (UINode* n = area; n; n = n->getParent()) {
        x += n->getPosition().x;
        y += n->getPosition().y;
    }
    if (!area) return;
    // Lines not laid out yet all sit on the first line's place.
    UINode* firstItem = menu_->getItemNode(0);
    UINode* firstArea = firstItem ? firstItem->findNode("mouse_area") : nullptr;
    float firstY = 0.0f;
    for (UINode* n = firstArea; n; n = n->getParent()) firstY += n->getPosition().y;
    if (firstArea && firstArea != area && y == firstY) y += float(menu_->getCursorIndex()) * menu_->getItemHeight();
}

const UIVec4& UISimpleMenu::getPositionRef() const {
    static const UIVec4 kNone;
    return menu_ ? menu_->getPosition() : kNone;
}

void UISimpleMenu::setPosition(float x, float y, float z, float w) {
    if (menu_) menu_->setPosition({x, y, z, w});
}
void UISimpleMenu::setVisible(bool on) {
    if (menu_) menu_->setVisible(on);
}
bool UISimpleMenu::isVisible() const { return menu_ && menu_->isVisible(); }

void UISimpleMenu::setItemSize(float size) {
    if (!menu_) return;
    UIMenuProp prop = menu_->getProperty();
    prop.itemHeight = size;
    menu_->setProperty(prop);
}

bool UISimpleMenu::isFading() {
    UIAnimCtrl* in = findAnimCtrl("__uimenu_fade_in");
    UIAnimCtrl* out = findAnimCtrl("__uimenu_fade_out");
    return (in && in->isPlaying()) || (out && out->isPlaying());
}

void UISimpleMenu::fadeIn(bool restart) {
    UIAnimCtrl* in = findAnimCtrl("__uimenu_fade_in");
    UIAnimCtrl* out = findAnimCtrl("__uimenu_fade_out");
    if (restart && out && out->isPlaying()) {
        out->setPlaying(false);
        out->rewind();
        out->stop();
    }
    if (!in) return;
    if (restart) in->rewind();
    in->play(false);
}

void UISimpleMenu::fadeOut(bool restart) {
    UIAnimCtrl* in = findAnimCtrl("__uimenu_fade_in");
    UIAnimCtrl* out = findAnimCtrl("__uimenu_fade_out");
    if (restart && in && in->isPlaying()) {
        in->setPlaying(false);
        in->rewind();
        in->stop();
    }
    if (!out) return;
    if (restart) out->rewind();
    out->play(false);
}
