#include "engine/fs/CFileSystem.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/fs/CFsBlockCache.h"
#include "engine/fs/CFsStagingCache.h"
#include "engine/fs/FsRecords.h"
#include "platform/File.h"
#include "platform/FileFind.h"

namespace vexa {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

std::atomic<bool> gManualDevices{false};

constexpr uint32_t kAlign = 64;
constexpr uint32_t kDeviceStack = 0x20000;

uint64_t AlignUp(uint64_t v, uint64_t a) { return (v + a - 1) & ~(a - 1); }

uint32_t DeviceCount(uint32_t flags) {
    return ((flags & FS_INIT_DISC) ? 1 : 0) + ((flags & FS_INIT_HDD) ? 1 : 0) +
           ((flags & FS_INIT_NW) ? 1 : 0);
}

bool ValidConfig(const S_FILESYSTEM_INIT* c) {
    if (!c) return false;
    const int32_t mounts = c->mountCount + ((c->flags & FS_INIT_MOUNT_CURRENT_DRIVE) ? 1 : 0);
    return c->requestCount >= 1 && mounts >= 1 && DeviceCount(c->flags) > 0 && c->threadPriority >= -2 &&
           c->threadPriority <= 2;
}

uint32_t DriveKindOf(const CFsDevice* d) {
    if (!d) return 0;
    return d->index == 0 ? FS_DRIVE_OPTICAL : d->index == 1 ? FS_DRIVE_LOCAL : FS_DRIVE_NETWORK;
}

bool IsLetterDigitUnderscore(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

}  // namespace

S_FILE_DATE ToFileDate(platform::FileTime t) {
    const platform::LocalDateTime l = platform::toLocalDateTime(t);
    S_FILE_DATE d{};
    d.year = l.year;
    d.month = l.month;
    d.day = l.day;
    d.hour = l.hour;
    d.minute = l.minute;
    d.second = l.second;
    d.zero = 0;
    return d;
}

platform::FileTime FromFileDate(const S_FILE_DATE& d) {
    platform::LocalDateTime l;
    l.year = d.year;
    l.month = d.month;
    l.day = d.day;
    l.hour = d.hour;
    l.minute = d.minute;
    l.second = d.second;
    return platform::fromLocalDateTime(l);
}

int32_t MapOsError(platform::FileError e) {
    switch (e) {
        case platform::FileError::None:
            return FS_OK;
        case platform::FileError::NotFound:
            return FS_ERR_OS_NOT_FOUND;
        case platform::FileError::NoMoreFiles:
            return FS_ERR_NO_MORE_FILES;
        case platform::FileError::InvalidArgument:
            return FS_ERR_INVALID_ARGUMENT;
        case platform::FileError::AlreadyExists:
            return FS_ERR_OS_EXISTS;
        default:
            return FS_ERR_OS_OTHER;
    }
}

// ---------------------------------------------------------------- life

void CFileSystem::SetManualDevicesForTest(bool manual) { gManualDevices = manual; }

uint32_t CFileSystem::GetRequiredMemorySize(const S_FILESYSTEM_INIT* c) {
    if (!c) return 0;
    uint64_t total = 256 + AlignUp(sizeof(CFileSystem), kAlign) + AlignUp(sizeof(CFsLock), kAlign);
    const uint64_t requests = c->requestCount > 0 ? static_cast<uint64_t>(c->requestCount) : 0;
    total += AlignUp(requests * sizeof(CFsFileEntry), kAlign) + AlignUp(requests * sizeof(CFsHandle), kAlign);
    uint64_t mounts = c->mountCount > 0 ? static_cast<uint64_t>(c->mountCount) : 0;
    if (c->flags & FS_INIT_MOUNT_CURRENT_DRIVE) ++mounts;
    total += AlignUp(mounts * sizeof(CFsMountPoint), kAlign);
    total += DeviceCount(c->flags) * AlignUp(sizeof(CFsDevice), kAlign);
    if (c->flags & FS_INIT_BLOCK_CACHE) total += CFsBlockCache::RequiredMemory(c->blockCacheSize);
    if (c->flags & FS_INIT_STAGING_CACHE) total += CFsStagingCache::RequiredMemory(c->stagingEntryCount);
    return static_cast<uint32_t>(total);
}

int32_t CFileSystem::Create(CFileSystem** destination, const S_FILESYSTEM_INIT* config, void* memory,
                            uint64_t memorySize) {
    if (!destination || !memory || !ValidConfig(config) || memorySize < GetRequiredMemorySize(config))
        return FS_ERR_INVALID_ARGUMENT;
    const uintptr_t start = AlignUp(reinterpret_cast<uintptr_t>(memory), kAlign);
    CFileSystem* fs = new (reinterpret_cast<void*>(start)) CFileSystem();
    fs->memory_ = memory;
    const int32_t r = fs->Start(config);
    if (r != FS_OK) {
        fs->Shutdown();
        fs->~CFileSystem();
        return r;
    }
    *destination = fs;
    return FS_OK;
}

void* CFileSystem::Destroy(CFileSystem* fs) {
    if (!fs) return nullptr;
    void* memory = fs->memory_;
    fs->Shutdown();
    fs->~CFileSystem();
    return memory;
}

int32_t CFileSystem::Start(const S_FILESYSTEM_INIT* c) {
    uint8_t* p = reinterpret_cast<uint8_t*>(this) + AlignUp(sizeof(CFileSystem), kAlign);
    lock_ = new (p) CFsLock();
    p += AlignUp(sizeof(CFsLock), kAlign);
    Guard g(lock_->m);
    if (state_ != 0) return FS_ERR_ALREADY_RUNNING;

    slashNames_ = (c->flags & FS_INIT_SLASH_NAMES) ? 1 : 0;
    osPathsAllowed_ = (c->flags & FS_INIT_ALLOW_OS_PATHS) ? 1 : 0;
    // The host's own code page is UTF-8, so both settings convert the same way.
    utf8_ = (c->flags & FS_INIT_UTF8) ? 1 : 0;

    if (c->flags & FS_INIT_BLOCK_CACHE) {
        const uint64_t bytes = CFsBlockCache::RequiredMemory(c->blockCacheSize);
        blockCache_ = CFsBlockCache::Create(p, bytes, c->blockCacheSize);
        p += bytes;
    }
    if (c->flags & FS_INIT_STAGING_CACHE) {
        const uint64_t bytes = CFsStagingCache::RequiredMemory(c->stagingEntryCount);
        stagingCache_ = CFsStagingCache::Create(p, this, c->stagingEntryCount);
        p += bytes;
    }

    entryCount_ = c->requestCount;
    entries_ = reinterpret_cast<CFsFileEntry*>(p);
    for (int32_t i = 0; i < entryCount_; ++i) new (&entries_[i]) CFsFileEntry();
    p += AlignUp(entryCount_ * sizeof(CFsFileEntry), kAlign);

    handleCount_ = c->requestCount;
    handles_ = reinterpret_cast<CFsHandle*>(p);
    for (int32_t i = 0; i < handleCount_; ++i) {
        new (&handles_[i]) CFsHandle();
        handles_[i].index = static_cast<uint32_t>(i);
        handles_[i].complete.Set();
    }
    p += AlignUp(handleCount_ * sizeof(CFsHandle), kAlign);

    mountCount_ = std::max(0, c->mountCount) + ((c->flags & FS_INIT_MOUNT_CURRENT_DRIVE) ? 1 : 0);
    mounts_ = reinterpret_cast<CFsMountPoint*>(p);
    for (int32_t i = 0; i < mountCount_; ++i) {
        new (&mounts_[i]) CFsMountPoint();
        mounts_[i].index = i;
    }
    p += AlignUp(mountCount_ * sizeof(CFsMountPoint), kAlign);

    const uint32_t bits[3] = {FS_INIT_DISC, FS_INIT_HDD, FS_INIT_NW};
    for (uint32_t d = 0; d < 3; ++d) {
        if (!(c->flags & bits[d])) continue;
        devices_[d] = new (p) CFsDevice(this, d);
        p += AlignUp(sizeof(CFsDevice), kAlign);
    }
    for (uint32_t d = 0; d < 3; ++d) {
        if (!devices_[d]) continue;
        const int32_t r = devices_[d]->Start(c->threadPriority, kDeviceStack, gManualDevices.load());
        if (r != FS_OK) return r;
    }

    state_ = 1;
    if (c->flags & FS_INIT_MOUNT_CURRENT_DRIVE) {
        const std::string cwd = platform::currentDirectory();  // "C:\dir\..."
        char drive[3] = {cwd.size() >= 2 ? cwd[0] : 'C', ':', 0};
        char name[4] = {'/', drive[0], 0, 0};
        const char* mountName = slashNames_ ? name : drive;
        if (CreateMountPoint(drive, mountName) == FS_OK) {
            std::string full;
            if (slashNames_) {
                full = std::string("/") + drive[0] + cwd.substr(2);
            } else {
                full = cwd;
            }
            for (char& ch : full)
                if (ch == '\\') ch = '/';
            SetCurrentDirectory(full.c_str());
        }
    }
    return FS_OK;
}

void CFileSystem::Shutdown() {
    if (!lock_) return;
    {
        Guard g(lock_->m);
        state_ = 0;
    }
    // Requests still queued at this point are abandoned: their waiters are
    // released with -14 before the device threads stop.
    for (int32_t i = 0; i < handleCount_; ++i) {
        CFsHandle& h = handles_[i];
        const uint32_t s = h.state.load();
        if (s >= FS_STATE_OPEN && s <= FS_STATE_CANCEL) {
            Guard hg(h.lock.m);
            h.state = FS_STATE_CANCEL;
        }
    }
    for (CFsDevice* d : devices_) {
        if (!d) continue;
        while (d->Manual() && d->Pass()) {
        }
    }
    for (int32_t i = 0; i < 50; ++i) {
        bool busy = false;
        for (CFsDevice* d : devices_)
            if (d && d->HasQueued()) busy = true;
        if (!busy) break;
        struct timespec ts {
            0, 2000000
        };
        nanosleep(&ts, nullptr);
    }
    for (CFsDevice*& d : devices_) {
        if (!d) continue;
        d->ForceStop();
        d->~CFsDevice();
        d = nullptr;
    }
    for (int32_t i = 0; i < handleCount_; ++i) handles_[i].~CFsHandle();
    for (int32_t i = 0; i < entryCount_; ++i) entries_[i].~CFsFileEntry();
    for (int32_t i = 0; i < mountCount_; ++i) mounts_[i].~CFsMountPoint();
    handleCount_ = entryCount_ = mountCount_ = 0;
    mounted_ = nullptr;
    defaultMount_ = nullptr;
    if (stagingCache_) stagingCache_->Stop();
    if (blockCache_) blockCache_->Stop();
    stagingCache_ = nullptr;
    blockCache_ = nullptr;
    lock_->~CFsLock();
    lock_ = nullptr;
}

// ---------------------------------------------------------------- records

CFsHandle* CFileSystem::Decode(uint64_t value) {
    if (value == 0 || handleCount_ == 0) return nullptr;
    const uintptr_t addr = static_cast<uintptr_t>((value >> 3) & ~uint64_t{7});
    const uintptr_t first = reinterpret_cast<uintptr_t>(handles_);
    const uintptr_t end = first + handleCount_ * sizeof(CFsHandle);
    if (addr < first || addr >= end || (addr - first) % sizeof(CFsHandle) != 0) return nullptr;
    CFsHandle* h = reinterpret_cast<CFsHandle*>(addr);
    return h->value.load() == value ? h : nullptr;
}

uint64_t CFileSystem::NewHandleValue(CFsHandle* h) {
    const uint64_t base = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(h)) << 3;
    uint64_t v;
    do {
        v = (serial_++ & 31u) | base;
    } while (v == 0);
    return v;
}

