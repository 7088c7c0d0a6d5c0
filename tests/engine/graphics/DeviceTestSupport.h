#pragma once
// Shared by the graphics device tests: a time limit for waits on the
// dispatcher, and the three ways a device can play its display list.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <future>

#include <gtest/gtest.h>

namespace devicetest {

// Runs body on its own thread; a dispatcher that never answers ends the test
// program with a failure instead of hanging the suite.
template <class F>
void withinTimeLimit(F body) {
    auto done = std::async(std::launch::async, body);
    if (done.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        ADD_FAILURE() << "the dispatcher did not finish in time";
        std::_Exit(1);
    }
    done.get();
}

struct Mode {
    const char* name;
    bool threaded;
    uint8_t singleContext;
};
inline constexpr Mode kModes[] = {{"lists on the dispatcher", true, 0},
                                  {"lists on the recording thread", false, 0},
                                  {"one context", false, 1}};

}  // namespace devicetest
