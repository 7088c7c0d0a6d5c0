// The part of the battle's action services backed by the party's action
// points, the battle areas and the field points: the battle's own services
// object derives from this one and installs itself, so the action flow
// spends and gains real points and finds real areas and time-stop stands.
#pragma once

#include "game/battle/BtlActionServices.h"

class BtlActionPointMgr;
class BtlAreaMgr;
class BtlFieldPointMgr;

class BtlResourceServices : public BtlActionServices {
public:
    BtlResourceServices(BtlActionPointMgr* points, BtlAreaMgr* areas, BtlFieldPointMgr* fieldPoints)
        : points(points), areas(areas), fieldPoints(fieldPoints) {}

    void spendActionPoints(std::int32_t amount) override;
    void addActionPoints(std::int32_t amount) override;
    std::int32_t getActionPoints() override;
    // The area of the character's stand (its home position).
    std::int32_t getAreaOf(const BtlChara* chara) override;
    // Participant `index` of `count` around the centre character of the
    // side; false while the side has no centre.
    bool getTimeStopActionPos(std::int32_t side, std::int32_t index, std::int32_t count, float pos[3],
                              float rot[3]) override;

protected:
    // The character a side's time-stop stands are laid around (the action's
    // performer for side 0, its main target for side 1); none by default.
    virtual const BtlChara* getTimeStopCentre(std::int32_t side) {
        (void)side;
        return nullptr;
    }

private:
    BtlActionPointMgr* points;
    BtlAreaMgr* areas;
    BtlFieldPointMgr* fieldPoints;
};
