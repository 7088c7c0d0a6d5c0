#pragma once
// The container family of the screen-layout engine. Every container
// allocates through a memory handle (never the global heap) and shares one
// operation order across all element types: arrays, stacks and queues,
// pooled lists. Plain elements are copied bytewise; composite elements (that
// hold arrays themselves) are copied and destroyed member by member through
// their own constructors.
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/screenlayout/LayoutHeap.h"

namespace vexa::scl {

enum ContainerKind : std::uint32_t { kKindArray = 0, kKindStackOrQueue = 1, kKindPooledList = 3 };

class IContainer {
public:
    virtual ~IContainer() = default;
    // Address of element i (arrays: unchecked).
    virtual void* ElementAt(std::uint32_t i) = 0;
    virtual const void* ElementAt(std::uint32_t i) const = 0;
    virtual std::uint32_t GetCount() const = 0;
    virtual std::uint64_t GetCapacity() const = 0;
    virtual std::uint32_t GetKind() const = 0;
    virtual bool IsEmpty() const = 0;
    virtual std::uint64_t GetCapacityBytes() const = 0;
    virtual void Clear() = 0;
    virtual void Release() = 0;
    virtual void Swap(std::uint32_t i, std::uint32_t j) = 0;
    virtual void ReserveMore(std::uint64_t n) = 0;
    virtual void Reserve(std::uint64_t n) = 0;
};

// Storage modes of an array.
enum ArrayStorage : std::int32_t { kStorageNone = -1, kStorageOwned = 0, kStorageFixed = 1 };

template <class T>
class CArray : public IContainer {
public:
    static constexpr bool kComposite = !std::is_trivially_copyable_v<T>;
    // Growth of an owned array that runs out of room.
    static constexpr std::uint64_t kGrowth = 10;

    CArray() = default;
    CArray(const CArray& other) : memory_(other.memory_) { CopyElements(other); }
    CArray& operator=(const CArray& other) {
        if (this == &other) return *this;
        Release();
        memory_ = other.memory_;
        CopyElements(other);
        return *this;
    }
    ~CArray() override { Release(); }

    void SetHeap(CHeap* heap) { memory_.SetHeap(heap); }
    CMemoryHandle& memory() { return memory_; }
    // Lends a buffer of `capacity` elements that is never freed or grown.
    void SetFixedBuffer(T* buffer, std::uint64_t capacity) {
        Release();
        data_ = buffer;
        capacity_ = capacity;
        count_ = 0;
        storage_ = kStorageFixed;
    }

