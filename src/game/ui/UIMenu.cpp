#include "game/ui/UIMenu.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/core/Assert.h"
#include "game/data/GameDiag.h"
#include "game/data/PadConStrID.h"
#include "game/data/TextData.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UICommonStyleMgr.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIFan.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIImageLoad.h"
#include "game/ui/UINodeFactory.h"
#include "game/ui/JText.h"
#include "game/ui/UIScrollBar.h"
#include "game/ui/UISelector.h"
#include "game/ui/UIText.h"
#include "game/ui/UITraversers.h"
#include "game/ui/UIXmlAttr.h"

using uixml::attr;
using uixml::readColor;

namespace {

constexpr std::uint32_t kMoveLabelId = 0x40003e;
constexpr std::uint32_t kDecideLabelId = 0x40003f;
constexpr std::uint32_t kCancelLabelId = 0x400040;
constexpr std::uint32_t kScrollLabelId = 0x400041;
// Controller flags the menu uses.
constexpr int kFlagActive = 0, kFlagDecide = 1, kFlagCancel = 2, kFlag15 = 15, kFlagScroll = 17,
              kFlagCursorHidden = 31, kFlagScrolls = 39;

// Gives every text of a row that does not opt out the colours of a look.
class ChangeTextFontInfoTraverser : public UITraverser {
public:
    explicit ChangeTextFontInfoTraverser(const UIMenuFontState& look) : look_(look) {}
    std::uint32_t visit(UINode* node) override {
        UIText* text = node->asText();
        if (!text || text->getProperty().menuColorCancel) return 0;
        const std::uint8_t rgba[4] = {look_.font.r, look_.font.g, look_.font.b, look_.font.a};
        text->setColor(rgba);
        UIText::Property prop = text->getProperty();
        prop.boldColor = look_.bold;
        text->setProperty(prop);
        if (JText* j = text->getJText()) j->boldSize = look_.boldSize;
        return 0;
    }

private:
    const UIMenuFontState& look_;
};

// Pauses or plays the controllers that follow a row's activity.
class ItemActiveTraverser : public UITraverser {
public:
    explicit ItemActiveTraverser(bool active) : active_(active) {}
    std::uint32_t visit(UINode* node) override {
        UIAnimCtrl* ctrl = node->asAnimCtrl();
        if (!ctrl) return 0;
        const std::string& name = ctrl->getName();
        if (name == "on_active") set(ctrl, active_);
        if (name == "on_inactive") set(ctrl, !active_);
        return 0;
    }

private:
    static void set(UIAnimCtrl* ctrl, bool play) {
        if (play) {
            ctrl->play(true);
            return;
        }
        ctrl->setPlaying(false);
        ctrl->rewind();
        ctrl->setFirstPass(true);
        if (ctrl->isLoop()) ctrl->applyTime();
    }
    bool active_;
};

class VisibleEmbedCursorTraverser : public UITraverser {
public:
    VisibleEmbedCursorTraverser(bool shown, bool inactive) : shown_(shown), inactive_(inactive) {}
    std::uint32_t visit(UINode* node) override {
        const std::string& name = node->getName();
        if (name == "__uimenu_cursor_active") node->setVisible(shown_ && !inactive_);
        if (name == "__uimenu_cursor_inactive") node->setVisible(shown_ && inactive_);
        return 0;
    }

private:
    bool shown_, inactive_;
};

// Bounding box of the images (and, measuring a whole row, of the fans) of a
// subtree, relative to its start node.
class CalcSizeTraverser : public UITraverser {
public:
    CalcSizeTraverser(UINode* start, bool whole) : start_(start), whole_(whole) {}
    std::uint32_t visit(UINode* node) override {
        float x = 0, y = 0, sx = 1, sy = 1;
        for (UINode* n = node; n && n != start_; n = n->getParent()) {
            const UIVec4& p = n->getPosition();
            x = x * n->getScale().x + p.x;
            y = y * n->getScale().y + p.y;
            sx *= n->getScale().x;
            sy *= n->getScale().y;
        }
        if (UIImage* image = node->asImage()) {
            add(x, y, image->getScaledWidth() * sx, image->getScaledHeight() * sy);
        } else if (UIFan* fan = node->asFan(); fan && whole_) {
            const float r = fan->getProperty().radius;
            add(x - r * sx, y - r * sy, 2 * r * sx, 2 * r * sy);
        } else if (UITextSlider* slider = node->asTextSlider(); slider && whole_) {
            UINode* first = slider->getFirstChild();
            UIText* text = first ? first->asText() : nullptr;
            JText* j = text ? text->getJText() : nullptr;
            if (j) {
                const float w = j->getWidth(), h = j->getHeight();
                const float shift = j->getAlignH() == 1 ? w * 0.5f : j->getAlignH() == 2 ? w : 0.0f;
                add(x - shift * sx, y, w * sx, h * sy);
            }
        }
        return 0;
    }
    bool found = false;
    float box[4] = {0, 0, 0, 0};

private:
    void add(float x, float y, float w, float h) {
        if (!found) {
            box[0] = x, box[1] = y, box[2] = x + w, box[3] = y + h;
            found = true;
            return;
        }
        box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x + w), box[3] = std::max(box[3], y + h);
    }
    UINode* start_;
    bool whole_;
};

}  // namespace

