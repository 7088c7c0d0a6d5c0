#include "game/ui/UIScrollBar.h"

#include <tinyxml2.h>

#include <cstdlib>

#include "game/data/GameDiag.h"
#include "game/ui/UICommonStyleMgr.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIScrollBarMath.h"
#include "game/ui/UIStyle.h"
#include "game/ui/UITraversers.h"
#include "game/ui/UIXmlAttr.h"

using uixml::attr;

namespace {

void scrollBarReadU32(const tinyxml2::XMLElement* e, const char* name, std::uint32_t& out) {
    if (const char* v = attr(e, name)) out = std::uint32_t(std::strtoul(v, nullptr, 10));
}

// Counts and lengths come from layout files: they are kept where the knob
// arithmetic's products fit in 32 bits (a track of 16384 units over 65536
// lines is far beyond any screen).
constexpr std::int32_t kMaxTrack = 1 << 14;
constexpr std::uint32_t kMaxLines = 1u << 16;

std::int32_t trackUnits(float v) {
    if (!(v > -float(kMaxTrack))) return v != v ? 0 : -kMaxTrack;
    return v < float(kMaxTrack) ? std::int32_t(v) : kMaxTrack;
}

std::int32_t lines(std::uint32_t v) { return std::int32_t(v < kMaxLines ? v : kMaxLines); }

}  // namespace

UINode* UIScrollBar::create(UIDataBase* database) {
    auto* node = new UIScrollBar(database);
    database->addNode(node);
    return node;
}

void UIScrollBar::Property::parse(Property& p, UIDataBase* db, const tinyxml2::XMLElement* e) {
    if (const char* v = attr(e, "style")) {
        UIStyleScrollBar* style = UI_getStyleScrollBar(db, v);
        if (style)
            p.style = style;
        else
            UI_warning(__FILE__, __LINE__, __func__,
                       "scroll-bar\x82\xCC" "style\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
                       "(style=%s)\n",
                       v);
    }
    if (!p.style) p.style = UI_getStyleScrollBar(db, "default_scroll_bar");
    if (!p.style) gamediag::assertion(__FILE__, __LINE__, "UIScrollBar::Property::parse");
    uixml::readFloat(e, "size_h", p.length);
    scrollBarReadU32(e, "disp_lines", p.dispLines);
    scrollBarReadU32(e, "total_lines", p.totalLines);
    scrollBarReadU32(e, "select_lines", p.selectLine);
    scrollBarReadU32(e, "select_page_head", p.pageHead);
}

void UIScrollBar::copy(const UINode* source) {
    UINode::copy(source);
    if (const auto* bar = const_cast<UINode*>(source)->asScrollBar()) prop_ = bar->prop_;
}

void UIScrollBar::initClone(const UINode* source) {
    UINode::initClone(source);
    bindParts();
    if (const auto* bar = const_cast<UINode*>(source)->asScrollBar()) {
        knobExtra_ = bar->knobExtra_;
    } else {
        gamediag::print("UIScrollBar::initClone: the source is not a scroll bar\n");
    }
    update();
}

void UIScrollBar::parse(UIDataBase* database, const tinyxml2::XMLElement* element) {
    UINode::parse(database, element);
    Property::parse(prop_, database, element);
    if (prop_.style && !prop_.style->templateXml.empty()) database->load(prop_.style->templateXml.c_str(), this);
    UIFlagSetTraverser composite(UI_NODE_FLAG_IN_COMPOSITE, true, this);
    traverse(composite);
    bindParts();
    update();
}

void UIScrollBar::bindParts() {
    top_ = findNode("__uiscrollbar_top");
    UINode* b = findNode("_base");
    UINode* s = findNode("_slider");
    base_ = b ? b->asImage() : nullptr;
    slider_ = s ? s->asImage() : nullptr;
    // Without both images there is nothing to measure (the template is
    // broken); the knob then keeps the track's length.
    knobExtra_ = base_ && slider_ ? slider_->getProperty().height - base_->getProperty().height : 0.0f;
}

void UIScrollBar::setScrollParam(const Property& block) {
    prop_ = block;
    update();
}

void UIScrollBar::update() {
    if (!base_ || !slider_) return;
    if (base_->getProperty().height != prop_.length) {
        UIImageProp p = base_->getProperty();
        p.height = prop_.length;
        base_->setProperty(p);
    }
    const std::int32_t track = trackUnits(knobExtra_ + prop_.length);
    const UIImageProp& sp = slider_->getProperty();
    std::int32_t minimum = 0;
    if (sp.style) {
        const float* margin = sp.style->getEdgeMargin(0);
        minimum = trackUnits(margin[1] + margin[3]);
    }
    const bool stretch = prop_.style && prop_.style->stretchKnob;
    if (!stretch && sp.style) {
        UIImageProp p = sp;
        p.height = sp.style->getUVWH(std::uint32_t(sp.imageNo < 0 ? 0 : sp.imageNo))[3];
        slider_->setProperty(p);
        minimum = trackUnits(p.height);
    }
    UIScrollState s;
    UIScrollBarMath::setupWithFlag(s, trackUnits(prop_.length), 0, track, lines(prop_.totalLines),
                                   lines(prop_.dispLines), minimum, stretch);
    s.topLine = lines(prop_.pageHead);
    UIScrollBarMath::updatePosition(s, lines(prop_.selectLine));
    UIVec4 pos = slider_->getPosition();
    pos.y = float(s.handlePos);
    slider_->setPosition(pos);
    if (slider_->getProperty().height != float(s.handleSize)) {
        UIImageProp p = slider_->getProperty();
        p.height = float(s.handleSize);
        slider_->setProperty(p);
    }
}