CFsHandle* CFileSystem::TakeHandle() {
    for (int32_t i = 0; i < handleCount_; ++i) {
        CFsHandle& h = handles_[i];
        if (h.kind == FS_HANDLE_FREE && h.state.load() == FS_STATE_CLOSED) return &h;
    }
    return nullptr;
}

CFsFileEntry* CFileSystem::TakeEntry() {
    for (int32_t i = 0; i < entryCount_; ++i)
        if (entries_[i].kind == FS_ENTRY_FREE) return &entries_[i];
    return nullptr;
}

void CFileSystem::ReleaseHandle(CFsHandle* h) {
    Guard g(lock_->m);
    Guard hg(h->lock.m);
    CFsFileEntry* e = h->entry;
    if (e) {
        Guard eg(e->lock.m);
        if (--e->users <= 0) {
            e->os.close();
            e->find.close();
            if (e->kind == FS_ENTRY_CUSTOM && e->customOpen && e->custom.Close)
                e->custom.Close(e->customHandle, e->user);
            e->customOpen = false;
            e->kind = FS_ENTRY_FREE;
            e->users = 0;
            e->mount = nullptr;
        }
    }
    if (h->mount && h->kind != FS_HANDLE_FREE) --h->mount->openHandles;
    h->entry = nullptr;
    h->mount = nullptr;
    h->buffer = nullptr;
    h->info = nullptr;
    h->view = 0;
    h->viewBase = 0;
    if (h->closeTarget) *h->closeTarget = 0;
    h->closeTarget = nullptr;
    h->value = 0;
    h->kind = FS_HANDLE_FREE;
    h->state = FS_STATE_CLOSED;
    h->complete.Set();
}

void CFileSystem::FinishClose(CFsHandle* h) { ReleaseHandle(h); }

// ---------------------------------------------------------------- text

int32_t CFileSystem::ToWide(const char* text, char16_t* destination, size_t room) const {
    return fstext::ToWide(text, destination, room);
}

int32_t CFileSystem::ToNarrow(const char16_t* text, char* destination, size_t room) const {
    return fstext::ToNarrow(text, destination, room);
}

// ---------------------------------------------------------------- mounts

CFsMountPoint* CFileSystem::FindMount(const char16_t* name, size_t length) {
    for (CFsMountPoint* m = mounted_; m; m = m->next) {
        if (slashNames_) {
            if (fstext::Length(m->name) == length && std::equal(name, name + length, m->name)) return m;
        } else if (fstext::EqualNoCase(name, length, m->name)) {
            return m;
        }
    }
    return nullptr;
}

CFsDevice* CFileSystem::DeviceForDrive(const char16_t* osPath, int32_t* error) {
    char root[4] = {static_cast<char>(osPath[0]), ':', '\\', 0};
    CFsDevice* d = nullptr;
    switch (platform::driveType(root)) {
        case platform::DriveType::CdRom:
            d = devices_[0];
            break;
        case platform::DriveType::Fixed:
        case platform::DriveType::Removable:
        case platform::DriveType::RamDisk:
            d = devices_[1];
            break;
        case platform::DriveType::Remote:
            d = devices_[2];
            break;
        default:
            *error = FS_ERR_BAD_PATH;
            return nullptr;
    }
    if (!d) *error = FS_ERR_NO_DEVICE;
    return d;
}

int32_t CFileSystem::CreateMountPoint(const char* folder, const char* name) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    char16_t wFolder[fstext::kPathRoom];
    char16_t wName[fstext::kNameRoom + 1];
    if (!folder || !name) return FS_ERR_INVALID_ARGUMENT;
    if (ToWide(folder, wFolder, fstext::kPathRoom) != FS_OK) return FS_ERR_INVALID_ARGUMENT;
    if (ToWide(name, wName, fstext::kNameRoom) != FS_OK) return FS_ERR_INVALID_ARGUMENT;
    const size_t folderLen = fstext::Length(wFolder);
    if (folderLen < 2 || wFolder[1] != u':' || !IsLetterDigitUnderscore(wFolder[0]) ||
        (wFolder[0] >= u'0' && wFolder[0] <= u'9') || wFolder[0] == u'_')
        return FS_ERR_BAD_PATH;
    for (size_t i = 0; i < folderLen; ++i)
        if (fstext::IsControl(wFolder[i])) return FS_ERR_BAD_PATH;
    size_t nameLen = fstext::Length(wName);
    if (nameLen < 2) return FS_ERR_INVALID_ARGUMENT;
    if (!slashNames_) {
        for (size_t i = 0; i < nameLen; ++i) {
            if (wName[i] == u':' && i + 1 == nameLen) break;
            if (!IsLetterDigitUnderscore(wName[i])) return FS_ERR_INVALID_ARGUMENT;
        }
        // Paths name a mount with its colon, so the stored name always ends in one.
        if (wName[nameLen - 1] != u':') {
            if (nameLen + 1 >= fstext::kNameRoom) return FS_ERR_INVALID_ARGUMENT;
            wName[nameLen++] = u':';
            wName[nameLen] = 0;
        }
    } else {
        if (wName[0] != u'/' || wName[nameLen - 1] == u'/') return FS_ERR_INVALID_ARGUMENT;
        for (size_t i = 1; i < nameLen; ++i) {
            if (wName[i] == u'/') {
                if (wName[i - 1] == u'/') return FS_ERR_INVALID_ARGUMENT;
            } else if (!IsLetterDigitUnderscore(wName[i])) {
                return FS_ERR_INVALID_ARGUMENT;
            }
        }
    }
    if (FindMount(wName, nameLen)) return FS_ERR_MOUNT_EXISTS;
    int32_t err = FS_OK;
    CFsDevice* device = DeviceForDrive(wFolder, &err);
    if (!device) return err;
    CFsMountPoint* m = nullptr;
    for (int32_t i = 0; i < mountCount_; ++i) {
        if (!mounts_[i].inUse) {
            m = &mounts_[i];
            break;
        }
    }
    if (!m) return FS_ERR_NO_FREE_MOUNT;
    Guard mg(m->lock.m);
    fstext::Copy(m->name, fstext::kNameRoom, wName);
    fstext::Copy(m->folder, fstext::kPathRoom, wFolder);
    m->cwd[0] = 0;
    m->device = device;
    m->openHandles = 0;
    m->flag = 0;
    m->inUse = true;
    m->next = mounted_;
    mounted_ = m;
    if (!slashNames_ && !defaultMount_) defaultMount_ = m;
    return FS_OK;
}

