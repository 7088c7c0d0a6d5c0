#pragma once
// The measuring half of a text writer: holds the characters of the line
// being built, measures them with the layout font, decides whether each
// character, space, image and hyphen point fits, applies the line-breaking
// rules, records every operation so it can be undone, and places the
// finished lines in the text box.
#include <cstdint>

#include "engine/screenlayout/CPooledList.h"
#include "engine/screenlayout/CStack.h"

namespace vexa::scl {

class CLayoutFont;

// What the line builder reads of a text format.
struct STextLineFormat {
    float hScale = 1.0f;
    float vScale = 1.0f;
    float charSpacing = 0.0f;
    float lineSpacing = 0.0f;
    std::uint32_t fontIndex = 0;
    std::uint8_t lineAlignment = 0;  // 0 none, 1 left, 2 centre, 3 right edges with the widest line
    std::uint8_t boxAlignment = 0;   // low nibble vertical, high nibble horizontal
    std::uint8_t lineBreakMode = 0;  // 2: no width limit except for a line's first character
    std::uint8_t fixedLineHeight = 0;
};

struct SLayoutOp {
    enum Kind : std::uint32_t { kChar = 0, kSpace = 1, kLineEnd = 2, kImage = 3, kHyphen = 4 };
    std::uint32_t kind = 0;
    std::uint8_t payload[8] = {};
};
static_assert(sizeof(SLayoutOp) == 12, "operation records are 12 bytes");

struct SLayoutState {
    std::uint32_t wordState = 0;
    std::uint16_t lineHeight = 0;
    std::uint16_t extraHeight = 0;
};

struct SLineRecord {
    std::uint16_t count = 0;
    std::uint16_t width = 0;
    std::uint16_t addedWidth = 0;
    std::uint16_t lineHeight = 0;
    std::uint16_t extraHeight = 0;
    std::uint32_t x = 0;
    std::uint32_t y = 0;
};

class CTextLineBuilder {
public:
    enum Answer : std::uint32_t {
        kPlaced = 0,
        kNoFit = 1,
        kNoFitOnEmptyLine = 2,
        kProhibitedStart = 3,
        kProhibitedStartDropped = 4,
        kRefused = 5,
        kMustMove = 6,
        kNotInWord = 7,
    };
    static constexpr std::uint32_t kMaxLineChars = 1024;
    enum Option : std::uint32_t { kOptProhibitStart = 0, kOptProhibitEnd, kOptKeepNumbers, kOptKeepWords, kOptHanging };

    CTextLineBuilder() = default;
    CTextLineBuilder(const CTextLineBuilder&) = delete;
    CTextLineBuilder& operator=(const CTextLineBuilder&) = delete;
    ~CTextLineBuilder() { Clear(); }

    bool Attach(void* writer, CHeap* heap, const CLayoutFont* font);
    void SetFormat(const STextLineFormat& format);
    void SetCharacterSets(const std::uint16_t* a, const std::uint16_t* b, const std::uint16_t* c,
                          const std::uint16_t* d);
    void SetBox(std::uint32_t width, std::uint32_t height) {
        boxWidth = width;
        boxHeight = height;
    }
    const std::uint16_t* CharacterSet(std::uint32_t i) const { return i < 4 ? sets_[i] : nullptr; }
    void SetOption(std::uint32_t option, bool on) {
        if (option < 5) options[option] = on;
    }
    void Reset();
    void Clear();

    std::uint32_t PutChar(std::uint16_t code, std::uint32_t font);
    bool AddWidth(std::uint16_t width);
    bool AddSpace(std::uint16_t width);
    bool PlaceImage(std::uint16_t width, std::uint16_t height, std::uint8_t alignment, bool measure);
    std::uint32_t AddHyphenPoint(std::uint32_t font);
    std::uint32_t BreakLine(bool unconditional);
    bool Undo(SLayoutOp* out);
    const SLayoutOp* LastOperation();
    void PlaceLines();
    std::uint32_t LineWidth() const;
    std::uint16_t CharHeight(std::uint16_t code) const;

    static bool IsWordChar(std::uint16_t c);
    static bool IsDigit(std::uint16_t c) { return c >= '0' && c <= '9'; }
    // Linear search of a zero-terminated set.
    static bool Contains(const std::uint16_t* set, std::uint16_t code);

    std::uint32_t LineCount() const { return lines.GetCount(); }
    SLineRecord* Line(std::uint32_t i) { return i < lines.GetCount() ? lines.At(i) : nullptr; }
    SLineRecord* present = nullptr;
    std::uint32_t count = 0;
    std::uint32_t addedWidth = 0;
    std::uint16_t characters[kMaxLineChars] = {};
    std::uint32_t fonts[kMaxLineChars] = {};
    STextLineFormat format;
    std::uint32_t boxWidth = 0, boxHeight = 0;
    std::uint32_t wordState = 0;
    bool options[5] = {};
    bool automaticBreak = false;
    std::uint16_t lineHeight = 0;
    std::uint16_t extraHeight = 0;
    std::uint16_t defaultLineHeight = 0;
    float referenceSize[2] = {16.0f, 16.0f};
    std::uint16_t widestOverhang = 0;
    std::uint32_t writerKind = 0;
    bool (*digitPredicate)(std::uint16_t) = &IsDigit;
    bool (*wordPredicate)(std::uint16_t) = &IsWordChar;

private:
    bool HistoryAtLineStart();
    bool FitsAppended(std::uint16_t code, std::uint32_t font, std::uint32_t* answer);
    void Record(const SLayoutOp& op);
    SLineRecord* NewRecord();
    void FreeRecord(SLineRecord* record);
    void UpdateWordState(std::uint16_t c);

    void* writer_ = nullptr;
    CHeap* heap_ = nullptr;
    const CLayoutFont* font_ = nullptr;
    bool attached_ = false;
    const std::uint16_t* sets_[4] = {};
    CPooledList<SLineRecord*> lines;
    CStack<SLayoutOp> history;
    CStack<SLayoutState> states;
};

}  // namespace vexa::scl
