// Damage objects: every change an action makes to a battle character goes
// through one. The object is built on the stack with everything it needs,
// decides in its constructor what will happen (amount after guard and
// clamps, success rolls, heal reversal) and is executed at once: setPre,
// setData, then setDisp and setPost when their flags are set.
#pragma once

#include <cstdint>
#include <vector>

class BtlChara;
class BtlDamageMgr;

class BtlDamage {
public:
    // HP and MP damage amounts are clamped to 1..9,999,999.
    static constexpr std::int32_t kMaxDamage = 9999999;

    explicit BtlDamage(BtlDamageMgr* mgr) : mgr(mgr) {}
    virtual ~BtlDamage() = default;
    BtlDamage(const BtlDamage&) = delete;
    BtlDamage& operator=(const BtlDamage&) = delete;

    virtual void setDisp() {}
    virtual void setPre() {}
    virtual void setPost() {}
    virtual void setData() {}

    // The execution rule.
    void exec();

    std::uint8_t disp = 1;
    std::uint8_t pre = 1;
    std::uint8_t post = 1;
    BtlDamageMgr* mgr = nullptr;
};

class BtlDamageAssistGuard : public BtlDamage {
public:
    BtlDamageAssistGuard(BtlDamageMgr* mgr, BtlChara* chara, std::int32_t power)
        : BtlDamage(mgr), chara(chara), power(power) {}
    void setData() override;
    BtlChara* chara;
    std::int32_t power;
};

class BtlDamageAssistCounter : public BtlDamage {
public:
    BtlDamageAssistCounter(BtlDamageMgr* mgr, BtlChara* chara, std::int32_t power)
        : BtlDamage(mgr), chara(chara), power(power) {}
    void setData() override;
    BtlChara* chara;
    std::int32_t power;
};

class BtlDamageHp : public BtlDamage {
public:
    BtlDamageHp(BtlDamageMgr* mgr, BtlChara* attacker, BtlChara* target, std::int32_t damage,
                std::int32_t sound, bool lastHit, std::int32_t element1, std::int32_t element2);
    void setData() override;
    void setDisp() override;
    void setPost() override;
    BtlChara* attacker;
    BtlChara* target;
    std::int32_t damage;
    std::int32_t sound;
    std::int32_t element1;
    std::int32_t element2;
    std::uint8_t lastHit;
};

class BtlDamageHpPoison : public BtlDamageHp {
public:
    BtlDamageHpPoison(BtlDamageMgr* mgr, BtlChara* attacker, BtlChara* target, std::int32_t damage,
                      std::int32_t sound, bool loss);
    void setData() override;
    void setDisp() override;
    std::uint8_t loss;
};

class BtlDamageMp : public BtlDamageHp {
public:
    BtlDamageMp(BtlDamageMgr* mgr, BtlChara* attacker, BtlChara* target, std::int32_t value);
    void setData() override;
    void setDisp() override;
};

class BtlDamageRecovery : public BtlDamage {
public:
    BtlDamageRecovery(BtlDamageMgr* mgr, BtlChara* giver, BtlChara* receiver, std::int32_t amount,
                      bool noRecord);
    BtlChara* giver;
    BtlChara* receiver;
    std::int32_t amount;
    std::uint8_t noRecord;
};

class BtlDamageRecoveryHp : public BtlDamageRecovery {
public:
    BtlDamageRecoveryHp(BtlDamageMgr* mgr, BtlChara* giver, BtlChara* receiver, std::int32_t amount,
                        bool noRecord = false);
    void setData() override;
    void setDisp() override;
};

class BtlDamageRecoveryHpWithEff : public BtlDamageRecoveryHp {
public:
    BtlDamageRecoveryHpWithEff(BtlDamageMgr* mgr, BtlChara* giver, BtlChara* receiver, std::int32_t amount,
                               bool noRecord = false);
    void setPost() override;
    std::uint8_t wasPinch = 0;
};

class BtlDamageRecoveryMp : public BtlDamageRecovery {
public:
    BtlDamageRecoveryMp(BtlDamageMgr* mgr, BtlChara* giver, BtlChara* receiver, std::int32_t amount,
                        bool noRecord = false)
        : BtlDamageRecovery(mgr, giver, receiver, amount, noRecord) {}
    void setData() override;
    void setDisp() override;
};

