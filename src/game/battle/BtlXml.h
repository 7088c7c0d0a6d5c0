// The store of the battle's own data tables: read once at boot from
// "Saves/Btl*/" files, kept for the life of the process and looked up by row
// position (sequences) or by key (maps). Rows live in sequences in file
// order; a position is checked against the rows actually loaded.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct BtlVec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

struct BtlFieldData {
    std::int32_t btlField = -1;
    std::int32_t footSe = -1;
    BtlVec3 pos[3];  // stands of party slots 0..2
};

struct BtlBossData {
    std::int32_t bossType = -1;
    std::int32_t deadMacro = -1;
    std::int32_t enterMacro = -1;
    std::int32_t field = -1;
    std::int32_t bgm = -1;
    BtlVec3 bossPos;
    std::int32_t initPoint = -1;
    bool targetFix = false;
    BtlVec3 targetEye;
    BtlVec3 targetAt;
};

struct BtlInitPointData {
    std::int32_t party[3] = {-1, -1, -1};
    std::int32_t enemy[3] = {-1, -1, -1};
};

struct BtlAttachEffData {
    std::string nodeName;
    std::int32_t effNo = -1;
};

struct BtlAttachCharaData {
    static constexpr int kSlotCount = 18;
    float scale[kSlotCount];
};

struct BtlItemMacroData {
    std::int32_t chara = -1;
    std::int32_t startMacro = -1;   // ITEM_MACRO_ kind
    std::int32_t finishMacro = -1;  // ITEM_MACRO_ kind
    std::int32_t effCommonMacro = -1;
    std::int32_t itemRushStart[3] = {-1, -1, -1};  // ITEM_MACRO_ kinds
    std::int32_t itemRushEffCommonMacro = -1;
    std::int32_t itemRushCamera = -1;
};

struct BtlItemMacroChangeData {
    struct Entry {
        std::int32_t itemEff = -1;
        std::int32_t macroNormal = -1;
        std::int32_t macroItemRush = -1;
        std::int32_t itemRushCamera = -1;
    };
    Entry entry[3];
};

