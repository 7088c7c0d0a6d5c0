#include "game/data/field/FMSwitchColumns.h"

#include <cstdio>

#include "game/data/FileXmlLoader.h"

namespace fmswitch {

namespace {
constexpr std::int32_t kFMSwitchColumnsSwitchOn = 1;

void fmSwitchColumnsAddNumbered(FileXmlLoader& loader, const char* prefix, std::size_t offset, int count) {
    char name[20];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "%s%d", prefix, i + 1);
        loader.addColumn(brisal::QVXmlLoader::kColumnInt, offset + i * sizeof(std::int32_t), name);
    }
}
}  // namespace

void addColumns(FileXmlLoader& loader, std::size_t timeOffset, std::size_t skyOffset) {
    fmSwitchColumnsAddNumbered(loader, "time", timeOffset, kTimeColumns);
    fmSwitchColumnsAddNumbered(loader, "sky", skyOffset, kSkyColumns);
}

std::uint32_t mask(const std::int32_t* values, int count) {
    std::uint32_t m = 0;
    for (int i = 0; i < count; ++i)
        if (values[i] == kFMSwitchColumnsSwitchOn) m |= 1u << i;
    return m;
}

}  // namespace fmswitch
