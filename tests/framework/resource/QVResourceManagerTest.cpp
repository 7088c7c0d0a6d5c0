#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "ResourceTestSupport.h"
#include "engine/fs/CFileStreams.h"
#include "framework/resource/QVCompressedResourceReader.h"
#include "framework/resource/QVResourceInputStream.h"
#include "framework/resource/QVResourceManager.h"
#include "platform/DebugOutput.h"
#include "platform/Sleep.h"
#include "platform/Thread.h"
#include "support/ResourceContainerWriter.h"

using brisal::QVResourceManager;
using brisal::QVResourceNode;
using restest::readAllCallback;
using restest::TestObject;

namespace {

int countOf(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

void noSleep(std::uint32_t, void* counter) { ++*static_cast<int*>(counter); }

class ResourceManagerInline : public restest::ResourceFixture {};

TEST_F(ResourceManagerInline, RequestsAreSharedByFileNameAndLoadedOnce) {
    writeRes("Field/a/x.bin", "hello");
    platform::DebugCapture capture;
    const char user[] = "ud";
    QVResourceNode* a = QVResourceManager::enqCreateResource("Field/a/x.bin", 1, readAllCallback, user, 2, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "x.bin");
    EXPECT_EQ(a->getState(), QVResourceNode::RSC_STATE_QUEUED);
    EXPECT_EQ(a->refCount, 2u);
    EXPECT_EQ(QVResourceManager::getPending(1), 1u);
    EXPECT_NE(capture.text().find("requestNewResource=RES:Field/a/x.bin[1]\n"), std::string::npos);

    // Same name in another folder: the same node, no second load.
    QVResourceNode* b =
        QVResourceManager::enqCreateResource("Other\\x.bin", 0, readAllCallback, nullptr, 0, 0);
    EXPECT_EQ(b, a);
    EXPECT_EQ(a->refCount, 3u);
    EXPECT_EQ(QVResourceManager::getPending(0), 0u);

    EXPECT_FALSE(a->isReady());
    EXPECT_EQ(QVResourceManager::serviceChannel(1), 1u);
    EXPECT_TRUE(a->isReady());
    EXPECT_EQ(a->getState(), QVResourceNode::RSC_STATE_READY);
    EXPECT_EQ(a->refCount, 2u);
    EXPECT_EQ(a->size, 5u);
    EXPECT_EQ(a->creator, &readAllCallback);
    ASSERT_NE(a->getData(), nullptr);
    EXPECT_EQ(static_cast<TestObject*>(a->getData())->bytes, "hello");
    EXPECT_EQ(restest::gCalls.last(), "ud");
    EXPECT_EQ(QVResourceManager::getPending(1), 0u);

    // A finished node is never loaded again.
    QVResourceNode* c = QVResourceManager::enqCreateResource("x.bin", 2, readAllCallback, nullptr, 0, 0);
    EXPECT_EQ(c, a);
    EXPECT_EQ(restest::gCalls.calls.load(), 1);

    const int live = restest::gLive.load();
    EXPECT_EQ(a->Release(), 2u);
    EXPECT_EQ(a->Release(), 1u);
    EXPECT_EQ(a->Release(), 0u);
    EXPECT_EQ(restest::gLive.load(), live - 1);
    EXPECT_EQ(QVResourceManager::findResource("x.bin"), nullptr);
}

TEST_F(ResourceManagerInline, ARequesterThatLetsGoBeforeTheLoadLeavesTheWorkerAlone) {
    writeRes("y.bin", "abc");
    QVResourceNode* n = QVResourceManager::enqCreateResource("y.bin", 0, readAllCallback, nullptr, 0, 0);
    ASSERT_NE(n, nullptr);
    const int live = restest::gLive.load();
    EXPECT_EQ(n->Release(), 1u);
    QVResourceNode* held = QVResourceManager::findResource("y.bin");  // the request still holds it
    ASSERT_EQ(held, n);
    EXPECT_EQ(held->Release(), 1u);
    EXPECT_EQ(QVResourceManager::serviceChannel(0), 1u);
    EXPECT_EQ(restest::gLive.load(), live);  // created and freed with the node
    EXPECT_EQ(QVResourceManager::findResource("y.bin"), nullptr);
}

TEST_F(ResourceManagerInline, AFullChannelRefusesAndLeavesNoNode) {
    for (int i = 0; i < 63; ++i) {
        ASSERT_NE(QVResourceManager::enqCreateResource(("f" + std::to_string(i)).c_str(), 2, readAllCallback,
                                                       nullptr, 0, 0),
                  nullptr);
    }
    platform::DebugCapture capture;
    EXPECT_EQ(QVResourceManager::enqCreateResource("extra", 2, readAllCallback, nullptr, 0, 0), nullptr);
    EXPECT_NE(capture.text().find("brisal::QVResourceManager::enqCreateResource"), std::string::npos);
    EXPECT_EQ(QVResourceManager::findResource("extra"), nullptr);
    QVResourceNode* other = QVResourceManager::enqCreateResource("extra", 0, readAllCallback, nullptr, 0, 0);
    EXPECT_NE(other, nullptr);
    EXPECT_EQ(QVResourceManager::enqCreateResource("x", 3, readAllCallback, nullptr, 0, 0), nullptr);
    // Long paths do not fit the request's path buffer.
    EXPECT_EQ(QVResourceManager::enqCreateResource(std::string(124, 'p').c_str(), 0, readAllCallback, nullptr,
                                                   0, 0),
              nullptr);
}

TEST_F(ResourceManagerInline, CancelOnlyRemovesQueuedRequests) {
    writeRes("c.bin", "c");
    QVResourceNode* n = QVResourceManager::enqCreateResource("c.bin", 0, readAllCallback, nullptr, 0, 0);
    platform::DebugCapture capture;
    EXPECT_TRUE(n->cancelIfLoading());
    EXPECT_EQ(n->getState(), QVResourceNode::RSC_STATE_NONE);
    EXPECT_EQ(n->refCount, 1u);
    EXPECT_EQ(QVResourceManager::getPending(0), 0u);
    EXPECT_NE(capture.text().find("loading resource cancel.[c.bin]\n"), std::string::npos);
    EXPECT_EQ(QVResourceManager::serviceChannel(0), 0u);
    EXPECT_EQ(restest::gCalls.calls.load(), 0);
    n->waitReady();  // returns at once
    EXPECT_TRUE(n->cancelIfLoading());
    // Asking again by name returns the cancelled node; no new load.
    EXPECT_EQ(QVResourceManager::enqCreateResource("c.bin", 0, readAllCallback, nullptr, 0, 0), n);
    EXPECT_EQ(QVResourceManager::getPending(0), 0u);
}

// Tries to cancel its own node while it is being read.
bool gCancelResult = true;
vexa::CResource* cancellingCallback(vexa::IInputStream* stream, QVResourceNode* node, std::uint32_t, void*) {
    EXPECT_EQ(node->getState(), QVResourceNode::RSC_STATE_LOADING);
    gCancelResult = node->cancelIfLoading();
    return TestObject::make(restest::readAll(stream));
}

TEST_F(ResourceManagerInline, ANodeBeingReadCannotBeCancelled) {
    writeRes("d.bin", "dd");
    QVResourceNode* n = QVResourceManager::enqCreateResource("d.bin", 1, cancellingCallback, nullptr, 0, 0);
    QVResourceManager::serviceChannel(1);
    EXPECT_FALSE(gCancelResult);
    EXPECT_EQ(n->getState(), QVResourceNode::RSC_STATE_READY);
    EXPECT_NE(n->getData(), nullptr);
}

TEST_F(ResourceManagerInline, AMissingFileEndsFailedAfterBoundedRetries) {
    int sleeps = 0;
    platform::ScopedSleepHook hook(noSleep, &sleeps);
    platform::DebugCapture capture;
    QVResourceNode* n = QVResourceManager::enqCreateResource("none.bin", 0, readAllCallback, "u", 1, 0);
    n->waitReady();
    EXPECT_EQ(n->getState(), QVResourceNode::RSC_STATE_FAILED);
    EXPECT_EQ(n->getData(), nullptr);
    EXPECT_EQ(countOf(capture.text(), "FileOpenError="), static_cast<int>(QVResourceManager::kOpenAttempts));
    EXPECT_EQ(restest::gCalls.callsWithoutNode.load(), 1);
    EXPECT_EQ(restest::gCalls.last(), "u");
    EXPECT_EQ(QVResourceManager::getPending(0), 0u);
}

struct ContainerCase {
    const char* name;
    std::uint32_t version;
};

TEST_F(ResourceManagerInline, ContainersOfBothLayoutsListTheirEntries) {
    const ContainerCase cases[] = {
        {"v0.brisal", 0}, {"v1.brisal", 1}, {"raw1.brisal.gz", 1}, {"raw0.brisal.gz", 0}};
    for (const ContainerCase& c : cases) {
        testsupport::ResourceContainerWriter w(c.version);
        w.add("first.g1t", "AAAA", 7).add(std::string(60, 'n'), "").add("third.bin", "CCCCCC");
        writeRes(c.name, w.build());
        QVResourceNode* n = QVResourceManager::enqCreateResource(c.name, 0, readAllCallback, nullptr, 0, 0);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->container, 1);
        QVResourceManager::serviceChannel(0);
        ASSERT_EQ(n->getState(), QVResourceNode::RSC_STATE_READY) << c.name;
        EXPECT_EQ(n->compressed, 0) << c.name;
        EXPECT_EQ(n->header[0], testsupport::ResourceContainerWriter::kMagic);
        EXPECT_EQ(n->header[1], c.version);
        EXPECT_EQ(n->header[5], 3u);
        ASSERT_EQ(n->entries.size(), 3u) << c.name;
        EXPECT_EQ(n->entries[0].firstWord, 7u);
        EXPECT_EQ(n->entries[0].size, 4u);
        EXPECT_STREQ(n->entries[0].name, "first.g1t");
        EXPECT_EQ(std::strlen(n->entries[1].name), w.nameSize() - 1) << "names keep their stored length";
        EXPECT_EQ(n->entries[1].name[127], 0);
        EXPECT_STREQ(n->entries[2].name, "third.bin");
        // The callback's stream starts at the first entry's data.
        ASSERT_NE(n->getData(), nullptr);
        EXPECT_EQ(static_cast<TestObject*>(n->getData())->bytes, "AAAACCCCCC") << c.name;
        EXPECT_EQ(n->size, w.build().size());
    }
}

TEST_F(ResourceManagerInline, CompressedContainersNeedTheDecompressingReader) {
    // Version 2 under ".gz" is read through the decompressing reader; with
    // none that can be set up the load ends failed.
    testsupport::ResourceContainerWriter w(2);
    w.add("e", "x");
    writeRes("v2.brisal.gz", w.build());
    QVResourceNode* n =
        QVResourceManager::enqCreateResource("v2.brisal.gz", 0, readAllCallback, nullptr, 0, 0);
    EXPECT_EQ(n->compressed, 1);
    QVResourceManager::serviceChannel(0);
    EXPECT_EQ(n->getState(), QVResourceNode::RSC_STATE_FAILED);
    EXPECT_EQ(restest::gCalls.callsWithoutNode.load(), 1);
}

TEST_F(ResourceManagerInline, ShortContainerTablesKeepWhatArrived) {
    testsupport::ResourceContainerWriter w(1);
    w.add("only", "zz").claimCount(0x7FFFFFFF);
    writeRes("short.brisal", w.build());
    platform::DebugCapture capture;
    QVResourceNode* n =
        QVResourceManager::enqCreateResource("short.brisal", 0, readAllCallback, nullptr, 0, 0);
    QVResourceManager::serviceChannel(0);
    EXPECT_EQ(n->getState(), QVResourceNode::RSC_STATE_READY);
    EXPECT_EQ(n->entries.size(), 1u);
    EXPECT_NE(capture.text().find("brisal::QVResourceInputStream::Open"), std::string::npos);
}

TEST_F(ResourceManagerInline, ForgedEntryCountsCostOnlyWhatArrives) {
    // A compressed container claiming 0xFFFFFFFF entries: its table grows
    // with the entries actually inflated, never by the stated count.
    brisal::setResourceDecompressor(&brisal::QVCompressedResourceReader::instance());
    for (std::uint32_t version : {0u, 2u}) {
        testsupport::ResourceContainerWriter w(version);
        w.add("one", "11").add("two", "22").claimCount(0xFFFFFFFFu);
        const std::string name = "forged" + std::to_string(version) + ".brisal.gz";
        writeRes(name, w.buildCompressed());
        platform::DebugCapture capture;
        QVResourceNode* n =
            QVResourceManager::enqCreateResource(name.c_str(), 0, readAllCallback, nullptr, 0, 0);
        QVResourceManager::serviceChannel(0);
        EXPECT_EQ(n->getState(), QVResourceNode::RSC_STATE_READY) << version;
        EXPECT_LE(n->entries.size(), 8u) << version;
        EXPECT_LT(n->entries.capacity(), 1024u) << version;
    }
    brisal::setResourceDecompressor(nullptr);
}

TEST_F(ResourceManagerInline, InsertAndFindShareByExactName) {
    TestObject* first = TestObject::make("1");
    QVResourceNode* n = QVResourceManager::insertResource("pack_a.g1m", 40, first, 2);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getState(), QVResourceNode::RSC_STATE_READY);
    EXPECT_EQ(n->size, 40u);
    EXPECT_EQ(n->channel, 2u);
    const int live = restest::gLive.load();
    QVResourceNode* again = QVResourceManager::insertResource("pack_a.g1m", 1, TestObject::make("2"), 0);
    EXPECT_EQ(again, n);
    EXPECT_EQ(restest::gLive.load(), live);  // the duplicate object was dropped
    EXPECT_EQ(n->refCount, 2u);
    EXPECT_EQ(QVResourceManager::findResource("dir/pack_a.g1m"), nullptr);
    EXPECT_EQ(QVResourceManager::findResource("pack_a.g1m"), n);

