#pragma once
// Files, folders and file times on the host, reached through the program's
// Windows-form paths ("C:\dir\file"). Paths are UTF-8; lookups ignore letter
// case (see NativePath.h). Shaped after what the engine file system needs:
// open with an access and creation mode, positional reads and writes on one
// handle, sizes, times, flush; folder and file management; drive types.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Outcome of a file operation. The engine maps these to its own codes.
enum class FileError : int {
    None = 0,
    NotFound,         // the file or a folder on its path does not exist
    NoMoreFiles,      // a folder listing has no further entry
    InvalidArgument,  // a malformed path, mode or handle
    AlreadyExists,    // the target name is taken
    Other,            // anything else (permissions, I/O, sharing, injected faults)
};

enum FileAccess : uint32_t {
    kFileRead = 1,
    kFileWrite = 2,
    kFileReadWrite = 3,
};

enum class FileCreation {
    OpenExisting,  // fail when missing
    OpenAlways,    // create when missing, keep otherwise
    CreateAlways,  // create when missing, cut to zero length otherwise
};

enum FileShare : uint32_t {
    kShareNone = 0,
    kShareRead = 1,
    kShareWrite = 2,
};

// Calendar time as the program shows it (local time, whole seconds).
struct LocalDateTime {
    uint16_t year = 0;
    uint8_t month = 0;
    uint8_t day = 0;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
};

// Seconds since 1970-01-01 UTC.
using FileTime = int64_t;

struct FileTimes {
    FileTime created = 0;  // the birth time where the file system keeps one, else the modification time
    FileTime written = 0;
    FileTime accessed = 0;
};

LocalDateTime toLocalDateTime(FileTime t);
FileTime fromLocalDateTime(const LocalDateTime& d);

// One open host file. Reads and writes pass their offset each time, so the
// handle has no position of its own and may be shared by several readers.
class File {
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    FileError open(std::string_view path, uint32_t access, FileCreation creation, uint32_t share);
    bool isOpen() const { return fd_ >= 0; }
    FileError close();

    // Reads up to n bytes at offset; *done receives the count, which is
    // short only at the end of the file.
    FileError read(uint64_t offset, void* dst, uint64_t n, uint64_t* done);
    FileError write(uint64_t offset, const void* src, uint64_t n, uint64_t* done);
    FileError size(uint64_t* out) const;
    FileError flush();
    FileError times(FileTimes* out) const;
    // Null times are left as they are; see setFileTimes.
    FileError setTimes(const FileTime* created, const FileTime* written, const FileTime* accessed);

    uint32_t access() const { return access_; }
    uint32_t share() const { return share_; }
    const std::string& nativePath() const { return native_; }

private:
    int fd_ = -1;
    uint32_t access_ = 0;
    uint32_t share_ = 0;
    std::string native_;
};

// Folder and file management (all paths in program form).
FileError createDirectory(std::string_view path);
FileError removeDirectory(std::string_view path);
FileError deleteFile(std::string_view path);
// Fails with AlreadyExists when the new name is taken.
FileError moveFile(std::string_view from, std::string_view to);
// Moves a file onto `to` in one step, replacing a file already there; the
// target is either the old file or the new one, never missing. Faults of
// kind Rename apply.
FileError replaceFile(std::string_view from, std::string_view to);
// Makes the entries of a folder (names created, renamed or removed in it)
// durable on the disk. Faults of kind SyncDirectory apply.
FileError syncDirectory(std::string_view path);
// Null times are left as they are. Only the write and access times can be
// set on the host; a creation time is accepted and dropped.
FileError setFileTimes(std::string_view path, const FileTime* created, const FileTime* written,
                       const FileTime* accessed);

enum class PathKind { None, File, Directory };
PathKind pathKind(std::string_view path);

// Absolute program form of a path: relative paths are taken against the
// current folder, "." and ".." segments are folded, separators become "\".
std::string fullPath(std::string_view path);
// The process's current folder in program form ("C:\home\user").
std::string currentDirectory();

// Kinds of drive a root like "C:\" can name (values as the engine expects).
enum class DriveType : uint32_t {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};
// Every local drive letter is a fixed disk unless a test says otherwise.
DriveType driveType(std::string_view root);

// Test controls.
enum class FileOp { Open, Read, Write, Flush, Rename, Delete, CreateDirectory, RemoveDirectory, SyncDirectory };
// Makes the next `count` operations of kind `op` on a path containing
// `pathContains` (ignoring case; empty matches every path) fail with `error`.
void injectFileFault(FileOp op, std::string_view pathContains, FileError error, int count = 1);
void clearFileFaults();
void setDriveTypeForTest(char letter, DriveType type);
void clearDriveTypesForTest();

}  // namespace platform
