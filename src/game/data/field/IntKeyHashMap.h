// A hash map from signed 32-bit keys whose hash is the key itself and whose
// bucket is key AND (bucket count - 1), bucket counts being powers of two.
// It grows by doubling once the load factor would pass its maximum. Values
// stay at their addresses while the map does not rehash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class V>
class IntKeyHashMap {
public:
    explicit IntKeyHashMap(std::size_t buckets = 8) { rehash(buckets); }

    std::size_t bucket_count() const { return buckets_.size(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    float max_load_factor() const { return maxLoad_; }
    void max_load_factor(float f) { maxLoad_ = f; }
    std::size_t bucket(std::int32_t key) const {
        return static_cast<std::uint32_t>(key) & (buckets_.size() - 1);
    }

    // Empties the map and sets it to `count` buckets (raised to a power of two).
    void reset(std::size_t count = 8) {
        buckets_.clear();
        size_ = 0;
        rehash(count);
    }

    V* find(std::int32_t key) {
        for (auto& node : buckets_[bucket(key)])
            if (node.first == key) return &node.second;
        return nullptr;
    }
    const V* find(std::int32_t key) const { return const_cast<IntKeyHashMap*>(this)->find(key); }

    V& operator[](std::int32_t key) {
        if (V* v = find(key)) return *v;
        if (float(size_ + 1) > maxLoad_ * float(buckets_.size())) rehash(buckets_.size() * 2);
        auto& b = buckets_[bucket(key)];
        b.emplace_back(key, V{});
        ++size_;
        return b.back().second;
    }

    template <class F>
    void forEach(F&& f) {
        for (auto& b : buckets_)
            for (auto& node : b) f(node.first, node.second);
    }

private:
    void rehash(std::size_t count) {
        std::size_t n = 8;
        while (n < count) n *= 2;
        std::vector<std::vector<std::pair<std::int32_t, V>>> old;
        old.swap(buckets_);
        buckets_.resize(n);
        for (auto& b : old)
            for (auto& node : b) buckets_[bucket(node.first)].push_back(std::move(node));
    }

    std::vector<std::vector<std::pair<std::int32_t, V>>> buckets_;
    std::size_t size_ = 0;
    float maxLoad_ = 1.0f;
};
