#include "game/battle/BtlActionServices.h"

#include <atomic>

namespace {

BtlActionServices gNeutralActionServices;
std::atomic<BtlActionServices*> gActionServices{nullptr};

}  // namespace

BtlActionServices& BtlActionServices::get() {
    BtlActionServices* s = gActionServices.load(std::memory_order_acquire);
    return s ? *s : gNeutralActionServices;
}

BtlActionServices* BtlActionServices::install(BtlActionServices* services) {
    return gActionServices.exchange(services, std::memory_order_acq_rel);
}
