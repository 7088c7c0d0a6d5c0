#pragma once
// The engine's name hash of shader slots and model sub-unit items, its "@hex"
// variant, and the process-wide registry that remembers the names behind
// model hashes for diagnostics.
#include <cstdint>

namespace vexa {

class IMemoryAllocator;

// h = first character; then for each character c (signed) with m multiplied
// by 31 before each use: h += c x m, stopping after the terminating NUL or
// after `limit` characters. Modulo 2^32.
std::uint32_t HashName(const char* name, std::uint32_t limit = 33);
// "@1F" style names give their hexadecimal number, others HashName.
std::uint32_t HashNameOrHexId(const char* name, std::uint32_t limit = 33);

// enable false deletes the registry (1); enable true creates it with at
// least one entry (1), or answers 0 when it already exists.
std::int32_t EnableModelNameRegistry(bool enable, std::uint32_t capacity, IMemoryAllocator* allocator);
// Adds {hash, first 31 characters} unless the hash is known or the table full.
void RegisterModelName(std::uint32_t hash, const char* name);
// The stored name of a hash, or null.
const char* FindModelName(std::uint32_t hash);

}  // namespace vexa
