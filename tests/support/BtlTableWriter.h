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

inline itemwriter::Bytes encodedTable(const std::vector<Row>& rows) {
    return itemwriter::encode(itemwriter::xmlTable(rows));
}

}  // namespace btlwriter
