// The field-map tables (map information, ambient effects, lively and moving
// people, notices, cluster boxes, gimmick placements): the input is served as
// every file they read, plain and encoded, and each table loads it and is
// queried the way the field queries it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/driver/TableFiles.h"
#include "game/data/field/ClusterBoxXml.h"
#include "game/data/field/FMDataAmbientEffectXml.h"
#include "game/data/field/FMDataEnlivenNpcXml.h"
#include "game/data/field/FMDataFieldMapXml.h"
#include "game/data/field/FMDataMoveNpcXml.h"
#include "game/data/field/FMDataNoticeXml.h"
#include "game/data/field/FMGimmickMapTable.h"
#include "support/XmlTableWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    fuzzenv::TableFiles files(data, size);

    FMDataFieldMapXml::getInstance()->reload();
    FMDataFieldMapXml::deleteInstance();
    {
        FMDataAmbientEffectXml ambient;
        ambient.reload();
        for (std::int32_t m = -1; m <= FMDataAmbientEffectXml::kFieldMapCount; ++m) ambient.findBaseData(m);
        for (std::int32_t i = -1; i < 64; ++i) {
            ambient.getCondData(i);
            ambient.getParamData(i);
        }
    }
    FMDataEnlivenNpcXml::getInstance()->load();
    FMDataEnlivenNpcXml::deleteInstance();
    FMDataMoveNpcXml::getInstance()->load();
    FMDataMoveNpcXml::deleteInstance();
    FMDataNoticeXml* notices = FMDataNoticeXml::getInstance();
    notices->load();
    for (std::uint32_t n = 0; n < 30; ++n) notices->isNoticeAvailable(n);
    FMDataNoticeXml::deleteInstance();
    ClusterBoxXml::getInstance()->load("fuzz");
    ClusterBoxXml::deleteInstance();
    {
        FMGimmickMapTable gimmicks;
        gimmicks.load(0, true);
        gimmicks.find(0);
    }
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using testsupport::writeXmlTable;
    const std::string texts[] = {
        writeXmlTable({{{"FieldMapNameStrID", "STR_FIELD_000"}, {"DataFileName", "s00"}, {"SlopeDegree", "45"},
                        {"SpawnX", "1.5"}, {"MM_SCALE", "2"}, {"AreaTag", "AREA_000"}, {"MainBGM", "BGM_000"},
                        {"TweetFlg", "1"}, {"quaMin", "3"}, {"lvMax", "99"}},
                       {{"FieldMapNameStrID", "STR_FIELD_001"}, {"SpawnRotDegree", "nan"}, {"quaMin", "-7"}}}),
        writeXmlTable({{{"map", "FIELDMAP_S00"}, {"chara", "npc00"}, {"patch", "1"}, {"dlc", "0"}},
                       {{"map", "FIELDMAP_S01"}, {"chara", "npc01"}}}),
        "<root><Box WorldPosition=\"1,2,3,1\" WorldScale=\"1,1,1,0\" WorldQuaternion=\"0,0,0,1\" "
        "RippleFade=\"0.5,0.5,0,0\"/><Box WorldPosition=\"x\"/></root>",
    };
    std::vector<std::vector<uint8_t>> seeds;
    for (const std::string& t : texts) seeds.emplace_back(t.begin(), t.end());
    return seeds;
}
