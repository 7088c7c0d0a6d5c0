#include "game/data/field/FMRiverXml.h"

#include <cstddef>
#include <string>

#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/XmlLoader.h"
#include "game/data/field/PrefixedTagConversions.h"
#include "game/save/UserDataEvent.h"

namespace {

FMRiverXml* g_fmRiverXmlInstance = nullptr;
constexpr std::size_t kEmptyBuckets = 8;

struct RiverRow {
    std::string fmTag;
    std::string startEvTag;
    std::string endEvTag;
    std::string exceptEvTag;
    std::int32_t id = -1;
    float height = 0.0f;
};

}  // namespace

FMRiverXml* FMRiverXml::getInstance() {
    if (!g_fmRiverXmlInstance) g_fmRiverXmlInstance = new FMRiverXml();
    return g_fmRiverXmlInstance;
}
FMRiverXml* FMRiverXml::peekInstance() { return g_fmRiverXmlInstance; }
void FMRiverXml::deleteInstance() {
    delete g_fmRiverXmlInstance;
    g_fmRiverXmlInstance = nullptr;
}

void FMRiverXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepRiver, [] { return getInstance()->load(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseRiver, &deleteInstance);
}

FMRiverXml::FMRiverXml() : rivers_(kEmptyBuckets), loader_(new FileXmlLoader()) {}
FMRiverXml::~FMRiverXml() { delete loader_; }

bool FMRiverXml::load() {
    rivers_.clear();
    rivers_.rehash(kEmptyBuckets);
    return registerColumns() && parse();
}

bool FMRiverXml::registerColumns() {
    using brisal::QVXmlLoader;
    loader_->reset();
    loader_->addColumn(QVXmlLoader::kColumnString, offsetof(RiverRow, fmTag), "fmTag");
    loader_->addColumn(QVXmlLoader::kColumnString, offsetof(RiverRow, startEvTag), "startEvTag");
    loader_->addColumn(QVXmlLoader::kColumnString, offsetof(RiverRow, endEvTag), "endEvTag");
    loader_->addColumn(QVXmlLoader::kColumnString, offsetof(RiverRow, exceptEvTag), "exceptEvTag");
    loader_->addColumn(QVXmlLoader::kColumnIntDefault, offsetof(RiverRow, id), "id");
    loader_->addColumn(QVXmlLoader::kColumnFloat, offsetof(RiverRow, height), "height");
    return loader_->readFile(kPath, FileXmlLoader::kDefaultSizeHint);
}

bool FMRiverXml::parse() {
    std::vector<RiverRow> rows;
    const bool ok = loader_->parseBuffer<RiverRow>(rows);
    loader_->release();
    for (const RiverRow& r : rows) {
        const std::int32_t fieldMap = convertStrToFieldMap(r.fmTag);
        if (fieldMap == -1) continue;
        rivers_[fieldMap].push_back({convertStrToEvent(r.startEvTag), convertStrToEvent(r.endEvTag),
                                     convertStrToEvent(r.exceptEvTag), r.id, r.height});
    }
    return ok;
}

void FMRiverXml::clear() {
    rivers_.clear();
    rivers_.rehash(kEmptyBuckets);
    loader_->reset();
}

void FMRiverXml::clearAndRelease() {
    rivers_.clear();
    rivers_.rehash(kEmptyBuckets);
    loader_->release();
}

const std::vector<FMRiverData>* FMRiverXml::getRiverData(std::int32_t fieldMap) const {
    if (fieldMap < 0 || fieldMap >= kFieldMapCount) return nullptr;
    auto it = rivers_.find(fieldMap);
    return it == rivers_.end() ? nullptr : &it->second;
}

std::vector<float> FMRiverXml::getHeightOffsets(std::int32_t fieldMap, std::size_t pointCount) const {
    std::vector<float> offsets(pointCount, 0.0f);
    const std::vector<FMRiverData>* rows = getRiverData(fieldMap);
    if (!rows) return offsets;
    for (const FMRiverData& d : *rows) {
        if (!UserDataEvent::isEventWithin(d.startEvent, d.endEvent, false)) continue;
        if (UserDataEvent::getExecFlag(d.exceptEvent) != 0) continue;
        if (d.id < 0 || static_cast<std::size_t>(d.id) >= pointCount) continue;
        offsets[static_cast<std::size_t>(d.id)] = d.height;
    }
    return offsets;
}