// --- items --------------------------------------------------------------

UINode* UIMenuItem::create(UIDataBase* database) {
    auto* node = new UIMenuItem(database);
    database->addNode(node);
    return node;
}

void UIMenuItem::copy(const UINode* source) {
    UINode::copy(source);
    if (const UIMenuItem* from = const_cast<UINode*>(source)->asMenuItem()) setProperty(from->states_);
}

void UIMenuItem::setProperty(const UIMenuFontState states[5]) { std::copy(states, states + 5, states_); }

// --- menu ---------------------------------------------------------------

UIMenu::UIMenu(UIDataBase* database)
    : UINode(database),
      controller_(std::make_unique<PadConStrID>()),
      moveLabel_(TextData::getStr(kMoveLabelId)) {}

UIMenu::~UIMenu() = default;

UINode* UIMenu::create(UIDataBase* database) {
    auto* node = new UIMenu(database);
    database->addNode(node);
    return node;
}

void UIMenu::Property::parse(UIMenuProp& p, UIDataBase* db, const tinyxml2::XMLElement* e, bool keepCurrent) {
    if (const char* v = attr(e, "style")) {
        UIStyleMenu* style = UI_getStyleMenu(db, v);
        if (!style)
            UI_warning(__FILE__, __LINE__, __func__,
                       "menu\x82\xCC"
                       "style\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
                       "(style=%s)\n",
                       v);
        else
            p.style = style;
    }
    if (!p.style) p.style = UI_getStyleMenu(db, "default_menu");
    if (!p.style) gamediag::assertion("Src\\UI\\UIMenu", 240, "UIMenu::Property::parse");
    if (p.style && !keepCurrent) {
        p.itemHeight = p.style->itemHeight;
        p.width = p.style->sizeW;
        p.dispLines = std::int32_t(p.style->dispLines);
        p.autoChangeFont = p.style->autoChangeFontProp;
        std::copy(p.style->states, p.style->states + 5, p.states);
    }
    if (const char* v = attr(e, "disp_scroll_bar")) p.dispScrollBar = UI_parseBool(v) ? 1 : 0;
    if (const char* v = attr(e, "item_height")) p.itemHeight = float(std::atof(v));
    if (const char* v = attr(e, "size_w")) p.width = float(std::atof(v));
    if (const char* v = attr(e, "disp_lines")) p.dispLines = std::atoi(v);
    if (const char* v = attr(e, "auto_change_font_prop")) p.autoChangeFont = UI_parseBool(v) ? 1 : 0;
    static const char* const kStates[4] = {"normal", "selected", "decided", "inactive"};
    for (int kind = 0; kind < 3; ++kind) {
        for (int s = 0; s < 5; ++s) {
            const std::string name = std::string(kStates[std::min(s, 3)]) + (kind == 0   ? "_font_color"
                                                                             : kind == 1 ? "_bold_font_color"
                                                                                         : "_bold_font_size");
            UIMenuFontState& st = p.states[s];
            if (kind == 0) readColor(e, name.c_str(), st.font);
            if (kind == 1) readColor(e, name.c_str(), st.bold);
            if (kind == 2)
                if (const char* v = attr(e, name.c_str())) st.boldSize = float(std::atof(v));
        }
    }
    p.states[UI_MENU_INACTIVE_SELECTED] = p.states[UI_MENU_INACTIVE];
    if (const char* v = attr(e, "template_node")) p.templateNode = v;
}