class BtlDamageRevive : public BtlDamage {
public:
    BtlDamageRevive(BtlDamageMgr* mgr, BtlChara* chara, std::int32_t percent);
    void setData() override;
    void setDisp() override;
    BtlChara* chara;
    std::int32_t amount;
    std::uint8_t wasAlive;
};

class BtlDamageReviveWithEff : public BtlDamageRevive {
public:
    using BtlDamageRevive::BtlDamageRevive;
    void setData() override;
};

class BtlDamageBuff : public BtlDamage {
public:
    // effectKind: an act kind; its status kind follows from kind and value.
    BtlDamageBuff(BtlDamageMgr* mgr, BtlChara* giver, BtlChara* receiver, std::int32_t effectKind,
                  std::int32_t value, std::int32_t turns, std::int32_t time);
    // A buff named by its status kind (characters' own timed effects).
    struct StatusKind {
        std::uint32_t kind;
    };
    BtlDamageBuff(BtlDamageMgr* mgr, BtlChara* giver, BtlChara* receiver, StatusKind kind, std::int32_t value,
                  std::int32_t turns, std::int32_t time);
    void setData() override;
    void setDisp() override;
    // Fills the time from the giver's item for two resist-down items.
    void checkItemStatusTime();
    BtlChara* giver;
    BtlChara* receiver;
    std::uint32_t statusKind;
    std::int32_t value;
    std::int32_t turns;
    std::int32_t time;
    std::uint8_t success = 0;
    std::uint8_t immune = 0;
    std::int32_t effectKind;

private:
    void setup();
};

class BtlDamageBuffDelay : public BtlDamageBuff {
public:
    BtlDamageBuffDelay(BtlDamageMgr* mgr, BtlChara* giver, BtlChara* receiver, std::int32_t effectKind,
                       std::int32_t value, std::int32_t turns, std::int32_t time, std::int32_t delay)
        : BtlDamageBuff(mgr, giver, receiver, effectKind, value, turns, time), delay(delay) {}
    void setData() override;
    void setDisp() override;
    std::int32_t delay;
};

class BtlDamageCure : public BtlDamage {
public:
    BtlDamageCure(BtlDamageMgr* mgr, BtlChara* chara, std::int32_t effectKind, std::int32_t value)
        : BtlDamage(mgr), chara(chara), effectKind(effectKind), value(value) {}
    void setData() override;
    void setDisp() override;
    BtlChara* chara;
    std::int32_t effectKind;
    std::int32_t value;
    std::uint8_t cured = 0;
};

class BtlDamageCureWithEff : public BtlDamageCure {
public:
    BtlDamageCureWithEff(BtlDamageMgr* mgr, BtlChara* curer, BtlChara* chara, std::int32_t effectKind,
                         std::int32_t value)
        : BtlDamageCure(mgr, chara, effectKind, value), curer(curer) {}
    void setData() override;
    BtlChara* curer;
};

class BtlDamageDeath : public BtlDamage {
public:
    BtlDamageDeath(BtlDamageMgr* mgr, BtlChara* chara, std::int32_t chance, bool forced);
    void setData() override;
    void setDisp() override;
    BtlChara* chara;
    std::uint8_t dies = 0;
    std::uint8_t immune = 0;
};

class BtlDamageEscape : public BtlDamage {
public:
    BtlDamageEscape(BtlDamageMgr* mgr, BtlChara* chara) : BtlDamage(mgr), chara(chara) {}
    void setData() override;
    void setDisp() override;
    BtlChara* chara;
};

class BtlDamageCall : public BtlDamage {
public:
    explicit BtlDamageCall(BtlDamageMgr* mgr) : BtlDamage(mgr) {}
};

class BtlDamageStatus : public BtlDamage {
public:
    struct Added {
        std::uint32_t ailment;
        std::uint32_t depth;
        std::int32_t extra;
    };
    BtlDamageStatus(BtlDamageMgr* mgr, BtlChara* attacker, BtlChara* target, std::int32_t effectKind,
                    std::int32_t power, std::int32_t depth, std::int32_t extra, float multiplier);
    void setData() override;
    void setDisp() override;
    std::int32_t calcFinalAddStatusRate(std::int32_t rate, std::int32_t ailment) const;
    std::int32_t reduceBadStatusResist(std::int32_t rate, std::int32_t ailment) const;
    BtlChara* attacker;
    BtlChara* target;
    std::vector<Added> added;
    std::uint8_t resisted = 0;
    std::uint8_t noEffect = 0;
};
