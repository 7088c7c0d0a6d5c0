// The field's persistent state ("fieldmap"): per field map the saved states
// of its gimmicks, the landmarks found, the reward and notice flags, two
// counters and a behaviour word; plus runtime field flags that are not saved.
// The field-map effects' visibility and animation ("fieldmap_effect").
#pragma once

#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataFMap : public UserDataBase {
public:
    static constexpr std::int32_t kMapCount = 353;
    static constexpr std::uint32_t kGimmicksPerMap = 256;
    static constexpr std::int32_t kLandmarkCount = 70;
    static constexpr std::int32_t kNoticeCount = 24;

    struct Gimmick {
        std::uint32_t state1;
        std::int16_t id;
        std::uint8_t flag1;
        std::uint8_t flag2;
        std::uint16_t counter1;
        std::uint16_t reserved0;
        std::uint32_t state2;
        std::uint16_t counter2;
        std::uint16_t reserved1;
    };
    static_assert(sizeof(Gimmick) == 20);

    const char* getChunkName() const override { return "fieldmap"; }
    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;

    // Overwrites the map's record of that gimmick and returns it; a new
    // gimmick is appended (null returned) while the map holds fewer than 256.
    static Gimmick* setUserDataFieldMapGimmick(std::int32_t map, std::int16_t id, std::uint8_t flag1,
                                               std::uint8_t flag2, std::uint32_t state1, std::uint16_t counter1,
                                               std::uint32_t state2, std::uint16_t counter2);
    static Gimmick* findGimmick(std::int32_t map, std::int16_t id);
    static std::uint32_t gimmickCount(std::int32_t map);

    static void addCollectNum(std::uint32_t n);
    static std::uint32_t getCollectNum();
    static void setCheckBarrelCount(std::uint32_t n);
    static std::uint32_t getCheckBarrelCount();
    static void setLandmarkFlag(std::int32_t n, bool on);
    static bool getLandmarkFlag(std::int32_t n);
    // Only reward 0 exists.
    static void setRewardFlag(std::int32_t n, bool on);
    static bool getRewardFlag(std::int32_t n);
    // Grants reward 0 unless already received: its reputation points, then
    // the received flag for a daily (1) or one-time (2) reward.
    static void recieveReward(std::int32_t n);
    // Every landmark of the map found.
    static bool isAllLandmarkFound(std::int32_t map);
    // A new day makes a daily reward (type 1) available again.
    static void updateDate(std::int32_t days);
    static void setDispNotice(std::int32_t n, bool on);
    // True above 23.
    static bool isDispNotice(std::int32_t n);
    static void setBehaviorStatus(std::uint32_t v);
    static std::uint32_t getBehaviorStatus();
    static void setWet(bool on);
    static bool isWet();
    static void setNoticePending(bool on);
    static bool isNoticePending();
    static void updateNoticePending();
    static void setMapFlag(std::int32_t map, bool on);
    static bool getMapFlag(std::int32_t map);
    static void clearMapFlags();
    static void setRuntimeByte1(std::uint8_t v);
    static std::uint8_t getRuntimeByte1();
    static void setRuntimeByte2(std::uint8_t v);
    static std::uint8_t getRuntimeByte2();

    // What the field tables tell this block (null: no table): the reward's
    // type (1 daily, 2 once) and whether a notice is available.
    struct RewardData {
        std::uint32_t first = 0;  // must be 0 for a reward that is granted
        std::int32_t type = 0;
        std::int32_t reputation[7] = {};  // points per reputation source
    };
    struct Tables {
        std::int32_t (*rewardType)(std::int32_t reward) = nullptr;
        bool (*noticeAvailable)(std::int32_t notice) = nullptr;
        // The reward record; false when the table has none.
        bool (*rewardData)(std::int32_t reward, RewardData* out) = nullptr;
        // The map a landmark belongs to; -1 none.
        std::int32_t (*landmarkMap)(std::int32_t landmark) = nullptr;
    };
    static void setTables(const Tables* tables);

    // Empties the gimmick lists and clears every flag and counter but the
    // collect count.
    static void initialize();
    static void releaseLists();
};

class UserDataFMapEffect : public UserDataBase {
public:
    static constexpr std::int32_t kEffectCount = 130;
    struct Visible {
        std::uint8_t a, b, c, reserved;
        std::uint32_t value;
    };
    struct Animation {
        std::uint8_t active;
        std::uint8_t parameter;
        std::uint8_t reserved[2];
        float x, y, z;
        std::uint32_t value0;
        std::uint32_t value1;
    };
    static_assert(sizeof(Visible) == 8 && sizeof(Animation) == 24);

    const char* getChunkName() const override { return "fieldmap_effect"; }
    bool save(SaveStream& stream) override;
    // Records a shorter field does not hold take the table's defaults.
    bool load(SaveStream& stream) override;

    // -1 above 129.
    static std::int32_t getVisibleA(std::int32_t n);
    static std::int32_t getVisibleB(std::int32_t n);
    static std::int32_t getVisibleC(std::int32_t n);
    static void setVisibleA(std::int32_t n, std::uint8_t v);
    static void setVisibleB(std::int32_t n, std::uint8_t v);
    static void setVisibleC(std::int32_t n, std::uint8_t v);
    static void setValue(std::int32_t n, std::uint32_t v);
    static std::uint32_t getValue(std::int32_t n);
    // Only animation 0; null while it is not active.
    static void setAnimation(std::int32_t n, float x, float y, float z, std::uint8_t parameter);
    static const Animation* getAnimation(std::int32_t n);

    // The three default bytes of an effect (null: all 0).
    using Defaults = void (*)(std::int32_t effect, std::uint8_t out[3]);
    static void setDefaults(Defaults defaults);
    // The table's three default bytes of effect n (0 without an entry).
    static void getDefault(std::uint8_t out[3], std::int32_t n);
    static void initialize();
};
