// The party chunk: members, squad and battle slots in their stored layout,
// older equipment byte order, damaged counts and slots, and the accessors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/chara/Party.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/save/UserDataParty.h"
#include "support/SaveImageWriter.h"
#include "support/UserDataEntry.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using P = UserDataParty;

// One stored member group in the layout of the chunk, equipment bytes given
// as they lie in memory and stored with `equipElement`.
void writeMember(SaveImageWriter& w, std::int32_t chara, const Bytes& equip, std::uint32_t equipElement,
                 bool withTail = true) {
    w.begin("Party");
    const std::int32_t head[3] = {chara, 7, 500};
    w.data(head, 12, 4);
    std::int32_t param[95] = {};
    param[0] = 123;
    w.dataV(param, sizeof param, 4);
    w.dataV(equip.data(), std::uint32_t(equip.size()), equipElement);
    const std::int32_t mid[3] = {4, 5, 6};
    w.data(mid, 12, 4);
    const std::uint8_t flags[2] = {1, 1};
    w.data(flags, 2, 1);
    if (withTail) {
        std::int32_t tail[14] = {};
        tail[13] = 3;
        w.data(tail, sizeof tail, 4);
        const std::int32_t elements[4] = {1, 2, 3, 4};
        w.dataV(elements, 16, 4);
    }
    w.end();
}

class PartyBlockTest : public ::testing::Test {
protected:
    void SetUp() override { P::initialize(); }
    void TearDown() override {
        P::initialize();
        ItemXml::deleteInstance();
    }
};

TEST_F(PartyBlockTest, NewGameSlots) {
    EXPECT_EQ(P::getBattleMember(0), 0);
    for (std::int32_t k = 1; k < P::kBattleSlots; ++k) EXPECT_EQ(P::getBattleMember(k), -1);
    for (std::int32_t k = 0; k < P::kSquadSlots; ++k) EXPECT_EQ(P::getSquadSlot(k), -1);
    EXPECT_EQ(P::getLifePoint(), 100u);
    EXPECT_EQ(P::getPartyCounter(), 10);
    EXPECT_EQ(P::getSpeedFactor(), 1.0f);
    EXPECT_EQ(P::getBattleController(), 0u);
    EXPECT_FALSE(P::isPresent(3));
    EXPECT_EQ(P::getParty(10), nullptr);
}

TEST_F(PartyBlockTest, ChunkRoundTripsEveryStoredField) {
    for (std::int32_t n = 0; n < P::kMemberCount; ++n) P::getParty(n)->chara = n;
    Party& m = *P::getParty(4);
    m.param[94] = -9;
    m.exp = 777;
    m.equip[7] = ItemUnit(12);
    m.coreElementLevel[3] = 8;
    m.coreElementShard[2] = 6;
    m.coreElementTag[1] = 44;
    m.coreDrive = 2;
    P::setLevel(4, 31);
    P::setJoined(4, true);
    P::setSquadSlot(0, 0);
    P::setSquadSlot(1, 4);
    P::setBattleMember(1, 4);
    P::setBattleControllerByTag(4);
    P::setLifePoint(60);
    P::addCoreShard(321);
    const Bytes first = saveBlockEntry<P>();

    P::reset();
    ASSERT_TRUE(loadBlockEntry<P>(first));
    EXPECT_EQ(P::getParty(4)->param[94], -9);
    EXPECT_EQ(P::getParty(4)->exp, 777);
    EXPECT_EQ(P::getParty(4)->equip[7].getItemTag(), 12);
    EXPECT_EQ(P::getParty(4)->coreElementLevel[3], 8);
    EXPECT_EQ(P::getParty(4)->coreElementShard[2], 6);
    EXPECT_EQ(P::getParty(4)->coreElementTag[1], 44);
    EXPECT_EQ(P::getParty(4)->coreDrive, 2);
    EXPECT_EQ(P::getLevel(4), 31);
    EXPECT_TRUE(P::isJoined(4));
    EXPECT_TRUE(P::isPresent(4));
    EXPECT_TRUE(P::isInSquadByTag(4));
    EXPECT_EQ(P::getBattleController(), 1u);
    EXPECT_EQ(P::getLifePoint(), 60u);
    EXPECT_EQ(P::getCoreShard(), 321u);
    std::int32_t tags[P::kSquadSlots];
    P::getSquadTags(tags);
    EXPECT_EQ(tags[1], 4);
    EXPECT_EQ(tags[2], -1);
    EXPECT_EQ(saveBlockEntry<P>(), first) << "a loaded party saves the same bytes";
}

