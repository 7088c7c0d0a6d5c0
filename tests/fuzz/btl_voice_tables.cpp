// The battle voice tables: one XML input given to all three voice files,
// then every lookup over whatever loaded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/battle/BtlVoiceXml.h"
#include "support/BtlVoiceWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    itemwriter::SameBytesReader reader(
        itemwriter::encode(std::string(reinterpret_cast<const char*>(data), size)));
    BtlVoiceXml* x = BtlVoiceXml::getInstance();
    for (std::int32_t kind = -1; kind <= BtlVoiceXml::kKindCount; ++kind) (void)x->load(kind);
    for (std::int32_t m = -1; m <= BtlVoiceXml::kMemberCount; ++m)
        for (std::int32_t i = -1; i <= 40; ++i) {
            (void)x->getSkillVoice(m, i);
            (void)x->getSystemVoice(m, i);
        }
    for (std::int32_t s = -1; s <= BtlVoiceXml::kMonsterSkillCount; ++s) (void)x->monsterSkillList(s);
    x->release();
    BtlVoiceXml::deleteInstance();
    return 0;
}

std::vector<std::vector<uint8_t>> brisalFuzzSeeds() {
    using namespace btlvoicewriter;
    std::vector<std::vector<uint8_t>> seeds;
    std::vector<Row> system = systemLines("PARTY_VOICE_KNIGHT", 36, 100);
    system.insert(system.begin(), party("", 1));
    for (const std::string& text : {
             itemwriter::xmlTable({party("PARTY_VOICE_ALCHEMIST", 1), party("", 2), party("PARTY_VOICE_HEALER", 3)}),
             itemwriter::xmlTable(system),
             itemwriter::xmlTable({monster("MONSTER_SKILL_ELEMENT_04_0", 0, 7), monster("", 3, 8),
                                   monster("NOT_A_TAG", 1, 9)}),
         })
        seeds.emplace_back(text.begin(), text.end());
    return seeds;
}
