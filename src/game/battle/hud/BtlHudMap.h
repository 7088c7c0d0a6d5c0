// The battle HUD's map part: a small top-down map of the battle field whose
// icons each stand for one battle character. The map keeps which character
// each icon shows; party icons are numbered from 0 in party order, enemy
// icons likewise, so a party change hands an icon on to the new member.
#pragma once

#include <cstdint>
#include <vector>

class BtlChara;

class BtlHudMap {
public:
    struct Icon {
        BtlChara* chara = nullptr;
        bool party = false;
        // "party_mapicon_%02d" or "enemy_mapicon_%02d" by this number.
        std::int32_t number = 0;
    };

    // Pairs an icon with every character, in list order.
    void setup(const std::vector<BtlChara*>& charas);
    // The first icon showing `old` shows `incoming` from now on.
    void swapChara(const BtlChara* old, BtlChara* incoming);
    const std::vector<Icon>& getIcons() const { return icons_; }

private:
    std::vector<Icon> icons_;
};
