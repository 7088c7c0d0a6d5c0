// A battle game mode made by the factory over the enemy tables: skill 0 is
// the plain attack (full attack power on one enemy at close range), the other
// skill tables are empty, and a game-mode manager holds what the factory
// makes.
#pragma once

#include <memory>

#include "game/app/mode/GameModeCreateData.h"
#include "game/app/mode/GameModeFactory.h"
#include "game/battle/BtlActionFixture.h"

namespace battlemodetest {

class BattleModeTest : public enemytest::EnemyTableTest {
protected:
    void SetUp() override {
        EnemyTableTest::SetUp();
        SkillXml::destroyInstance();
        auto put = [this](const char* path, const std::string& text) {
            files.put(std::string(path) + ".e", enemytest::encoded(text));
        };
        put(SkillXml::kSkillPath,
            fieldtest::table(
                {R"(target="SKILL_TARGET_ENEMY" range="RANGE_SINGLE" distance="SKILL_DISTANCE_NEAR" )"
                 R"(wt="100" act_tag_0="ACT_DAMAGE_HP" param_min_0_0="100" param_max_0_0="100")"}));
        for (const char* path : {SkillXml::kActListPath, SkillXml::kStatusPath, SkillXml::kTacticsPath,
                                 SkillXml::kStatusTimePath})
            put(path, fieldtest::table({}));
        ASSERT_TRUE(SkillXml::getInstance()->loadAll());
        modes = std::make_unique<GameModeManager>();
        GameModeBattle::registerMode();
        BtlCharaActionMgr::clearPerformanceStarted();
    }
    void TearDown() override {
        modes.reset();
        GameModeFactory::unregisterCreator(GameModeBattle::kModeType);
        SkillXml::destroyInstance();
        EnemyTableTest::TearDown();
    }

    ObjectRegistry registry;
    RecordingFactoryScope factory{{16, 24}};
    std::unique_ptr<GameModeManager> modes;
};

}  // namespace battlemodetest
