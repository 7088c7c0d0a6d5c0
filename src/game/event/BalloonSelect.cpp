#include "game/event/BalloonSelect.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Assert.h"
#include "game/app/mode/GameModeUtil.h"
#include "game/event/BalloonChoiceText.h"
#include "game/data/PadConStrID.h"
#include "game/data/TextData.h"
#include "game/ui/JText.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UINode.h"
#include "game/ui/UINodeFactory.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

namespace {

constexpr std::uint32_t kBalloonSelectPresets[2][BalloonSelect::kPresetLength] = {
    {0x300001, 0x300002},
    {0x300003, 0x300004, 0x300005, 0x300006},
};
constexpr float kBalloonSelectMinWidth = 200.0f;
constexpr float kBalloonSelectTextMargin = 100.0f;
constexpr std::uint32_t kBalloonSelectLogViewerType = 27;

const BalloonSelect::Services g_balloonSelectNoServices{};
const BalloonSelect::Services* g_balloonSelectServices = nullptr;

const BalloonSelect::Services& balloonSelectServices() {
    return g_balloonSelectServices ? *g_balloonSelectServices : g_balloonSelectNoServices;
}

// The menu layout: one menu of the style with the two fade animations.
std::string balloonSelectLayout(const char* style, std::int32_t lines, float width) {
    char text[768];
    std::snprintf(text, sizeof text,
                  "<root><menu name=\"menu\" style=\"%s\" disp_lines=\"%d\" size_w=\"%g\"/>"
                  "<anim_ctrl name=\"__uimenu_fade_in\"><bind_node node=\"menu\" anim=\"common_fade_in\"/>"
                  "</anim_ctrl><anim_ctrl name=\"__uimenu_fade_out\"><bind_node node=\"menu\" "
                  "anim=\"common_fade_out\"/></anim_ctrl></root>",
                  style, int(std::max(lines, 1)), double(width));
    return text;
}

}  // namespace

void BalloonSelect::setServices(const Services* services) { g_balloonSelectServices = services; }

BalloonSelect::BalloonSelect(std::uint32_t positionType) : positionType_(positionType) {
    lines_.reserve(32);
    values_.reserve(32);
}

BalloonSelect::~BalloonSelect() {
    menu_ = nullptr;
    db_.reset();
    const Services& s = balloonSelectServices();
    if (s.setFieldCameraChoiceFlag) s.setFieldCameraChoiceFlag(true);
}

void BalloonSelect::initialize() {
    visibleLines_ = maxVisibleLines_;
    state_ = kStateOpening;
    result_ = -1;
    cancelled_ = 0;
    cancelValue_ = 0;
    presetId_ = -1;
}

void BalloonSelect::resetLines(bool clear) {
    if (clear) {
        lines_.clear();
        values_.clear();
    }
}

void BalloonSelect::setBalloonSelect(const std::vector<std::uint32_t>& ids, std::uint32_t messageId, bool clear) {
    setBalloonSelect(ids, std::string(TextData::getStr(messageId)), clear);
}

void BalloonSelect::setBalloonSelect(const std::vector<std::uint32_t>& ids, const std::string& message, bool clear) {
    resetLines(clear);
    BalloonChoiceText::appendIdTexts(lines_, ids);
    initialize();
    setMessage(message);
}

void BalloonSelect::setBalloonSelect(const std::vector<std::string>& texts, const std::string& message, bool clear) {
    resetLines(clear);
    lines_.insert(lines_.end(), texts.begin(), texts.end());
    initialize();
    setMessage(message);
}

void BalloonSelect::setBalloonSelectIdList(const std::int32_t* ids, std::uint32_t messageId, bool clear) {
    setBalloonSelect(BalloonChoiceText::idsUntilEnd(ids), messageId, clear);
}

void BalloonSelect::setBalloonSelect(const char* const* texts, std::int32_t presetId, const std::string& message,
                                     bool clear) {
    resetLines(clear);
    BalloonChoiceText::appendTexts(lines_, texts);
    initialize();
    presetId_ = presetId;
    setMessage(message);
}

