#include "game/battle/BtlSecretBaseEffMgr.h"

#include <initializer_list>

#include "game/data/GameDiag.h"
#include "game/housing/SecretBaseUtil.h"

void BtlSecretBaseEffMgr::initSecretBaseEffValue() {
    (void)battle_;
    for (std::int32_t kind : {1, 3}) {
        const std::int32_t index = getIndexOfKind(kind);
        if (index < 0) {
            gamediag::assertion(__FILE__, __LINE__, "BtlSecretBaseEffMgr::initSecretBaseEffValue");
            continue;
        }
        const std::int32_t value = SecretBaseUtil::getHousingEffValue(kind);
        if (value > 0) values_[index] = value;
    }
}
