#include "engine/fs/CFsStagingCache.h"

#include <time.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/fs/FsRecords.h"
#include "engine/fs/FsText.h"

namespace vexa {

namespace {
uint64_t FsStagingCacheAlignUp(uint64_t v, uint64_t a) { return (v + a - 1) & ~(a - 1); }
enum : uint32_t { kSpare = 0, kFreeRange = 1, kCached = 2 };
}  // namespace

struct CFsStagingCache::Entry {
    uint32_t state = kSpare;
    int64_t firstBlock = 0;
    int64_t blockCount = 0;
    char16_t path[fstext::kPathRoom] = {};
    uint32_t hash = 0;
    uint64_t base = 0;
    uint64_t size = 0;
    uint64_t valid = 0;
    uint8_t view = 0;
    uint64_t lastUse = 0;
};

uint64_t CFsStagingCache::RequiredMemory(uint32_t entryCount) {
    return FsStagingCacheAlignUp(sizeof(CFsStagingCache), 64) + FsStagingCacheAlignUp(uint64_t{entryCount} * sizeof(Entry), 64) + 64;
}

CFsStagingCache* CFsStagingCache::Create(void* memory, CFileSystem* owner, uint32_t entryCount) {
    const uintptr_t start = FsStagingCacheAlignUp(reinterpret_cast<uintptr_t>(memory), 64);
    auto* c = new (reinterpret_cast<void*>(start)) CFsStagingCache();
    c->owner_ = owner;
    c->entries_ = reinterpret_cast<Entry*>(start + FsStagingCacheAlignUp(sizeof(CFsStagingCache), 64));
    c->entryCount_ = entryCount;
    for (uint32_t i = 0; i < entryCount; ++i) new (&c->entries_[i]) Entry();
    c->enabled_ = true;
    return c;
}

void CFsStagingCache::Stop() {
    {
        std::lock_guard<std::recursive_mutex> g(lock_);
        enabled_ = false;
    }
    for (uint32_t i = 0; i < entryCount_; ++i) entries_[i].~Entry();
    entryCount_ = 0;
}

bool CFsStagingCache::Key(const CFsMountPoint* mount, const char16_t* relative, char16_t* key) {
    if (fstext::Copy(key, fstext::kPathRoom, mount->name) != FS_OK ||
        fstext::Append(key, fstext::kPathRoom, relative) != FS_OK)
        return false;
    for (char16_t* s = key; *s; ++s)
        if (*s == u'\\') *s = u'/';
    return true;
}

CFsStagingCache::Entry* CFsStagingCache::Find(const char16_t* key, uint64_t base, bool view) {
    const uint32_t hash = fstext::PathHash(key);
    for (uint32_t i = 0; i < entryCount_; ++i) {
        Entry& e = entries_[i];
        if (e.state == kCached && e.hash == hash && e.base == base && (e.view != 0) == view &&
            fstext::Length(e.path) == fstext::Length(key) &&
            std::equal(key, key + fstext::Length(key), e.path))
            return &e;
    }
    return nullptr;
}

CFsStagingCache::Entry* CFsStagingCache::Spare() {
    for (uint32_t i = 0; i < entryCount_; ++i)
        if (entries_[i].state == kSpare) return &entries_[i];
    return nullptr;
}

// Returns the entry's blocks to the free ranges, merged with their neighbours.
void CFsStagingCache::Release(Entry* e) {
    e->state = kFreeRange;
    e->path[0] = 0;
    e->valid = e->size = e->base = 0;
    bool merged = true;
    while (merged) {
        merged = false;
        for (uint32_t i = 0; i < entryCount_; ++i) {
            Entry& r = entries_[i];
            if (&r == e || r.state != kFreeRange) continue;
            if (r.firstBlock + r.blockCount == e->firstBlock) {
                e->firstBlock = r.firstBlock;
                e->blockCount += r.blockCount;
            } else if (e->firstBlock + e->blockCount == r.firstBlock) {
                e->blockCount += r.blockCount;
            } else {
                continue;
            }
            r.state = kSpare;
            merged = true;
        }
    }
}

CFsStagingCache::Entry* CFsStagingCache::Allocate(uint64_t blocks) {
    for (;;) {
        Entry* best = nullptr;
        for (uint32_t i = 0; i < entryCount_; ++i) {
            Entry& r = entries_[i];
            if (r.state == kFreeRange && static_cast<uint64_t>(r.blockCount) >= blocks &&
                (!best || r.firstBlock < best->firstBlock))
                best = &r;
        }
        if (best) {
            if (static_cast<uint64_t>(best->blockCount) > blocks) {
                Entry* rest = Spare();
                if (rest) {
                    rest->state = kFreeRange;
                    rest->firstBlock = best->firstBlock + static_cast<int64_t>(blocks);
                    rest->blockCount = best->blockCount - static_cast<int64_t>(blocks);
                    best->blockCount = static_cast<int64_t>(blocks);
                }
            }
            return best;
        }
        Entry* lru = nullptr;
        for (uint32_t i = 0; i < entryCount_; ++i) {
            Entry& c = entries_[i];
            if (c.state == kCached && (!lru || c.lastUse < lru->lastUse)) lru = &c;
        }
        if (!lru) return nullptr;
        Release(lru);
    }
}

int32_t CFsStagingCache::SetCacheFile(const char* path, uint64_t size) {
    {
        std::lock_guard<std::recursive_mutex> g(lock_);
        if (!enabled_) return FS_ERR_NOT_RUNNING;
        if (cacheHandle_ != 0) return FS_ERR_HANDLE_HELD;
        if (size / kBlockSize < 1) return FS_ERR_INVALID_ARGUMENT;
    }
    uint64_t h = 0;
    const int32_t r = owner_->Open(path, FS_MODE_READ | FS_MODE_WRITE | FS_MODE_CREATE, 2, &h);
    if (r != FS_OK) return r;
    // Reads hold the file system's lock while they ask the cache, so the
    // record is looked up before the cache's lock is taken, never inside it.
    CFsHandle* record;
    CFsDevice* device;
    {
        std::lock_guard<std::recursive_mutex> fg(owner_->lock_->m);
        record = owner_->Decode(h);
        device = record ? record->device : nullptr;
    }
    bool held;
    {
        std::lock_guard<std::recursive_mutex> g(lock_);
        Entry* range = cacheHandle_ == 0 ? Spare() : nullptr;
        if (range) {
            cacheHandle_ = h;
            cacheRecord_ = record;
            cacheDevice_ = device;
            blockCount_ = size / kBlockSize;
            range->state = kFreeRange;
            range->firstBlock = 0;
            range->blockCount = static_cast<int64_t>(blockCount_);
            return FS_OK;
        }
        held = cacheHandle_ != 0;  // another caller set a file meanwhile
    }
    owner_->ForceClose(h);
    return held ? FS_ERR_HANDLE_HELD : FS_ERR_NO_FREE_HANDLE;
}

int32_t CFsStagingCache::DeleteCacheFile() {
    uint64_t h;
    for (;;) {
        {
            std::lock_guard<std::recursive_mutex> g(lock_);
            if (!enabled_) return FS_ERR_NOT_RUNNING;
            if (cacheHandle_ == 0) return FS_ERR_NOT_OPEN;
            if (!directRead_) {
                for (uint32_t i = 0; i < entryCount_; ++i) entries_[i].state = kSpare;
                h = cacheHandle_;
                cacheHandle_ = 0;
                cacheDevice_ = nullptr;
                cacheRecord_ = nullptr;
                blockCount_ = 0;
                break;
            }
        }
        struct timespec ts {
            0, 20000000
        };
        nanosleep(&ts, nullptr);
    }
    S_FILE_INFO info;
    const bool named = owner_->GetOpenFileInfo(h, &info) == FS_OK;
    owner_->ForceClose(h);
    return named ? owner_->DeleteFile(info.name) : FS_OK;
}

int32_t CFsStagingCache::GetCachedSize(const CFsMountPoint* mount, const char16_t* relative, uint64_t base,
                                       uint64_t size, uint64_t* bytes, bool touch) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!enabled_) return FS_ERR_NOT_RUNNING;
    if (bytes) *bytes = 0;
    char16_t key[fstext::kPathRoom];
    if (!Key(mount, relative, key)) return FS_ERR_TEXT;
    if (mount->device == cacheDevice_) return FS_OK;
    Entry* e = Find(key, base, base != 0);
    if (!e || (size != ~uint64_t{0} && e->size != size)) return FS_OK;
    if (bytes) *bytes = e->valid;
    if (touch) e->lastUse = ++clock_;
    return FS_OK;
}

