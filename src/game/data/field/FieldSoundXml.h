// Field sounds per field map: ambient sound effects with a volume for each
// in-game hour and a flag per weather, and stage sound sources switched by
// hour and weather.
#pragma once

#include <cstdint>
#include <vector>

class FileXmlLoader;

struct FieldEnvSoundData {
    std::int32_t fieldMap;
    std::int32_t se;
    std::int32_t volume[24];  // percent, per hour
    std::uint8_t weather[6];
};

struct FieldStageSoundData {
    std::int32_t fieldMap;
    std::int32_t id;
    std::uint8_t hour[24];
    std::uint8_t weather[6];
};

struct FieldEnvSoundPlay {
    float volume;
    std::int32_t se;
};

class FieldSoundXml {
public:
    static constexpr const char* kEnvPath = "Saves/FieldMap/info/FieldEnvSound.xml";
    static constexpr const char* kStagePath = "Saves/FieldMap/info/FieldStageSound.xml";

    static FieldSoundXml* getInstance();  // created on first use
    static FieldSoundXml* peekInstance();
    static void deleteInstance();
    static void registerLoadStep();

    FieldSoundXml();
    ~FieldSoundXml();
    FieldSoundXml(const FieldSoundXml&) = delete;
    FieldSoundXml& operator=(const FieldSoundXml&) = delete;

    bool load();
    bool loadEnvSound();
    bool loadStageSound();
    bool registerEnvSoundColumns();
    bool registerStageSoundColumns();
    bool parseEnvSound();
    bool parseStageSound();

    // Appends the ambient sounds of a field map at a weather and hour.
    void getEnvSoundList(std::uint32_t fieldMap, std::uint32_t weather, std::uint32_t hour,
                         std::vector<FieldEnvSoundPlay>& out) const;

    std::vector<FieldEnvSoundData> envSounds;
    std::vector<FieldStageSoundData> stageSounds;

private:
    FileXmlLoader* envLoader_;
    FileXmlLoader* stageLoader_;
};