int32_t CFileSystem::RemoveMountPoint(const char* name) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    char16_t wName[fstext::kNameRoom + 1];
    if (!name || ToWide(name, wName, fstext::kNameRoom) != FS_OK) return FS_ERR_INVALID_ARGUMENT;
    size_t len = fstext::Length(wName);
    if (!slashNames_ && len > 0 && wName[len - 1] != u':' && len + 1 < fstext::kNameRoom) {
        wName[len++] = u':';
        wName[len] = 0;
    }
    CFsMountPoint* m = FindMount(wName, len);
    if (!m) return FS_OK;
    if (blockCache_) blockCache_->ForgetFolder(m->folder);
    if (m->openHandles > 0) return FS_ERR_BUSY;
    if (defaultMount_ == m) defaultMount_ = nullptr;
    if (stagingCache_) stagingCache_->ForgetMount(m->name);
    for (CFsMountPoint** pp = &mounted_; *pp; pp = &(*pp)->next) {
        if (*pp == m) {
            *pp = m->next;
            break;
        }
    }
    m->next = nullptr;
    m->inUse = false;
    m->device = nullptr;
    return FS_OK;
}

uint32_t CFileSystem::GetMountPointCount() {
    if (!lock_) return 0;
    Guard g(lock_->m);
    uint32_t n = 0;
    for (CFsMountPoint* m = mounted_; m; m = m->next) ++n;
    return n;
}

int32_t CFileSystem::GetMountPointName(int32_t index, char16_t* destination, uint32_t size) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (index < 0 || !destination) return FS_ERR_INVALID_ARGUMENT;
    CFsMountPoint* m = mounted_;
    for (int32_t i = 0; m && i < index; ++i) m = m->next;
    if (!m) return FS_ERR_INVALID_ARGUMENT;
    return fstext::Copy(destination, size, m->name);
}

int32_t CFileSystem::GetMountPointName(int32_t index, char* destination, uint32_t size) {
    char16_t w[fstext::kNameRoom];
    const int32_t r = GetMountPointName(index, w, fstext::kNameRoom);
    if (r != FS_OK) return r;
    return ToNarrow(w, destination, size);
}

int32_t CFileSystem::GetCurrentDirectory(char* destination, uint32_t size) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (!destination) return FS_ERR_INVALID_ARGUMENT;
    char16_t w[fstext::kPathRoom + fstext::kNameRoom];
    w[0] = 0;
    if (!defaultMount_) {
        if (!slashNames_) return FS_ERR_NO_CURRENT_DIRECTORY;
        fstext::Copy(w, sizeof(w) / sizeof(w[0]), u"/");
    } else {
        fstext::Copy(w, sizeof(w) / sizeof(w[0]), defaultMount_->name);
        if (defaultMount_->cwd[0] == 0) {
            if (!slashNames_) fstext::Append(w, sizeof(w) / sizeof(w[0]), u"/");
        } else {
            fstext::Append(w, sizeof(w) / sizeof(w[0]), defaultMount_->cwd);
        }
    }
    const int32_t r = ToNarrow(w, destination, size);
    if (r != FS_OK) return r;
    return static_cast<int32_t>(std::strlen(destination));
}

int32_t CFileSystem::SetCurrentDirectory(const char* path) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    char16_t w[fstext::kPathRoom];
    if (!path || ToWide(path, w, fstext::kPathRoom) != FS_OK) return FS_ERR_TEXT;
    CFsMountPoint* m = nullptr;
    char16_t rel[fstext::kPathRoom];
    const int32_t r = ResolvePath(w, &m, rel, fstext::kPathRoom, u'/');
    if (r != FS_OK) return r;
    if (!m) return FS_ERR_BAD_PATH;
    size_t n = fstext::Length(rel);
    if (n > 0 && rel[n - 1] == u'/') rel[--n] = 0;
    Guard mg(m->lock.m);
    fstext::Copy(m->cwd, fstext::kPathRoom, rel);
    defaultMount_ = m;
    return FS_OK;
}

int32_t CFileSystem::GetPDPath(const char* path, char* destination, uint32_t size) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    char16_t w[fstext::kPathRoom];
    if (!path || !destination || ToWide(path, w, fstext::kPathRoom) != FS_OK) return FS_ERR_TEXT;
    char16_t os[fstext::kPathRoom];
    CFsMountPoint* m = nullptr;
    const int32_t r = ResolveOsPath(w, os, fstext::kPathRoom, &m);
    if (r != FS_OK) return r;
    return ToNarrow(os, destination, size);
}

// ---------------------------------------------------------------- paths

int32_t CFileSystem::ResolvePath(const char16_t* path, CFsMountPoint** mount, char16_t* relative, size_t room,
                                 char16_t sep) {
    *mount = nullptr;
    relative[0] = 0;
    if (path[0] == u'\\' && path[1] == u'\\') return FS_ERR_BAD_PATH;
    for (const char16_t* s = path; *s; ++s)
        if (fstext::IsControl(*s)) return FS_ERR_BAD_PATH;

    if (!slashNames_) {
        const char16_t* colon = nullptr;
        for (const char16_t* s = path; *s; s = fstext::Next(s)) {
            if (*s == u':') {
                colon = s;
                break;
            }
        }
        CFsMountPoint* m;
        const char16_t* rest;
        if (colon) {
            m = FindMount(path, static_cast<size_t>(colon - path) + 1);
            if (!m) return FS_ERR_BAD_PATH;
            rest = colon + 1;
        } else {
            m = defaultMount_;
            if (!m) return FS_ERR_BAD_PATH;
            rest = path;
        }
        Guard mg(m->lock.m);
        int32_t r;
        if (fstext::IsSeparator(rest[0]))
            r = fstext::Normalise(u"", rest + 1, relative, room, sep);
        else
            r = fstext::Normalise(m->cwd, rest, relative, room, sep);
        if (r != FS_OK) return r;
        *mount = m;
        return FS_OK;
    }

    char16_t joined[fstext::kPathRoom * 2];
    if (path[0] != u'/') {
        if (!defaultMount_) return FS_ERR_BAD_PATH;
        if (fstext::Copy(joined, fstext::kPathRoom * 2, defaultMount_->name) != FS_OK ||
            fstext::Append(joined, fstext::kPathRoom * 2, defaultMount_->cwd) != FS_OK ||
            fstext::Append(joined, fstext::kPathRoom * 2, u"/") != FS_OK ||
            fstext::Append(joined, fstext::kPathRoom * 2, path) != FS_OK)
            return FS_ERR_TEXT;
    } else if (fstext::Copy(joined, fstext::kPathRoom * 2, path) != FS_OK) {
        return FS_ERR_TEXT;
    }
    char16_t norm[fstext::kPathRoom];
    const char16_t* body = joined + 1;
    if (*body == 0) {
        norm[0] = 0;
    } else {
        const int32_t r = fstext::Normalise(u"", body, norm, fstext::kPathRoom, u'/');
        if (r != FS_OK) return r;
    }
    if (norm[0] == 0 || (norm[0] == u'/' && norm[1] == 0)) return FS_OK;  // the root listing the mounts
    for (CFsMountPoint* m = mounted_; m; m = m->next) {
        const size_t n = fstext::Length(m->name);
        if (!std::equal(m->name, m->name + n, norm) || !(norm[n] == 0 || norm[n] == u'/' || norm[n] == u'\\'))
            continue;
        size_t o = 0;
        for (const char16_t* s = norm + n; *s; ++s) {
            if (o + 1 >= room) return FS_ERR_TEXT;
            relative[o++] = fstext::IsSeparator(*s) ? sep : *s;
        }
        relative[o] = 0;
        *mount = m;
        return FS_OK;
    }
    return FS_ERR_BAD_PATH;
}

