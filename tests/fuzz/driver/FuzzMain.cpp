// Linked into each libFuzzer program. With BRISAL_FUZZ_WRITE_SEEDS=<folder>
// the program writes its seeds there (one file each) and ends, so
// scripts/fuzz can hand them to libFuzzer as a corpus. Otherwise the shared
// surroundings are built here, before the first input, so their threads and
// records are not taken for a leak of that input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/driver/FuzzEnv.h"

std::vector<std::vector<uint8_t>> brisalFuzzSeeds();

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* folder = std::getenv("BRISAL_FUZZ_WRITE_SEEDS");
    if (!folder) {
        fuzzenv::ready();
        return 0;
    }
    const auto seeds = brisalFuzzSeeds();
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = std::string(folder) + "/seed-" + std::to_string(i);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) std::exit(1);
        if (!seeds[i].empty()) std::fwrite(seeds[i].data(), 1, seeds[i].size(), f);
        std::fclose(f);
    }
    std::exit(0);
}
