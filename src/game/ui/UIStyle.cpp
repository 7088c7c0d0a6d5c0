#include "game/ui/UIStyle.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <string_view>
#include <strings.h>

#include "framework/file/QVFileManager.h"
#include "framework/multilang/MLSetting.h"
#include "framework/xml/QVXMLDocument.h"
#include "game/data/GameDiag.h"
#include "game/ui/UINode.h"
#include "game/ui/UIXmlAttr.h"

using uixml::readBool;
using uixml::readColor;
using uixml::readFloat;

namespace {

void readU32(const tinyxml2::XMLElement* e, const char* name, std::uint32_t& out) {
    if (const char* v = e->Attribute(name)) out = std::uint32_t(std::atoi(v));
}

}  // namespace

void UIStyle::parse(UIStyleMgr*, const tinyxml2::XMLElement* e, std::int32_t) {
    const char* v = e->Attribute("name");
    name_ = v ? v : "none";
}

void UIStyleImage::parse(UIStyleMgr* set, const tinyxml2::XMLElement* e, std::int32_t resolution) {
    UIStyle::parse(set, e, resolution);
    if (const char* v = e->Attribute("texture")) texture = v;
    // The language's own picture when it has one, else the common one; the
    // image node finds out later whether that exists.
    const std::string localised = std::string(MLSetting::getResFolder()) + texture;
    if (brisal::QVFileManager::isExistFile(("RES:" + localised).c_str()))
        texture = localised;
    else
        texture = MLSetting::getCommonResFolder() + texture;
    readU32(e, "texture_index", textureIndex);
    UI_parseFloats(e->Attribute("uvwh"), uvwh, 4);
    UI_parseFloats(e->Attribute("edge_margin"), edgeMargin, 4);
    readColor(e, "color", color);
    readBool(e, "tex_min_linear", minLinear);
    readBool(e, "tex_mag_linear", magLinear);
    if (const char* v = e->Attribute("alpha_blend")) alphaBlend = UI_ALPHA_BLEND_convert(std::string_view(v));
    if (const char* v = e->Attribute("prim_type")) primType = UI_STYLE_IMAGE_PRIM_TYPE_convert(std::string_view(v));
    if (const char* v = e->Attribute("u_wrap")) addressU = strcasecmp(v, "false") == 0 ? 1 : 0;
    if (const char* v = e->Attribute("v_wrap")) addressV = strcasecmp(v, "false") == 0 ? 1 : 0;
    if (resolution > 720) {
        for (float& f : uvwh) f = f * 720.0f / float(resolution);
        for (float& f : edgeMargin) f = f * 720.0f / float(resolution);
    } else {
        lowResolution = 1;
    }
}

const UIStyleImage& UIStyleImageList::at(std::uint32_t n) const {
    static const UIStyleImage kEmpty;
    if (entries.empty()) return kEmpty;
    return *entries[n < entries.size() ? n : 0];
}

void UIStyleImageList::parse(UIStyleMgr* set, const tinyxml2::XMLElement* e, std::int32_t resolution) {
    UIStyle::parse(set, e, resolution);
    for (const tinyxml2::XMLElement* c = e->FirstChildElement("image"); c; c = c->NextSiblingElement("image")) {
        auto image = std::make_unique<UIStyleImage>();
        image->parse(set, c, resolution);
        entries.push_back(std::move(image));
    }
}

void UIStyleMenu::parse(UIStyleMgr* set, const tinyxml2::XMLElement* e, std::int32_t resolution) {
    UIStyle::parse(set, e, resolution);
    if (const char* v = e->Attribute("template_xml")) templateXml = v;
    readBool(e, "auto_change_font_prop", autoChangeFontProp);
    const char* prefixes[4] = {"normal", "selected", "decided", "inactive"};
    std::string key;
    for (int i = 0; i < 4; ++i) readColor(e, (std::string(prefixes[i]) + "_font_color").c_str(), states[i].font);
    states[4].font = states[3].font;
    readColor(e, "inactive_font_color", states[4].font);
    for (int i = 0; i < 4; ++i) readColor(e, (std::string(prefixes[i]) + "_bold_font_color").c_str(), states[i].bold);
    states[4].bold = states[3].bold;
    readColor(e, "inactive_bold_font_color", states[4].bold);
    for (int i = 0; i < 4; ++i) readFloat(e, (std::string(prefixes[i]) + "_bold_font_size").c_str(), states[i].boldSize);
    states[4].boldSize = states[3].boldSize;
    readFloat(e, "inactive_bold_font_size", states[4].boldSize);
    readFloat(e, "item_height", itemHeight);
    readFloat(e, "size_w", sizeW);
    readU32(e, "template_disp_lines", templateDispLines);
    readFloat(e, "min_size_w", minSizeW);
    dispLines = templateDispLines;
    readU32(e, "disp_lines", dispLines);
}

