#include "platform/IniFile.h"

#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <unordered_map>

#include "platform/CodePage.h"
#include "platform/NativePath.h"

namespace platform {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

enum class Kind { kOther, kSection, kEntry };

// What a line is and the name it carries (section name or key, trimmed).
Kind classify(std::string_view text, std::string_view* name) {
    const std::string_view t = trim(text);
    if (!t.empty() && t.front() == '[') {
        std::string_view n = t.substr(1);
        if (const size_t close = n.find(']'); close != std::string_view::npos) n = n.substr(0, close);
        *name = trim(n);
        return Kind::kSection;
    }
    if (!t.empty() && t.front() != ';') {
        *name = trim(t.substr(0, t.find('=')));
        return Kind::kEntry;
    }
    *name = {};
    return Kind::kOther;
}

std::string nativePathOf(std::u16string_view file) { return resolveNativePath(utf16ToUtf8(file)); }

// Reads a file one line at a time: `text` without its line end, `ending` the
// bytes that ended it ("\n", "\r\n", or at the end of the file "" or a lone
// "\r"). A leading byte-order mark is taken off the first line and noted.
class LineReader {
public:
    enum class OpenResult { kOk, kMissing, kFailed };
    OpenResult open(const std::string& path) {
        file_ = ::fopen(path.c_str(), "rb");
        if (!file_) return errno == ENOENT ? OpenResult::kMissing : OpenResult::kFailed;
        return OpenResult::kOk;
    }
    ~LineReader() {
        if (file_) ::fclose(file_);
    }
    bool next(std::string& text, std::string& ending) {
        text.clear();
        ending.clear();
        int c = ::getc(file_);
        if (c == EOF) return false;
        for (; c != EOF && c != '\n'; c = ::getc(file_)) text.push_back(static_cast<char>(c));
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
            ending = "\r";
        }
        if (c == '\n') ending.push_back('\n');
        if (first_) {
            first_ = false;
            if (std::string_view(text).substr(0, kUtf8Bom.size()) == kUtf8Bom) {
                text.erase(0, kUtf8Bom.size());
                bom_ = true;
            }
        }
        return true;
    }
    bool isOpen() const { return file_ != nullptr; }
    bool failed() const { return ::ferror(file_) != 0; }
    bool hadBom() const { return bom_; }

private:
    FILE* file_ = nullptr;
    bool first_ = true;
    bool bom_ = false;
};

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

bool validWrite(std::string_view sec, std::string_view k, std::string_view v) {
    if (trim(sec).empty() || trim(k).empty()) return false;
    if (hasLineBreak(sec) || hasLineBreak(k) || hasLineBreak(v)) return false;
    if (sec.find(']') != std::string_view::npos || k.find('=') != std::string_view::npos) return false;
    if (trim(k).front() == '[' || trim(k).front() == ';') return false;
    return true;
}

// A line the batch writes: its text and where a later write of the same key
// finds it.
struct KeyTarget {
    std::string name;   // the key's spelling in the file
    size_t line;        // its line in the file, when it is there
    std::string* text;  // its new text, once written
};

struct SectionState {
    // Lines added to an existing section go after line `insertAfter`; for a
    // section the batch adds, `added` is its index in the tail.
    size_t insertAfter = 0;
    long added = -1;
    std::unordered_map<std::string, KeyTarget> keys;  // by lowered key, first line of each
};

struct AddedSection {
    bool blankBefore = false;
    std::string header;
    std::vector<std::string*> lines;
};

}  // namespace

