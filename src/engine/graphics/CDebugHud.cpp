#include "engine/graphics/CDebugHud.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/core/SystemLock.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"

namespace vexa {

namespace {
constexpr uint32_t kTextPixelMode = 4;
constexpr uint8_t kPressed = 1;
}  // namespace

// ---- text writer ----

CDebugTextWriter::~CDebugTextWriter() = default;

void CDebugTextWriter::Print(const char* text) {
    if (!text) return;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            lines_.push_back(std::move(open_));
            open_.clear();
            continue;
        }
        if (open_.empty() || open_.back().colour != colour_) open_.push_back(SRun{colour_, {}});
        open_.back().text.push_back(*p);
    }
}

void CDebugTextWriter::PrintF(const char* format, ...) {
    if (!format) return;
    char buffer[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    Print(buffer);
}

void CDebugTextWriter::PrintLine(const char* text) {
    Print(text);
    Print("\n");
}

void CDebugTextWriter::SetColour(uint32_t argb) { colour_ = argb; }

std::string CDebugTextWriter::Text() const {
    std::string out;
    auto add = [&](const std::vector<SRun>& line) {
        for (const SRun& r : line) out += r.text;
    };
    for (const auto& line : lines_) {
        add(line);
        out += '\n';
    }
    add(open_);
    return out;
}

void CDebugTextWriter::Clear() {
    lines_.clear();
    open_.clear();
}

// ---- pages ----

CDebugHudPage::CDebugHudPage(CDebugHud* hud, DrawCallback draw) : hud_(nullptr), draw_(draw) {
    if (hud) hud->AddPage(this);
}

CDebugHudPage::~CDebugHudPage() {
    if (hud_) hud_->RemovePage(this);
}

const char* CDebugHudPage::Name() const { return ""; }
CGraphicsDevice* CDebugHudPage::OwnerDevice(CDebugTextWriter*, const SDebugInput*, uint64_t) {
    return hud_ ? hud_->device() : nullptr;
}
bool CDebugHudPage::WantsArgB() const { return false; }
bool CDebugHudPage::WantsInput() const { return false; }
bool CDebugHudPage::WantsArgA() const { return false; }

// ---- HUD ----

CDebugHud::~CDebugHud() {
    CSystemLockGuard lock(SystemLockKind::Reference);
    for (CDebugHudPage* page : pages_) page->hud_ = nullptr;
    pages_.clear();
    selected_ = nullptr;
}

void CDebugHud::AddPage(CDebugHudPage* page) {
    if (!page) return;
    CSystemLockGuard lock(SystemLockKind::Reference);
    if (page->hud_ == this) return;
    if (page->hud_) page->hud_->RemovePage(page);
    pages_.push_back(page);
    page->hud_ = this;
    if (!selected_) selected_ = page;
}

void CDebugHud::RemovePage(CDebugHudPage* page) {
    CSystemLockGuard lock(SystemLockKind::Reference);
    const auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    const size_t index = size_t(it - pages_.begin());
    pages_.erase(it);
    page->hud_ = nullptr;
    // The selection moves on to the page that took the removed one's place.
    if (selected_ == page) selected_ = pages_.empty() ? nullptr : pages_[index % pages_.size()];
}

void CDebugHud::Select(CDebugHudPage* page) {
    CSystemLockGuard lock(SystemLockKind::Reference);
    if (!page || std::find(pages_.begin(), pages_.end(), page) != pages_.end()) selected_ = page;
}

uint32_t CDebugHud::PageCount() const {
    CSystemLockGuard lock(SystemLockKind::Reference);
    return uint32_t(pages_.size());
}

uint64_t CDebugHud::Draw(CDebugTextWriter* writer, const SDebugInput* input, uint64_t argA, uint64_t argB) {
    const uint64_t writerValue = uint64_t(reinterpret_cast<uintptr_t>(writer));
    if (!writer) return writerValue;
    CDebugHudPage* page = nullptr;
    uint32_t count = 0;
    const bool hudInput = input && input->valid != 0 && (input->modifiers & kHudModifiers) == kHudModifiers;
    {
        CSystemLockGuard lock(SystemLockKind::Reference);
        if (hudInput) {
            if (input->toggleKey == kPressed) enabled_ = !enabled_;
            const auto it = std::find(pages_.begin(), pages_.end(), selected_);
            if (enabled_ && it != pages_.end()) {
                const size_t i = size_t(it - pages_.begin()), n = pages_.size();
                if (input->nextPageKey == kPressed) selected_ = pages_[(i + 1) % n];
                if (input->previousPageKey == kPressed) selected_ = pages_[(i + n - 1) % n];
            }
        }
        page = selected_;
        count = uint32_t(pages_.size());
    }
    const bool live = enabled_ && page && page->drawCallback() && page->OwnerDevice(writer, input, argA) == device_;

    if (device_) {
        if (CDisplayList* list = device_->DisplayList()) {
            if (list->immediatePixelMode() != kTextPixelMode) list->SetImmediatePixelMode(kTextPixelMode, nullptr);
        }
    }

    writer->SetColour(kFrameColour);
    writer->Print("-- VEXA HUD(");
    writer->SetColour(kValueColour);
    writer->PrintF("%2d", int(count));
    writer->SetColour(kFrameColour);
    writer->Print(")[");
    writer->SetColour(kValueColour);
    if (live) {
        writer->SetColour(kValueColour);
        writer->Print(page->Name());
    } else if (enabled_ && page) {
        writer->PrintF("%s(%s)", page->Name(), page->drawCallback() ? "OTHER" : "INVALID");
    } else if (enabled_) {
        writer->Print("NO_ENTRY");
    } else {
        writer->Print("DISABLE");
    }
    writer->SetColour(kFrameColour);
    writer->PrintLine("] --");

    if (!live) return writerValue;
    if (hudInput) return page->drawCallback()(page, writer, nullptr, 0, 0);
    return page->drawCallback()(page, writer, page->WantsInput() ? input : nullptr, page->WantsArgA() ? argA : 0,
                                page->WantsArgB() ? argB : 0);
}

}  // namespace vexa
