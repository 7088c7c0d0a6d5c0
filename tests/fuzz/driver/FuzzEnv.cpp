#include "fuzz/driver/FuzzEnv.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/CResource.h"
#include "engine/core/CSystem.h"
#include "engine/fs/CFileSystem.h"
#include "engine/fs/FileSystemTypes.h"
#include "framework/file/QVFileManager.h"
#include "framework/file/QVPath.h"
#include "framework/resource/QVResourceManager.h"
#include "platform/CodePage.h"
#include "platform/NativePath.h"

namespace fuzzenv {

namespace {

struct Env {
    std::filesystem::path root;
    std::vector<unsigned char> block;
    vexa::CSystem* system = nullptr;
    bool ok = false;

    Env() {
        char tmpl[] = "/tmp/brisalfuzzXXXXXX";
        if (!::mkdtemp(tmpl)) return;
        root = tmpl;
        std::error_code ec;
        std::filesystem::create_directories(root / "Data" / "x64", ec);
        const std::string rootProg = platform::toProgramPath(root.string());
        block.resize(16u << 20);
        vexa::S_SYSTEM_DESC desc = vexa::kDefaultSystemDesc;
        desc.fileSystemFlags = vexa::FS_INIT_HDD | vexa::FS_INIT_MOUNT_CURRENT_DRIVE | vexa::FS_INIT_UTF8;
        desc.fileSystemRequestCount = 16;
        desc.fileSystemMountCount = 16;
        system = vexa::CSystem::CreateInBuffer(block.data(), block.size(), &desc);
        if (!system || !system->GetFileSystem()) return;
        brisal::QVPath::initialize();
        brisal::QVFileManager::initialize(system->GetAllocator());
        brisal::QVFileManager::initializeMountPoints(platform::utf8ToUtf16(rootProg + "\\game.exe"),
                                                     platform::utf8ToUtf16(rootProg + "\\docs"));
        // "RES:" is the file manager's own mount of <root>/data/x64.
        ok = brisal::QVResourceManager::initialize(system->GetAllocator(), 5, 64, false);
    }
    // The managers and the system object keep threads and outside
    // allocations whose only owners live in the block: they are taken down
    // before the block goes.
    ~Env() {
        if (ok) brisal::QVResourceManager::end();
        if (system && system->GetFileSystem()) brisal::QVFileManager::end();
        if (system) vexa::CResource::LockedRelease(system);
        std::error_code ec;
        if (!root.empty()) std::filesystem::remove_all(root, ec);
    }
};

Env& env() {
    static Env e;
    return e;
}

}  // namespace

bool ready() { return env().ok; }

std::string nativePath(const std::string& relative) { return (env().root / relative).string(); }

bool writeFile(const std::string& relative, const uint8_t* data, size_t size) {
    const std::filesystem::path p = env().root / relative;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return (std::fclose(f) == 0) && ok;
}

}  // namespace fuzzenv
