#include "game/battle/BtlCharaPositionCoordinator.h"

#include <cmath>
#include <vector>

#include "engine/math/Vector.h"
#include "game/battle/BtlChara.h"
#include "game/battle/BtlCharaServices.h"
#include "game/chara/Chara.h"
#include "game/data/GameDiag.h"

namespace {

constexpr std::int32_t kGroupFighters = 20;
constexpr const char* kSource = "Src\\BtlCharaPositionCoordinator";

bool anyNaN(const Vector4& v) {
    return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z) || std::isnan(v.w);
}

}  // namespace

void BtlCharaPositionCoordinator::integrate(GameModeBattle*, BtlChara* chara, const Vector4& from,
                                            Vector4& to, bool walking) {
    if (!chara || chara->getBtlCharaType() != 0 || walking) return;
    const float mx = to.x - from.x, my = to.y - from.y, mz = to.z - from.z;
    if (std::sqrt(mx * mx + my * my + mz * mz) == 0.0f) return;

    std::vector<BtlChara*> others;
    BtlCharaServices::get().collectCharaList(kGroupFighters, btl::MASK_ALIVE, others);
    for (BtlChara* c : others) {
        if (!c || c == chara || !c->getChara()) continue;
        const float r = chara->getModelScale() + c->getModelScale();
        const Vector3& wp = c->getChara()->getWorldPosition();
        const Vector4 p{wp.x, to.y, wp.z, 0.0f};
        const float d2 = (to.x - p.x) * (to.x - p.x) + (to.z - p.z) * (to.z - p.z);
        if (std::isnan(d2)) {
            gamediag::assertion(kSource, __LINE__, "BtlCharaPositionCoordinator::integrate");
            continue;
        }
        if (d2 >= r * r) continue;
        Vector4 n{from.x - p.x, to.y - p.y, from.z - p.z, 0.0f};
        const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = Vector4{n.x / len, n.y / len, n.z / len, 0.0f};
        if (std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z)) continue;
        to = Vector4{p.x + n.x * r, p.y + n.y * r, p.z + n.z * r, p.w + n.w * r};
        if (anyNaN(to)) gamediag::assertion(kSource, __LINE__, "BtlCharaPositionCoordinator::integrate");
    }
}
