// Delivery requests: an item or an item category, a count, a quality range
// and the event run on delivery. The row index is the delivery number.
#pragma once

#include <cstdint>
#include <vector>

#include "game/data/FileXmlLoader.h"

struct DeliveryData {
    std::int32_t item;
    std::int32_t category;
    std::int32_t count;
    std::int32_t qualityMin;
    std::int32_t qualityMax;  // 999 when the file gives less than 1
    std::int32_t execEvent;
};

class DeliveryXml {
public:
    static constexpr const char* kPath = "Saves/Delivery/DeliveryData.xml";
    static constexpr std::int32_t kQualityMaxDefault = 999;

    static DeliveryXml* getInstance();  // created on first use
    static DeliveryXml* peekInstance();
    static void deleteInstance();
    static void registerLoadStep();

    bool load();
    bool registerColumns();
    bool parse();

    // Row n, or null outside the rows read.
    const DeliveryData* getData(std::int32_t n) const;

    std::vector<DeliveryData> records;
    FileXmlLoader loader;
};
