#include "game/ui/ButtonHelp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/input/QVInputManager.h"
#include "framework/multilang/MLSetting.h"
#include "game/app/mode/UtilMode.h"
#include "game/data/GameDiag.h"
#include "game/input/KeyAssignManager.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/JText.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

using brisal::QVInputManager;

namespace {

constexpr float kEpsilon = 1.1920929e-5f;

std::string helpKeyTag(std::int32_t code) {
    if (code < 0 || code > 105) return {};
    char text[16];
    std::snprintf(text, sizeof text, "<PCKEY%03d>", int(code));
    return text;
}

std::string mouseTag(std::int32_t code) {
    if (code < 0 || code > 4) return {};
    char text[16];
    std::snprintf(text, sizeof text, "<PCKEY%03d>", int(120 + code));
    return text;
}

bool multiByte(const char* text) { return text && static_cast<unsigned char>(text[0]) >= 0x80; }

// Buttons 1 and 2 trade places while decide is not the circle button.
int swapDecide(int n) {
    if (QVInputManager::isCircleDecide()) return n;
    return n == 1 ? 2 : n == 2 ? 1 : n;
}

std::string icon(int n, const char* pad) {
    if (QVInputManager::isPadConnected()) return pad;
    const int m = swapDecide(n);
    const std::int32_t mouse = QVInputManager::getModeMouseCode(m);
    if (mouse != QVInputManager::kMouseNone) return mouseTag(mouse);
    const std::int32_t key = QVInputManager::getModeKeyboardCode(m);
    if (key != QVInputManager::kKeyboardNone) return helpKeyTag(key);
    return pad;
}

std::string stickIcon(int stick, const char* pad) {
    if (QVInputManager::isPadConnected()) return pad;
    std::int32_t codes[4];
    if (stick == 0)
        QVInputManager::getLeftStickKeyboardCodes(codes);
    else
        QVInputManager::getRightStickKeyboardCodes(codes);
    std::string out;
    for (std::int32_t c : codes)
        if (c != QVInputManager::kKeyboardNone) out += helpKeyTag(c);
    return out.empty() ? pad : out;
}

}  // namespace

// --- labels and the line -------------------------------------------------

std::string ButtonHelp::getButtonStr(int n) {
    const char* first = QVInputManager::getBtnStr(n);
    switch (MLSetting::getLangType()) {
        case 1:
        case 3:
        case 5: {
            if (multiByte(first)) return first;
            const char* second = QVInputManager::getDoubleStr(n);
            return multiByte(second) ? second : "";
        }
        case 2:
        case 4:
        case 6:
            return first ? first : "";
        default:
            gamediag::assertion("Src\\ButtonHelp", __LINE__, "ButtonHelp::getButtonStr");
            return {};
    }
}

std::string ButtonHelp::getStickStr(int n) {
    const char* label = QVInputManager::getStickStr(n);
    switch (MLSetting::getLangType()) {
        case 1:
        case 3:
        case 5:
            return multiByte(label) ? label : "";
        case 2:
        case 4:
        case 6:
            return label ? label : "";
        default:
            gamediag::assertion("Src\\ButtonHelp", __LINE__, "ButtonHelp::getStickStr");
            return {};
    }
}

