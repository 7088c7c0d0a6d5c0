// Battle statuses: timed conditions on a battle character, kept in lists in
// order of addition. Time runs in wait points (50 per turn); a list adds by
// the rules of the status table (groups replace each other, leveled
// statuses climb levels 0..2), counts down, ticks periodic effects, cures,
// and supplies the parameter changes its character adds when it rebuilds
// its parameters.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class BtlChara;

// A status row as the skill tables keep it.
struct BtlStatusRow {
    std::int32_t group = -1;
    std::int32_t second = 0;
    bool permanence = false;
    std::int32_t timing = -1;
    bool multiParam = false;
    struct Param {
        std::int32_t prm1 = 0, prm2 = 0, icon = -1, text = -1, name = -1;
    } params[3];
};

// One row of the status table (ids 0..68).
struct BtlStatusRecord {
    std::int32_t group = -1;
    std::int32_t second = 0;  // default duration in turns
    std::uint8_t permanence = 0;
    std::int32_t timing = 0;  // periodic interval in turns, 0 none
    std::uint8_t leveled = 0;
    struct Level {
        std::int32_t prm1 = 0;
        std::int32_t prm2 = 0;
        std::int32_t icon = -1;
        std::int32_t text = -1;
        std::int32_t name = -1;
    } level[3];
    std::int32_t se = 20002;  // sound effect played when added (20002 and up: none)
};

struct BtlStatusEntry {
    std::int32_t id = -1;
    float time = 0.0f;
    float timeMax = 0.0f;
    std::uint8_t permanent = 0;
    std::int32_t level = 0;
    float power = 0.0f;
    std::int32_t value = 0;
    std::int32_t revise[36] = {};
    std::uint8_t alive = 0;
    float interval = 0.0f;
    float intervalTime = 0.0f;
    std::uint8_t tick = 0;
};

class BtlStatus {
public:
    static constexpr std::int32_t kStatusCount = 69;

    explicit BtlStatus(BtlChara* owner = nullptr) : owner_(owner) {}
    BtlStatus(const BtlStatus&) = delete;
    BtlStatus& operator=(const BtlStatus&) = delete;
    void setOwner(BtlChara* owner) { owner_ = owner; }

    // ---- the status table (filled by the loader; ids without a row are unknown)
    static void setRecord(std::int32_t id, const BtlStatusRecord& record);
    static void clearTable();
    // Fills the table from the loaded skill tables' status rows (the battle
    // calls it once at its start); false when they are not loaded.
    static bool loadTable();
    static BtlStatusRecord recordFromRow(const struct BtlStatusRow& row);
    static const BtlStatusRecord* getRecord(std::int32_t id);
    static std::int32_t getStatusIcon(std::int32_t id, std::int32_t level);
    static std::int32_t getText(std::int32_t id, std::int32_t level);
    static std::int32_t getName(std::int32_t id, std::int32_t level);
    static bool isLeveled(std::int32_t id);
    static bool isPermanent(std::int32_t id);
    static std::int32_t getGroup(std::int32_t id);
    static std::int32_t getTiming(std::int32_t id);
    static std::int32_t getDuration(std::int32_t id, std::int32_t turns);
    static std::int32_t getStatusSe(std::int32_t id);

    // ---- id maps
    static std::int32_t levelStatusToLevel(std::int32_t id);     // 52..56 -> 1..5, else 0
    static std::int32_t levelToLevelStatus(std::int32_t level);  // 1..5 -> 52..56, else -1
    static std::int32_t strengthToGradedId(std::int32_t strength);
    static std::int32_t gradedIdToPercent(std::int32_t id);
    static std::int32_t paramToRiseId(std::int32_t param);
    static std::int32_t paramToSecondRiseId(std::int32_t param);
    static std::int32_t badStatusDisplayId(std::int32_t id);

    // ---- list operations
    bool add(std::int32_t id, std::int32_t power, std::int32_t value, std::int32_t turns);
    bool addCopy(const BtlStatusEntry& entry);
    void erase(std::int32_t index);
    bool remove(std::int32_t id);
    bool removeByCure(std::int32_t cureId, std::int32_t count);
    bool removeLevelStatuses();
    void clear();
    void clearExceptGraded();
    // Counts down by an amount of wait points; true when entries left or
    // pending additions arrived.
    bool advance(float amount);
    bool refreshTime(std::int32_t id);
    bool raiseLevel(std::int32_t id, std::int32_t add);
    bool raiseBadStatusLevels(std::int32_t add);
    bool raiseLevelOrRefresh(std::int32_t add, std::int32_t id);
    bool extend(bool risesAndFalls, std::int32_t turns);
    void applyRevise(std::int32_t params[36]) const;
    // A status added after a delay in wait points (through the owner's addStatus).
    void addPending(std::int32_t id, std::int32_t a, std::int32_t b, std::int32_t c, float delay);
    // Merges a copy of every entry of the source list.
    void merge(const BtlStatus& source);

    // ---- queries
    bool has(std::int32_t id) const { return find(id) >= 0; }
    std::int32_t find(std::int32_t id) const;
    std::int32_t getLevel(std::int32_t id) const;
    std::int32_t getValue(std::int32_t id) const;
    std::int32_t getPower(std::int32_t id) const;
    float getPowerF(std::int32_t id) const;
    void setPower(std::int32_t id, std::int32_t power);
    std::int32_t getRevise(std::int32_t id, std::int32_t index) const;
    bool takeTick(std::int32_t id);
    std::int32_t countBad() const;
    std::int32_t countClass22() const;
    std::int32_t sumRevise0() const;
    std::int32_t count() const { return static_cast<std::int32_t>(entries_.size()); }
    bool hasIcon(std::int32_t icon) const;
    std::int32_t getLevelStatus() const;
    std::int32_t getLevelStatusId() const;
    std::int32_t findGroup(std::int32_t group) const;
    void collectIconEntries(std::vector<const BtlStatusEntry*>& out) const;
    const BtlStatusEntry* at(std::int32_t index) const;

    // The parameter changes of a status on the owner (ids outside 9..68: none).
    void getReviseParam(std::int32_t id, std::int32_t power, std::int32_t value, std::int32_t out[36]) const;

private:
    struct Pending {
        std::int32_t id;
        std::int32_t a;
        std::int32_t b;
        std::int32_t c;
        float delay;
    };
    std::int32_t getStatusTime(std::int32_t id, std::int32_t turns) const;
    void ownerRebuild();
    void ownerRefresh();

    std::vector<std::unique_ptr<BtlStatusEntry>> entries_;
    std::vector<Pending> pending_;
    BtlChara* owner_ = nullptr;
};
