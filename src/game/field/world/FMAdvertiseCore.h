// The field's banner service: emotion icons shown over characters, kept
// under the model's character id, and the discovery log of the field HUD.
#pragma once

#include <cstdint>
#include <map>

#include "game/field/hud/FMDiscoveryLog.h"

class FMICharacter;

class FMAdvertiseCore {
public:
    struct Icon {
        std::int32_t icon;
        FMICharacter* owner;
    };
    void setEmotionIcon(std::int32_t charaId, std::int32_t icon, FMICharacter* owner) {
        icons[charaId] = Icon{icon, owner};
    }
    void removeEmotionIcon(std::int32_t charaId) { icons.erase(charaId); }
    // Icon shown for an id, -1 for none.
    std::int32_t getEmotionIcon(std::int32_t charaId) const {
        auto it = icons.find(charaId);
        return it == icons.end() ? -1 : it->second.icon;
    }

    FMDiscoveryLog& getDiscoveryLog() { return discoveryLog; }

private:
    std::map<std::int32_t, Icon> icons;
    FMDiscoveryLog discoveryLog;
};
