#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/File.h"
#include "platform/NativePath.h"

namespace {

namespace fs = std::filesystem;

std::string text(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileReplace, ReplacesInOneStepAndFaultsLeaveBothFiles) {
    const fs::path dir = fs::temp_directory_path() / ("file-replace-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "new.tmp") << "new";
    std::ofstream(dir / "data.dat") << "old";
    const std::string from = platform::toProgramPath((dir / "new.tmp").string());
    const std::string to = platform::toProgramPath((dir / "data.dat").string());

    platform::injectFileFault(platform::FileOp::Rename, "new.tmp", platform::FileError::Other);
    EXPECT_EQ(platform::replaceFile(from, to), platform::FileError::Other);
    EXPECT_EQ(text(dir / "data.dat"), "old");
    EXPECT_TRUE(fs::exists(dir / "new.tmp"));

    EXPECT_EQ(platform::replaceFile(from, to), platform::FileError::None);
    EXPECT_EQ(text(dir / "data.dat"), "new");
    EXPECT_FALSE(fs::exists(dir / "new.tmp"));
    EXPECT_EQ(platform::replaceFile(from, to), platform::FileError::NotFound);

    const std::string folder = platform::toProgramPath(dir.string());
    EXPECT_EQ(platform::syncDirectory(folder), platform::FileError::None);
    platform::injectFileFault(platform::FileOp::SyncDirectory, "", platform::FileError::Other);
    EXPECT_EQ(platform::syncDirectory(folder), platform::FileError::Other);
    EXPECT_EQ(platform::syncDirectory(folder + "\\missing"), platform::FileError::NotFound);
    platform::clearFileFaults();
    fs::remove_all(dir);
}

}  // namespace
