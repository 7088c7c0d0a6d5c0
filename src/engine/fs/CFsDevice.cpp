#include <algorithm>
#include <cstring>

#include "engine/fs/CFsBlockCache.h"
#include "engine/fs/CFsStagingCache.h"
#include "engine/fs/FsRecords.h"

namespace vexa {

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

const char* const kThreadNames[3] = {"VexaFsThread_Disc", "VexaFsThread_Hdd", "VexaFsThread_Nw"};

uint32_t FsDeviceDriveKindOf(uint32_t device) {
    return device == 0 ? FS_DRIVE_OPTICAL : device == 1 ? FS_DRIVE_LOCAL : FS_DRIVE_NETWORK;
}

// The host path of a file: mount folder followed by its path, "\" separators.
bool HostPath(const CFsMountPoint* m, const char16_t* path, std::string* out) {
    char16_t buf[fstext::kPathRoom];
    if (fstext::Copy(buf, fstext::kPathRoom, m->folder) != FS_OK ||
        fstext::Append(buf, fstext::kPathRoom, path) != FS_OK)
        return false;
    for (char16_t* s = buf; *s; ++s)
        if (*s == u'/') *s = u'\\';
    *out = fstext::ToHost(buf);
    return !out->empty();
}

// The block cache's key: mount folder followed by the path as stored.
bool CacheKey(const CFsMountPoint* m, const char16_t* path, char16_t* out) {
    return fstext::Copy(out, fstext::kPathRoom, m->folder) == FS_OK &&
           fstext::Append(out, fstext::kPathRoom, path) == FS_OK;
}

}  // namespace

CFsDevice::CFsDevice(CFileSystem* owner_, uint32_t index_) : owner(owner_), index(index_) {
    ownMount.index = -1;
    ownMount.device = this;
}

const char* CFsDevice::Name() const { return kThreadNames[index]; }

int32_t CFsDevice::Start(int32_t priority, uint32_t stackSize, bool manual) {
    std::lock_guard<std::mutex> g(lock_);
    if (running.load()) return FS_ERR_ALREADY_RUNNING;
    if (index == 0) {
        firstReadChunk = 0x20000;
        nextReadChunk = 0x40000;
        firstWriteChunk = nextWriteChunk = 0;
        readBurst = 30;
        writeBurst = 0;
    } else {
        firstReadChunk = nextReadChunk = firstWriteChunk = nextWriteChunk = 0x80000;
        readBurst = writeBurst = 10;
    }
    requestedPriority = priority;
    manual_ = manual;
    lastServed = 0;
    burstCount = 0;
    lastPosition = 0;
    running = 1;
    if (manual) return FS_OK;
    if (!thread_.start(
            [this] {
                Loop();
                return 0u;
            },
            kThreadNames[index], stackSize)) {
        running = 0;
        return FS_ERR_THREAD;
    }
    thread_.setPriority(priority);
    return FS_OK;
}

int32_t CFsDevice::Stop() {
    {
        std::lock_guard<std::mutex> g(lock_);
        if (!running.load()) return FS_OK;
        if (!QueuesEmpty()) return FS_ERR_BUSY;
        running = 0;
    }
    work_.Set();
    if (!manual_) thread_.join();
    return FS_OK;
}

void CFsDevice::ForceStop() {
    CFsHandle* abandoned[64];
    for (;;) {
        int n = 0;
        {
            std::lock_guard<std::mutex> g(lock_);
            for (int32_t q = 0; q < 8 && n < 64; ++q) {
                while (head_[q] && n < 64) {
                    abandoned[n++] = head_[q];
                    Unlink(head_[q]);
                }
            }
        }
        if (n == 0) break;
        for (int i = 0; i < n; ++i) Complete(abandoned[i], FS_ERR_UNUSABLE, FS_STATE_CANCEL);
    }
    {
        std::lock_guard<std::mutex> g(lock_);
        if (!running.load()) return;
        running = 0;
    }
    work_.Set();
    if (!manual_) thread_.join();
}

bool CFsDevice::QueuesEmpty() const {
    for (const CFsHandle* h : head_)
        if (h) return false;
    return true;
}

bool CFsDevice::HasQueued() {
    std::lock_guard<std::mutex> g(lock_);
    return !QueuesEmpty();
}

