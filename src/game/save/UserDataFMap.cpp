#include "game/save/UserDataFMap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/Assert.h"
#include "game/data/ConvertTagName.h"
#include "game/save/UserDataQuest.h"

namespace {

constexpr const char* kFMapFile = "UserDataFMap";

std::vector<UserDataFMap::Gimmick>& lists(std::int32_t map) {
    static std::vector<UserDataFMap::Gimmick> all[UserDataFMap::kMapCount];
    return all[map];
}

std::uint32_t g_collect = 0;
std::uint32_t g_barrels = 0;
std::uint32_t g_landmarks[(UserDataFMap::kLandmarkCount + 31) / 32] = {};
std::uint32_t g_reward[1] = {};
std::uint32_t g_notices[1] = {};
std::uint32_t g_behavior = 0;
std::uint32_t g_fieldFlags = 0;
std::uint32_t g_mapFlags[(UserDataFMap::kMapCount + 31) / 32] = {};
std::uint8_t g_runtime1 = 0;
std::uint8_t g_runtime2 = 0;
UserDataFMap::Tables g_tables;

UserDataFMapEffect::Visible g_visible[UserDataFMapEffect::kEffectCount];
UserDataFMapEffect::Animation g_animation{};
UserDataFMapEffect::Defaults g_defaults = nullptr;

bool validMap(std::int32_t map) { return static_cast<std::uint32_t>(map) < std::uint32_t(UserDataFMap::kMapCount); }
bool getBit(const std::uint32_t* w, std::int32_t i) { return (w[i / 32] >> (i % 32)) & 1u; }
void setBit(std::uint32_t* w, std::int32_t i, bool on) {
    if (on)
        w[i / 32] |= 1u << (i % 32);
    else
        w[i / 32] &= ~(1u << (i % 32));
}

// Maps without a tag name have no group in the chunk.
const char* mapGroup(std::int32_t map) {
    const char* name = convertTagName::getFieldMapTagName(map);
    return name && std::strcmp(name, "FIELDMAP_NONE") != 0 && name[0] ? name : nullptr;
}

void saveBits(SaveStream& s, const char* key, const std::uint32_t* w, std::uint32_t n) {
    s.beginChunk(key);
    s.saveBitset(w, n);
    s.endChunk();
}

void loadBits(SaveStream& s, const char* key, std::uint32_t* w, std::uint32_t n) {
    if (!s.searchChunk(key)) return;
    s.loadBitset(w, n);
    s.leaveChunk();
}

std::uint32_t swap32(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

void fillDefaults(std::int32_t from) {
    for (std::int32_t n = std::max(from, 0); n < UserDataFMapEffect::kEffectCount; ++n) {
        std::uint8_t d[3] = {0, 0, 0};
        if (g_defaults) g_defaults(n, d);
        g_visible[n].a = d[0];
        g_visible[n].b = d[1];
        g_visible[n].c = d[2];
    }
}

}  // namespace

bool UserDataFMap::save(SaveStream& s) {
    s.beginChunk("m_userDataFMGimmick");
    for (std::int32_t map = 0; map < kMapCount; ++map) {
        const char* group = mapGroup(map);
        if (!group) continue;
        const std::vector<Gimmick>& list = lists(map);
        s.beginChunk(group);
        const std::uint32_t count = std::uint32_t(list.size());
        s.writeData(&count, 4, 4);
        for (const Gimmick& g : list) s.writeDataV(&g, sizeof g, 4);
        s.endChunk();
    }
    s.endChunk();
    s.saveDataV("m_userDataFMCollectNum", &g_collect, 4, 4);
    s.saveDataV("m_userDataCheckBarrelCount", &g_barrels, 4, 4);
    saveBits(s, "m_findLandmarkFlag", g_landmarks, kLandmarkCount);
    saveBits(s, "m_recievedRewardFlag", g_reward, 1);
    saveBits(s, "m_isDispNotide", g_notices, kNoticeCount);
    s.saveDataV("m_behaviorStatus", &g_behavior, 4, 4);
    return !s.writeFailed();
}

bool UserDataFMap::load(SaveStream& s) {
    if (s.searchChunk("m_userDataFMGimmick")) {
        for (std::int32_t map = 0; map < kMapCount; ++map) {
            const char* group = mapGroup(map);
            // The map groups lie in map order; one that is absent leaves the
            // position where it was.
            if (!group || !s.searchChunk(group)) continue;
            // A count is outside input: each record takes 24 bytes of what
            // the group holds after its head and the count.
            const std::uint32_t head = 4 + std::uint32_t(std::strlen(group)) + 1 + 4;
            const std::uint32_t size = s.getChunkSize();
            const std::uint32_t room = size > head ? (size - head) / 24 : 0;
            std::uint32_t count = 0;
            s.readData(&count, 4, 4);
            count = std::min({count, kGimmicksPerMap, room});
            std::vector<Gimmick>& list = lists(map);
            list.assign(count, Gimmick{});
            for (Gimmick& g : list) s.loadDataV(&g, sizeof g, 4);
            s.leaveChunk();
        }
        s.leaveChunk();
    }
    s.loadDataV("m_userDataFMCollectNum", &g_collect, 4, 4);
    s.loadDataV("m_userDataCheckBarrelCount", &g_barrels, 4, 4);
    loadBits(s, "m_findLandmarkFlag", g_landmarks, kLandmarkCount);
    loadBits(s, "m_recievedRewardFlag", g_reward, 1);
    loadBits(s, "m_isDispNotide", g_notices, kNoticeCount);
    s.loadDataV("m_behaviorStatus", &g_behavior, 4, 4);
    g_fieldFlags &= ~2u;
    g_runtime2 = 1;
    updateNoticePending();
    return true;
}

UserDataFMap::Gimmick* UserDataFMap::setUserDataFieldMapGimmick(std::int32_t map, std::int16_t id, std::uint8_t flag1,
                                                                std::uint8_t flag2, std::uint32_t state1,
                                                                std::uint16_t counter1, std::uint32_t state2,
                                                                std::uint16_t counter2) {
    if (!validMap(map)) return nullptr;
    const Gimmick g{state1, id, flag1, flag2, counter1, 0, state2, counter2, 0};
    if (Gimmick* found = findGimmick(map, id)) {
        *found = g;
        return found;
    }
    std::vector<Gimmick>& list = lists(map);
    if (list.size() >= kGimmicksPerMap) {
        vexa::ReportAssertion(kFMapFile, 283, "UserDataFMap::setUserDataFieldMapGimmick");
        return nullptr;
    }
    list.push_back(g);
    return nullptr;
}

UserDataFMap::Gimmick* UserDataFMap::findGimmick(std::int32_t map, std::int16_t id) {
    if (!validMap(map)) return nullptr;
    for (Gimmick& g : lists(map))
        if (g.id == id) return &g;
    return nullptr;
}

std::uint32_t UserDataFMap::gimmickCount(std::int32_t map) { return validMap(map) ? std::uint32_t(lists(map).size()) : 0; }

void UserDataFMap::addCollectNum(std::uint32_t n) {
    if (g_collect < 0x7FFFFFFEu) g_collect += n;
}
std::uint32_t UserDataFMap::getCollectNum() { return g_collect; }
void UserDataFMap::setCheckBarrelCount(std::uint32_t n) { g_barrels = n; }
std::uint32_t UserDataFMap::getCheckBarrelCount() { return g_barrels; }
void UserDataFMap::setLandmarkFlag(std::int32_t n, bool on) {
    if (static_cast<std::uint32_t>(n) < std::uint32_t(kLandmarkCount)) setBit(g_landmarks, n, on);
}
bool UserDataFMap::getLandmarkFlag(std::int32_t n) {
    return static_cast<std::uint32_t>(n) < std::uint32_t(kLandmarkCount) && getBit(g_landmarks, n);
}
void UserDataFMap::setRewardFlag(std::int32_t n, bool on) {
    if (n == 0) setBit(g_reward, 0, on);
}
bool UserDataFMap::getRewardFlag(std::int32_t n) { return n == 0 && getBit(g_reward, 0); }

void UserDataFMap::recieveReward(std::int32_t n) {
    if (n != 0 || getBit(g_reward, 0)) return;
    RewardData reward;
    if (!g_tables.rewardData || !g_tables.rewardData(n, &reward)) return;
    if (reward.first != 0) {
        vexa::ReportAssertion(kFMapFile, 410, "UserDataFMap::recieveReward");
        return;
    }
    for (std::int32_t source = 0; source < 7; ++source)
        if (reward.reputation[source] != 0) UserDataQuest::addReputationPoint(source, reward.reputation[source]);
    if (reward.type == 1 || reward.type == 2)
        setBit(g_reward, 0, true);
    else
        vexa::ReportAssertion(kFMapFile, 425, "UserDataFMap::recieveReward");
}

bool UserDataFMap::isAllLandmarkFound(std::int32_t map) {
    if (!g_tables.landmarkMap) return false;
    for (std::int32_t n = 0; n < kLandmarkCount; ++n)
        if (g_tables.landmarkMap(n) == map && !getLandmarkFlag(n)) return false;
    return true;
}

void UserDataFMap::updateDate(std::int32_t days) {
    if (days < 1) return;
    const std::int32_t type = g_tables.rewardType ? g_tables.rewardType(0) : 2;
    if (type == 1)
        setBit(g_reward, 0, false);
    else if (type != 2)
        vexa::ReportAssertion(kFMapFile, 238, "UserDataFMap::updateDate");
}

void UserDataFMap::setDispNotice(std::int32_t n, bool on) {
    if (static_cast<std::uint32_t>(n) < std::uint32_t(kNoticeCount)) setBit(g_notices, n, on);
}
bool UserDataFMap::isDispNotice(std::int32_t n) {
    return static_cast<std::uint32_t>(n) >= std::uint32_t(kNoticeCount) || getBit(g_notices, n);
}
void UserDataFMap::setBehaviorStatus(std::uint32_t v) { g_behavior = v; }
std::uint32_t UserDataFMap::getBehaviorStatus() { return g_behavior; }
void UserDataFMap::setWet(bool on) { g_fieldFlags = on ? g_fieldFlags | 1u : g_fieldFlags & ~1u; }
bool UserDataFMap::isWet() { return g_fieldFlags & 1u; }
void UserDataFMap::setNoticePending(bool on) { g_fieldFlags = on ? g_fieldFlags | 2u : g_fieldFlags & ~2u; }
bool UserDataFMap::isNoticePending() { return g_fieldFlags & 2u; }
void UserDataFMap::updateNoticePending() {
    bool any = false;
    for (std::int32_t n = 0; n < kNoticeCount && g_tables.noticeAvailable; ++n) any = any || g_tables.noticeAvailable(n);
    setNoticePending(any);
}
void UserDataFMap::setMapFlag(std::int32_t map, bool on) {
    if (validMap(map)) setBit(g_mapFlags, map, on);
}
bool UserDataFMap::getMapFlag(std::int32_t map) { return validMap(map) && getBit(g_mapFlags, map); }
void UserDataFMap::clearMapFlags() { std::memset(g_mapFlags, 0, sizeof g_mapFlags); }
void UserDataFMap::setRuntimeByte1(std::uint8_t v) { g_runtime1 = v; }
std::uint8_t UserDataFMap::getRuntimeByte1() { return g_runtime1; }
void UserDataFMap::setRuntimeByte2(std::uint8_t v) { g_runtime2 = v; }
std::uint8_t UserDataFMap::getRuntimeByte2() { return g_runtime2; }
void UserDataFMap::setTables(const Tables* tables) { g_tables = tables ? *tables : Tables{}; }

void UserDataFMap::initialize() {
    for (std::int32_t map = 0; map < kMapCount; ++map) lists(map).clear();
    g_barrels = 0;
    std::memset(g_landmarks, 0, sizeof g_landmarks);
    g_reward[0] = 0;
    g_notices[0] = 0;
    clearMapFlags();
    g_fieldFlags = 0;
    g_runtime1 = 0;
    g_runtime2 = 0;
    g_behavior = 0;
    updateNoticePending();
}

void UserDataFMap::releaseLists() {
    for (std::int32_t map = 0; map < kMapCount; ++map) std::vector<Gimmick>().swap(lists(map));
}

// ---- Field-map effects ----------------------------------------------------

bool UserDataFMapEffect::save(SaveStream& s) {
    Visible visible[kEffectCount];
    std::memcpy(visible, g_visible, sizeof visible);
    for (Visible& v : visible) v.value = swap32(v.value);
    s.saveDataV("m_visibleData", visible, sizeof visible, 1);
    Animation a = g_animation;
    std::uint32_t words[5];
    std::memcpy(words, &a.x, sizeof words);
    for (std::uint32_t& w : words) w = swap32(w);
    std::memcpy(&a.x, words, sizeof words);
    return s.saveDataV("m_animationData", &a, sizeof a, 1);
}

bool UserDataFMapEffect::load(SaveStream& s) {
    std::uint32_t stored = 0;
    if (s.loadDataV("m_visibleData", g_visible, sizeof g_visible, 1, &stored)) {
        const std::int32_t held = std::int32_t(std::min<std::uint32_t>(stored / 8, kEffectCount));
        for (std::int32_t n = 0; n < held; ++n) g_visible[n].value = swap32(g_visible[n].value);
        fillDefaults(held);
    }
    stored = 0;
    if (!s.loadDataV("m_animationData", &g_animation, sizeof g_animation, 1, &stored)) return true;
    if (stored >= sizeof(Animation)) {
        std::uint32_t words[5];
        std::memcpy(words, &g_animation.x, sizeof words);
        for (std::uint32_t& w : words) w = swap32(w);
        std::memcpy(&g_animation.x, words, sizeof words);
    } else {
        g_animation = Animation{};
    }
    return true;
}

namespace {
UserDataFMapEffect::Visible* visible(std::int32_t n) {
    return static_cast<std::uint32_t>(n) < std::uint32_t(UserDataFMapEffect::kEffectCount) ? &g_visible[n] : nullptr;
}
}  // namespace

std::int32_t UserDataFMapEffect::getVisibleA(std::int32_t n) { return visible(n) ? std::int8_t(visible(n)->a) : -1; }
std::int32_t UserDataFMapEffect::getVisibleB(std::int32_t n) { return visible(n) ? std::int8_t(visible(n)->b) : -1; }
std::int32_t UserDataFMapEffect::getVisibleC(std::int32_t n) { return visible(n) ? std::int8_t(visible(n)->c) : -1; }
void UserDataFMapEffect::setVisibleA(std::int32_t n, std::uint8_t v) {
    if (visible(n)) visible(n)->a = v;
}
void UserDataFMapEffect::setVisibleB(std::int32_t n, std::uint8_t v) {
    if (visible(n)) visible(n)->b = v;
}
void UserDataFMapEffect::setVisibleC(std::int32_t n, std::uint8_t v) {
    if (visible(n)) visible(n)->c = v;
}
void UserDataFMapEffect::setValue(std::int32_t n, std::uint32_t v) {
    if (visible(n)) visible(n)->value = v;
}
std::uint32_t UserDataFMapEffect::getValue(std::int32_t n) { return visible(n) ? visible(n)->value : 0; }

void UserDataFMapEffect::setAnimation(std::int32_t n, float x, float y, float z, std::uint8_t parameter) {
    if (n != 0) return;
    g_animation.x = x;
    g_animation.y = y;
    g_animation.z = z;
    g_animation.parameter = parameter;
    g_animation.active = 1;
}

const UserDataFMapEffect::Animation* UserDataFMapEffect::getAnimation(std::int32_t n) {
    return n == 0 && g_animation.active ? &g_animation : nullptr;
}

void UserDataFMapEffect::setDefaults(Defaults defaults) { g_defaults = defaults; }

void UserDataFMapEffect::getDefault(std::uint8_t out[3], std::int32_t n) {
    out[0] = out[1] = out[2] = 0;
    if (g_defaults && static_cast<std::uint32_t>(n) < std::uint32_t(kEffectCount)) g_defaults(n, out);
}

void UserDataFMapEffect::initialize() {
    std::memset(g_visible, 0, sizeof g_visible);
    fillDefaults(0);
    g_animation = Animation{};
}
