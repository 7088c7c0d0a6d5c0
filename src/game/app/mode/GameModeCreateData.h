#pragma once
// The request record from which the game-mode factory builds a mode: the mode
// type and, side by side, the parameters of every type. The factory reads the
// fields of the type it builds; the manager copies the record into its queue.
#include <cstdint>
#include <vector>

#include "game/event/BalloonData.h"

// Where a field map mode starts.
struct FieldStartData {
    int32_t fieldMap = -1;
    int32_t startValue = 0;
    float position[3] = {0, 0, 0};
    int32_t value3 = 0;
    int32_t value4 = -1;
    uint16_t value5 = 0;
};

// One entry handed to the library mode; copied as it is.
struct LibraryEntry {
    uint64_t words[2] = {0, 0};
};

// The movie mode's parameter block, passed by reference.
struct MovieParam {
    uint32_t values[5] = {0, 0, 0, 0, 0};
    bool flag = true;
};

class GAMEMODE_CREATE_DATA {
public:
    static constexpr uint32_t kTypeNone = 0xFFFFFFFFu;

    GAMEMODE_CREATE_DATA();
    explicit GAMEMODE_CREATE_DATA(uint32_t modeType);
    GAMEMODE_CREATE_DATA(uint32_t modeType, void* ownerParameter);
    // A field map request through a map connection; type stays -1 when the
    // connection is not found.
    GAMEMODE_CREATE_DATA(uint32_t sourceMap, uint32_t sourcePoint, uint32_t sourceValue, int32_t filter);
    GAMEMODE_CREATE_DATA(const GAMEMODE_CREATE_DATA&) = default;
    GAMEMODE_CREATE_DATA& operator=(const GAMEMODE_CREATE_DATA&) = default;
    virtual ~GAMEMODE_CREATE_DATA();

    void setBattle(void* setup, uint64_t value, bool flagA, bool flagB, bool flagC);
    void setCalendar(uint32_t kind, uint32_t a, uint32_t b, uint32_t c);
    void setCalendarEvent(uint32_t a, uint32_t b, uint32_t c);
    void setDelivery(int32_t value);
    void setField(const FieldStartData& start);
    void setFieldMap(int32_t fieldMapIndex);
    void setHousing(bool value);
    void setLibrary(const LibraryEntry& entry);
    void setRuinsMap(bool value);
    void setMessage(const std::vector<BalloonData>& balloons, int32_t value);
    void setMix(int32_t a, int32_t b, int32_t c, int32_t d);
    void setMovie(int32_t number, bool flagA, bool flagB);
    void setOption(int32_t value);
    void setSaveLoad(void* owner, bool variant);
    void setShop(int32_t value);
    void setTitle();
    void setTitleWithOption();
    void setWeaponForge(int32_t value);
    void setWorldMap(const FieldStartData& start);
    // Type 26: the costume mode's flag, kept as menu kind 0 (set) or 1.
    void setCostume(bool flag);

    // The connection look-up of the map-connection constructor: fills the
    // destination's start record and returns true when a connection exists.
    // The field world installs it.
    using JointLookup = bool (*)(uint32_t sourceMap, uint32_t sourcePoint, uint32_t sourceValue,
                                 int32_t filter, FieldStartData* destination);
    static void setJointLookup(JointLookup lookup);
    // The field map table's start record of a map (start value and position);
    // false when the table has no such map. The field data installs it.
    using FieldMapLookup = bool (*)(int32_t fieldMapIndex, int32_t* startValue, float position[3]);
    static void setFieldMapLookup(FieldMapLookup lookup);

    uint32_t modeType;
    int32_t musicMenuParam;
    FieldStartData fieldStart;
    bool titleStart;
    bool titleOption;
    void* ownerParam;
    bool battleFlags[3];
    uint64_t battleParams[2];
    // The caller's outcome record of a battle request (null: none).
    void* battleReturn = nullptr;
    std::vector<BalloonData> balloons;
    int32_t balloonValue;
    int32_t movieNo;
    bool movieFlags[2];
    MovieParam movieParam;
    int32_t shopParams[2];
    int32_t optionParam;
    uint32_t menuKind;
    uint32_t libraryPage;
    bool throwContainerFlags[2];
    int32_t deliveryParam;
    std::vector<LibraryEntry> libraryEntries;
    uint32_t calendarValues[3];
    int32_t questParams[3];
    uint64_t questBoardParam;
    bool clearSave;
    bool saveLoadVariant;
    int32_t modeParams[4];

private:
    void reset();
};