void CFsDevice::Append(CFsHandle* h, uint32_t q) {
    h->queue = static_cast<int32_t>(q);
    h->qNext = nullptr;
    h->qPrev = tail_[q];
    if (tail_[q])
        tail_[q]->qNext = h;
    else
        head_[q] = h;
    tail_[q] = h;
}

void CFsDevice::Unlink(CFsHandle* h) {
    if (h->queue < 0) return;
    const int32_t q = h->queue;
    if (h->qPrev)
        h->qPrev->qNext = h->qNext;
    else
        head_[q] = h->qNext;
    if (h->qNext)
        h->qNext->qPrev = h->qPrev;
    else
        tail_[q] = h->qPrev;
    h->qPrev = h->qNext = nullptr;
    h->queue = -1;
}

bool CFsDevice::Queue(CFsHandle* h) {
    {
        std::lock_guard<std::mutex> g(lock_);
        const uint32_t p = h->priority.load();
        if (!running.load() || p >= 8) return false;
        Append(h, p);
    }
    work_.Set();
    return true;
}

void CFsDevice::Loop() {
    for (;;) {
        work_.Wait();
        if (!running.load()) return;
        Pass();
    }
}

bool CFsDevice::Pass() {
    std::lock_guard<std::mutex> pass(passLock_);
    CFsHandle* h = nullptr;
    {
        std::lock_guard<std::mutex> g(lock_);
        for (int32_t q = 7; q >= 0; --q) {
            for (CFsHandle* it = head_[q]; it;) {
                CFsHandle* next = it->qNext;
                const uint32_t p = it->priority.load();
                if (p != static_cast<uint32_t>(q) && p < 8) {
                    Unlink(it);
                    Append(it, p);
                }
                it = next;
            }
        }
        for (int32_t q = 7; q >= 0 && !h; --q) h = head_[q];
    }
    if (!h) return false;

    int64_t result = 0;
    bool finished = true;
    bool rotate = false;
    bool moveHome = false;
    uint32_t served;
    uint64_t stepOffset = 0;
    uint64_t stepBytes = 0;
    {
        Guard hg(h->lock.m);
        served = h->state.load();
        stepOffset = h->offset;
        switch (served) {
            case FS_STATE_OPEN:
                result = h->kind == FS_HANDLE_SEARCH   ? StepFindFirst(h)
                         : h->kind == FS_HANDLE_CUSTOM ? StepOpenCustom(h)
                                                       : StepOpen(h);
                // A read right after the open starts a fresh run with the first chunk.
                lastServed = h->value.load();
                burstCount = 0;
                lastPosition = ~uint64_t{0};
                break;
            case FS_STATE_CLOSE:
                result = StepClose(h);
                lastServed = 0;
                break;
            case FS_STATE_FLUSH:
                result = StepFlush(h);
                lastServed = 0;
                break;
            case FS_STATE_READ:
            case FS_STATE_WRITE: {
                if (h->kind == FS_HANDLE_SEARCH) {
                    result = StepFindNext(h);
                    break;
                }
                const bool write = served == FS_STATE_WRITE;
                const CFsFileEntry* e = h->entry;
                const bool custom = h->kind == FS_HANDLE_CUSTOM;
                uint64_t first = write ? firstWriteChunk : firstReadChunk;
                uint64_t next = write ? nextWriteChunk : nextReadChunk;
                uint32_t limit = write ? writeBurst : readBurst;
                if (custom) {
                    const uint64_t cf = write ? e->custom.firstWriteChunk : e->custom.firstReadChunk;
                    const uint64_t cn = write ? e->custom.nextWriteChunk : e->custom.nextReadChunk;
                    const int32_t cb = write ? e->custom.writeBurst : e->custom.readBurst;
                    if (cf) first = cf;
                    if (cn) next = cn;
                    if (cb > 0) limit = static_cast<uint32_t>(cb);
                }
                uint64_t chunk;
                if (lastServed == h->value.load() && h->position == lastPosition) {
                    chunk = next;
                    ++burstCount;
                } else {
                    chunk = first;
                    burstCount = 1;
                    lastServed = h->value.load();
                }
                if (chunk == 0) chunk = first ? first : 0x80000;
                if (custom)
                    result = StepCustomTransfer(h, chunk, write, &stepBytes);
                else
                    result = StepTransfer(h, chunk, write, &stepBytes);
                lastPosition = h->position;
                if (result > 0) {
                    finished = false;
                    if (h->stagingRead == 2) {
                        moveHome = true;
                    } else if (limit > 0 && static_cast<uint32_t>(burstCount) >= limit) {
                        rotate = true;
                    }
                }
                break;
            }
            case FS_STATE_CANCEL:
                result = FS_ERR_CANCELLED;
                break;
            default:
                result = FS_ERR_UNUSABLE;
                break;
        }
    }

    if (owner->observer_) {
        CFileSystem::StepRecord rec{h->value.load(), served, stepOffset, stepBytes};
        owner->observer_(owner->observerContext_, rec);
    }

    bool more;
    {
        std::lock_guard<std::mutex> g(lock_);
        if (finished || moveHome) {
            Unlink(h);
        } else if (rotate) {
            if (h->qNext) {
                const uint32_t q = static_cast<uint32_t>(h->queue);
                Unlink(h);
                Append(h, q);
            } else {
                burstCount = 0;
            }
        }
        more = !QueuesEmpty();
    }
    if (moveHome) {
        // The cached part is used up: the rest comes from the file's own device.
        CFsDevice* home = h->mount->device;
        {
            Guard hg(h->lock.m);
            h->stagingRead = 0;
            h->device = home;
        }
        if (!home->Queue(h)) Complete(h, FS_ERR_UNUSABLE, served);
    }
    if (finished) Complete(h, static_cast<int32_t>(result < 0 ? result : 0), served);
    if (more) work_.Set();
    return true;
}

