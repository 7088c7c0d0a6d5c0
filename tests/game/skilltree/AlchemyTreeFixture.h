#pragma once
// The skill tree's tables and save state behind a test: tables written row
// by row or the sample tables, served from memory.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/TableFixture.h"
#include "../data/field/FieldTableFixture.h"
#include "game/data/ConvertTagName.h"
#include "game/item/ItemXml.h"
#include "game/mix/NewRecipeNotice.h"
#include "game/ruin/ReasoningMemoXmlMgr.h"
#include "game/save/UserDataAchievement.h"
#include "game/save/UserDataAlchemyTree.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataRecord.h"
#include "game/skilltree/AlchemyTreeDataManager.h"
#include "game/skilltree/AlchemyTreeXml.h"
#include "game/store/Trophy.h"

namespace skilltreetest {

namespace st = AlchemyTreeNodeState;
using Cell = std::pair<int, int>;  // (row, column)

inline std::int32_t node(const char* name) { return convertTagName::convertAlchemyTreeNode(name); }

// A map table: cell texts and the link attributes of each cell.
struct MapSpec {
    std::map<Cell, std::string> skill;
    std::map<Cell, std::vector<std::string>> links;  // "hor", "ver", "l_down", "r_down"
    int rows = 21;

    std::string xml() const {
        std::vector<std::string> out;
        for (int r = 0; r < rows; ++r) {
            std::string attrs;
            for (int c = 0; c < 21; ++c) {
                auto s = skill.find({r, c});
                if (s != skill.end()) attrs += " skill_" + std::to_string(c) + "=\"" + s->second + "\"";
                auto l = links.find({r, c});
                if (l != links.end())
                    for (const auto& kind : l->second)
                        attrs += " " + kind + "_" + std::to_string(c) + "=\"1\"";
            }
            out.push_back(attrs);
        }
        return fieldtest::table(out);
    }
};

class AlchemyTreeFixture : public fieldtest::FieldTableTest {
protected:
    void SetUp() override {
        FieldTableTest::SetUp();
        resetGame();
    }
    void TearDown() override {
        resetGame();
        ItemXml::deleteInstance();
        FieldTableTest::TearDown();
    }
    static void resetGame() {
        UserDataAlchemyTree::resetData();
        UserDataEvent::clear();
        UserDataKnowledge::clear();
        UserDataAchievement::clear();
        UserDataRecord::initialize();
        ReasoningMemoXmlMgr::getInstance()->clear();
        NewRecipeNotice::getInstance()->initialize();
        AlchemyTreeDataManager::clearPendingFlags();
        Trophy::takeReported();
    }
    void putEncoded(const std::string& path, const std::string& text) {
        const tablefixture::Bytes bytes = tablefixture::encode(text);
        files.put(path + ".e", std::string(bytes.begin(), bytes.end()));
    }
    bool loadTables(const std::vector<std::string>& nodes, const std::vector<std::string>& conds,
                    const MapSpec& map) {
        putEncoded(AlchemyTreeXml::kNodeDataPath, fieldtest::table(nodes));
        putEncoded(AlchemyTreeXml::kOpenCondPath, fieldtest::table(conds));
        putEncoded(AlchemyTreeXml::kMapPath, map.xml());
        return AlchemyTreeXml::getInstance()->load();
    }
    // The tables of data/sample-src as the boot reads them.
    bool loadSampleTables() {
        for (const char* path :
             {AlchemyTreeXml::kNodeDataPath, AlchemyTreeXml::kOpenCondPath, AlchemyTreeXml::kMapPath}) {
            std::ifstream in(std::string(BRISAL_SOURCE_DIR) + "/data/sample-src/" + path, std::ios::binary);
            if (!in) return false;
            std::stringstream text;
            text << in.rdbuf();
            putEncoded(path, text.str());
        }
        return AlchemyTreeXml::getInstance()->load();
    }
    // A new game on the sample tree, whose ruin lock waits for three
    // memories of ruin 1, none of them collected yet.
    void newSampleGame() {
        ASSERT_TRUE(loadSampleTables());
        ReasoningMemoXmlMgr::getInstance()->setMemoryCounts(1, 3, 0);
        UserDataAlchemyTree::clear();
    }
    static std::uint16_t state(std::int32_t tag) { return *UserDataAlchemyTree::getSkillState(tag); }
    static AlchemyTreeMapNode& cell(int row, int column) {
        return *AlchemyTreeMap::getNode(std::uint32_t(column), std::uint32_t(row));
    }
};

}  // namespace skilltreetest
