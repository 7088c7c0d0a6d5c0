// System message lines: speaker character and name, portrait, balloon mode,
// voice and text. Row n is system message number n.
#pragma once

#include <cstdint>
#include <vector>

#include "game/data/FileXmlLoader.h"

struct BalloonData;

struct SysMessData {
    std::int32_t chara;
    std::int32_t name;
    std::int32_t portrait;
    std::int32_t balloonMode;
    std::int32_t voiceNo;
    std::int32_t textId;  // -1 none
};

class SystemMessageXml {
public:
    static constexpr const char* kPath = "Saves/systemMessage/SysMess.xml";

    static SystemMessageXml* createInstance();
    static SystemMessageXml* getInstance();  // without creating
    static void deleteInstance();
    static void registerLoadStep();

    bool load();
    bool registerColumns();
    bool loadSystemMessage();

    std::vector<SysMessData> records;
    FileXmlLoader loader;
};

namespace SystemMessageData {
// Row n of the system messages (creating the table object when absent), or
// null outside the rows read.
const SysMessData* getSysMessData(std::int32_t n);
// The speech-balloon record that shows row n: mode 8 and frame 4 when the
// row names a character, else mode 3 and frame 3; false (record untouched)
// outside the rows read.
bool getBalloonData(std::int32_t n, BalloonData* out);
}  // namespace SystemMessageData
