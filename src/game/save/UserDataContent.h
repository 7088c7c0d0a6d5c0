// Small play-state blocks of the user image: the add-on flags recorded at
// each save ("dlc"), the music replacement table ("dlcbgm"), the PlayGo byte,
// the extras unlocked in this play-through ("system") and the global record
// with the saved field position and play tallies ("global").
#pragma once

#include <array>
#include <cstdint>

#include "game/save/UserDataBase.h"

class UserDataPlayGo : public UserDataBase {
public:
    const char* getChunkName() const override { return "PlayGo"; }
    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;
    static void initialize();
    static std::uint8_t getValue();
};

class UserDataDLC : public UserDataBase {
public:
    static constexpr std::uint32_t kFlagCount = 106;
    const char* getChunkName() const override { return "dlc"; }
    // Records the present add-on table (index 0 always 0), then writes it.
    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;
    static void initialize();
    // 0 above 105.
    static std::uint8_t getFlag(std::uint32_t n);
    // Where the save reads the installed add-ons from (null: none installed).
    using AddOnFlags = bool (*)(std::uint32_t index);
    static void setAddOnSource(AddOnFlags source);
};

class UserDataDLCBgm : public UserDataBase {
public:
    static constexpr std::int32_t kSlotCount = 100;
    static constexpr std::int32_t kEntryCount = 10;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    struct Entry {
        std::uint32_t pack;
        std::uint32_t track;
    };
    using Slot = std::array<Entry, kEntryCount>;

    const char* getChunkName() const override { return "dlcbgm"; }
    bool save(SaveStream& stream) override;
    // Entries whose pack is no longer known are emptied.
    bool load(SaveStream& stream) override;

    static void initialize();
    static bool add(std::int32_t slot, std::uint32_t pack, std::uint32_t track);
    static bool remove(std::int32_t slot, std::uint32_t pack, std::uint32_t track);
    static bool contains(std::int32_t slot, std::uint32_t pack, std::uint32_t track);
    static bool hasEntry(std::int32_t slot, std::int32_t entry);
    static bool hasAny(std::int32_t slot);
    static bool hasAnyAtAll();
    static std::int32_t count(std::int32_t slot);
    static bool isEmpty(std::int32_t slot);
    // One of the slot's complete entries chosen by `random15` (a 15-bit
    // random number); null when there is none.
    static const Entry* pickRandom(std::int32_t slot, std::uint32_t random15);
    static const Entry* getSlot(std::int32_t slot);
    static void clearSlot(std::int32_t slot);
    static void eraseEntry(std::int32_t slot, std::int32_t entry);
    static void removePack(std::uint32_t pack);
    static void compact(std::int32_t slot);
    static void backup();
    static void restore();
    static bool isChanged();
    // Which pack entry ids the music pack table holds (null: every id).
    using PackKnown = bool (*)(std::uint32_t pack);
    static void setPackTable(PackKnown known);
};

class UserDataSystem : public UserDataBase {
public:
    static constexpr std::uint32_t kIllustrationBits = 277;
    static constexpr std::uint32_t kMusicBits = 20002;
    static constexpr std::uint32_t kMovieBits = 3;
    static constexpr std::uint32_t kPortraitBits = 1;
    // One set of unlock bits; bit i is bit (i mod 32) of word i / 32.
    struct Unlocks {
        std::uint32_t illustration[(kIllustrationBits + 31) / 32];
        std::uint32_t music[(kMusicBits + 31) / 32];
        std::uint32_t movie[1];
        std::uint32_t portrait[1];
    };

    const char* getChunkName() const override { return "system"; }
    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;
    static void initialize();
    static Unlocks& unlocks();

    // The four groups as both this block and the system data write them.
    static void saveUnlocks(SaveStream& stream, const Unlocks& u);
    static void loadUnlocks(SaveStream& stream, Unlocks& u);
};

class UserDataGlobal : public UserDataBase {
public:
    // The position record: map index, facing, x, y, z, two extra words.
    struct Position {
        std::int32_t map;
        float facing;
        float x, y, z;
        std::int32_t extra0;
        std::int32_t extra1;
    };
    struct Record {
        std::int32_t kind;  // -1 none, 0 setPosition, 1 setPositionKind1
        Position position;
        std::uint32_t tallyA, tallyB, tallyC, tallyD;
        std::uint32_t clearCount;
        std::uint8_t fieldSwitch;
        std::uint8_t reserved0[3];
        std::uint32_t fieldValue;
        std::uint32_t reserved1;
        std::uint32_t value64;
        std::uint32_t reserved2;
        std::uint32_t value72;
    };
    static_assert(sizeof(Record) == 76);

    const char* getChunkName() const override { return "global"; }
    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;
    static void initialize();
    static const Record& record();

    static void setPosition(const Position& p);
    static void setPositionKind1(const Position& p);
    // The kind; -1 while no position is stored.
    static std::int32_t getPosition(Position* out);
    // Where a loaded save resumes: the recorded position, or the start of map
    // 0 (facing 0 at 43.067, 50.364, 51.538) for a save recorded on map 0 or
    // without field information.
    static Position getResumePosition();

    static void addTallyA(std::int32_t n);
    static void addTallyB(std::int32_t n);
    static void addTallyC(std::int32_t n);
    static void addTallyD(std::int32_t n);
    static void addClearCount(std::int32_t n);
    static void subClearCount(std::int32_t n);
    static std::uint32_t getTallyA();
    static std::uint32_t getTallyB();
    static std::uint32_t getTallyC();
    static std::uint32_t getTallyD();
    static std::uint32_t getClearCount();
    static void setFieldSwitch(bool on);
    static bool getFieldSwitch();
    static void setFieldValue(std::uint32_t v);
    static std::uint32_t getFieldValue();
    // The held-or-toggled field action's toggle state (not saved).
    static bool getActionToggle();
    static void setActionToggle(bool on);
};
