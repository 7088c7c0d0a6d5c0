#include "game/data/field/UnderWaterParamXml.h"

#include <strings.h>

#include <cstdlib>

#include "framework/xml/QVXMLDocument.h"
#include "game/data/GameDiag.h"
#include "game/data/XmlLoader.h"

namespace {

UnderWaterParamXml* g_underWaterParamXmlInstance = nullptr;

std::int32_t intAttribute(const tinyxml2::XMLElement* e, const char* name) {
    const char* text = e->Attribute(name);
    return text ? std::atoi(text) : 0;
}

float floatAttribute(const tinyxml2::XMLElement* e, const char* name) {
    const char* text = e->Attribute(name);
    return text ? static_cast<float>(std::atof(text)) : 0.0f;
}

bool boolAttribute(const tinyxml2::XMLElement* e, const char* name) {
    const char* text = e->Attribute(name);
    return text && strcasecmp(text, "false") != 0;
}

}  // namespace

UnderWaterParamXml* UnderWaterParamXml::getInstance() {
    if (!g_underWaterParamXmlInstance) g_underWaterParamXmlInstance = new UnderWaterParamXml();
    return g_underWaterParamXmlInstance;
}
UnderWaterParamXml* UnderWaterParamXml::peekInstance() { return g_underWaterParamXmlInstance; }
void UnderWaterParamXml::deleteInstance() {
    delete g_underWaterParamXmlInstance;
    g_underWaterParamXmlInstance = nullptr;
}

void UnderWaterParamXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepUnderWaterParam, [] { return getInstance()->load(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseUnderWaterParam, &deleteInstance);
}

bool UnderWaterParamXml::load() {
    params_.clear();
    params_.rehash(8);
    brisal::QVXMLDocument document;
    document.loadFile(kPath);
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    if (!root) return false;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const char* name = e->Attribute("name");
        UnderWaterParam p{};
        p.weather = intAttribute(e, "weather");
        p.time = intAttribute(e, "time");
        p.enable = boolAttribute(e, "Enable");
        p.transHalfReduLengthR = floatAttribute(e, "TransHalfReduLengthR");
        p.transHalfReduLengthG = floatAttribute(e, "TransHalfReduLengthG");
        p.transHalfReduLengthB = floatAttribute(e, "TransHalfReduLengthB");
        p.distortionLength = floatAttribute(e, "DistortionLength");
        p.distortionNormalTexRange = floatAttribute(e, "DistortionNormalTexRange");
        if (static_cast<std::uint32_t>(p.weather) >= kInnerCount)
            gamediag::assertion("Src\\UnderWaterParamXml", 64, "UnderWaterParamXml::load");
        if (static_cast<std::uint32_t>(p.time) >= kInnerCount)
            gamediag::assertion("Src\\UnderWaterParamXml", 67, "UnderWaterParamXml::load");
        params_[name ? name : ""].push_back(p);
    }
    return true;
}

const std::vector<UnderWaterParam>* UnderWaterParamXml::getParams(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}

bool UnderWaterParamXml::isApplicable(const UnderWaterParam& p) {
    return static_cast<std::uint32_t>(p.weather) < kInnerCount && static_cast<std::uint32_t>(p.time) < kInnerCount;
}

const UnderWaterParam* UnderWaterParamXml::getParamSet(const std::string& name, std::int32_t weather,
                                                       std::int32_t time) const {
    const std::vector<UnderWaterParam>* rows = getParams(name);
    if (!rows) return nullptr;
    const UnderWaterParam* found = nullptr;
    for (const UnderWaterParam& p : *rows)
        if (isApplicable(p) && p.weather == weather && p.time == time) found = &p;
    return found;
}
