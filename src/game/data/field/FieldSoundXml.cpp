#include "game/data/field/FieldSoundXml.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/XmlLoader.h"

namespace {

using brisal::QVXmlLoader;

FieldSoundXml* g_fieldSoundXmlInstance = nullptr;
constexpr std::uint32_t kFieldMapCount = 353;
constexpr std::uint32_t kFieldSoundXmlWeatherCount = 6;
constexpr std::uint32_t kHourCount = 24;

struct EnvRow {
    std::string fieldMap;
    std::string se;
    std::int32_t volume[kHourCount] = {};
    bool weather[kFieldSoundXmlWeatherCount] = {};
};

struct StageRow {
    std::string fieldMap;
    std::int32_t id = -1;
    bool hour[kHourCount] = {};
    bool weather[kFieldSoundXmlWeatherCount] = {};
};

// The numbered attribute names of one loader must outlive the column table.
void fieldSoundXmlAddNumbered(FileXmlLoader& loader, std::uint32_t type, std::size_t offset, std::size_t stride,
                 const char* format, int count) {
    for (int d = 0; d < count; ++d) {
        char name[32];
        std::snprintf(name, sizeof name, format, d);
        loader.addColumn(type, offset + stride * std::size_t(d), name);
    }
}

}  // namespace

FieldSoundXml* FieldSoundXml::getInstance() {
    if (!g_fieldSoundXmlInstance) g_fieldSoundXmlInstance = new FieldSoundXml();
    return g_fieldSoundXmlInstance;
}
FieldSoundXml* FieldSoundXml::peekInstance() { return g_fieldSoundXmlInstance; }
void FieldSoundXml::deleteInstance() {
    delete g_fieldSoundXmlInstance;
    g_fieldSoundXmlInstance = nullptr;
}

void FieldSoundXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepFieldSound, [] { return getInstance()->load(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseFieldSound, &deleteInstance);
}

FieldSoundXml::FieldSoundXml() : envLoader_(new FileXmlLoader()), stageLoader_(new FileXmlLoader()) {}
FieldSoundXml::~FieldSoundXml() {
    delete envLoader_;
    delete stageLoader_;
}

bool FieldSoundXml::load() { return loadEnvSound() && loadStageSound(); }

bool FieldSoundXml::loadEnvSound() { return registerEnvSoundColumns() && parseEnvSound(); }
bool FieldSoundXml::loadStageSound() { return registerStageSoundColumns() && parseStageSound(); }

bool FieldSoundXml::registerEnvSoundColumns() {
    FileXmlLoader& l = *envLoader_;
    l.reset();
    l.addColumn(QVXmlLoader::kColumnString, offsetof(EnvRow, fieldMap), "fieldmap_tag");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(EnvRow, se), "se_tag");
    fieldSoundXmlAddNumbered(l, QVXmlLoader::kColumnInt, offsetof(EnvRow, volume), sizeof(std::int32_t), "hour%d", kHourCount);
    fieldSoundXmlAddNumbered(l, QVXmlLoader::kColumnBool, offsetof(EnvRow, weather), sizeof(bool), "weather%d", kFieldSoundXmlWeatherCount);
    return l.readFileV(kEnvPath);
}

bool FieldSoundXml::registerStageSoundColumns() {
    FileXmlLoader& l = *stageLoader_;
    l.reset();
    l.addColumn(QVXmlLoader::kColumnString, offsetof(StageRow, fieldMap), "fieldmap_tag");
    l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(StageRow, id), "id");
    fieldSoundXmlAddNumbered(l, QVXmlLoader::kColumnBool, offsetof(StageRow, hour), sizeof(bool), "hour%d", kHourCount);
    fieldSoundXmlAddNumbered(l, QVXmlLoader::kColumnBool, offsetof(StageRow, weather), sizeof(bool), "weather%d", kFieldSoundXmlWeatherCount);
    return l.readFileV(kStagePath);
}

bool FieldSoundXml::parseEnvSound() {
    envSounds.clear();
    std::vector<EnvRow> parsed;
    envLoader_->parseBuffer<EnvRow>(parsed);
    envLoader_->release();
    for (const EnvRow& r : parsed) {
        FieldEnvSoundData d{};
        d.fieldMap = convertTagName::convertFieldMap(r.fieldMap.c_str());
        d.se = convertTagName::convertSe(r.se.c_str());
        if (d.fieldMap == -1 || d.se == -1) continue;
        for (std::uint32_t h = 0; h < kHourCount; ++h) d.volume[h] = r.volume[h];
        for (std::uint32_t w = 0; w < kFieldSoundXmlWeatherCount; ++w) d.weather[w] = r.weather[w] ? 1 : 0;
        envSounds.push_back(d);
    }
    return true;
}

bool FieldSoundXml::parseStageSound() {
    stageSounds.clear();
    std::vector<StageRow> parsed;
    stageLoader_->parseBuffer<StageRow>(parsed);
    stageLoader_->release();
    for (const StageRow& r : parsed) {
        FieldStageSoundData d{};
        d.fieldMap = convertTagName::convertFieldMap(r.fieldMap.c_str());
        d.id = r.id;
        if (d.fieldMap == -1 || d.id == -1) continue;
        for (std::uint32_t h = 0; h < kHourCount; ++h) d.hour[h] = r.hour[h] ? 1 : 0;
        for (std::uint32_t w = 0; w < kFieldSoundXmlWeatherCount; ++w) d.weather[w] = r.weather[w] ? 1 : 0;
        stageSounds.push_back(d);
    }
    return true;
}

void FieldSoundXml::getEnvSoundList(std::uint32_t fieldMap, std::uint32_t weather, std::uint32_t hour,
                                    std::vector<FieldEnvSoundPlay>& out) const {
    if (fieldMap >= kFieldMapCount || weather >= kFieldSoundXmlWeatherCount || hour >= kHourCount) return;
    for (const FieldEnvSoundData& d : envSounds) {
        if (d.fieldMap != std::int32_t(fieldMap) || !d.weather[weather] || d.se == -1) continue;
        const float volume = float(d.volume[hour]);
        if (volume > 0.0f) out.push_back({volume / 100.0f, d.se});
    }
}
