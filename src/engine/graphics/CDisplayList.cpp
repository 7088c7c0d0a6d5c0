#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/DisplayListWords.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/graphics/CRenderSurface.h"
#include "engine/graphics/Default2DStates.h"
#include "engine/graphics/DisplayListOpcode.h"
#include "platform/GraphicsDevice.h"
#include "platform/GraphicsDeviceContext.h"
#include "platform/GraphicsDeviceObjects.h"
#include "platform/Thread.h"

namespace vexa {

namespace {

using Op = DisplayListOpcode;
constexpr uint32_t kWrapPending = 0xAAAAAAAAu;
constexpr uint32_t kWrapPlayed = 0xBBBBBBBBu;
constexpr uint32_t kFlag = 1u << 16;

using dlword::bits;
using dlword::pointerAt;
using dlword::putPointer;
using dlword::real;
bool flag(uint32_t header) { return header >= 0x10000u; }

}  // namespace

// The recorder's own mirror never reaches a GPU context.
CDisplayList::CDisplayList(platform::GpuDevice* device, platform::GpuContext* immediate)
    : CRenderContext(device, nullptr), immediate_(immediate) {
    if (immediate_) immediate_->addRef();
}

CDisplayList::~CDisplayList() {
    Finalize();
    if (immediate_) immediate_->release();
}

bool CDisplayList::Create(const DisplayListConfig& config, const StateConfig& stateConfig) {
    if (created_) return false;
    created_ = true;
    // A half-made display list would play into an executor that is not
    // there: undo it at once, so recording goes nowhere.
    if (CreateParts(config, stateConfig)) return true;
    Finalize();
    return false;
}

bool CDisplayList::CreateParts(const DisplayListConfig& config, const StateConfig& stateConfig) {
    config_ = config;
    if (config_.singleContext) config_.eventMode = false;
    const uint32_t words = config.commandBytes / 4, reserve = config.wrapReserveBytes / 4;
    // The reserve must hold the largest command plus a wrap marker, and the
    // buffer must be larger than the reserve.
    if (reserve < 64 || words <= reserve || config.ringEntries == 0 || config.resultSlots == 0 ||
        config.heavyPerSegment == 0 || config.ringEntries > 1024)
        return false;
    buffer_.assign(words, 0);
    limit_ = words;
    reserve_ = reserve;
    ring_ = std::vector<Segment>(config.ringEntries);
    slots_ = std::make_unique<ResultSlot[]>(config.resultSlots);

    platform::GpuContext* target = immediate_;
    if (!config.singleContext) {
        if (device()->createDeferredContext(&deferred_) != platform::GPU_OK) return false;
        target = deferred_;
    }
    exec_ = std::make_unique<CRenderContext>(device(), target);
    if (!exec_->Initialize(stateConfig)) return false;
    // The recorder keeps a stack of its own to know the levels it records.
    if (!Initialize(StateConfig{stateConfig.levelCount, 0, 0, 0, 0})) return false;
    if (config.threaded) dispatcher_ = std::thread([this] { DispatcherMain(); });
    ResetFrameState();
    return true;
}

void CDisplayList::Finalize() {
    if (dispatcher_.joinable()) {
        // A release without a new segment is the stop signal.
        semaphore_.release();
        dispatcher_.join();
    }
    if (slots_) {
        for (uint32_t i = 0; i < config_.resultSlots; ++i) {
            const int64_t v = slots_[i].value.load();
            if (slots_[i].kind.load() == 0 && v != 0 && v != -1)
                reinterpret_cast<platform::GpuCommandList*>(v)->release();
            slots_[i].value = 0;
        }
    }
    exec_.reset();
    ReleaseRetired();
    if (deferred_) {
        deferred_->release();
        deferred_ = nullptr;
    }
    slots_.reset();
    buffer_.clear();
    ring_.clear();
    segmentStart_ = write_ = listStart_ = limit_ = 0;
    written_ = executed_ = 0;
    eventTexts_.clear();
    countdown_ = -1;
}

void CDisplayList::ResetFrameState() {
    segmentStart_ = write_ = listStart_ = 0;
    countdown_ = int32_t(config_.heavyPerSegment);
    written_ = executed_ = 0;
    eventTexts_.clear();
    // The first list of the frame starts on a context that kept nothing.
    if (!config_.singleContext) Emit1(uint32_t(Op::ListStart));
}

std::vector<uint32_t> CDisplayList::openSegmentWords() const {
    return {buffer_.begin() + segmentStart_, buffer_.begin() + write_};
}

uint32_t* CDisplayList::Emit(uint32_t words) {
    // Without a buffer (before Create, after Finalize) commands go nowhere.
    if (buffer_.empty()) {
        scratch_.assign(words, 0);
        return scratch_.data();
    }
    // Recording never fails: a buffer running short wraps early.
    if (limit_ - write_ < words + 2) FlushCommands(true);
    uint32_t* w = buffer_.data() + write_;
    write_ += words;
    return w;
}

void CDisplayList::Heavy() {
    if (--countdown_ <= 0) FlushCommands(false);
}

uint32_t CDisplayList::FlushCommands(bool closeList) {
    if (buffer_.empty()) return config_.heavyPerSegment;
    if (write_ == segmentStart_ && (!closeList || listStart_ == write_)) return config_.heavyPerSegment;
    // An empty command list is never made.
    if (closeList && write_ == listStart_ + 1 && buffer_[listStart_] == uint32_t(Op::ListStart))
        return config_.heavyPerSegment;
    while (writeCount_.load() - readCount_.load(std::memory_order_acquire) >= config_.ringEntries) {
        ++stats_.stalls;
        std::this_thread::yield();
    }
    if (segmentStart_ == listStart_) ++stats_.wholeLists;
    uint32_t marker = UINT32_MAX;
    if (limit_ - write_ < reserve_) {
        buffer_[write_] = uint32_t(Op::WrapMarker);
        buffer_[write_ + 1] = kWrapPending;
        marker = write_ + 1;
        write_ += 2;
        closeList = true;
    }
    Segment& s = ring_[writeCount_.load() % config_.ringEntries];
    s.begin = segmentStart_;
    s.end = write_;
    s.result = nullptr;
    if (closeList) s.result = &TakeResultSlot(kSlotCommandList, 0).value;
    if (config_.threaded) {
        writeCount_.fetch_add(1, std::memory_order_release);
        semaphore_.release();
    } else {
        writeCount_.fetch_add(1);
        PlaySegment(s);
        readCount_.fetch_add(1);
    }
    segmentStart_ = write_;
    if (marker != UINT32_MAX) {
        std::atomic_ref<uint32_t> word(buffer_[marker]);
        while (word.load(std::memory_order_acquire) == kWrapPending) std::this_thread::yield();
        ++stats_.wraps;
        segmentStart_ = write_ = 0;
    }
    if (closeList) {
        listStart_ = segmentStart_;
        if (!config_.singleContext) {
            buffer_[write_++] = uint32_t(Op::ListStart);
        }
    }
    ++stats_.segments;
    countdown_ = int32_t(config_.heavyPerSegment);
    return config_.heavyPerSegment;
}

CDisplayList::ResultSlot& CDisplayList::TakeResultSlot(uint32_t kind, int64_t value) {
    if (written_ - executed_ >= config_.resultSlots) ExecutePending(executed_ + 1);
    ResultSlot& slot = slots_[written_ % config_.resultSlots];
    slot.kind = kind;
    slot.value = value;
    ++written_;
    return slot;
}

void CDisplayList::DispatcherMain() {
    platform::setCurrentThreadName("SynergisticDispatcherTask");
    for (;;) {
        semaphore_.acquire();
        const uint32_t read = readCount_.load();
        if (read == writeCount_.load(std::memory_order_acquire)) return;
        const Segment s = ring_[read % config_.ringEntries];
        readCount_.store(read + 1, std::memory_order_release);
        PlaySegment(s);
    }
}

void CDisplayList::PlaySegment(const Segment& s) {
    Play(*exec_, buffer_.data() + s.begin, buffer_.data() + s.end);
    if (!s.result) return;
    if (config_.singleContext) {
        s.result->store(-1, std::memory_order_release);
        return;
    }
    platform::GpuCommandList* list = nullptr;
    if (exec_->gpuContext()->finishCommandList(false, &list) != platform::GPU_OK || !list) {
        s.result->store(-1, std::memory_order_release);
        return;
    }
    s.result->store(reinterpret_cast<int64_t>(list), std::memory_order_release);
}

void CDisplayList::ExecutePending(uint32_t count) {
    if (!slots_) return;
    count = std::min(count, written_);
    for (; executed_ < count; ++executed_) {
        ResultSlot& slot = slots_[executed_ % config_.resultSlots];
        const uint32_t kind = slot.kind.load();
        if (kind == kSlotBeginEvent) {
            const auto* words = reinterpret_cast<const uint32_t*>(slot.value.load());
            CRenderContext::BeginEvent(words[0], reinterpret_cast<const char*>(words + 1));
            slot.value = 0;
            continue;
        }
        if (kind == kSlotEndEvent) {
            CRenderContext::EndEvent();
            slot.value = 0;
            continue;
        }
        int64_t v;
        while ((v = slot.value.load(std::memory_order_acquire)) == 0) std::this_thread::yield();
        if (v != -1) {
            auto* list = reinterpret_cast<platform::GpuCommandList*>(v);
            immediate_->executeCommandList(list, false);
            list->release();
            ++stats_.commandLists;
        } else if (!config_.singleContext) {
            ++stats_.failedLists;
        }
        slot.value = 0;
    }
}

void CDisplayList::Present() {
    if (buffer_.empty()) return;
    FlushCommands(true);
    ExecutePending(written_);
    ReleaseRetired();
    ResetFrameState();
}

// ---- playing ----

void CDisplayList::Play(CRenderContext& c, uint32_t* w, uint32_t* end) {
    while (w < end) {
        const uint32_t h = w[0];
        size_t length = CommandLength(w, size_t(end - w));
        if (length == 0) length = ObjectCommandLength(w, size_t(end - w));
        if (length == 0) return;  // not a command of ours: the rest cannot be trusted
        switch (CommandOpcode(h)) {
        case Op::DepthWriteEnable: c.SetDepthWrite(flag(h)); break;
        case Op::ColorWriteMask:
            c.SetColorWriteMask(CommandA(h), (h >> 24) & 1, (h >> 25) & 1, (h >> 26) & 1, (h >> 28) & 1);
            break;
        case Op::MultisampleEnable: c.SetMultisample(flag(h)); break;
        case Op::AntialiasedLineEnable: c.SetAntialiasedLines(flag(h)); break;
        case Op::BlendValue: c.SetBlend(CommandA(h), w[1]); break;
        case Op::BlendEnable: c.SetBlendEnable(CommandA(h), CommandB(h) & 1); break;
        case Op::FillMode: c.SetFillMode(CommandC(h)); break;
        case Op::ScissorEnable: c.SetScissorEnable(flag(h)); break;
        case Op::DepthTestEnable: c.SetDepthEnable(flag(h)); break;
        case Op::DepthFunction: c.SetDepthFunc(CommandC(h)); break;
        case Op::AlphaTestEnable: c.SetAlphaTestEnable(flag(h)); break;
        case Op::AlphaTestFunction: c.SetAlphaFunc(CommandA(h), CommandB(h)); break;
        case Op::StencilEnable: c.SetStencilEnable(flag(h)); break;
        case Op::StencilFunction: c.SetStencilFunc(w[1] & 0xFF, (w[1] >> 8) & 0xFF, (w[1] >> 16) & 0xFF); break;
        case Op::StencilOperations: c.SetStencilOps(w[1] & 0xFF, (w[1] >> 8) & 0xFF, w[1] >> 16); break;
        case Op::StencilWriteMask: c.SetStencilWriteMask(CommandC(h)); break;
        case Op::CullMode: c.SetCullMode(CommandC(h)); break;
        case Op::DepthBiasEnable: c.SetDepthBiasEnable(flag(h)); break;
        case Op::DepthBias: c.SetDepthBias(real(w[2]), real(w[1])); break;
        case Op::ClipPlaneEnables: c.SetClipPlaneMask(w[1]); break;
        case Op::ClipPlane: {
            const float p[4] = {real(w[1]), real(w[2]), real(w[3]), real(w[4])};
            c.SetClipPlane(CommandC(h), p);
            break;
        }
        case Op::AlphaToCoverage: c.SetAlphaToCoverage(flag(h)); break;
        case Op::Draw: c.Draw(CommandC(h), w[1], w[2]); break;
        case Op::PushRenderTargets: {
            const uint32_t n = w[1] & 0xFF;
            CRenderSurface* colors[8] = {};
            for (uint32_t i = 0; i < n && i < 8; ++i) colors[i] = pointerAt<CRenderSurface>(w + 6 + 2 * i);
            std::optional<CRenderContext::SRectPair> rects;
            if (((w[1] >> 8) & 0xFF) == 0) {
                const uint32_t* r = w + 6 + 2 * n;
                rects = CRenderContext::SRectPair{SRect{int32_t(r[0]), int32_t(r[1]), int32_t(r[2]), int32_t(r[3])},
                                                  SRect{int32_t(r[4]), int32_t(r[5]), int32_t(r[6]), int32_t(r[7])}};
            }
            c.PushLevel(colors, pointerAt<CRenderSurface>(w + 4), n, rects, (w[1] >> 16) & 0xFF, w[2], real(w[3]),
                        w[1] >> 24);
            break;
        }
        case Op::PopRenderTargets: c.PopRenderTargets(w[1]); break;
        case Op::Clear: c.Clear(CommandA(h), w[1], real(w[2]), CommandB(h)); break;
        case Op::SetViewports: {
            SViewport vp[16];
            const uint32_t n = std::min(CommandC(h), 16u);
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t* v = w + 1 + 6 * i;
                vp[i] = SViewport{int32_t(v[2]), int32_t(v[3]), int32_t(v[0]), int32_t(v[1]), real(v[4]), real(v[5])};
            }
            c.SetViewports(n, vp);
            break;
        }
        case Op::ScissorRects: {
            SRect r[16];
            const uint32_t n = std::min(CommandC(h), 16u);
            for (uint32_t i = 0; i < n; ++i)
                r[i] = SRect{int32_t(w[1 + 4 * i]), int32_t(w[2 + 4 * i]), int32_t(w[3 + 4 * i]), int32_t(w[4 + 4 * i])};
            c.SetScissorRects(n, r);
            break;
        }
        case Op::WrapMarker:
            std::atomic_ref<uint32_t>(w[1]).store(kWrapPlayed, std::memory_order_release);
            break;
        case Op::ListStart: c.ForgetAppliedState(); break;
        case Op::RaiseFlag: c.SetPassScope(true); break;
        case Op::LowerFlag: c.SetPassScope(false); break;
        default:
            // Others not built yet are passed over.
            if (!PlayFrameCommand(c, w) && !PlayEventCommand(c, w)) PlayObjectCommand(c, w);
            break;
        }
        w += length;
    }
}