// Mount folder followed by the resolved path, "\" separators.
int32_t CFileSystem::BuildOsPath(const char16_t* path, char16_t* osPath, size_t room, CFsMountPoint** mount,
                                 char16_t* relative) {
    int32_t r = ResolvePath(path, mount, relative, fstext::kPathRoom, u'\\');
    if (r != FS_OK) return r;
    if (!*mount) return FS_ERR_BAD_PATH;
    Guard mg((*mount)->lock.m);
    if (fstext::Copy(osPath, room, (*mount)->folder) != FS_OK ||
        fstext::Append(osPath, room, relative) != FS_OK)
        return FS_ERR_TEXT;
    return FS_OK;
}

int32_t CFileSystem::ResolveOsPath(const char16_t* path, char16_t* osPath, size_t room,
                                   CFsMountPoint** mount) {
    char16_t rel[fstext::kPathRoom];
    return BuildOsPath(path, osPath, room, mount, rel);
}

// ---------------------------------------------------------------- requests

int32_t CFileSystem::QueueRequest(CFsHandle* h, uint32_t state) {
    {
        Guard hg(h->lock.m);
        h->state = state;
        h->error = 0;
        h->complete.Reset();
    }
    if (!h->device || !h->device->Queue(h)) {
        Guard hg(h->lock.m);
        h->state = FS_STATE_FAILED;
        h->error = FS_ERR_UNUSABLE;
        h->complete.Set();
        return FS_ERR_UNUSABLE;
    }
    return FS_OK;
}

// Waits for the handle's request and returns its result. A record that was
// freed meanwhile (a finished close) reports success.
int32_t CFileSystem::Wait(CFsHandle* h, uint64_t value) {
    CFsDevice* d;
    {
        // A device thread moves a staged read back to the file's own device.
        Guard hg(h->lock.m);
        d = h->device;
    }
    if (d && d->Manual()) {
        while (!h->complete.IsSet() && h->value.load() == value) {
            if (!d->Pass()) break;
        }
        if (!h->complete.IsSet() && h->value.load() == value) return FS_ERR_UNUSABLE;
    } else {
        h->complete.Wait();
    }
    Guard hg(h->lock.m);
    if (h->value.load() != value) return FS_OK;
    switch (h->state.load()) {
        case FS_STATE_IDLE:
            return FS_OK;
        case FS_STATE_FAILED:
            return h->error;
        default:
            return FS_ERR_UNUSABLE;
    }
}

int32_t CFileSystem::Open(const char* path, uint32_t mode, uint32_t priority, uint64_t* handle, void* user,
                          bool nowait) {
    return OpenImpl(path, mode, priority, handle, user, nowait, nullptr);
}

int32_t CFileSystem::OpenCustom(const char* path, uint32_t mode, uint32_t priority,
                                const S_FS_CUSTOM_DEVICE* device, void* user, uint64_t* handle, bool nowait) {
    if (!device) return FS_ERR_INVALID_ARGUMENT;
    return OpenImpl(path, mode, priority, handle, user, nowait, device);
}

int32_t CFileSystem::OpenImpl(const char* path, uint32_t mode, uint32_t priority, uint64_t* handle,
                              void* user, bool nowait, const S_FS_CUSTOM_DEVICE* custom) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    std::unique_lock<std::recursive_mutex> g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    if (!path || !handle) return FS_ERR_INVALID_ARGUMENT;
    char16_t w[fstext::kPathRoom];
    if (ToWide(path, w, fstext::kPathRoom) != FS_OK) return FS_ERR_TEXT;

    CFsMountPoint* mount = nullptr;
    CFsDevice* device = nullptr;
    char16_t rel[fstext::kPathRoom];
    rel[0] = 0;
    if (custom) {
        static const int32_t kDevice[5] = {1, 1, 1, 2, 0};
        if (custom->device < 0 || custom->device > 4) return FS_ERR_INVALID_ARGUMENT;
        device = devices_[kDevice[custom->device]];
        if (!device) return FS_ERR_INVALID_ARGUMENT;
        mount = &device->ownMount;
        if (fstext::Copy(rel, fstext::kPathRoom, w) != FS_OK) return FS_ERR_TEXT;
    } else {
        int32_t r = FS_ERR_BAD_PATH;
        if (!(mode & FS_MODE_OS_PATH)) {
            r = ResolvePath(w, &mount, rel, fstext::kPathRoom, u'/');
            if (r != FS_OK && (mode & FS_MODE_NO_OS_FALLBACK)) return r;
        }
        if (mount) {
            device = mount->device;
        } else {
            if (!(mode & FS_MODE_OS_PATH) && !osPathsAllowed_) return FS_ERR_BAD_PATH;
            char16_t full[fstext::kPathRoom];
            if (w[0] == u'\\' && w[1] == u'\\') {
                device = devices_[2];
                if (!device) return FS_ERR_NO_DEVICE;
                if (fstext::Copy(full, fstext::kPathRoom, w) != FS_OK) return FS_ERR_TEXT;
            } else {
                const std::string f = platform::fullPath(fstext::ToHost(w));
                if (f.size() < 2 || ToWide(f.c_str(), full, fstext::kPathRoom) != FS_OK)
                    return FS_ERR_BAD_PATH;
                int32_t err = FS_OK;
                device = DeviceForDrive(full, &err);
                if (!device) return err;
            }
            mount = &device->ownMount;
            size_t i = 0;
            for (; full[i]; ++i) rel[i] = (i >= 2 && full[i] == u'\\') ? u'/' : full[i];
            rel[i] = 0;
        }
    }
    if ((mode & FS_MODE_ACCESS_MASK) == 0) return FS_ERR_INVALID_ARGUMENT;
    if ((mode & FS_MODE_WRITE) && device->firstWriteChunk == 0 &&
        !(custom && custom->firstWriteChunk != 0 && custom->nextWriteChunk != 0))
        return FS_ERR_NOT_WRITABLE;

    CFsFileEntry* e = TakeEntry();
    if (!e) return FS_ERR_NO_FREE_HANDLE;
    CFsHandle* h = TakeHandle();
    if (!h) return FS_ERR_NO_FREE_HANDLE;
    {
        Guard eg(e->lock.m);
        e->kind = custom ? FS_ENTRY_CUSTOM : FS_ENTRY_FILE;
        e->mode = mode;
        e->os.close();
        fstext::Copy(e->path, fstext::kPathRoom, rel);
        e->created = e->written = e->accessed = S_FILE_DATE{};
        e->size = 0;
        e->customPosition = 0;
        e->driveKind = DriveKindOf(device);
        if (custom) e->custom = *custom;
        e->user = user;
        e->customHandle = 0;
        e->customOpen = false;
        e->mount = mount;
        e->users = 1;
    }
    uint64_t value;
    {
        Guard hg(h->lock.m);
        h->kind = custom ? FS_HANDLE_CUSTOM : FS_HANDLE_FILE;
        h->mount = mount;
        h->priority = priority;
        h->mode = mode;
        h->entry = e;
        h->viewBase = 0;
        h->size = 0;
        h->position = 0;
        h->view = 0;
        h->buffer = nullptr;
        h->info = nullptr;
        h->left = 0;
        h->offset = 0;
        h->stagingRead = 0;
        h->error = 0;
        h->closeTarget = nullptr;
        h->device = device;
        value = NewHandleValue(h);
        h->value = value;
        ++mount->openHandles;
        h->complete.Set();
    }
    if (QueueRequest(h, FS_STATE_OPEN) != FS_OK) {
        ReleaseHandle(h);
        return FS_ERR_UNUSABLE;
    }
    if (nowait) {
        *handle = value;
        return FS_OK;
    }
    g.unlock();
    const int32_t r = Wait(h, value);
    if (r != FS_OK) {
        Guard g2(lock_->m);
        if (h->value.load() == value) ReleaseHandle(h);
        return r;
    }
    *handle = value;
    return FS_OK;
}

