#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/HeapMgrFixture.h"
#include "game/data/FileXmlLoader.h"
#include "support/TableFixture.h"
#include "game/data/XmlLoader.h"
#include "platform/DebugOutput.h"

namespace {

using namespace tablefixture;

struct ItemRow {
    std::int32_t id = 0;
    std::int32_t price = 0;
    bool rare = false;
    brisal::QVXmlLoader::XmlString name;
};

void declareItemColumns(FileXmlLoader& loader) {
    loader.addColumn(brisal::QVXmlLoader::kColumnInt, offsetof(ItemRow, id), "Id");
    loader.addColumn(brisal::QVXmlLoader::kColumnIntDefault, offsetof(ItemRow, price), "Price");
    loader.addColumn(brisal::QVXmlLoader::kColumnBool, offsetof(ItemRow, rare), "Rare");
    loader.addColumn(brisal::QVXmlLoader::kColumnString, offsetof(ItemRow, name), "Name");
}

const std::string kItems = xmlTable({
    {{"Id", "1"}, {"Price", "30"}, {"Rare", "TRUE"}, {"Name", "Herb"}},
    {{"Id", "2"}, {"Rare", "False"}, {"Name", "Stone"}},
});

// A table of three files whose parse runs through the parse queue.
class ThreeFileTable {
public:
    static constexpr const char* kPaths[3] = {"Saves/t/a.xml", "Saves/t/b.xml", "Saves/t/c.xml"};
    FileXmlLoader loaders[3];
    std::vector<ItemRow> rows;
    std::atomic<int> parses{0};
    std::thread::id parsedOn;

    bool load() {
        for (int i = 0; i < 3; ++i) {
            loaders[i].reset();
            declareItemColumns(loaders[i]);
            if (!loaders[i].readFile(kPaths[i], FileXmlLoader::kDefaultSizeHint)) return false;
        }
        return XmlLoader::queueParse(this);
    }
    bool parse() {
        parsedOn = std::this_thread::get_id();
        ++parses;
        bool ok = true;
        for (auto& loader : loaders) ok = loader.parseBuffer<ItemRow>(rows) && ok;
        return ok;
    }
};

class XmlLoaderFrameTest : public ::testing::Test {
protected:
    heapmgrtest::EngineSystem engine;  // the parse and run threads are engine threads
    MemoryReader reader;
    platform::DebugCapture capture;

    void TearDown() override {
        XmlLoader::endParseQueue();
        XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);
    }
};

TEST_F(XmlLoaderFrameTest, ReadsEncodedAndPlainFormsIntoRecords) {
    reader.put("ROOT:Saves/item/a.xml.e", encode(kItems));
    reader.put("ROOT:Saves/item/b.xml", kItems);

    for (bool encoded : {true, false}) {
        SCOPED_TRACE(encoded);
        FileXmlLoader loader;
        declareItemColumns(loader);
        ASSERT_TRUE(encoded ? loader.readFile("Saves/item/a.xml", 0x40000)
                            : loader.readFileV("Saves/item/b.xml"));
        EXPECT_EQ(loader.bufferSize(), kItems.size());
        std::vector<ItemRow> rows;
        ASSERT_TRUE(loader.parseBuffer<ItemRow>(rows));
        EXPECT_FALSE(loader.hasBuffer());  // bytes freed right after the parse
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].price, 30);
        EXPECT_TRUE(rows[0].rare);
        EXPECT_EQ(rows[1].price, -1);
        EXPECT_FALSE(rows[1].rare);
        EXPECT_EQ(rows[1].name, "Stone");
    }
    // The plain form is never looked up with ".e", the encoded one always is.
    const auto asked = reader.requests();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "ROOT:Saves/item/a.xml.e"), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), "ROOT:Saves/item/b.xml"), asked.end());
}

