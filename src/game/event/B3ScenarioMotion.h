// Turns the motion data of a talk scene into character event commands: the
// speaker's body motion from the scenario motion tables, face expressions
// (talking or silent), head turns toward look-at targets, mouths for lip
// sync and the per-message motion entries with their waits. Every request
// becomes a short command list pushed as an event to the owning event
// manager; without a manager nothing is sent.
#pragma once

#include <cstdint>
#include <vector>

#include "game/event/EventFile.h"

class EventManager;

class B3ScenarioMotion {
public:
    static constexpr std::int32_t kTableACount = 2138;
    static constexpr std::int32_t kTableBFirst = 2139;
    static constexpr std::int32_t kTableBCount = 45;
    static constexpr std::int32_t kFaceCount = 48;
    static constexpr std::size_t kMaxWords = 1000;

    // One half of a table row.
    struct Half {
        std::int32_t words[17];
        bool isEmpty() const { return words[16] == -1; }
    };
    struct Row {
        Half start;
        Half end;
    };
    // A face row's three facial values: brow, eye, mouth.
    struct FaceForm {
        std::int32_t brow, eye, mouth;
    };

    // What the controller asks of the characters; each may be absent (then
    // every character has a model, none stands in the field).
    struct Services {
        bool (*hasBaseModel)(std::int32_t charaId) = nullptr;
        // Length in seconds of a motion (with its variant) on a field
        // character; false when the character is not in the field.
        bool (*getMotionLength)(std::int32_t charaId, std::int32_t motion, std::int32_t variant, float* seconds) =
            nullptr;
    };
    static void setServices(const Services* services);

    // Row of table A (0..2137) or B (2139..2183 as motion numbers); null
    // for other numbers.
    static const Row* getRow(std::int32_t motion);
    static bool isTableA(std::int32_t motion) { return motion >= 0 && motion < kTableACount; }
    static FaceForm getFace(std::int32_t face, bool talking);
    // Head height in hundredths of a character with a look-at height; -1
    // for the others.
    static std::int32_t getLookHeight(std::int32_t charaId);

    explicit B3ScenarioMotion(EventManager* owner) : owner_(owner) {}

    void applyMotion(std::int32_t chara, std::int32_t motion, std::int32_t face, bool start);
    void applyEntryMotion(std::int32_t chara, std::int32_t motion, std::int32_t face, bool clearFirst);
    void setFace(std::int32_t chara, std::int32_t face, bool talking);
    void setMouth(std::int32_t chara, std::int32_t mouth);
    void setLookTarget(std::int32_t chara, std::int32_t target);
    // One facial command per queued parts-motion entry {chara, a, b, c},
    // then the queue is emptied.
    void flushQueued(std::vector<std::int32_t> queue[4]);
    void runMessageEntries(std::int32_t speaker, const std::vector<EventMessageMotion>& entries);

    // Word builders.
    static void appendFaceWords(std::vector<std::uint32_t>& out, std::int32_t chara, std::int32_t face, bool talking,
                                bool keepMouth);
    void appendMotionWords(std::vector<std::uint32_t>& out, std::int32_t chara, std::int32_t motion, bool start,
                           bool clearFirst);
    static void appendLookWords(std::vector<std::uint32_t>& out, std::int32_t chara, std::int32_t target);

    void setBodyMotionsOff(bool on) { bodyOff_ = on ? 1 : 0; }
    void setFacesOff(bool on) { faceOff_ = on ? 1 : 0; }
    bool isBodyMotionsOff() const { return bodyOff_ != 0; }
    bool isFacesOff() const { return faceOff_ != 0; }
    EventManager* getOwner() const { return owner_; }
    std::int32_t getActiveMotion(std::int32_t chara) const;

private:
    void push(std::vector<std::uint32_t> words);
    float entryWait(const EventMessageMotion& entry) const;

    EventManager* owner_;
    struct Active {
        std::int32_t chara;
        std::int32_t motion;
    };
    std::vector<Active> active_;
    std::uint8_t bodyOff_ = 0;
    std::uint8_t faceOff_ = 0;
};
