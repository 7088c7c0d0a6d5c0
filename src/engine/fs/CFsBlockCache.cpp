#include "engine/fs/CFsBlockCache.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/fs/FsRecords.h"
#include "engine/fs/FsText.h"

namespace vexa {

namespace {
uint64_t FsBlockCacheAlignUp(uint64_t v, uint64_t a) { return (v + a - 1) & ~(a - 1); }
}  // namespace

struct CFsBlockCache::Entry {
    uint8_t* data = nullptr;
    uint32_t length = 0;  // valid bytes
    uint64_t offset = 0;  // file offset of the first valid byte
    int32_t uses = 0;
    char16_t path[fstext::kPathRoom] = {};
    uint32_t hash = 0;
    Entry* prev = nullptr;
    Entry* next = nullptr;
    bool used = false;
};

uint64_t CFsBlockCache::RequiredMemory(uint32_t configuredBytes) {
    return FsBlockCacheAlignUp(configuredBytes, 64) + FsBlockCacheAlignUp(sizeof(CFsBlockCache), 64) + 64;
}

CFsBlockCache* CFsBlockCache::Create(void* memory, uint64_t memoryBytes, uint32_t configuredBytes) {
    const uintptr_t start = FsBlockCacheAlignUp(reinterpret_cast<uintptr_t>(memory), 64);
    const uint64_t head = FsBlockCacheAlignUp(sizeof(CFsBlockCache), 64);
    const uint64_t used = (start - reinterpret_cast<uintptr_t>(memory)) + head;
    if (memoryBytes <= used) return nullptr;
    const uint64_t avail = std::min<uint64_t>(FsBlockCacheAlignUp(configuredBytes, 64), memoryBytes - used);
    const uint32_t block = static_cast<uint32_t>(FsBlockCacheAlignUp(kBlockSize, 64));
    uint64_t count = avail / (block + sizeof(Entry));
    while (count > 0 && FsBlockCacheAlignUp(count * sizeof(Entry), 64) + count * block > avail) --count;
    if (count == 0) return nullptr;
    auto* c = new (reinterpret_cast<void*>(start)) CFsBlockCache();
    uint8_t* p = reinterpret_cast<uint8_t*>(start) + head;
    c->entries_ = reinterpret_cast<Entry*>(p);
    c->data_ = p + FsBlockCacheAlignUp(count * sizeof(Entry), 64);
    c->blockSize_ = block;
    c->count_ = static_cast<uint32_t>(count);
    c->scanDepth_ = std::clamp<int32_t>(static_cast<int32_t>(count / 5), 1, 128);
    for (uint32_t i = 0; i < c->count_; ++i) {
        Entry* e = new (&c->entries_[i]) Entry();
        e->data = c->data_ + static_cast<uint64_t>(i) * block;
        e->next = c->free_;
        c->free_ = e;
    }
    c->enabled_ = true;
    return c;
}

bool CFsBlockCache::Enabled() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    return enabled_;
}

void CFsBlockCache::Stop() {
    std::lock_guard<std::recursive_mutex> g(lock_);
    enabled_ = false;
}

void CFsBlockCache::Unlink(Entry* e) {
    if (e->prev)
        e->prev->next = e->next;
    else if (head_ == e)
        head_ = e->next;
    if (e->next)
        e->next->prev = e->prev;
    else if (tail_ == e)
        tail_ = e->prev;
    e->prev = e->next = nullptr;
}

void CFsBlockCache::PushFront(Entry* e) {
    e->prev = nullptr;
    e->next = head_;
    if (head_) head_->prev = e;
    head_ = e;
    if (!tail_) tail_ = e;
}

void CFsBlockCache::Free(Entry* e) {
    Unlink(e);
    e->used = false;
    e->length = 0;
    e->uses = 0;
    e->path[0] = 0;
    e->next = free_;
    free_ = e;
}

CFsBlockCache::Entry* CFsBlockCache::Take() {
    if (free_) {
        Entry* e = free_;
        free_ = e->next;
        e->next = nullptr;
        return e;
    }
    Entry* victim = nullptr;
    int32_t scanned = 0;
    for (Entry* e = tail_; e && scanned < scanDepth_; e = e->prev, ++scanned) {
        --e->uses;
        if (!victim || e->uses < victim->uses) victim = e;
    }
    if (victim) Unlink(victim);
    return victim;
}

uint64_t CFsBlockCache::Lookup(const char16_t* path, uint64_t offset, void* destination, uint64_t size) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!enabled_) return 0;
    const uint32_t hash = fstext::PathHash(path);
    auto* out = static_cast<uint8_t*>(destination);
    uint64_t copied = 0;
    while (size > 0) {
        Entry* hit = nullptr;
        for (Entry* e = head_; e; e = e->next) {
            if (e->hash == hash && offset >= e->offset && offset < e->offset + e->length &&
                fstext::Length(e->path) == fstext::Length(path) &&
                std::equal(path, path + fstext::Length(path), e->path)) {
                hit = e;
                break;
            }
        }
        if (!hit) break;
        Unlink(hit);
        PushFront(hit);
        ++hit->uses;
        const uint64_t n = std::min(size, hit->offset + hit->length - offset);
        std::memcpy(out, hit->data + (offset % blockSize_), n);
        out += n;
        offset += n;
        size -= n;
        copied += n;
    }
    return copied;
}

