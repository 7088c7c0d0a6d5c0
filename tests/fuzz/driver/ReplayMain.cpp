// Replays every fuzz target's seeds and the inputs saved under
// tests/fuzz/corpus/<target>/ (each input that once found a fault), so the
// ordinary test run keeps them fixed without clang or libFuzzer. An input that
// crashes ends the test's process, which fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/driver/FuzzRegistry.h"

namespace {

namespace fs = std::filesystem;

// Each input in its own exactly-sized buffer, so a read past its end is
// caught by the sanitizers.
void runOne(const FuzzTargetEntry& target, const std::vector<uint8_t>& input) {
    std::vector<uint8_t> copy(input);
    target.testOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

class SeedsTest : public ::testing::Test {
public:
    explicit SeedsTest(const FuzzTargetEntry& target) : target_(target) {}
    void TestBody() override {
        const auto seeds = target_.seeds();
        EXPECT_FALSE(seeds.empty()) << target_.name << " gives no seed";
        for (size_t i = 0; i < seeds.size(); ++i) {
            SCOPED_TRACE("seed " + std::to_string(i));
            runOne(target_, seeds[i]);
        }
        // The empty input and a lone byte reach every reader's first check.
        runOne(target_, {});
        runOne(target_, {0});
    }

private:
    const FuzzTargetEntry& target_;
};

class SavedInputsTest : public ::testing::Test {
public:
    explicit SavedInputsTest(const FuzzTargetEntry& target) : target_(target) {}
    void TestBody() override {
        const fs::path folder = fs::path(BRISAL_FUZZ_CORPUS_DIR) / target_.name;
        if (!fs::is_directory(folder)) return;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
            // Printed before the run, so a crash names its input.
            std::fprintf(stderr, "replaying %s\n", file.string().c_str());
            runOne(target_, bytes);
        }
    }

private:
    const FuzzTargetEntry& target_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    for (const FuzzTargetEntry& target : fuzzTargets()) {
        const std::string suite = std::string("Fuzz_") + target.name;
        ::testing::RegisterTest(suite.c_str(), "Seeds", nullptr, nullptr, __FILE__, __LINE__,
                                [&target]() -> ::testing::Test* { return new SeedsTest(target); });
        ::testing::RegisterTest(suite.c_str(), "SavedInputs", nullptr, nullptr, __FILE__, __LINE__,
                                [&target]() -> ::testing::Test* { return new SavedInputsTest(target); });
    }
    return RUN_ALL_TESTS();
}
