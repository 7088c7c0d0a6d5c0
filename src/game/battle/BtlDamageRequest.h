// The damage request of one action and the interface through which it is
// executed. An executing skill or item fills the request (the character's
// hit record plus the action's own values) and registers it; each hit
// command of its performance then runs one hit. The damage manager installs
// the executor; without one the request is kept and each hit only advances
// the hit record.
#pragma once

#include <cstdint>

class BtlChara;
class BtlDamageData;

struct BtlDamageRequest {
    BtlDamageData* record = nullptr;  // the acting character's hit record
    BtlChara* actor = nullptr;
    std::int32_t useKind = 0;  // the action's kind number
    std::int32_t breakValue = 0;
    std::int32_t knockback = 0;
    float waitTime = 0.0f;
    float ccGain = 0.0f;
    bool selfOnly = false;
    std::int32_t itemId = -1;
    std::int32_t coreSlot = -1;
    std::int32_t attackStyle = 0;
};

class BtlHitExecutor {
public:
    virtual ~BtlHitExecutor() = default;

    // The installed executor, or the default one (keeps nothing, each hit
    // advances the record).
    static BtlHitExecutor& get();
    // Null removes the installed executor. Returns the previous one.
    static BtlHitExecutor* install(BtlHitExecutor* executor);

    // Registers the request for the damage step (the damage manager's setData).
    virtual void setData(const BtlDamageRequest& request) { (void)request; }
    // Runs the next hit of the character's request (a hit command of its
    // performance).
    virtual void runHit(BtlChara* actor, std::int32_t a, std::int32_t b, float rate);
};
