// A user-data block's entry as the binder writes and finds it: the block
// saved into a stream of its own, and a fresh block loaded back from bytes.
#pragma once

#include <cstdint>
#include <vector>

#include "game/save/UserDataBase.h"

template <class Block>
std::vector<std::uint8_t> saveBlockEntry() {
    Block block;
    SaveStream out;
    UserDataBase::openEntry(out, Block::kChunkName);
    block.save(out);
    UserDataBase::closeEntry(out);
    return out.data;
}

// False when the bytes hold no entry of the block or the block refuses it.
template <class Block>
bool loadBlockEntry(const std::vector<std::uint8_t>& bytes) {
    Block block;
    SaveStream in(bytes);
    if (!UserDataBase::findEntry(in, Block::kChunkName)) return false;
    const bool ok = block.load(in);
    UserDataBase::closeFoundEntry(in);
    return ok;
}
