// Deliveries, friend points and system messages; the event window they and
// the field tables read.
#include <string>

#include "support/TableFixture.h"
#include "../field/FieldTableFixture.h"
#include "game/data/ConvertTagName.h"
#include "game/data/TextData.h"
#include "game/data/system/DeliveryXml.h"
#include "game/data/system/FriendXml.h"
#include "game/data/system/SystemMessageXml.h"
#include "game/save/UserDataEvent.h"

namespace {

using fieldtest::table;

class SystemTablesTest : public fieldtest::FieldTableTest {
protected:
    void TearDown() override {
        DeliveryXml::deleteInstance();
        FriendXml::deleteInstance();
        SystemMessageXml::deleteInstance();
        UserDataEvent::clear();
        FieldTableTest::TearDown();
    }
    void putEncoded(const std::string& path, const std::string& text) {
        const tablefixture::Bytes bytes = tablefixture::encode(text);
        files.put(path + ".e", std::string(bytes.begin(), bytes.end()));
    }
};

std::int32_t eventTag(const char* tag) { return convertTagName::convertEvent(tag); }

TEST_F(SystemTablesTest, DeliveryRowsConvertTagsAndDefaultTheQualityLimit) {
    putEncoded(DeliveryXml::kPath, table({R"(ItemTag="ITEM_MAT_LIQUID_001" Num="3" QualityMax="0" ExecEv="EVENT_AA01_010")",
                                          R"(Category="ITEM_CATEGORY_LIQUID" QualityMin="5")", R"(QualityMax="1")",
                                          R"(ItemTag="NO_SUCH" QualityMax="250")"}));
    DeliveryXml* d = DeliveryXml::getInstance();
    ASSERT_TRUE(d->load());
    ASSERT_EQ(d->records.size(), 4u);  // no row is dropped
    EXPECT_EQ(d->getData(0)->item, convertTagName::convertItem("ITEM_MAT_LIQUID_001"));
    EXPECT_EQ(d->getData(0)->count, 3);
    EXPECT_EQ(d->getData(0)->execEvent, 0);
    EXPECT_EQ(d->getData(1)->item, -1);
    EXPECT_EQ(d->getData(1)->category, 0);
    EXPECT_EQ(d->getData(1)->qualityMin, 5);
    const int maxima[] = {999, 999, 1, 250};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d->getData(i)->qualityMax, maxima[i]) << i;
    EXPECT_EQ(d->getData(4), nullptr);
    EXPECT_EQ(d->getData(-1), nullptr);

    // The encoded file is the one read.
    files.files.erase("ROOT:" + std::string(DeliveryXml::kPath) + ".e");
    files.put(DeliveryXml::kPath, table({R"(Num="1")"}));
    EXPECT_FALSE(d->load());
}

TEST_F(SystemTablesTest, FriendRowsMergeByFriendAndTheLimitFollowsPassEvents) {
    putEncoded(FriendXml::kPath,
               table({R"(friend_tag="FRIEND_DEFAULT" chara_tag="CHARA_KNIGHT" default_pts="1" limit_default="10")",
                      R"(friend_tag="FRIEND_DEFAULT" chara_tag="CHARA_ALCHEMIST" default_pts="5" limit_default="100" )"
                      R"(pass_ev1="EVENT_AA01_010" limit_pts1="200" pass_ev3="EVENT_MM01_097" limit_pts3="300")",
                      R"(friend_tag="NOPE" default_pts="7")"}));
    FriendXml* f = FriendXml::getInstance();
    ASSERT_TRUE(f->load());
    const FriendPointData* d = f->getData(0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->chara, convertTagName::convertChara("CHARA_ALCHEMIST"));
    EXPECT_EQ(d->defaultPoints, 5);
    EXPECT_EQ(d->passEvent[1], -1);
    ASSERT_NE(f->getData(-1), nullptr);  // an unknown friend keys -1
    EXPECT_EQ(f->getData(-1)->defaultPoints, 7);

    EXPECT_EQ(f->getLimitPoints(0), 100);
    UserDataEvent::setExecFlag(eventTag("EVENT_AA01_010"), 1);
    EXPECT_EQ(f->getLimitPoints(0), 200);
    UserDataEvent::setExecFlag(eventTag("EVENT_MM01_097"), 1);
    EXPECT_EQ(f->getLimitPoints(0), 300);
    EXPECT_EQ(f->getLimitPoints(5), 0);
}

TEST_F(SystemTablesTest, SystemMessagesArePlainAndMapTextIdZeroToNone) {
    files.put(SystemMessageXml::kPath,
              table({R"(CharaTag="CHARA_ALCHEMIST" NameTag="NAME_SYSTEM" BucTag="BUC_SYSTEM" )"
                     R"(BalloonMode="BALLOON_MODE_CENTER" VoiceNo="4" STRING_ID="STR_SYSTEM_MESSAGE_000")",
                     R"(BalloonMode="NO_SUCH" STRING_ID="")"}));
    ASSERT_TRUE(SystemMessageXml::createInstance()->load());
    const SysMessData* m = SystemMessageXml::getSystemMessageData(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->chara, 0);
    EXPECT_EQ(m->name, 0);
    EXPECT_EQ(m->portrait, 0);
    EXPECT_EQ(m->balloonMode, 10);
    EXPECT_EQ(m->voiceNo, 4);
    const std::int32_t id = convertTagName::getStrId("STR_SYSTEM_MESSAGE_000");
    EXPECT_EQ(m->textId, id == 0 ? -1 : id);
    EXPECT_EQ(SystemMessageXml::getSystemMessageData(1)->balloonMode, -1);
    EXPECT_EQ(SystemMessageXml::getSystemMessageData(1)->textId, -1);
    EXPECT_EQ(SystemMessageXml::getSystemMessageData(2), nullptr);
    EXPECT_EQ(SystemMessageXml::getSystemMessageData(-1), nullptr);

    files.files.clear();
    EXPECT_FALSE(SystemMessageXml::getInstance()->load());
}

TEST(UserDataEventWindow, OpensAtTheStartAndClosesAtTheEnd) {
    UserDataEvent::clear();
    UserDataEvent::setExecFlag(10, 1);
    struct Case {
        std::int32_t start, end;
        bool strict, open;
    } cases[] = {
        {10, 11, false, true}, {10, 11, true, true},  {11, 12, false, false}, {-1, 11, false, true},
        {-1, 11, true, false}, {10, 10, false, false}, {10, -1, true, true},  {10, 2079, false, true},
        {2079, -1, false, false}, {-2, 11, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserDataEvent::isEventWithin(c.start, c.end, c.strict), c.open)
            << c.start << " " << c.end << " " << c.strict;
    UserDataEvent::clear();
}

}  // namespace