// ---- recording ----

#define RECORD_IF_CHANGED(call, ...)        \
    do {                                    \
        const uint64_t before = stateVersion(); \
        CRenderContext::call;               \
        if (stateVersion() != before) {     \
            __VA_ARGS__;                    \
        }                                   \
    } while (0)

void CDisplayList::SetDepthWrite(bool on) {
    RECORD_IF_CHANGED(SetDepthWrite(on), Emit1(uint32_t(Op::DepthWriteEnable) | (on ? kFlag : 0)));
}
void CDisplayList::SetColorWriteMask(uint32_t target, bool red, bool green, bool blue, bool alpha) {
    RECORD_IF_CHANGED(SetColorWriteMask(target, red, green, blue, alpha),
                      Emit1(CommandHeaderAB(Op::ColorWriteMask, target, 0) | uint32_t(red) << 24 |
                            uint32_t(green) << 25 | uint32_t(blue) << 26 | uint32_t(alpha) << 28));
}
void CDisplayList::SetMultisample(bool on) {
    RECORD_IF_CHANGED(SetMultisample(on), Emit1(uint32_t(Op::MultisampleEnable) | (on ? kFlag : 0)));
}
void CDisplayList::SetAntialiasedLines(bool on) {
    RECORD_IF_CHANGED(SetAntialiasedLines(on), Emit1(uint32_t(Op::AntialiasedLineEnable) | (on ? kFlag : 0)));
}
void CDisplayList::SetBlendState(uint32_t value) {
    // Target 0 already holding the value is enough to record nothing, even
    // while other targets differ; the executor then keeps them as they are.
    if ((blendValue(0) & 0x7FFFFFFFu) == value) return;
    RECORD_IF_CHANGED(SetBlendAll(value), Emit2(CommandHeaderAB(Op::BlendValue, 255, 0), value));
}
void CDisplayList::SetBlend(uint32_t target, uint32_t value) {
    if (target == 255) return SetBlendState(value);
    RECORD_IF_CHANGED(SetBlend(target, value), Emit2(CommandHeaderAB(Op::BlendValue, target, 0), value));
}
void CDisplayList::SetBlendEnable(uint32_t target, bool on) {
    RECORD_IF_CHANGED(SetBlendEnable(target, on), Emit1(CommandHeaderAB(Op::BlendEnable, target, on)));
}
void CDisplayList::SetFillMode(uint32_t mode) {
    RECORD_IF_CHANGED(SetFillMode(mode), Emit1(CommandHeader(Op::FillMode, mode)));
}
void CDisplayList::SetScissorEnable(bool on) {
    RECORD_IF_CHANGED(SetScissorEnable(on), Emit1(uint32_t(Op::ScissorEnable) | (on ? kFlag : 0)));
}
void CDisplayList::SetDepthEnable(bool on) {
    RECORD_IF_CHANGED(SetDepthEnable(on), Emit1(uint32_t(Op::DepthTestEnable) | (on ? kFlag : 0)));
}
void CDisplayList::SetDepthFunc(uint32_t func) {
    RECORD_IF_CHANGED(SetDepthFunc(func), Emit1(CommandHeader(Op::DepthFunction, func)));
}
void CDisplayList::SetAlphaTestEnable(bool on) {
    RECORD_IF_CHANGED(SetAlphaTestEnable(on), Emit1(uint32_t(Op::AlphaTestEnable) | (on ? kFlag : 0)));
}
void CDisplayList::SetAlphaFunc(uint32_t func, uint32_t reference) {
    RECORD_IF_CHANGED(SetAlphaFunc(func, reference), Emit1(CommandHeaderAB(Op::AlphaTestFunction, func, reference)));
}
void CDisplayList::SetStencilEnable(bool on) {
    RECORD_IF_CHANGED(SetStencilEnable(on), Emit1(uint32_t(Op::StencilEnable) | (on ? kFlag : 0)));
}
void CDisplayList::SetStencilFunc(uint32_t func, uint32_t reference, uint32_t readMask) {
    RECORD_IF_CHANGED(SetStencilFunc(func, reference, readMask),
                      Emit2(uint32_t(Op::StencilFunction),
                            (func & 0xFF) | (reference & 0xFF) << 8 | (readMask & 0xFF) << 16));
}
void CDisplayList::SetStencilOps(uint32_t fail, uint32_t depthFail, uint32_t pass) {
    RECORD_IF_CHANGED(SetStencilOps(fail, depthFail, pass),
                      Emit2(uint32_t(Op::StencilOperations), (fail & 0xFF) | (depthFail & 0xFF) << 8 | pass << 16));
}
void CDisplayList::SetStencilWriteMask(uint32_t mask) {
    RECORD_IF_CHANGED(SetStencilWriteMask(mask), Emit1(CommandHeader(Op::StencilWriteMask, mask)));
}
void CDisplayList::SetCullMode(uint32_t mode) {
    RECORD_IF_CHANGED(SetCullMode(mode), Emit1(CommandHeader(Op::CullMode, mode)));
}
void CDisplayList::SetDepthBiasEnable(bool on) {
    RECORD_IF_CHANGED(SetDepthBiasEnable(on), Emit1(uint32_t(Op::DepthBiasEnable) | (on ? kFlag : 0)));
}
void CDisplayList::SetDepthBias(float slopeScaled, float bias) {
    RECORD_IF_CHANGED(SetDepthBias(slopeScaled, bias), {
        uint32_t* w = Emit(3);
        w[0] = uint32_t(Op::DepthBias);
        w[1] = bits(bias);
        w[2] = bits(slopeScaled);
    });
}
void CDisplayList::SetClipPlaneMask(uint32_t mask) {
    RECORD_IF_CHANGED(SetClipPlaneMask(mask), Emit2(uint32_t(Op::ClipPlaneEnables), mask));
}
void CDisplayList::SetClipPlane(uint32_t index, const float plane[4]) {
    RECORD_IF_CHANGED(SetClipPlane(index, plane), {
        uint32_t* w = Emit(5);
        w[0] = CommandHeader(Op::ClipPlane, index);
        for (int i = 0; i < 4; ++i) w[1 + i] = bits(plane[i]);
    });
}
void CDisplayList::SetAlphaToCoverage(bool on) {
    RECORD_IF_CHANGED(SetAlphaToCoverage(on), Emit1(uint32_t(Op::AlphaToCoverage) | (on ? kFlag : 0)));
}

