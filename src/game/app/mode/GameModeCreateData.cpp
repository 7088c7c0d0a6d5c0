#include "game/app/mode/GameModeCreateData.h"

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"

namespace {
GAMEMODE_CREATE_DATA::JointLookup g_jointLookup = nullptr;
GAMEMODE_CREATE_DATA::FieldMapLookup g_fieldMapLookup = nullptr;
}  // namespace

void GAMEMODE_CREATE_DATA::setJointLookup(JointLookup lookup) { g_jointLookup = lookup; }
void GAMEMODE_CREATE_DATA::setFieldMapLookup(FieldMapLookup lookup) { g_fieldMapLookup = lookup; }

GAMEMODE_CREATE_DATA::GAMEMODE_CREATE_DATA() : GAMEMODE_CREATE_DATA(kTypeNone) {}

GAMEMODE_CREATE_DATA::GAMEMODE_CREATE_DATA(uint32_t type) : modeType(type) { reset(); }

GAMEMODE_CREATE_DATA::GAMEMODE_CREATE_DATA(uint32_t type, void* ownerParameter) : modeType(type) {
    reset();
    ownerParam = ownerParameter;
}

GAMEMODE_CREATE_DATA::GAMEMODE_CREATE_DATA(uint32_t sourceMap, uint32_t sourcePoint, uint32_t sourceValue,
                                           int32_t filter)
    : modeType(kTypeNone) {
    reset();
    FieldStartData destination;
    if (g_jointLookup && g_jointLookup(sourceMap, sourcePoint, sourceValue, filter, &destination)) {
        modeType = 0;
        titleStart = false;
        titleOption = false;
        fieldStart = destination;
        return;
    }
    static const char kBanner[] = "***************************************************************\n";
    vexa::DebugPrint("%s", kBanner);
    vexa::DebugPrint("該当するフィールドとワールドとの接続データが見つかりません\n");
    vexa::DebugPrint("jointlist.xlsを確認してください\n");
    vexa::DebugPrint("%s", kBanner);
    vexa::ReportAssertion(__FILE__, __LINE__, "GAMEMODE_CREATE_DATA::GAMEMODE_CREATE_DATA");
}

GAMEMODE_CREATE_DATA::~GAMEMODE_CREATE_DATA() = default;

void GAMEMODE_CREATE_DATA::reset() {
    musicMenuParam = -1;
    fieldStart = FieldStartData();
    titleStart = false;
    titleOption = false;
    ownerParam = nullptr;
    battleFlags[0] = battleFlags[1] = battleFlags[2] = false;
    battleParams[0] = battleParams[1] = 0;
    battleReturn = nullptr;
    balloons.clear();
    balloonValue = -1;
    movieNo = -1;
    movieFlags[0] = movieFlags[1] = false;
    movieParam = MovieParam();
    shopParams[0] = shopParams[1] = -1;
    optionParam = -1;
    menuKind = 0;
    libraryPage = 0;
    throwContainerFlags[0] = true;
    throwContainerFlags[1] = false;
    deliveryParam = -1;
    libraryEntries.clear();
    calendarValues[0] = 0;
    calendarValues[1] = 1;
    calendarValues[2] = 0;
    questParams[0] = questParams[1] = questParams[2] = -1;
    questBoardParam = 0;
    clearSave = false;
    saveLoadVariant = false;
    for (int32_t& p : modeParams) p = -1;
}

void GAMEMODE_CREATE_DATA::setBattle(void* setup, uint64_t value, bool flagA, bool flagB, bool flagC) {
    modeType = 1;
    battleParams[0] = reinterpret_cast<uint64_t>(setup);
    battleParams[1] = value;
    battleFlags[0] = flagA;
    battleFlags[1] = flagB;
    battleFlags[2] = flagC;
}

