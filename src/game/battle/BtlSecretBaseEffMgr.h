// The battle's hideout effects: read once at battle start from the
// facilities installed in the hideout, answered by index (0..9) to the
// characters, the damage side, the command manager and the result states.
#pragma once

#include <cstdint>

class GameModeBattle;

class BtlSecretBaseEffMgr {
public:
    static constexpr std::int32_t kValueCount = 10;

    explicit BtlSecretBaseEffMgr(GameModeBattle* battle = nullptr) : battle_(battle) {}
    virtual ~BtlSecretBaseEffMgr() = default;

    // Facility kinds 1 and 3 land in values 0 and 1; the others stay 0.
    void initSecretBaseEffValue();
    // 0 outside 0..9.
    std::int32_t getEffValue(std::int32_t n) const { return n >= 0 && n < kValueCount ? values_[n] : 0; }
    // 0 for kind 1, 1 for kind 3, -1 otherwise.
    static std::int32_t getIndexOfKind(std::int32_t kind) { return kind == 1 ? 0 : (kind == 3 ? 1 : -1); }

private:
    GameModeBattle* battle_;
    std::int32_t values_[kValueCount] = {};
};
