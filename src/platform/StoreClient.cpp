#include "platform/StoreClient.h"

#include <mutex>

namespace platform {

namespace {

struct StoreState {
    std::mutex mutex;
    bool initResult = true;
    bool initialized = false;
    std::string language = "english";
    std::string country = "US";
    StoreClientStats stats;
};

StoreState& storeState() {
    static StoreState s;
    return s;
}

using Lock = std::lock_guard<std::mutex>;

}  // namespace

bool storeClientInit() {
    Lock guard(storeState().mutex);
    ++storeState().stats.initCalls;
    storeState().initialized = storeState().initResult;
    return storeState().initialized;
}

void storeClientShutdown() {
    Lock guard(storeState().mutex);
    ++storeState().stats.shutdownCalls;
    storeState().initialized = false;
}

void storeClientRunCallbacks() {
    Lock guard(storeState().mutex);
    if (storeState().initialized) ++storeState().stats.callbackRuns;
}

bool storeClientInitialized() {
    Lock guard(storeState().mutex);
    return storeState().initialized;
}

std::string storeClientLanguage() {
    Lock guard(storeState().mutex);
    return storeState().language;
}

std::string storeClientCountry() {
    Lock guard(storeState().mutex);
    return storeState().country;
}

void setStoreClientInitResult(bool ok) {
    Lock guard(storeState().mutex);
    storeState().initResult = ok;
}

void setStoreClientLanguage(const std::string& language) {
    Lock guard(storeState().mutex);
    storeState().language = language;
}

void setStoreClientCountry(const std::string& country) {
    Lock guard(storeState().mutex);
    storeState().country = country;
}

StoreClientStats storeClientStats() {
    Lock guard(storeState().mutex);
    return storeState().stats;
}

void resetStoreClient() {
    Lock guard(storeState().mutex);
    storeState().initResult = true;
    storeState().initialized = false;
    storeState().language = "english";
    storeState().country = "US";
    storeState().stats = {};
}

}  // namespace platform
