// Attribute readers the UI's layout, style and animation loaders share;
// each leaves the value as it was when the attribute is missing. Internal to
// the UI folder.
#pragma once

#include <tinyxml2.h>

#include <cstdlib>
#include <string_view>

#include "game/data/GameDiag.h"
#include "game/ui/UICommon.h"
#include "game/ui/UINode.h"

namespace uixml {

inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.29578f;

inline const char* attr(const tinyxml2::XMLElement* e, const char* name) { return e->Attribute(name); }

inline void readFloat(const tinyxml2::XMLElement* e, const char* name, float& out) {
    if (const char* v = e->Attribute(name)) out = float(std::atof(v));
}

template <class T>
void readBool(const tinyxml2::XMLElement* e, const char* name, T& out) {
    if (const char* v = e->Attribute(name)) out = UI_parseBool(v) ? 1 : 0;
}

// An "r,g,b,a" list of floats; missing components keep their value.
inline void readColor(const tinyxml2::XMLElement* e, const char* name, UIColor& out) {
    const char* v = e->Attribute(name);
    if (!v) return;
    float c[4] = {float(out.r), float(out.g), float(out.b), float(out.a)};
    UI_parseFloats(v, c, 4);
    out = UI_colorFromFloats(c);
}

// The document's <root> element, or null with the loaders' message when the
// document has none or its first element has another name.
inline const tinyxml2::XMLElement* rootElement(const tinyxml2::XMLDocument& doc) {
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        gamediag::print("<root> isn't exist\n");
        return nullptr;
    }
    if (std::string_view(root->Name()) != "root") {
        gamediag::print("RootElement must be <root> (%s)\n", root->Name());
        return nullptr;
    }
    return root;
}

}  // namespace uixml
