#include "game/save/UserDataBinder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/chara/Party.h"
#include "game/data/field/FieldSaveQueries.h"
#include "game/item/ItemUnit.h"
#include "game/item/ItemXml.h"
#include "game/save/SaveDataBackend.h"
#include "game/save/SaveDataInfo.h"
#include "game/save/SaveLoadManager.h"
#include "game/save/SaveVersion.h"
#include "game/save/SystemData.h"
#include "game/save/SystemDataOption.h"
#include "game/save/UserDataAchievement.h"
#include "game/save/UserDataBattleScore.h"
#include "game/save/UserDataBonus.h"
#include "game/save/UserDataCollectData.h"
#include "game/save/UserDataContent.h"
#include "game/save/UserDataDate.h"
#include "game/save/UserDataEvent.h"
#include "game/save/UserDataExploreEquip.h"
#include "game/save/UserDataFeeding.h"
#include "game/save/UserDataKnowledge.h"
#include "game/save/UserDataParty.h"
#include "game/save/UserDataQuest.h"
#include "game/save/UserDataFMap.h"
#include "game/save/UserDataInfo.h"
#include "game/save/UserDataItem.h"
#include "game/save/UserDataLambRoast.h"
#include "game/save/UserDataLibrary.h"
#include "game/save/UserDataManager.h"
#include "game/save/UserDataMixRecipe.h"
#include "game/save/UserDataMoney.h"
#include "game/save/UserDataRecord.h"
#include "game/save/UserDataRuin.h"
#include "game/save/UserDataSecretBase.h"
#include "game/save/UserDataShop.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/NativePath.h"
#include "support/SaveImageWriter.h"
#include "support/TestHeaps.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes contents(const PushBackArray& a) { return Bytes(a.data, a.data + a.size); }

void setImage(PushBackArray& a, const Bytes& b) {
    a.release();
    a.reserve(std::uint32_t(std::max<std::size_t>(b.size(), 1)));
    a.resize(std::uint32_t(b.size()), 0);
    if (!b.empty()) std::memcpy(a.data, b.data(), b.size());
}

struct Chunk {
    std::string key;
    Bytes bytes;
};

// The top-level chunks of an image, in file order.
std::vector<Chunk> chunksOf(const Bytes& image) {
    std::vector<Chunk> out;
    std::size_t at = 32;
    while (at + 4 <= image.size()) {
        const std::uint32_t size = std::uint32_t(image[at]) | std::uint32_t(image[at + 1]) << 8 |
                                   std::uint32_t(image[at + 2]) << 16 | std::uint32_t(image[at + 3]) << 24;
        if (size == 0) break;
        out.push_back({reinterpret_cast<const char*>(&image[at + 4]), Bytes(image.begin() + long(at), image.begin() + long(at + size))});
        at += size;
    }
    return out;
}

Bytes imageOf(const std::vector<Chunk>& chunks) {
    Bytes image = SaveImageWriter().bytes();
    for (const Chunk& c : chunks) image.insert(image.end(), c.bytes.begin(), c.bytes.end());
    return image;
}

