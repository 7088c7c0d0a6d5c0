// The core drive: a party character's finisher, available once the core
// items chosen for one item command satisfy the character's core drive
// condition. One per battle. It evaluates the condition for the character
// whose command is chosen, for the chosen items (the actual table) and for
// those plus the item under the cursor (the preview table), and keeps the
// HUD's core drive panel in step. Nothing works before story flag 276.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class BtlChara;
class BtlHudCoreDrive;
class GameModeBattle;
class ItemUnit;

class BtlCoreDriveMgr {
public:
    static constexpr std::int32_t kEventFlag = 276;
    static constexpr std::int32_t kEntryCount = 4;
    static constexpr std::int32_t kSuccessSound = 1424;

    // Condition kinds of the condition table, and each kind's value bound.
    enum CondKind : std::int32_t {
        COND_SPECIFIC_ITEM = 0,
        COND_BAD_STATUS_ITEM = 1,
        COND_ITEM_CATEGORY = 2,
        COND_ITEM_KIND = 3,
        COND_ITEM_ATT = 4,
    };

    // Entry k records the k-th satisfied condition.
    struct CoreDriveCondEnable {
        struct Entry {
            std::int32_t slot = -1;
            bool enabled = false;
        };
        Entry entry[kEntryCount];
        void reset() {
            for (Entry& e : entry) e = Entry{};
        }
    };

    // The test of one item against condition values.
    class ICheckCondFunction {
    public:
        virtual ~ICheckCondFunction() = default;
        // Reads the property under test; false when the item cannot take part.
        virtual bool setItem(const ItemUnit& item) = 0;
        virtual bool isMatch(std::uint32_t value) const = 0;
    };

    explicit BtlCoreDriveMgr(GameModeBattle* battle);
    GameModeBattle* getBattle() const { return battle_; }
    ~BtlCoreDriveMgr();
    BtlCoreDriveMgr(const BtlCoreDriveMgr&) = delete;
    BtlCoreDriveMgr& operator=(const BtlCoreDriveMgr&) = delete;

    // Turns on with story flag 276; the HUD is the battle HUD's panel
    // (reported when missing).
    void initCoreDriveMgr(BtlHudCoreDrive* hud);
    void initHudContents(BtlChara* chara);
    void setupCoreDrive(BtlChara* chara, bool resetEffects);
    bool checkUseCoreDrive(BtlChara* chara) const;
    void dispHud();
    void eraseHud();
    void resetCondEnable(bool preview);
    void resetCoreDriveStatus(bool resetEffects);

    void checkCoreDriveCondition(BtlChara* chara, bool preview, const std::vector<std::int32_t>& usedSlots);
    void updateCoreDriveCondStatus(BtlChara* chara, const std::vector<std::int32_t>& usedSlots);
    void updateCoreDriveCondStatusPreview(BtlChara* chara, const std::vector<std::int32_t>& usedSlots);

    // The number of conditions a count code asks for (1..3 -> 2..4); -1
    // for another code (reported).
    static std::int32_t getCondNum(std::int32_t code);
    // The value bound of a condition kind; 0 for another kind.
    static std::uint32_t getCondValueLimit(std::int32_t kind);

    void checkCondSpecificItemUseUnOrder(BtlChara* chara, bool preview, const std::vector<std::int32_t>& usedSlots,
                                         const std::vector<std::uint32_t>& conditions);
    void checkCondUseBadStatusItemUnOrder(BtlChara* chara, bool preview, const std::vector<std::int32_t>& usedSlots,
                                          const std::vector<std::uint32_t>& conditions);
    void checkCondItemCategoryUnOrder(BtlChara* chara, bool preview, const std::vector<std::int32_t>& usedSlots,
                                      const std::vector<std::uint32_t>& conditions);
    void checkCondItemKindUnOrder(BtlChara* chara, bool preview, const std::vector<std::int32_t>& usedSlots,
                                  const std::vector<std::uint32_t>& conditions);
    void checkCondItemAttUnOrder(BtlChara* chara, bool preview, const std::vector<std::int32_t>& usedSlots,
                                 const std::vector<std::uint32_t>& conditions);

    bool isEnabled() const { return enabled_; }
    bool isAvailable() const { return available_; }
    bool isSatisfied() const { return satisfied_; }
    std::uint32_t getSuccessEffectBits() const { return successBits_; }
    const CoreDriveCondEnable& getTable(bool preview) const { return preview ? *preview_ : *actual_; }

private:
    void checkCondUnOrder(BtlChara* chara, bool preview, const std::vector<std::int32_t>& usedSlots,
                          const std::vector<std::uint32_t>& conditions, ICheckCondFunction& test);
    CoreDriveCondEnable& table(bool preview) { return preview ? *preview_ : *actual_; }
    bool canShow(const BtlChara* chara) const { return enabled_ && chara && available_; }

    GameModeBattle* battle_;
    BtlHudCoreDrive* hud_ = nullptr;
    bool enabled_ = false;
    bool available_ = false;
    bool satisfied_ = false;
    std::unique_ptr<CoreDriveCondEnable> actual_;
    std::unique_ptr<CoreDriveCondEnable> preview_;
    std::uint32_t successBits_ = 0;
};
