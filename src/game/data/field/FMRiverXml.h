// River height offsets per field map: each row raises or lowers one point of
// the map's river surface while its event window is open.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class FileXmlLoader;

struct FMRiverData {
    std::int32_t startEvent;
    std::int32_t endEvent;
    std::int32_t exceptEvent;
    std::int32_t id;  // river point
    float height;
};

class FMRiverXml {
public:
    static constexpr const char* kPath = "Saves/FieldMap/river/fm_river.xml";
    static constexpr std::int32_t kFieldMapCount = 353;

    static FMRiverXml* getInstance();  // created on first use
    static FMRiverXml* peekInstance();
    static void deleteInstance();
    static void registerLoadStep();

    FMRiverXml();
    ~FMRiverXml();
    FMRiverXml(const FMRiverXml&) = delete;
    FMRiverXml& operator=(const FMRiverXml&) = delete;

    bool load();
    bool registerColumns();
    bool parse();
    void clear();
    void clearAndRelease();

    // Null outside 0..352 and for a field map without rows.
    const std::vector<FMRiverData>* getRiverData(std::int32_t fieldMap) const;

    // The offsets of a river with `pointCount` points at the present event
    // state: rows in file order, so a later open row of the same point wins.
    std::vector<float> getHeightOffsets(std::int32_t fieldMap, std::size_t pointCount) const;

private:
    std::unordered_map<std::int32_t, std::vector<FMRiverData>> rivers_;
    FileXmlLoader* loader_;
};