    platform::DebugCapture capture;
    QVResourceNode* empty = QVResourceManager::insertResource("nothing", 0, nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getData(), nullptr);
    EXPECT_NE(capture.text().find("insertErr>nothing\n"), std::string::npos);

    std::vector<brisal::S_IO_RSC_INFO> info;
    QVResourceManager::collectNodeInfo(&info);
    EXPECT_EQ(info.size(), 2u);
}

TEST_F(ResourceManagerInline, EndReleasesEveryNodesDataAndRefusesRequests) {
    const int live = restest::gLive.load();
    QVResourceManager::insertResource("held", 1, TestObject::make("h"), 0);
    QVResourceManager::enqCreateResource("queued.bin", 0, readAllCallback, "abc", 3, 0);
    QVResourceManager::end();
    EXPECT_EQ(restest::gLive.load(), live);
    EXPECT_EQ(QVResourceManager::enqCreateResource("late", 0, readAllCallback, nullptr, 0, 0), nullptr);
    EXPECT_EQ(QVResourceManager::findResource("held"), nullptr);
    ASSERT_TRUE(QVResourceManager::initialize(vexa::CSystem::Get()->GetAllocator(), 5, 64, false));
}

TEST_F(ResourceManagerInline, InputStreamReadsStopAtTheContainerEnd) {
    brisal::QVResourceInputStream stream;
    vexa::CMemoryInputStream source;
    const char bytes[] = "0123456789";
    source.Open(bytes, 0, 10);
    stream.source = &source;
    stream.position = 6;
    stream.end = 8;
    std::uint8_t b = 0;
    EXPECT_EQ(stream.ReadByte(&b), 1u);
    EXPECT_EQ(b, '0');
    char buf[8];
    EXPECT_EQ(stream.Read(buf, 0, 5), 1u);
    EXPECT_EQ(stream.ReadByte(&b), 0u);
    EXPECT_EQ(stream.position, 8u);
}