void UIMenu::copy(const UINode* source) {
    UINode::copy(source);
    if (const UIMenu* from = const_cast<UINode*>(source)->asMenu()) prop_ = from->prop_;
}

void UIMenu::initClone(const UINode* source) {
    copy(source);
    if (const UIMenu* from = const_cast<UINode*>(source)->asMenu()) {
        template_ = from->template_;
        templateRows_ = from->templateRows_;
    }
    recordMenuMembers();
    // The copied rows' mouse areas still name the source menu's controller,
    // which may go away before this menu does.
    if (itemList_)
        for (UINode* item = itemList_->getFirstChild(); item; item = item->getNextBrother()) {
            UINode* found = item->findNode("mouse_area");
            UIImage* area = found ? found->asImage() : nullptr;
            if (!area) continue;
            UIImageProp p = area->getProperty();
            p.mousePadCon = controller_.get();
            area->setProperty(p);
        }
    setupController();
    setProperty(prop_);
}

void UIMenu::parse(UIDataBase* database, const tinyxml2::XMLElement* element) {
    UINode::parse(database, element);
    Property::parse(prop_, database, element, hasFlag(UI_NODE_FLAG_COPIED));
    UINode* root = database->getRoot();
    template_ = !prop_.templateNode.empty() && root ? root->findNode(prop_.templateNode.c_str()) : nullptr;

    std::vector<UINode*> contents;
    for (UINode* c = getFirstChild(); c; c = c->getNextBrother()) contents.push_back(c);
    for (UINode* c : contents) c->removeFromParent();

    if (template_) {
        database->cloneChildTree(template_, this);
        if (UINode* list = findNode("__uimenu_item_list")) {
            std::vector<UINode*> rows;
            for (UINode* c = list->getFirstChild(); c; c = c->getNextBrother()) rows.push_back(c);
            const auto n = std::int32_t(rows.size());
            prop_.dispLines = n;
            templateRows_ = n;
            if (n > 1)
                prop_.itemHeight =
                    (rows.back()->getPosition().y - rows.front()->getPosition().y) / float(n - 1);
            if (n > 0) {
                const UIVec4& first = rows.front()->getPosition();
                UIVec4 pos = list->getPosition();
                pos.x += first.x, pos.y += first.y, pos.z += first.z;
                list->setPosition(pos);
            }
            database->deleteNodes(rows);
        }
    } else if (prop_.style && !prop_.style->templateXml.empty()) {
        database->load(prop_.style->templateXml.c_str(), this);
    }
    UIFlagSetTraverser composite(UI_NODE_FLAG_IN_COMPOSITE, true, this);
    traverse(composite);
    recordMenuMembers();
    for (UINode* c : contents) insertItem(kAppend, c);
    setupController();
    setProperty(prop_);
}

void UIMenu::recordMenuMembers() {
    UINode* w = findNode("__uimenu_window");
    window_ = w ? w->asImage() : nullptr;
    scrollBarNode_ = findNode("__uimenu_scroll_bar");
    scrollBar_ = scrollBarNode_ ? scrollBarNode_->asScrollBar() : nullptr;
    itemList_ = findNode("__uimenu_item_list");
    cursor_ = findNode("__uimenu_cursor");
    cursorActive_ = cursor_ ? cursor_->findNode("__uimenu_cursor_active") : nullptr;
    cursorInactive_ = cursor_ ? cursor_->findNode("__uimenu_cursor_inactive") : nullptr;
    windowBaseHeight_ = window_ ? window_->getProperty().height : 0.0f;
    scrollBarBaseHeight_ = scrollBar_ ? scrollBar_->getScrollParam().length : 0.0f;
    std::string path;
    getPath(path);
    if (!scrollBarNode_)
        UI_warning(__FILE__, __LINE__, __func__,
                   "__uimenu_scroll_bar\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
                   "(UIMenu name=%s\n)",
                   path.c_str());
    if (!itemList_)
        UI_warning(__FILE__, __LINE__, __func__,
                   "__uimenu_item_list\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
                   "(UIMenu name=%s\n)",
                   path.c_str());
}

void UIMenu::setupController() {
    controller_->setEnableStrID(kFlagDecide, 1, kDecideLabelId);
    controller_->setEnableStrID(kFlagCancel, 1, kCancelLabelId);
    controller_->setEnableStrID(kFlag15, 0, PadConStrID::kNoStrID);
}

