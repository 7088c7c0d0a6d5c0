#pragma once
// One speech-balloon message record as message files, event commands and
// requests carry it.
#include <cstdint>
#include <string>

struct BalloonData {
    // Text ids from here up mean `text` already holds the literal text.
    static constexpr int32_t kLiteralTextId = 0x7FFF0000;
    // What message files store: literal text.
    static constexpr int32_t kFileTextId = 0x7FFF0002;

    int32_t mode = -1;
    int32_t charaId = -1;
    int32_t extra = -1;
    int32_t anchorId = -1;
    int32_t nameId = -1;
    int32_t motionId = -1;
    int32_t faceId = -1;
    int32_t voiceId = -1;
    int32_t frameKind = -1;
    int32_t textId = -1;
    std::string text;
    int32_t lookTarget = -1;
    int32_t historyIndex = 0;
    uint8_t flag = 0;

    // Resets the words; the text and look-at target stay.
    void initialize() {
        mode = charaId = extra = anchorId = nameId = motionId = faceId = voiceId = frameKind = textId = -1;
        historyIndex = 0;
        flag = 0;
    }
};