class ResourceManagerThreaded : public restest::ResourceFixture {
protected:
    ResourceManagerThreaded() : restest::ResourceFixture(true) {}
};

std::string gWorkerName;
vexa::CResource* namingCallback(vexa::IInputStream* stream, QVResourceNode* node, std::uint32_t u, void* d) {
    gWorkerName = platform::currentThreadName();
    return readAllCallback(stream, node, u, d);
}

TEST_F(ResourceManagerThreaded, WorkersLoadEveryChannelInOrder) {
    std::vector<QVResourceNode*> nodes;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "t" + std::to_string(i) + ".bin";
        writeRes(name, std::string(static_cast<std::size_t>(i + 1), static_cast<char>('a' + i % 26)));
        nodes.push_back(QVResourceManager::enqCreateResource(name.c_str(), static_cast<std::uint32_t>(i % 3),
                                                             i == 0 ? namingCallback : readAllCallback,
                                                             nullptr, 0, 0));
        ASSERT_NE(nodes.back(), nullptr);
    }
    nodes.front()->waitReady();
    QVResourceManager::waitAllChannels();
    for (int i = 0; i < 30; ++i) {
        ASSERT_EQ(nodes[i]->getState(), QVResourceNode::RSC_STATE_READY) << i;
        EXPECT_EQ(static_cast<TestObject*>(nodes[i]->getData())->bytes.size(),
                  static_cast<std::size_t>(i + 1));
        EXPECT_EQ(nodes[i]->refCount, 1u);
    }
    EXPECT_EQ(gWorkerName, "S_IO_RSC_LOAD_CHANNEL::pThread");
    EXPECT_TRUE(QVResourceManager::kickBusyChannel());
}

