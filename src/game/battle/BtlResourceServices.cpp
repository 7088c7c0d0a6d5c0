#include "game/battle/BtlResourceServices.h"

#include "game/battle/BtlActionPointMgr.h"
#include "game/battle/BtlAreaMgr.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlFieldPointMgr.h"

void BtlResourceServices::spendActionPoints(std::int32_t amount) {
    if (points) points->spendPoint(amount);
}

void BtlResourceServices::addActionPoints(std::int32_t amount) {
    if (points) points->addPoint(amount);
}

std::int32_t BtlResourceServices::getActionPoints() {
    return points && points->isEnabled() ? points->getPoint() : 0;
}

std::int32_t BtlResourceServices::getAreaOf(const BtlChara* chara) {
    if (!areas || !chara) return -1;
    const float* home = chara->getHomePos();
    return BtlAreaMgr::getAreaFromPos(Vector4{home[0], home[1], home[2], 0.0f});
}

bool BtlResourceServices::getTimeStopActionPos(std::int32_t side, std::int32_t index, std::int32_t count,
                                               float pos[3], float rot[3]) {
    const BtlChara* centre = getTimeStopCentre(side);
    if (!fieldPoints || !centre) return false;
    const Vector4 p = fieldPoints->getTimeStopActionPos(index, centre, count);
    const Vector4 r = fieldPoints->getTimeStopActionRot(centre);
    pos[0] = p.x;
    pos[1] = p.y;
    pos[2] = p.z;
    rot[0] = r.x;
    rot[1] = r.y;
    rot[2] = r.z;
    return true;
}