float UIMenu::getItemHeight() const {
    if (prop_.itemHeight > 0) return prop_.itemHeight;
    if (window_ && window_->getProperty().style) {
        const UIStyleImageInterface* s = window_->getProperty().style;
        const float* r = s->getUVWH(0);
        const float* b = s->getEdgeMargin(0);
        return r[3] - (b[1] + b[3]);
    }
    return 0.0f;
}

float UIMenu::getWindowWidth() const { return window_ ? window_->getProperty().width : 0.0f; }
float UIMenu::getWindowHeight() const { return window_ ? window_->getProperty().height : 0.0f; }

void UIMenu::getCursorMouseOffset(float& x, float& y) {
    x = y = 0;
    auto summed = [](UINode* area, float& sx, float& sy) {
        sx = sy = 0;
        for (UINode* n = area; n; n = n->getParent()) sx += n->getPosition().x, sy += n->getPosition().y;
    };
    UINode* item = getCursorItemNode();
    UINode* area = item ? item->findNode("mouse_area") : nullptr;
    if (!area) return;
    summed(area, x, y);
    const std::int32_t row = getCursorIndex();
    UINode* first = getItemNode(0);
    UINode* firstArea = first ? first->findNode("mouse_area") : nullptr;
    if (row != 0 && firstArea) {
        float fx, fy;
        summed(firstArea, fx, fy);
        // Rows not laid out yet all stand at the first row's place.
        if (fy == y) y += float(row) * prop_.itemHeight;
    }
}

void UIMenu::resizeFrame(float base, bool stripes) {
    const float H = prop_.itemHeight;
    const auto rows = float(prop_.dispLines);
    if (window_) {
        float h = H;
        if (h <= 0) {
            const float saved = prop_.itemHeight;
            prop_.itemHeight = 0;
            h = getItemHeight();
            prop_.itemHeight = saved;
        }
        window_->setHeight((rows - 1) * h + (windowBaseHeight_ - base));
        if (prop_.width > 0) window_->setWidth(prop_.width);
    }
    if (scrollBar_) {
        UIScrollBar::Property bar = scrollBar_->getScrollParam();
        bar.length = getItemHeight() * (rows - 1) + (scrollBarBaseHeight_ - base);
        scrollBar_->setScrollParam(bar);
    }
    if (!stripes) return;
    UINode* stripeList = findNode("__uimenu_item_base_list");
    // The stripes made by an earlier call carry the source's name: the
    // source is the one outside the stripe list (a copy found instead would
    // be deleted below and then cloned).
    UINode* stripe = nullptr;
    for (UINode* c = getFirstChild(); c && !stripe; c = c->getNextBrother())
        if (c != stripeList) stripe = c->getName() == "__uimenu_def_add_base_item" ? c : c->findNode("__uimenu_def_add_base_item");
    if (!stripeList || !stripe) return;
    std::vector<UINode*> old;
    for (UINode* c = stripeList->getFirstChild(); c; c = c->getNextBrother()) old.push_back(c);
    getDataBase()->deleteNodes(old);
    for (std::int32_t i = 0; i < prop_.dispLines; ++i)
        if (UINode* copy = getDataBase()->cloneTree(stripe, stripeList))
            copy->setPosition(UIVec4{0, float(i) * H, 0, 0});
}

void UIMenu::setProperty(const UIMenuProp& block) {
    prop_ = block;
    if (prop_.style) {
        if (prop_.itemHeight == 0) prop_.itemHeight = prop_.style->itemHeight;
        if (prop_.width <= 0) prop_.width = prop_.style->sizeW;
        if (!template_) prop_.width = std::max(prop_.width, prop_.style->minSizeW);
    }
    controller_->setVisibleRows(prop_.dispLines);
    if (!template_) {
        const float D = prop_.style ? float(prop_.style->templateDispLines) : 1.0f;
        resizeFrame((D - 1) * prop_.itemHeight, true);
    } else if (resizeFromTemplateRows_) {
        resizeFrame(float(templateRows_ - 1) * prop_.itemHeight, false);
    }
    updateItemLayout();
}

// --- rows ---------------------------------------------------------------

UIMenuItem* UIMenu::insertItem(std::int32_t position, UINode* content) {
    if (!itemList_) return nullptr;
    auto* item = static_cast<UIMenuItem*>(UI_createNode(getDataBase(), UI_MENU_ITEM));
    item->setProperty(prop_.states);
    if (content) content->setParent(item, true);
    const std::int32_t count = getItemCount();
    if (position < 1) {
        item->setParent(itemList_, false);
    } else {
        // In front of the row now at that position: after the one before it.
        UINode* after = position < count ? itemList_->getChild(position - 1) : nullptr;
        item->setParent(itemList_, true);
        if (after) item->setPrevBrother(after);
    }
    dirty_ = 1;
    resync();
    makeMouseArea(item);
    return item;
}

