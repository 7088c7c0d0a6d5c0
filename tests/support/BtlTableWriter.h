// Writers of the battle data tables: one row builder per table file, and the
// encoded form the battle table store reads ("ROOT:" + path + ".e").
#pragma once

#include <string>
#include <vector>

#include "support/ItemTableWriter.h"

namespace btlwriter {

using Row = itemwriter::Row;

inline std::string vec3(float x, float y, float z) {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z);
}

inline Row btlField(const std::string& tag, const std::string& footSe, float z) {
    return {{"btlfield_tag", tag},
            {"foot_se", footSe},
            {"pos0", vec3(-1, 0, z)},
            {"pos1", vec3(0, 0, z)},
            {"pos2", vec3(1, 0, z)}};
}

inline Row boss(const std::string& type, const std::string& dead, const std::string& field,
                const std::string& initPoint, bool fix) {
    return {
        {"btlboss_type", type},       {"dead_macro", dead},          {"field", field},
        {"boss_pos", vec3(0, 0, -5)}, {"init_point_tag", initPoint}, {"target_fix", fix ? "true" : "false"},
        {"target_eye", vec3(0, 2, 6)}};
}

inline Row initPoint(int base) {
    Row r;
    for (int d = 0; d < 3; ++d) r.push_back({"party_" + std::to_string(d), std::to_string(base + d)});
    for (int d = 0; d < 3; ++d) r.push_back({"enemy_" + std::to_string(d), std::to_string(base + 10 + d)});
    return r;
}

inline Row attachEff(const std::string& node, int effNo) {
    return {{"node_name", node}, {"eff_no", std::to_string(effNo)}};
}

// Scales given as {slot, text}; the other slots are left out.
inline Row attachChara(const std::string& chara, const std::vector<std::pair<int, std::string>>& scales) {
    Row r{{"chara", chara}};
    for (const auto& [slot, value] : scales) r.push_back({"scale_" + std::to_string(slot), value});
    return r;
}

// Item performances: the effect performance and the item-rush camera kind;
// the start, finish and item-rush columns carry fixed kinds.
inline Row itemMacro(const std::string& item, const std::string& effMacro, const std::string& camera) {
    return {{"item_tag", item},
            {"item_chara_tag", "CHARA_KNIGHT"},
            {"start_macro", "ITEM_MACRO_USE"},
            {"finish_macro", "ITEM_MACRO_FINISH"},
            {"eff_common_macro", effMacro},
            {"item_rush_start_02", "ITEM_MACRO_USE_ITEM_RUSH_3"},
            {"item_rush_eff_common_macro", effMacro},
            {"item_rush_camera", camera}};
}

struct MacroChange {
    int entry;
    std::string itemEff;
    std::string macro;  // normal; the item-rush column gets the same
};
inline std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
inline Row itemMacroChange(const std::string& item, const std::vector<MacroChange>& entries) {
    Row r{{"item_tag", item}};
    for (const MacroChange& e : entries) {
        const std::string n = twoDigits(e.entry);
        r.push_back({"item_eff_" + n, e.itemEff});
        r.push_back({"macro_normal_" + n, e.macro});
        r.push_back({"macro_item_rush_" + n, e.macro});
        r.push_back({"item_rush_camera_" + n, "ITEM_RUSH_CAMERA_MACRO_KIND_ENEMY_ALL"});
    }
    return r;
}

inline Row partyMacro(const std::string& party, const std::vector<std::pair<int, std::string>>& macros) {
    Row r{{"party_tag", party}};
    for (const auto& [n, tag] : macros) r.push_back({"item_use_macro_" + twoDigits(n), tag});
    return r;
}

inline Row rushCamera(const std::vector<std::string>& macros) {
    Row r;
    for (std::size_t n = 0; n < macros.size(); ++n) r.push_back({"camera_macro_" + twoDigits(int(n)), macros[n]});
    return r;
}

// Pages in order, every page with the same focus tag.
inline Row tutorial(const std::vector<std::string>& texts, const std::string& focus) {
    Row r;
    for (std::size_t d = 0; d < texts.size(); ++d) {
        r.push_back({"str_id_" + std::to_string(d), texts[d]});
        r.push_back({"focus_tag_" + std::to_string(d), focus});
    }
    return r;
}

inline Row tutorialFocus(const std::string& mask) {
    return {{"mask_tag", mask}, {"mask_pos", vec3(10, 20, 0)}, {"mask_scale", vec3(2, 2, 1)}};
}

inline itemwriter::Bytes encodedTable(const std::vector<Row>& rows) {
    return itemwriter::encode(itemwriter::xmlTable(rows));
}

// A battle field's placement file ("Saves/FieldMap/cameraParam/<name>.xml"):
// the "terrain" element with its offset (metres) and rotation (degrees);
// an empty text leaves the attribute out.
inline std::string placement(const std::string& offset, const std::string& rotateY) {
    std::string terrain = "<terrain";
    if (!offset.empty()) terrain += " offset=\"" + offset + "\"";
    if (!rotateY.empty()) terrain += " rotateY=\"" + rotateY + "\"";
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n\t" + terrain + "/>\n</root>\n";
}

}  // namespace btlwriter
