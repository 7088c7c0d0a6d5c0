#include "game/data/system/DeliveryXml.h"

#include <cstddef>
#include <string>

#include "game/data/ConvertTagName.h"
#include "game/data/XmlLoader.h"

namespace {

DeliveryXml* g_deliveryXmlInstance = nullptr;

struct DeliveryRow {
    std::string item;
    std::string category;
    std::int32_t num = 0;
    std::int32_t qualityMin = 0;
    std::int32_t qualityMax = 0;
    std::string execEvent;
};

}  // namespace

DeliveryXml* DeliveryXml::getInstance() {
    if (!g_deliveryXmlInstance) g_deliveryXmlInstance = new DeliveryXml();
    return g_deliveryXmlInstance;
}
DeliveryXml* DeliveryXml::peekInstance() { return g_deliveryXmlInstance; }
void DeliveryXml::deleteInstance() {
    delete g_deliveryXmlInstance;
    g_deliveryXmlInstance = nullptr;
}

void DeliveryXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepDelivery, [] { return getInstance()->load(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseDelivery, &deleteInstance);
}

bool DeliveryXml::load() {
    records.clear();
    return registerColumns() && parse();
}

bool DeliveryXml::registerColumns() {
    using brisal::QVXmlLoader;
    loader.clearColumns();
    loader.reset();
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(DeliveryRow, item), "ItemTag");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(DeliveryRow, category), "Category");
    loader.addColumn(QVXmlLoader::kColumnInt, offsetof(DeliveryRow, num), "Num");
    loader.addColumn(QVXmlLoader::kColumnInt, offsetof(DeliveryRow, qualityMin), "QualityMin");
    loader.addColumn(QVXmlLoader::kColumnInt, offsetof(DeliveryRow, qualityMax), "QualityMax");
    loader.addColumn(QVXmlLoader::kColumnString, offsetof(DeliveryRow, execEvent), "ExecEv");
    return loader.readFile(kPath, FileXmlLoader::kDefaultSizeHint);
}

bool DeliveryXml::parse() {
    std::vector<DeliveryRow> rows;
    const bool ok = loader.parseBuffer<DeliveryRow>(rows);
    loader.release();
    for (const DeliveryRow& r : rows) {
        records.push_back({convertTagName::convertItem(r.item.c_str()),
                           convertTagName::convertItemCategory(r.category.c_str()), r.num, r.qualityMin,
                           r.qualityMax < 1 ? kQualityMaxDefault : r.qualityMax,
                           convertTagName::convertEvent(r.execEvent.c_str())});
    }
    return ok;
}

const DeliveryData* DeliveryXml::getData(std::int32_t n) const {
    if (n < 0 || std::size_t(n) >= records.size()) return nullptr;
    return &records[std::size_t(n)];
}