void UIMenu::makeMouseArea(UIMenuItem* item) {
    if (item->findNode("mouse_area")) return;
    bool have = false;
    float box[4] = {0, 0, 0, 0};
    auto fromEmbedded = [&](UINode* from, UINode* start) {
        CalcSizeTraverser calc(start, false);
        for (const char* name : {"__uimenu_cursor_active", "__uimenu_cursor_inactive"})
            if (UINode* n = from->findNode(name)) n->traverse(calc);
        if (calc.found) std::copy(calc.box, calc.box + 4, box);
        return calc.found;
    };
    if (item->findNode("__uimenu_cursor_active") || item->findNode("__uimenu_cursor_inactive")) {
        have = fromEmbedded(item, item);
    } else if (cursor_ && (cursorActive_ || cursorInactive_)) {
        have = fromEmbedded(cursor_, cursor_);
        if (have && itemList_) {
            const float dx = itemList_->getPosition().x - cursor_->getPosition().x;
            const float dy = itemList_->getPosition().y;
            box[0] -= dx, box[2] -= dx, box[1] -= dy, box[3] -= dy;
        }
    } else if (window_ && window_->getProperty().style) {
        const UIStyleImageInterface* s = window_->getProperty().style;
        const float* r = s->getUVWH(0);
        const float* b = s->getEdgeMargin(0);
        float listX = 0;
        for (UINode* n = itemList_; n && n != window_ && n != this; n = n->getParent())
            listX += n->getPosition().x;
        const float w = prop_.width - (r[2] - (b[0] + b[2])) - listX;
        const float h = prop_.itemHeight > 0 ? prop_.itemHeight : (prop_.style ? prop_.style->itemHeight : 0);
        box[0] = 0, box[1] = 0, box[2] = w, box[3] = h;
        have = true;
    }
    if (!have) {
        CalcSizeTraverser calc(item, true);
        item->traverse(calc);
        std::copy(calc.box, calc.box + 4, box);
    }
    float width = box[2] - box[0], height = box[3] - box[1];
    const float rowH = getItemHeight();
    if (height > rowH) {
        box[1] += (height - rowH) * 0.5f;
        height = rowH;
    }
    auto* area = static_cast<UIImage*>(UI_createNode(getDataBase(), UI_IMAGE));
    area->setName("mouse_area");
    UIImageProp p = area->getProperty();
    p.style = UI_findImageStyle(getDataBase(), "default_image");
    p.mouseHiddenArea = 1;
    p.mouseEvent = 1;
    p.mousePadCon = controller_.get();
    p.width = width;
    p.height = height;
    area->setPosition(UIVec4{box[0], box[1], 0, 0});
    area->setParent(item, false);
    area->setProperty(p);
}

void UIMenu::clearItems() {
    if (itemList_) {
        std::vector<UINode*> items;
        for (UINode* c = itemList_->getFirstChild(); c; c = c->getNextBrother()) items.push_back(c);
        getDataBase()->deleteNodes(items);
    }
    controller_->setCursor(0, 0);
    setScrollTop(0);
    controller_->clampScroll();
    dirty_ = 1;
}

void UIMenu::deleteItem(UINode* item) {
    if (!item) return;
    getDataBase()->deleteNode(item);
    dirty_ = 1;
}

UIMenuItem* UIMenu::getItem(std::int32_t n) {
    UINode* node = getItemNode(n);
    if (!node) return nullptr;
    UIMenuItem* item = node->asMenuItem();
    if (!item) gamediag::assertion("Src\\UI\\UIMenu", 1453, "UIMenu::getItem");
    return item;
}

UINode* UIMenu::getItemNode(std::int32_t n) {
    if (!itemList_ || n < 0) return nullptr;
    return itemList_->getChild(n);
}

std::int32_t UIMenu::getItemCount() const { return itemList_ ? std::int32_t(itemList_->getChildCount()) : 0; }

UINode* UIMenu::getCursorItemNode() { return getItemNode(getCursorIndex()); }

