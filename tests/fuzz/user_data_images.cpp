// Whole user and system images through the binder: every block of the game
// reads its chunk from arbitrary bytes, then the images are collected again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/core/PushBackArray.h"
#include "game/save/UserDataBinder.h"
#include "game/save/UserDataManager.h"
#include "support/SaveImageWriter.h"
#include "support/TestHeaps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TestHeaps heaps(8u << 20);
    static UserDataBinder binder;
    // The last header byte (otherwise unread) picks the image.
    const bool system = size > 31 && (data[31] & 1);
    const std::uint32_t capacity = system ? UserDataBinder::kSystemCapacity : UserDataBinder::kUserCapacity;
    if (size > capacity) return 0;
    system ? binder.prepareSystemLoad() : binder.prepareUserLoad();
    PushBackArray& image = system ? binder.systemImage() : binder.userImage();
    for (size_t i = 0; i < size; ++i) image.data[i] = data[i];
    if (system) {
        (void)binder.loadAfterSystem();
        (void)binder.collectSystemData();
    } else {
        (void)binder.loadAfterUser();
        (void)binder.collectUserData();
    }
    UserDataManager::initialize(true);
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    static TestHeaps heaps(8u << 20);
    std::vector<std::vector<uint8_t>> seeds;
    const std::uint32_t money[3] = {500, 0, 0};
    const std::uint32_t date[5] = {30, 11, 20, 1, 2};
    const std::vector<std::uint8_t> dlc(106, 0);
    seeds.push_back(SaveImageWriter()
                        .begin("PlayGo").raw({0}).end()
                        .begin("dlc").dataV(dlc.data(), 106, 1).end()
                        .begin("money").plain("money", money, 12, 4).end()
                        .begin("date").data(date, 20, 4).end()
                        .begin("event").sized("execFlag", dlc.data(), 106, 1, 5000).end()
                        .bytes());
    UserDataManager::initialize(true);
    UserDataBinder binder;
    if (binder.collectSystemData()) {
        PushBackArray& image = binder.systemImage();
        std::vector<std::uint8_t> bytes(image.data, image.data + image.size);
        bytes[31] = 1;
        seeds.push_back(bytes);
    }
    return seeds;
}