    void* ElementAt(std::uint32_t i) override { return data_ + i; }
    const void* ElementAt(std::uint32_t i) const override { return data_ + i; }
    T* At(std::uint32_t i) { return data_ + i; }
    const T* At(std::uint32_t i) const { return data_ + i; }
    T& operator[](std::uint32_t i) { return data_[i]; }
    const T& operator[](std::uint32_t i) const { return data_[i]; }
    std::uint32_t GetCount() const override { return std::uint32_t(count_); }
    std::uint64_t GetCapacity() const override { return capacity_; }
    std::uint32_t GetKind() const override { return kKindArray; }
    bool IsEmpty() const override { return count_ == 0; }
    std::uint64_t GetCapacityBytes() const override { return GetCapacity() * sizeof(T); }
    void Clear() override { count_ = 0; }
    void Release() override {
        if (data_ && storage_ != kStorageNone) {
            DestroyElements(0, count_);
            if (storage_ == kStorageOwned) memory_.Free(data_);
        }
        data_ = nullptr;
        count_ = capacity_ = 0;
        storage_ = kStorageNone;
    }
    void Add(const T& value) {
        if (storage_ == kStorageNone) return;
        if (storage_ == kStorageFixed) {
            if (count_ < capacity_) Construct(count_++, value);
            return;
        }
        if (count_ >= capacity_) ReserveMore(kGrowth);
        const std::int32_t shortfall = std::int32_t(std::uint32_t(count_ - capacity_ + 1));
        if (shortfall > 0 && !Regrow(capacity_ + ((std::uint64_t(shortfall) + 63) & ~std::uint64_t(63)))) return;
        Construct(count_++, value);
    }
    void Swap(std::uint32_t i, std::uint32_t j) override {
        if (i == 0xFFFFFFFFu || j == 0xFFFFFFFFu || i >= count_ || j >= count_) return;
        if constexpr (kComposite) {
            using std::swap;
            swap(data_[i], data_[j]);
        } else {
            T t;
            std::memcpy(&t, data_ + i, sizeof(T));
            std::memcpy(data_ + i, data_ + j, sizeof(T));
            std::memcpy(data_ + j, &t, sizeof(T));
        }
    }
    void ReserveMore(std::uint64_t n) override {
        if (storage_ == kStorageFixed) return;
        if (capacity_ + n > capacity_ && !Regrow(capacity_ + n)) return;
        storage_ = kStorageOwned;
    }
    void Reserve(std::uint64_t n) override {
        if (storage_ == kStorageFixed) return;
        if (capacity_ < n && !Regrow(n)) return;
        storage_ = kStorageOwned;
    }
    // The last element (a default element when empty; nothing changes).
    T PopBack() {
        if (count_ == 0) return T();
        T value(data_[count_ - 1]);
        --count_;
        DestroyElements(count_, count_ + 1);
        return value;
    }
    // Sets the count only; the caller keeps it within the capacity.
    void SetCount(std::uint64_t n) { count_ = n; }
    // Takes the source's elements; false (unchanged) when the buffer cannot
    // grow.
    bool Assign(const CArray& source) {
        if (source.count_ != count_) {
            if (capacity_ < source.count_) {
                if (storage_ == kStorageFixed || !Regrow(source.count_)) return false;
                storage_ = kStorageOwned;
            }
            DestroyElements(0, count_);
            count_ = 0;
            for (std::uint64_t i = 0; i < source.count_; ++i) Construct(i, source.data_[i]);
            count_ = source.count_;
            return true;
        }
        for (std::uint64_t i = 0; i < count_; ++i) data_[i] = source.data_[i];
        return true;
    }
    std::int32_t storage() const { return storage_; }
    T* data() { return data_; }
    const T* data() const { return data_; }

private:
    void Construct(std::uint64_t i, const T& value) {
        if constexpr (kComposite)
            new (data_ + i) T(value);
        else
            std::memcpy(static_cast<void*>(data_ + i), &value, sizeof(T));
    }
    void DestroyElements(std::uint64_t from, std::uint64_t to) {
        if constexpr (kComposite)
            for (std::uint64_t i = from; i < to; ++i) data_[i].~T();
    }
    // A buffer of n elements with the old contents; composite elements are
    // moved member by member, never bytewise.
    bool Regrow(std::uint64_t n) {
        if (n > (~std::uint64_t(0)) / sizeof(T)) return false;
        if constexpr (kComposite) {
            T* fresh = static_cast<T*>(memory_.Reallocate(nullptr, n * sizeof(T)));
            if (!fresh) return false;
            for (std::uint64_t i = 0; i < count_; ++i) {
                new (fresh + i) T(std::move(data_[i]));
                data_[i].~T();
            }
            if (data_ && storage_ == kStorageOwned) memory_.Free(data_);
            data_ = fresh;
        } else {
            T* fresh = static_cast<T*>(
                memory_.Reallocate(storage_ == kStorageOwned ? data_ : nullptr, n * sizeof(T)));
            if (!fresh) return false;
            data_ = fresh;
        }
        capacity_ = n;
        return true;
    }
    void CopyElements(const CArray& other) {
        storage_ = other.storage_;
        if (!other.count_) {
            if (storage_ == kStorageFixed) storage_ = kStorageNone;
            return;
        }
        data_ = static_cast<T*>(memory_.Reallocate(nullptr, other.count_ * sizeof(T)));
        if (!data_) {
            storage_ = kStorageNone;
            return;
        }
        for (std::uint64_t i = 0; i < other.count_; ++i) Construct(i, other.data_[i]);
        count_ = capacity_ = other.count_;
        // A copy owns its buffer even when the source's was lent.
        storage_ = kStorageOwned;
    }

    CMemoryHandle memory_;
    std::uint64_t count_ = 0;
    std::uint64_t capacity_ = 0;
    T* data_ = nullptr;
    std::int32_t storage_ = kStorageNone;
};

}  // namespace vexa::scl
