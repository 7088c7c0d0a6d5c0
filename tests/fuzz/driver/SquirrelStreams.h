// Byte readers and writers the script fuzz targets hand to the closure
// stream functions, and a print function that keeps their output quiet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "squirrel/squirrel.h"

namespace fuzzsq {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at;
};

inline SQInteger readBytes(SQUserPointer up, SQUserPointer dst, SQInteger n) {
    auto* r = static_cast<Reader*>(up);
    if (n < 0 || static_cast<size_t>(n) > r->size - r->at) return -1;
    std::memcpy(dst, r->data + r->at, static_cast<size_t>(n));
    r->at += static_cast<size_t>(n);
    return n;
}

inline SQInteger writeBytes(SQUserPointer up, SQUserPointer src, SQInteger n) {
    auto* out = static_cast<std::vector<uint8_t>*>(up);
    const auto* p = static_cast<const uint8_t*>(src);
    out->insert(out->end(), p, p + n);
    return n;
}

inline void quietPrint(HSQUIRRELVM, const SQChar*, ...) {}

}  // namespace fuzzsq