std::vector<std::uint32_t> BalloonSelect::getPresetIds(std::uint32_t preset) {
    std::vector<std::uint32_t> ids;
    if (preset > 1) return ids;
    for (std::uint32_t id : kBalloonSelectPresets[preset]) {
        if (id == 0) break;
        ids.push_back(id);
    }
    return ids;
}

void BalloonSelect::setBalloonSelectPreset(std::uint32_t preset, std::uint32_t messageId, bool clear) {
    setBalloonSelect(getPresetIds(preset), messageId, clear);
}

void BalloonSelect::setBalloonSelectPreset(std::uint32_t preset, const std::string& message, bool clear) {
    presetNumber_ = preset;
    setBalloonSelect(getPresetIds(preset), message, clear);
}

float BalloonSelect::measureWidth() const {
    float widest = 0.0f;
    for (const std::string& line : lines_) {
        JText t(0);
        t.setText(line);
        widest = std::max(widest, t.getWidth());
    }
    return std::max(widest + kBalloonSelectTextMargin, kBalloonSelectMinWidth);
}

void BalloonSelect::placeMenu() {
    if (!menu_) return;
    const float w = menu_->getWindowWidth();
    const float h = menu_->getWindowHeight();
    UIVec4 p = menu_->getPosition();
    switch (positionType_) {
        case 0:
            p.x = 72.0f;
            p.y = 360.0f - h / 2.0f;
            break;
        case 1:
            p.x = 1248.0f - w;
            p.y = 360.0f - h / 2.0f;
            break;
        case 2:
            p.x = 930.0f + w > 1248.0f ? 1248.0f - w : 930.0f;
            p.y = 380.0f - float(visibleLines_ - 2) * 30.0f;
            break;
        default:
            return;
    }
    menu_->setPosition(p);
    if (positionType_ == 2) fadeIn();
}

void BalloonSelect::setMessage(const std::string& message) {
    message_ = message;
    visibleLines_ = std::min(visibleLines_, getLineCount());
    menu_ = nullptr;
    db_ = std::make_unique<UIDataBase>();
    const char* style = style_ <= 2 ? kStyleNames[style_] : "";
    const std::string layout = balloonSelectLayout(style, visibleLines_, measureWidth());
    if (db_->loadText(layout.data(), layout.size(), "BalloonSelect") && db_->getRoot())
        menu_ = UI_findMenu(db_->getRoot(), "menu");
    placeMenu();
    if (menu_) {
        for (const std::string& line : lines_) {
            UINode* content = UI_createNode(db_.get(), UI_TEXT);
            content->setName("text");
            if (UIText* text = content->asText()) text->setText(line.c_str());
            menu_->addItem(content);
        }
        menu_->setMoveLabel(message_.c_str());
    }
    dirty_ = 1;
    if (!menu_) return;
    if (PadConStrID* pad = menu_->getController()) pad->setEnableStrID(2, cancelAllowed_, kCancelLabel);
}

void BalloonSelect::setBalloonSelectLineData(std::int32_t index, std::uint32_t stringId) {
    setBalloonSelectLineData(index, std::string(TextData::getStr(stringId)));
}

void BalloonSelect::setBalloonSelectLineData(std::int32_t index, const std::string& text) {
    if (index < 0 || index >= getLineCount()) {
        vexa::ReportAssertion(__FILE__, __LINE__, "BalloonSelect::setBalloonSelectLineData");
        return;
    }
    lines_[std::size_t(index)] = text;
    if (!menu_) return;
    UIMenuProp prop = menu_->getProperty();
    prop.width = measureWidth();
    menu_->setProperty(prop);
    if (UINode* item = menu_->getItemNode(index))
        if (UINode* node = item->findNode("text"))
            if (UIText* t = node->asText()) t->setText(text.c_str());
}

std::string BalloonSelect::getBalloonSelectLineData(std::int32_t index) const {
    if (index < 0 || index >= getLineCount()) {
        vexa::ReportAssertion(__FILE__, __LINE__, "BalloonSelect::getBalloonSelectLineData");
        return {};
    }
    return lines_[std::size_t(index)];
}

