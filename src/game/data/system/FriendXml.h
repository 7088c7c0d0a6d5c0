// Friend points per friend: the friend's character, starting points, the
// point limit and up to five events that raise the limit.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "game/data/FileXmlLoader.h"

struct FriendPointData {
    std::int32_t chara;
    std::int32_t defaultPoints;
    std::int32_t limitDefault;
    std::int32_t passEvent[5];
    std::int32_t limitPoints[5];
};

class FriendXml {
public:
    static constexpr const char* kPath = "Saves/Friend/point.xml";

    static FriendXml* getInstance();  // created on first use
    static FriendXml* peekInstance();
    static void deleteInstance();
    static void registerLoadStep();

    FriendXml();
    ~FriendXml();

    bool load();
    bool registerColumns();
    bool parse();
    void release();

    // The record of a friend, or null.
    const FriendPointData* getData(std::int32_t friendIndex) const;
    // The limit after the highest pass event that has run, else the default.
    std::int32_t getLimitPoints(std::int32_t friendIndex) const;

    std::unique_ptr<std::map<std::int32_t, FriendPointData>> points;
    std::unique_ptr<FileXmlLoader> loader;
};
