// The layout renderer's walk over a built draw list: each run of nodes goes
// to the executor of its command kind, which draws through the layout
// shader's pass frame at the renderer's running first index.
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CTexture.h"
#include "engine/screenlayout/CDrawList.h"
#include "engine/screenlayout/CLayoutRenderer.h"
#include "engine/screenlayout/CLayoutShader.h"
#include "engine/screenlayout/CLayoutSystem.h"
#include "engine/screenlayout/CTextDrawer.h"
#include "engine/screenlayout/LayoutDeviceState.h"

namespace vexa::scl {

namespace {
// Engine primitive types of the indexed draws.
constexpr std::uint32_t kExecuteLineList = 1;
constexpr std::uint32_t kExecuteTriangleList = 3;
constexpr std::uint32_t kExecuteQuadIndices = 6;
constexpr std::uint32_t kExecuteGroupClear = 0xFF000000u;
// Immediate texts: pixel mode 0 before the drawer picks its own, and every
// pass of the text (shadow, edge, body).
constexpr std::uint32_t kExecuteTextPixelMode = 0;
constexpr std::uint32_t kExecuteTextPasses = 7;
// Flags handed to panes drawing themselves: text may be drawn.
constexpr std::uint8_t kExecuteRecordFlags = 1;

std::uint32_t executeVertexStride() {
    const CLayoutSystem* system = CLayoutSystem::GetInstance();
    return system ? system->vertexStride() : 40u;
}
}  // namespace

bool CLayoutRenderer::DrawIndexedInFrame(CDisplayList* device, CLayoutShader* shader, std::uint32_t topology,
                                         std::uint32_t first, std::uint32_t count) {
    if (!shader->Begin()) return false;
    shader->GetProgram();
    if (shader->BeginPass(0)) {
        shader->CommitChanges();
        device->DrawIndexed(topology, first, count);
        shader->EndPass();
    }
    shader->End();
    nextIndex_ += count;
    return true;
}

void CLayoutRenderer::ApplyDrawParams(CDisplayList* device, const SCommandDrawParams& params) {
    if (!device) return;
    if (!params.opaque) {
        device->SetBlendEnable(0, true);
        device->SetAlphaTestEnable(true);
        device->SetBlendAll(params.blendValue);
    } else {
        device->SetBlendEnable(0, false);
    }
    device->SetAlphaFunc(params.alphaFunction, params.alphaReference);
}

void CLayoutRenderer::ApplyMaskState(CDisplayList* device, const IDrawCommand* command) {
    if (!device || !command) return;
    const std::int32_t mask = command->MaskIndex();
    if (mask >= 0 && std::uint32_t(mask) < maskCount_) {
        SetMaskTest(*device, std::uint32_t(mask), true);
        return;
    }
    if (mask < 0 && maskBuilding_) return;
    device->SetStencilEnable(false);
}

void CLayoutRenderer::ApplyCommandState(CDisplayList* device, const IDrawCommand* command) {
    SCommandDrawParams params;
    command->DrawParameters(&params);
    ApplyDrawParams(device, params);
    ApplyMaskState(device, command);
}

bool CLayoutRenderer::ExecuteImmediateTexts(CDrawList* list, CDisplayList* device, std::uint32_t* cursor) {
    const std::uint32_t n = list->commands().GetCount();
    const std::uint32_t first = *cursor;
    if (!device->BeginImmediate()) return false;
    while (*cursor < n) {
        IDrawCommand* c = list->NodeAt(*cursor)->command;
        if (c->Kind() != 2) break;
        STextDrawDescription d;
        if (textDrawer_ && c->TextDescription(&d) && d.style) {
            const float* m = c->WorldMatrix();
            const std::int32_t x = m ? std::int32_t(m[12]) : 0, y = m ? std::int32_t(m[13]) : 0;
            device->SetImmediatePixelMode(kExecuteTextPixelMode, nullptr);
            device->SetBlendEnable(0, true);
            device->SetBlendAll(d.blendValue);
            device->SetAlphaFunc(d.alphaFunction, d.alphaReference);
            textDrawer_->DrawPaneText(kExecuteTextPasses, frameGlyphSet_, *d.style, d.commands, d.size, x, y,
                                      d.scale[0], d.scale[1], d.blendValue, float(d.colour >> 24) / 255.0f, 1,
                                      1.0f);
            // The drawer's glyph draws close the immediate block they use.
            if (!device->isImmediate()) device->BeginImmediate();
        }
        ++*cursor;
    }
    device->EndImmediate();
    return *cursor > first;
}

bool CLayoutRenderer::ExecuteQuads(CDrawList* list, CDisplayList* device, CLayoutShader* shader,
                                   std::uint32_t* cursor) {
    const std::uint32_t n = list->commands().GetCount();
    const CArray<SColourScaleGroup>& groups = list->groups();
    while (*cursor < n) {
        IDrawCommand* c = list->NodeAt(*cursor)->command;
        const std::uint32_t kind = c->Kind();
        if (kind == 4) {
            ++groupCursor_;
            ++*cursor;
            continue;
        }
        if (kind != 0) break;
        const std::uint32_t sub = c->Subkind();
        if (sub == 0 || sub == 2 || sub == 4) ApplyCommandState(device, c);
        if (list->colourScale()) {
            if (groupCursor_ >= groups.GetCount()) return false;
            const std::uint32_t count = groups[groupCursor_].count;
            if (count == 0) {
                // A group without quads names nothing to draw: step over it
                // rather than stand on it for ever.
                ++groupCursor_;
                continue;
            }
            if (sub == 0) {
                shader->SetNormalPass(c->BlendValue(), 1);
                const std::uint32_t take = count < n - *cursor ? count : n - *cursor;
                if (!DrawIndexedInFrame(device, shader, kExecuteTriangleList, nextIndex_,
                                        take * kExecuteQuadIndices))
                    return false;
                *cursor += take;
                ++groupCursor_;
                continue;
            }
        }
        switch (sub) {
            case 0:
                shader->SetNormalPass(c->BlendValue(), 0);
                break;
            case 2: {
                shader->SetNormalPass(0, list->colourScale() ? 1 : 0);
                if (maskCount_ >= kMaxMasks) return false;
                c->SetMaskId(maskCount_);
                masks_[maskCount_] = c;
                BeginMaskWrite(*device, maskCount_);
                ++maskCount_;
                break;
            }
            case 4:
                shader->SetPass3();
                break;
            // Split (1) and blurred (3) quads are not drawn by this walk.
            default:
                return false;
        }
        if (!DrawIndexedInFrame(device, shader, kExecuteTriangleList, nextIndex_, kExecuteQuadIndices))
            return false;
        ++*cursor;
        if (list->colourScale()) ++groupCursor_;
    }
    return true;
}

bool CLayoutRenderer::BeginOffscreenGroup(CDrawList*, CDisplayList* device, IDrawCommand* command) {
    CTexture* target = nullptr;
    std::uint32_t size[2] = {};
    float offset[4] = {};
    command->GroupDescription(&target, size, offset);
    bool pushed = false;
    CRenderSurface* surface = target ? target->Surface(0) : nullptr;
    if (surface && offscreenDepth_ < kMaxOffscreenDepth &&
        device->PushColorTargets(&surface, 1, true, kClearColor, kExecuteGroupClear)) {
        pushed = true;
        SOffscreenLevel& level = levels_[++offscreenDepth_];
        level.target = target;
        for (int i = 0; i < 4; ++i) level.offset[i] = offset[i];
        level.size[0] = size[0];
        level.size[1] = size[1];
        level.pushed = true;
    }
    if (pushedCount_ < sizeof pushedFlags_) pushedFlags_[pushedCount_++] = pushed;
    return pushed;
}

bool CLayoutRenderer::EndOffscreenGroup(CDrawList*, CDisplayList* device, CLayoutShader* shader,
                                        IDrawCommand* command) {
    const bool pushed = pushedCount_ > 0 && pushedFlags_[--pushedCount_];
    if (!pushed) return true;
    device->PopRenderTargets(0);
    levels_[offscreenDepth_] = SOffscreenLevel{};
    --offscreenDepth_;
    // The group's texture comes back as a quad in the target below.
    shader->SetNormalPass(command->BlendValue(), 0);
    return DrawIndexedInFrame(device, shader, kExecuteTriangleList, nextIndex_, kExecuteQuadIndices);
}

bool CLayoutRenderer::ExecuteDrawListCommands(CDrawList* list, CDisplayList* device, CLayoutShader* shader) {
    if (!list || !device || !shader) return false;
    nextIndex_ = 0;
    groupCursor_ = 0;
    maskCount_ = inheritedMasks_;
    for (std::uint32_t i = 0; i < maskCount_; ++i) masks_[i] = nullptr;
    offscreenDepth_ = 0;
    pushedCount_ = 0;
    levels_[0] = SOffscreenLevel{};
    levels_[0].size[0] = screenWidth_;
    levels_[0].size[1] = screenHeight_;
    if (list->vertexBuffer()) device->SetVertexBuffer(0, list->vertexBuffer(), executeVertexStride(), 0);
    if (list->indexBuffer()) device->SetIndexBuffer(list->indexBuffer());
    const std::uint32_t n = list->commands().GetCount();
    std::uint32_t cursor = 0;
    while (cursor < n) {
        SDrawNode* node = list->NodeAt(cursor);
        IDrawCommand* c = node->command;
        switch (c->Kind()) {
            case 0:
            case 4: {
                const std::uint32_t before = cursor;
                if (!ExecuteQuads(list, device, shader, &cursor) || cursor == before) return false;
                break;
            }
            case 1:
            case 3: {
                if (c->Kind() == 1)
                    shader->SetNormalPass(0, 0);
                else
                    shader->SetDefaultPass();
                ApplyCommandState(device, c);
                const std::uint32_t topology = c->Kind() == 1 ? kExecuteLineList : kExecuteTriangleList;
                if (!DrawIndexedInFrame(device, shader, topology, nextIndex_, node->indexCount)) return false;
                ++cursor;
                break;
            }
            case 2:
                if (!ExecuteImmediateTexts(list, device, &cursor)) return false;
                break;
            case 6: {
                const std::uint32_t firstId = maskCount_;
                const bool drawn = c->DrawRecords(device, kExecuteRecordFlags, &maskCount_);
                // The pane's masks have no command in the table, and ids
                // beyond the table name no mask at all.
                if (maskCount_ > kMaxMasks) maskCount_ = kMaxMasks;
                for (std::uint32_t i = firstId; i < maskCount_; ++i) masks_[i] = nullptr;
                if (!drawn) return false;
                ++cursor;
                break;
            }
            case 7:
                if (!BeginOffscreenGroup(list, device, c)) return false;
                ++cursor;
                break;
            case 8:
                if (!EndOffscreenGroup(list, device, shader, c)) return false;
                ++cursor;
                break;
            // Filters (5) are not drawn by this walk.
            default:
                return false;
        }
    }
    return true;
}

}  // namespace vexa::scl
