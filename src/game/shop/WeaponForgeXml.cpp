#include "game/shop/WeaponForgeXml.h"

#include <algorithm>

WeaponForgeXml* WeaponForgeXml::getInstance() {
    static WeaponForgeXml instance;
    return &instance;
}

bool WeaponForgeXml::isWeaponForgeEffect(std::int32_t effTag) {
    if (effTag < 0 || effTag > kLastEffect) return false;
    for (const std::vector<std::int32_t>& list : getInstance()->m_lists)
        if (std::find(list.begin(), list.end(), effTag) != list.end()) return true;
    return false;
}

void WeaponForgeXml::setEffectList(std::int32_t list, std::vector<std::int32_t> effects) {
    if (list >= 0 && list < kListCount) m_lists[list] = std::move(effects);
}

void WeaponForgeXml::clear() {
    for (std::vector<std::int32_t>& list : m_lists) list.clear();
}