// A play-through that differs from a new game in every block the binder
// registers.
void play() {
    UserDataEvent::eventRiseSet(5, 1, 77, 3, 4, 9);
    UserDataEvent::setEventFlag(10, 42);
    UserDataEventCheck::set();
    UserDataMoney::setMoney(12345);
    UserDataMoney::setGoldCoin(17);
    UserDataDate::setDay(400);
    UserDataDate::setTime(21, 30);
    UserDataDate::setWeather(3);
    UserDataTime::setPlaySeconds(3600);
    UserDataGlobal::addTallyA(11);
    UserDataGlobal::setPosition({4, 90.0f, 1.5f, 2.5f, -3.0f, -1, 7});
    UserDataSystem::unlocks().music[3] = 0x10;
    UserDataDLCBgm::add(7, 2, 9);
    UserDataAchievement::setWord(3, 1, 99);
    UserDataAchievement::setMessageFlag(300);
    bool improved[3];
    UserDataBattleScore::update({100, 5, {1, 2, 3}, 40, {4, 5, 6}}, improved);
    UserDataWeaponSkin::setBaseTag(11, 8);
    UserDataItem::addMixGem(321);
    UserDataItem::setMixMist(2, 55);
    UserDataFMap::setUserDataFieldMapGimmick(0, 3, 1, 0, 9, 0, 0, 0);
    UserDataFMapEffect::setValue(7, 8);
    UserDataBonus::setBattleExp(70);
    UserDataRecord::addItemGetCount(907, 20);
    UserDataRuin::setRuinPieceDiscoveredFlag(7);
    UserDataMixRecipe::setBookmarkFlag(3, true);
    UserDataCollectData::addData(UserDataCollectData::kFishing, 4);
    UserDataLambRoast::updateTotalDamagePrizeGiven(15);
    UserDataLibrary::setCheckedItem(907, true);
    UserDataSecretBase::setHousingParts(2, 4);
    ItemUnit previous;
    const ItemUnit other(12);
    UserDataExploreEquip::setExploreEquipItem(&previous, &other, 3);
    const ItemUnit tool(361);
    UserDataExploreEquip::setAdventureEquipItem(&tool, 2);
    UserDataParty::setSquadSlot(2, 5);
    UserDataParty::addCoreShard(44);
    UserDataParty::getParty(5)->exp = 4321;
    UserDataQuest::addReceivedQuestSaveData(UserDataQuest::kKindTalk, 17);
    UserDataQuest::setQuestState(UserDataQuest::kKindSpontaneous, 3, 2);
    UserDataKnowledge::setFieldMapKnowledge(352, 5);
    UserDataKnowledge::setMonsterKnowledge(7, 2);
    const ItemUnit nut(12);
    UserDataFeeding::feed({&nut}, {1, 2, 3});
    UserDataShop::setShopTally(18, 77);
    UserDataShop::setDevelopFixRewardFlag(5, true);
}

class BinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::installClock(&clock);
        UserDataManager::initialize(true);
        UserDataParty::reset();
    }
    void TearDown() override {
        UserDataManager::initialize(true);
        UserDataParty::reset();
        ItemXml::deleteInstance();
        platform::installClock(nullptr);
    }

    TestHeaps heaps{8u << 20};
    platform::ManualClock clock;
    platform::DebugCapture capture;
};

TEST_F(BinderTest, CollectResetParseCollectIsByteIdentical) {
    play();
    UserDataBinder binder;
    ASSERT_TRUE(binder.collectUserData());
    const Bytes first = contents(binder.userImage());
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 4), (Bytes{0x01, 0x33, 0x79, 0xC9}));

    // The chunks lie in registration order, one per block.
    const std::vector<Chunk> chunks = chunksOf(first);
    ASSERT_EQ(chunks.size(), binder.userBlocks().size());
    for (std::size_t i = 0; i < chunks.size(); ++i) EXPECT_EQ(chunks[i].key, binder.userBlocks()[i]->getChunkName());
    ASSERT_TRUE(binder.collectUserData());
    EXPECT_EQ(contents(binder.userImage()), first) << "collecting twice gives the same image";

    UserDataManager::initialize(true);
    UserDataParty::reset();  // the party starts afresh only under the application's switch
    EXPECT_EQ(UserDataMoney::getMoney(), 200);
    ASSERT_EQ(binder.loadAfterUser(), 0);
    EXPECT_EQ(UserDataMoney::getMoney(), 12345);
    EXPECT_EQ(UserDataEvent::getExtraValue(5), 9);
    EXPECT_EQ(UserDataItem::getMixMist(2), 55);
    EXPECT_EQ(UserDataFMap::gimmickCount(0), 1u);
    EXPECT_EQ(UserDataBonus::getBattleExp(), 70u);
    EXPECT_TRUE(UserDataRuin::getRuinPieceDiscoveredFlag(7));
    EXPECT_TRUE(UserDataMixRecipe::getBookmarkFlag(3));
    EXPECT_EQ(UserDataCollectData::getData(UserDataCollectData::kFishing), 4);
    EXPECT_TRUE(UserDataLambRoast::isTotalDamagePrizeGiven(15));
    EXPECT_TRUE(UserDataLibrary::isCheckedItem(907));
    EXPECT_EQ(UserDataSecretBase::getHousingType(2), 4u);
    EXPECT_EQ(UserDataExploreEquip::getExploreEquipItem(3)->getItemTag(), 12);
    EXPECT_EQ(UserDataExploreEquip::effects().flags, 1u << 1) << "the tools' effects follow the loaded slots";
    EXPECT_EQ(UserDataParty::getSquadSlot(2), 5);
    EXPECT_EQ(UserDataParty::getCoreShard(), 44u);
    EXPECT_EQ(UserDataParty::getParty(5)->exp, 4321);
    EXPECT_TRUE(UserDataQuest::isReceivedQuest(UserDataQuest::kKindTalk, 17));
    EXPECT_EQ(UserDataQuest::getQuestState(UserDataQuest::kKindSpontaneous, 3), 2);
    EXPECT_EQ(UserDataKnowledge::fieldMapLevel(352), 5);
    EXPECT_EQ(UserDataKnowledge::monsterLevel(7), 2);
    EXPECT_EQ(UserDataFeeding::getGrowth(2), 23);
    EXPECT_EQ(UserDataShop::getShopTally(18), 77u);
    EXPECT_TRUE(UserDataShop::getDevelopFixRewardFlag(5));
    ASSERT_TRUE(binder.collectUserData());
    EXPECT_EQ(contents(binder.userImage()), first);
}