void ButtonHelp::buildPadEntries(std::string out[kPadSlots]) {
    std::string L[16];
    for (int n = 0; n < 16; ++n) L[n] = getButtonStr(n);
    const bool circle = QVInputManager::isCircleDecide();
    const std::string& A = circle ? L[1] : L[2];
    const std::string& B = circle ? L[2] : L[1];
    auto has = [&](int n) { return !L[n].empty(); };
    for (int i = 0; i < kPadSlots; ++i) out[i].clear();

    const bool s0 = has(12) && has(13) && has(14) && has(15) && L[12] == L[14] && L[12] == L[15];
    if (s0) out[0] = icon(12, "<IM10>") + icon(13, "") + icon(14, "") + icon(15, "") + L[12];
    const bool s1 = !s0 && has(14) && has(15) && L[14] == L[15];
    if (s1) out[1] = icon(14, "<IM09>") + icon(15, "") + L[14];
    if (!s0 && !s1 && has(14)) out[2] = icon(14, "<IM24>") + L[14];
    if (!s0 && !s1 && has(15)) out[3] = icon(15, "<IM25>") + L[15];
    if (!s0 && has(12) && has(13)) out[4] = icon(12, "<IM08>") + icon(13, "") + L[12];
    const std::string stick0 = getStickStr(0), stick1 = getStickStr(1);
    if (!stick0.empty()) out[5] = stickIcon(0, "<IM26>") + stick0;
    if (!stick1.empty()) out[6] = stickIcon(1, "<IM27>") + stick1;
    if (has(4) && has(7) && L[4] == L[7]) {
        out[7] = icon(4, "<IM11>") + icon(7, "<IM15>") + L[4];
    } else {
        if (has(4)) out[8] = icon(4, "<IM11>") + L[4];
        if (has(7)) out[9] = icon(7, "<IM15>") + L[7];
    }
    if (has(5) && has(8) && L[5] == L[8]) {
        out[10] = icon(5, "<IM14>") + icon(8, "<IM18>") + L[5];
    } else {
        if (has(5)) out[11] = icon(5, "<IM14>") + L[5];
        if (has(8)) out[12] = icon(8, "<IM18>") + L[8];
    }
    if (has(6)) out[13] = icon(6, "<IM28>") + L[6];
    if (has(9)) out[14] = icon(9, "<IM29>") + L[9];
    if (has(10) && L[10] != A) out[15] = icon(10, "<IM20>") + L[10];
    if (has(11) && L[11] != A) out[16] = icon(11, "<IM19>") + L[11];
    if (has(0)) out[17] = icon(0, "<IM04>") + L[0];
    if (has(3)) out[18] = icon(3, "<IM06>") + L[3];
    if (!A.empty()) {
        if (A == B)
            out[19] = icon(1, "<IM00>") + A;
        else if (A == L[10])
            out[19] = icon(10, "<IM20>") + icon(1, "<IM02>") + A;
        else if (A == L[11])
            out[19] = icon(11, "<IM19>") + icon(1, "<IM02>") + A;
        if (out[19].empty()) out[20] = icon(1, "<IM02>") + A;
    }
    if (!B.empty() && A != B) out[21] = icon(2, "<IM00>") + B;
}

void ButtonHelp::buildKeyboardMouseEntries(std::string out[kKeyboardMouseSlots]) {
    const KeyAssignManager* keys = KeyAssignManager::getInstance();
    for (int i = 0; i < kKeyboardMouseSlots; ++i) {
        out[i].clear();
        const std::uint32_t tag = QVInputManager::getKeyboardMouseStrKeyAssignTag(i);
        if (tag >= KeyAssignManager::kTagCount || !keys) continue;
        const std::string key = helpKeyTag(std::int32_t(keys->getKeyAssignCode(tag, 0)));
        const std::string mouse = mouseTag(std::int32_t(keys->getKeyAssignCode(tag, 1)));
        if (key.empty() && mouse.empty()) continue;
        const char* label = QVInputManager::getKeyboardMouseBtnStr(i);
        out[i] = (key.empty() ? mouse : key) + (label ? label : "");
    }
}

std::string ButtonHelp::buildLine() {
    std::string keyboard[kKeyboardMouseSlots], pad[kPadSlots];
    buildKeyboardMouseEntries(keyboard);
    buildPadEntries(pad);
    std::string line;
    auto add = [&](const std::string& s) {
        if (s.empty()) return;
        if (!line.empty()) line += ' ';
        line += s;
    };
    for (const std::string& s : keyboard) add(s);
    for (const std::string& s : pad) add(s);
    return line;
}