TEST_F(XmlLoaderFrameTest, MissingOrEmptyFileFailsWithEmptyBufferAndNewPath) {
    reader.put("ROOT:Saves/x/old.xml.e", encode(kItems));
    reader.put("ROOT:Saves/x/empty.xml.e", encode(""));
    FileXmlLoader loader;
    ASSERT_TRUE(loader.readFile("Saves/x/old.xml", 0x40000));

    // No reset in between: the earlier file's bytes must not make this pass.
    EXPECT_FALSE(loader.readFile("Saves/x/missing.xml", 0x40000));
    EXPECT_TRUE(loader.hasBuffer());
    EXPECT_EQ(loader.bufferSize(), 0u);
    EXPECT_EQ(loader.fileName, "Saves/x/missing.xml");
    EXPECT_NE(capture.text().find("file open error(ROOT:Saves/x/missing.xml) err=-4"), std::string::npos);

    EXPECT_FALSE(loader.readFile("Saves/x/empty.xml", 0x40000));
    EXPECT_FALSE(loader.readFileV("Saves/x/nothing.xml"));
    std::vector<ItemRow> rows;
    EXPECT_FALSE(loader.parseBuffer<ItemRow>(rows));
}

TEST_F(XmlLoaderFrameTest, OddElementNamesAndCommentsBetweenRecords) {
    reader.put("ROOT:t.xml.e",
               encode("<R><Row Id=\"1\"/><!-- note --><Other Id=\"2\"/>text<Row Id=\"3\"/></R>"));
    FileXmlLoader loader;
    declareItemColumns(loader);
    std::vector<ItemRow> rows;
    ASSERT_TRUE(loader.getDatasE<ItemRow>("t.xml", rows, 0x40000));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].id, 2);
    EXPECT_EQ(rows[2].id, 3);
}

TEST_F(XmlLoaderFrameTest, GetDatasEReportsOpenErrorAndAssertion) {
    FileXmlLoader loader;
    declareItemColumns(loader);
    std::vector<ItemRow> rows;
    EXPECT_FALSE(loader.getDatasE<ItemRow>("Saves/none.xml", rows, 0x40000));
    const std::string log = capture.text();
    EXPECT_NE(log.find("file open error(ROOT:Saves/none.xml) err=-4"), std::string::npos);
    EXPECT_NE(log.find("ASSERTION -> "), std::string::npos);
    EXPECT_NE(log.find("FileXmlLoader::getDatasE"), std::string::npos);
    EXPECT_TRUE(rows.empty());
}

TEST_F(XmlLoaderFrameTest, BrokenXmlParsesToFailure) {
    reader.put("ROOT:bad.xml.e", encode("<R><Row Id=\"1\"></R>"));
    FileXmlLoader loader;
    declareItemColumns(loader);
    ASSERT_TRUE(loader.readFile("bad.xml", 0x40000));
    std::vector<ItemRow> rows;
    EXPECT_FALSE(loader.parseBuffer<ItemRow>(rows));
    EXPECT_FALSE(loader.hasBuffer());
}

