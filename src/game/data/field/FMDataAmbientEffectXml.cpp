#include "game/data/field/FMDataAmbientEffectXml.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "game/data/ConvertTagName.h"
#include "game/data/FileXmlLoader.h"
#include "game/data/XmlLoader.h"
#include "game/data/field/PrefixedTagConversions.h"

namespace {

using brisal::QVXmlLoader;

constexpr std::int32_t kSwitchOn = -1;
constexpr std::uint32_t kTimezoneBits = 31;
constexpr std::uint32_t kWeatherBits = 63;

struct BaseRow {
    std::string fmTag;
    std::string condDataTag;
    std::string paramDataTag[2];
};

struct CondRow {
    std::int32_t timezone = 0;
    std::int32_t weather = 0;
    std::string evStart;
    std::string evEnd;
};

// The parameter columns in declaration order; each float column fills one
// float of the row.
struct FMDataAmbientEffectXmlParamRow {
    std::int32_t effectNo = 0;
    float color[4] = {};
    std::int32_t onGround = 0;
    float scale[3] = {};
    float interval = 0, eLife = 0, pLife = 0, offsetY = 0;
    float rot[3] = {};
    float speed = 0, deflectionScale = 0;
    float randOfsScale[3] = {};
    float randOfsInterval = 0, randOfsELife = 0, randOfsPLife = 0, randOfsOffsetY = 0;
    float randOfsRot[3] = {};
    float randOfsSpeed = 0;
    std::int32_t windEffect = 0, windFallEffect = 0;
    float windFallSpeed = 0, windPowerThreshold = 0;
};

void addFloats(QVXmlLoader& l, std::size_t offset, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        l.addColumn(QVXmlLoader::kColumnFloat, offset, name);
        offset += sizeof(float);
    }
}

Vector4 vec3(const float* v) { return Vector4{v[0], v[1], v[2], 0.0f}; }

}  // namespace

FMDataAmbientEffectXml::FMDataAmbientEffectXml()
    : baseLoader(new FileXmlLoader()), condLoader(new FileXmlLoader()), paramLoader(new FileXmlLoader()) {}

FMDataAmbientEffectXml::~FMDataAmbientEffectXml() {
    delete baseLoader;
    delete condLoader;
    delete paramLoader;
}

bool FMDataAmbientEffectXml::readBaseData() {
    FileXmlLoader& l = *baseLoader;
    l.reset();
    l.addColumn(QVXmlLoader::kColumnString, offsetof(BaseRow, fmTag), "fmTag");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(BaseRow, condDataTag), "condDataTag");
    char name[32];
    for (int layer = 0; layer < 2; ++layer) {
        std::snprintf(name, sizeof name, "ParamDataTag_layer%02d", layer);
        l.addColumn(QVXmlLoader::kColumnString, offsetof(BaseRow, paramDataTag) + layer * sizeof(std::string),
                    name);
    }
    return l.readFileV(kBasePath);
}

bool FMDataAmbientEffectXml::readCondData() {
    FileXmlLoader& l = *condLoader;
    l.reset();
    l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(CondRow, timezone), "timezone");
    l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(CondRow, weather), "weather");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(CondRow, evStart), "ev_start");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(CondRow, evEnd), "ev_end");
    return l.readFileV(kCondPath);
}

bool FMDataAmbientEffectXml::readParamData() {
    FileXmlLoader& l = *paramLoader;
    l.reset();
    l.addColumn(QVXmlLoader::kColumnIntDefault, offsetof(FMDataAmbientEffectXmlParamRow, effectNo), "effectNo");
    addFloats(l, offsetof(FMDataAmbientEffectXmlParamRow, color), {"colorR", "colorG", "colorB", "colorA"});
    l.addColumn(QVXmlLoader::kColumnInt, offsetof(FMDataAmbientEffectXmlParamRow, onGround), "onGroundFlg");
    addFloats(l, offsetof(FMDataAmbientEffectXmlParamRow, scale), {"scaleX", "scaleY", "scaleZ"});
    addFloats(l, offsetof(FMDataAmbientEffectXmlParamRow, interval), {"interval", "eLife", "pLife", "offsetY"});
    addFloats(l, offsetof(FMDataAmbientEffectXmlParamRow, rot), {"rotX", "rotY", "rotZ"});
    addFloats(l, offsetof(FMDataAmbientEffectXmlParamRow, speed), {"speed", "deflectionScale"});
    addFloats(l, offsetof(FMDataAmbientEffectXmlParamRow, randOfsScale), {"randOfs_scaleX", "randOfs_scaleY", "randOfs_scaleZ"});
    addFloats(l, offsetof(FMDataAmbientEffectXmlParamRow, randOfsInterval),
              {"randOfs_interval", "randOfs_eLife", "randOfs_pLife", "randOfs_offsetY"});
    addFloats(l, offsetof(FMDataAmbientEffectXmlParamRow, randOfsRot), {"randOfs_rotX", "randOfs_rotY", "randOfs_rotZ"});
    addFloats(l, offsetof(FMDataAmbientEffectXmlParamRow, randOfsSpeed), {"randOfs_speed"});
    l.addColumn(QVXmlLoader::kColumnInt, offsetof(FMDataAmbientEffectXmlParamRow, windEffect), "windEffectFlg");
    l.addColumn(QVXmlLoader::kColumnInt, offsetof(FMDataAmbientEffectXmlParamRow, windFallEffect), "windFallEffectFlg");
    addFloats(l, offsetof(FMDataAmbientEffectXmlParamRow, windFallSpeed), {"windFallSpeed", "windPowerThreshold"});
    return l.readFileV(kParamPath);
}

