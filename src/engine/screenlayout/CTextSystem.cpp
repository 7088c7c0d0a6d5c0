#include "engine/screenlayout/CTextSystem.h"

#include <cstring>
#include <new>

#include "engine/core/CCriticalSection.h"
#include "engine/core/CSystem.h"
#include "engine/core/IMemoryAllocator.h"
#include "engine/screenlayout/CTextLineBuilder.h"
#include "engine/screenlayout/CTextWriter.h"
#include "engine/screenlayout/CThaiTextWriter.h"
#include "engine/screenlayout/LayoutHeap.h"
#include "engine/screenlayout/TextMarkup.h"

namespace vexa::scl {

namespace {
constexpr AllocInfo kTextSystemAllocInfo{kLayoutAllocTag, 0, nullptr};

std::int32_t textSystemRound(float v) { return std::int32_t(v >= 0.0f ? v + 0.5f : v - 0.5f); }

// Holds the text system's lock for a scope.
struct TextSystemLockScope {
    explicit TextSystemLockScope(CCriticalSection* lock, platform::CriticalSection& own) : lock_(lock), own_(own) {
        if (lock_) lock_->Enter();
        else own_.enter();
    }
    ~TextSystemLockScope() {
        if (lock_) lock_->Leave();
        else own_.leave();
    }
    CCriticalSection* lock_;
    platform::CriticalSection& own_;
};

// A command moved into a sink whose pool already holds `base` bytes: its
// pool references follow the bytes.
STextCommand textSystemRelocate(STextCommand c, const CArray<std::uint8_t>* pool, std::uint32_t base) {
    if (c.type == kTcUserBlock) c.a += base;
    if ((c.type == kTcSpanOpen || (c.type == kTcSpanClose && c.c == 5)) && (c.d & 0xFFFF) != 0xFFFF) {
        const std::uint64_t id = std::uint64_t(reinterpret_cast<std::uintptr_t>(pool));
        c.a = std::uint32_t(id);
        c.b = std::uint32_t(id >> 32);
        c.d = (((c.d & 0xFFFF) + base) & 0xFFFF) | (c.d & 0xFFFF0000u);
    }
    return c;
}

// A private copy of a text on the heap (without line ends when asked).
struct TextSystemTextCopy {
    CArray<std::uint16_t> units;
    bool whole = false;
    TextSystemTextCopy(CHeap* heap, const std::uint16_t* text, bool dropLineEnds) {
        std::uint64_t n = 0;
        while (text && text[n]) ++n;
        units.SetHeap(heap);
        units.Reserve(n + 1);
        if (units.GetCapacity() < n + 1) return;
        for (const std::uint16_t* p = text; p && *p; ++p) {
            if (dropLineEnds && (*p == 0x0A || (*p == 0x0D && p[1] == 0x0A))) {
                if (*p == 0x0D) ++p;
                continue;
            }
            units.Add(*p);
        }
        units.Add(0);
        whole = units.GetCount() > 0 && units[units.GetCount() - 1] == 0;
    }
    // Null when the copy could not be made whole.
    const std::uint16_t* get() const { return whole ? units.data() : nullptr; }
};
}  // namespace

// ---- writer factory table ----

void STextWriterFactoryTable::Init() {
    enabled = 1;
    entries[0] = Entry{&CreateTextWriter, &DestroyTextWriter};
    entries[1] = Entry{&CreateThaiTextWriter, &DestroyThaiTextWriter};
}

bool STextWriterFactoryTable::SetEntry(std::uint32_t i, TextWriterCreate create, TextWriterDestroy destroy) {
    if (!enabled || i > 1) return false;
    entries[i] = Entry{create, destroy};
    return true;
}

bool STextWriterFactoryTable::ClearEntry(std::uint32_t i) {
    if (!enabled || i > 1) return false;
    entries[i] = Entry{};
    return true;
}

CTextWriter* STextWriterFactoryTable::CreateByKind(std::uint32_t kind, IMemoryAllocator* allocator) const {
    if (!enabled || kind > 1 || !entries[kind].create) return nullptr;
    CTextWriter* w = entries[kind].create(allocator);
    if (w) w->SetKind(kind);
    return w;
}

// ---- text system ----

CTextSystem::CTextSystem(IMemoryAllocator* creator) : creator_(creator) {}

CTextSystem* CTextSystem::CreateTextSystem(IMemoryAllocator* allocator) {
    if (!allocator) {
        CSystem* system = CSystem::Get();
        allocator = system ? system->GetAllocator() : nullptr;
    }
    if (!allocator) return nullptr;
    void* memory = allocator->Alloc(sizeof(CTextSystem), &kTextSystemAllocInfo);
    return memory ? new (memory) CTextSystem(allocator) : nullptr;
}

CTextSystem::~CTextSystem() { Clear(); }

void CTextSystem::Destroy() {
    IMemoryAllocator* creator = creator_;
    this->~CTextSystem();
    if (creator) creator->Free(this);
}

bool CTextSystem::Initialize(IMemoryAllocator* memorySource, const CLayoutFont* font) {
    font_ = font;
    heap_ = CHeap::Create(creator_, memorySource);
    if (CSystem* system = CSystem::Get()) lock_ = system->CreateCriticalSection();
    for (auto& set : sets_) {
        if (set.storage() == kStorageNone) {
            set.SetHeap(heap_);
            set.Reserve(10);
        }
    }
    scale_ = 1.0f;
    factory_.Init();
    initialised_ = 1;
    return true;
}

void CTextSystem::SetWriterString(const char* s) {
    if (writerString_ && heap_ && heap_->allocator()) heap_->allocator()->Free(writerString_);
    writerString_ = nullptr;
    if (!s || !heap_ || !heap_->allocator()) return;
    const std::size_t n = std::strlen(s);
    auto* copy = static_cast<char*>(heap_->allocator()->Alloc(n + 1, &kTextSystemAllocInfo));
    if (!copy) return;
    std::memcpy(copy, s, n + 1);
    writerString_ = copy;
}

void CTextSystem::Clear() {
    if (initialised_) {
        SetWriterString(nullptr);
        for (auto& set : sets_) {
            set.Release();
            set.SetHeap(nullptr);
        }
        font_ = nullptr;
        if (heap_) heap_->Release();
        heap_ = nullptr;
        if (lock_) lock_->Release();
        lock_ = nullptr;
    }
    userTag_ = nullptr;
    userTagValue_ = 0;
    initialised_ = 0;
    for (bool& o : defaultOptions_) o = false;
    lastBreakStatus_ = 0;
    scale_ = 1.0f;
    factory_.ClearTable();
}

bool CTextSystem::SetCharacterSet(std::uint32_t set, const std::uint16_t* codes) {
    if (set > 3) return false;
    CArray<std::uint16_t>& s = sets_[set];
    if (s.storage() == kStorageNone) {
        if (!heap_) return false;
        s.SetHeap(heap_);
        s.Reserve(10);
    }
    s.Clear();
    if (!codes || !*codes) return true;
    for (const std::uint16_t* p = codes; *p; ++p) s.Add(*p);
    s.Add(0);
    return true;
}

CTextWriter* CTextSystem::CreateWriter(std::uint32_t kind, IMemoryAllocator* allocator) {
    if (CTextWriter* w = factory_.CreateByKind(kind, allocator)) return w;
    if (kind != 0) return factory_.CreateByKind(0, allocator);
    return nullptr;
}

void CTextSystem::DestroyWriter(CTextWriter* writer, IMemoryAllocator* allocator) {
    if (!writer) return;
    const std::uint32_t kind = writer->kind();
    if (kind <= 1 && factory_.entries[kind].destroy) factory_.entries[kind].destroy(writer, allocator);
    else DestroyTextWriter(writer, allocator);
}

void CTextSystem::Lock() {
    if (lock_) lock_->Enter();
    else ownLock_.enter();
}
void CTextSystem::Unlock() {
    if (lock_) lock_->Leave();
    else ownLock_.leave();
}

bool CTextSystem::ProcessCore(const STextSink& sink, const std::uint16_t* text, const STextFormat& format,
                              const std::uint32_t box[2], std::uint8_t imageScaleOn, float imageScale,
                              const SOutputs& outputs, const std::uint32_t* colours) {
    TextSystemLockScope scope(lock_, ownLock_);
    if (!initialised_ || !heap_) return false;
    CArray<STextCommand> scratch;
    CArray<std::uint8_t> pool;
    scratch.SetHeap(heap_);
    pool.SetHeap(heap_);
    scratch.Reserve(200);
    pool.Reserve(64);
    IMemoryAllocator* allocator = heap_->allocator();
    CTextWriter* writer = CreateWriter(format.writerKind, allocator);
    if (!writer) return true;
    writer->Attach(heap_, font_);
    writer->SetSink(&scratch, &pool);
    writer->SetSpanTarget(&scratch);
    writer->Begin(format);
    CTextLineBuilder& b = writer->builder();
    const std::int32_t width = std::int32_t(box[0]) - std::int32_t(format.rightMargin);
    b.SetBox(width < 0 ? 0u : std::uint32_t(width), box[1]);
    b.SetCharacterSets(sets_[0].GetCount() ? sets_[0].data() : nullptr, sets_[1].GetCount() ? sets_[1].data() : nullptr,
                       sets_[2].GetCount() ? sets_[2].data() : nullptr, sets_[3].GetCount() ? sets_[3].data() : nullptr);
    writer->SetImageScale(imageScaleOn != 0, imageScale);
    writer->SetWriterString(writerString_);
    if (colours) writer->SetDefaultColors(colours);
    if (format.lineBreakMode < 2) {
        for (std::uint32_t o = 0; o < 5; ++o) {
            bool on = defaultOptions_[o] || (format.options >> o & 1);
            if (o == CTextLineBuilder::kOptKeepWords && format.lineBreakMode == 1) on = true;
            writer->SetLineBreakOption(o, on);
        }
    }
    const bool parsed = ParseMarkup(this, writer, text, format);
    lastBreakStatus_ = writer->breakStatus();
    if (parsed) {
        std::uint32_t widest = 0, total = 0, largestAdded = 0;
        std::uint32_t at = 0;
        const std::uint32_t poolBase = sink.pool ? sink.pool->GetCount() : 0;
        const std::uint32_t lineCount = b.LineCount();
        for (std::uint32_t li = 0; li < lineCount; ++li) {
            SLineRecord* line = b.Line(li);
            const float x = float(std::int32_t(line->x)) + format.xOffset;
            const float y = float(std::int32_t(line->y)) + format.yOffset;
            WriteTextCommand(sink, MakeSetPenCommand(float(textSystemRound(x)), float(textSystemRound(y)), 1, 1, 0));
            for (; at < scratch.GetCount(); ++at) {
                const STextCommand& c = scratch[at];
                if (c.type == kTcNewLine) {
                    ++at;
                    break;
                }
                WriteTextCommand(sink, textSystemRelocate(c, sink.pool, poolBase));
            }
            if (line->width > widest) widest = line->width;
            total += std::uint32_t(line->lineHeight) + line->extraHeight;
            if (line->addedWidth > largestAdded) largestAdded = line->addedWidth;
            if (outputs.lines) {
                if (outputs.lines->storage() == kStorageNone) outputs.lines->Reserve(10);
                outputs.lines->Add(*line);
            }
        }
        const std::int32_t height = std::int32_t(total) - format.lineSpacing;
        if (sink.pool) {
            if (sink.pool->storage() == kStorageNone) sink.pool->Reserve(64);
            for (std::uint32_t i = 0; i < pool.GetCount(); ++i) sink.pool->Add(pool[i]);
        }
        if (outputs.lineCount) *outputs.lineCount = lineCount;
        if (outputs.size) {
            outputs.size[0] = widest;
            outputs.size[1] = height < 0 ? 0u : std::uint32_t(height);
        }
        if (outputs.largestAddedWidth) *outputs.largestAddedWidth = largestAdded;
    }
    DestroyWriter(writer, allocator);
    return parsed;
}

bool CTextSystem::MeasureText(std::uint32_t out[3], const std::uint16_t* text, const STextFormat& format,
                              const std::uint32_t box[2], std::uint8_t imageScaleOn, float imageScale) {
    TextSystemLockScope scope(lock_, ownLock_);
    if (!initialised_ || !heap_) return false;
    CArray<STextCommand> commands;
    CArray<std::uint8_t> pool;
    commands.SetHeap(heap_);
    pool.SetHeap(heap_);
    commands.Reserve(200);
    pool.Reserve(64);
    SOutputs outputs;
    std::uint32_t size[2] = {};
    outputs.size = size;
    outputs.lineCount = &out[2];
    out[0] = out[1] = out[2] = 0;
    const bool ok = ProcessCore(STextSink{&commands, &pool}, text, format, box, imageScaleOn, imageScale, outputs,
                                nullptr);
    out[0] = size[0];
    out[1] = size[1];
    return ok;
}

bool CTextSystem::ProcessText(const STextSink& sink, const std::uint16_t* text, const STextFormat& format,
                              const std::uint32_t box[2], std::uint8_t imageScaleOn, float imageScale,
                              const std::uint32_t* colours) {
    if (!text) return true;
    return ProcessCore(sink, text, format, box, imageScaleOn, imageScale, SOutputs{}, colours);
}

bool CTextSystem::FitCore(const STextSink& sink, STextFormat* outFormat, const std::uint16_t* text,
                          const STextFormat& format, const std::uint32_t box[2], std::uint8_t imageScaleOn,
                          float imageScale, std::uint8_t squeezeOnly, const std::uint32_t* colours) {
    TextSystemLockScope scope(lock_, ownLock_);
    if (!initialised_ || !heap_) return false;
    lastBreakStatus_ = 0;
    std::uint32_t measured[3] = {};
    MeasureText(measured, text, format, box, imageScaleOn, imageScale);
    STextFormat fitted = format;
    const float available = float(std::int32_t(box[0]) - std::int32_t(format.rightMargin));
    const float natural = float(measured[0]);
    if (available < natural && natural > 0.0f) {
        const float ratio = available / natural * 0.98f;
        fitted.hScale = ratio * format.hScale;
        if (!squeezeOnly) fitted.vScale = ratio * format.vScale;
        fitted.charSpacing = std::int16_t(std::int32_t(float(format.charSpacing) * ratio));
    }
    if (outFormat) *outFormat = fitted;
    STextFormat run = fitted;
    run.lineBreakMode = 2;
    CArray<STextCommand> commands;
    CArray<std::uint8_t> pool;
    CArray<SLineRecord> lines;
    commands.SetHeap(heap_);
    pool.SetHeap(heap_);
    lines.SetHeap(heap_);
    commands.Reserve(200);
    pool.Reserve(64);
    lines.Reserve(10);
    SOutputs outputs;
    outputs.lines = &lines;
    if (!ProcessCore(STextSink{&commands, &pool}, text, run, box, imageScaleOn, imageScale, outputs, colours))
        return false;
    if (!sink.IsSet()) return true;
    // Pool references of the scratch commands move with the bytes.
    const std::uint32_t poolBase = sink.pool->GetCount();
    for (std::uint32_t i = 0; i < commands.GetCount(); ++i) {
        WriteTextCommand(sink, textSystemRelocate(commands[i], sink.pool, poolBase));
    }
    if (sink.pool->storage() == kStorageNone) sink.pool->Reserve(64);
    for (std::uint32_t i = 0; i < pool.GetCount(); ++i) sink.pool->Add(pool[i]);
    return true;
}

bool CTextSystem::FitText(const STextSink& sink, STextFormat* outFormat, const std::uint16_t* text,
                          const STextFormat& format, const std::uint32_t box[2], std::uint8_t imageScaleOn,
                          float imageScale, std::uint8_t squeezeOnly, const std::uint32_t* colours) {
    if (!text) return true;
    return FitCore(sink, outFormat, text, format, box, imageScaleOn, imageScale, squeezeOnly, colours);
}

bool CTextSystem::FitTextMultiLine(const STextSink& sink, STextFormat* outFormat, const std::uint16_t* text,
                                   const STextFormat& format, const std::uint32_t box[2], std::uint8_t imageScaleOn,
                                   float imageScale, const std::uint32_t* colours) {
    if (!text) return true;
    TextSystemLockScope scope(lock_, ownLock_);
    if (!heap_) return false;
    TextSystemTextCopy copy(heap_, text, false);
    if (!copy.get()) return false;
    return FitCore(sink, outFormat, copy.get(), format, box, imageScaleOn, imageScale, 1, colours);
}

bool CTextSystem::FitTextSingleLine(const STextSink& sink, STextFormat* outFormat, const std::uint16_t* text,
                                    const STextFormat& format, const std::uint32_t box[2], std::uint8_t imageScaleOn,
                                    float imageScale, std::uint8_t squeezeOnly, const std::uint32_t* colours) {
    if (!text) return true;
    TextSystemLockScope scope(lock_, ownLock_);
    if (!heap_) return false;
    TextSystemTextCopy copy(heap_, text, true);
    if (!copy.get()) return false;
    return FitCore(sink, outFormat, copy.get(), format, box, imageScaleOn, imageScale, squeezeOnly, colours);
}

}  // namespace vexa::scl