TEST_F(ResourceManagerThreaded, EndDoesNotWaitOnAMissingFile) {
    QVResourceNode* n =
        QVResourceManager::enqCreateResource("missing.bin", 0, readAllCallback, nullptr, 0, 0);
    ASSERT_NE(n, nullptr);
    n->Release();
    platform::sleepMs(50);
    const auto t0 = std::chrono::steady_clock::now();
    QVResourceManager::end();
    const auto waited = std::chrono::steady_clock::now() - t0;
    EXPECT_LT(waited, std::chrono::milliseconds(1500));
    ASSERT_TRUE(QVResourceManager::initialize(vexa::CSystem::Get()->GetAllocator(), 5, 64, true));
}

TEST_F(ResourceManagerThreaded, AMissingFileFailsWithoutHoldingTheChannel) {
    writeRes("after.bin", "ok");
    QVResourceNode* missing =
        QVResourceManager::enqCreateResource("gone.bin", 1, readAllCallback, nullptr, 0, 0);
    QVResourceNode* after =
        QVResourceManager::enqCreateResource("after.bin", 1, readAllCallback, nullptr, 0, 0);
    after->waitReady();
    EXPECT_EQ(missing->getState(), QVResourceNode::RSC_STATE_FAILED);
    EXPECT_EQ(after->getState(), QVResourceNode::RSC_STATE_READY);
}

}  // namespace