#undef RECORD_IF_CHANGED

void CDisplayList::SetDefault2DStates() {
    applyDefault2DStates(*this);
}

bool CDisplayList::PushRenderTargets(CRenderSurface* const* colors, CRenderSurface* depth, uint32_t count,
                                     bool fullViewport, uint32_t clearFlags, uint32_t color, float depthValue,
                                     uint32_t stencil) {
    if (!depth && topLevelIndex() >= 0) depth = GetDepthTarget();
    return PushLevelRecorded(colors, depth, count, fullViewport, clearFlags, color, depthValue, stencil);
}

bool CDisplayList::PushColorTargets(CRenderSurface* const* colors, uint32_t count, bool fullViewport,
                                    uint32_t clearFlags, uint32_t color) {
    return PushLevelRecorded(colors, nullptr, count, fullViewport, clearFlags, color, 1.0f, 0);
}

bool CDisplayList::PushLevelRecorded(CRenderSurface* const* colors, CRenderSurface* depth, uint32_t count,
                                     bool fullViewport, uint32_t clearFlags, uint32_t color, float depthValue,
                                     uint32_t stencil) {
    CRenderSurface* chosen[8] = {};
    const bool hadLevel = topLevelIndex() >= 0;
    for (uint32_t i = 0; i < count && i < 8; ++i)
        chosen[i] = colors && colors[i] ? colors[i]
                                        : (hadLevel && i < GetColorTargetCount() ? TopColor(i) : nullptr);
    TargetLevel* level = PushTargetLevel(chosen, depth, count);
    if (!level) return false;
    if (fullViewport) {
        const SRect full{0, 0, int32_t(level->sizeSource->width()), int32_t(level->sizeSource->height())};
        level->viewports[0] = level->scissors[0] = full;
    } else {
        level->viewports[0] = level->sizeSource->viewports[0];
        level->scissors[0] = level->sizeSource->scissors[0];
    }
    uint32_t* w = Emit(6 + 2 * count + (fullViewport ? 0 : 8));
    w[0] = uint32_t(Op::PushRenderTargets);
    w[1] = count | uint32_t(fullViewport) << 8 | (clearFlags & 0xFF) << 16 | (stencil & 0xFF) << 24;
    w[2] = color;
    w[3] = bits(depthValue);
    putPointer(w + 4, depth);
    for (uint32_t i = 0; i < count; ++i) putPointer(w + 6 + 2 * i, chosen[i]);
    if (!fullViewport) {
        uint32_t* r = w + 6 + 2 * count;
        const SRect& v = level->viewports[0];
        const SRect& s = level->scissors[0];
        const uint32_t rects[8] = {uint32_t(v.x), uint32_t(v.y), uint32_t(v.width), uint32_t(v.height),
                                   uint32_t(s.x), uint32_t(s.y), uint32_t(s.width), uint32_t(s.height)};
        std::copy(rects, rects + 8, r);
    }
    // The executor empties the slots showing the new targets as it binds
    // them; the recorder's slots must say the same.
    for (uint32_t i = 0; i < count; ++i) UnbindTexture(chosen[i]->resource());
    if (depth) UnbindTexture(depth->resource());
    OnClearRecorded(clearFlags);
    return true;
}