// Version 1 stored the equipment records in 2-byte units; both versions load
// the same equipment.
TEST_F(PartyBlockTest, OldEquipmentByteOrderLoadsTheSameEquipment) {
    ItemUnit equip[Party::kEquipCount];
    equip[0] = ItemUnit(361);
    equip[5] = ItemUnit(12);
    Bytes raw(sizeof equip);
    std::memcpy(raw.data(), static_cast<const void*>(equip), raw.size());
    for (const auto& [version, element] : {std::pair<std::uint16_t, std::uint32_t>{1, 2}, {3, 1}}) {
        P::reset();
        SaveImageWriter w(0, false);
        w.begin("party").plain("version", &version, 2, 2);
        const std::uint32_t count = 1;
        w.data(&count, 4, 4);
        writeMember(w, 0, raw, element);
        w.end();
        ASSERT_TRUE(loadBlockEntry<P>(w.bytes()));
        EXPECT_EQ(P::getParty(0)->equip[0].getItemTag(), 361) << version;
        EXPECT_EQ(P::getParty(0)->equip[5].getItemTag(), 12) << version;
        EXPECT_EQ(P::getParty(0)->param[0], 123);
        EXPECT_EQ(P::getLevel(0), 7);
        EXPECT_EQ(P::getParty(0)->coreDrive, 3);
    }
}

struct DamagedCase {
    const char* name;
    std::uint32_t count;       // stored member count
    std::int32_t groups;       // member groups present
    std::uint32_t equipBytes;  // equipment bytes stored per member
    bool withTail;
};

TEST_F(PartyBlockTest, DamagedChunksLoadWhatIsThereAndCompleteTheRest) {
    const DamagedCase cases[] = {
        {"more members than slots", 14, 14, 800, true},
        {"count above the groups present", 0xFFFFFFFFu, 2, 800, true},
        {"fewer members", 3, 3, 800, true},
        {"short equipment", 10, 10, 250, true},
        {"no trailing fields", 10, 10, 800, false},
    };
    for (const DamagedCase& c : cases) {
        P::reset();
        SaveImageWriter w(0, false);
        const std::uint16_t version = 3;
        w.begin("party").plain("version", &version, 2, 2);
        w.data(&c.count, 4, 4);
        Bytes equip(c.equipBytes, 0);
        ItemUnit unit(361);
        for (std::uint32_t at = 0; at + sizeof(ItemUnit) <= c.equipBytes; at += sizeof(ItemUnit))
            std::memcpy(&equip[at], static_cast<const void*>(&unit), sizeof unit);
        if (c.equipBytes % sizeof(ItemUnit)) std::memset(&equip[c.equipBytes - c.equipBytes % 100], 0x5A, c.equipBytes % 100);
        for (std::int32_t g = 0; g < c.groups; ++g) writeMember(w, 20 + g, equip, 1, c.withTail);
        const std::int32_t squad[12] = {1, 12, -7, 2, 3, 4, 5, 6, 7, 8, 9, 0};
        w.sized("m_squad", squad, 16, 4);  // four places stored
        const std::int32_t battle[4] = {12, 1, -1, 0x7FFFFFFF};
        w.sized("m_battleMember", battle, 16, 4);
        w.sized("m_btlControllerIndex", battle, 4, 4);
        const std::uint32_t shards = 5000000;
        w.sized("m_coreShard", &shards, 4, 4);
        w.end();
        ASSERT_TRUE(loadBlockEntry<P>(w.bytes())) << c.name;

        const std::int32_t loaded = std::min(c.groups, P::kMemberCount);
        for (std::int32_t n = 0; n < P::kMemberCount; ++n) {
            if (n < loaded) {
                EXPECT_EQ(P::getParty(n)->chara, 20 + n) << c.name;
                EXPECT_TRUE(P::isJoined(n)) << c.name;
            } else {
                EXPECT_FALSE(P::isJoined(n)) << c.name << " member " << n << " is a fresh record";
            }
        }
        const Party& first = *P::getParty(0);
        EXPECT_EQ(first.equip[0].getItemTag(), c.equipBytes >= 100 ? 361 : -1) << c.name;
        EXPECT_EQ(first.equip[2].getItemTag(), c.equipBytes >= 300 ? 361 : -1) << c.name << ": a cut record is cleared";
        EXPECT_EQ(first.equip[7].getItemTag(), c.equipBytes >= 800 ? 361 : -1) << c.name;
        if (!c.withTail) {
            EXPECT_EQ(first.coreDrive, -1) << c.name;
            EXPECT_EQ(first.coreElementTag[0], -1) << c.name;
            EXPECT_EQ(first.coreElementSlot, 0) << c.name;
        }
        EXPECT_EQ(P::getSquadSlot(0), 1) << c.name;
        EXPECT_EQ(P::getSquadSlot(1), -1) << c.name << ": no member 12";
        EXPECT_EQ(P::getSquadSlot(2), -1) << c.name;
        EXPECT_EQ(P::getSquadSlot(3), 2) << c.name;
        EXPECT_EQ(P::getSquadSlot(4), -1) << c.name << ": not stored";
        EXPECT_EQ(P::getBattleMember(0), -1) << c.name << ": 12 names nobody";
        EXPECT_EQ(P::getBattleMember(1), 1) << c.name;
        EXPECT_EQ(P::getBattleMember(3), -1) << c.name;
        EXPECT_EQ(P::getBattleController(), 0u) << c.name << ": place 12 does not exist";
        EXPECT_EQ(P::getCoreShard(), 99999u) << c.name;
    }
}

