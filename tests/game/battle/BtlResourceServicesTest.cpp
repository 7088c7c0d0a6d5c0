// The action flow's requests reach the action-point pool, the areas and the
// time-stop stands once the battle's resource services are installed.
#include <gtest/gtest.h>

#include "BtlTestChara.h"
#include "game/battle/BtlActionPointMgr.h"
#include "game/battle/BtlAreaMgr.h"
#include "game/battle/BtlFieldPointMgr.h"
#include "game/battle/BtlResourceServices.h"

namespace {

class CentredServices : public BtlResourceServices {
public:
    using BtlResourceServices::BtlResourceServices;
    const BtlChara* centre = nullptr;

protected:
    const BtlChara* getTimeStopCentre(std::int32_t) override { return centre; }
};

TEST(BtlResourceServices, RequestsReachTheManagers) {
    RecordingServices charaServices;
    BtlActionPointMgr pool;
    BtlAreaMgr areas;
    BtlFieldPointMgr points;
    CentredServices services(&pool, &areas, &points);
    BtlActionServices* previous = BtlActionServices::install(&services);

    EXPECT_EQ(BtlActionServices::get().getActionPoints(), 0);  // disabled pool
    pool.init(-1);
    BtlActionServices::get().addActionPoints(6);
    BtlActionServices::get().spendActionPoints(2);
    EXPECT_EQ(BtlActionServices::get().getActionPoints(), 4);

    TestChara monster(1);
    const float stand[3] = {0.0f, 0.0f, 850.0f};
    monster.setHomePos(stand);
    EXPECT_EQ(BtlActionServices::get().getAreaOf(&monster), 4);
    EXPECT_EQ(BtlActionServices::get().getAreaOf(nullptr), -1);

    float pos[3] = {}, rot[3] = {};
    EXPECT_FALSE(BtlActionServices::get().getTimeStopActionPos(1, 1, 3, pos, rot));
    services.centre = &monster;
    ASSERT_TRUE(BtlActionServices::get().getTimeStopActionPos(1, 1, 3, pos, rot));
    EXPECT_FLOAT_EQ(pos[0], -200.0f);
    EXPECT_FLOAT_EQ(pos[2], 950.0f);
    EXPECT_FLOAT_EQ(rot[1], 0.0f);

    BtlActionServices::install(previous);
}

}  // namespace