// The real "info" block: a save of a newer program is refused before any
// block changes, older ones load whatever their minor number.
TEST_F(BinderTest, TheInfoBlockRefusesSavesOfANewerProgram) {
    struct Case {
        const char* written;
        const char* running;
        std::int32_t result;
    };
    const Case cases[] = {
        {"1.05", "2.00", 0}, {"2.00", "2.00", 0}, {"2.00", "1.10", -5}, {"1.10", "1.05", -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.written) + " in " + c.running);
        UserDataManager::initialize(true);
        play();
        UserDataInfo::setRunningVersionText(c.written);
        UserDataBinder binder;
        ASSERT_TRUE(binder.saveBeforeUser(false));
        UserDataMoney::setMoney(31);
        UserDataBonus::setBattleExp(5);
        UserDataInfo::setRunningVersionText(c.running);
        EXPECT_EQ(binder.loadAfterUser(), c.result);
        EXPECT_EQ(UserDataMoney::getMoney(), c.result == 0 ? 12345 : 31);
        EXPECT_EQ(UserDataBonus::getBattleExp(), c.result == 0 ? 70u : 5u);
    }
    UserDataInfo::setRunningVersionText("1.00");
}

TEST_F(BinderTest, ChunksLoadInAnyOrder) {
    play();
    UserDataBinder binder;
    ASSERT_TRUE(binder.collectUserData());
    const Bytes first = contents(binder.userImage());
    std::vector<Chunk> chunks = chunksOf(first);
    // Reversed: the head blocks come last.
    std::reverse(chunks.begin(), chunks.end());

    UserDataManager::initialize(true);
    setImage(binder.userImage(), imageOf(chunks));
    ASSERT_EQ(binder.parseUserData(), 0);
    ASSERT_TRUE(binder.collectUserData());
    EXPECT_EQ(contents(binder.userImage()), first);
}

TEST_F(BinderTest, HeadBlocksResetTheRestOnlyWhenTheAddOnChunkIsThere) {
    play();
    UserDataBinder binder;
    // Only the head: every later block starts from its new-game state.
    setImage(binder.userImage(), SaveImageWriter().begin("PlayGo").raw({0}).end().begin("dlc").dataV(Bytes(106, 0).data(), 106, 1).end().bytes());
    ASSERT_EQ(binder.parseUserData(), 0);
    EXPECT_EQ(UserDataMoney::getMoney(), 200);
    EXPECT_EQ(UserDataEvent::getExecFlag(5), 0);
    EXPECT_EQ(UserDataWeaponSkin::getBaseTag(11), -1);

    // A missing block keeps its data when there was no "dlc" chunk.
    play();
    const std::uint32_t money[3] = {500, 0, 0};
    setImage(binder.userImage(), SaveImageWriter().begin("money").plain("money", money, 12, 4).end().bytes());
    ASSERT_EQ(binder.parseUserData(), 0);
    EXPECT_EQ(UserDataMoney::getMoney(), 500);
    EXPECT_EQ(UserDataWeaponSkin::getBaseTag(11), 8);
    EXPECT_NE(capture.text().find("SEARCHCHUNK FAILED[weaponskin"), std::string::npos);
}