std::int32_t UIMenu::getItemIndex(const UINode* node) const {
    if (!itemList_) return -1;
    std::int32_t i = 0;
    for (UINode* c = itemList_->getFirstChild(); c; c = c->getNextBrother(), ++i)
        if (c == node) return i;
    return -1;
}

std::int32_t UIMenu::getCursorIndex() const { return controller_->getCursorY(); }

void UIMenu::setCursorIndex(std::int32_t row) {
    const std::int32_t before = controller_->getCursorY(), top = controller_->getScrollTop();
    controller_->setCursor(controller_->getCursorX(), row);
    if (controller_->getCursorY() != before || controller_->getScrollTop() != top) dirty_ = 1;
}

std::int32_t UIMenu::getScrollTop() const { return controller_->getScrollTop(); }

void UIMenu::setScrollTop(std::int32_t row) {
    const std::int32_t before = controller_->getScrollTop();
    controller_->setScrollTop(row);
    if (controller_->getScrollTop() != before) dirty_ = 1;
}

void UIMenu::setActive(bool on) {
    controller_->setFlag(kFlagActive, on, nullptr, true);
    if (!on) result_ = kResultNone;
    dirty_ = 1;
}

bool UIMenu::isActive() const { return controller_->isFlag(kFlagActive); }

void UIMenu::setMoveLabel(const char* label) {
    moveLabel_ = label ? label : "";
    resync();
}

void UIMenu::setMoveLabelStrID(std::uint32_t id) { setMoveLabel(TextData::getStr(id)); }

void UIMenu::setMouseArea(UINode* node, bool mouseEvent, std::uint32_t pad, const char* eventName) {
    UINode* found = node ? node->findNode("mouse_area") : nullptr;
    UIImage* area = found ? found->asImage() : nullptr;
    if (!area) return;
    UIImageProp p = area->getProperty();
    p.mouseEvent = mouseEvent ? 1 : 0;
    p.mouseAssignPad = pad;
    p.mouseEventName = eventName ? eventName : "";
    area->setProperty(p);
}

void UIMenu::clearMouseArea(UINode* node) { setMouseArea(node, false, 0, ""); }

void UIMenu::playAnim(UINode* node, const char* name) {
    if (!node || !name) return;
    UIPlayTraverser play(name);
    node->traverse(play);
}

void UIMenu::updateItemLayout() {
    dirty_ = 0;
    if (!itemList_) return;
    const std::int32_t S = controller_->getScrollTop(), V = prop_.dispLines;
    const std::int32_t cursorRow = controller_->getCursorY();
    const bool active = controller_->isFlag(kFlagActive);
    const bool cursorHidden = controller_->isFlag(kFlagCursorHidden);
    const float h = getItemHeight();
    std::int32_t i = 0;
    for (UINode* item = itemList_->getFirstChild(); item; item = item->getNextBrother(), ++i) {
        if (!item->asMenuItem()) gamediag::assertion("Src\\UI\\UIMenu", 852, "UIMenu::updateItemLayout");
        if (i < S || i >= S + V) {
            if (i == prevCursor_) {
                ItemActiveTraverser off(false);
                item->traverse(off);
            }
            item->setVisible(false);
            VisibleEmbedCursorTraverser hide(false, false);
            item->traverse(hide);
            continue;
        }
        item->setVisible(true);
        UIVec4 pos = item->getPosition();
        pos.y = h * float(i - S);
        item->setPosition(pos);
        // Rows whose cell cannot be chosen take the inactive looks.
        const bool off = !controller_->hasCells() || !controller_->isEnabled(0, i) || !controller_->isSelectable(0, i);
        const int normal = off ? UI_MENU_INACTIVE : UI_MENU_NORMAL;
        const int selected = off ? UI_MENU_INACTIVE_SELECTED : UI_MENU_SELECTED;
        const int decided = off ? UI_MENU_INACTIVE : UI_MENU_DECIDED;
        const bool cursorHere = i == cursorRow && !cursorHidden;
        if (prop_.autoChangeFont && item->asMenuItem())
            applyRowLook(item->asMenuItem(), cursorHere ? (active ? selected : decided) : normal);
        if (cursorHere) {
            ItemActiveTraverser look(active);
            item->traverse(look);
            VisibleEmbedCursorTraverser shown(true, !active);
            item->traverse(shown);
        } else {
            if (i == prevCursor_) {
                ItemActiveTraverser off(false);
                item->traverse(off);
            }
            VisibleEmbedCursorTraverser hide(false, false);
            item->traverse(hide);
        }
    }
    const std::int32_t count = getItemCount();
    if (count > V) {
        if (!moveLabel_.empty())
            controller_->setEnableText(kFlagScroll, 1, moveLabel_.c_str());
        else
            controller_->setEnableText(kFlagScroll, 1, TextData::getStr(kScrollLabelId));
        controller_->setFlag(kFlagScrolls, true, nullptr, true);
    } else {
        controller_->setFlag(kFlagScroll, false, nullptr, true);
        controller_->setFlag(kFlagScrolls, false, nullptr, true);
    }
    if (scrollBar_) {
        UIScrollBar::Property bar = scrollBar_->getScrollParam();
        bar.dispLines = std::uint32_t(std::max(V, 0));
        bar.totalLines = std::uint32_t(count);
        bar.selectLine = std::uint32_t(std::max(cursorRow, 0));
        bar.pageHead = std::uint32_t(std::max(S, 0));
        scrollBar_->setScrollParam(bar);
    }
    numberMouseAreas();
}

