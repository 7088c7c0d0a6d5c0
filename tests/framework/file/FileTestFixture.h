#pragma once
// A system object with an engine file system, the file manager and the seven
// mount points over a unique temporary folder that stands for the game's
// folder ("ROOT:"). Each test builds its own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/CSystem.h"
#include "engine/fs/FileSystemTypes.h"
#include "framework/file/QVFileManager.h"
#include "framework/file/QVPath.h"
#include "platform/CodePage.h"
#include "platform/NativePath.h"

namespace filetest {

class FileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A system object an earlier test left alive would be handed out
        // again, with that test's mount points.
        ASSERT_EQ(vexa::CSystem::Get(), nullptr) << "an earlier test left the engine system object alive";
        char tmpl[] = "/tmp/qvfileXXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root = tmpl;
        std::filesystem::create_directories(root / "Data" / "x64");
        rootProg = platform::toProgramPath(root.string());
        block.resize(kBlockSize);
        vexa::S_SYSTEM_DESC desc = vexa::kDefaultSystemDesc;
        desc.fileSystemFlags = vexa::FS_INIT_HDD | vexa::FS_INIT_MOUNT_CURRENT_DRIVE | vexa::FS_INIT_UTF8;
        desc.fileSystemRequestCount = 16;
        desc.fileSystemMountCount = 16;
        system = vexa::CSystem::CreateInBuffer(block.data(), block.size(), &desc);
        ASSERT_NE(system, nullptr);
        ASSERT_NE(system->GetFileSystem(), nullptr);
        brisal::QVPath::initialize();
        brisal::QVFileManager::initialize(system->GetAllocator());
        brisal::QVFileManager::initializeMountPoints(platform::utf8ToUtf16(rootProg + "\\game.exe"),
                                                     platform::utf8ToUtf16(rootProg + "\\docs"));
    }
    void TearDown() override {
        brisal::QVFileManager::end();
        if (system) vexa::CResource::LockedRelease(system);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Writes bytes to a path below the root folder ("Data/x64/field/a.bin").
    void writeFile(const std::string& rel, const std::vector<std::uint8_t>& bytes) const {
        const std::filesystem::path p = root / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void writeFile(const std::string& rel, const std::string& text) const {
        writeFile(rel, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    std::string native(const std::string& rel) const { return (root / rel).string(); }

    static std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

    static constexpr std::size_t kBlockSize = 4u << 20;
    std::filesystem::path root;
    std::string rootProg;
    std::vector<unsigned char> block;
    vexa::CSystem* system = nullptr;
};

}  // namespace filetest
