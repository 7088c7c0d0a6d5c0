#include "support/BehaviorTreeWriter.h"

#include <cstring>

namespace bttest {

namespace {

void u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void text(std::vector<std::uint8_t>& out, const char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(s[i]));
}

}  // namespace

Record node(std::uint32_t classId, std::int32_t parent, std::uint32_t children, std::vector<std::uint32_t> params) {
    Record r;
    r.classId = classId;
    r.parent = parent;
    r.childCount = children;
    r.params = std::move(params);
    return r;
}

Record leaf(std::uint32_t classId, std::int32_t parent, std::vector<std::uint32_t> params) {
    Record r = node(classId, parent, 0, std::move(params));
    r.flags |= 1;
    return r;
}

std::vector<std::uint8_t> writeTreeBlock(const Tree& tree) {
    std::vector<std::uint8_t> out;
    text(out, "WVBT", 4);
    u32(out, 0);
    u32(out, tree.treeId);
    u32(out, 0);
    u32(out, static_cast<std::uint32_t>(tree.nodeCount ? *tree.nodeCount : static_cast<std::int32_t>(tree.records.size())));
    for (std::size_t i = 0; i < tree.records.size(); ++i) {
        const Record& r = tree.records[i];
        u32(out, r.flags);
        u32(out, r.classId);
        if (r.flags & 4) u32(out, r.nodeId ? r.nodeId : static_cast<std::uint32_t>(i));
        u32(out, static_cast<std::uint32_t>(r.parent));
        u32(out, r.childCount);
        u32(out, static_cast<std::uint32_t>(r.paramCount ? *r.paramCount : static_cast<std::int32_t>(r.params.size())));
        for (std::uint32_t p : r.params) u32(out, p);
        if (r.flags & 2) {
            u32(out, static_cast<std::uint32_t>(r.nameLength ? *r.nameLength : static_cast<std::int32_t>(r.name.size())));
            text(out, r.name.data(), r.name.size());
        }
    }
    return out;
}

std::vector<std::uint8_t> writeBlackboardFile(const Blackboard& board) {
    std::vector<std::uint8_t> out;
    const auto n = static_cast<std::uint32_t>(board.entries.size());
    text(out, "BB1G0000", 8);
    u32(out, 52 + 24 + 32 * n);
    u32(out, 32);
    out.resize(32, 0);
    text(out, "IZSG0000", 8);
    u32(out, 20);
    u32(out, 0);
    u32(out, board.chunkCount);
    text(out, "IBBG0000", 8);
    u32(out, 24 + 32 * n);
    u32(out, 0);
    out.push_back(board.uniqueKeys);
    out.push_back(static_cast<std::uint8_t>(board.capacity));
    out.push_back(static_cast<std::uint8_t>(board.growthMode));
    out.push_back(0);
    u32(out, n);
    for (const Entry& e : board.entries) {
        for (std::uint32_t w : e.words) u32(out, w);
        u32(out, e.key);
        u32(out, e.type);
        u32(out, e.userWord);
        u32(out, 0);
    }
    return out;
}

std::vector<std::uint8_t> writeTreeFile(const File& file) {
    std::vector<std::uint8_t> out;
    text(out, "TB1G0000", 8);
    out.resize(16, 0);
    u32(out, file.chunkCount ? *file.chunkCount : static_cast<std::uint32_t>(file.chunks.size() + 1));
    out.resize(32, 0);
    text(out, "IZSG", 4);
    std::string version = file.version;
    version.resize(4, '0');
    text(out, version.data(), 4);
    out.resize(56, 0);
    for (const Chunk& c : file.chunks) {
        const char* magic = c.kind == Chunk::kTree ? "ITBG" : c.kind == Chunk::kBlackboard ? "IBBG" : "XXXX";
        text(out, magic, 4);
        text(out, "0000", 4);
        u32(out, 0);
        u32(out, 0);
        std::vector<std::uint8_t> body;
        if (c.kind == Chunk::kTree) body = writeTreeBlock(c.tree);
        else if (c.kind == Chunk::kBlackboard) body = writeBlackboardFile(c.blackboard);
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

std::vector<std::uint8_t> writeTreeFile(const Tree& tree) {
    File f;
    Chunk c;
    c.tree = tree;
    f.chunks.push_back(c);
    return writeTreeFile(f);
}

}  // namespace bttest