// --- the singleton and its modes -----------------------------------------

ButtonHelp::ButtonHelp() : modes_(std::make_unique<UtilMode<ButtonHelp>>(this)) {
    view_ = std::make_unique<ButtonHelpView>(this);
    views_[1].push_back(view_.get());
    modes_->keepInput = true;
    modes_->addMode(nullptr, &ButtonHelp::updateShow, nullptr);
    modes_->addMode(&ButtonHelp::enterHide, &ButtonHelp::updateHide, nullptr);
    modes_->addMode(nullptr, &ButtonHelp::updateSetText, nullptr);
    modes_->addMode(nullptr, &ButtonHelp::updateTextChanged, nullptr);
    modes_->addMode(nullptr, &ButtonHelp::updateWatch, nullptr);
    modes_->changeMode(4);
}

ButtonHelp::~ButtonHelp() {
    view_.reset();
    modes_.reset();
}

std::int32_t ButtonHelp::getMode() const { return modes_->getCurrentMode(); }

void ButtonHelp::update(float dt) {
    modes_->update(dt);
    for (auto& list : views_)
        for (IView* v : list) v->update(dt);
}

void ButtonHelp::render() {
    if (drawnThisFrame_) return;
    drawnThisFrame_ = 1;
    for (auto& list : views_)
        for (IView* v : list) v->render();
}

void ButtonHelp::reload() {
    view_->load();
    view_->takeText(shownText_);
}

bool ButtonHelp::isVisible() { return view_->isVisible(); }
void ButtonHelp::setVisible(bool on) { view_->setVisible(on); }
void ButtonHelp::hideNow() { view_->hideNow(); }
void ButtonHelp::relayoutText() {
    // A new font set changes the line's width: lay it out again and resize.
    if (UIText* text = view_->textNode_; text && text->getJText()) text->getJText()->markDirty();
    view_->takeText(shownText_);
}

void ButtonHelp::takeLine() {
    previous_ = lastLine_;
    line_ = buildLine();
    lastLine_ = line_;
}

std::int32_t ButtonHelp::updateShow(float) {
    takeLine();
    if (!stable()) return 0;
    if (!view_->isShown()) view_->show();
    if (shownText_ != line_) {
        shownText_ = line_;
        view_->takeText(line_);
    }
    modes_->changeMode(4);
    return 0;
}

void ButtonHelp::enterHide() {
    if (view_->isShown()) view_->hide();
}

std::int32_t ButtonHelp::updateHide(float) {
    modes_->changeMode(4);
    return 0;
}

std::int32_t ButtonHelp::updateSetText(float) {
    takeLine();
    if (!stable()) return 0;
    if (shownText_ != line_) {
        shownText_ = line_;
        view_->takeText(line_);
    }
    modes_->changeMode(4);
    return 0;
}

std::int32_t ButtonHelp::updateTextChanged(float) {
    takeLine();
    if (stable()) modes_->changeMode(shownText_ == line_ ? 4 : 2);
    return 0;
}

std::int32_t ButtonHelp::updateWatch(float) {
    takeLine();
    const bool shown = view_->isShown();
    if (!line_.empty()) {
        if (stable() && !shown)
            modes_->changeMode(0);
        else if (!stable() && shown && shownText_ != line_)
            modes_->changeMode(3);
    } else if (stable() && shown) {
        modes_->changeMode(1);
    }
    return 0;
}

// --- the bar ----------------------------------------------------------------

ButtonHelp::ButtonHelpView::ButtonHelpView(ButtonHelp* owner) : owner_(owner) {
    if (!owner) gamediag::assertion("Src\\ButtonHelp", __LINE__, "ButtonHelp::ButtonHelpView::ButtonHelpView");
}

ButtonHelp::ButtonHelpView::~ButtonHelpView() = default;

