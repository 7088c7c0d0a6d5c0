// The encyclopedia's link record (16 bytes): kind, flag, id, index and a
// packed word with the group, race and category fields. A fresh record of
// a kind has every other byte 0xFF, so every field reads -1.
#pragma once

#include <cstdint>

struct LibraryClip {
    enum Kind : std::uint8_t {
        kKindCategory = 5,
        kKindItem = 6,
        kKindEffect = 9,
        kKindEvEffect = 13,
        kKindPotential = 15,
        kKindEmpty = 0xFF,
    };

    std::uint8_t kind = kKindEmpty;
    std::uint8_t flag = 0xFF;
    std::int16_t id = -1;
    std::int32_t index = -1;
    std::uint64_t packed = ~std::uint64_t(0);

    static LibraryClip fresh(std::uint8_t kind, std::int16_t id = -1) {
        LibraryClip c;
        c.kind = kind;
        c.id = id;
        return c;
    }

    // Signed bit fields of the packed word.
    std::int32_t group() const { return field(4, 5); }
    std::int32_t race() const { return field(8, 6); }
    std::int32_t category() const { return field(23, 12); }
    void setGroup(std::int32_t v) { setField(4, 5, v); }
    void setRace(std::int32_t v) { setField(8, 6, v); }
    void setCategory(std::int32_t v) { setField(23, 12, v); }

private:
    std::int32_t field(int from, int bits) const {
        const std::uint64_t raw = (packed >> from) & ((std::uint64_t(1) << bits) - 1);
        const std::uint64_t sign = std::uint64_t(1) << (bits - 1);
        return std::int32_t(std::int64_t(raw ^ sign) - std::int64_t(sign));
    }
    void setField(int from, int bits, std::int32_t v) {
        const std::uint64_t mask = ((std::uint64_t(1) << bits) - 1) << from;
        packed = (packed & ~mask) | ((std::uint64_t(std::uint32_t(v)) << from) & mask);
    }
};
static_assert(sizeof(LibraryClip) == 16, "the link record is 16 bytes");