void UIMenu::applyRowLook(UIMenuItem* item, int look) {
    item->setLook(look);
    ChangeTextFontInfoTraverser recolour(item->getState(look));
    item->traverse(recolour);
}

void UIMenu::resync() {
    const std::int32_t count = getItemCount();
    if (count != controller_->getRows()) controller_->setup(1, count, moveLabel_.c_str(), false);
    if (scrollBarNode_) scrollBarNode_->setVisible(prop_.dispScrollBar || count > prop_.dispLines);
}

void UIMenu::numberMouseAreas() {
    if (!itemList_) return;
    std::int32_t i = 0;
    for (UINode* item = itemList_->getFirstChild(); item; item = item->getNextBrother(), ++i) {
        UINode* found = item->findNode("mouse_area");
        UIImage* area = found ? found->asImage() : nullptr;
        if (!area) continue;
        UIImageProp p = area->getProperty();
        p.mouseValueY = i;
        area->setProperty(p);
    }
}

void UIMenu::placeCursor() {
    if (!cursor_) return;
    UIVec4 pos = cursor_->getPosition();
    pos.y = getItemHeight() * float(controller_->getCursorY() - controller_->getScrollTop());
    cursor_->setPosition(pos);
    if (controller_->isFlag(kFlagCursorHidden)) {
        cursor_->setVisible(false);
        return;
    }
    const bool active = controller_->isFlag(kFlagActive);
    cursor_->setVisible(true);
    if (cursorActive_) cursorActive_->setVisible(active);
    if (cursorInactive_) cursorInactive_->setVisible(!active);
    ItemActiveTraverser look(active);
    cursor_->traverse(look);
}

void UIMenu::animate(float /*dt*/) {
    if (dirty_) updateItemLayout();
    resync();
    numberMouseAreas();
    placeCursor();
}

void UIMenu::handleInputs(float dt) {
    resync();
    prevCursor_ = controller_->getCursorY();
    result_ = controller_->animate(dt);
    if ((result_ == kResultDecided || result_ == kResultCancelled) && deactivateAfterResult_) {
        controller_->setFlag(kFlagActive, false, nullptr, true);
        dirty_ = 1;
    } else if (result_ == kResultMoved) {
        dirty_ = 1;
        playAnim(this, "on_move");
    }
}

// --- mouse --------------------------------------------------------------

bool UIMenu::isOwnMouseArea(UINode* node) const {
    if (!node || node->getDataBase() != getDataBase() || !isInputEnabled() || !isActive()) return false;
    if (!node->asImage() || node->getName() != "mouse_area") return false;
    UINode* item = node->getParent();
    return item && item->asMenuItem() && itemList_ && item->getParent() == itemList_;
}

bool UIMenu::onMouseOver(UINode* node, const char* /*name*/, std::int32_t /*x*/, std::int32_t y) {
    if (!isOwnMouseArea(node)) return false;
    if (controller_->isUpdatedThisFrame()) controller_->setPendingCursor(-1, y);
    return true;
}

bool UIMenu::onMouseClick(UINode* node, const char* /*name*/, std::int32_t /*x*/, std::int32_t /*y*/) {
    if (!isOwnMouseArea(node)) return false;
    if (controller_->isUpdatedThisFrame() && controller_->isFlag(kFlagDecide))
        controller_->requestMouseDecide();
    return true;
}
