#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/OsSync.h"
#include "platform/Event.h"
#include "platform/Thread.h"

namespace {

namespace os = vexa::os;

template <class F>
int onOtherThread(F f) {
    platform::Thread t;
    EXPECT_TRUE(t.start([&] { return static_cast<std::uint32_t>(f()); }));
    return static_cast<int>(t.join());
}

TEST(OsSync, CriticalSectionCodes) {
    os::CriticalSection cs;
    EXPECT_EQ(os::InitCriticalSection(&cs), 0);
    EXPECT_EQ(os::EnterCriticalSection(&cs), 0);
    EXPECT_EQ(os::TryEnterCriticalSection(&cs), 0);  // recursive for the owner
    EXPECT_EQ(onOtherThread([&] { return os::TryEnterCriticalSection(&cs); }), -2);
    EXPECT_EQ(os::LeaveCriticalSection(&cs), 0);
    EXPECT_EQ(os::LeaveCriticalSection(&cs), 0);
    EXPECT_EQ(onOtherThread([&] {
                  int r = os::TryEnterCriticalSection(&cs);
                  if (r == 0) os::LeaveCriticalSection(&cs);
                  return r;
              }),
              0);
    EXPECT_EQ(os::DeleteCriticalSection(&cs), 0);
}

TEST(OsSync, ReaderWriterLockCodes) {
    os::SRWLock lock;
    EXPECT_EQ(os::InitSRWLock(&lock), 0);
    EXPECT_EQ(os::AcquireSRWLockShared(&lock), 0);
    EXPECT_EQ(onOtherThread([&] {
                  int r = os::TryAcquireSRWLockShared(&lock);
                  if (r == 0) os::ReleaseSRWLockShared(&lock);
                  return r;
              }),
              0);
    EXPECT_EQ(onOtherThread([&] { return os::TryAcquireSRWLockExclusive(&lock); }), -2);
    EXPECT_EQ(os::ReleaseSRWLockShared(&lock), 0);
    EXPECT_EQ(os::AcquireSRWLockExclusive(&lock), 0);
    EXPECT_EQ(onOtherThread([&] { return os::TryAcquireSRWLockShared(&lock); }), -2);
    EXPECT_EQ(os::ReleaseSRWLockExclusive(&lock), 0);
    EXPECT_EQ(os::TryAcquireSRWLockExclusive(&lock), 0);
    EXPECT_EQ(os::ReleaseSRWLockExclusive(&lock), 0);
}

TEST(OsSync, EventCodes) {
    os::Event e;
    EXPECT_EQ(os::CreateEvent(&e, false, false), 0);
    EXPECT_EQ(os::PollEvent(&e), -2);
    EXPECT_EQ(os::WaitEvent(&e, 20), -3);
    EXPECT_EQ(os::SetEvent(&e), 0);
    EXPECT_EQ(os::PollEvent(&e), 0);
    EXPECT_EQ(os::PollEvent(&e), -2);  // auto reset
    EXPECT_EQ(os::CloseEvent(&e), 0);
    EXPECT_EQ(e.handle, nullptr);
    EXPECT_EQ(os::CloseEvent(&e), -5);
    EXPECT_EQ(os::SetEvent(&e), -5);
    EXPECT_EQ(os::ResetEvent(&e), -5);
    EXPECT_EQ(os::PollEvent(&e), -5);
    EXPECT_EQ(os::WaitEvent(&e, 1), -5);

    os::Event m;
    EXPECT_EQ(os::CreateEvent(&m, true, true), 0);
    EXPECT_EQ(os::PollEvent(&m), 0);
    EXPECT_EQ(os::WaitEvent(&m, 5), 0);  // manual: stays signalled
    EXPECT_EQ(os::ResetEvent(&m), 0);
    EXPECT_EQ(os::PollEvent(&m), -2);
    os::CloseEvent(&m);

    platform::setEventCreationFailures(1);
    os::Event f;
    EXPECT_EQ(os::CreateEvent(&f, false, false), -5);
    EXPECT_EQ(f.handle, nullptr);
}

TEST(OsSync, WaitWithZeroMillisecondsHasNoLimit) {
    os::Event e;
    ASSERT_EQ(os::CreateEvent(&e, false, false), 0);
    // The clock starts before the setter can run, so a busy machine that
    // runs the setter first cannot shorten the measured wait.
    const auto t0 = std::chrono::steady_clock::now();
    platform::Thread setter;
    ASSERT_TRUE(setter.start([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        os::SetEvent(&e);
        return 0u;
    }));
    EXPECT_EQ(os::WaitEvent(&e, 0), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(50));
    setter.join();
    os::CloseEvent(&e);
}

}  // namespace
