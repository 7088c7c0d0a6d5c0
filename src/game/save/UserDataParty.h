// The saved party ("party"): ten member records in the fixed slot order with
// their present and joined flags, the squad slots, the four battle members,
// the battle controller slot, the shared life points and the core shards.
//
// The squad's rules (who may join or leave, battle member choice) live with
// the squad; this block only keeps its slots and offers them through the
// slot accessors below.
#pragma once

#include <cstdint>
#include <vector>

#include "game/save/UserDataBase.h"
#include "game/save/UserDataMoney.h"

class Party;

class UserDataParty : public UserDataBase {
public:
    static constexpr const char* kChunkName = "party";
    static constexpr std::int32_t kMemberCount = 10;
    static constexpr std::int32_t kSquadSlots = 9;
    static constexpr std::int32_t kBattleSlots = 4;
    static constexpr std::int32_t kCCMax = 10;
    static constexpr std::uint32_t kCoreShardMax = 99999;
    static constexpr std::int32_t kPartyCounterMax = 10;
    static constexpr std::uint16_t kVersion = 3;

    const char* getChunkName() const override { return kChunkName; }
    bool save(SaveStream& stream) override;
    bool load(SaveStream& stream) override;

    // Every member from the party tables: character, then parameters,
    // equipment and core crystal; nobody present or joined; battle members
    // {0, -1, -1, -1}, squad empty, controller slot 0, life points 100,
    // party counter 10, speed factor 1.
    static void initialize();
    // Empty records (no character, no equipment), and the rest as initialize.
    static void reset();
    // Null above 9.
    static Party* getParty(std::int32_t slot);
    static Party* getPartyByCharaTag(std::int32_t chara);
    // The slot of the member whose character tag is 0; -1 none.
    static std::int32_t getProtagonistIndex();

    // Lists append in slot order 0..9.
    static void getJoinedPartyList(std::vector<Party*>& out);
    static void getAllPartyList(std::vector<Party*>& out);
    static void getPresentPartyList(std::vector<Party*>& out);
    static void getJoinedPartyListWithoutProtagonist(std::vector<Party*>& out);

    static bool isJoined(std::int32_t slot);
    static bool isPresent(std::int32_t slot);
    // Joining sets the present and joined flags, leaving clears the joined
    // flag only; the protagonist never leaves.
    static void setJoined(std::int32_t slot, bool joined);
    // Re-initialises a member who was never present and holds no weapon.
    static void reinitializeIfEmpty(std::int32_t slot);

    // ---- Squad and battle slots (the squad's storage) ----------------------
    // Party slot in squad place 0..8 / battle place 0..3; -1 empty or out of range.
    static std::int32_t getSquadSlot(std::int32_t place);
    // Ignored for a place out of range or a slot outside -1..9.
    static void setSquadSlot(std::int32_t place, std::int32_t slot);
    static std::int32_t getBattleMember(std::int32_t place);
    static void setBattleMember(std::int32_t place, std::int32_t slot);
    static void clearSquad();
    static void getSquadList(std::vector<Party*>& out);
    // The character tag of each squad place, -1 for empty places.
    static void getSquadTags(std::int32_t (&out)[kSquadSlots]);
    static bool isInSquad(std::int32_t slot);
    static bool isInSquadByTag(std::int32_t chara);
    // The battle place holding the member becomes the controlled one;
    // unchanged when the member holds none.
    static void setBattleControllerByIndex(std::int32_t slot);
    static void setBattleControllerByTag(std::int32_t chara);
    static std::uint32_t getBattleController();
    // The controlled battle place as given (a place out of 0..3 steers nobody).
    static void setBattleController(std::uint32_t place);

    // The squad's join and leave; always true, whatever the squad answered.
    static bool joinSquad(std::int32_t slot);
    static bool joinSquadByTag(std::int32_t chara);
    static bool leaveSquad(std::int32_t slot);
    static bool leaveSquadByTag(std::int32_t chara);
    // Every joined member but the protagonist leaves / every joined member
    // leaves (the squad keeps the protagonist).
    static void leaveAllButProtagonist();
    static void leaveAllJoined();
    // Everyone leaves, the protagonist joins and party slot 0 takes battle place 0.
    static void resetSquad();
    // Full recovery of the protagonist and every joined member.
    static void recoverAll();
    // The records own no data outside themselves, so there is nothing to free;
    // kept for the save data's shutdown order.
    static void releaseRecords() {}

    // Joined flags kept aside by event commands (not saved).
    static void takeJoinedSnapshot();
    static bool getJoinedSnapshot(std::int32_t slot);
    // Everyone but the protagonist leaves, then each slot takes its kept flag.
    static void restoreJoinedSnapshot();

    static std::uint32_t getLifePoint();
    static void setLifePoint(std::uint32_t value);
    static std::uint32_t getCoreShard();
    // Clamped to 0..99999.
    static void addCoreShard(std::int32_t delta);
    static std::int32_t getPartyCounter();
    static void setPartyCounter(std::int32_t value);
    static void addPartyCounter(std::int32_t delta);
    static float getSpeedFactor();
    static void setSpeedFactor(float factor);

    // The member's level (the record's own, second word of a stored member).
    static std::int32_t getLevel(std::int32_t slot);
    static void setLevel(std::int32_t slot, std::int32_t level);

    static std::int32_t getCC();
    static std::int32_t getCCMax() { return kCCMax; }
    static void setCC(std::int32_t cc);
};