std::int32_t BalloonSelect::getBalloonSelectLineValueData(std::int32_t index) const {
    if (index < 0 || index >= std::int32_t(values_.size())) {
        vexa::ReportAssertion(__FILE__, __LINE__, "BalloonSelect::getBalloonSelectLineValueData");
        return -1;
    }
    return std::int32_t(values_[std::size_t(index)]);
}

void BalloonSelect::setBalloonSelectLineValueData(const std::vector<std::uint32_t>& values) { values_ = values; }

void BalloonSelect::setBalloonSelectLineValueData(std::int32_t index, std::uint32_t value) {
    if (index >= 0 && index < std::int32_t(values_.size())) values_[std::size_t(index)] = value;
}

void BalloonSelect::setBalloonSelectLineValueData(const std::uint32_t* values, std::int32_t count) {
    values_.assign(values, values + std::max(count, 0));
}

std::int32_t BalloonSelect::getCursor() const { return menu_ ? menu_->getCursorIndex() : 0; }

std::int32_t BalloonSelect::getCursorValue() const {
    const std::int32_t cursor = getCursor();
    if (cursor >= 0 && cursor < std::int32_t(values_.size())) return std::int32_t(values_[std::size_t(cursor)]);
    return cursor;
}

void BalloonSelect::setCursor(std::int32_t line) {
    if (!menu_) return;
    menu_->setCursorIndex(line);
    if (PadConStrID* pad = menu_->getController()) pad->clampScroll();
}

void BalloonSelect::setCursorByValue(std::uint32_t value) {
    for (std::size_t i = 0; i < values_.size(); ++i) {
        if (values_[i] == value) {
            setCursor(std::int32_t(i));
            return;
        }
    }
}

void BalloonSelect::enableLine(std::int32_t line) {
    if (PadConStrID* pad = getMenu()) pad->enableCell(0, line);
    dirty_ = 1;
}

void BalloonSelect::disableLine(std::int32_t line) {
    if (PadConStrID* pad = getMenu()) pad->disableCell(0, line);
    dirty_ = 1;
}

void BalloonSelect::setPadButton(std::int32_t button, bool on, std::uint32_t labelId) {
    if (PadConStrID* pad = getMenu()) pad->setEnableStrID(button, on ? 1 : 0, labelId);
}

void BalloonSelect::setPadButton(std::int32_t button, bool on, const std::string& label) {
    if (PadConStrID* pad = getMenu()) pad->setEnableText(button, on ? 1 : 0, label.c_str());
}

void BalloonSelect::setAssistButton(bool on, std::uint32_t labelId) {
    cancelAllowed_ = on ? 1 : 0;
    setPadButton(2, on, labelId);
}

void BalloonSelect::setAssistButton(bool on, const std::string& label) {
    cancelAllowed_ = on ? 1 : 0;
    setPadButton(2, on, label);
}

void BalloonSelect::fadeIn() {
    UINode* root = db_ ? db_->getRoot() : nullptr;
    if (!root) return;
    if (UIAnimCtrl* out = UI_findAnimCtrl(root, "__uimenu_fade_out")) out->stop();
    if (UIAnimCtrl* in = UI_findAnimCtrl(root, "__uimenu_fade_in")) {
        in->rewind();
        in->play(false);
    }
    fadingIn_ = 1;
    pointerPending_ = 1;
}

void BalloonSelect::fadeOut() {
    UINode* root = db_ ? db_->getRoot() : nullptr;
    if (!root) return;
    if (UIAnimCtrl* in = UI_findAnimCtrl(root, "__uimenu_fade_in")) in->stop();
    if (UIAnimCtrl* out = UI_findAnimCtrl(root, "__uimenu_fade_out")) {
        out->rewind();
        out->play(false);
    }
    fadingIn_ = 0;
}

bool BalloonSelect::isFading() const {
    UINode* root = db_ ? db_->getRoot() : nullptr;
    if (!root) return false;
    UIAnimCtrl* in = UI_findAnimCtrl(root, "__uimenu_fade_in");
    UIAnimCtrl* out = UI_findAnimCtrl(root, "__uimenu_fade_out");
    return (in && in->isPlaying()) || (out && out->isPlaying());
}