void FMDataAmbientEffectXml::parseBaseData() {
    std::vector<BaseRow> rows;
    baseLoader->parseBuffer<BaseRow>(rows);
    baseLoader->release();
    baseDataMap.clear();
    for (const BaseRow& r : rows) {
        const std::int32_t map = convertStrToFieldMap(r.fmTag);
        if (static_cast<std::uint32_t>(map) >= static_cast<std::uint32_t>(kFieldMapCount)) continue;
        BaseData d{};
        d.fieldMap = map;
        d.condData = convertPrefixedTag("FM_AMBIENT_EFFECT_COND_DATA_", r.condDataTag,
                                        &convertTagName::convertFmAmbientEffectCondData);
        for (int layer = 0; layer < 2; ++layer)
            d.paramData[layer] = convertPrefixedTag("FM_AMBIENT_EFFECT_PARAM_DATA_", r.paramDataTag[layer],
                                                    &convertTagName::convertFmAmbientEffectParamData);
        baseDataMap[map].push_back(d);
    }
}

void FMDataAmbientEffectXml::parseCondData() {
    std::vector<CondRow> rows;
    condLoader->parseBuffer<CondRow>(rows);
    condLoader->release();
    condDatas.clear();
    for (const CondRow& r : rows) {
        condDatas.push_back(CondData{static_cast<std::uint32_t>(r.timezone) & kTimezoneBits,
                                     static_cast<std::uint32_t>(r.weather) & kWeatherBits,
                                     convertStrToEvent(r.evStart), convertStrToEvent(r.evEnd)});
    }
}

void FMDataAmbientEffectXml::parseParamData() {
    std::vector<FMDataAmbientEffectXmlParamRow> rows;
    paramLoader->parseBuffer<FMDataAmbientEffectXmlParamRow>(rows);
    paramLoader->release();
    paramDatas.clear();
    for (const FMDataAmbientEffectXmlParamRow& r : rows) {
        ParamData d{};
        d.effectNo = r.effectNo;
        for (int i = 0; i < 4; ++i) d.color[i] = r.color[i];
        d.onGround = r.onGround == kSwitchOn;
        d.scale = vec3(r.scale);
        d.interval = r.interval;
        d.eLife = r.eLife;
        d.pLife = r.pLife;
        d.offsetY = r.offsetY;
        d.rot = vec3(r.rot);
        d.speed = r.speed;
        d.deflectionScale = r.deflectionScale;
        d.randOfsScale = vec3(r.randOfsScale);
        d.randOfsInterval = r.randOfsInterval;
        d.randOfsELife = r.randOfsELife;
        d.randOfsPLife = r.randOfsPLife;
        d.randOfsOffsetY = r.randOfsOffsetY;
        d.randOfsRot = vec3(r.randOfsRot);
        d.randOfsSpeed = r.randOfsSpeed;
        d.windEffect = r.windEffect == kSwitchOn;
        d.windFallEffect = r.windFallEffect == kSwitchOn;
        d.windFallSpeed = r.windFallSpeed;
        d.windPowerThreshold = r.windPowerThreshold;
        paramDatas.push_back(d);
    }
}

bool FMDataAmbientEffectXml::load() {
    const bool read = readBaseData() && readCondData() && readParamData();
    XmlLoader::queueParse(this);
    return read;
}

bool FMDataAmbientEffectXml::parse() {
    parseBaseData();
    parseCondData();
    parseParamData();
    return true;
}

bool FMDataAmbientEffectXml::reload() {
    if (!readBaseData()) return false;
    parseBaseData();
    if (!readCondData()) return false;
    parseCondData();
    if (!readParamData()) return false;
    parseParamData();
    return true;
}

const std::vector<FMDataAmbientEffectXml::BaseData>* FMDataAmbientEffectXml::findBaseData(
    std::int32_t fieldMap) const {
    const auto it = baseDataMap.find(fieldMap);
    return it == baseDataMap.end() ? nullptr : &it->second;
}

const FMDataAmbientEffectXml::CondData* FMDataAmbientEffectXml::getCondData(std::int32_t index) const {
    const auto i = static_cast<std::uint32_t>(index);
    return i >= static_cast<std::uint32_t>(kCondCount) || i >= condDatas.size() ? nullptr : &condDatas[i];
}

const FMDataAmbientEffectXml::ParamData* FMDataAmbientEffectXml::getParamData(std::int32_t index) const {
    const auto i = static_cast<std::uint32_t>(index);
    return i >= static_cast<std::uint32_t>(kParamCount) || i >= paramDatas.size() ? nullptr : &paramDatas[i];
}