bool readPrivateProfile(std::u16string_view file, std::vector<ProfileSection>& sections) {
    sections.clear();
    LineReader reader;
    if (reader.open(nativePathOf(file)) != LineReader::OpenResult::kOk) return false;
    std::unordered_map<std::string, size_t> first;  // lowered name -> its first section
    std::vector<size_t> firstOf;                    // per section: index of the first of its name
    long current = -1;
    bool collecting = false;
    std::string text, ending;
    while (reader.next(text, ending)) {
        std::string_view name;
        const Kind kind = classify(text, &name);
        if (kind == Kind::kSection) {
            sections.push_back({std::string(name), {}});
            current = static_cast<long>(sections.size() - 1);
            const auto [at, inserted] = first.emplace(lowered(name), sections.size() - 1);
            firstOf.push_back(at->second);
            collecting = inserted;
        } else if (kind == Kind::kEntry && current >= 0 && collecting) {
            const std::string_view t = trim(text);
            const size_t eq = t.find('=');
            sections[static_cast<size_t>(current)].entries.push_back(
                eq == std::string_view::npos ? std::string(t)
                                             : std::string(name) + "=" + std::string(trim(t.substr(eq + 1))));
        }
    }
    if (reader.failed()) {
        sections.clear();
        return false;
    }
    for (size_t i = 0; i < sections.size(); ++i)
        if (firstOf[i] != i) sections[i].entries = sections[firstOf[i]].entries;
    return true;
}

bool getPrivateProfileSectionNames(std::u16string_view file, std::vector<std::u16string>& names) {
    names.clear();
    LineReader reader;
    if (reader.open(nativePathOf(file)) != LineReader::OpenResult::kOk) return false;
    std::string text, ending;
    std::vector<std::u16string> found;
    while (reader.next(text, ending)) {
        std::string_view name;
        if (classify(text, &name) == Kind::kSection) found.push_back(utf8ToUtf16(name));
    }
    if (reader.failed()) return false;
    names = std::move(found);
    return true;
}

bool getPrivateProfileSection(std::u16string_view file, std::u16string_view section,
                              std::vector<std::u16string>& entries) {
    entries.clear();
    LineReader reader;
    if (reader.open(nativePathOf(file)) != LineReader::OpenResult::kOk) return false;
    const std::string wanted = lowered(utf16ToUtf8(section));
    bool inside = false, found = false;
    std::string text, ending;
    while (reader.next(text, ending)) {
        std::string_view name;
        const Kind kind = classify(text, &name);
        if (kind == Kind::kSection) {
            if (inside) break;
            inside = found = lowered(name) == wanted;
        } else if (kind == Kind::kEntry && inside) {
            const std::string_view t = trim(text);
            const size_t eq = t.find('=');
            entries.push_back(
                utf8ToUtf16(eq == std::string_view::npos
                                ? std::string(t)
                                : std::string(name) + "=" + std::string(trim(t.substr(eq + 1)))));
        }
    }
    if (reader.failed()) {
        entries.clear();
        return false;
    }
    return found;
}