void BalloonSelect::setVisible(bool on) {
    if (on && !visible_) pointerPending_ = 1;
    visible_ = on ? 1 : 0;
    if (on && db_) db_->updateTransforms(true);
}

void BalloonSelect::setEnable(bool on) {
    if (on && !enabled_) pointerPending_ = 1;
    enabled_ = on ? 1 : 0;
    if (!on) clearResult();
    if (on && state_ == kStateDone) state_ = kStateOpen;
    if (menu_) menu_->setActive(on);
    dirty_ = 1;
}

void BalloonSelect::clearResult() {
    result_ = -1;
    if (menu_) menu_->clearInputResult();
}

void BalloonSelect::setStyle(std::uint32_t style) {
    if (style > 2) {
        vexa::ReportAssertion(__FILE__, __LINE__, "BalloonSelect::setStyle");
        return;
    }
    style_ = style;
}

void BalloonSelect::setPos(const float position[4]) {
    positionType_ = 0xFFFFFFFFu;
    if (menu_) menu_->setPosition(UIVec4{position[0], position[1], position[2], position[3]});
}

void BalloonSelect::getPos(float out[4]) const {
    const UIVec4 p = menu_ ? menu_->getPosition() : UIVec4{};
    out[0] = p.x, out[1] = p.y, out[2] = p.z, out[3] = p.w;
}

void BalloonSelect::getSize(float out[4]) const {
    out[0] = menu_ ? menu_->getWindowWidth() : 0.0f;
    out[1] = menu_ ? menu_->getWindowHeight() : 0.0f;
    out[2] = 0.0f;
    out[3] = 1.0f;
}

void BalloonSelect::clampToScreen() {
    if (!menu_) return;
    float p[4], size[4];
    getPos(p);
    getSize(size);
    p[0] = std::min(std::max(32.0f, p[0]), 1248.0f - size[0]);
    p[1] = std::min(std::max(18.0f, p[1]), 702.0f - size[1]);
    menu_->setPosition(UIVec4{p[0], p[1], p[2], p[3]});
}

PadConStrID* BalloonSelect::getMenu() const { return menu_ ? menu_->getController() : nullptr; }

void BalloonSelect::movePointer() {
    if (!pointerPending_ || !menu_) return;
    const Services& s = balloonSelectServices();
    float p[4];
    getPos(p);
    if (s.placeMouseCursor && s.placeMouseCursor(p[0] + 5.0f, p[1] + 5.0f)) pointerPending_ = 0;
}

void BalloonSelect::animate(float dt) {
    if (!visible_ || lines_.empty()) return;
    if (db_) db_->animate(dt);
    if (state_ == kStateOpening) state_ = kStateOpen;
    if (state_ == kStateOpen) {
        const Services& s = balloonSelectServices();
        if (s.setFieldCameraChoiceFlag) s.setFieldCameraChoiceFlag(false);
        if (result_ == 0) {
            state_ = kStateDone;
        } else if (result_ == 1) {
            cancelled_ = 1;
            state_ = kStateDone;
        }
    }
    dirty_ = 0;
}

void BalloonSelect::handleInputs(float dt) {
    if (!visible_ || lines_.empty() || !enabled_) return;
    movePointer();
    if (!menu_) {
        vexa::ReportAssertion(__FILE__, __LINE__, "BalloonSelect::handleInputs");
        return;
    }
    if (PadConStrID* pad = menu_->getController()) {
        if (state_ == kStateOpen)
            pad->setEnableText(32, 1, "");
        else if (!keepCancelHelp_)
            pad->setEnableText(32, 0, "");
    }
    // The message-log viewer over the choice takes the input.
    if (GameModeUtil::findGameMode(kBalloonSelectLogViewerType)) return;
    db_->handleInputs(dt);
    result_ = menu_->getInputResult();
    if (result_ == 2) dirty_ = 1;
}

void BalloonSelect::render() {
    if (menu_ && visible_ && !lines_.empty()) db_->render(false, false);
}