namespace {

// Inflates a whole chunked zlib stream up front: enough to drive the
// manager's compressed path until the engine's own reader is registered.
class WholeInflater : public brisal::IResourceDecompressor {
public:
    vexa::IInputStream* open(vexa::IInputStream* source, vexa::IMemoryAllocator*) override {
        std::string stored = restest::readAll(source);
        auto* out = new Reader;
        std::size_t at = 0;
        for (;;) {
            if (at + 4 > stored.size()) return fail(out);
            std::uint32_t length;
            std::memcpy(&length, stored.data() + at, 4);
            at += 4;
            if (length == 0) break;
            if (at + length > stored.size()) return fail(out);
            std::vector<Bytef> block(1 << 16);
            uLongf size = block.size();
            if (uncompress(block.data(), &size, reinterpret_cast<const Bytef*>(stored.data() + at), length) !=
                Z_OK) {
                return fail(out);
            }
            out->bytes.append(reinterpret_cast<const char*>(block.data()), size);
            at += length;
        }
        out->stream.Open(out->bytes.data(), 0, out->bytes.size());
        ++opened;
        return out;
    }
    void destroy(vexa::IInputStream* reader) override { delete static_cast<Reader*>(reader); }
    int opened = 0;

private:
    struct Reader : vexa::IInputStream {
        std::string bytes;
        vexa::CMemoryInputStream stream;
        std::uint64_t Skip(std::uint64_t n) override { return stream.Skip(n); }
        std::uint64_t ReadByte(std::uint8_t* d) override { return stream.ReadByte(d); }
        std::uint64_t Read(void* d, std::uint64_t o, std::uint64_t n) override {
            return stream.Read(d, o, n);
        }
    };
    vexa::IInputStream* fail(Reader* r) {
        delete r;
        return nullptr;
    }
};

TEST_F(ResourceManagerInline, GzContainersAreReadThroughTheDecompressor) {
    WholeInflater inflater;
    brisal::setResourceDecompressor(&inflater);
    testsupport::ResourceContainerWriter w(2);
    const std::string big(50000, 'k');
    w.add("big.g1t", big).add("small", "s");
    writeRes("Field/f/f.brisal.gz", w.buildCompressed());
    testsupport::ResourceContainerWriter raw(1);
    raw.add("r", "plain");
    writeRes("raw.brisal.gz", raw.build());

    QVResourceNode* n =
        QVResourceManager::enqCreateResource("Field/f/f.brisal.gz", 0, readAllCallback, nullptr, 0, 0);
    QVResourceNode* r =
        QVResourceManager::enqCreateResource("raw.brisal.gz", 0, readAllCallback, nullptr, 0, 0);
    QVResourceManager::serviceChannel(0);
    brisal::setResourceDecompressor(nullptr);
    EXPECT_EQ(inflater.opened, 1) << "a raw container with version 1 is read as stored";
    ASSERT_EQ(n->getState(), QVResourceNode::RSC_STATE_READY);
    EXPECT_EQ(n->compressed, 1);
    ASSERT_EQ(n->entries.size(), 2u);
    EXPECT_EQ(static_cast<TestObject*>(n->getData())->bytes, big + "s");
    // A compressed container's size is its data section's end.
    EXPECT_EQ(n->size, w.dataOffset() + w.dataSize());
    EXPECT_EQ(static_cast<TestObject*>(r->getData())->bytes, "plain");
}

}  // namespace
