#include "platform/File.h"

#include <errno.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <vector>

#include "platform/NativePath.h"

namespace platform {

namespace {

struct Fault {
    FileOp op;
    std::string pathContains;
    FileError error;
    int count;
};

struct TestControls {
    std::mutex lock;
    std::vector<Fault> faults;
    std::map<char, DriveType> driveTypes;
};

TestControls& controls() {
    static TestControls c;
    return c;
}

bool containsIgnoringCase(std::string_view hay, std::string_view needle) {
    if (needle.empty()) return true;
    auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != hay.end();
}

// Consumes one matching injected fault; None when there is none.
FileError takeFault(FileOp op, std::string_view nativePath) {
    TestControls& c = controls();
    std::lock_guard<std::mutex> guard(c.lock);
    for (auto it = c.faults.begin(); it != c.faults.end(); ++it) {
        if (it->op != op || !containsIgnoringCase(nativePath, it->pathContains)) continue;
        const FileError e = it->error;
        if (--it->count <= 0) c.faults.erase(it);
        return e;
    }
    return FileError::None;
}

FileError fromErrno(int e) {
    switch (e) {
        case 0:
            return FileError::None;
        case ENOENT:
        case ENOTDIR:
            return FileError::NotFound;
        case EEXIST:
            return FileError::AlreadyExists;
        case EINVAL:
        case EBADF:
        case ENAMETOOLONG:
            return FileError::InvalidArgument;
        default:
            return FileError::Other;
    }
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool hasDrive(std::string_view p) {
    return p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
}

FileTimes timesFromStat(int fd) {
    FileTimes t;
    struct statx sx;
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_MTIME | STATX_ATIME, &sx) == 0) {
        t.written = sx.stx_mtime.tv_sec;
        t.accessed = sx.stx_atime.tv_sec;
        t.created = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : t.written;
        return t;
    }
    struct stat st;
    if (::fstat(fd, &st) == 0) {
        t.written = st.st_mtim.tv_sec;
        t.accessed = st.st_atim.tv_sec;
        t.created = t.written;
    }
    return t;
}

}  // namespace

LocalDateTime toLocalDateTime(FileTime t) {
    const time_t tt = static_cast<time_t>(t);
    struct tm tmv {};
    LocalDateTime d;
    if (!::localtime_r(&tt, &tmv)) return d;
    d.year = static_cast<uint16_t>(tmv.tm_year + 1900);
    d.month = static_cast<uint8_t>(tmv.tm_mon + 1);
    d.day = static_cast<uint8_t>(tmv.tm_mday);
    d.hour = static_cast<uint8_t>(tmv.tm_hour);
    d.minute = static_cast<uint8_t>(tmv.tm_min);
    d.second = static_cast<uint8_t>(tmv.tm_sec);
    return d;
}

FileTime fromLocalDateTime(const LocalDateTime& d) {
    struct tm tmv {};
    tmv.tm_year = d.year - 1900;
    tmv.tm_mon = d.month - 1;
    tmv.tm_mday = d.day;
    tmv.tm_hour = d.hour;
    tmv.tm_min = d.minute;
    tmv.tm_sec = d.second;
    tmv.tm_isdst = -1;
    return static_cast<FileTime>(::mktime(&tmv));
}

File::~File() { close(); }

File::File(File&& other) noexcept
    : fd_(other.fd_), access_(other.access_), share_(other.share_), native_(std::move(other.native_)) {
    other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        access_ = other.access_;
        share_ = other.share_;
        native_ = std::move(other.native_);
        other.fd_ = -1;
    }
    return *this;
}

