// Writers of the battle voice tables: rows of the party system and skill
// files and of the monster skill file, and their encoded form.
#pragma once

#include <string>
#include <vector>

#include "support/ItemTableWriter.h"

namespace btlvoicewriter {

using Row = itemwriter::Row;

inline Row party(const std::string& tag, int no, int frame = 0) {
    return {{"voiceTag", tag}, {"no", std::to_string(no)}, {"frame", std::to_string(frame)}};
}

inline Row monster(const std::string& tag, int index, int no, int frame = 0) {
    return {{"monsterSkillTag", tag},
            {"index", std::to_string(index)},
            {"no", std::to_string(no)},
            {"frame", std::to_string(frame)}};
}

// A member's system list: lines 0..count-1 with voice base + line; only the
// first row names the member.
inline std::vector<Row> systemLines(const std::string& tag, int count, int base) {
    std::vector<Row> rows;
    for (int line = 0; line < count; ++line) rows.push_back(party(line == 0 ? tag : "", base + line));
    return rows;
}

inline itemwriter::Bytes encodedTable(const std::vector<Row>& rows) {
    return itemwriter::encode(itemwriter::xmlTable(rows));
}

}  // namespace btlvoicewriter