TEST_F(BinderTest, HeaderTableAndEmptyImagesTouchNoBlock) {
    struct Case {
        const char* what;
        Bytes image;
        std::int32_t result;
    };
    const std::uint32_t money[3] = {1, 0, 0};
    auto withHeader = [&](std::uint32_t header) {
        return SaveImageWriter(header).begin("money").plain("money", money, 12, 4).end().bytes();
    };
    const Case cases[] = {
        {"present header", withHeader(20150729u), 0},
        {"older header in range", withHeader(20140101u), 0},
        {"lowest accepted", withHeader(20130722u), 0},
        {"below the range", withHeader(20130721u), -3},
        {"above the range", withHeader(21000001u), -3},
        {"all-zero header", Bytes(64, 0), -3},
        {"header only", SaveImageWriter().bytes(), 0},
        {"empty image", Bytes{}, -1},
    };
    UserDataBinder binder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDataMoney::setMoney(777);
        setImage(binder.userImage(), c.image);
        EXPECT_EQ(binder.loadAfterUser(), c.result);
        EXPECT_EQ(UserDataMoney::getMoney(), c.result == 0 && c.image.size() > 40 ? 1 : 777);
    }
}

// An "info" block that refuses saves of a newer program, reading its
// version without changing anything.
class RefusingInfo : public UserDataBase {
public:
    const char* getChunkName() const override { return "info"; }
    bool save(SaveStream& s) override { return s.saveData("app_ver", &version, 8, 4); }
    bool load(SaveStream& s) override { return accepts(s); }
    bool accepts(SaveStream& s) override {
        SaveVersion stored;
        if (!s.loadData("app_ver", &stored, 8, 4)) return false;
        return isSaveVersionLoadable(stored, SaveVersion{2, 0});
    }
    SaveVersion version;
};

TEST_F(BinderTest, ARefusedInfoChunkLeavesTheGameUntouched) {
    UserDataBinder::BlockList user;
    user.push_back(std::make_unique<RefusingInfo>());
    user.push_back(std::make_unique<UserDataDLC>());
    user.push_back(std::make_unique<UserDataMoney>());
    UserDataBinder binder(std::move(user), {});
    const std::uint32_t money[3] = {5, 0, 0};
    auto image = [&](std::int32_t major, std::int32_t minor) {
        const std::int32_t v[2] = {major, minor};
        // "money" comes first, so a late refusal would already have changed it.
        return SaveImageWriter()
            .begin("money").plain("money", money, 12, 4).end()
            .begin("dlc").dataV(Bytes(106, 0).data(), 106, 1).end()
            .begin("info").plain("app_ver", v, 8, 4).end()
            .bytes();
    };
    UserDataMoney::setMoney(900);
    UserDataEvent::setExecFlag(3, 1);
    setImage(binder.userImage(), image(2, 1));
    EXPECT_EQ(binder.loadAfterUser(), -5);
    EXPECT_EQ(UserDataMoney::getMoney(), 900);
    EXPECT_EQ(UserDataEvent::getExecFlag(3), 1) << "no reset after the head blocks either";

    setImage(binder.userImage(), image(1, 5));  // 1.05 loads in 2.00
    EXPECT_EQ(binder.loadAfterUser(), 0);
    EXPECT_EQ(UserDataMoney::getMoney(), 5);
    EXPECT_EQ(UserDataEvent::getExecFlag(3), 0);
}

