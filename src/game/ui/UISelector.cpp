#include "game/ui/UISelector.h"

#include <tinyxml2.h>

#include <algorithm>
#include <string_view>

#include "game/data/GameDiag.h"
#include "game/data/PadConStrID.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/JText.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"
#include "game/ui/UIXmlAttr.h"

namespace {

constexpr int kSelectorFlagActive = 0;

// x mod n for the repeated grid; cursors are never negative but stay safe.
std::int32_t wrap(std::int32_t x, std::int32_t n) {
    const std::int32_t r = x % n;
    return r < 0 ? r + n : r;
}

}  // namespace

// --- selector ----------------------------------------------------------------

UISelector::UISelector(UIDataBase* database) : UINode(database), pad_(std::make_unique<PadConStrID>()) {}

UISelector::~UISelector() = default;

UINode* UISelector::create(UIDataBase* database) {
    auto* node = new UISelector(database);
    database->addNode(node);
    return node;
}

std::int32_t UISelector::longest() const {
    std::size_t m = 0;
    for (const auto& list : grid_) m = std::max(m, list.size());
    return std::int32_t(m);
}

UINode* UISelector::getOption(std::int32_t column, std::int32_t row) const {
    if (column < 0 || row < 0 || std::size_t(column) >= grid_.size()) return nullptr;
    const auto& list = grid_[std::size_t(column)];
    return std::size_t(row) < list.size() ? list[std::size_t(row)] : nullptr;
}

UINode* UISelector::getSelectNode() const {
    std::int32_t x = pad_->getCursorX(), y = pad_->getCursorY();
    if (repeatX_ >= 2) x = wrap(x, lists());
    if (repeatY_ >= 2) y = wrap(y, std::max<std::int32_t>(1, longest()));
    return getOption(x, y);
}

void UISelector::applyCells() {
    const std::int32_t L = lists(), M = std::max<std::int32_t>(1, longest());
    for (std::int32_t x = 0; x < pad_->getColumns(); ++x)
        for (std::int32_t y = 0; y < pad_->getRows(); ++y) {
            if (getOption(repeatX_ >= 2 ? wrap(x, L) : x, repeatY_ >= 2 ? wrap(y, M) : y))
                pad_->enableCell(x, y);
            else
                pad_->disableCell(x, y);
        }
}

void UISelector::resizeGrid() {
    const std::int32_t L = lists(), M = std::max<std::int32_t>(1, longest());
    pad_->setButtonPairStrID(std::int32_t(repeatX_) * L, std::int32_t(repeatY_) * M, kMoveLabelId);
    applyCells();
}

void UISelector::parse(UIDataBase* database, const tinyxml2::XMLElement* element) {
    UINode::parse(database, element);
    grid_.clear();
    UINode* from = getParent();
    for (const tinyxml2::XMLElement* l = element->FirstChildElement("option_list"); l;
         l = l->NextSiblingElement("option_list")) {
        std::vector<UINode*> list;
        for (const tinyxml2::XMLElement* o = l->FirstChildElement(); o; o = o->NextSiblingElement()) {
            if (std::string_view(o->Name()) != "option") continue;
            const char* path = o->Attribute("node");
            list.push_back(path && *path && from ? from->findNode(path) : nullptr);
        }
        grid_.push_back(std::move(list));
    }
    const std::int32_t C = std::int32_t(grid_.size()), R = longest();
    pad_->setButtonPairStrID(C, R, kMoveLabelId);
    for (std::int32_t x = 0; x < C; ++x)
        for (std::int32_t y = 0; y < R; ++y) {
            UINode* option = getOption(x, y);
            if (!option) {
                pad_->disableCell(x, y);
                continue;
            }
            pad_->enableCell(x, y);
            if (UIImage* area = UI_findImage(option, "mosue_event")) {
                UIImageProp p = area->getProperty();
                p.mouseEvent = 1;
                area->setProperty(p);
                area->setMouseValue(x, y, pad_.get());
            }
        }
}

void UISelector::initClone(const UINode* source) {
    copy(source);
    if (const auto* from = const_cast<UINode*>(source)->asSelector()) grid_ = from->grid_;
}

void UISelector::forgetDeletedNodes() {
    bool changed = false;
    for (auto& list : grid_)
        for (UINode*& option : list)
            if (option && option->hasFlag(UI_NODE_FLAG_DELETE)) option = nullptr, changed = true;
    if (changed) applyCells();
}

void UISelector::handleInputs(float dt) {
    const std::int32_t px = pad_->getPendingX(), py = pad_->getPendingY();
    if (px != -1 || py != -1) {
        const std::int32_t L = grid_.size() >= 2 ? std::int32_t(grid_.size()) : 1;
        const std::int32_t M = std::max<std::int32_t>(1, longest());
        const std::int32_t cx = pad_->getCursorX(), cy = pad_->getCursorY();
        pad_->setPendingCursor(px != -1 ? px + (cx - wrap(cx, L)) : -1, py != -1 ? py + (cy - wrap(cy, M)) : -1);
    }
    result_ = pad_->animate(dt);
}

