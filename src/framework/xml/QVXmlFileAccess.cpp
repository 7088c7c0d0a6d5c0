#include "framework/xml/QVXmlFileAccess.h"

#include <atomic>
#include <cstring>

#include "engine/core/CSystem.h"
#include "engine/fs/CFileSystem.h"
#include "engine/fs/FileSystemTypes.h"
#include "framework/file/QVBufferedFileInputStreamMemory.h"

namespace brisal {

IXmlFileWriter::~IXmlFileWriter() = default;
IXmlFileAccess::~IXmlFileAccess() = default;

std::string IXmlFileAccess::convertPathIfExists(const std::string& path) { return path; }

namespace {

// Writing a new file: created, or cut to zero length when it exists.
constexpr std::uint32_t kSaveOpenMode = vexa::FS_MODE_WRITE | vexa::FS_MODE_CREATE;
constexpr std::uint32_t kXmlFileAccessFilePriority = 2;

class EngineFileWriter final : public IXmlFileWriter {
public:
    EngineFileWriter(vexa::CFileSystem* fs, std::uint64_t handle) : fs_(fs), handle_(handle) {}
    ~EngineFileWriter() override { close(); }
    void write(const void* data, std::size_t size) override {
        if (!handle_ || size == 0) return;
        std::uint64_t written = 0;
        fs_->Write(handle_, data, size, &written);
    }
    void close() override {
        if (handle_) fs_->Close(&handle_);
        handle_ = 0;
    }

private:
    vexa::CFileSystem* fs_;
    std::uint64_t handle_;
};

class ProgramFileAccess final : public IXmlFileAccess {
public:
    bool readWholeFile(const std::string& path, std::vector<char>* out) override {
        QVBufferedFileInputStreamMemory stream;
        if (stream.Open(path.c_str(), 0, kXmlFileAccessFilePriority, nullptr) == 0) return false;
        out->resize(stream.size);
        if (stream.size) std::memcpy(out->data(), stream.buffer, stream.size);
        stream.Close();
        return true;
    }
    std::unique_ptr<IXmlFileWriter> openForWrite(const std::string& path) override {
        vexa::CSystem* system = vexa::CSystem::Get();
        vexa::CFileSystem* fs = system ? system->GetFileSystem() : nullptr;
        if (!fs) return nullptr;
        std::uint64_t handle = 0;
        if (fs->Open(path.c_str(), kSaveOpenMode, kXmlFileAccessFilePriority, &handle, nullptr) != vexa::FS_OK ||
            !handle) {
            return nullptr;
        }
        return std::make_unique<EngineFileWriter>(fs, handle);
    }
};

ProgramFileAccess gProgramFileAccess;
std::atomic<IXmlFileAccess*> gAccess{nullptr};

}  // namespace

IXmlFileAccess* getXmlFileAccess() {
    IXmlFileAccess* access = gAccess.load(std::memory_order_acquire);
    return access ? access : &gProgramFileAccess;
}

IXmlFileAccess* setXmlFileAccess(IXmlFileAccess* access) {
    return gAccess.exchange(access, std::memory_order_acq_rel);
}

}  // namespace brisal