bool writePrivateProfileStrings(std::u16string_view file, const std::vector<ProfileWrite>& writes) {
    const std::string path = nativePathOf(file);
    bool allValid = true;

    // First pass: where each section's lines end and which lines hold keys.
    std::unordered_map<std::string, SectionState> sections;  // by lowered name, first of each
    std::deque<std::string> store;                           // texts of rewritten and added lines
    std::unordered_map<size_t, std::string*> rewritten;      // original line -> new text
    std::unordered_map<size_t, std::vector<std::string*>> insertedAfter;
    std::vector<AddedSection> added;
    std::string lineEnd = "\n";
    size_t lineCount = 0;
    bool lastBlank = true;
    {
        LineReader lines;
        switch (lines.open(path)) {
            case LineReader::OpenResult::kOk:
                break;
            case LineReader::OpenResult::kMissing:
                break;
            case LineReader::OpenResult::kFailed:
                // Writing now would replace a file we could not read.
                return false;
        }
        SectionState* current = nullptr;
        std::string text, ending;
        while (lines.isOpen() && lines.next(text, ending)) {
            const size_t index = lineCount++;
            if (ending == "\r\n") lineEnd = "\r\n";
            std::string_view name;
            const Kind kind = classify(text, &name);
            lastBlank = trim(text).empty();
            if (kind == Kind::kSection) {
                const auto [at, inserted] = sections.try_emplace(lowered(name));
                current = inserted ? &at->second : nullptr;
                if (current) current->insertAfter = index;
                continue;
            }
            if (!current) continue;
            if (!lastBlank) current->insertAfter = index;
            if (kind == Kind::kEntry)
                current->keys.try_emplace(lowered(name), KeyTarget{std::string(name), index, nullptr});
        }
        if (lines.isOpen() && lines.failed()) return false;
    }

    // The writes, applied in order to the plan.
    for (const ProfileWrite& w : writes) {
        if (!validWrite(w.section, w.key, w.value)) {
            allValid = false;
            continue;
        }
        const std::string_view secName = trim(w.section);
        const std::string_view keyName = trim(w.key);
        const auto [at, inserted] = sections.try_emplace(lowered(secName));
        SectionState& section = at->second;
        if (inserted) {
            AddedSection a;
            a.blankBefore = added.empty() ? (lineCount > 0 && !lastBlank) : true;
            a.header = "[" + std::string(secName) + "]";
            section.added = static_cast<long>(added.size());
            added.push_back(std::move(a));
        }
        const std::string key = lowered(keyName);
        auto found = section.keys.find(key);
        if (found != section.keys.end()) {
            KeyTarget& target = found->second;
            if (!target.text) {
                // A line of the file, first rewritten now.
                store.emplace_back();
                target.text = &store.back();
                rewritten[target.line] = target.text;
            }
            *target.text = target.name + "=" + w.value;
            continue;
        }
        store.push_back(std::string(keyName) + "=" + w.value);
        std::string* text = &store.back();
        section.keys.emplace(key, KeyTarget{std::string(keyName), 0, text});
        if (section.added >= 0) {
            added[static_cast<size_t>(section.added)].lines.push_back(text);
        } else {
            insertedAfter[section.insertAfter].push_back(text);
        }
    }
    if (rewritten.empty() && insertedAfter.empty() && added.empty()) return allValid;

    // Second pass: copy the file with the changes into a file beside it.
    const std::string temp = path + ".tmp";
    FILE* out = ::fopen(temp.c_str(), "wb");
    if (!out) return false;
    bool ok = true;
    auto put = [&](std::string_view s) { ok = ok && ::fwrite(s.data(), 1, s.size(), out) == s.size(); };
    size_t copied = 0;
    {
        LineReader lines;
        if (lineCount && lines.open(path) == LineReader::OpenResult::kOk) {
            std::string text, ending;
            while (ok && copied < lineCount && lines.next(text, ending)) {
                if (copied == 0 && lines.hadBom()) put(kUtf8Bom);
                const auto r = rewritten.find(copied);
                const auto ins = insertedAfter.find(copied);
                put(r != rewritten.end() ? std::string_view(*r->second) : std::string_view(text));
                const bool more = ins != insertedAfter.end() || copied + 1 < lineCount || !added.empty();
                // A line that ends the file without "\n" gets one when lines follow it.
                if (more && ending.empty())
                    ending = lineEnd;
                else if (more && ending == "\r")
                    ending = "\r\n";
                put(ending);
                if (ins != insertedAfter.end()) {
                    for (size_t i = 0; i < ins->second.size(); ++i) {
                        put(*ins->second[i]);
                        put(lineEnd);
                    }
                }
                ++copied;
            }
            ok = ok && !lines.failed() && copied == lineCount;
        } else if (lineCount) {
            ok = false;
        }
    }
    for (const AddedSection& a : added) {
        if (a.blankBefore) put(lineEnd);
        put(a.header);
        put(lineEnd);
        for (const std::string* line : a.lines) {
            put(*line);
            put(lineEnd);
        }
    }
    ok = (::fflush(out) == 0) && ok;
    ok = (::fclose(out) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok && allValid;
}

bool writePrivateProfileString(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                               std::u16string_view value) {
    return writePrivateProfileStrings(file, {{utf16ToUtf8(section), utf16ToUtf8(key), utf16ToUtf8(value)}});
}

}  // namespace platform
