#include "game/data/field/FMDataInformation.h"

#include <algorithm>

#include "game/data/ConvertTagName.h"
#include "game/data/GameDiag.h"
#include "game/data/field/FieldSaveQueries.h"

namespace {

// clang-format off
constexpr std::uint8_t kFootStepKinds[FMDataInformation::kGroundMaterialCount] = {
    10, 10, 10, 0, 10, 10, 10, 10, 10, 11, 5, 5, 5, 5, 5, 5, 3, 5, 15, 15,
    10, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 3, 0, 0, 3, 3, 5, 10,
    10, 10, 10, 5, 3, 5, 4, 0, 3, 10, 13, 5, 5, 5, 5, 5, 10, 5, 5, 5,
    5, 5, 5, 4, 5, 5, 5, 10, 5, 1, 3, 4, 0, 0, 0, 5, 5, 5, 5, 5,
    5, 5,};
// clang-format on

// The area name shown before event 203 has been raised.
constexpr std::int32_t kHiddenAreaName = 0x220008;
constexpr std::int32_t kHiddenAreaNameBefore = 0x220013;
constexpr std::int32_t kHiddenAreaNameEvent = 203;

FMDataFieldMapXml* fieldTables() { return FMDataFieldMapXml::getInstance(); }

}  // namespace

void FMDataInformation::initialize(std::int32_t) {
    groundFootSteps.clear();
    for (std::uint32_t m = 0; m < kGroundMaterialCount; ++m)
        groundFootSteps.push_back({m, kFootStepKinds[m]});
}

const FMDataFieldMapXml::FieldMapInfo* FMDataInformation::getFieldMapInfo(std::int32_t fieldMap) const {
    return fieldTables()->getFieldMapInfo(fieldMap);
}

const FMDataFieldMapXml::FieldMapInfo2* FMDataInformation::getFieldMapInfo2(std::int32_t fieldMap) const {
    return fieldTables()->getFieldMapInfo2(fieldMap);
}

std::int32_t FMDataInformation::getFieldMapArea(std::int32_t fieldMap) const {
    const auto* info = getFieldMapInfo2(fieldMap);
    return info ? info->area : -1;
}

const char* FMDataInformation::getFieldMapTagName(std::int32_t fieldMap) const {
    return convertTagName::getFieldMapTagName(fieldMap);
}

std::int32_t FMDataInformation::getAreaNameStrID(std::int32_t area, bool raw) const {
    const std::int32_t* entry = fieldTables()->getAreaStrID(area);
    std::int32_t id = entry ? *entry : -1;
    if (id == kHiddenAreaName && !fieldEventExecFlag(kHiddenAreaNameEvent)) id = kHiddenAreaNameBefore;
    if (raw) return id;
    switch (area) {
        case 1:
            return 0x220019;
        case 3:
        case 4:
        case 18:
        case 19:
            return 0x220004;
        case 20:
            return 0x220006;
        case 21:
            return 0x220007;
        default:
            return id;
    }
}

const std::int32_t* FMDataInformation::getFootStepSE(std::int32_t kind) const {
    return fieldTables()->getFootStepSE(kind);
}

std::int32_t FMDataInformation::getFieldMapFootStepSE(std::int32_t fieldMap) const {
    const auto* info = getFieldMapInfo2(fieldMap);
    if (!info) return -1;
    const std::int32_t* se = getFootStepSE(info->defaultFootStep);
    return se ? *se : -1;
}

const FMDataInformation::GroundFootStep* FMDataInformation::getGroundFootStep(std::int32_t material) const {
    return material < 0 || static_cast<std::size_t>(material) >= groundFootSteps.size()
               ? nullptr
               : &groundFootSteps[material];
}

void FMDataInformation::GetFieldMapTagList(std::uint32_t area, std::vector<std::uint32_t>* out,
                                           bool unique) const {
    if (!out) {
        gamediag::superAssertion(
            __FILE__, __LINE__, "FMDataInformation::GetFieldMapTagList", "%s\n",
            "\x8f\x6f\x97\xcd\x97\x70std:;vector\x82\xcc\x83\x7c\x83\x43\x83\x93\x83\x5e\x82\xaa"
            "NULL");
        return;
    }
    for (std::int32_t f = 0; f < FMDataFieldMapXml::kFieldMapCount; ++f) {
        const auto* info = getFieldMapInfo2(f);
        if (!info || static_cast<std::uint32_t>(info->area) != area) continue;
        const auto map = static_cast<std::uint32_t>(f);
        if (unique && std::find(out->begin(), out->end(), map) != out->end()) continue;
        out->push_back(map);
    }
}
