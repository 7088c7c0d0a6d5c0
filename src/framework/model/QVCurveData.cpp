#include "framework/model/QVCurveData.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/Assert.h"
#include "framework/xml/QVXMLDocument.h"
#include "platform/Sleep.h"

namespace brisal {

namespace {

constexpr const char* kCurveDataTag = "CurveData";
constexpr const char* kLinkerTag = "CURVE_ENVELOPE_LINKER_DATA";
constexpr const char* kPointTag = "CURVE_ENVELOPE_DATA";
constexpr const char* kIdFormatRead = "curve_obj_%d";
constexpr const char* kIdFormatWrite = "curve_obj_%03d";

struct Table {
    std::vector<QVCurveData::LinkerData> entries;
};

enum TableState : int {
    kNoTableYet,  // before the first initialize, or while one reads its file
    kPublished,
    kReleased,
};

std::atomic<Table*> g_curveDataTable{nullptr};
std::atomic<int> g_state{kNoTableYet};
std::atomic<int32_t> g_count{0};

int intAttribute(const tinyxml2::XMLElement* e, const char* name) {
    const char* text = e->Attribute(name);
    return text != nullptr ? std::atoi(text) : 0;
}

float floatAttribute(const tinyxml2::XMLElement* e, const char* name) {
    const char* text = e->Attribute(name);
    return text != nullptr ? static_cast<float>(std::atof(text)) : 0.0f;
}

void setInt(tinyxml2::XMLElement* e, const char* name, int value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%d", value);
    e->SetAttribute(name, text);
}

void setFloat(tinyxml2::XMLElement* e, const char* name, float value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    e->SetAttribute(name, text);
}

void curveDataReadEntry(const tinyxml2::XMLElement* linker, QVCurveData::LinkerData& entry, const char* path) {
    entry.initData = floatAttribute(linker, "initData");
    entry.num = intAttribute(linker, "num");
    entry.bLoop = intAttribute(linker, "bLoop");
    entry.offset = intAttribute(linker, "offset");
    int k = 0;
    for (const tinyxml2::XMLElement* child = linker->FirstChildElement();
         child != nullptr && k < QVCurveData::kPointCount; child = child->NextSiblingElement(), ++k) {
        if (!VEXA_SUPER_ASSERT(std::strcmp(child->Name(), kPointTag) == 0, "NOT FOUND <%s>(%s)\n", kPointTag,
                               path)) {
            continue;
        }
        QVCurveData::EnvelopeData& pt = entry.points[k];
        pt.point = floatAttribute(child, "point");
        pt.frame = intAttribute(child, "frame");
        pt.liner = intAttribute(child, "liner");
    }
}

bool loadInto(Table& table, const char* path) {
    QVXMLDocument doc;
    if (!VEXA_SUPER_ASSERT(doc.loadFile(path) == kXmlSuccess, "CAN'T LOAD(%s)\n", path)) return false;
    const tinyxml2::XMLElement* root = doc.FirstChildElement();
    if (!VEXA_SUPER_ASSERT(root != nullptr, "NOT FOUND ROOT NODE(%s)\n", path)) return false;

    const int32_t count = g_count.load();
    table.entries.resize(count > 0 ? static_cast<std::size_t>(count) : 0, QVCurveData::LinkerData{});
    for (const tinyxml2::XMLElement* data = root->FirstChildElement(); data != nullptr;
         data = data->NextSiblingElement()) {
        if (!VEXA_SUPER_ASSERT(std::strcmp(data->Name(), kCurveDataTag) == 0, "NOT FOUND <%s>(%s)\n",
                               kCurveDataTag, path)) {
            continue;
        }
        const char* id = data->Attribute("id");
        int index = 0;
        if (!VEXA_SUPER_ASSERT(id != nullptr, "CurveData without id(%s)\n", path)) continue;
        if (std::sscanf(id, kIdFormatRead, &index) != 1) index = 0;
        if (!VEXA_SUPER_ASSERT(index >= 0 && static_cast<std::size_t>(index) < table.entries.size(),
                               "CurveData id %s out of range(%s)\n", id, path)) {
            continue;
        }
        const tinyxml2::XMLElement* linker = data->FirstChildElement();
        if (!VEXA_SUPER_ASSERT(linker != nullptr && std::strcmp(linker->Name(), kLinkerTag) == 0,
                               "NOT FOUND <%s>(%s)\n", kLinkerTag, path)) {
            continue;
        }
        curveDataReadEntry(linker, table.entries[static_cast<std::size_t>(index)], path);
    }
    return true;
}

}  // namespace

bool QVCurveData::initialize(const char* path, int32_t count) {
    g_count.store(count);
    g_state.store(kNoTableYet);
    delete g_curveDataTable.exchange(nullptr);
    // Curves asked for meanwhile wait: the table is published whole, after
    // its file has been read.
    auto* table = new Table;
    loadInto(*table, path);
    g_curveDataTable.store(table);
    g_state.store(kPublished);
    return true;
}

bool QVCurveData::load(const char* path) {
    Table* table = g_curveDataTable.load();
    if (table == nullptr) {
        Table scratch;
        return loadInto(scratch, path);
    }
    return loadInto(*table, path);
}

bool QVCurveData::save(const char* path) {
    QVXMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration("xml version=\"1.0\" encoding=\"SHIFT-JIS\""));
    tinyxml2::XMLElement* root = doc.NewElement("root");
    doc.InsertEndChild(root);
    const Table* table = g_curveDataTable.load();
    const int32_t count = g_count.load();
    for (int32_t i = 0; i < count; ++i) {
        LinkerData entry{};
        if (table != nullptr && static_cast<std::size_t>(i) < table->entries.size())
            entry = table->entries[i];
        tinyxml2::XMLElement* data = root->InsertNewChildElement(kCurveDataTag);
        char id[32];
        std::snprintf(id, sizeof(id), kIdFormatWrite, i);
        data->SetAttribute("id", id);
        tinyxml2::XMLElement* linker = data->InsertNewChildElement(kLinkerTag);
        setFloat(linker, "initData", entry.initData);
        setInt(linker, "num", entry.num);
        setInt(linker, "bLoop", entry.bLoop);
        setInt(linker, "offset", entry.offset);
        for (const EnvelopeData& pt : entry.points) {
            tinyxml2::XMLElement* e = linker->InsertNewChildElement(kPointTag);
            setFloat(e, "point", pt.point);
            setInt(e, "frame", pt.frame);
            setInt(e, "liner", pt.liner);
        }
    }
    doc.saveFile(path);
    return true;
}

const QVCurveData::LinkerData* QVCurveData::getCurve(int32_t index) {
    for (;;) {
        const int state = g_state.load();
        if (state == kPublished) break;
        if (state == kReleased) return nullptr;
        platform::sleepMs(1);
    }
    const Table* table = g_curveDataTable.load();
    if (table == nullptr || index < 0 || static_cast<std::size_t>(index) >= table->entries.size())
        return nullptr;
    return &table->entries[static_cast<std::size_t>(index)];
}

bool QVCurveData::release() {
    // After a release requests answer null instead of waiting for a table
    // that will not come.
    g_state.store(kReleased);
    delete g_curveDataTable.exchange(nullptr);
    return true;
}

int32_t QVCurveData::getCount() { return g_count.load(); }

}  // namespace brisal
