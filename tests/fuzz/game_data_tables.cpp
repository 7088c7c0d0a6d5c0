// The enemy, skill, action, field and message tables: the input is served as
// every file these tables read, plain and encoded, and each table loads it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/xml/QVXmlFileAccess.h"
#include "game/chara/CharaCreator.h"
#include "game/data/FileIO.h"
#include "game/data/battle/EnemyXml.h"
#include "game/data/battle/MonsterDataManager.h"
#include "game/data/battle/SkillXml.h"
#include "game/data/battle/TobsActionTable.h"
#include "game/data/field/FMDataEnemyXml.h"
#include "game/data/field/FMRiverXml.h"
#include "game/data/field/FMSkyDefaultXml.h"
#include "game/data/field/FieldSoundXml.h"
#include "game/data/field/UnderWaterParamXml.h"
#include "game/data/system/DeliveryXml.h"
#include "game/data/system/FriendXml.h"
#include "game/data/system/SystemMessageXml.h"
#include "game/save/EncDec.h"
#include "support/XmlTableWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

bool endsWithE(const char* path) {
    std::size_t n = 0;
    while (path[n]) ++n;
    return n >= 2 && path[n - 2] == '.' && path[n - 1] == 'e';
}

// Every path holds the same content: the input as it is, and encoded for
// the ".e" paths.
class SameFileEverywhere : public FileIO::IReader, public brisal::IXmlFileAccess {
public:
    SameFileEverywhere(const Bytes& plain, const Bytes& encoded) : plain_(plain), encoded_(encoded) {}

    std::uint32_t getFileSize(const char* path) override { return std::uint32_t(pick(path).size()); }
    bool read(const char* path, void* destination, std::uint32_t count, std::uint32_t* readCount) override {
        const Bytes& b = pick(path);
        const std::uint32_t n = count < b.size() ? count : std::uint32_t(b.size());
        for (std::uint32_t i = 0; i < n; ++i) static_cast<std::uint8_t*>(destination)[i] = b[i];
        *readCount = n;
        return true;
    }
    std::int32_t getOpenError(const char*) override { return 0; }

    bool readWholeFile(const std::string&, std::vector<char>* out) override {
        out->assign(plain_.begin(), plain_.end());
        return true;
    }
    std::unique_ptr<brisal::IXmlFileWriter> openForWrite(const std::string&) override { return nullptr; }

private:
    const Bytes& pick(const char* path) const { return endsWithE(path) ? encoded_ : plain_; }
    const Bytes& plain_;
    const Bytes& encoded_;
};

Bytes encode(const Bytes& plain) {
    Bytes buffer = plain;
    buffer.resize(plain.size() * 2 + 256, 0);
    EncDec codec;
    std::uint32_t size = 0;
    if (!codec.fileEncodeData(buffer.data(), std::uint32_t(plain.size()), std::uint32_t(buffer.size()), 0x1234,
                              EncDec::FileHeader::Version2, &size))
        return {};
    buffer.resize(size);
    return buffer;
}

void loadEverything() {
    UnderWaterParamXml::getInstance()->load();
    SystemMessageXml::createInstance()->load();
    DeliveryXml::getInstance()->load();
    FriendXml::getInstance()->load();
    FMDataEnemyXml::createInstance()->load();
    FMSkyDefaultXml::getInstance()->load();
    FieldSoundXml::getInstance()->load();
    FMRiverXml::getInstance()->load();
    EnemyXml::getInstance()->loadAll();
    SkillXml::getInstance()->loadAll();
    TobsActionTable::getInstance()->loadAll();
    // Walk what the loads built through the queries that follow indexes.
    for (std::uint32_t m = 0; m < MonsterDataManager::kMonsterCount; ++m) {
        for (std::int32_t v = 0; v < MonsterDataManager::getStatusNum(m); ++v) {
            MonsterDataManager::getHp(m, v, 50);
            MonsterDataManager::getSkillNum(m, v);
            MonsterDataManager::getThinkEntry(m, v, 0);
            MonsterDataManager::getDropItemTag(m, v, 0);
            MonsterDataManager::getSpDropItemTag(m, v, 4);
            MonsterDataManager::getDropMistData(m, v);
        }
    }
    std::vector<std::int32_t> groups;
    FMDataEnemyManager::getEncountGroupList(0, groups);
    TobsActionTable::getInstance()->findAction(0, 0);
}

void releaseEverything() {
    UnderWaterParamXml::deleteInstance();
    SystemMessageXml::deleteInstance();
    DeliveryXml::deleteInstance();
    FriendXml::deleteInstance();
    FMDataEnemyXml::deleteInstance();
    FMSkyDefaultXml::deleteInstance();
    FieldSoundXml::deleteInstance();
    FMRiverXml::deleteInstance();
    EnemyXml::destroyInstance();
    SkillXml::destroyInstance();
    TobsActionTable::deleteInstance();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    const Bytes plain(data, data + size);
    const Bytes encoded = encode(plain);
    SameFileEverywhere files(plain, encoded);
    FileIO::IReader* previousReader = FileIO::setReader(&files);
    brisal::IXmlFileAccess* previousAccess = brisal::setXmlFileAccess(&files);
    loadEverything();
    releaseEverything();
    brisal::setXmlFileAccess(previousAccess);
    FileIO::setReader(previousReader);
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using testsupport::writeXmlTable;
    const std::string texts[] = {
        writeXmlTable({{{"monster_tag", "MONSTER_GEN_000"}, {"lv", "3"}, {"drop_tag", "DROP_GEN_000"},
                        {"skill_tag", "MONSTER_SKILL_GEN_000"}, {"pattern_tag", "PATTERN_NORMAL_SINGLE"}},
                       {{"mode", "4"}, {"skill_tag_0", "SKILL_GEN_001"}, {"item_tag_0", "ITEM_TREASURE_NONE"}}}),
        writeXmlTable({{{"status_tag", "BTL_ST_BAD_SLEEP"}, {"prm1", "1"}}, {{"prm1", "2"}}, {{"prm1", "3"}},
                       {{"prm1", "4"}}, {{"skill_tag", "SKILL_GEN_005"}, {"status_time_00", "9"}}}),
        writeXmlTable({{{"fmTag", "S99_GEN_001"}, {"fieldmap_tag", "FIELDMAP_S99_GEN_001"},
                        {"se_tag", "SE_BAL_001_HIT01"}, {"hour7", "50"}, {"weather2", "true"}, {"id", "0"},
                        {"name", "a"}, {"weather", "7"}, {"friend_tag", "FRIEND_DEFAULT"}}}),
        "<root><S99_GEN_001><p morning=\"1\" encount_group_00=\"DUMMY\"/></S99_GEN_001>"
        "<C CharaName=\"pc20a\"><A ActNo=\"1\"><EfDp><E Tr=\"1,2\" RMdl=\"X\"/></EfDp>"
        "<MdDp><M><K AcF=\"1\"/></M></MdDp><CmDp><C><K/></C></CmDp></A></C></root>",
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::string& t : texts) seeds.emplace_back(t.begin(), t.end());
    return seeds;
}
