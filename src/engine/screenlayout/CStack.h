#pragma once
// Stack and queue members of the layout container family: a buffer of
// plain records that always belongs to the container and grows on demand.
// Both append at the end; Take and Peek use the last element (stack) or the
// first (queue).
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/screenlayout/Containers.h"

namespace vexa::scl {

template <class T, bool kFirstOut>
class CSequence : public IContainer {
    static_assert(std::is_trivially_copyable_v<T>, "stack and queue elements are plain records");

public:
    CSequence() = default;
    CSequence(const CSequence&) = delete;
    CSequence& operator=(const CSequence&) = delete;
    ~CSequence() override { Release(); }

    void SetHeap(CHeap* heap) { memory_.SetHeap(heap); }

    void* ElementAt(std::uint32_t i) override { return data_ + i; }
    const void* ElementAt(std::uint32_t i) const override { return data_ + i; }
    T* At(std::uint32_t i) { return data_ + i; }
    const T* At(std::uint32_t i) const { return data_ + i; }
    std::uint32_t GetCount() const override { return std::uint32_t(count_); }
    std::uint64_t GetCapacity() const override { return capacity_; }
    std::uint32_t GetKind() const override { return kKindStackOrQueue; }
    bool IsEmpty() const override { return count_ == 0; }
    std::uint64_t GetCapacityBytes() const override { return GetCapacity() * sizeof(T); }
    void Clear() override { count_ = 0; }
    void Release() override {
        if (!data_) return;
        memory_.Free(data_);
        data_ = nullptr;
        count_ = capacity_ = 0;
    }
    void Swap(std::uint32_t i, std::uint32_t j) override {
        if (i == 0xFFFFFFFFu || j == 0xFFFFFFFFu || i >= count_ || j >= count_) return;
        T t;
        std::memcpy(&t, data_ + i, sizeof(T));
        std::memmove(data_ + i, data_ + j, sizeof(T));
        std::memcpy(data_ + j, &t, sizeof(T));
    }
    void ReserveMore(std::uint64_t n) override {
        if (capacity_ + n > capacity_) Grow(capacity_ + n);
    }
    void Reserve(std::uint64_t n) override {
        if (capacity_ < n) Grow(n);
    }
    void Add(const T& value) { Push(value); }
    // The stored element; null when no room could be made (nothing stored).
    T* Push(const T& value) {
        if (count_ >= capacity_) ReserveMore(10);
        const std::int32_t shortfall = std::int32_t(std::uint32_t(count_ - capacity_ + 1));
        if (shortfall > 0 && !Grow(capacity_ + ((std::uint64_t(shortfall) + 63) & ~std::uint64_t(63)))) return nullptr;
        std::memcpy(data_ + count_, &value, sizeof(T));
        return data_ + count_++;
    }
    // Empty: `out` is left as it is.
    T& PopBack(T& out) {
        if (count_ == 0) return out;
        std::memcpy(&out, data_ + count_ - 1, sizeof(T));
        --count_;
        return out;
    }
    T& Take(T& out) {
        if constexpr (!kFirstOut) {
            return PopBack(out);
        } else {
            if (count_ == 0) return out;
            std::memcpy(&out, data_, sizeof(T));
            --count_;
            std::memmove(data_, data_ + 1, count_ * sizeof(T));
            return out;
        }
    }
    // Null when empty.
    T* Peek() {
        if (count_ == 0) return nullptr;
        return kFirstOut ? data_ : data_ + count_ - 1;
    }
    void DropLast() {
        if (count_) --count_;
    }

private:
    bool Grow(std::uint64_t n) {
        if (n > (~std::uint64_t(0)) / sizeof(T)) return false;
        T* fresh = static_cast<T*>(memory_.Reallocate(data_, n * sizeof(T)));
        if (!fresh) return false;
        data_ = fresh;
        capacity_ = n;
        return true;
    }

    CMemoryHandle memory_;
    std::uint64_t count_ = 0;
    std::uint64_t capacity_ = 0;
    T* data_ = nullptr;
};

template <class T>
using CStack = CSequence<T, false>;
template <class T>
using CQueue = CSequence<T, true>;

// Removes the last element of the container when there is one.
template <class C>
void DropLast(C* container) {
    if (container && !container->IsEmpty()) container->DropLast();
}

}  // namespace vexa::scl
