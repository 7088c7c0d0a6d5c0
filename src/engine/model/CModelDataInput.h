#pragma once
// Forward-only reading of a model file with a byte budget: every read and
// skip is checked against what the enclosing chunk (and entry) still holds,
// and arrays grow only as their bytes arrive, so a count in the file never
// sizes memory beyond the bytes present.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/fs/IInputStream.h"

namespace vexa {

// A version word from its four digits ("0037" -> 0x30303337).
constexpr std::uint32_t G1mVersionWord(const char (&v)[5]) {
    return (std::uint32_t(std::uint8_t(v[0])) << 24) | (std::uint32_t(std::uint8_t(v[1])) << 16) |
           (std::uint32_t(std::uint8_t(v[2])) << 8) | std::uint32_t(std::uint8_t(v[3]));
}

class CModelDataInput {
public:
    explicit CModelDataInput(IInputStream* stream) : stream_(stream) {}

    // Bytes left in the current bound.
    std::uint64_t Left() const { return left_; }
    std::uint64_t Consumed() const { return consumed_; }

    bool Read(void* dst, std::uint64_t n) {
        if (n > left_) return false;
        auto* out = static_cast<std::uint8_t*>(dst);
        std::uint64_t done = 0;
        while (done < n) {
            const std::uint64_t got = stream_->Read(out, done, n - done);
            if (got == 0) return false;
            done += got;
        }
        left_ -= n;
        consumed_ += n;
        return true;
    }
    bool Skip(std::uint64_t n) {
        if (n > left_) return false;
        if (n && stream_->Skip(n) != n) return false;
        left_ -= n;
        consumed_ += n;
        return true;
    }
    bool U32(std::uint32_t& v) { return Read(&v, 4); }
    bool U16(std::uint16_t& v) { return Read(&v, 2); }
    // Appends n bytes to out, growing it piecewise as the bytes arrive.
    bool Append(std::vector<std::uint8_t>& out, std::uint64_t n) {
        if (n > left_) return false;
        constexpr std::uint64_t kPiece = 1u << 16;
        while (n) {
            const std::uint64_t piece = n < kPiece ? n : kPiece;
            const std::size_t at = out.size();
            out.resize(at + piece);
            if (!Read(out.data() + at, piece)) return false;
            n -= piece;
        }
        return true;
    }
    // count x size bytes appended, with the product checked first.
    bool AppendArray(std::vector<std::uint8_t>& out, std::uint64_t count, std::uint64_t size) {
        if (size && count > left_ / size) return false;
        return Append(out, count * size);
    }

    // Narrows the budget to n bytes (at most what is left) until the scope
    // ends; the outer budget is then charged with what was consumed inside.
    class Bound {
    public:
        Bound(CModelDataInput& in, std::uint64_t n) : in_(in), outer_(in.left_), start_(in.consumed_) {
            ok_ = n <= in.left_;
            in_.left_ = ok_ ? n : 0;
        }
        ~Bound() { in_.left_ = outer_ - (in_.consumed_ - start_); }
        bool ok() const { return ok_; }

    private:
        CModelDataInput& in_;
        std::uint64_t outer_;
        std::uint64_t start_;
        bool ok_;
    };

    // The stream itself, for a callback that reads a stretch on its own;
    // Charge then books what it read.
    IInputStream* Stream() const { return stream_; }
    void Charge(std::uint64_t n) {
        left_ -= n < left_ ? n : left_;
        consumed_ += n;
    }

private:
    IInputStream* stream_;
    std::uint64_t left_ = UINT64_MAX;
    std::uint64_t consumed_ = 0;
};

template <class T>
T ModelDataLoad(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    T v;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}
template <class T>
void ModelDataStore(std::vector<std::uint8_t>& bytes, std::size_t at, T v) {
    std::memcpy(bytes.data() + at, &v, sizeof v);
}

// A physics table being read: the kept bytes and where each record starts.
struct S_MODEL_DATA_STAGED_TABLE {
    bool present = false;
    std::uint32_t count = 0;
    std::uint32_t flag = 0;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> offsets;
};

// Reads one entry-list chunk (after its 12-byte header, within its bound)
// into the tables; false on any short or malformed entry.
bool ReadModelPhysicsChunk(CModelDataInput& in, std::uint32_t magic, std::uint32_t version,
                           S_MODEL_DATA_STAGED_TABLE* tables, bool* softHolder);

}  // namespace vexa