TEST(SaveVersionTest, VersionsCompareAsPairs) {
    struct Case {
        SaveVersion saved, running;
        bool loads;
    };
    const Case cases[] = {
        {{1, 5}, {1, 10}, true}, {{1, 5}, {2, 0}, true},  {{2, 0}, {1, 10}, false},
        {{1, 10}, {1, 5}, false}, {{1, 0}, {1, 0}, true}, {{-1, -1}, {1, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSaveVersionLoadable(c.saved, c.running), c.loads)
            << c.saved.major << "." << c.saved.minor << " in " << c.running.major << "." << c.running.minor;
    SaveVersion v;
    EXPECT_TRUE(parseSaveVersion("1.05", &v));
    EXPECT_EQ(v.major, 1);
    EXPECT_EQ(v.minor, 5);
    for (const char* bad : {"", "1", "1.x", "a.1", "1.2.3", "1.0 "}) EXPECT_FALSE(parseSaveVersion(bad, &v)) << bad;
    EXPECT_FALSE(parseSaveVersion(nullptr, &v));
}

TEST_F(BinderTest, SystemImageRoundTripsAndReappliesTheOptions) {
    static float lastMusic = -1.0f;
    SystemDataOption::Outputs outputs;
    outputs.musicChannel = [](int channel, float rate) {
        if (channel == 0) lastMusic = rate;
    };
    SystemDataOption::setOutputs(&outputs);
    UserDataBinder binder;
    SystemData::initialize();
    SystemData::setClearFlag(1);
    SystemDataOption::setMusicVolume(3);
    SystemDataOption::setDifficulty(4);
    ASSERT_TRUE(binder.saveBeforeSystem());
    const Bytes first = contents(binder.systemImage());
    const std::vector<Chunk> chunks = chunksOf(first);
    ASSERT_EQ(chunks.size(), 2u);
    EXPECT_EQ(chunks[0].key, "system_data");
    EXPECT_EQ(chunks[1].key, "option");

    SystemData::initialize();
    SystemDataOption::initialize();
    lastMusic = -1.0f;
    ASSERT_EQ(binder.loadAfterSystem(), 0);
    EXPECT_EQ(SystemData::getClearFlag(), 1);
    EXPECT_EQ(SystemDataOption::getDifficulty(), 4);
    EXPECT_FLOAT_EQ(lastMusic, 0.39f);
    ASSERT_TRUE(binder.collectSystemData());
    EXPECT_EQ(contents(binder.systemImage()), first);
    SystemDataOption::setOutputs(nullptr);
    SystemDataOption::initialize();
}

TEST_F(BinderTest, ImagesNeverPassTheirCapacity) {
    // A block that writes more than the system image holds.
    class Huge : public UserDataBase {
    public:
        const char* getChunkName() const override { return "huge"; }
        bool save(SaveStream& s) override {
            const Bytes big(UserDataBinder::kSystemCapacity, 0xAB);
            return s.saveDataV("big", big.data(), std::uint32_t(big.size()), 1);
        }
        bool load(SaveStream&) override { return true; }
    };
    UserDataBinder::BlockList system;
    system.push_back(std::make_unique<Huge>());
    UserDataBinder binder({}, std::move(system));
    EXPECT_FALSE(binder.collectSystemData());
    EXPECT_LE(binder.systemImage().size, UserDataBinder::kSystemCapacity);
}

std::vector<std::string>& steps() {
    static std::vector<std::string> s;
    return s;
}

TEST(UserDataManagerTest, InitialisationOrderAndFlags) {
    UserDataManager::setStepObserver([](const char* step) { steps().push_back(step); });
    steps().clear();
    UserDataManager::initialize(true);
    const std::vector<std::string> all = steps();
    auto position = [&](const std::vector<std::string>& list, const char* name) {
        return std::find(list.begin(), list.end(), name) - list.begin();
    };
    // The order of the starting states, as far as the blocks exist.
    const char* order[] = {"bonus", "event", "knowledge", "item", "money", "fieldmap", "friend", "library", "time",
                           "fieldmap_effect", "event_check", "date", "global", "mix_recipe", "mix_lv",
                           "explore_equip", "shop", "system", "dlcbgm", "achievement", "quest", "dlc", "PlayGo", "info",
                           "costume", "secret_base", "ruin", "collectData", "battlescore", "lambRoast",
                           "Feeding", "weaponskin", "record", "AlchemyTree", "info_again"};
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(position(all, order[i - 1]), position(all, order[i])) << order[i - 1] << " before " << order[i];
    EXPECT_EQ(position(all, "party"), std::ptrdiff_t(all.size())) << "party only under the application switch";

    steps().clear();
    UserDataManager::setInitFlags(UserDataManager::kKeepHead | UserDataManager::kKeepEvents);
    UserDataManager::initialize(false);
    for (const char* kept : {"dlc", "PlayGo", "info", "event", "time"})
        EXPECT_EQ(position(steps(), kept), std::ptrdiff_t(steps().size())) << kept;
    EXPECT_FALSE(UserDataManager::hasInitFlag(UserDataManager::kKeepHead)) << "the flags end cleared";

    steps().clear();
    UserDataManager::initialize(false);
    EXPECT_LT(position(steps(), "dlc"), std::ptrdiff_t(steps().size()));
    UserDataManager::setStepObserver(nullptr);
}

// A user image saved through the save manager, its file damaged: the load
// reports success with a cleared header, and the parse then refuses it
// before any block changes.
TEST_F(BinderTest, AFlippedBitGivesLoadedThenBadHeaderWithNoBlockTouched) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("binder-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    PlatformSteam::SaveData::setSaveFolder(platform::toProgramPath(root.string()));
    SaveLoadManager::setRunInline(true);
    SaveLoadManager manager;
    SaveData::SaveDataInfo info;
    info.SetName("GameData01");

    play();
    UserDataBinder binder;
    ASSERT_TRUE(binder.collectUserData());
    manager.Save("GameData01", &binder.userImage(), &info);
    manager.join();
    ASSERT_EQ(manager.getStatus(), SaveLoadManager::kSaved);

    const fs::path file = root / "GameData01" / "data.dat";
    Bytes bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 300u);
    bytes[256 + 40] ^= 0x04;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

    UserDataMoney::setMoney(31);
    binder.prepareUserLoad();
    manager.Load("GameData01", &binder.userImage());
    manager.join();
    EXPECT_EQ(manager.getStatus(), SaveLoadManager::kLoaded);
    EXPECT_EQ(binder.loadAfterUser(), -3);
    EXPECT_EQ(UserDataMoney::getMoney(), 31);
    EXPECT_EQ(UserDataEvent::getExecFlag(5), 1);

    SaveLoadManager::setRunInline(false);
    PlatformSteam::SaveData::setSaveFolder("");
    fs::remove_all(root);
}

}  // namespace

