#include "game/event/EventFile.h"

#include <cstring>

#include "engine/core/DebugPrint.h"
#include "framework/multilang/MLSetting.h"
#include "game/data/FileIO.h"
#include "game/event/EventData.h"
#include "game/event/EventNames.h"

int32_t EventWordReader::readI32() {
    if (size_ - pos_ < 4) {
        pos_ = size_;
        return 0;
    }
    const uint8_t* p = data_ + pos_;
    pos_ += 4;
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

bool EventWordReader::fits(int64_t count, size_t unit, const char* what) {
    if (count <= 0) return true;
    if (uint64_t(count) <= bytesLeft() / unit) return true;
    vexa::DebugPrint("event file: %s count %lld does not fit the %zu bytes left\n", what, (long long)count,
                     bytesLeft());
    return false;
}

void EventWordReader::readWords(std::vector<uint32_t>& out, size_t count) {
    out.reserve(out.size() + count);
    for (size_t i = 0; i < count; ++i) out.push_back(readU32());
}

std::string EventWordReader::readBytes(size_t count) {
    const size_t n = count < bytesLeft() ? count : bytesLeft();
    std::string text(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return text;
}

namespace {

bool readString(EventWordReader& in, std::string& out, const char* what) {
    const int32_t length = in.readI32();
    if (!in.fits(length, 1, what)) return false;
    out = length > 0 ? in.readBytes(size_t(length)) : std::string();
    return true;
}

bool readWordList(EventWordReader& in, std::vector<uint32_t>& out, const char* what) {
    out.clear();
    const int32_t count = in.readI32();
    if (!in.fits(count, 4, what)) return false;
    if (count > 0) in.readWords(out, size_t(count));
    return true;
}

}  // namespace

bool parseEventSequence(const uint8_t* data, size_t size, EventData& out) {
    EventWordReader in(data, size);
    const int32_t sequences = in.readI32();
    // Every record takes at least its four counts.
    if (!in.fits(sequences, 16, "sequence")) return false;
    std::vector<uint32_t> words;
    for (int32_t i = 0; i < sequences; ++i) {
        if (!readWordList(in, words, "first word")) return false;
        if (!words.empty()) out.setFirstWords(i, words.data(), words.size());
        std::string first, second;
        if (!readString(in, first, "first name") || !readString(in, second, "second name")) return false;
        if (!first.empty()) out.setFirstName(i, first);
        if (!second.empty()) out.setSecondName(i, second);
        if (!readWordList(in, words, "command word")) return false;
        if (!words.empty()) out.setCommandWords(i, words.data(), words.size(), -1);
    }
    const int32_t extras = in.readI32();
    if (!in.fits(extras, 4, "extra list")) return false;
    for (int32_t i = 0; i < extras; ++i) {
        if (!readWordList(in, words, "extra list word")) return false;
        // An empty list leaves the closing sequence as it was.
        if (!words.empty()) out.setClosingProcess(words.data(), words.size());
    }
    const int32_t strings = in.readI32();
    if (!in.fits(strings, 4, "string")) return false;
    for (int32_t i = 0; i < strings; ++i) {
        std::string text;
        if (!readString(in, text, "string length")) return false;
        if (strings >= 2) out.setString(i, text);
    }
    return true;
}

bool parseEventMessage(const uint8_t* data, size_t size, std::vector<BalloonData>& records,
                       std::vector<EventMessageMotion>& motions) {
    EventWordReader in(data, size);
    int64_t count = in.readI32();
    const bool extended = count < 0;
    if (extended) count = -count;
    // A record holds at least its nine words.
    if (!in.fits(count, 36, "message")) return false;
    records.reserve(size_t(count));
    for (int64_t i = 0; i < count; ++i) {
        BalloonData record;
        record.initialize();
        record.mode = in.readI32();
        record.charaId = in.readI32();
        record.extra = in.readI32();
        record.nameId = in.readI32();
        record.motionId = in.readI32();
        record.faceId = in.readI32();
        record.voiceId = in.readI32();
        record.frameKind = in.readI32();
        record.textId = BalloonData::kFileTextId;
        std::string text;
        if (!readString(in, text, "message text")) return false;
        record.text = text.substr(0, std::strlen(text.c_str()));
        record.lookTarget = extended ? in.readI32() : -1;
        records.push_back(std::move(record));
    }
    if (!extended) return true;
    const int32_t entries = in.readI32();
    if (!in.fits(entries, 24, "message motion")) return false;
    for (int32_t i = 0; i < entries; ++i) {
        EventMessageMotion m;
        m.message = in.readI32();
        m.chara = in.readI32();
        m.motion = in.readI32();
        m.face = in.readI32();
        m.waitMs = in.readI32();
        m.lookTarget = in.readI32();
        motions.push_back(m);
    }
    return true;
}

std::string eventSequencePath(const char* name) {
    std::string path = MLSetting::convertPath((std::string(kEventRoot) + (name ? name : "")).c_str());
    if (FileIO::getOpenError(path.c_str()) != 0) {
        static const char* const kLanguageFolders[] = {"event_EN", "event_TC", "event_SC", "event_KR",
                                                       "event_FR"};
        for (const char* folder : kLanguageFolders) {
            const size_t at = path.find(folder);
            if (at != std::string::npos) {
                path.replace(at, 8, "event_JP");
                break;
            }
        }
    }
    return path;
}

bool fileReadEventMessage(const char* name, std::vector<BalloonData>& records,
                          std::vector<EventMessageMotion>& motions) {
    records.clear();
    motions.clear();
    if (!name) return false;
    const std::string path = MLSetting::convertPath((std::string(kEventRoot) + name).c_str());
    std::vector<uint8_t> bytes;
    if (!FileIO::readV(path.c_str(), bytes)) {
        vexa::DebugPrint("fileReadEventMessage(%s): cannot read\n", path.c_str());
        return false;
    }
    return parseEventMessage(bytes.data(), bytes.size(), records, motions);
}

bool fileReadEventMessage(int32_t eventNo, std::vector<BalloonData>& records,
                          std::vector<EventMessageMotion>& motions) {
    const std::string name = EventNames::getMessageFileName(eventNo);
    if (name.empty()) {
        records.clear();
        motions.clear();
        return false;
    }
    return fileReadEventMessage(name.c_str(), records, motions);
}