void CDisplayList::PopRenderTargets(uint32_t flags) {
    CRenderContext::PopRenderTargets(flags);
    Emit2(uint32_t(Op::PopRenderTargets), flags);
    for (uint32_t i = 0; i < GetColorTargetCount(); ++i) UnbindTexture(TopColor(i)->resource());
    if (CRenderSurface* depth = GetDepthTarget()) UnbindTexture(depth->resource());
}

void CDisplayList::Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil) {
    uint32_t* w = Emit(3);
    w[0] = CommandHeaderAB(Op::Clear, flags, stencil);
    w[1] = color;
    w[2] = bits(depth);
    OnClearRecorded(flags);
}

void CDisplayList::SetViewports(uint32_t count, const SViewport* viewports) {
    if (count == 0) return;
    count = std::min(count, 16u);
    CRenderContext::SetViewports(count, viewports);
    uint32_t* w = Emit(1 + 6 * count);
    w[0] = CommandHeader(Op::SetViewports, count);
    for (uint32_t i = 0; i < count; ++i) {
        const SViewport& v = viewports[i];
        uint32_t* o = w + 1 + 6 * i;
        o[0] = uint32_t(v.x);
        o[1] = uint32_t(v.y);
        o[2] = uint32_t(v.width);
        o[3] = uint32_t(v.height);
        o[4] = bits(v.minDepth);
        o[5] = bits(v.maxDepth);
    }
}

void CDisplayList::SetScissorRects(uint32_t count, const SRect* rects) {
    count = std::min(count, 16u);
    CRenderContext::SetScissorRects(count, rects);
    uint32_t* w = Emit(1 + 4 * count);
    w[0] = CommandHeader(Op::ScissorRects, count);
    for (uint32_t i = 0; i < count; ++i) {
        w[1 + 4 * i] = uint32_t(rects[i].x);
        w[2 + 4 * i] = uint32_t(rects[i].y);
        w[3 + 4 * i] = uint32_t(rects[i].width);
        w[4 + 4 * i] = uint32_t(rects[i].height);
    }
}

void CDisplayList::Draw(uint32_t primitiveType, uint32_t startVertex, uint32_t vertexCount) {
    uint32_t* w = Emit(3);
    w[0] = CommandHeader(Op::Draw, primitiveType);
    w[1] = startVertex;
    w[2] = vertexCount;
    Heavy();
}

}  // namespace vexa