void ButtonHelp::ButtonHelpView::load() {
    layout_.reset();
    layout_ = std::make_unique<UIDataBase>();
    layout_->initialize(true);
    layout_->load(kLayout);
    root_ = layout_->getRoot();
    base_ = root_ ? UI_findImage(root_, "base") : nullptr;
    textNode_ = root_ ? UI_findText(root_, "text") : nullptr;
    // The line's icon tags name the icons to show, never the player's
    // button assignment.
    if (textNode_ && textNode_->getJText()) textNode_->getJText()->setKeepDefaultIcons(true);
    UINode* left = root_ ? root_->findNode("left_side") : nullptr;
    barIn_ = root_ ? UI_findAnimCtrl(root_, "help_bar_in") : nullptr;
    barOut_ = root_ ? UI_findAnimCtrl(root_, "help_bar_out") : nullptr;
    const float textX = textNode_ ? textNode_->getPosition().x : 0.0f;
    textInset_ = left ? textX - left->getPosition().x : textX;
}

void ButtonHelp::ButtonHelpView::takeText(const std::string& text) {
    text_ = text;
    if (textNode_) textNode_->setText(text.c_str());
    if (text.empty()) {
        targetWidth_ = kMinWidth;
    } else {
        JText* laid = textNode_ ? textNode_->getJText() : nullptr;
        const float measured = laid ? laid->getWidth() : 0.0f;
        targetWidth_ = std::clamp(measured - textInset_, kMinWidth, kMaxWidth);
    }
    width_ = base_ ? base_->getProperty().width : 0.0f;
    step_ = (targetWidth_ - width_) * 0.125f;
    resizing_ = std::fabs(width_ - targetWidth_) > kEpsilon ? 1 : 0;
}

void ButtonHelp::ButtonHelpView::resizeStep(bool snap) {
    if (!snap && !resizing_) return;
    if (!base_) {
        resizing_ = 0;
        return;
    }
    float w;
    if (std::fabs(step_) <= kEpsilon) {
        w = targetWidth_;
        resizing_ = 0;
    } else {
        w = base_->getProperty().width + step_;
        if (snap || (step_ > 0 ? w >= targetWidth_ : w <= targetWidth_)) {
            w = targetWidth_;
            resizing_ = 0;
        }
    }
    base_->setWidth(w);
    UIVec4 pos = base_->getPosition();
    pos.x = -base_->getProperty().width;
    base_->setPosition(pos);
}

void ButtonHelp::ButtonHelpView::update(float dt) {
    if (layout_) layout_->animate(dt);
    resizeStep(false);
}

void ButtonHelp::ButtonHelpView::render() {
    if (layout_ && root_) layout_->render(false, false);
}

bool ButtonHelp::ButtonHelpView::isVisible() { return root_ && root_->isVisible(); }

void ButtonHelp::ButtonHelpView::setVisible(bool on) {
    if (!root_ || root_->isVisible() == on) return;
    root_->setVisible(on);
    resizeStep(true);
}

void ButtonHelp::ButtonHelpView::show() {
    if (!shown_ && barOut_ && barOut_->getPassCount() >= 1) resizeStep(true);
    shown_ = 1;
    if (barOut_ && barOut_->isPlaying()) barOut_->skipToEnd();
    if (barIn_) barIn_->play(false);
}

void ButtonHelp::ButtonHelpView::hide() {
    if (!shown_) return;
    shown_ = 0;
    if (barIn_ && barIn_->isPlaying()) barIn_->skipToEnd();
    if (barOut_) barOut_->play(false);
}

void ButtonHelp::ButtonHelpView::hideNow() {
    if (barIn_ && barIn_->isPlaying()) {
        barIn_->setPlaying(false);
        barIn_->rewind();
        barIn_->setFirstPass(true);
    }
    if (barOut_) {
        if (!barOut_->isPlaying()) barOut_->play(false);
        barOut_->skipToEnd();
    }
    shown_ = 0;
}