void CFsBlockCache::Store(const char16_t* path, uint64_t offset, const void* source, uint64_t size,
                          bool write) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    if (!enabled_) return;
    const uint32_t hash = fstext::PathHash(path);
    const auto* src = static_cast<const uint8_t*>(source);
    while (size > 0) {
        const uint64_t blockEnd = (offset / blockSize_ + 1) * blockSize_;
        const uint64_t n = std::min(size, blockEnd - offset);
        StorePiece(path, hash, offset, src, n, write);
        offset += n;
        src += n;
        size -= n;
    }
}

void CFsBlockCache::StorePiece(const char16_t* path, uint32_t hash, uint64_t offset, const uint8_t* src,
                               uint64_t size, bool write) {
    const uint64_t region = offset / blockSize_;
    const uint64_t end = offset + size;
    const size_t pathLen = fstext::Length(path);
    auto samePath = [&](const Entry* e) {
        return e->hash == hash && fstext::Length(e->path) == pathLen &&
               std::equal(path, path + pathLen, e->path);
    };
    Entry* found = nullptr;
    for (Entry* e = head_; e; e = e->next) {
        if (samePath(e) && e->offset / blockSize_ == region && offset <= e->offset + e->length &&
            e->offset <= end) {
            found = e;
            break;
        }
    }
    if (found) {
        uint64_t vs = found->offset;
        uint64_t ve = found->offset + found->length;
        if (write) {
            std::memcpy(found->data + (offset % blockSize_), src, size);
        } else {
            if (offset < vs) std::memcpy(found->data + (offset % blockSize_), src, vs - offset);
            if (end > ve) std::memcpy(found->data + (ve % blockSize_), src + (ve - offset), end - ve);
        }
        vs = std::min(vs, offset);
        ve = std::max(ve, end);
        // Other entries of the region that now touch this one fold into it.
        for (Entry* e = head_; e;) {
            Entry* next = e->next;
            if (e != found && samePath(e) && e->offset / blockSize_ == region && e->offset <= ve &&
                vs <= e->offset + e->length) {
                const uint64_t os = e->offset, oe = e->offset + e->length;
                if (os < vs)
                    std::memcpy(found->data + (os % blockSize_), e->data + (os % blockSize_), vs - os);
                if (oe > ve)
                    std::memcpy(found->data + (ve % blockSize_), e->data + (ve % blockSize_), oe - ve);
                vs = std::min(vs, os);
                ve = std::max(ve, oe);
                found->uses = std::max(found->uses, e->uses);
                Free(e);
            }
            e = next;
        }
        found->offset = vs;
        found->length = static_cast<uint32_t>(ve - vs);
        Unlink(found);
    } else {
        found = Take();
        if (!found) return;
        found->used = true;
        found->offset = offset;
        found->length = static_cast<uint32_t>(size);
        fstext::Copy(found->path, fstext::kPathRoom, path);
        found->hash = hash;
        std::memcpy(found->data + (offset % blockSize_), src, size);
        found->uses = 1;
    }
    PushFront(found);
    ++found->uses;
}

void CFsBlockCache::ForgetFile(const char16_t* path) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    const uint32_t hash = fstext::PathHash(path);
    const size_t n = fstext::Length(path);
    for (Entry* e = head_; e;) {
        Entry* next = e->next;
        if (e->hash == hash && fstext::Length(e->path) == n && std::equal(path, path + n, e->path)) Free(e);
        e = next;
    }
}

void CFsBlockCache::ForgetFile(const CFsMountPoint* mount, const char16_t* relative) {
    char16_t key[fstext::kPathRoom];
    if (fstext::Copy(key, fstext::kPathRoom, mount->folder) != FS_OK ||
        fstext::Append(key, fstext::kPathRoom, relative) != FS_OK)
        return;
    const size_t start = fstext::Length(mount->folder);
    for (size_t i = start; key[i]; ++i)
        if (key[i] == u'\\') key[i] = u'/';
    ForgetFile(key);
}

void CFsBlockCache::ForgetFolder(const char16_t* folder) {
    std::lock_guard<std::recursive_mutex> g(lock_);
    const size_t n = fstext::Length(folder);
    for (Entry* e = head_; e;) {
        Entry* next = e->next;
        if (fstext::Length(e->path) > n && std::equal(folder, folder + n, e->path) && e->path[n] == u'/')
            Free(e);
        e = next;
    }
}

}  // namespace vexa
