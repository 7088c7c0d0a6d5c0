// The synthesis's own tables, loaded at boot from "Saves/mix/": the ring
// field of every made item, the 30 essence effects, the alchemist's motions
// and the synthesis voices. Read-only after the boot step.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class FileXmlLoader;

namespace Mix {
class FieldData;
using FieldDataTable = std::vector<std::pair<std::int32_t, FieldData>>;

struct VoiceData {
    std::int32_t rate = 0;
    std::int32_t mixVoice = -1;
    std::int32_t chara = -1;
    std::int32_t voiceNo = -1;
    std::int32_t sysMsg = -1;
};
}  // namespace Mix

struct MixEssenceEffectData {
    std::uint32_t name = 0xFFFFFFFFu;
    std::uint32_t note = 0xFFFFFFFFu;
    std::int32_t pri = 0x7FFFFFFF;
    bool isAll = false;
    std::uint32_t base = 0xFFFFFFFFu;
    std::uint32_t param[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};

struct MixActionData {
    std::int32_t start = -1, loop = -1, end = -1;
    std::int32_t startSet = -1, loopSet = -1, endSet = -1;
    std::int32_t loopNum = -1;
    std::int32_t facial = -1, eye = -1, mouth = -1;
    std::int32_t rate = 0;
    std::int32_t mixAction = -1;
    std::int32_t chara = -1;
};

class MixXml {
public:
    static constexpr const char* kFieldDataPath = "Saves/mix/mixFieldData.xml";
    static constexpr const char* kEssenceEffectPath = "Saves/mix/mix_essence_effect_data.xml";
    static constexpr const char* kMotionPath = "Saves/mix/mixMotionData.xml";
    static constexpr const char* kVoicePath = "Saves/mix/mixVoiceData.xml";
    static constexpr std::uint32_t kSizeHint = 0x40000;
    static constexpr std::uint32_t kEssenceEffectCount = 30;
    static constexpr std::uint32_t kMixActionCount = 8;
    static constexpr std::uint32_t kMixVoiceCount = 29;
    static constexpr std::uint32_t kCharaCount = 1600;
    static constexpr std::int32_t kItemCount = 908;
    enum Table : int { kTableField = 0, kTableEssence, kTableMotion, kTableVoice };

    static MixXml* getInstance();  // created on first use
    static MixXml* peekInstance();
    static void deleteInstance();
    // The boot step at kStepMix and the release with the other tables.
    static void registerLoadStep();

    MixXml();
    ~MixXml();
    MixXml(const MixXml&) = delete;
    MixXml& operator=(const MixXml&) = delete;

    // Field data, essences, motions, voices; stops at the first failure.
    bool loadAll();
    bool load(int which);
    bool loadFieldData();
    bool loadEssenceData();
    bool readEssenceData();
    bool parseEssenceData();
    bool loadMotionData();
    bool loadVoiceData();

    // Lookups answer null past the records actually loaded.
    const Mix::FieldData* getMixFieldData(std::int32_t itemIndex) const;
    const MixEssenceEffectData* getMixEssenceEffectData(std::uint32_t index) const;
    // pick >= 0 takes that candidate (clamped); below 0 draws by rate.
    const MixActionData* getMixActionData(std::uint32_t mixAction, std::uint32_t chara,
                                          std::int32_t pick) const;
    const Mix::VoiceData* getMixVoiceData(std::uint32_t mixVoice, std::uint32_t chara,
                                          std::int32_t pick) const;
    void getMixActionDataList(std::uint32_t mixAction, std::uint32_t chara,
                              std::vector<const MixActionData*>& out) const;
    void getMixVoiceDataList(std::uint32_t mixVoice, std::uint32_t chara,
                             std::vector<const Mix::VoiceData*>& out) const;

    // The speaking character of a voice row: its own chara, else the
    // character of its system message.
    static std::int32_t getVoiceSpeaker(const Mix::VoiceData& voice);

    std::size_t fieldCount() const { return m_fieldIndex.size(); }
    const std::vector<MixEssenceEffectData>& essenceEffects() const { return m_essences; }
    const std::vector<MixActionData>& motions() const { return m_motions; }
    const std::vector<Mix::VoiceData>& voices() const { return m_voices; }

private:
    // The fields in file order (what the recipe source lists are rebuilt
    // from) and the map from item index to a field of that table.
    std::unique_ptr<Mix::FieldDataTable> m_fields;
    std::unordered_map<std::int32_t, std::size_t> m_fieldIndex;
    std::vector<MixEssenceEffectData> m_essences;
    std::vector<MixActionData> m_motions;
    std::vector<Mix::VoiceData> m_voices;
    std::unique_ptr<FileXmlLoader> m_essenceLoader;
};
