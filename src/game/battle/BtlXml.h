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

    const BtlFieldData* getBtlFieldData(std::int32_t position) const;
    const BtlBossData* getBtlBossData(std::int32_t position) const;
    const BtlInitPointData* getInitPointData(std::int32_t position) const;
    const BtlAttachEffData* getAttachEffData(std::int32_t position) const;
    const BtlAttachCharaData* getAttachCharaData(std::int32_t chara) const;

    std::size_t getBtlFieldCount() const { return btlFields_.size(); }

private:
    std::vector<BtlFieldData> btlFields_;
    std::vector<BtlBossData> btlBosses_;
    std::vector<BtlAttachEffData> attachEffs_;
    std::map<std::int32_t, BtlAttachCharaData> attachCharas_;
    std::vector<BtlInitPointData> initPoints_;
};