int32_t CFileSystem::OpenView(uint64_t parent, uint64_t offset, uint64_t size, uint32_t mode,
                              uint32_t priority, uint64_t* handle) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    if (!handle) return FS_ERR_INVALID_ARGUMENT;
    CFsHandle* p = Decode(parent);
    if (!p) return FS_ERR_INVALID_HANDLE;
    Guard pg(p->lock.m);
    if (p->kind == FS_HANDLE_SEARCH) return FS_ERR_WRONG_KIND;
    CFsFileEntry* e = p->entry;
    const bool hasFile = e && (p->kind == FS_HANDLE_CUSTOM ? e->customOpen : e->os.isOpen());
    if (!hasFile || p->state.load() == FS_STATE_OPEN || p->state.load() == FS_STATE_CLOSE)
        return FS_ERR_NOT_OPEN;
    if ((p->mode & FS_MODE_ACCESS_MASK) != FS_MODE_READ) return FS_ERR_NOT_READABLE;
    const uint64_t limit = p->size;
    if (offset >= limit || size > limit - offset) return FS_ERR_INVALID_ARGUMENT;
    if ((mode & FS_MODE_ACCESS_MASK) == 0) return FS_ERR_INVALID_ARGUMENT;
    if (mode & FS_MODE_WRITE) return FS_ERR_NOT_WRITABLE;
    CFsHandle* h = TakeHandle();
    if (!h) return FS_ERR_NO_FREE_HANDLE;
    Guard hg(h->lock.m);
    h->kind = p->kind;
    h->mount = p->mount;
    h->priority = priority;
    h->mode = mode & ~uint32_t{0xE};
    h->entry = e;
    h->viewBase = p->viewBase + offset;
    h->size = size;
    h->position = 0;
    h->view = 1;
    h->buffer = nullptr;
    h->info = nullptr;
    h->left = h->offset = 0;
    h->error = 0;
    h->closeTarget = nullptr;
    h->device = p->device;
    h->value = NewHandleValue(h);
    h->state = FS_STATE_IDLE;
    ++h->mount->openHandles;
    {
        Guard eg(e->lock.m);
        ++e->users;
    }
    h->complete.Set();
    *handle = h->value;
    return FS_OK;
}

int32_t CFileSystem::Transfer(uint64_t handle, bool explicitOffset, uint64_t offset, void* buffer,
                              uint64_t size, uint64_t* count, bool write, bool allowBeyondEnd, bool nowait) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    std::unique_lock<std::recursive_mutex> g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    CFsHandle* h = Decode(handle);
    if (!h) return FS_ERR_INVALID_HANDLE;
    uint64_t n;
    {
        Guard hg(h->lock.m);
        if (h->kind == FS_HANDLE_SEARCH) return FS_ERR_WRONG_KIND;
        const uint32_t s = h->state.load();
        if (s == FS_STATE_CLOSED) return FS_ERR_NOT_OPEN;
        if (s != FS_STATE_IDLE && s != FS_STATE_FAILED) return FS_ERR_BUSY;
        if (!write && !(h->mode & FS_MODE_READ)) return FS_ERR_NOT_READABLE;
        if (write && !(h->mode & FS_MODE_WRITE)) return FS_ERR_NOT_WRITABLE;
        if (size > 0 && !buffer) return FS_ERR_INVALID_ARGUMENT;
        uint64_t at = explicitOffset ? offset : h->position;
        if (write) {
            if (explicitOffset && at > h->size && !allowBeyondEnd) at = h->size;
            n = size;
        } else {
            n = at >= h->size ? 0 : std::min(size, h->size - at);
        }
        if (count) *count = n;
        h->position = at;
        if (n == 0) {
            // Nothing to move: done at once, which also clears a kept failure.
            h->state = FS_STATE_IDLE;
            h->error = 0;
            return FS_OK;
        }
        h->buffer = static_cast<uint8_t*>(buffer);
        h->left = n;
        h->offset = at;
        h->stagingRead = 0;
    }
    CFsDevice* device = h->device;
    if (!write && stagingCache_ && h->kind == FS_HANDLE_FILE) {
        CFsDevice* cacheDevice = stagingCache_->ServeRead(h);
        if (cacheDevice) {
            Guard hg(h->lock.m);
            h->stagingRead = 1;
            device = cacheDevice;
        }
    }
    CFsDevice* own = h->device;
    h->device = device;
    const int32_t r = QueueRequest(h, write ? FS_STATE_WRITE : FS_STATE_READ);
    if (r != FS_OK) {
        h->device = own;
        return r;
    }
    if (nowait) return FS_OK;
    g.unlock();
    return Wait(h, handle);
}

int32_t CFileSystem::Read(uint64_t handle, void* destination, uint64_t size, uint64_t* count, bool nowait) {
    return Transfer(handle, false, 0, destination, size, count, false, false, nowait);
}

int32_t CFileSystem::ReadAt(uint64_t handle, uint64_t offset, void* destination, uint64_t size,
                            uint64_t* count, bool nowait) {
    return Transfer(handle, true, offset, destination, size, count, false, false, nowait);
}

int32_t CFileSystem::Write(uint64_t handle, const void* source, uint64_t size, uint64_t* count, bool nowait) {
    return Transfer(handle, false, 0, const_cast<void*>(source), size, count, true, false, nowait);
}

int32_t CFileSystem::WriteAt(uint64_t handle, uint64_t offset, const void* source, uint64_t size,
                             uint64_t* count, bool allowBeyondEnd, bool nowait) {
    return Transfer(handle, true, offset, const_cast<void*>(source), size, count, true, allowBeyondEnd,
                    nowait);
}

int32_t CFileSystem::Flush(uint64_t handle, bool nowait) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    std::unique_lock<std::recursive_mutex> g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    CFsHandle* h = Decode(handle);
    if (!h) return FS_ERR_INVALID_HANDLE;
    {
        Guard hg(h->lock.m);
        if (h->kind == FS_HANDLE_SEARCH) return FS_ERR_WRONG_KIND;
        if (!(h->mode & FS_MODE_WRITE)) return FS_ERR_NOT_WRITABLE;
        const uint32_t s = h->state.load();
        if (s == FS_STATE_FLUSH) return FS_OK;
        if (s != FS_STATE_IDLE && s != FS_STATE_FAILED) return FS_ERR_BUSY;
    }
    const int32_t r = QueueRequest(h, FS_STATE_FLUSH);
    if (r != FS_OK || nowait) return r;
    g.unlock();
    return Wait(h, handle);
}

int32_t CFileSystem::Seek(uint64_t handle, int64_t offset, int32_t origin, uint64_t* position,
                          bool allowBeyondEnd) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    CFsHandle* h = Decode(handle);
    if (!h) return FS_ERR_INVALID_HANDLE;
    Guard hg(h->lock.m);
    if (h->kind == FS_HANDLE_SEARCH) return FS_ERR_WRONG_KIND;
    const uint32_t s = h->state.load();
    if (s == FS_STATE_CLOSED) return FS_ERR_NOT_OPEN;
    if (s == FS_STATE_FAILED) return h->error;
    if (s != FS_STATE_IDLE && s != FS_STATE_FLUSH) return FS_ERR_BUSY;
    int64_t base;
    switch (origin) {
        case 0:
            base = 0;
            break;
        case 1:
            base = static_cast<int64_t>(h->position);
            break;
        case 2:
            base = static_cast<int64_t>(h->size);
            break;
        default:
            return FS_ERR_INVALID_ARGUMENT;
    }
    int64_t np = base + offset;
    if (np < 0) np = 0;
    uint64_t up = static_cast<uint64_t>(np);
    if (up > h->size && !allowBeyondEnd) up = h->size;
    h->position = up;
    if (position) *position = up;
    return FS_OK;
}

uint64_t CFileSystem::GetPosition(uint64_t handle) {
    if (!lock_) return 0;
    Guard g(lock_->m);
    CFsHandle* h = Decode(handle);
    if (!h || h->kind == FS_HANDLE_SEARCH) return 0;
    Guard hg(h->lock.m);
    const uint32_t s = h->state.load();
    if (s == FS_STATE_READ || s == FS_STATE_WRITE) return h->position + h->left;
    return h->position;
}

uint64_t CFileSystem::GetSize(uint64_t handle) {
    if (!lock_) return 0;
    Guard g(lock_->m);
    CFsHandle* h = Decode(handle);
    if (!h || h->kind == FS_HANDLE_SEARCH) return 0;
    Guard hg(h->lock.m);
    if (h->state.load() == FS_STATE_WRITE) return std::max(h->size, h->position + h->left);
    return h->size;
}

uint32_t CFileSystem::GetStatus(uint64_t handle, int32_t* error) {
    if (!lock_ || state_ != 1) return 0xFFFFFFFFu;
    Guard g(lock_->m);
    CFsHandle* h = Decode(handle);
    if (!h) return 0;
    Guard hg(h->lock.m);
    const uint32_t s = h->state.load();
    if (s == FS_STATE_FAILED && error) *error = h->error;
    return s;
}

