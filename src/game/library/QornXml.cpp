#include "game/library/QornXml.h"

#include <tinyxml2.h>

#include <memory>

#include "game/data/TextData.h"

namespace {

std::unique_ptr<QornXml> g_qornXml;

bool qornIsEffectTable(std::int32_t table) {
    return table >= QornXml::kTableEffDetail && table <= QornXml::kTableEsp;
}

// True unless the text is "false" in any case; missing: false.
bool qornBool(const tinyxml2::XMLElement* row, const char* name) {
    const char* text = row->Attribute(name);
    if (!text) return false;
    static const char kFalse[] = "false";
    for (int i = 0;; ++i) {
        const char c = text[i];
        const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
        if (lower != kFalse[i]) return true;
        if (c == '\0') return false;
    }
}

std::int32_t qornInt(const tinyxml2::XMLElement* row, const char* name, std::int32_t fallback) {
    std::int32_t value = fallback;
    if (row->QueryIntAttribute(name, &value) != tinyxml2::XML_SUCCESS) return fallback;
    return value;
}

std::uint32_t qornTextId(const tinyxml2::XMLElement* row, const char* name) {
    const char* tag = row->Attribute(name);
    return static_cast<std::uint32_t>(convertTagName::getStrId(tag ? tag : "STR_INVALID_ID"));
}

}  // namespace

QornXml* QornXml::createInstance() {
    if (!g_qornXml) g_qornXml = std::make_unique<QornXml>();
    return g_qornXml.get();
}

QornXml* QornXml::instance() { return g_qornXml.get(); }

void QornXml::destroyInstance() { g_qornXml.reset(); }

const QornXml::EffectNote* QornXml::find(std::int32_t table, std::int32_t row) const {
    if (!qornIsEffectTable(table) || row < 0) return nullptr;
    const std::vector<EffectNote>& rows = effects_[table - kTableEffDetail];
    if (std::size_t(row) >= rows.size()) return nullptr;
    const EffectNote& note = rows[std::size_t(row)];
    return note.permit ? &note : nullptr;
}

bool QornXml::parseEffectTable(std::int32_t table, const tinyxml2::XMLElement* root) {
    if (!qornIsEffectTable(table)) return false;
    std::vector<EffectNote>& rows = effects_[table - kTableEffDetail];
    rows.clear();
    if (!root) return true;
    for (const tinyxml2::XMLElement* row = root->FirstChildElement(); row; row = row->NextSiblingElement()) {
        EffectNote note;
        note.noteId = qornTextId(row, "note_id_0");
        note.power = qornInt(row, "power", 0);
        if (table == kTableEffDetail) note.arousal = qornBool(row, "isArousal");
        note.permit = qornBool(row, "permit");
        note.order = qornInt(row, "order", -1);
        rows.push_back(note);
    }
    return true;
}

std::size_t QornXml::getRowCount(std::int32_t table) const {
    return qornIsEffectTable(table) ? effects_[table - kTableEffDetail].size() : 0;
}