void CFsDevice::Complete(CFsHandle* h, int32_t result, uint32_t served) {
    if (served == FS_STATE_CLOSE && result == FS_OK) {
        owner->FinishClose(h);
        return;
    }
    Guard hg(h->lock.m);
    if (h->stagingRead) {
        h->stagingRead = 0;
        h->device = h->mount->device;
    }
    if (result == FS_OK) {
        h->state = FS_STATE_IDLE;
    } else {
        h->state = FS_STATE_FAILED;
        h->buffer = nullptr;
        h->left = 0;
    }
    h->error = result;
    h->closeTarget = nullptr;
    h->complete.Set();
}

int32_t CFsDevice::StepOpen(CFsHandle* h) {
    CFsFileEntry* e = h->entry;
    std::string host;
    {
        Guard mg(h->mount->lock.m);
        if (!HostPath(h->mount, e->path, &host)) return FS_ERR_TEXT;
    }
    const uint32_t mode = h->mode;
    const uint32_t access = mode & FS_MODE_ACCESS_MASK;
    if (access == 0) return FS_ERR_INVALID_ARGUMENT;
    platform::FileCreation creation = platform::FileCreation::OpenExisting;
    bool truncated = false;
    if ((access & FS_MODE_WRITE) && (mode & FS_MODE_CREATE)) {
        if (mode & FS_MODE_KEEP) {
            creation = platform::FileCreation::OpenAlways;
        } else {
            creation = platform::FileCreation::CreateAlways;
            truncated = true;
        }
    }
    const uint32_t share = access == FS_MODE_READ ? platform::kShareRead : platform::kShareNone;
    Guard eg(e->lock.m);
    int32_t r = MapOsError(e->os.open(host, access, creation, share));
    if (r != FS_OK) return r;
    uint64_t size = 0;
    if (!truncated) {
        r = MapOsError(e->os.size(&size));
        if (r != FS_OK) {
            e->os.close();
            return r;
        }
    }
    platform::FileTimes t;
    r = MapOsError(e->os.times(&t));
    if (r != FS_OK) {
        e->os.close();
        return r;
    }
    e->created = ToFileDate(t.created);
    e->written = ToFileDate(t.written);
    e->accessed = ToFileDate(t.accessed);
    e->size = size;
    h->size = size;
    h->position = 0;
    return FS_OK;
}