struct BtlPartyItemUseMacroData {
    static constexpr int kEntryCount = 8;
    std::int32_t macro[kEntryCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

struct BtlItemRushCameraMacroData {
    std::int32_t cameraMacro[3] = {-1, -1, -1};
};

struct BtlTutorialData {
    static constexpr int kPageCount = 5;
    std::int32_t strId[kPageCount] = {-1, -1, -1, -1, -1};
    std::int32_t focus[kPageCount] = {-1, -1, -1, -1, -1};
};

struct BtlTutorialFocusData {
    std::int32_t mask = -1;
    BtlVec3 maskPos;
    BtlVec3 maskScale;
};

class BtlXml {
public:
    enum Kind : std::int32_t {
        kBtlField = 0,
        kBtlBoss = 1,
        kAttachEff = 2,
        kAttachChara = 3,
        kItemMacro = 4,
        kItemMacroChange = 5,
        kPartyItemUseMacro = 6,
        kTutorial = 7,
        kTutorialFocus = 8,
        kInitPoint = 9,
        kItemRushCameraMacro = 10,
        kKindCount = 11,
    };
    static constexpr std::int32_t kBossRowCount = 7;
    static constexpr std::int32_t kInitPointRowCount = 8;
    static constexpr std::int32_t kItemRushCameraRowCount = 4;
    static constexpr std::int32_t kTutorialRowCount = 32;
    static constexpr std::int32_t kTutorialFocusRowCount = 15;
    // Item keys are valid in 0..907 (the treasure items above never match).
    static constexpr std::uint32_t kMaxItemKey = 907;
    static constexpr std::uint32_t kMaxPartyKey = 9;
    // Performance indices at or above this are not performances.
    static constexpr std::int32_t kSkillMacroCount = 352;
    static constexpr std::uint32_t kReadSizeHint = 0x40000;

    static BtlXml* getInstance();  // created empty on first use
    static BtlXml* peekInstance();
    static void deleteInstance();
    // The "BtlXml" boot step and its release.
    static void registerLoadStep();

    // Folder + file name of a kind; empty (and an assertion) outside 0..10.
    static std::string getFilePath(std::int32_t kind);

    // The tables in kind order; false at the first table that fails, the
    // later ones left as they were.
    bool loadAll();
    bool load(std::int32_t kind);
    bool loadBtlField();
    bool loadBtlBoss();
    bool loadAttachEff();
    bool loadAttachChara();
    bool loadInitPoint();
    bool loadItemMacro();
    bool loadItemMacroChange();
    bool loadPartyItemUseMacro();
    bool loadTutorial();
    bool loadTutorialFocus();
    bool loadItemRushCameraMacro();

    const BtlFieldData* getBtlFieldData(std::int32_t position) const;
    const BtlBossData* getBtlBossData(std::int32_t position) const;
    const BtlInitPointData* getInitPointData(std::int32_t position) const;
    const BtlAttachEffData* getAttachEffData(std::int32_t position) const;
    const BtlAttachCharaData* getAttachCharaData(std::int32_t chara) const;
    const BtlItemMacroData* getItemMacroData(std::int32_t item) const;
    const BtlItemMacroChangeData* getItemMacroChangeData(std::int32_t item) const;
    const BtlPartyItemUseMacroData* getPartyItemUseMacroData(std::int32_t party) const;
    const BtlItemRushCameraMacroData* getItemRushCameraMacroData(std::int32_t kind) const;
    const BtlTutorialData* getTutorialData(std::int32_t tutorial) const;
    const BtlTutorialFocusData* getTutorialFocusData(std::int32_t focus) const;

    // ---- how the performance code reads the item tables
    // The first override entry whose item effect the item carries (-1
    // entries never apply); -1 when none. `hasEffect` answers for the item
    // instance.
    template <class HasEffect>
    std::int32_t findItemMacroChange(std::int32_t item, HasEffect hasEffect) const {
        const BtlItemMacroChangeData* d = getItemMacroChangeData(item);
        if (!d) return -1;
        for (std::int32_t n = 0; n < 3; ++n)
            if (d->entry[n].itemEff != -1 && hasEffect(d->entry[n].itemEff)) return n;
        return -1;
    }
    // One of the camera kind's valid performances, drawn uniformly by
    // `randMod(count)`; -1 when the kind has none.
    template <class RandMod>
    std::int32_t pickItemRushCameraMacro(std::int32_t kind, RandMod randMod) const {
        const BtlItemRushCameraMacroData* d = getItemRushCameraMacroData(kind);
        if (!d) return -1;
        std::int32_t valid[3];
        std::int32_t count = 0;
        for (std::int32_t m : d->cameraMacro)
            if (m >= 0 && m < kSkillMacroCount) valid[count++] = m;
        if (count == 0) return -1;
        const std::int32_t pick = std::int32_t(randMod(count));
        return valid[pick >= 0 && pick < count ? pick : 0];
    }
    // Entry 0..7 of a party member's performances; -1 outside the ranges or
    // without a row.
    std::int32_t getPartyItemUseMacro(std::int32_t party, std::int32_t entry) const;
    // Number of pages of a tutorial: pages run while their text id is set.
    std::int32_t getTutorialPageCount(std::int32_t tutorial) const;

    std::size_t getBtlFieldCount() const { return btlFields_.size(); }

private:
    std::vector<BtlFieldData> btlFields_;
    std::vector<BtlBossData> btlBosses_;
    std::vector<BtlAttachEffData> attachEffs_;
    std::map<std::int32_t, BtlAttachCharaData> attachCharas_;
    std::vector<BtlInitPointData> initPoints_;
    std::map<std::int32_t, BtlItemMacroData> itemMacros_;
    std::map<std::int32_t, BtlItemMacroChangeData> itemMacroChanges_;
    std::map<std::int32_t, BtlPartyItemUseMacroData> partyItemUseMacros_;
    std::vector<BtlTutorialData> tutorials_;
    std::vector<BtlTutorialFocusData> tutorialFocus_;
    std::vector<BtlItemRushCameraMacroData> itemRushCameras_;
};