uint32_t CFileSystem::WaitForCompletion(uint64_t handle, uint32_t* state) {
    CFsHandle* h;
    {
        if (!lock_) return 0;
        Guard g(lock_->m);
        h = Decode(handle);
        if (!h) {
            if (state) *state = 0;
            return 0;
        }
    }
    Wait(h, handle);
    uint32_t s = FS_STATE_CLOSED;
    {
        Guard hg(h->lock.m);
        if (h->value.load() == handle) s = h->state.load();
    }
    if (state) *state = s;
    return s;
}

int32_t CFileSystem::ClearError(uint64_t handle) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    CFsHandle* h = Decode(handle);
    if (!h) return FS_ERR_INVALID_HANDLE;
    Guard hg(h->lock.m);
    if (h->state.load() == FS_STATE_FAILED) {
        h->state = FS_STATE_IDLE;
        h->error = 0;
    }
    return FS_OK;
}

uint32_t CFileSystem::GetPriority(uint64_t handle) {
    if (!lock_) return 2;
    Guard g(lock_->m);
    CFsHandle* h = Decode(handle);
    return h ? h->priority.load() : 2;
}

int32_t CFileSystem::SetPriority(uint64_t handle, uint32_t priority) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    CFsHandle* h = Decode(handle);
    if (!h) return FS_ERR_NOT_OPEN;
    // The device has eight queues; a priority outside them would lose the request.
    if (priority > 7) return FS_ERR_INVALID_ARGUMENT;
    h->priority = priority;
    return FS_OK;
}

uint32_t CFileSystem::GetOpenMode(uint64_t handle) {
    if (!lock_) return 0;
    Guard g(lock_->m);
    CFsHandle* h = Decode(handle);
    return h ? h->mode : 0;
}

int32_t CFileSystem::GetOpenFileInfo(uint64_t handle, S_FILE_INFO* info) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    CFsHandle* h = Decode(handle);
    if (!h) return FS_ERR_INVALID_HANDLE;
    if (h->kind == FS_HANDLE_SEARCH) return FS_ERR_WRONG_KIND;
    if (!info) return FS_ERR_INVALID_ARGUMENT;
    Guard hg(h->lock.m);
    CFsFileEntry* e = h->entry;
    Guard eg(e->lock.m);
    std::memset(info, 0, sizeof(*info));
    info->kind = 1;
    info->driveKind = e->driveKind;
    info->size = h->size;
    info->created = e->created;
    info->written = e->written;
    info->accessed = e->accessed;
    if (h->view) return FS_OK;
    char16_t name[fstext::kPathRoom + fstext::kNameRoom];
    name[0] = 0;
    if (h->kind != FS_HANDLE_CUSTOM) fstext::Copy(name, sizeof(name) / sizeof(name[0]), h->mount->name);
    if (fstext::Append(name, sizeof(name) / sizeof(name[0]), e->path) != FS_OK) return FS_ERR_TEXT;
    return ToNarrow(name, info->name, sizeof(info->name));
}

int32_t CFileSystem::Cancel(uint64_t handle, bool nowait) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    std::unique_lock<std::recursive_mutex> g(lock_->m);
    CFsHandle* h = Decode(handle);
    if (!h) return FS_ERR_INVALID_HANDLE;
    {
        Guard hg(h->lock.m);
        const uint32_t s = h->state.load();
        if (s < FS_STATE_OPEN || s > FS_STATE_CANCEL) return FS_ERR_NOTHING_TO_CANCEL;
        h->state = FS_STATE_CANCEL;
    }
    if (nowait) return FS_OK;
    g.unlock();
    Wait(h, handle);
    return FS_OK;
}

int32_t CFileSystem::Close(uint64_t* handle, bool nowait) { return CloseImpl(handle, nowait, false); }

int32_t CFileSystem::FindClose(uint64_t* handle, bool nowait) { return CloseImpl(handle, nowait, true); }

int32_t CFileSystem::CloseImpl(uint64_t* handle, bool nowait, bool search) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    if (!handle) return FS_ERR_INVALID_ARGUMENT;
    std::unique_lock<std::recursive_mutex> g(lock_->m);
    if (*handle == 0) return FS_OK;
    const uint64_t value = *handle;
    CFsHandle* h = Decode(value);
    if (!h) return FS_ERR_INVALID_HANDLE;
    {
        Guard hg(h->lock.m);
        const uint32_t s = h->state.load();
        if (s == FS_STATE_CLOSED) {
            *handle = 0;
            return FS_OK;
        }
        if (s >= FS_STATE_OPEN && s <= FS_STATE_CANCEL) return FS_ERR_BUSY;
        if ((h->kind == FS_HANDLE_SEARCH) != search) return FS_ERR_WRONG_KIND;
        CFsFileEntry* e = h->entry;
        bool shared;
        {
            Guard eg(e->lock.m);
            shared = e->users > 1;
        }
        // A search over the mount list, or a handle whose file others still
        // use, has nothing for the device to do.
        if (shared || (h->kind == FS_HANDLE_SEARCH && !e->mount)) {
            ReleaseHandle(h);
            *handle = 0;
            return FS_OK;
        }
        if (h->device && h->device->firstWriteChunk == 0) {
            ReleaseHandle(h);
            *handle = 0;
            return FS_OK;
        }
        h->closeTarget = nowait ? handle : nullptr;
    }
    const int32_t r = QueueRequest(h, FS_STATE_CLOSE);
    if (r != FS_OK) {
        Guard hg(h->lock.m);
        h->closeTarget = nullptr;
        return r;
    }
    if (nowait) return FS_OK;
    g.unlock();
    const int32_t w = Wait(h, value);
    if (w == FS_OK) *handle = 0;
    return w;
}

int32_t CFileSystem::ForceClose(uint64_t handle) { return ForceCloseImpl(handle, false); }

int32_t CFileSystem::ForceFindClose(uint64_t handle) { return ForceCloseImpl(handle, true); }

int32_t CFileSystem::ForceCloseImpl(uint64_t handle, bool search) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    CFsHandle* h;
    {
        Guard g(lock_->m);
        h = Decode(handle);
        if (!h) return FS_ERR_INVALID_HANDLE;
        if ((h->kind == FS_HANDLE_SEARCH) != search) return FS_ERR_WRONG_KIND;
    }
    Cancel(handle, false);
    uint64_t v = handle;
    const int32_t r = CloseImpl(&v, false, search);
    if (r != FS_OK) {
        Guard g(lock_->m);
        if (h->value.load() == handle) {
            {
                Guard hg(h->lock.m);
                const uint32_t s = h->state.load();
                if (s >= FS_STATE_OPEN && s <= FS_STATE_CANCEL) return FS_OK;  // still in a device queue
            }
            ReleaseHandle(h);
        }
    }
    return FS_OK;
}

// ---------------------------------------------------------------- searches

