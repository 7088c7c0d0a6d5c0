#include "game/battle/BtlCharaServices.h"

#include <atomic>

namespace {

BtlCharaServices& neutral() {
    static BtlCharaServices services;
    return services;
}

std::atomic<BtlCharaServices*> installed{nullptr};

}  // namespace

BtlCharaServices& BtlCharaServices::get() {
    BtlCharaServices* s = installed.load(std::memory_order_acquire);
    return s ? *s : neutral();
}

BtlCharaServices* BtlCharaServices::install(BtlCharaServices* services) {
    return installed.exchange(services, std::memory_order_acq_rel);
}