void CFsStagingCache::ForgetFile(const CFsMountPoint* mount, const char16_t* relative) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    char16_t key[fstext::kPathRoom];
    if (!Key(mount, relative, key)) return;
    const size_t n = fstext::Length(key);
    for (uint32_t i = 0; i < entryCount_; ++i) {
        Entry& e = entries_[i];
        if (e.state == kCached && fstext::Length(e.path) == n && std::equal(key, key + n, e.path))
            Release(&e);
    }
}

void CFsStagingCache::ForgetMount(const char16_t* mountName) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    const size_t n = fstext::Length(mountName);
    for (uint32_t i = 0; i < entryCount_; ++i) {
        Entry& e = entries_[i];
        if (e.state == kCached && fstext::Length(e.path) >= n && std::equal(mountName, mountName + n, e.path))
            Release(&e);
    }
}

void CFsStagingCache::StoreAfterTransfer(CFsHandle* h, uint64_t offset, const uint8_t* data, uint64_t length,
                                         bool write) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!enabled_ || cacheHandle_ == 0 || h->kind != FS_HANDLE_FILE || !h->mount ||
        h->mount->device == cacheDevice_)
        return;
    char16_t key[fstext::kPathRoom];
    if (!Key(h->mount, h->entry->path, key)) return;
    const uint64_t size = write ? std::max(h->size, offset + length) : h->size;
    if (size == 0) return;
    Entry* e = Find(key, h->viewBase, h->view != 0);
    uint64_t skip = 0;
    if (e) {
        if (e->valid < offset) return;  // a gap would remain
        if (write) {
            e->valid = offset;
        } else {
            if (e->valid >= offset + length) return;
            skip = e->valid - offset;
        }
    } else {
        if (offset != 0) return;
        const uint64_t blocks = (size + kBlockSize - 1) / kBlockSize;
        e = Allocate(blocks);
        if (!e) return;
        e->state = kCached;
        fstext::Copy(e->path, fstext::kPathRoom, key);
        e->hash = fstext::PathHash(key);
        e->base = h->viewBase;
        e->size = size;
        e->valid = 0;
        e->view = h->view;
    }
    e->lastUse = ++clock_;
    const uint64_t capacity = static_cast<uint64_t>(e->blockCount) * kBlockSize;
    const uint64_t at = e->valid;
    uint64_t n = length - skip;
    if (at >= capacity) return;
    n = std::min(n, capacity - at);
    CFsHandle* cache = cacheRecord_;
    if (!cache) return;
    CFsFileEntry* ce = cache->entry;
    std::lock_guard<std::recursive_mutex> eg(ce->lock.m);
    uint64_t done = 0;
    if (!ce->os.isOpen() || ce->os.write(static_cast<uint64_t>(e->firstBlock) * kBlockSize + at, data + skip,
                                         n, &done) != platform::FileError::None)
        return;  // a failed copy leaves the valid bytes as they were
    e->valid = at + done;
}

