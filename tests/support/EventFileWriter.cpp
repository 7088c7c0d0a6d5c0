#include "support/EventFileWriter.h"

namespace testsupport {

namespace {

void putWord(EventBytes& out, std::uint32_t w) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(w >> (8 * i)));
}

void putWords(EventBytes& out, const std::vector<std::uint32_t>& words) {
    putWord(out, std::uint32_t(words.size()));
    for (std::uint32_t w : words) putWord(out, w);
}

void putString(EventBytes& out, const std::string& text) {
    putWord(out, std::uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

EventBytes writeEbd(const EbdFile& file) {
    EventBytes out;
    putWord(out, std::uint32_t(file.forgedSequenceCount.value_or(std::int32_t(file.sequences.size()))));
    for (const EbdSequence& s : file.sequences) {
        putWords(out, s.firstWords);
        putString(out, s.firstName);
        putString(out, s.secondName);
        putWord(out, std::uint32_t(s.forgedCommandCount.value_or(std::int32_t(s.commands.size()))));
        for (std::uint32_t w : s.commands) putWord(out, w);
    }
    putWord(out, std::uint32_t(file.extraLists.size()));
    for (const auto& list : file.extraLists) putWords(out, list);
    putWord(out, std::uint32_t(file.strings.size()));
    for (const std::string& text : file.strings) putString(out, text);
    return out;
}

EventBytes writeEbm(const EbmFile& file) {
    EventBytes out;
    const std::int32_t count = std::int32_t(file.records.size());
    putWord(out, std::uint32_t(file.extended ? -count : count));
    for (const EbmRecord& r : file.records) {
        for (std::int32_t w : {r.mode, r.speaker, r.extra, r.nameId, r.motion, r.face, r.voice, r.frameKind})
            putWord(out, std::uint32_t(w));
        putWord(out, std::uint32_t(file.forgedTextLength.value_or(std::int32_t(r.text.size() + 1))));
        out.insert(out.end(), r.text.begin(), r.text.end());
        out.push_back(0);
        if (file.extended) putWord(out, std::uint32_t(r.lookTarget));
    }
    if (file.extended) {
        putWord(out, std::uint32_t(file.motions.size()));
        for (const auto& m : file.motions)
            for (std::size_t i = 0; i < 6; ++i) putWord(out, std::uint32_t(i < m.size() ? m[i] : 0));
    }
    return out;
}

EventBytes writeEcd(const std::vector<EcdRecord>& records) {
    EventBytes out;
    putWord(out, std::uint32_t(records.size()));
    for (const EcdRecord& r : records) {
        for (std::uint32_t w :
             {r.id, std::uint32_t(r.priority), r.repeatable, r.fieldFlag, r.needsFlag1, 0u, 0u, 0u})
            putWord(out, w);
        for (std::int32_t w : r.start) putWord(out, std::uint32_t(w));
        for (std::int32_t w : r.end) putWord(out, std::uint32_t(w));
        putWord(out, std::uint32_t(r.lists.size()));
        for (const auto& list : r.lists) putWords(out, list);
    }
    return out;
}

EventBytes writeEpd(const EpdFile& file) {
    EventBytes out;
    putWord(out, std::uint32_t(file.events.size()));
    for (const auto& subs : file.events) {
        putWord(out, std::uint32_t(subs.size()));
        for (const auto& words : subs) putWords(out, words);
    }
    return out;
}

void patchEventWord(EventBytes& bytes, std::size_t offset, std::int32_t value) {
    for (int i = 0; i < 4 && offset + i < bytes.size(); ++i)
        bytes[offset + i] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

}  // namespace testsupport
