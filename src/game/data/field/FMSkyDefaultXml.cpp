#include "game/data/field/FMSkyDefaultXml.h"

#include <cstddef>

#include "game/data/FileXmlLoader.h"
#include "game/data/XmlLoader.h"

namespace {
FMSkyDefaultXml* g_fmSkyDefaultXmlInstance = nullptr;
}

FMSkyDefaultXml* FMSkyDefaultXml::getInstance() {
    if (!g_fmSkyDefaultXmlInstance) g_fmSkyDefaultXmlInstance = new FMSkyDefaultXml();
    return g_fmSkyDefaultXmlInstance;
}
FMSkyDefaultXml* FMSkyDefaultXml::peekInstance() { return g_fmSkyDefaultXmlInstance; }
void FMSkyDefaultXml::deleteInstance() {
    delete g_fmSkyDefaultXmlInstance;
    g_fmSkyDefaultXmlInstance = nullptr;
}

void FMSkyDefaultXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepSkyDefault, [] { return getInstance()->load(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseSkyDefault, &deleteInstance);
}

FMSkyDefaultXml::FMSkyDefaultXml() : loader_(new FileXmlLoader()) {}
FMSkyDefaultXml::~FMSkyDefaultXml() { delete loader_; }

bool FMSkyDefaultXml::load() { return registerColumns() && parse(); }

bool FMSkyDefaultXml::registerColumns() {
    using brisal::QVXmlLoader;
    loader_->reset();
    loader_->addColumn(QVXmlLoader::kColumnInt, offsetof(FMSkyDefaultData, weather), "weather");
    loader_->addColumn(QVXmlLoader::kColumnInt, offsetof(FMSkyDefaultData, time), "time");
    loader_->addColumn(QVXmlLoader::kColumnIntDefault, offsetof(FMSkyDefaultData, effectNo), "effect_no");
    loader_->addColumn(QVXmlLoader::kColumnIntDefault, offsetof(FMSkyDefaultData, subEffectNo), "sub_effect_no");
    loader_->addColumn(QVXmlLoader::kColumnFloat, offsetof(FMSkyDefaultData, effectScale), "effect_scale");
    loader_->addColumn(QVXmlLoader::kColumnFloat, offsetof(FMSkyDefaultData, subEffectInterval),
                       "sub_effect_interval");
    return loader_->readFile(kPath, FileXmlLoader::kDefaultSizeHint);
}

bool FMSkyDefaultXml::parse() {
    rows.clear();
    std::vector<FMSkyDefaultData> parsed;
    const bool ok = loader_->parseBuffer<FMSkyDefaultData>(parsed);
    loader_->release();
    rows.insert(rows.end(), parsed.begin(), parsed.end());
    return ok;
}

const FMSkyDefaultData* FMSkyDefaultXml::getData(std::int32_t sky) const {
    if (sky < 0 || sky >= kSkyCount || static_cast<std::size_t>(sky) >= rows.size()) return nullptr;
    return &rows[static_cast<std::size_t>(sky)];
}