int32_t CFsDevice::StepOpenCustom(CFsHandle* h) {
    CFsFileEntry* e = h->entry;
    Guard eg(e->lock.m);
    char path[fstext::kPathRoom * 3];
    if (fstext::ToNarrow(e->path, path, sizeof(path)) != FS_OK) return FS_ERR_TEXT;
    const S_FS_CUSTOM_DEVICE& c = e->custom;
    if (!c.Open || !c.Close || !c.GetSize || !c.GetTimes) return FS_ERR_INVALID_ARGUMENT;
    uint64_t ch = 0;
    int32_t r = c.Open(path, h->mode, &ch, e->user);
    if (r != 0) return r;
    uint64_t size = 0;
    r = c.GetSize(ch, &size, e->user);
    if (r == 0) r = c.GetTimes(ch, &e->created, &e->written, &e->accessed, e->user);
    if (r != 0) {
        c.Close(ch, e->user);
        return r;
    }
    e->customHandle = ch;
    e->customOpen = true;
    e->customPosition = 0;
    e->size = size;
    h->size = size;
    h->position = 0;
    return FS_OK;
}

int32_t CFsDevice::StepFindFirst(CFsHandle* h) {
    CFsFileEntry* e = h->entry;
    std::string host;
    {
        Guard mg(h->mount->lock.m);
        if (!HostPath(h->mount, e->path, &host)) return FS_ERR_TEXT;
    }
    Guard eg(e->lock.m);
    platform::FindEntry fe;
    const int32_t r = MapOsError(e->find.first(host, &fe));
    if (r != FS_OK) return r;
    if (!h->info) return FS_OK;
    S_FILE_INFO* info = h->info;
    std::memset(info, 0, sizeof(*info));
    info->kind = fe.directory ? 2 : 1;
    info->driveKind = FsDeviceDriveKindOf(index);
    info->size = fe.size;
    info->created = ToFileDate(fe.times.created);
    info->written = ToFileDate(fe.times.written);
    info->accessed = ToFileDate(fe.times.accessed);
    char16_t name[fstext::kPathRoom + fstext::kNameRoom];
    const size_t room = sizeof(name) / sizeof(name[0]);
    fstext::Copy(name, room, h->mount->name);
    fstext::Append(name, room, e->path);
    size_t n = fstext::Length(name);
    while (n > 0 && name[n - 1] != u'/') --n;
    name[n] = 0;
    char16_t found[fstext::kPathRoom];
    if (fstext::ToWide(fe.name.c_str(), found, fstext::kPathRoom) != FS_OK ||
        fstext::Append(name, room, found) != FS_OK)
        return FS_ERR_TEXT;
    return fstext::ToNarrow(name, info->name, sizeof(info->name));
}

int32_t CFsDevice::StepFindNext(CFsHandle* h) {
    CFsFileEntry* e = h->entry;
    Guard eg(e->lock.m);
    if (!e->find.isOpen()) return FS_ERR_OS_OTHER;
    platform::FindEntry fe;
    const platform::FileError err = e->find.next(&fe);
    if (err != platform::FileError::None) {
        e->find.close();
        return MapOsError(err);
    }
    if (!h->info) return FS_OK;
    S_FILE_INFO* info = h->info;
    std::memset(info, 0, sizeof(*info));
    info->kind = fe.directory ? 2 : 1;
    info->driveKind = FsDeviceDriveKindOf(index);
    info->size = fe.size;
    info->created = ToFileDate(fe.times.created);
    info->written = ToFileDate(fe.times.written);
    info->accessed = ToFileDate(fe.times.accessed);
    char16_t name[fstext::kPathRoom + fstext::kNameRoom];
    const size_t room = sizeof(name) / sizeof(name[0]);
    fstext::Copy(name, room, h->mount->name);
    fstext::Append(name, room, e->path);
    size_t n = fstext::Length(name);
    while (n > 0 && name[n - 1] != u'/') --n;
    name[n] = 0;
    char16_t found[fstext::kPathRoom];
    if (fstext::ToWide(fe.name.c_str(), found, fstext::kPathRoom) != FS_OK ||
        fstext::Append(name, room, found) != FS_OK)
        return FS_ERR_TEXT;
    return fstext::ToNarrow(name, info->name, sizeof(info->name));
}

