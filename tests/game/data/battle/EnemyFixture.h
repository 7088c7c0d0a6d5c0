// The enemy files as encoded in-memory tables, one small valid row set each.
#pragma once

#include <string>

#include "support/TableFixture.h"
#include "../field/FieldTableFixture.h"
#include "game/data/battle/EnemyXml.h"

namespace enemytest {

inline std::string encoded(const std::string& text) {
    const tablefixture::Bytes bytes = tablefixture::encode(text);
    return std::string(bytes.begin(), bytes.end());
}

class EnemyTableTest : public fieldtest::FieldTableTest {
protected:
    void TearDown() override {
        EnemyXml::destroyInstance();
        FieldTableTest::TearDown();
    }
    void putEncoded(int file, const std::string& text) {
        files.put(std::string(EnemyXml::kFiles[file]) + ".e", encoded(text));
    }
    // One monster with one variant, and a valid file for every other table.
    void putAll() {
        using fieldtest::table;
        putEncoded(0, table({R"(monster_tag="MONSTER_GEN_000" race_tag="RACE_GEN_02")"}));
        putEncoded(1, table({R"(monster_tag="MONSTER_GEN_000" lv="3")"}));
        putEncoded(2, table({R"(pattern_tag="PATTERN_NORMAL_SINGLE")"}));
        putEncoded(3, table({R"(pattern="PATTERN_NORMAL_SINGLE")"}));
        putEncoded(4, table({}));
        putEncoded(5, table({R"(item_tag_0="ITEM_MAT_LIQUID_001")"}));
        putEncoded(6, table({R"(money_min="1")"}));
        putEncoded(7, table({R"(min="1" factor_7="3")"}));
        putEncoded(8, fieldtest::rows(16));
        putEncoded(9, table({R"(drop_mist_num_04="2")"}));
    }
};

}  // namespace enemytest