FileError File::open(std::string_view path, uint32_t access, FileCreation creation, uint32_t share) {
    close();
    if (path.empty()) return FileError::NotFound;
    int flags = O_CLOEXEC;
    switch (access & kFileReadWrite) {
        case kFileRead:
            flags |= O_RDONLY;
            break;
        case kFileWrite:
            flags |= O_WRONLY;
            break;
        case kFileReadWrite:
            flags |= O_RDWR;
            break;
        default:
            return FileError::InvalidArgument;
    }
    if (creation == FileCreation::OpenAlways) flags |= O_CREAT;
    if (creation == FileCreation::CreateAlways) flags |= O_CREAT | O_TRUNC;

    std::string native = resolveNativePath(path);
    if (FileError f = takeFault(FileOp::Open, native); f != FileError::None) return f;
    int fd;
    do {
        fd = ::open(native.c_str(), flags, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fromErrno(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // A folder is not a file the program can read or write.
        ::close(fd);
        return FileError::Other;
    }
    fd_ = fd;
    access_ = access & kFileReadWrite;
    share_ = share;
    native_ = std::move(native);
    return FileError::None;
}

FileError File::close() {
    if (fd_ < 0) return FileError::None;
    const int r = ::close(fd_);
    fd_ = -1;
    native_.clear();
    return r == 0 ? FileError::None : fromErrno(errno);
}

FileError File::read(uint64_t offset, void* dst, uint64_t n, uint64_t* done) {
    uint64_t got = 0;
    if (done) *done = 0;
    if (fd_ < 0) return FileError::InvalidArgument;
    if (FileError f = takeFault(FileOp::Read, native_); f != FileError::None) return f;
    auto* out = static_cast<unsigned char*>(dst);
    while (got < n) {
        const ssize_t r = ::pread(fd_, out + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0) {
            if (errno == EINTR) continue;
            if (done) *done = got;
            return fromErrno(errno);
        }
        if (r == 0) break;
        got += static_cast<uint64_t>(r);
    }
    if (done) *done = got;
    return FileError::None;
}

FileError File::write(uint64_t offset, const void* src, uint64_t n, uint64_t* done) {
    uint64_t put = 0;
    if (done) *done = 0;
    if (fd_ < 0) return FileError::InvalidArgument;
    if (FileError f = takeFault(FileOp::Write, native_); f != FileError::None) return f;
    const auto* in = static_cast<const unsigned char*>(src);
    while (put < n) {
        const ssize_t r = ::pwrite(fd_, in + put, n - put, static_cast<off_t>(offset + put));
        if (r < 0) {
            if (errno == EINTR) continue;
            if (done) *done = put;
            return fromErrno(errno);
        }
        if (r == 0) break;
        put += static_cast<uint64_t>(r);
    }
    if (done) *done = put;
    return FileError::None;
}

FileError File::size(uint64_t* out) const {
    if (fd_ < 0) return FileError::InvalidArgument;
    struct stat st;
    if (::fstat(fd_, &st) != 0) return fromErrno(errno);
    *out = static_cast<uint64_t>(st.st_size);
    return FileError::None;
}

FileError File::flush() {
    if (fd_ < 0) return FileError::InvalidArgument;
    if (FileError f = takeFault(FileOp::Flush, native_); f != FileError::None) return f;
    return ::fsync(fd_) == 0 ? FileError::None : fromErrno(errno);
}

FileError File::times(FileTimes* out) const {
    if (fd_ < 0) return FileError::InvalidArgument;
    *out = timesFromStat(fd_);
    return FileError::None;
}

PathKind pathKind(std::string_view path) {
    struct stat st;
    const std::string native = resolveNativePath(path);
    if (::stat(native.c_str(), &st) != 0) return PathKind::None;
    return S_ISDIR(st.st_mode) ? PathKind::Directory : PathKind::File;
}

FileError createDirectory(std::string_view path) {
    const std::string native = resolveNativePath(path);
    if (FileError f = takeFault(FileOp::CreateDirectory, native); f != FileError::None) return f;
    return ::mkdir(native.c_str(), 0755) == 0 ? FileError::None : fromErrno(errno);
}

FileError removeDirectory(std::string_view path) {
    const std::string native = resolveNativePath(path);
    if (FileError f = takeFault(FileOp::RemoveDirectory, native); f != FileError::None) return f;
    return ::rmdir(native.c_str()) == 0 ? FileError::None : fromErrno(errno);
}

FileError deleteFile(std::string_view path) {
    const std::string native = resolveNativePath(path);
    if (FileError f = takeFault(FileOp::Delete, native); f != FileError::None) return f;
    struct stat st;
    if (::lstat(native.c_str(), &st) != 0) return fromErrno(errno);
    if (S_ISDIR(st.st_mode)) return FileError::Other;
    return ::unlink(native.c_str()) == 0 ? FileError::None : fromErrno(errno);
}

FileError moveFile(std::string_view from, std::string_view to) {
    const std::string src = resolveNativePath(from);
    const std::string dst = resolveNativePath(to);
    if (FileError f = takeFault(FileOp::Rename, src); f != FileError::None) return f;
    struct stat st;
    if (::lstat(src.c_str(), &st) != 0) return fromErrno(errno);
    // The host would silently replace the target; the program expects a
    // move onto an existing name to fail. Renaming only the letter case of
    // a name resolves to the same entry and is allowed.
    if (::lstat(dst.c_str(), &st) == 0 && src != dst) return FileError::AlreadyExists;
    if (src == dst) {
        const std::string spelled = toNativePath(to);
        return ::rename(src.c_str(), spelled.c_str()) == 0 ? FileError::None : fromErrno(errno);
    }
    return ::rename(src.c_str(), dst.c_str()) == 0 ? FileError::None : fromErrno(errno);
}

FileError replaceFile(std::string_view from, std::string_view to) {
    const std::string src = resolveNativePath(from);
    const std::string dst = resolveNativePath(to);
    if (FileError f = takeFault(FileOp::Rename, src); f != FileError::None) return f;
    struct stat st;
    if (::lstat(src.c_str(), &st) != 0) return fromErrno(errno);
    if (S_ISDIR(st.st_mode)) return FileError::InvalidArgument;
    return ::rename(src.c_str(), dst.c_str()) == 0 ? FileError::None : fromErrno(errno);
}

FileError syncDirectory(std::string_view path) {
    const std::string native = resolveNativePath(path);
    if (FileError f = takeFault(FileOp::SyncDirectory, native); f != FileError::None) return f;
    const int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return fromErrno(errno);
    const int r = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    return r == 0 ? FileError::None : fromErrno(err);
}

FileError File::setTimes(const FileTime*, const FileTime* written, const FileTime* accessed) {
    if (fd_ < 0) return FileError::InvalidArgument;
    struct timespec ts[2];
    ts[0].tv_sec = accessed ? static_cast<time_t>(*accessed) : 0;
    ts[0].tv_nsec = accessed ? 0 : UTIME_OMIT;
    ts[1].tv_sec = written ? static_cast<time_t>(*written) : 0;
    ts[1].tv_nsec = written ? 0 : UTIME_OMIT;
    return ::futimens(fd_, ts) == 0 ? FileError::None : fromErrno(errno);
}

FileError setFileTimes(std::string_view path, const FileTime* created, const FileTime* written,
                       const FileTime* accessed) {
    File f;
    if (FileError e = f.open(path, kFileWrite, FileCreation::OpenExisting, kShareNone); e != FileError::None)
        return e;
    return f.setTimes(created, written, accessed);
}

std::string currentDirectory() {
    std::string buf(4096, '\0');
    if (!::getcwd(buf.data(), buf.size())) return "C:\\";
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    std::string prog = toProgramPath(buf);
    if (prog == "C:") prog = "C:\\";
    return prog;
}

std::string fullPath(std::string_view path) {
    std::string prefix;  // "X:" of the result
    std::string_view rest;
    std::string base;
    if (hasDrive(path) && path.size() > 2 && isSeparator(path[2])) {
        prefix = std::string(path.substr(0, 2));
        rest = path.substr(2);
    } else if (!path.empty() && isSeparator(path[0])) {
        const std::string cwd = currentDirectory();
        prefix = cwd.substr(0, 2);
        rest = path;
    } else {
        // Relative, or drive-relative ("C:x"): taken against the current folder.
        base = currentDirectory();
        prefix = base.substr(0, 2);
        if (hasDrive(path)) path.remove_prefix(2);
        base = base.substr(2) + "\\" + std::string(path);
        rest = base;
    }
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && isSeparator(rest[i])) ++i;
        size_t j = i;
        while (j < rest.size() && !isSeparator(rest[j])) ++j;
        if (j > i) {
            std::string_view seg = rest.substr(i, j - i);
            if (seg == "..") {
                if (!parts.empty()) parts.pop_back();
            } else if (seg != ".") {
                parts.push_back(seg);
            }
        }
        i = j;
    }
    std::string out = prefix;
    for (std::string_view p : parts) {
        out.push_back('\\');
        out.append(p);
    }
    if (parts.empty() || (!rest.empty() && isSeparator(rest.back()))) out.push_back('\\');
    return out;
}

DriveType driveType(std::string_view root) {
    if (root.size() < 2 || root[1] != ':' || !std::isalpha(static_cast<unsigned char>(root[0])))
        return DriveType::NoRootDir;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
    TestControls& c = controls();
    std::lock_guard<std::mutex> guard(c.lock);
    auto it = c.driveTypes.find(letter);
    return it == c.driveTypes.end() ? DriveType::Fixed : it->second;
}

void injectFileFault(FileOp op, std::string_view pathContains, FileError error, int count) {
    TestControls& c = controls();
    std::lock_guard<std::mutex> guard(c.lock);
    c.faults.push_back(Fault{op, std::string(pathContains), error, count});
}

void clearFileFaults() {
    TestControls& c = controls();
    std::lock_guard<std::mutex> guard(c.lock);
    c.faults.clear();
}

void setDriveTypeForTest(char letter, DriveType type) {
    TestControls& c = controls();
    std::lock_guard<std::mutex> guard(c.lock);
    c.driveTypes[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = type;
}

void clearDriveTypesForTest() {
    TestControls& c = controls();
    std::lock_guard<std::mutex> guard(c.lock);
    c.driveTypes.clear();
}

}  // namespace platform
