#include "game/battle/BtlDamageRequest.h"

#include <atomic>

#include "game/battle/BtlChara.h"
#include "game/battle/BtlDamageData.h"

namespace {

BtlHitExecutor gDefaultHitExecutor;
std::atomic<BtlHitExecutor*> gHitExecutor{nullptr};

}  // namespace

BtlHitExecutor& BtlHitExecutor::get() {
    BtlHitExecutor* e = gHitExecutor.load(std::memory_order_acquire);
    return e ? *e : gDefaultHitExecutor;
}

BtlHitExecutor* BtlHitExecutor::install(BtlHitExecutor* executor) {
    return gHitExecutor.exchange(executor, std::memory_order_acq_rel);
}

void BtlHitExecutor::runHit(BtlChara* actor, std::int32_t a, std::int32_t b, float rate) {
    if (actor) actor->getDamageData().advanceHit(a, b, rate);
}
