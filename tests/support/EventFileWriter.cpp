#include "support/EventFileWriter.h"

namespace testsupport {

namespace {

void put(EventBytes& out, std::uint32_t w) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(w >> (8 * i)));
}

void putWords(EventBytes& out, const std::vector<std::uint32_t>& words) {
    put(out, std::uint32_t(words.size()));
    for (std::uint32_t w : words) put(out, w);
}

void putString(EventBytes& out, const std::string& text) {
    put(out, std::uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

EventBytes writeEbd(const EbdFile& file) {
    EventBytes out;
    put(out, std::uint32_t(file.forgedSequenceCount.value_or(std::int32_t(file.sequences.size()))));
    for (const EbdSequence& s : file.sequences) {
        putWords(out, s.firstWords);
        putString(out, s.firstName);
        putString(out, s.secondName);
        put(out, std::uint32_t(s.forgedCommandCount.value_or(std::int32_t(s.commands.size()))));
        for (std::uint32_t w : s.commands) put(out, w);
    }
    put(out, std::uint32_t(file.extraLists.size()));
    for (const auto& list : file.extraLists) putWords(out, list);
    put(out, std::uint32_t(file.strings.size()));
    for (const std::string& text : file.strings) putString(out, text);
    return out;
}

EventBytes writeEbm(const EbmFile& file) {
    EventBytes out;
    const std::int32_t count = std::int32_t(file.records.size());
    put(out, std::uint32_t(file.extended ? -count : count));
    for (const EbmRecord& r : file.records) {
        for (std::int32_t w : {r.mode, r.speaker, r.extra, r.nameId, r.motion, r.face, r.voice, r.frameKind})
            put(out, std::uint32_t(w));
        put(out, std::uint32_t(file.forgedTextLength.value_or(std::int32_t(r.text.size() + 1))));
        out.insert(out.end(), r.text.begin(), r.text.end());
        out.push_back(0);
        if (file.extended) put(out, std::uint32_t(r.lookTarget));
    }
    if (file.extended) {
        put(out, std::uint32_t(file.motions.size()));
        for (const auto& m : file.motions)
            for (std::size_t i = 0; i < 6; ++i) put(out, std::uint32_t(i < m.size() ? m[i] : 0));
    }
    return out;
}

EventBytes writeEcd(const std::vector<EcdRecord>& records) {
    EventBytes out;
    put(out, std::uint32_t(records.size()));
    for (const EcdRecord& r : records) {
        for (std::uint32_t w :
             {r.id, std::uint32_t(r.priority), r.repeatable, r.fieldFlag, r.needsFlag1, 0u, 0u, 0u})
            put(out, w);
        for (std::int32_t w : r.start) put(out, std::uint32_t(w));
        for (std::int32_t w : r.end) put(out, std::uint32_t(w));
        put(out, std::uint32_t(r.lists.size()));
        for (const auto& list : r.lists) putWords(out, list);
    }
    return out;
}

EventBytes writeEpd(const EpdFile& file) {
    EventBytes out;
    put(out, std::uint32_t(file.events.size()));
    for (const auto& subs : file.events) {
        put(out, std::uint32_t(subs.size()));
        for (const auto& words : subs) putWords(out, words);
    }
    return out;
}

void patchEventWord(EventBytes& bytes, std::size_t offset, std::int32_t value) {
    for (int i = 0; i < 4 && offset + i < bytes.size(); ++i)
        bytes[offset + i] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

}  // namespace testsupport
