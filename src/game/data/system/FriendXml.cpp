#include "game/data/system/FriendXml.h"

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "game/data/ConvertTagName.h"
#include "game/data/XmlLoader.h"
#include "game/save/UserDataEvent.h"

namespace {

FriendXml* g_friendXmlInstance = nullptr;

struct FriendRow {
    std::string friendTag;
    std::string charaTag;
    std::int32_t defaultPoints = 0;
    std::int32_t limitDefault = 0;
    std::string passEvent[5];
    std::int32_t limitPoints[5] = {};
};

}  // namespace

FriendXml* FriendXml::getInstance() {
    if (!g_friendXmlInstance) g_friendXmlInstance = new FriendXml();
    return g_friendXmlInstance;
}
FriendXml* FriendXml::peekInstance() { return g_friendXmlInstance; }
void FriendXml::deleteInstance() {
    if (g_friendXmlInstance) g_friendXmlInstance->release();
    delete g_friendXmlInstance;
    g_friendXmlInstance = nullptr;
}

void FriendXml::registerLoadStep() {
    XmlLoader::registerStep(XmlLoader::kStepFriend, [] { return getInstance()->load(); });
    XmlLoader::registerRelease(XmlLoader::kReleaseFriend, &deleteInstance);
}

FriendXml::FriendXml()
    : points(std::make_unique<std::map<std::int32_t, FriendPointData>>()), loader(std::make_unique<FileXmlLoader>()) {}
FriendXml::~FriendXml() = default;

void FriendXml::release() {
    points.reset();
    loader.reset();
}

bool FriendXml::load() { return registerColumns() && parse(); }

bool FriendXml::registerColumns() {
    using brisal::QVXmlLoader;
    if (!loader) loader = std::make_unique<FileXmlLoader>();
    if (!points) points = std::make_unique<std::map<std::int32_t, FriendPointData>>();
    FileXmlLoader& l = *loader;
    l.reset();
    l.addColumn(QVXmlLoader::kColumnString, offsetof(FriendRow, friendTag), "friend_tag");
    l.addColumn(QVXmlLoader::kColumnString, offsetof(FriendRow, charaTag), "chara_tag");
    l.addColumn(QVXmlLoader::kColumnInt, offsetof(FriendRow, defaultPoints), "default_pts");
    l.addColumn(QVXmlLoader::kColumnInt, offsetof(FriendRow, limitDefault), "limit_default");
    for (int k = 0; k < 5; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "pass_ev%d", k + 1);
        l.addColumn(QVXmlLoader::kColumnString, offsetof(FriendRow, passEvent) + sizeof(std::string) * std::size_t(k), name);
    }
    for (int k = 0; k < 5; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "limit_pts%d", k + 1);
        l.addColumn(QVXmlLoader::kColumnInt, offsetof(FriendRow, limitPoints) + sizeof(std::int32_t) * std::size_t(k), name);
    }
    return l.readFile(kPath, FileXmlLoader::kDefaultSizeHint);
}

bool FriendXml::parse() {
    std::vector<FriendRow> rows;
    const bool ok = loader->parseBuffer<FriendRow>(rows);
    loader->release();
    points->clear();
    for (const FriendRow& r : rows) {
        FriendPointData& d = (*points)[convertTagName::convertFriend(r.friendTag.c_str())];
        d.chara = convertTagName::convertChara(r.charaTag.c_str());
        d.defaultPoints = r.defaultPoints;
        d.limitDefault = r.limitDefault;
        for (int k = 0; k < 5; ++k) {
            d.passEvent[k] = convertTagName::convertEvent(r.passEvent[k].c_str());
            d.limitPoints[k] = r.limitPoints[k];
        }
    }
    return ok;
}

const FriendPointData* FriendXml::getData(std::int32_t friendIndex) const {
    if (!points) return nullptr;
    auto it = points->find(friendIndex);
    return it == points->end() ? nullptr : &it->second;
}

std::int32_t FriendXml::getLimitPoints(std::int32_t friendIndex) const {
    const FriendPointData* d = getData(friendIndex);
    if (!d) return 0;
    for (int k = 4; k >= 0; --k)
        if (UserDataEvent::getExecFlag(d->passEvent[k]) != 0) return d->limitPoints[k];
    return d->limitDefault;
}
