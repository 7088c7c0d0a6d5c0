#pragma once
// The engine's debug HUD: a one-line header above one selectable debug page,
// printed through the device's debug text writer. Pages register with the
// HUD when they are made and leave it when destroyed; a key chord switches
// the HUD on and off and steps through the pages.
#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

class CGraphicsDevice;
class CDebugHud;

// Colour runs of debug text, one list per printed line. The device's
// overlay draws them on the back buffer; tests read them back.
class CDebugTextWriter {
public:
    struct SRun {
        uint32_t colour = 0;
        std::string text;
        bool operator==(const SRun&) const = default;
    };
    virtual ~CDebugTextWriter();
    virtual void Print(const char* text);
    // Formats into a 1024-byte buffer (cut at its end), then prints.
    virtual void PrintF(const char* format, ...);
    virtual void PrintLine(const char* text);
    virtual void SetColour(uint32_t argb);

    uint32_t colour() const { return colour_; }
    // Finished lines, then the open one (empty when nothing was printed
    // since the last line break).
    const std::vector<std::vector<SRun>>& lines() const { return lines_; }
    const std::vector<SRun>& openLine() const { return open_; }
    // Every line, the open one last, as plain text.
    std::string Text() const;
    void Clear();

private:
    uint32_t colour_ = 0xFFFFFFFFu;
    std::vector<std::vector<SRun>> lines_;
    std::vector<SRun> open_;
};

// This frame's debug input as the HUD reads it: a non-zero validity word,
// the modifier bits, and one state byte per key (1 = pressed this frame).
struct SDebugInput {
    uint32_t valid = 0;
    uint32_t modifiers = 0;
    uint8_t toggleKey = 0;
    uint8_t nextPageKey = 0;
    uint8_t previousPageKey = 0;
};

class CDebugHudPage {
public:
    using DrawCallback = uint64_t (*)(CDebugHudPage* page, CDebugTextWriter* writer, const SDebugInput* input,
                                      uint64_t argA, uint64_t argB);
    // Registers with `hud` (none: the page stays alone).
    CDebugHudPage(CDebugHud* hud, DrawCallback draw);
    virtual ~CDebugHudPage();
    CDebugHudPage(const CDebugHudPage&) = delete;
    CDebugHudPage& operator=(const CDebugHudPage&) = delete;

    virtual const char* Name() const;
    // The device the page draws for; the HUD draws only pages of its own.
    virtual CGraphicsDevice* OwnerDevice(CDebugTextWriter* writer, const SDebugInput* input, uint64_t argA);
    // Which of the draw's extra arguments the page wants.
    virtual bool WantsArgB() const;
    virtual bool WantsInput() const;
    virtual bool WantsArgA() const;

    DrawCallback drawCallback() const { return draw_; }

private:
    friend class CDebugHud;
    CDebugHud* hud_;
    DrawCallback draw_;
};

class CDebugHud {
public:
    static constexpr uint32_t kFrameColour = 0xAF2FAF2Fu;
    static constexpr uint32_t kValueColour = 0xAF5FAFAFu;
    // Modifier bits 0 and 2 together hand this frame's keys to the HUD.
    static constexpr uint32_t kHudModifiers = 0x5;

    explicit CDebugHud(CGraphicsDevice* device) : device_(device) {}
    ~CDebugHud();
    CDebugHud(const CDebugHud&) = delete;
    CDebugHud& operator=(const CDebugHud&) = delete;

    // Under the engine system lock. The first page registered is selected.
    void AddPage(CDebugHudPage* page);
    void RemovePage(CDebugHudPage* page);

    // Switches pages as the input asks, prints the header and draws the
    // selected page when it is live. Returns the page's draw result, else
    // the writer.
    uint64_t Draw(CDebugTextWriter* writer, const SDebugInput* input, uint64_t argA, uint64_t argB);

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on) { enabled_ = on; }
    CDebugHudPage* selected() const { return selected_; }
    void Select(CDebugHudPage* page);
    uint32_t PageCount() const;
    CGraphicsDevice* device() const { return device_; }

private:
    CGraphicsDevice* device_;
    std::vector<CDebugHudPage*> pages_;
    CDebugHudPage* selected_ = nullptr;
    bool enabled_ = false;
};

}  // namespace vexa
