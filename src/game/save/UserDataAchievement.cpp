#include "game/save/UserDataAchievement.h"

#include <cstring>

#include "engine/core/Assert.h"

namespace {

constexpr std::int32_t kTracked = 2;

AchievementSaveData g_records[UserDataAchievement::kAchievementCount];
UserDataAchievement::MessageFlags g_flags;

bool validRecord(std::int32_t a) {
    return static_cast<std::uint32_t>(a) < std::uint32_t(UserDataAchievement::kAchievementCount);
}

std::int32_t* achievementField(std::int32_t a, std::int32_t f) {
    if (!validRecord(a) || static_cast<std::uint32_t>(f) > 3) return nullptr;
    AchievementSaveData& r = g_records[a];
    std::int32_t* fields[4] = {&r.value, &r.baseValue, &r.state, &r.progress};
    return fields[f];
}

}  // namespace

AchievementSaveData* UserDataAchievement::records() { return g_records; }
UserDataAchievement::MessageFlags& UserDataAchievement::messageFlags() { return g_flags; }

void UserDataAchievement::clear() {
    std::memset(g_records, 0, sizeof g_records);
    g_flags.reset();
    for (AchievementSaveData& r : g_records) r.state = kTracked;
}

void UserDataAchievement::resetAchievement(std::int32_t a) {
    if (validRecord(a)) g_records[a] = AchievementSaveData{0, 0, 0, 0};
}

std::int32_t UserDataAchievement::getValue(std::int32_t a, std::int32_t f) {
    const std::int32_t* p = achievementField(a, f);
    return p ? *p : 0;
}
std::int32_t UserDataAchievement::getState(std::int32_t a) { return getValue(a, 2); }
std::int32_t UserDataAchievement::getProgress(std::int32_t a) { return getValue(a, 3); }

void UserDataAchievement::setValue(std::int32_t a, std::int32_t f, std::int32_t v) {
    if (std::int32_t* p = achievementField(a, f)) *p = v;
}
void UserDataAchievement::setState(std::int32_t a, std::int32_t v) { setValue(a, 2, v); }
void UserDataAchievement::setProgress(std::int32_t a, std::int32_t v) { setValue(a, 3, v); }

bool UserDataAchievement::isMessageFlag(std::int32_t m) {
    if (static_cast<std::uint32_t>(m) >= std::uint32_t(kMessageFlagCount)) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "UserDataAchievement::isMessageFlag",
                                   "message %d is out of range\n", m);
        return false;
    }
    return g_flags.test(std::size_t(m));
}

void UserDataAchievement::setMessageFlag(std::int32_t m) {
    if (m < 0) return;
    if (m >= kMessageFlagCount) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "UserDataAchievement::setMessageFlag",
                                   "message %d is out of range\n", m);
        return;
    }
    g_flags.set(std::size_t(m));
}

std::uint64_t UserDataAchievement::countMessageFlags() { return g_flags.count(); }

void UserDataAchievement::packMessageFlags(const MessageFlags& flags, std::vector<std::uint8_t>& out) {
    out.assign(kMessageFlagBytes, 0);
    for (std::size_t n = 0; n < std::size_t(kMessageFlagCount); ++n)
        if (flags.test(n)) out[n / 8] |= std::uint8_t(1u << (n % 8));
}

void UserDataAchievement::saveMessageFlags(SaveStream& stream, const MessageFlags& flags) {
    std::vector<std::uint8_t> bytes;
    packMessageFlags(flags, bytes);
    saveDataV(stream, bytes.data(), kMessageFlagBytes, 1);
}

bool UserDataAchievement::loadMessageFlags(SaveStream& stream, MessageFlags& flags, std::uint32_t elementSize,
                                           std::uint32_t* size) {
    std::uint8_t bytes[kMessageFlagBytes] = {};
    const bool ok = loadDataV(stream, bytes, kMessageFlagBytes, elementSize);
    flags.reset();
    for (std::size_t n = 0; n < std::size_t(kMessageFlagCount); ++n)
        if ((bytes[n / 8] >> (n % 8)) & 1u) flags.set(n);
    if (size) *size = kMessageFlagBytes;
    return ok;
}

bool UserDataAchievement::save(SaveStream& stream) {
    openEntry(stream, "saveSpace");
    saveDataV(stream, g_records, kRecordBytes, 4);
    closeEntry(stream);
    openEntry(stream, "message");
    saveMessageFlags(stream, g_flags);
    closeEntry(stream);
    return true;
}

bool UserDataAchievement::load(SaveStream& stream) {
    clear();
    if (findEntry(stream, "saveSpace")) {
        loadDataV(stream, g_records, kRecordBytes, 4);
        closeFoundEntry(stream);
    }
    if (findEntry(stream, "message")) {
        loadMessageFlags(stream, g_flags, 1, nullptr);
        closeFoundEntry(stream);
    }
    return true;
}