void UISelector::animate(float /*dt*/) {
    UINode* now = getSelectNode();
    if (result_ == 0) UIMenu::playAnim(now, "on_ok");
    if (result_ == 1) UIMenu::playAnim(now, "on_cancel");
    const std::int32_t cx = pad_->getCursorX(), cy = pad_->getCursorY();
    if (!refresh_ && cx == selectedColumn_ && cy == selectedRow_) return;
    UIMenu::playAnim(getOption(selectedColumn_, selectedRow_), "on_unselect");
    UIMenu::playAnim(now, "on_select");
    selectedColumn_ = repeatX_ >= 2 ? wrap(cx, lists()) : cx;
    selectedRow_ = repeatY_ >= 2 ? wrap(cy, std::max<std::int32_t>(1, longest())) : cy;
    refresh_ = 0;
}

void UISelector::setInputEnable(bool on) {
    pad_->setEnableStrID(kSelectorFlagActive, on ? 1 : 0, PadConStrID::kNoStrID);
    if (on) {
        pad_->setEnableText(kSelectorFlagActive, 1, "dummy");
        UIMenu::playAnim(getSelectNode(), "on_select");
    } else {
        result_ = -1;
        UIMenu::playAnim(getSelectNode(), "on_disable_input");
    }
}

void UISelector::reselect() {
    pad_->setEnableText(kSelectorFlagActive, 1, "dummy");
    UIMenu::playAnim(getSelectNode(), "on_select");
}

bool UISelector::isInputEnable() const { return pad_->isFlag(kSelectorFlagActive); }

void UISelector::setRepeatX(std::int32_t n) {
    repeatX_ = n < 2 ? 1u : std::uint32_t(n);
    resizeGrid();
    pad_->setPageWidth(lists());
}

void UISelector::setRepeatY(std::int32_t n) {
    repeatY_ = n < 2 ? 1u : std::uint32_t(n);
    resizeGrid();
    pad_->setVisibleRows(std::max<std::int32_t>(1, longest()));
}

void UISelector::dump(const std::string& indent) {
    gamediag::print("%s<selector %p name=%s>\n", indent.c_str(), static_cast<void*>(this), getName().c_str());
    for (const auto& list : grid_) {
        gamediag::print("%s\t<option_list>\n", indent.c_str());
        for (const UINode* o : list)
            gamediag::print("%s\t\t<option node=\"%s\">\n", indent.c_str(), o ? o->getName().c_str() : "none");
    }
    gamediag::print("\n");
}

// --- text slider -------------------------------------------------------------

UINode* UITextSlider::create(UIDataBase* database) {
    auto* node = new UITextSlider(database);
    database->addNode(node);
    return node;
}

void UITextSlider::copy(const UINode* source) {
    UINode::copy(source);
    if (const auto* from = const_cast<UINode*>(source)->asTextSlider()) param_ = from->param_;
}

void UITextSlider::parse(UIDataBase* database, const tinyxml2::XMLElement* element) {
    UINode::parse(database, element);
    uixml::readFloat(element, "slide_area_width", param_.slideAreaWidth);
    uixml::readFloat(element, "step00_wait_time", param_.firstWait);
    uixml::readFloat(element, "step01_sliding_speed", param_.speed);
    uixml::readFloat(element, "step02_wait_time", param_.secondWait);
    uixml::readFloat(element, "step03_fade_out_time", param_.fadeOut);
    uixml::readFloat(element, "step04_fade_in_time", param_.fadeIn);
}

void UITextSlider::animate(float dt) {
    UINode* first = getFirstChild();
    UIText* text = first ? first->asText() : nullptr;
    if (!text || !text->getJText()) return;
    const float W = text->getJText()->getWidth();
    if (W != lastWidth_) {
        step_ = 0, timer_ = 0;
        text->setTransformElement(0, 0.0f);
        text->setColorChannel(3, 255);
    }
    lastWidth_ = W;
    const float A = param_.slideAreaWidth;
    if (!(A > 0 && A <= W)) return;
    auto alpha = [](float v) { return std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    switch (step_) {
        case 0:
            if (timer_ >= param_.firstWait) step_ = 1, timer_ = 0;
            break;
        case 1: {
            const float O = std::max(0.0f, W - A);
            float offset = dt * param_.speed - text->getPosition().x;
            if (O < offset) step_ = 2, timer_ = 0, offset = O;
            text->setTransformElement(0, -offset);
            break;
        }
        case 2:
            if (timer_ >= param_.secondWait) step_ = 3, timer_ = 0;
            break;
        case 3:
            text->setColorChannel(3, alpha(param_.fadeOut > 0 ? 1.0f - timer_ / param_.fadeOut : 0.0f));
            if (timer_ >= param_.fadeOut) {
                step_ = 4, timer_ = 0;
                text->setTransformElement(0, 0.0f);
            }
            break;
        case 4:
            text->setColorChannel(3, alpha(param_.fadeIn > 0 ? timer_ / param_.fadeIn : 1.0f));
            if (timer_ >= param_.fadeIn) step_ = 0, timer_ = 0;
            break;
        default:
            step_ = 0, timer_ = 0;
            break;
    }
    timer_ += dt;
}
