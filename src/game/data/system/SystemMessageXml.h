// System message lines: speaker character and name, portrait, balloon mode,
// voice and text. Row n is system message number n.
#pragma once

#include <cstdint>
#include <memory>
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
    // Row n of the system messages (creating the table object when absent),
    // or null outside the rows read.
    static const SysMessData* getSystemMessageData(std::int32_t n);

    bool load();
    bool registerColumns();
    bool loadSystemMessage();

    std::vector<SysMessData> records;
    FileXmlLoader loader;
};

class Balloon;
class BucManager;

// A numbered system message shown in a speech balloon outside the event
// player, with the bust-up portraits of the event presentation behind it.
// The row look-ups are static; an instance owns the balloon and the portrait
// manager and runs the message to its end: 0 showing, 1 ended, 2 waiting
// for the portrait, 3 finished.
class SystemMessageData {
public:
    enum State : std::uint32_t { kShowing = 0, kEnded = 1, kWaitPortrait = 2, kFinished = 3 };

    // The speech-balloon record that shows row n: the row's balloon kind as
    // mode with its frame style (kinds 0..3 keep their number, 6 and 8 use
    // style 2; other kinds are reported and leave mode and frame reset), its
    // character, name, voice and text; false (record untouched) outside the
    // rows read.
    static bool getBalloonData(std::int32_t n, BalloonData* out);

    SystemMessageData();
    ~SystemMessageData();
    SystemMessageData(const SystemMessageData&) = delete;
    SystemMessageData& operator=(const SystemMessageData&) = delete;

    void release();
    void open(const BalloonData& record);
    // Row n; a missing row shows an empty record.
    void openMessage(std::int32_t n);
    void openWithoutBust(const BalloonData& record);
    // True once the message has finished.
    bool update(float dt);
    bool handleInputs(float dt);
    bool render();
    void close();
    void initializeBalloon(bool suppressFrame);

    Balloon* getBalloon() const { return balloon_.get(); }
    BucManager* getBucManager() const { return bucManager_.get(); }
    std::uint32_t getState() const { return state_; }
    void setState(std::uint32_t state) { state_ = state; }
    bool isBustShown() const { return bustShown_; }
    void setKeepBust(bool on) { keepBust_ = on; }

private:
    std::unique_ptr<Balloon> balloon_;
    std::unique_ptr<BucManager> bucManager_;
    std::uint32_t bustSlot_ = 0;
    bool bustShown_ = true;
    bool keepBust_ = false;
    std::uint32_t state_ = kShowing;
};
