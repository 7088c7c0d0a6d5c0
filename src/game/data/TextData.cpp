#include "game/data/TextData.h"

#include <cstdio>
#include <cstring>

#include "game/data/TextDataXml.h"

namespace TextData {
namespace {

constexpr std::uint32_t kTextDataNone = 0xFFFFFFFFu;

const TextDataXml& table() { return *TextDataXml::createInstance(); }

void replacePlaceholder(std::string& text, const char* form, int index, const std::string& value) {
    char placeholder[128];
    std::snprintf(placeholder, sizeof placeholder, form, index + 1);
    const std::size_t at = text.find(placeholder);
    if (at != std::string::npos) text.replace(at, std::strlen(placeholder), value);
}

// Starts a formatting call: the format text, or false when there is none.
bool begin(std::uint32_t formatId, std::string& destination, std::string& work) {
    destination.clear();
    if (formatId == kTextDataNone) return false;
    work = getStr(formatId);
    return true;
}

}  // namespace

const char* getStr(std::uint32_t id) { return table().getText(id); }

void getStrCopy(std::uint32_t id, std::string& destination) { table().copyText(id, destination); }

bool isEqualStr(std::uint32_t id, const char* text) {
    if (id == kTextDataNone || !text || !*text) return false;
    return std::strcmp(getStr(id), text) == 0;
}

bool isEqualStrID(std::uint32_t a, std::uint32_t b) {
    if (a == b) return true;
    if (a == kTextDataNone || b == kTextDataNone) return false;
    return std::strcmp(getStr(a), getStr(b)) == 0;
}

bool containStr(std::uint32_t id, const char* text) {
    if (id == kTextDataNone || !text || !*text) return false;
    return std::strstr(text, getStr(id)) != nullptr;
}

std::int32_t validStrID(std::int32_t id, int) { return id == 0 ? -1 : id; }

NameSources& nameSources() {
    static NameSources sources;
    return sources;
}

std::int32_t getCharaNameStrID(std::int32_t charaTag) {
    auto lookup = nameSources().charaName;
    return lookup ? lookup(charaTag) : -1;
}

std::int32_t getFieldMapNameStrID(std::int32_t fieldMap) {
    auto lookup = nameSources().fieldMapName;
    return lookup ? lookup(fieldMap) : -1;
}

std::int32_t getItemNameStrID(std::int32_t itemTag) {
    auto lookup = nameSources().itemName;
    return lookup ? lookup(itemTag) : -1;
}

std::int32_t getPartyCharaNameStrID(std::int32_t partySlot) {
    auto lookup = nameSources().partyChara;
    const std::int32_t chara = lookup ? lookup(partySlot) : -1;
    return chara < 0 ? -1 : getCharaNameStrID(chara);
}

void replaceStr(std::string& text, const char* value, int index) {
    replacePlaceholder(text, "<STR%d>", index, value ? value : "");
}

void replaceNum(std::string& text, std::uint32_t value, int index) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(value));
    replacePlaceholder(text, "<NUM%d>", index, digits);
}

void formatStr(std::uint32_t formatId, std::string& destination, const std::vector<std::uint32_t>& strIds,
               const std::vector<std::uint32_t>& nums) {
    std::string work;
    if (!begin(formatId, destination, work)) return;
    for (std::size_t i = 0; i < strIds.size(); ++i) replaceStr(work, getStr(strIds[i]), int(i));
    for (std::size_t i = 0; i < nums.size(); ++i) replaceNum(work, nums[i], int(i));
    destination = work;
}

void formatStrText(std::uint32_t formatId, std::string& destination, const std::vector<std::string>& strs,
                   const std::vector<std::uint32_t>& nums) {
    std::string work;
    if (!begin(formatId, destination, work)) return;
    for (std::size_t i = 0; i < strs.size(); ++i) replaceStr(work, strs[i].c_str(), int(i));
    for (std::size_t i = 0; i < nums.size(); ++i) replaceNum(work, nums[i], int(i));
    destination = work;
}

void formatStrIDList(std::uint32_t formatId, std::string& destination, const std::uint32_t* strIds,
                     const std::uint32_t* nums) {
    std::string work;
    if (!begin(formatId, destination, work)) return;
    for (int i = 0; strIds && strIds[i] != kIdListEnd; ++i) replaceStr(work, getStr(strIds[i]), i);
    for (int i = 0; nums && nums[i] != kNumListEnd; ++i) replaceNum(work, nums[i], i);
    destination = work;
}

void formatStrList(std::uint32_t formatId, std::string& destination, const char* const* strs,
                   const std::uint32_t* nums) {
    std::string work;
    if (!begin(formatId, destination, work)) return;
    for (int i = 0; strs && strs[i]; ++i) replaceStr(work, strs[i], i);
    for (int i = 0; nums && nums[i] != kNumListEnd; ++i) replaceNum(work, nums[i], i);
    destination = work;
}

void formatStrNum(std::uint32_t formatId, std::string& destination, std::uint32_t strId, std::uint32_t num) {
    std::string work;
    if (!begin(formatId, destination, work)) return;
    replaceStr(work, getStr(strId), 0);
    replaceNum(work, num, 0);
    destination = work;
}

void formatTextNum(std::uint32_t formatId, std::string& destination, const char* text, std::uint32_t num) {
    std::string work;
    if (!begin(formatId, destination, work)) return;
    replaceStr(work, text, 0);
    replaceNum(work, num, 0);
    destination = work;
}

}  // namespace TextData

namespace convertTagName {

std::int32_t getStrId(const char* tag, int) {
    if (!tag || !*tag) return -1;
    return TextDataXml::convertStrTag(tag);
}

}  // namespace convertTagName