CFsDevice* CFsStagingCache::ServeRead(CFsHandle* h) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!enabled_ || cacheHandle_ == 0 || h->mount->device == cacheDevice_) return nullptr;
    char16_t key[fstext::kPathRoom];
    if (!Key(h->mount, h->entry->path, key)) return nullptr;
    Entry* e = Find(key, h->viewBase, h->view != 0);
    if (!e || e->size != h->size || e->valid <= h->offset) return nullptr;
    return cacheDevice_;
}

int64_t CFsStagingCache::ReadStep(CFsHandle* h, uint64_t chunk) {
    CFsHandle* cache;
    uint64_t at, n;
    {
        std::lock_guard<std::recursive_mutex> g(lock_);
        if (!enabled_ || cacheHandle_ == 0) return 0;
        char16_t key[fstext::kPathRoom];
        if (!Key(h->mount, h->entry->path, key)) return 0;
        Entry* e = Find(key, h->viewBase, h->view != 0);
        if (!e || e->valid <= h->offset) return 0;
        n = std::min({chunk, e->valid - h->offset, h->left});
        at = static_cast<uint64_t>(e->firstBlock) * kBlockSize + h->offset;
        e->lastUse = ++clock_;
        cache = cacheRecord_;
        if (!cache) return 0;
        directRead_ = true;
    }
    CFsFileEntry* ce = cache->entry;
    uint64_t done = 0;
    platform::FileError err;
    {
        std::lock_guard<std::recursive_mutex> eg(ce->lock.m);
        err = ce->os.isOpen() ? ce->os.read(at, h->buffer, n, &done) : platform::FileError::Other;
    }
    std::lock_guard<std::recursive_mutex> g(lock_);
    directRead_ = false;
    if (err != platform::FileError::None) return MapOsError(err);
    if (done < n) return FS_ERR_SHORT_TRANSFER;
    return static_cast<int64_t>(n);
}

}  // namespace vexa