int32_t CFsDevice::StepClose(CFsHandle* h) {
    CFsFileEntry* e = h->entry;
    int32_t r = FS_OK;
    if (e) {
        Guard eg(e->lock.m);
        if (e->users == 1) {
            switch (h->kind) {
                case FS_HANDLE_FILE:
                    r = MapOsError(e->os.close());
                    break;
                case FS_HANDLE_SEARCH:
                    e->find.close();
                    break;
                case FS_HANDLE_CUSTOM:
                    if (e->customOpen && e->custom.Close) r = e->custom.Close(e->customHandle, e->user);
                    e->customOpen = false;
                    break;
                default:
                    return FS_ERR_WRONG_KIND;
            }
        }
    }
    h->view = 0;
    h->viewBase = 0;
    return r;
}

int32_t CFsDevice::StepFlush(CFsHandle* h) {
    CFsFileEntry* e = h->entry;
    if (h->kind == FS_HANDLE_SEARCH) return FS_ERR_WRONG_KIND;
    Guard eg(e->lock.m);
    if (h->kind == FS_HANDLE_CUSTOM) {
        if (!e->customOpen) return FS_ERR_OS_OTHER;
        return e->custom.Flush ? e->custom.Flush(e->customHandle, e->user) : FS_OK;
    }
    if (!e->os.isOpen()) return FS_ERR_OS_OTHER;
    return MapOsError(e->os.flush());
}

// One chunk of a file transfer: the bytes still left, 0 when complete, or a
// negative error.
int64_t CFsDevice::StepTransfer(CFsHandle* h, uint64_t chunk, bool write, uint64_t* moved) {
    *moved = 0;
    if (h->state.load() == FS_STATE_CANCEL) return FS_ERR_CANCELLED;
    CFsFileEntry* e = h->entry;
    CFsBlockCache* block = owner->blockCache_;
    CFsStagingCache* staging = owner->stagingCache_;
    const bool useBlock = (h->mode & FS_MODE_BLOCK_CACHE) && block && block->Enabled();
    char16_t key[fstext::kPathRoom];
    bool haveKey = useBlock && CacheKey(h->mount, e->path, key);

    if (!write && h->stagingRead) {
        const int64_t got = staging ? staging->ReadStep(h, chunk) : 0;
        if (got < 0) return got;
        if (got == 0) {
            h->stagingRead = 2;  // nothing more cached: the own device continues
            return static_cast<int64_t>(h->left);
        }
        const uint64_t n = static_cast<uint64_t>(got);
        *moved = n;
        h->position += n;
        h->left -= n;
        if (h->left == 0) {
            h->buffer = nullptr;
            return 0;
        }
        h->buffer += n;
        h->offset += n;
        if (h->state.load() == FS_STATE_CANCEL) return FS_ERR_CANCELLED;
        return static_cast<int64_t>(h->left);
    }

    if (!write) {
        if (haveKey) {
            const uint64_t copied = block->Lookup(key, h->viewBase + h->offset, h->buffer, h->left);
            if (copied > 0) {
                *moved += copied;
                h->position += copied;
                h->left -= copied;
                h->offset += copied;
                h->buffer += copied;
                if (h->left == 0) {
                    h->buffer = nullptr;
                    return 0;
                }
            }
        }
        const uint64_t n = std::min(chunk, h->left);
        uint64_t got = 0;
        {
            Guard eg(e->lock.m);
            if (!e->os.isOpen()) return FS_ERR_OS_OTHER;
            const platform::FileError err = e->os.read(h->viewBase + h->offset, h->buffer, n, &got);
            if (err != platform::FileError::None) {
                e->os.close();
                return MapOsError(err);
            }
            if (got < n) {
                e->os.close();
                return FS_ERR_SHORT_TRANSFER;
            }
        }
        if (haveKey) block->Store(key, h->viewBase + h->offset, h->buffer, n, false);
        if (staging && h->mode >= FS_MODE_STAGING)
            staging->StoreAfterTransfer(h, h->offset, h->buffer, n, false);
        *moved += n;
        h->position += n;
        h->left -= n;
        if (h->left == 0) {
            h->buffer = nullptr;
            return 0;
        }
        if (h->state.load() == FS_STATE_CANCEL) return FS_ERR_CANCELLED;
        h->buffer += n;
        h->offset += n;
        return static_cast<int64_t>(h->left);
    }

    uint64_t n;
    uint64_t put = 0;
    {
        Guard eg(e->lock.m);
        if (!e->os.isOpen()) return FS_ERR_OS_OTHER;
        n = std::min(chunk, h->left);
        const platform::FileError err = e->os.write(h->viewBase + h->offset, h->buffer, n, &put);
        if (err != platform::FileError::None) {
            e->os.close();
            return MapOsError(err);
        }
        e->size = std::max(e->size, h->viewBase + h->offset + put);
    }
    *moved = put;
    h->position += put;
    h->size = std::max(h->size, h->position);
    if (put < n) {
        h->left -= put;
        h->buffer += put;
        h->offset += put;
        return FS_ERR_SHORT_TRANSFER;
    }
    if (haveKey) block->Store(key, h->viewBase + h->offset, h->buffer, n, true);
    if (staging && h->mode >= FS_MODE_STAGING) staging->StoreAfterTransfer(h, h->offset, h->buffer, n, true);
    h->left -= n;
    if (h->left == 0) {
        h->buffer = nullptr;
        return 0;
    }
    h->buffer += n;
    h->offset += n;
    if (h->state.load() == FS_STATE_CANCEL) return FS_ERR_CANCELLED;
    return static_cast<int64_t>(h->left);
}

