#include "game/data/field/ClusterBoxXml.h"

#include <cstdio>

#include "framework/xml/QVXMLDocument.h"

namespace {

ClusterBoxXml* g_clusterBoxXmlInstance = nullptr;
constexpr std::size_t kPathBufferSize = 256;

Vector4 readVector(const tinyxml2::XMLElement* element, const char* name) {
    Vector4 v{0.0f, 0.0f, 0.0f, 1.0f};
    if (const char* text = element->Attribute(name)) std::sscanf(text, "%f,%f,%f,%f", &v.x, &v.y, &v.z, &v.w);
    return v;
}

}  // namespace

ClusterBoxXml* ClusterBoxXml::getInstance() {
    if (!g_clusterBoxXmlInstance) g_clusterBoxXmlInstance = new ClusterBoxXml();
    return g_clusterBoxXmlInstance;
}

void ClusterBoxXml::deleteInstance() {
    delete g_clusterBoxXmlInstance;
    g_clusterBoxXmlInstance = nullptr;
}

bool ClusterBoxXml::load(const char* name) {
    boxes.clear();
    char path[kPathBufferSize];
    const int n = std::snprintf(path, sizeof path, "Saves/FieldMap/ClusterBox/%s.xml", name ? name : "");
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof path) return false;

    brisal::QVXMLDocument document;
    if (document.loadFile(path) == brisal::kXmlErrorFileNotFound) return false;
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    if (!root) return false;
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        boxes.push_back(ClusterBox{readVector(e, "WorldPosition"), readVector(e, "WorldScale"),
                                   readVector(e, "WorldQuaternion"), readVector(e, "RippleFade")});
    }
    return true;
}
