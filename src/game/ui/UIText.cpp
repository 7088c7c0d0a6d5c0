#include "game/ui/UIText.h"

#include <tinyxml2.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/graphics/CCamera.h"
#include "framework/multilang/MLSetting.h"
#include "framework/prim/QVPrimLists2D.h"
#include "game/data/TextData.h"
#include "game/ui/JFontManager.h"
#include "game/ui/JText.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIPrimNodes.h"
#include "game/ui/UIRenderer.h"
#include "game/ui/UIXmlAttr.h"

using uixml::attr;

namespace {

constexpr float kNoValue = -FLT_MAX;
constexpr const char* kInvalidStringId = "INVALID STRING-ID";

UIColor unUI_packColor(std::uint32_t v) {
    return UIColor{std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
}

std::uint32_t alignWord(const char* v, const char* centre, const char* far, const char* near,
                        std::uint32_t current, bool keepCurrent) {
    if (v && std::strcmp(v, centre) == 0) return 1;
    if (v && std::strcmp(v, far) == 0) return 2;
    if (v && std::strcmp(v, near) == 0) return 0;
    return keepCurrent ? current : 0;
}

bool wrapsByWords() {
    const int lang = MLSetting::getLangType();
    return lang == 2 || lang == 4 || lang == 6;
}

}  // namespace

const char* const UIText::kSubStyleNames[kSubStyleCount] = {
    "Q45_NUMBER01_65PX", "Q45_NUMBER01_47PX", "Q44_NUMBER01_38PX", "Q44_NUMBER01_40PX",   "Q44_NUMBER01_36PX",
    "Q44_NUMBER01_34PX", "Q44_MONEY01",       "Q44_ITEM01",        "Q44_NUMBER01_30PX",   "Q43_COUNT",
    "Q44_BATTLE_HP",     "Q44_BATTLE_MP",     "Q44_BURST01",       "Q44_CHAIN_MAXDAMAGE", "Q44_LV01",
    "Q43_LOADING",       "Q43_BATTLE_COUNT",
};

UIText::UIText(UIDataBase* database) : UINode(database), text_(std::make_unique<JText>(0)) {}

UIText::~UIText() = default;

UINode* UIText::create(UIDataBase* database) {
    auto* node = new UIText(database);
    database->addNode(node);
    return node;
}

void UIText::Property::parse(UIDataBase*, const tinyxml2::XMLElement* e) {
    uixml::readBool(e, "menu_item_color_cancel", menuColorCancel);
    uixml::readColor(e, "bold_color", boldColor);
    uixml::readBool(e, "bold_color_affected", boldColorAffected);
}

void UIText::parseText(UIDataBase*, const tinyxml2::XMLElement* e) {
    JText& t = *text_;
    const bool keep = hasFlag(UI_NODE_FLAG_COPIED);
    if (const char* v = attr(e, "font")) {
        int style = -1;
        for (int i = 0; i < kSubStyleCount; ++i)
            if (std::strcmp(v, kSubStyleNames[i]) == 0) style = i;
        if (style >= 0) {
            t.setSubFontNo(style);
        } else {
            std::string name = v;
            t.setMainFontNo(std::uint32_t(JFontManager::parseMainFontName(name)));
        }
    }
    t.setAlignH(alignWord(attr(e, "align"), "center", "right", "left", t.getAlignH(), keep));
    t.setAlignV(alignWord(attr(e, "align_v"), "center", "bottom", "top", t.getAlignV(), keep));
    float size = t.getFontSize();
    uixml::readFloat(e, "font_size", size);
    t.setFontSize(size);
    float wordSpace = kNoValue;
    uixml::readFloat(e, "word_space", wordSpace);
    if (wordSpace != kNoValue)
        t.setLetterSpace(wordSpace);
    else if (!keep)
        t.setLetterSpace(0.0f);
    float lineSpace = kNoValue;
    uixml::readFloat(e, "line_space", lineSpace);
    if (lineSpace != kNoValue)
        t.setLineSpace(lineSpace);
    else if (!keep)
        t.setLineSpace(0.0f);
    if (const char* v = attr(e, "event_disp_flag")) t.setTagEnable(UI_parseBool(v));
    float width = t.getMaxWidth();
    uixml::readFloat(e, "limit_width", width);
    t.setMaxWidth(width);
    std::int32_t chars = t.getMaxCharsPerLine();
    if (const char* v = attr(e, "line_char_length")) chars = std::atoi(v);
    t.setMaxCharsPerLine(chars);
    // A count written for Chinese and Japanese becomes a width where words
    // wrap.
    if (wrapsByWords() && chars >= 1 && width <= 0.0f)
        t.setMaxWidth(float(chars - 1) * t.getLetterSpace() + float(chars) * size);
    if (const char* v = attr(e, "drop_shadow")) t.dropShadow = UI_parseBool(v) ? 1 : 0;
    uixml::readFloat(e, "bold_size", t.boldSize);
    if (attr(e, "font_color")) {
        UIColor c = unUI_packColor(t.getColor());
        uixml::readColor(e, "font_color", c);
        t.setColor(UI_packColor(c));
    }
    if (const char* v = attr(e, "alpha_blend")) t.blend = UI_ALPHA_BLEND_toEngine(UI_ALPHA_BLEND_convert(v));
    if (const char* v = attr(e, "screen_clip")) t.cullTest = UI_parseBool(v) ? 1 : 0;
    t.applyAlign();
    t.setTextFromXml(e);
    if (const char* v = attr(e, "string_id"); v && *v) {
        const std::int32_t id = convertTagName::getStrId(v);
        if (std::uint32_t(id) != 0xFFFFFFFFu)
            t.setStringId(std::uint32_t(id));
        else
            t.setText(kInvalidStringId);
    }
    if (const char* v = attr(e, "italic")) t.slant = UI_parseBool(v) ? 1 : 0;
}

void UIText::parseSelf(UIDataBase* database, const tinyxml2::XMLElement* element) {
    UINode::parseSelf(database, element);
    prop_.parse(database, element);
    parseText(database, element);
}

// The attributes are read by parseSelf before the children and commands, so
// a command that changes this text is not undone afterwards.
void UIText::parse(UIDataBase* database, const tinyxml2::XMLElement* element) {
    UINode::parse(database, element);
}

void UIText::copy(const UINode* source) {
    UINode::copy(source);
    const auto* other = dynamic_cast<const UIText*>(source);
    if (!other) return;
    prop_ = other->prop_;
    const JText& s = *other->text_;
    JText& t = *text_;
    t.setAlignH(s.getAlignH());
    t.setAlignV(s.getAlignV());
    t.setLetterSpace(s.getLetterSpace());
    t.applyAlign();
    t.setText(s.getText());
    t.setTagEnable(s.isTagEnabled());
    t.setMaxWidth(s.getMaxWidth());
    t.setLineSpace(s.getLineSpace());
    t.setMaxCharsPerLine(s.getMaxCharsPerLine());
    t.setFontSize(s.getFontSize());
    t.dropShadow = s.dropShadow;
    t.setSubFontNo(s.getStyle());
    if (s.getStyle() == -1) t.setMainFontNo(s.getFontNo());
    t.blend = s.blend;
    t.cullTest = s.cullTest;
    t.setColor(s.getColor());
    t.cullMode = s.cullMode;
    t.boldSize = s.boldSize;
    t.boldColor = s.boldColor;
    t.slant = s.slant;
    t.markDirty();
}

void UIText::animate(float) { text_->update(); }

void UIText::updatePrim() { text_->update(); }

brisal::QVPrimBase2D* UIText::getPrim() { return text_ ? text_->getPrim() : nullptr; }

std::uint32_t UIText::getVertexCount() {
    brisal::QVPrimQuads2D* prim = text_ ? text_->getPrim() : nullptr;
    return prim ? std::uint32_t(prim->capacity()) : 0;
}

std::uint32_t UIText::getBlend() { return UI_ALPHA_BLEND_fromEngine(text_->blend); }

void UIText::render(UIRendererBase& context) {
    if (!text_ || !isInViewOrParent()) return;
    JText& t = *text_;
    const std::uint32_t cull = getEffectiveCullMode();
    if (cull <= 1)
        t.cullMode = 1;
    else if (cull <= 3)
        t.cullMode = cull;
    const std::uint32_t savedBlend = t.blend;
    if (context.blendOverride) t.blend = context.blendOverride;
    if (brisal::QVPrimQuads2D* prim = t.getPrim()) {
        prim->shaderMode = context.primMode();
        prim->reverseAlphaMask = context.alphaMasked ? context.maskReverse : 0;
    }
    const UIColor world = getWorldColor();
    t.setTintColor(UI_packColor(world));
    UIColor bold = prop_.boldColor;
    if (prop_.boldColorAffected) bold.a = std::uint8_t(std::uint32_t(bold.a) * world.a / 255u);
    t.boldColor = UI_packColor(bold);
    t.setMatrix(getWorldMatrix());
    if (hasFlag(UI_NODE_FLAG_IN_VIEW)) {
        const UIDataBase* db = getDataBase();
        t.render(context.device, db ? &db->getCamera().viewProjection : nullptr);
    }
    t.blend = savedBlend;
}

void UIText::setText(const char* text) { text_->setText(text ? text : ""); }

void UIText::setTextDirect(const char* text) {
    text_->setStringIdFormat(JText::kDirectText, text ? text : "");
}

void UIText::clearText() { text_->clearText(); }

void UIText::setStringId(std::uint32_t id) { text_->setStringId(id); }

void UIText::setNumber(std::int32_t value, bool sign) { text_->setNumber(value, sign); }

void UIText::setColor(const std::uint8_t rgba[4]) {
    text_->setColor(std::uint32_t(rgba[0]) | std::uint32_t(rgba[1]) << 8 | std::uint32_t(rgba[2]) << 16 |
                    std::uint32_t(rgba[3]) << 24);
}

void UIText::getColor(std::uint8_t rgba[4]) const {
    const std::uint32_t c = text_->getColor();
    for (int i = 0; i < 4; ++i) rgba[i] = std::uint8_t(c >> (8 * i));
}

void UIText::setFontSize(float pixels) { text_->setFontSize(pixels); }
void UIText::setMaxWidth(float width) { text_->setMaxWidth(width); }
