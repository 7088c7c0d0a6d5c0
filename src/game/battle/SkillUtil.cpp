#include "game/battle/SkillUtil.h"

#include "game/data/party/PartyXml.h"
#include "game/save/UserDataEvent.h"

bool SkillUtil::isSkillEnable(const PartySkillData& s, std::int32_t level) {
    if (s.lv == 255 && s.startEv == -1 && s.endEv == -1) return false;
    if (s.lv != 255 && level < std::int8_t(s.lv)) return false;
    if (s.endLv != 255 && level >= std::int8_t(s.endLv)) return false;
    if (s.startEv != -1 && UserDataEvent::getExecFlag(s.startEv) == 0) return false;
    return s.endEv == -1 || UserDataEvent::getExecFlag(s.endEv) == 0;
}
