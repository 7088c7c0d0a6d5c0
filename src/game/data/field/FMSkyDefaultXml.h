// The 30 sky states of the field (time zone * 6 + weather): the inner weather
// and time the sky and environment use, and the weather effects to show.
#pragma once

#include <cstdint>
#include <vector>

class FileXmlLoader;

struct FMSkyDefaultData {
    std::int32_t weather;  // inner weather
    std::int32_t time;     // inner time
    std::int32_t effectNo;
    std::int32_t subEffectNo;
    float effectScale;
    float subEffectInterval;
};

class FMSkyDefaultXml {
public:
    static constexpr const char* kPath = "Saves/FieldMap/sky/sky_default.xml";
    static constexpr std::int32_t kSkyCount = 30;

    static FMSkyDefaultXml* getInstance();  // created on first use
    static FMSkyDefaultXml* peekInstance();
    static void deleteInstance();
    static void registerLoadStep();

    FMSkyDefaultXml();
    ~FMSkyDefaultXml();
    FMSkyDefaultXml(const FMSkyDefaultXml&) = delete;
    FMSkyDefaultXml& operator=(const FMSkyDefaultXml&) = delete;

    bool load();
    bool registerColumns();
    bool parse();

    // Row of a sky index; null above 29 or past the rows read.
    const FMSkyDefaultData* getData(std::int32_t sky) const;

    std::vector<FMSkyDefaultData> rows;

private:
    FileXmlLoader* loader_;
};
