// Money, the second money value and gold coins ("money"), and the chosen
// weapon appearance of each character ("weaponskin").
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataMoney : public UserDataBase {
public:
    static constexpr std::int32_t kMoneyMax = 999999;
    static constexpr std::int32_t kStartMoney = 200;
    static constexpr std::int32_t kGoldCoinFlag = 10;

    const char* getChunkName() const override { return "money"; }
    bool save(SaveStream& stream) override;
    // A field of another size fills what it holds; always true.
    bool load(SaveStream& stream) override;

    static std::int32_t getMoney();
    static std::int32_t getSecondMoney();
    static std::int32_t getGoldCoin();
    // All keep their value within 0..999999.
    static void setMoney(std::int32_t money);
    static void addMoney(std::int32_t amount, bool playSound = false);
    static void setSecondMoney(std::int32_t value);
    static void setGoldCoin(std::int32_t value);
    // Gains are also kept in event flag 10.
    static void addGoldCoin(std::int32_t amount, bool playSound = false);
    // 200 money, nothing else.
    static void initialize();
};

class UserDataWeaponSkin : public UserDataBase {
public:
    static constexpr std::int32_t kCharaCount = 12;

    const char* getChunkName() const override { return "weaponskin"; }
    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;

    // -1 (none) outside 0..11.
    static std::int32_t getBaseTag(std::int32_t chara);
    static void setBaseTag(std::int32_t chara, std::int32_t tag);
    // Characters 0..3 wear skins 0..3, 7 and 8 skins 4 and 5, others none.
    static void initialize();
};