namespace {

TEST(UserDataManagerTest, TheFieldTablesAskTheSaveData) {
    UserDataManager::setupStorage();
    UserDataEvent::setExecFlag(12, 1);
    UserDataFMap::setDispNotice(4, true);
    EXPECT_TRUE(fieldEventExecFlag(12));
    EXPECT_FALSE(fieldEventExecFlag(13));
    EXPECT_TRUE(fieldNoticeSeen(4));
    EXPECT_FALSE(fieldNoticeSeen(5));
    EXPECT_TRUE(fieldNoticeSeen(24));
    EXPECT_EQ(fieldHasPastAppData(), SystemData::getHasPastAppDataFlag());
    UserDataManager::releaseStorage();
    EXPECT_FALSE(fieldEventExecFlag(12)) << "withdrawn at the end";
    UserDataEvent::setExecFlag(12, 0);
    UserDataFMap::setDispNotice(4, false);
}

// A day passing steps the shops' products and the daily field reward once
// the save data is set up, and nothing after it is released.
TEST(UserDataManagerTest, TheDayChangeReachesTheSaveBlocks) {
    UserDataShop::initialize();
    UserDataManager::setupStorage();
    UserDataShop::setAddProductState(9, UserDataShop::kProductAdded);
    UserDataDate::dayPassed(1, false, false, 0);
    EXPECT_EQ(UserDataShop::getAddProductState(9), UserDataShop::kProductAvailable);
    UserDataManager::releaseStorage();
    UserDataShop::setAddProductState(9, UserDataShop::kProductAdded);
    UserDataDate::dayPassed(1, false, false, 0);
    EXPECT_EQ(UserDataShop::getAddProductState(9), UserDataShop::kProductAdded);
    UserDataShop::initialize();
}

}  // namespace
