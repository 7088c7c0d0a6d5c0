#pragma once
// Shared pieces of the resource tests: a system object with "ROOT:" and
// "RES:" on a temporary folder, a manager started in the chosen mode, and a
// counted engine object that callbacks create.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>

#include "engine/core/CResource.h"
#include "engine/core/CSystem.h"
#include "engine/fs/IInputStream.h"
#include "engine/fs/SystemFsFixture.h"
#include "framework/resource/QVResourceManager.h"

namespace restest {

inline std::atomic<int> gLive{0};

// An engine object holding the bytes its callback read.
class TestObject : public vexa::CThreadSafeResource {
public:
    static TestObject* make(std::string bytes) {
        void* memory = std::malloc(sizeof(TestObject));
        return new (memory) TestObject(std::move(bytes));
    }
    void Destroy() override {
        this->~TestObject();
        std::free(this);
    }
    std::string bytes;

private:
    explicit TestObject(std::string b) : bytes(std::move(b)) { ++gLive; }
    ~TestObject() override { --gLive; }
};

inline std::string readAll(vexa::IInputStream* stream, std::uint64_t limit = ~std::uint64_t{0}) {
    std::string out;
    char buffer[256];
    while (out.size() < limit) {
        const std::uint64_t want = std::min<std::uint64_t>(sizeof(buffer), limit - out.size());
        std::uint64_t got = stream->Read(buffer, 0, want);
        if (got == 0) {
            // Whole-file streams refuse reads past their end: finish byte by byte.
            std::uint8_t b;
            if (stream->ReadByte(&b) == 0) break;
            out.push_back(static_cast<char>(b));
            continue;
        }
        out.append(buffer, got);
    }
    return out;
}

struct CallLog {
    std::atomic<int> calls{0};
    std::atomic<int> callsWithoutNode{0};
    // Every load channel's thread records its caller's data.
    std::mutex lastUserLock;
    std::string lastUser;
    std::string last() {
        std::lock_guard<std::mutex> guard(lastUserLock);
        return lastUser;
    }
};
inline CallLog gCalls;

// Reads the whole stream into a TestObject; null for an empty stream
// without a node.
inline vexa::CResource* readAllCallback(vexa::IInputStream* stream, brisal::QVResourceNode* node,
                                        std::uint32_t userSize, void* userData) {
    ++gCalls.calls;
    {
        std::lock_guard<std::mutex> guard(gCalls.lastUserLock);
        gCalls.lastUser.assign(static_cast<const char*>(userData ? userData : ""), userData ? userSize : 0);
    }
    if (!node) {
        ++gCalls.callsWithoutNode;
        return nullptr;
    }
    return TestObject::make(readAll(stream));
}

class ResourceFixture : public ::testing::Test {
protected:
    explicit ResourceFixture(bool workers = false) : workers_(workers) {}
    void SetUp() override {
        gCalls.calls = 0;
        gCalls.callsWithoutNode = 0;
        ASSERT_NE(sys.fs(), nullptr);
        sys.tmp.write("res/.keep", "");
        ASSERT_EQ(sys.fs()->CreateMountPoint((sys.tmp.prog + "\\res").c_str(), "RES:"), 0);
        ASSERT_TRUE(
            brisal::QVResourceManager::initialize(vexa::CSystem::Get()->GetAllocator(), 5, 64, workers_));
    }
    void TearDown() override { brisal::QVResourceManager::end(); }
    void writeRes(const std::string& rel, const std::string& bytes) { sys.tmp.write("res/" + rel, bytes); }

    fstest::SystemFs sys;
    bool workers_;
};

}  // namespace restest