int32_t CFileSystem::FindFirst(const char* pattern, uint32_t flags, uint32_t priority, S_FILE_INFO* info,
                               uint64_t* handle, bool nowait) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    std::unique_lock<std::recursive_mutex> g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    if (!pattern || !handle) return FS_ERR_INVALID_ARGUMENT;
    char16_t w[fstext::kPathRoom];
    if (ToWide(pattern, w, fstext::kPathRoom) != FS_OK) return FS_ERR_TEXT;
    const size_t len = fstext::Length(w);
    size_t cut = 0;
    for (size_t i = 0; i < len; ++i)
        if (w[i] == u'/' || w[i] == u'\\' || w[i] == u':') cut = i + 1;
    if (cut == len) return FS_ERR_BAD_PATH;
    char16_t pat[fstext::kPathRoom];
    fstext::Copy(pat, fstext::kPathRoom, w + cut);
    w[cut] = 0;

    CFsMountPoint* mount = nullptr;
    CFsDevice* device = nullptr;
    char16_t rel[fstext::kPathRoom];
    rel[0] = 0;
    bool mountListing = false;
    int32_t r = FS_ERR_BAD_PATH;
    if (!(flags & FS_MODE_OS_PATH)) {
        r = ResolvePath(w, &mount, rel, fstext::kPathRoom, u'/');
        if (r != FS_OK && (flags & FS_MODE_NO_OS_FALLBACK)) return r;
        if (r == FS_OK && !mount && slashNames_) mountListing = true;
    }
    if (mount) {
        device = mount->device;
    } else if (!mountListing) {
        if (!(flags & FS_MODE_OS_PATH) && !osPathsAllowed_) return FS_ERR_BAD_PATH;
        char16_t full[fstext::kPathRoom];
        if (w[0] == u'\\' && w[1] == u'\\') {
            device = devices_[2];
            if (!device) return FS_ERR_NO_DEVICE;
            fstext::Copy(full, fstext::kPathRoom, w);
        } else {
            const std::string f = platform::fullPath(fstext::ToHost(w));
            if (f.size() < 2 || ToWide(f.c_str(), full, fstext::kPathRoom) != FS_OK) return FS_ERR_BAD_PATH;
            int32_t err = FS_OK;
            device = DeviceForDrive(full, &err);
            if (!device) return err;
        }
        mount = &device->ownMount;
        size_t i = 0;
        for (; full[i]; ++i) rel[i] = (i >= 2 && full[i] == u'\\') ? u'/' : full[i];
        rel[i] = 0;
    }

    CFsFileEntry* e = TakeEntry();
    if (!e) return FS_ERR_NO_FREE_HANDLE;
    CFsHandle* h = TakeHandle();
    if (!h) return FS_ERR_NO_FREE_HANDLE;
    {
        Guard eg(e->lock.m);
        e->kind = FS_ENTRY_SEARCH;
        e->mode = flags;
        e->os.close();
        e->find.close();
        if (mountListing) {
            fstext::Copy(e->path, fstext::kPathRoom, pat);
        } else {
            fstext::Copy(e->path, fstext::kPathRoom, rel);
            const size_t n = fstext::Length(e->path);
            if ((n > 0 && e->path[n - 1] != u'/') &&
                fstext::Append(e->path, fstext::kPathRoom, u"/") != FS_OK)
                return FS_ERR_TEXT;
            if (n == 0 && fstext::Append(e->path, fstext::kPathRoom, u"/") != FS_OK) return FS_ERR_TEXT;
            if (fstext::Append(e->path, fstext::kPathRoom, pat) != FS_OK) return FS_ERR_TEXT;
        }
        e->size = 0;
        e->customPosition = 0;
        e->driveKind = DriveKindOf(device);
        e->mount = mountListing ? nullptr : mount;
        e->users = 1;
    }
    uint64_t value;
    {
        Guard hg(h->lock.m);
        h->kind = FS_HANDLE_SEARCH;
        h->mount = mountListing ? nullptr : mount;
        h->priority = priority;
        h->mode = flags;
        h->entry = e;
        h->view = 0;
        h->viewBase = h->size = h->position = h->left = h->offset = 0;
        h->buffer = nullptr;
        h->info = info;
        h->error = 0;
        h->closeTarget = nullptr;
        h->device = device;
        value = NewHandleValue(h);
        h->value = value;
        if (h->mount) ++h->mount->openHandles;
        h->state = FS_STATE_IDLE;
        h->complete.Set();
    }
    if (mountListing) {
        const int32_t fr = FindNext(value, info, false);
        if (fr != FS_OK) {
            ReleaseHandle(h);
            return fr;
        }
        *handle = value;
        return FS_OK;
    }
    if (QueueRequest(h, FS_STATE_OPEN) != FS_OK) {
        ReleaseHandle(h);
        return FS_ERR_UNUSABLE;
    }
    if (nowait) {
        *handle = value;
        return FS_OK;
    }
    g.unlock();
    r = Wait(h, value);
    if (r != FS_OK) {
        Guard g2(lock_->m);
        if (h->value.load() == value) ReleaseHandle(h);
        return r;
    }
    *handle = value;
    return FS_OK;
}

int32_t CFileSystem::FindNext(uint64_t handle, S_FILE_INFO* info, bool nowait) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    std::unique_lock<std::recursive_mutex> g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    CFsHandle* h = Decode(handle);
    if (!h) return FS_ERR_INVALID_HANDLE;
    {
        Guard hg(h->lock.m);
        if (h->kind != FS_HANDLE_SEARCH) return FS_ERR_WRONG_KIND;
        const uint32_t s = h->state.load();
        if (s != FS_STATE_IDLE && s != FS_STATE_FAILED) return FS_ERR_BUSY;
        h->info = info;
        CFsFileEntry* e = h->entry;
        if (!e->mount) {
            // Listing the mount points of the root: done here.
            uint64_t i = 0;
            for (CFsMountPoint* m = mounted_; m; m = m->next, ++i) {
                if (i < e->customPosition) continue;
                const char16_t* name = m->name + 1;  // the pattern is matched without the leading "/"
                if (!fstext::MatchWildcard(e->path, name)) continue;
                e->customPosition = i + 1;
                if (info) {
                    std::memset(info, 0, sizeof(*info));
                    info->kind = 2;
                    if (ToNarrow(m->name, info->name, sizeof(info->name)) != FS_OK) return FS_ERR_TEXT;
                }
                h->state = FS_STATE_IDLE;
                return FS_OK;
            }
            e->customPosition = ~uint64_t{0} >> 1;
            return FS_ERR_NO_MORE_FILES;
        }
    }
    const int32_t r = QueueRequest(h, FS_STATE_READ);
    if (r != FS_OK || nowait) return r;
    g.unlock();
    return Wait(h, handle);
}

// ---------------------------------------------------------------- synchronous

int32_t CFileSystem::GetFileInfo(const char* path, S_FILE_INFO* info) {
    char16_t w[fstext::kPathRoom];
    if (!path || ToWide(path, w, fstext::kPathRoom) != FS_OK) return FS_ERR_TEXT;
    return GetFileInfo(w, info);
}

int32_t CFileSystem::GetFileInfo(const char16_t* path, S_FILE_INFO* info) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    if (!info) return FS_ERR_INVALID_ARGUMENT;
    if (!path) return FS_ERR_INVALID_ARGUMENT;
    char16_t os[fstext::kPathRoom];
    char16_t rel[fstext::kPathRoom];
    CFsMountPoint* m = nullptr;
    int32_t r = BuildOsPath(path, os, fstext::kPathRoom, &m, rel);
    if (r != FS_OK) return r;
    platform::FileFind find;
    platform::FindEntry fe;
    r = MapOsError(find.first(fstext::ToHost(os), &fe));
    if (r != FS_OK) return r;
    std::memset(info, 0, sizeof(*info));
    info->kind = fe.directory ? 2 : 1;
    info->driveKind = DriveKindOf(m->device);
    info->size = fe.size;
    info->created = ToFileDate(fe.times.created);
    info->written = ToFileDate(fe.times.written);
    info->accessed = ToFileDate(fe.times.accessed);
    char16_t name[fstext::kPathRoom + fstext::kNameRoom];
    fstext::Copy(name, sizeof(name) / sizeof(name[0]), m->name);
    size_t n = fstext::Length(name);
    for (const char16_t* s = rel; *s && n + 1 < sizeof(name) / sizeof(name[0]); ++s)
        name[n++] = (*s == u'\\') ? u'/' : *s;
    name[n] = 0;
    return ToNarrow(name, info->name, sizeof(info->name));
}

int32_t CFileSystem::CreateDirectory(const char* path) {
    char16_t w[fstext::kPathRoom];
    if (!path || ToWide(path, w, fstext::kPathRoom) != FS_OK) return FS_ERR_TEXT;
    return CreateDirectory(w);
}

int32_t CFileSystem::CreateDirectory(const char16_t* path) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    char16_t os[fstext::kPathRoom];
    CFsMountPoint* m = nullptr;
    const int32_t r = ResolveOsPath(path, os, fstext::kPathRoom, &m);
    if (r != FS_OK) return r;
    const std::string host = fstext::ToHost(os);
    switch (platform::pathKind(host)) {
        case platform::PathKind::Directory:
            return FS_OK;
        case platform::PathKind::File:
            return FS_ERR_BAD_PATH;
        default:
            return MapOsError(platform::createDirectory(host));
    }
}

int32_t CFileSystem::CreateDirectoryTree(const char* path) {
    char16_t w[fstext::kPathRoom];
    if (!path || ToWide(path, w, fstext::kPathRoom) != FS_OK) return FS_ERR_TEXT;
    return CreateDirectoryTree(w);
}

int32_t CFileSystem::CreateDirectoryTree(const char16_t* path) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    char16_t os[fstext::kPathRoom];
    CFsMountPoint* m = nullptr;
    const int32_t r = ResolveOsPath(path, os, fstext::kPathRoom, &m);
    if (r != FS_OK) return r;
    const std::string host = fstext::ToHost(os);
    size_t pos = host.find('\\');
    if (pos == std::string::npos) return FS_OK;
    while (pos != std::string::npos) {
        const size_t next = host.find('\\', pos + 1);
        const size_t end = next == std::string::npos ? host.size() : next;
        if (end == pos + 1) {
            if (next == std::string::npos) break;  // a trailing separator
            return FS_ERR_BAD_PATH;
        }
        const std::string level = host.substr(0, end);
        switch (platform::pathKind(level)) {
            case platform::PathKind::Directory:
                break;
            case platform::PathKind::File:
                return FS_ERR_BAD_PATH;
            default: {
                const int32_t c = MapOsError(platform::createDirectory(level));
                if (c != FS_OK && c != FS_ERR_OS_EXISTS) return c;
            }
        }
        pos = next;
    }
    return FS_OK;
}

