#include "game/save/SaveDataInfo.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Assert.h"

namespace SaveData {

SaveDataInfo::SaveDataInfo(const char* entryName, const void* block, std::uint32_t size) {
    SetName(entryName);
    SetParam(block, size);
}

void SaveDataInfo::SetName(const char* n) {
    std::memset(name, 0, sizeof name);
    if (n) std::strncpy(name, n, sizeof name - 1);
}

void SaveDataInfo::SetNo(int number) {
    char text[32];
    std::snprintf(text, sizeof text, "GameData%02d", number);
    SetName(text);
}

int SaveDataInfo::GetNo() const {
    if (!isEntryName(name) || std::strncmp(name, "GameData", 8) != 0) return -1;
    return (name[8] - '0') * 10 + (name[9] - '0');
}

void SaveDataInfo::SetParam(const void* block, std::uint32_t size) {
    if (size != kParamSize) vexa::ReportAssertion(__FILE__, __LINE__, "SaveDataInfo::SetParam");
    std::memset(params, 0, sizeof params);
    if (block) std::memcpy(params, block, size < kParamSize ? size : kParamSize);
}

bool SaveDataInfo::GetFlag(int bit) const {
    if (bit < 0 || bit > 31) {
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveDataInfo::GetFlag");
        return false;
    }
    return flags >> bit & 1u;
}

void SaveDataInfo::SetFlag(int bit, bool on) {
    if (bit < 0 || bit > 31) {
        vexa::ReportAssertion(__FILE__, __LINE__, "SaveDataInfo::SetFlag");
        return;
    }
    flags = on ? flags | 1u << bit : flags & ~(1u << bit);
}

std::uint32_t SaveDataInfo::get32(int at) const {
    return std::uint32_t(params[at]) | std::uint32_t(params[at + 1]) << 8 | std::uint32_t(params[at + 2]) << 16 |
           std::uint32_t(params[at + 3]) << 24;
}

std::uint64_t SaveDataInfo::get64(int at) const { return get32(at) | std::uint64_t(get32(at + 4)) << 32; }

bool isEntryName(const char* n) {
    if (!n) return false;
    if (std::strcmp(n, "SystemData") == 0 || std::strcmp(n, "AutoSave") == 0) return true;
    if (std::strlen(n) != 10 || std::strncmp(n, "GameData", 8) != 0) return false;
    if (n[8] < '0' || n[8] > '9' || n[9] < '0' || n[9] > '9') return false;
    return (n[8] - '0') * 10 + (n[9] - '0') < SaveDataInfo::kSlotCount;
}

}  // namespace SaveData