int64_t CFsDevice::StepCustomTransfer(CFsHandle* h, uint64_t chunk, bool write, uint64_t* moved) {
    *moved = 0;
    if (h->state.load() == FS_STATE_CANCEL) return FS_ERR_CANCELLED;
    CFsFileEntry* e = h->entry;
    Guard eg(e->lock.m);
    const S_FS_CUSTOM_DEVICE& c = e->custom;
    if (!e->customOpen) return FS_ERR_OS_OTHER;
    auto forget = [&] {
        c.Close(e->customHandle, e->user);
        e->customOpen = false;
    };
    const uint64_t at = h->viewBase + h->offset;
    if (e->customPosition != at) {
        uint64_t landed = 0;
        const int32_t r =
            c.Seek ? c.Seek(e->customHandle, static_cast<int64_t>(at), 0, &landed, e->user) : FS_ERR_OS_OTHER;
        if (r != 0 || landed != at) {
            forget();
            return r != 0 ? r : FS_ERR_SHORT_TRANSFER;
        }
        e->customPosition = at;
    }
    const uint64_t n = std::min(chunk, h->left);
    uint64_t done = 0;
    if (!write) {
        const int32_t r = c.Read ? c.Read(e->customHandle, h->buffer, n, &done, e->user) : FS_ERR_OS_OTHER;
        if (r != 0) {
            forget();
            return r;
        }
        if (done < n) {
            forget();
            return FS_ERR_SHORT_TRANSFER;
        }
        e->customPosition += n;
        S_FILE_DATE accessed;
        if (c.GetTimes(e->customHandle, nullptr, nullptr, &accessed, e->user) == 0) e->accessed = accessed;
        *moved = n;
        h->position += n;
        h->left -= n;
        if (h->left == 0) {
            h->buffer = nullptr;
            return 0;
        }
        if (h->state.load() == FS_STATE_CANCEL) return FS_ERR_CANCELLED;
        h->buffer += n;
        h->offset += n;
        return static_cast<int64_t>(h->left);
    }
    const int32_t r = c.Write ? c.Write(e->customHandle, h->buffer, n, &done, e->user) : FS_ERR_OS_OTHER;
    if (r != 0) {
        forget();
        return r;
    }
    e->customPosition += done;
    e->size = std::max(e->size, at + done);
    S_FILE_DATE written, accessed;
    if (c.GetTimes(e->customHandle, nullptr, &written, &accessed, e->user) == 0) {
        e->written = written;
        e->accessed = accessed;
    }
    *moved = done;
    h->position += done;
    h->size = std::max(h->size, h->position);
    if (done < n) {
        h->left -= done;
        h->buffer += done;
        h->offset += done;
        return FS_ERR_SHORT_TRANSFER;
    }
    h->left -= n;
    if (h->left == 0) {
        h->buffer = nullptr;
        return 0;
    }
    h->buffer += n;
    h->offset += n;
    if (h->state.load() == FS_STATE_CANCEL) return FS_ERR_CANCELLED;
    return static_cast<int64_t>(h->left);
}

}  // namespace vexa
