#include "framework/core/AppProfile.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CodePage.h"
#include "platform/File.h"
#include "platform/IniFile.h"
#include "platform/KnownFolders.h"

namespace brisal {

namespace {

// The game's folder under the documents folder, shared with the save files.
constexpr std::u16string_view kGameFolder = u"\\Ostrevik\\Vantrel Dovi 2\\";
constexpr std::u16string_view kIniExtension = u".ini";

// Length of text cut to fit `size` bytes with the terminator, without cutting
// a UTF-8 sequence apart.
size_t fittingLength(std::string_view text, size_t size) {
    if (text.size() < size) return text.size();
    size_t n = size - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

void copyField(char* field, size_t size, std::string_view text) {
    const size_t n = fittingLength(text, size);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

bool sameName(const char* stored, const char* name, size_t size) {
    const std::string_view n(name);
    return std::string_view(stored) == n.substr(0, fittingLength(n, size));
}

// The executable's path with its extension replaced by ".ini".
std::u16string moduleIniPath() {
    std::u16string module = platform::moduleFileName();
    if (module.empty()) return {};
    const size_t base = module.find_last_of(u"\\/");
    const size_t dot = module.find_last_of(u'.');
    if (dot != std::u16string::npos && (base == std::u16string::npos || dot > base)) module.resize(dot);
    return module + std::u16string(kIniExtension);
}

// atoi without its undefined overflow: out-of-range numbers saturate.
int toInt(const char* text) {
    const long long v = std::strtoll(text, nullptr, 10);
    if (v < INT_MIN) return INT_MIN;
    if (v > INT_MAX) return INT_MAX;
    return static_cast<int>(v);
}

}  // namespace

AppProfile::AppProfile(const char16_t* name) {
    std::u16string full;
    if (name) {
        const std::u16string documents = platform::documentsFolder();
        if (!documents.empty())
            full = documents + std::u16string(kGameFolder) + std::u16string(name) +
                   std::u16string(kIniExtension);
    } else {
        full = moduleIniPath();
    }
    if (full.size() < kPathLength) full.copy(path, full.size());
}

AppProfile::~AppProfile() { clear(); }

void AppProfile::clear() {
    for (SectionRecord* s = sections; s;) {
        for (KeyRecord* k = s->keys; k;) {
            KeyRecord* next = k->next;
            delete k;
            k = next;
        }
        SectionRecord* next = s->next;
        delete s;
        s = next;
    }
    sections = nullptr;
    lastSection = nullptr;
}

int AppProfile::load() {
    clear();
    if (!path[0]) return 0;
    std::vector<platform::ProfileSection> read;
    if (!platform::readPrivateProfile(path, read)) return 0;
    int count = 0;
    for (const platform::ProfileSection& name : read) {
        SectionRecord* section = appendSection(name.name.c_str());
        for (const std::string& entry : name.entries) {
            // An entry without "=" is a key with an empty value.
            const size_t eq = entry.find('=');
            const std::string key = entry.substr(0, eq);
            const std::string value = eq == std::string::npos ? std::string() : entry.substr(eq + 1);
            appendKey(section, key.c_str(), value.c_str());
            ++count;
        }
    }
    return count;
}

namespace {

// The game's folder under the documents folder is otherwise made only by the
// first game save; settings changed before that would be lost at exit.
void createFolderOf(const std::string& file) {
    const std::size_t cut = file.find_last_of('\\');
    if (cut == std::string::npos) return;
    const std::string folder = file.substr(0, cut);
    for (std::size_t at = folder.find('\\');; at = folder.find('\\', at + 1)) {
        const std::string prefix = at == std::string::npos ? folder : folder.substr(0, at);
        // The drive alone ("C:") is no folder to make.
        if (!prefix.empty() && prefix.back() != ':') platform::createDirectory(prefix);
        if (at == std::string::npos) break;
    }
}

}  // namespace

void AppProfile::save() {
    if (!path[0]) return;
    if (sections) createFolderOf(platform::utf16ToUtf8(path));
    // One pass over the file for every key, rather than one per key.
    std::vector<platform::ProfileWrite> writes;
    for (const SectionRecord* s = sections; s; s = s->next)
        for (const KeyRecord* k = s->keys; k; k = k->next) writes.push_back({s->name, k->name, k->value});
    if (!writes.empty()) platform::writePrivateProfileStrings(path, writes);
}

int AppProfile::getInt(const char* section, const char* key, int defaultValue) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", defaultValue);
    const char* value = getString(section, key, text);
    return value ? toInt(value) : 0;
}

const char* AppProfile::getString(const char* section, const char* key, const char* defaultValue) {
    if (!section || !key) return defaultValue;
    SectionRecord* s = findSection(section);
    if (s) {
        if (const KeyRecord* k = findKey(s, key)) return k->value;
    } else {
        s = appendSection(section);
    }
    appendKey(s, key, defaultValue ? defaultValue : "");
    return defaultValue;
}

void AppProfile::setInt(const char* section, const char* key, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    setString(section, key, text);
}

void AppProfile::setString(const char* section, const char* key, const char* value) {
    if (!section || !key || !value) return;
    SectionRecord* s = findSection(section);
    if (s) {
        if (KeyRecord* k = findKey(s, key)) {
            copyField(k->value, sizeof k->value, value);
            return;
        }
    } else {
        s = appendSection(section);
    }
    appendKey(s, key, value);
}

AppProfile::SectionRecord* AppProfile::findSection(const char* name) const {
    for (SectionRecord* s = sections; s; s = s->next)
        if (sameName(s->name, name, kSectionNameSize - 1)) return s;
    return nullptr;
}

AppProfile::SectionRecord* AppProfile::appendSection(const char* name) {
    SectionRecord* s = new SectionRecord;
    // One byte less than the field: a section name holds at most 62 characters.
    copyField(s->name, kSectionNameSize - 1, name);
    s->keys = nullptr;
    s->lastKey = nullptr;
    s->next = nullptr;
    (lastSection ? lastSection->next : sections) = s;
    lastSection = s;
    return s;
}

AppProfile::KeyRecord* AppProfile::findKey(const SectionRecord* section, const char* name) {
    for (KeyRecord* k = section->keys; k; k = k->next)
        if (sameName(k->name, name, kKeyNameSize)) return k;
    return nullptr;
}

AppProfile::KeyRecord* AppProfile::appendKey(SectionRecord* section, const char* name, const char* value) {
    KeyRecord* k = new KeyRecord;
    copyField(k->name, sizeof k->name, name);
    copyField(k->value, sizeof k->value, value);
    k->next = nullptr;
    (section->lastKey ? section->lastKey->next : section->keys) = k;
    section->lastKey = k;
    return k;
}

}  // namespace brisal
