#include "game/data/TextDataXml.h"

#include <atomic>
#include <cstddef>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/DebugPrint.h"
#include "game/data/InputStrID.h"
#include "game/data/TextStrTag.h"
#include "game/data/XmlLoader.h"

namespace {

std::atomic<TextDataXml*> g_textDataXmlInstance{nullptr};

const char kEmptyText[] = "";

}  // namespace

const char* const TextDataXml::kFiles[kFileCount] = {"Saves/Text/strCombineAll.xml"};

TextDataXml::TextDataXml() = default;

TextDataXml::~TextDataXml() = default;

TextDataXml* TextDataXml::createInstance() {
    TextDataXml* existing = g_textDataXmlInstance.load();
    if (existing) return existing;
    auto* created = new TextDataXml;
    created->clear();
    // Two threads asking first keep the one instance that won.
    if (!g_textDataXmlInstance.compare_exchange_strong(existing, created)) {
        delete created;
        return existing;
    }
    return created;
}

TextDataXml* TextDataXml::getInstance() { return g_textDataXmlInstance.load(); }

void TextDataXml::destroyInstance() { delete g_textDataXmlInstance.exchange(nullptr); }

void TextDataXml::registerLoadStep() {
    XmlLoader::registerStep(
        XmlLoader::kStepTextData, [] { return createInstance()->load(); },
        [] { return createInstance()->reloadXml(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseTextData, &destroyInstance);
}

void TextDataXml::clear() {
    texts_.clear();
    loaded_ = 0;
}

bool TextDataXml::readFiles(int first, int end) {
    for (int i = first; i < end; ++i) {
        FileXmlLoader& loader = loaders_[i];
        loader.reset();
        loader.addColumn(brisal::QVXmlLoader::kColumnInt, offsetof(Record, strNo), "String_No");
        loader.addColumn(brisal::QVXmlLoader::kColumnString, offsetof(Record, text), "Text");
        if (!loader.readFile(kFiles[i], FileXmlLoader::kDefaultSizeHint)) return false;
    }
    return true;
}

bool TextDataXml::load() {
    texts_.clear();
    if (!readFiles(0, kFileCount)) return false;
    return XmlLoader::queueParse(this);
}

bool TextDataXml::parse() {
    bool ok = true;
    for (int i = 0; i < kFileCount && ok; ++i) ok = parseData(i);
    finishLoad();
    return ok;
}

bool TextDataXml::parseData(int fileIndex) {
    std::vector<Record> records;
    const bool ok = loaders_[fileIndex].parseBuffer<Record>(records);
    for (std::size_t p = 0; p < records.size(); ++p) {
        const std::int32_t id = records[p].strNo == 0 ? kInvalidId : records[p].strNo;
        if (id == kInvalidId) {
            vexa::DebugPrint("TextDataXml::loadData[%s]_Line[%d] strID is INVALID\n", "-", int(p));
            continue;
        }
        texts_.emplace(id, std::move(records[p].text));  // the first text of an id stays
    }
    return ok;
}

void TextDataXml::finishLoad() {
    // The input label caches point into this table.
    InputStrID::refreshLabelCache();
    loaded_ = 1;
}

bool TextDataXml::reloadXml() {
    texts_.clear();
    for (int i = 0; i < kFileCount; ++i) {
        if (!readFiles(i, i + 1)) {
            loaders_[i].release();
            return false;
        }
        parseData(i);
    }
    finishLoad();
    return true;
}

bool TextDataXml::reloadXml(std::int32_t fileIndex) {
    if (fileIndex < 0 || fileIndex > kFileCount) {
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "TextDataXml::reloadXml",
                                   "TextDataXml::reloadXml Line[%d] is ListOver \n", fileIndex);
        return false;
    }
    if (fileIndex == kFileCount) return false;
    if (!readFiles(fileIndex, fileIndex + 1)) {
        loaders_[fileIndex].release();
        return false;
    }
    return parseData(fileIndex);
}

const char* TextDataXml::getText(std::uint32_t id) const {
    if (id == 0xFFFFFFFFu || id == kKeepTextId) return kEmptyText;
    auto it = texts_.find(std::int32_t(id));
    return it == texts_.end() ? kEmptyText : it->second.c_str();
}

void TextDataXml::copyText(std::uint32_t id, std::string& destination) const {
    if (id == kKeepTextId) return;
    destination.clear();
    auto it = texts_.find(std::int32_t(id));
    if (id != 0xFFFFFFFFu && it != texts_.end()) destination = it->second;
}

bool TextDataXml::hasText(std::uint32_t id) const { return texts_.count(std::int32_t(id)) != 0; }

std::int32_t TextDataXml::convertStrTag(const char* tag, int) { return TextStrTag::convert(tag); }

void TextDataXml::getStrTag(std::uint32_t id, std::string& destination) {
    TextStrTag::getTag(id, destination);
}