// Damaged encoded files: each one fails cleanly, never passes for a table.
TEST_F(XmlLoaderFrameTest, DamagedEncodedFilesFail) {
    const Bytes good = encode(kItems + std::string(3000, ' '));
    ASSERT_GT(good.size(), 64u);
    struct Case {
        const char* name;
        Bytes bytes;
    };
    Bytes truncated(good.begin(), good.begin() + good.size() / 2);
    Bytes flipped = good;
    flipped[flipped.size() / 2] ^= 0x5A;
    Bytes forgedCheck = good;
    forgedCheck[forgedCheck.size() - 1] ^= 0x01;
    Bytes hugeStatedSize = good;
    // The stated decoded size (header word 1) far beyond what the file can hold.
    hugeStatedSize[4] = 0xFF;
    hugeStatedSize[5] = 0xFF;
    hugeStatedSize[6] = 0xFF;
    hugeStatedSize[7] = 0x7F;
    const Case cases[] = {
        {"truncated", truncated},        {"flipped", flipped},         {"forged check", forgedCheck},
        {"stated size", hugeStatedSize}, {"garbage", Bytes(37, 0xEE)}, {"one byte", Bytes(1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader.put("ROOT:d.xml.e", c.bytes);
        FileXmlLoader loader;
        declareItemColumns(loader);
        EXPECT_FALSE(loader.readFile("d.xml", 0x40000));
        EXPECT_EQ(loader.bufferSize(), 0u);
    }
}

TEST_F(XmlLoaderFrameTest, SecondFileMissingStopsTheLoadAndQueuesNothing) {
    XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
    XmlLoader::startParseQueue();
    reader.put("ROOT:Saves/t/a.xml.e", encode(kItems));
    reader.put("ROOT:Saves/t/c.xml.e", encode(kItems));
    ThreeFileTable table;
    EXPECT_FALSE(table.load());
    EXPECT_TRUE(XmlLoader::endParseQueue());
    EXPECT_EQ(table.parses.load(), 0);
    // The third file was never asked for.
    for (const std::string& path : reader.requests()) EXPECT_EQ(path.find("c.xml"), std::string::npos);
}

TEST_F(XmlLoaderFrameTest, InlineModeParsesInsideThePush) {
    XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
    for (const char* p : ThreeFileTable::kPaths) reader.put(std::string("ROOT:") + p + ".e", encode(kItems));
    XmlLoader::startParseQueue();
    ThreeFileTable table;
    ASSERT_TRUE(table.load());
    EXPECT_EQ(table.parses.load(), 1);
    EXPECT_EQ(table.parsedOn, std::this_thread::get_id());
    EXPECT_EQ(table.rows.size(), 6u);
    EXPECT_TRUE(XmlLoader::endParseQueue());
}

// A job that waits until the test lets it go, recording the order jobs ran in.
struct GatedJob {
    static std::atomic<bool> gate;
    static std::vector<int> order;
    static std::thread::id thread;
    int index = 0;
    bool result = true;
    bool parse() {
        while (!gate.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        order.push_back(index);
        thread = std::this_thread::get_id();
        return result;
    }
};
std::atomic<bool> GatedJob::gate{false};
std::vector<int> GatedJob::order;
std::thread::id GatedJob::thread;

TEST_F(XmlLoaderFrameTest, ThreadedQueueRunsEveryJobInOrderBeforeEndReturns) {
    XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);
    GatedJob::gate = false;
    GatedJob::order.clear();
    std::vector<GatedJob> jobs(6);
    XmlLoader::startParseQueue();
    for (int i = 0; i < 6; ++i) {
        jobs[i].index = i;
        XmlLoader::queueParse(&jobs[i]);
    }
    // Nothing can have finished while the gate is closed.
    EXPECT_TRUE(GatedJob::order.empty());
    std::thread opener([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        GatedJob::gate = true;
    });
    EXPECT_TRUE(XmlLoader::endParseQueue());
    opener.join();
    EXPECT_EQ(GatedJob::order, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_NE(GatedJob::thread, std::this_thread::get_id());
    EXPECT_FALSE(XmlLoader::isParseQueueRunning());
}

TEST_F(XmlLoaderFrameTest, ThreadedTableParseOverlapsLaterReads) {
    for (const char* p : ThreeFileTable::kPaths) reader.put(std::string("ROOT:") + p + ".e", encode(kItems));
    XmlLoader::startParseQueue();
    ThreeFileTable first, second;
    ASSERT_TRUE(first.load());
    ASSERT_TRUE(second.load());
    EXPECT_TRUE(XmlLoader::endParseQueue());
    EXPECT_EQ(first.rows.size(), 6u);
    EXPECT_EQ(second.rows.size(), 6u);
    EXPECT_NE(first.parsedOn, std::this_thread::get_id());
}

TEST_F(XmlLoaderFrameTest, FailedQueuedParseIsReportedAtTheEnd) {
    for (auto mode : {XmlLoader::ParseMode::kInline, XmlLoader::ParseMode::kThread}) {
        XmlLoader::setParseMode(mode);
        GatedJob::gate = true;
        GatedJob ok, bad;
        bad.result = false;
        XmlLoader::startParseQueue();
        XmlLoader::queueParse(&ok);
        XmlLoader::queueParse(&bad);
        EXPECT_FALSE(XmlLoader::endParseQueue());
        EXPECT_NE(capture.text().find("queued parse failed"), std::string::npos);
        capture.clear();
        XmlLoader::startParseQueue();
        EXPECT_TRUE(XmlLoader::endParseQueue());  // the count starts over
    }
}

TEST_F(XmlLoaderFrameTest, EmptyQueueEndsPromptlyAndJobsWithoutQueueRunAtOnce) {
    XmlLoader::startParseQueue();
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(XmlLoader::endParseQueue());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
    EXPECT_TRUE(XmlLoader::endParseQueue());  // ending twice is harmless

    GatedJob::gate = true;
    GatedJob::order.clear();
    GatedJob job;
    job.index = 9;
    XmlLoader::queueParse(&job);
    EXPECT_EQ(GatedJob::order, std::vector<int>{9});
}

}  // namespace