void UIStyleScrollBar::parse(UIStyleMgr* set, const tinyxml2::XMLElement* e, std::int32_t resolution) {
    UIStyle::parse(set, e, resolution);
    if (const char* v = e->Attribute("template_xml")) templateXml = v;
    readBool(e, "is_stretch_knob", stretchKnob);
}

UIStyle* UI_createStyle(std::int32_t type) {
    switch (type) {
        case 0: return new UIStyleImage;
        case 1: return new UIStyleImageList;
        case 2: return new UIStyleMenu;
        case 3: return new UIStyleScrollBar;
        default: return nullptr;
    }
}

bool UIStyleMgr::load(const char* path) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::string file = MLSetting::convertPathIfExist(path ? path : "", "ROOT:");
    for (const std::string& p : paths_)
        if (p == file) return true;
    brisal::QVXMLDocument doc;
    // The path is localised already.
    const int error = doc.loadFile(file.c_str(), true);
    return readDocument(doc, error, file);
}

bool UIStyleMgr::loadText(const char* text, std::size_t size, const char* path) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const std::string file = path ? path : "";
    for (const std::string& p : paths_)
        if (p == file) return true;
    brisal::QVXMLDocument doc;
    const int error = doc.parseBuffer(text, size);
    return readDocument(doc, error, file);
}

bool UIStyleMgr::readDocument(tinyxml2::XMLDocument& doc, int error, const std::string& path) {
    if (error != 0) {
        UI_warning(__FILE__, __LINE__, "UIStyleMgr::load",
                   "style-xml\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5"
                   "\x82\xBD [%s]",
                   path.c_str());
        return false;
    }
    const tinyxml2::XMLElement* root = uixml::rootElement(doc);
    if (!root) return false;
    const std::int32_t resolution = root->IntAttribute("resolution_hd", 720);
    for (const tinyxml2::XMLElement* c = root->FirstChildElement(); c; c = c->NextSiblingElement()) {
        const std::uint32_t type = UI_convertStyleType(c->Name());
        if (type >= kUIStyleTypeCount) continue;
        std::unique_ptr<UIStyle> style(UI_createStyle(std::int32_t(type)));
        style->parse(this, c, resolution);
        auto& table = tables_[type];
        if (table.count(style->getName())) {
            UI_warning(__FILE__, __LINE__, "UIStyleMgr::load",
                       "style\x96\xBC\x82\xAA\x8F\x64\x95\xA1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7 [%s]",
                       style->getName().c_str());
            continue;
        }
        const std::string name = style->getName();
        table.emplace(name, std::move(style));
    }
    paths_.push_back(path);
    gamediag::print("load OK [%s]\n", path.c_str());
    return true;
}

UIStyle* UIStyleMgr::getStyle(std::int32_t type, const char* name) {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (type < 0 || type >= std::int32_t(kUIStyleTypeCount) || !name) return nullptr;
    auto it = tables_[type].find(name);
    return it == tables_[type].end() ? nullptr : it->second.get();
}

UIStyleImage* UIStyleMgr::getStyleImage(const char* name) {
    UIStyle* s = getStyle(0, name);
    return s ? s->asImage() : nullptr;
}
UIStyleImageList* UIStyleMgr::getStyleImageList(const char* name) {
    UIStyle* s = getStyle(1, name);
    return s ? s->asImageList() : nullptr;
}
UIStyleMenu* UIStyleMgr::getStyleMenu(const char* name) {
    UIStyle* s = getStyle(2, name);
    return s ? s->asMenu() : nullptr;
}
UIStyleScrollBar* UIStyleMgr::getStyleScrollBar(const char* name) {
    UIStyle* s = getStyle(3, name);
    return s ? s->asScrollBar() : nullptr;
}

std::vector<UIStyle*> UIStyleMgr::getStyleList(std::int32_t type) const {
    std::vector<UIStyle*> out;
    if (type < 0 || type >= std::int32_t(kUIStyleTypeCount)) return out;
    for (const auto& [name, style] : tables_[type]) out.push_back(style.get());
    return out;
}

std::vector<UIStyle*> UIStyleMgr::getAllStyles() const {
    std::vector<UIStyle*> out;
    for (std::int32_t t = 0; t < std::int32_t(kUIStyleTypeCount); ++t)
        for (UIStyle* s : getStyleList(t)) out.push_back(s);
    return out;
}

void UIStyleMgr::clear() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (auto& table : tables_) table.clear();
    paths_.clear();
}

void UIStyleMgr::dump() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    gamediag::print("\nUIStyleMgr::dump()\n");
    for (std::uint32_t t = 0; t < kUIStyleTypeCount; ++t) {
        gamediag::print("[%s]\n", UI_convertStyleTypeString(t));
        int i = 0;
        for (const auto& [name, style] : tables_[t]) gamediag::print("[%d] %s\n", i++, name.c_str());
    }
    gamediag::print("\n\n");
}