void GAMEMODE_CREATE_DATA::setCalendar(uint32_t kind, uint32_t a, uint32_t b, uint32_t c) {
    modeType = 15;
    menuKind = kind;
    calendarValues[0] = a;
    calendarValues[1] = b;
    calendarValues[2] = c;
}

void GAMEMODE_CREATE_DATA::setCalendarEvent(uint32_t a, uint32_t b, uint32_t c) {
    modeType = 16;
    calendarValues[0] = a;
    calendarValues[1] = b;
    calendarValues[2] = c;
}

void GAMEMODE_CREATE_DATA::setDelivery(int32_t value) {
    modeType = 18;
    deliveryParam = value;
}

void GAMEMODE_CREATE_DATA::setField(const FieldStartData& start) {
    modeType = 0;
    fieldStart = start;
    titleStart = false;
    titleOption = false;
}

void GAMEMODE_CREATE_DATA::setFieldMap(int32_t fieldMapIndex) {
    modeType = 0;
    fieldStart.fieldMap = fieldMapIndex;
    titleStart = false;
    titleOption = false;
    if (fieldMapIndex == -1) return;
    int32_t startValue = 0;
    float position[3] = {0, 0, 0};
    // Without the field map table the map is entered at its origin.
    if (g_fieldMapLookup && !g_fieldMapLookup(fieldMapIndex, &startValue, position)) {
        startValue = 0;
        position[0] = position[1] = position[2] = 0;
    }
    fieldStart.startValue = startValue;
    for (int i = 0; i < 3; ++i) fieldStart.position[i] = position[i];
    fieldStart.value3 = 0;
    fieldStart.value4 = -1;
    fieldStart.value5 = 0;
}

void GAMEMODE_CREATE_DATA::setHousing(bool value) {
    modeType = 43;
    modeParams[0] = value ? 1 : 0;
}

void GAMEMODE_CREATE_DATA::setLibrary(const LibraryEntry& entry) {
    modeType = 6;
    libraryEntries.push_back(entry);
}

void GAMEMODE_CREATE_DATA::setRuinsMap(bool value) {
    modeType = 41;
    modeParams[0] = 0;
    modeParams[1] = value ? 1 : 0;
}

void GAMEMODE_CREATE_DATA::setMessage(const std::vector<BalloonData>& list, int32_t value) {
    balloons = list;
    balloonValue = value;
}

void GAMEMODE_CREATE_DATA::setMix(int32_t a, int32_t b, int32_t c, int32_t d) {
    modeType = 34;
    modeParams[0] = a;
    modeParams[1] = b;
    modeParams[2] = c;
    modeParams[3] = d;
}

void GAMEMODE_CREATE_DATA::setMovie(int32_t number, bool flagA, bool flagB) {
    modeType = 10;
    movieNo = number;
    movieFlags[0] = flagA;
    movieFlags[1] = flagB;
}

void GAMEMODE_CREATE_DATA::setOption(int32_t value) {
    modeType = 5;
    optionParam = value;
}

void GAMEMODE_CREATE_DATA::setSaveLoad(void* owner, bool variant) {
    modeType = 19;
    ownerParam = owner;
    saveLoadVariant = variant;
}

void GAMEMODE_CREATE_DATA::setShop(int32_t value) {
    modeType = 17;
    shopParams[0] = value;
}

void GAMEMODE_CREATE_DATA::setTitle() {
    modeType = 0;
    titleStart = true;
    titleOption = false;
}

void GAMEMODE_CREATE_DATA::setTitleWithOption() {
    modeType = 0;
    titleStart = true;
    titleOption = true;
}

void GAMEMODE_CREATE_DATA::setWeaponForge(int32_t value) {
    modeType = 42;
    modeParams[0] = value;
}

void GAMEMODE_CREATE_DATA::setWorldMap(const FieldStartData& start) {
    modeType = 11;
    fieldStart = start;
}

void GAMEMODE_CREATE_DATA::setCostume(bool flag) {
    modeType = 26;
    menuKind = flag ? 0 : 1;
}
