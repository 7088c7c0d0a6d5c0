// The skill tree's three tables: the input is served as each of them, plain
// and encoded, and the tree rules run over whatever grid it made.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/data/FileIO.h"
#include "game/save/EncDec.h"
#include "game/save/UserDataAlchemyTree.h"
#include "game/save/UserDataRecord.h"
#include "game/skilltree/AlchemyTreeDataManager.h"
#include "game/skilltree/AlchemyTreeXml.h"
#include "game/store/Trophy.h"
#include "support/XmlTableWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class EveryTableIsTheInput : public FileIO::IReader {
public:
    explicit EveryTableIsTheInput(const Bytes& encoded) : encoded_(encoded) {}
    std::uint32_t getFileSize(const char*) override { return std::uint32_t(encoded_.size()); }
    bool read(const char*, void* destination, std::uint32_t count, std::uint32_t* readCount) override {
        const std::uint32_t n = count < encoded_.size() ? count : std::uint32_t(encoded_.size());
        for (std::uint32_t i = 0; i < n; ++i) static_cast<std::uint8_t*>(destination)[i] = encoded_[i];
        *readCount = n;
        return true;
    }
    std::int32_t getOpenError(const char*) override { return 0; }

private:
    const Bytes& encoded_;
};

Bytes encode(const Bytes& plain) {
    Bytes buffer = plain;
    buffer.resize(plain.size() * 2 + 256, 0);
    EncDec codec;
    std::uint32_t size = 0;
    if (!codec.fileEncodeData(buffer.data(), std::uint32_t(plain.size()), std::uint32_t(buffer.size()),
                              0x1234, EncDec::FileHeader::Version2, &size))
        return {};
    buffer.resize(size);
    return buffer;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    const Bytes encoded = encode(Bytes(data, data + size));
    EveryTableIsTheInput files(encoded);
    FileIO::IReader* previous = FileIO::setReader(&files);
    AlchemyTreeXml* xml = AlchemyTreeXml::getInstance();
    xml->loadNodeData();
    xml->loadSkillOpenCond();
    xml->loadAlchemyTreeMap();
    UserDataAlchemyTree::clear();
    for (std::int32_t tag = 0; tag < AlchemyTreeXml::kNodeCount; ++tag) {
        AlchemyTreeDataManager::openSkill(tag, true);
        AlchemyTreeDataManager::prepareReleaseChildNode(tag);
    }
    std::vector<std::int32_t> list;
    AlchemyTreeDataManager::getForceOpenNodeList(list);
    UserDataAlchemyTree::resetData();
    UserDataRecord::initialize();
    (void)Trophy::takeReported();
    FileIO::setReader(previous);
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using testsupport::writeXmlTable;
    return {
        text(
            writeXmlTable({{{"nodeType", "ALCHEMY_TREE_NODE_TYPE_RECIPE"}, {"releaseTag_0", "ITEM_GEN_0001"}},
                           {{"nodeType", "ALCHEMY_TREE_NODE_TYPE_MIX_GETSP_UP"},
                            {"parentNode", "ALCHEMY_TREE_NODE_ITEM_MIX_BAKU_UNI"},
                            {"getPoint", "5"}}})),
        text(writeXmlTable({{{"ruinMem", "3"}}, {{"achievement", "ACHIEVEMENT_RUIN_001_001"}}})),
        text(writeXmlTable({{{"skill_0", "ROOT"},
                             {"hor_0", "1"},
                             {"skill_1", "ALCHEMY_TREE_NODE_ITEM_MIX_BAKU_UNI"},
                             {"ver_1", "1"}},
                            {{"skill_1", "ALCHEMY_TREE_NODE_ITEM_MIX_FLAME"}, {"r_down_1", "1"}}})),
    };
}