int32_t CFileSystem::RemoveDirectory(const char* path) {
    char16_t w[fstext::kPathRoom];
    if (!path || ToWide(path, w, fstext::kPathRoom) != FS_OK) return FS_ERR_TEXT;
    return RemoveDirectory(w);
}

int32_t CFileSystem::RemoveDirectory(const char16_t* path) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    char16_t os[fstext::kPathRoom];
    CFsMountPoint* m = nullptr;
    const int32_t r = ResolveOsPath(path, os, fstext::kPathRoom, &m);
    if (r != FS_OK) return r;
    return MapOsError(platform::removeDirectory(fstext::ToHost(os)));
}

int32_t CFileSystem::DeleteFile(const char* path) {
    char16_t w[fstext::kPathRoom];
    if (!path || ToWide(path, w, fstext::kPathRoom) != FS_OK) return FS_ERR_TEXT;
    return DeleteFile(w);
}

int32_t CFileSystem::DeleteFile(const char16_t* path) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    char16_t os[fstext::kPathRoom];
    char16_t rel[fstext::kPathRoom];
    CFsMountPoint* m = nullptr;
    const int32_t r = BuildOsPath(path, os, fstext::kPathRoom, &m, rel);
    if (r != FS_OK) return r;
    if (blockCache_) blockCache_->ForgetFile(m, rel);
    if (stagingCache_) stagingCache_->ForgetFile(m, rel);
    return MapOsError(platform::deleteFile(fstext::ToHost(os)));
}

int32_t CFileSystem::MoveFile(const char* oldPath, const char* newPath) {
    char16_t a[fstext::kPathRoom];
    char16_t b[fstext::kPathRoom];
    if (!oldPath || !newPath || ToWide(oldPath, a, fstext::kPathRoom) != FS_OK ||
        ToWide(newPath, b, fstext::kPathRoom) != FS_OK)
        return FS_ERR_TEXT;
    return MoveFile(a, b);
}

int32_t CFileSystem::MoveFile(const char16_t* oldPath, const char16_t* newPath) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    char16_t a[fstext::kPathRoom], b[fstext::kPathRoom], rel[fstext::kPathRoom], rel2[fstext::kPathRoom];
    CFsMountPoint* ma = nullptr;
    CFsMountPoint* mb = nullptr;
    int32_t r = BuildOsPath(oldPath, a, fstext::kPathRoom, &ma, rel);
    if (r != FS_OK) return r;
    r = BuildOsPath(newPath, b, fstext::kPathRoom, &mb, rel2);
    if (r != FS_OK) return r;
    if (blockCache_) blockCache_->ForgetFile(ma, rel);
    if (stagingCache_) stagingCache_->ForgetFile(ma, rel);
    return MapOsError(platform::moveFile(fstext::ToHost(a), fstext::ToHost(b)));
}

int32_t CFileSystem::RenameFile(const char* path, const char* newName) {
    char16_t a[fstext::kPathRoom];
    char16_t b[fstext::kPathRoom];
    if (!path || !newName || ToWide(path, a, fstext::kPathRoom) != FS_OK ||
        ToWide(newName, b, fstext::kPathRoom) != FS_OK)
        return FS_ERR_TEXT;
    return RenameFile(a, b);
}

int32_t CFileSystem::RenameFile(const char16_t* path, const char16_t* newName) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    if (!newName || !newName[0]) return FS_ERR_INVALID_ARGUMENT;
    for (const char16_t* s = newName; *s; ++s)
        if (fstext::IsSeparator(*s) || *s == u':' || fstext::IsControl(*s)) return FS_ERR_INVALID_ARGUMENT;
    char16_t os[fstext::kPathRoom], rel[fstext::kPathRoom];
    CFsMountPoint* m = nullptr;
    const int32_t r = BuildOsPath(path, os, fstext::kPathRoom, &m, rel);
    if (r != FS_OK) return r;
    if (blockCache_) blockCache_->ForgetFile(m, rel);
    if (stagingCache_) stagingCache_->ForgetFile(m, rel);
    char16_t target[fstext::kPathRoom];
    fstext::Copy(target, fstext::kPathRoom, os);
    size_t n = fstext::Length(target);
    while (n > 0 && target[n - 1] != u'\\') --n;
    target[n] = 0;
    if (fstext::Append(target, fstext::kPathRoom, newName) != FS_OK || fstext::Length(target) > 259)
        return FS_ERR_TEXT;
    return MapOsError(platform::moveFile(fstext::ToHost(os), fstext::ToHost(target)));
}

int32_t CFileSystem::SetFileTime(const char* path, const S_FILE_DATE* created, const S_FILE_DATE* written,
                                 const S_FILE_DATE* accessed) {
    char16_t w[fstext::kPathRoom];
    if (!path || ToWide(path, w, fstext::kPathRoom) != FS_OK) return FS_ERR_TEXT;
    return SetFileTime(w, created, written, accessed);
}

int32_t CFileSystem::SetFileTime(const char16_t* path, const S_FILE_DATE* created, const S_FILE_DATE* written,
                                 const S_FILE_DATE* accessed) {
    if (!lock_) return FS_ERR_NOT_RUNNING;
    Guard g(lock_->m);
    if (state_ != 1) return FS_ERR_NOT_RUNNING;
    char16_t os[fstext::kPathRoom];
    CFsMountPoint* m = nullptr;
    const int32_t r = ResolveOsPath(path, os, fstext::kPathRoom, &m);
    if (r != FS_OK) return r;
    platform::FileTime c = created ? FromFileDate(*created) : 0;
    platform::FileTime w = written ? FromFileDate(*written) : 0;
    platform::FileTime a = accessed ? FromFileDate(*accessed) : 0;
    return MapOsError(platform::setFileTimes(fstext::ToHost(os), created ? &c : nullptr,
                                             written ? &w : nullptr, accessed ? &a : nullptr));
}

// ---------------------------------------------------------------- staging cache

int32_t CFileSystem::SetCacheFile(const char* path, uint64_t size) {
    if (!lock_ || !stagingCache_) return FS_ERR_NOT_RUNNING;
    return stagingCache_->SetCacheFile(path, size);
}

int32_t CFileSystem::DeleteCacheFile() {
    if (!lock_ || !stagingCache_) return FS_ERR_NOT_RUNNING;
    return stagingCache_->DeleteCacheFile();
}

int32_t CFileSystem::GetCachedSize(const char* path, uint64_t* bytes, bool touch) {
    if (!lock_ || !stagingCache_) return FS_ERR_NOT_RUNNING;
    char16_t w[fstext::kPathRoom], rel[fstext::kPathRoom];
    if (!path || ToWide(path, w, fstext::kPathRoom) != FS_OK) return FS_ERR_TEXT;
    CFsMountPoint* m = nullptr;
    {
        Guard g(lock_->m);
        const int32_t r = ResolvePath(w, &m, rel, fstext::kPathRoom, u'/');
        if (r != FS_OK) return r;
        if (!m) return FS_ERR_BAD_PATH;
    }
    return stagingCache_->GetCachedSize(m, rel, 0, ~uint64_t{0}, bytes, touch);
}

int32_t CFileSystem::GetCachedSize(uint64_t handle, uint64_t* bytes, bool touch) {
    if (!lock_ || !stagingCache_) return FS_ERR_NOT_RUNNING;
    CFsMountPoint* m;
    char16_t rel[fstext::kPathRoom];
    uint64_t base, size;
    {
        Guard g(lock_->m);
        CFsHandle* h = Decode(handle);
        if (!h) return FS_ERR_INVALID_HANDLE;
        if (h->kind != FS_HANDLE_FILE) return FS_ERR_WRONG_KIND;
        m = h->mount;
        fstext::Copy(rel, fstext::kPathRoom, h->entry->path);
        base = h->viewBase;
        size = h->size;
    }
    return stagingCache_->GetCachedSize(m, rel, base, size, bytes, touch);
}

// ---------------------------------------------------------------- test controls

bool CFileSystem::RunDevicePassForTest(uint32_t device) {
    if (device > 2 || !devices_[device]) return false;
    return devices_[device]->Pass();
}

void CFileSystem::SetStepObserverForTest(StepObserver observer, void* context) {
    Guard g(lock_->m);
    observer_ = observer;
    observerContext_ = context;
}

}  // namespace vexa
