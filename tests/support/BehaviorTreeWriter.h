#pragma once
// Writes behaviour-tree files (".g1bt") and blackboard files for tests: tree
// blocks from node records, embedded blackboards, unknown chunks, and fields
// a test may forge (counts, versions, lengths).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bttest {

struct Record {
    std::uint32_t flags = 4;  // bit 0 user leaf, bit 1 name follows, bit 2 node id follows
    std::uint32_t classId = 0;
    std::uint32_t nodeId = 0;
    std::int32_t parent = -1;
    std::uint32_t childCount = 0;
    std::vector<std::uint32_t> params;
    std::optional<std::int32_t> paramCount;   // forged parameter count
    std::string name;                         // written when flags bit 1 is set
    std::optional<std::int32_t> nameLength;   // forged name length
};

// An engine node record; the node id is the record index unless given.
Record node(std::uint32_t classId, std::int32_t parent, std::uint32_t children,
            std::vector<std::uint32_t> params = {});
// A user leaf record.
Record leaf(std::uint32_t classId, std::int32_t parent, std::vector<std::uint32_t> params = {});

struct Tree {
    std::uint32_t treeId = 1;
    std::vector<Record> records;
    std::optional<std::int32_t> nodeCount;  // forged count
};

struct Entry {
    std::uint32_t key = 0;
    std::uint32_t type = 2;
    std::uint32_t words[4] = {};
    std::uint32_t userWord = 0;
};

struct Blackboard {
    std::uint8_t uniqueKeys = 1;
    std::int8_t capacity = 32;
    std::int8_t growthMode = 0;
    std::uint32_t chunkCount = 1;  // must be 1 to be read
    std::vector<Entry> entries;
};

struct Chunk {
    enum Kind { kTree, kBlackboard, kUnknown } kind = kTree;
    Tree tree;
    Blackboard blackboard;
};

struct File {
    std::vector<Chunk> chunks;
    std::string version = "0000";
    std::optional<std::uint32_t> chunkCount;  // forged; counts the version chunk
};

std::vector<std::uint8_t> writeTreeBlock(const Tree& tree);
std::vector<std::uint8_t> writeBlackboardFile(const Blackboard& board);
std::vector<std::uint8_t> writeTreeFile(const File& file);
// A file with one tree chunk.
std::vector<std::uint8_t> writeTreeFile(const Tree& tree);

}  // namespace bttest
