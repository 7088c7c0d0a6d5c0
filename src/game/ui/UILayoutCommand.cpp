// The "command" elements of layout files: loads into the layout's style and
// animation sets, the UI warning switch, and changes to one node that was
// read before the command (its text and colours, style, image number, size,
// visibility, position ratio, transform and colour).
#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

#include "game/data/TextData.h"
#include "game/ui/JText.h"
#include "game/ui/UIAnimData.h"
#include "game/ui/UICommon.h"
#include "game/ui/UICommonStyleMgr.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"
#include "game/ui/UIStyle.h"
#include "game/ui/UIText.h"
#include "game/ui/UIXmlAttr.h"

using uixml::attr;

namespace {

void applyImage(UIDataBase* database, UIImage* image, const tinyxml2::XMLElement* e) {
    if (const char* name = attr(e, "set_style")) {
        UIStyleImageInterface* style = UI_getStyleImage(database, name);
        if (!style) style = UI_getStyleImageList(database, name);
        if (style) {
            UIImageProp block = image->getProperty();
            block.style = style;
            image->setProperty(block);
        }
    }
    if (const char* v = attr(e, "set_image_no")) {
        const int n = std::atoi(v);
        if (n >= 0) image->setImageNo(n, false);
    }
    if (const char* v = attr(e, "set_image_no_resizing")) {
        const int n = std::atoi(v);
        if (n >= 0) image->setImageNo(n, true);
    }
    const char* w = attr(e, "set_size_w");
    image->setWidth(w ? float(std::atof(w)) : image->getProperty().width);
    const char* h = attr(e, "set_size_h");
    image->setHeight(h ? float(std::atof(h)) : image->getProperty().height);

    UIImageProp block = image->getProperty();
    if (const char* v = attr(e, "set_parent_size_copy_w")) block.copyParentWidth = UI_parseBool(v) ? 1 : 0;
    if (const char* v = attr(e, "set_parent_size_copy_h")) block.copyParentHeight = UI_parseBool(v) ? 1 : 0;
    if (const char* v = attr(e, "set_size_copy_w_offset")) block.copyWidthOffset = float(std::atof(v));
    if (const char* v = attr(e, "set_size_copy_h_offset")) block.copyHeightOffset = float(std::atof(v));
    if (const char* v = attr(e, "set_grey_scale")) block.greyScaleRatio = float(std::atof(v));
    image->setProperty(block);
}

void applyText(UIText* text, const tinyxml2::XMLElement* e) {
    JText& t = *text->getJText();
    if (const char* v = attr(e, "set_text")) t.setStringIdFormat(JText::kDirectText, v);
    if (const char* v = attr(e, "set_string_id")) {
        const std::int32_t id = convertTagName::getStrId(v);
        if (std::uint32_t(id) == 0xFFFFFFFFu)
            t.setText("INVALID STRING-ID");
        else
            t.setStringId(std::uint32_t(id));
    }
    const std::uint32_t c = t.getColor();
    float font[4] = {float(c & 0xFF), float((c >> 8) & 0xFF), float((c >> 16) & 0xFF), float(c >> 24)};
    UI_parseFloats(attr(e, "set_font_color"), font, 4);
    const UIColor fc = UI_colorFromFloats(font);
    t.setColor(std::uint32_t(fc.r) | std::uint32_t(fc.g) << 8 | std::uint32_t(fc.b) << 16 | std::uint32_t(fc.a) << 24);
    UIText::Property block = text->getProperty();
    uixml::readColor(e, "set_bold_color", block.boldColor);
    text->setProperty(block);
}

void applyNode(UINode* target, const tinyxml2::XMLElement* e) {
    if (const char* v = attr(e, "set_visible")) target->setVisible(std::strcmp(v, "true") == 0);
    const float* ratio = target->getPositionRatio();
    float rx = ratio[0], ry = ratio[1];
    if (const char* v = attr(e, "set_pos_ratio_x")) rx = float(std::atof(v));
    if (const char* v = attr(e, "set_pos_ratio_y")) ry = float(std::atof(v));
    if (const char* v = attr(e, "set_pos_ratio")) {
        float r[3] = {rx, ry, 0};
        UI_parseFloats(v, r, 3);
        rx = r[0], ry = r[1];
    }
    target->setPositionRatio(rx, ry);
    if (const char* v = attr(e, "set_pos")) {
        UIVec4 pos = target->getPosition();
        UI_parseFloats(v, &pos.x, 3);
        target->setPosition(pos);
    }
    if (const char* v = attr(e, "set_rot")) {
        const UIVec4& rot = target->getRotation();
        float deg[3] = {rot.x * uixml::kRadToDeg, rot.y * uixml::kRadToDeg, rot.z * uixml::kRadToDeg};
        UI_parseFloats(v, deg, 3);
        target->setRotation(
            UIVec4{deg[0] * uixml::kDegToRad, deg[1] * uixml::kDegToRad, deg[2] * uixml::kDegToRad, 0});
    }
    if (const char* v = attr(e, "set_scale")) {
        UIVec4 scale = target->getScale();
        UI_parseFloats(v, &scale.x, 3);
        target->setScale(scale);
    }
    if (const char* v = attr(e, "set_color")) {
        const UIColor& c = target->getColor();
        float f[4] = {float(c.r), float(c.g), float(c.b), float(c.a)};
        UI_parseFloats(v, f, 4);
        target->setColor(UI_colorFromFloats(f));
    }
}

}  // namespace

void UIDataBase::parseCommand(UINode* node, const tinyxml2::XMLElement* e) {
    if (!e) return;
    if (const char* v = attr(e, "platform_forX64"); v && !UI_parseBool(v)) return;
    if (const char* v = attr(e, "load_style")) styles_->load(v);
    if (const char* v = attr(e, "load_anim")) anims_->load(v);
    if (const char* v = attr(e, "enable_warning")) UI_setWarningEnabled(UI_parseBool(v));

    const char* path = attr(e, "target_node");
    if (!path) return;
    UINode* target = node ? node->findNode(path) : nullptr;
    if (!target) {
        UI_warning(
            __FILE__, __LINE__, __func__,
            "target_node\x82\xCC\x8E\x77\x92\xE8node\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9"
            "\x82\xF1 <command target_node=\"%s\">",
            path);
        return;
    }
    if (UIText* text = target->asText()) applyText(text, e);
    if (UIImage* image = target->asImage()) applyImage(this, image, e);
    applyNode(target, e);
}