TEST_F(PartyBlockTest, AccessorRules) {
    for (std::int32_t n = 0; n < P::kMemberCount; ++n) P::getParty(n)->chara = n == 2 ? 0 : 10 + n;
    EXPECT_EQ(P::getProtagonistIndex(), 2);
    P::setJoined(2, true);
    P::setJoined(2, false);
    EXPECT_TRUE(P::isJoined(2)) << "the protagonist stays";
    P::setJoined(5, true);
    P::setJoined(5, false);
    EXPECT_FALSE(P::isJoined(5));
    EXPECT_TRUE(P::isPresent(5)) << "leaving keeps the present flag";
    std::vector<Party*> list;
    P::getJoinedPartyListWithoutProtagonist(list);
    EXPECT_TRUE(list.empty());
    P::getPresentPartyList(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1], P::getParty(5));

    P::takeJoinedSnapshot();
    EXPECT_TRUE(P::getJoinedSnapshot(2));
    EXPECT_FALSE(P::getJoinedSnapshot(5));

    P::setBattleControllerByIndex(7);
    EXPECT_EQ(P::getBattleController(), 0u) << "a member in no battle place changes nothing";
    P::setSquadSlot(9, 1);
    P::setSquadSlot(0, 10);
    EXPECT_EQ(P::getSquadSlot(0), -1);
    EXPECT_FALSE(P::isInSquad(-1));

    // Core shards and the party counter stay in their ranges.
    P::addCoreShard(3);
    P::addCoreShard(-5);
    EXPECT_EQ(P::getCoreShard(), 0u);
    P::addCoreShard(99995);
    P::addCoreShard(10);
    EXPECT_EQ(P::getCoreShard(), 99999u);
    P::addPartyCounter(5);
    EXPECT_EQ(P::getPartyCounter(), 10);
    P::setPartyCounter(-2);
    EXPECT_EQ(P::getPartyCounter(), 0);

    // A member never present and without a weapon is built afresh.
    P::getParty(6)->equip[0].clear();
    P::getParty(6)->exp = 99;
    P::reinitializeIfEmpty(6);
    EXPECT_NE(P::getParty(6)->exp, 99);
}

}  // namespace
