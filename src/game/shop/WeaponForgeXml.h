// The weapon forge's effect lists, as far as the synthesis asks about them:
// whether an effect is one the forge can put on an item. The forge's tables
// fill the lists when they load; until then no effect is a forge effect.
#pragma once

#include <cstdint>
#include <vector>

class WeaponForgeXml {
public:
    static constexpr std::int32_t kListCount = 3;
    static constexpr std::int32_t kLastEffect = 2401;

    static WeaponForgeXml* getInstance();  // created on first use

    // True when the effect (at most 2401) is in any of the three lists.
    static bool isWeaponForgeEffect(std::int32_t effTag);

    void setEffectList(std::int32_t list, std::vector<std::int32_t> effects);
    void clear();

private:
    std::vector<std::int32_t> m_lists[kListCount];
};
