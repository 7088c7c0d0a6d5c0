// The battle's shared formulae and constants: percents, the pinch test,
// waits and their limits, random initial waits, hit tests and the tactics
// level range test. Integer division truncates toward zero.
#pragma once

#include <cstdint>
#include <vector>

class BtlChara;

std::int32_t BtlCalcPercent(std::int32_t value, std::int32_t percent);
bool BtlCalcIsPinch(std::int32_t hp, std::int32_t maxHp);
std::int32_t BtlCalcLevelDiffBonus(std::int32_t base, std::int32_t targetLevel, std::int32_t attackerLevel);
// Heal amount of an effect that pays HP to heal the core charge.
std::int32_t BtlCalcPayHpCCHealNum(std::int32_t cost, std::int32_t hp, std::int32_t amount);
std::int32_t BtlCalcPowBonus(std::int32_t factor, std::int32_t value);
std::int32_t BtlCalcProduct(std::int32_t a, std::int32_t b);
std::int32_t BtlCalcSquaredRatio(float a, std::uint32_t b);
std::int32_t BtlCalcRandomWaitA(std::int32_t value);
float BtlCalcRandomWaitB(std::int32_t value);
float BtlCalcWaitFromValue(std::int32_t value);
std::int32_t BtlCalcWaitReductionOfParam(std::int32_t value);
float BtlCalcTimeCardWait(std::uint32_t a, std::uint32_t b);
float BtlCalcMaxWait();
float BtlCalcEscapeWait();
float BtlCalcGuardWait();
float BtlCalcWaitWait();
float BtlCalcHundred();
// Adds parameters 7, 8 and 9 times percent / 100 to three combat values.
void BtlCalcAddParamPercent(std::int32_t record[3], const std::int32_t params[36], std::int32_t percent);
std::int32_t BtlCalcTraitChanceSum(const BtlChara* chara, std::int32_t scale);
// Hit test of an attacker against a target (kind 0 skill, 1 item; kinds 2
// and 3 do nothing). The item-in-use totals are given by the caller.
void BtlCalcHitCheck(BtlChara* attacker, BtlChara* target, std::int32_t kind, std::int32_t skill,
                     std::int32_t itemBonus = 0);
void BtlCalcHitCheck(BtlChara* attacker, const std::vector<BtlChara*>& targets, std::int32_t kind,
                     std::int32_t skill, std::int32_t itemBonus = 0);
// The act attribute table's class test (installed with that table; none:
// no act has a class).
using BtlActClassTest = bool (*)(std::int32_t act, std::int32_t cls);
BtlActClassTest BtlCalcSetActClassTest(BtlActClassTest test);
// Standard damage: r = random 0.75..0.9; a = trunc(r x attack x power / 100
// - defence / 10), at least 1; trunc((1 - defence / (defence + 500)) x a),
// at least 1.
std::int32_t BtlCalcDamage(std::int32_t attack, std::int32_t defence, std::int32_t power);
// Item damage: random integer in [minimum, maximum] x power / 100, at least 1.
std::int32_t BtlCalcItemDamage(std::int32_t minimum, std::int32_t maximum, std::int32_t power);
bool isEnableTacticsLvRangeAct(std::int32_t level, std::int32_t low, std::int32_t high);
