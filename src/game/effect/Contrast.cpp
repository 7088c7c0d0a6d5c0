#include "game/effect/Contrast.h"

#include "engine/core/Assert.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/shader/CShader.h"
#include "framework/core/QVFramework.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "game/ui/UIRenderer.h"

namespace {

// Start and end colour (RGBA) of each colour type.
constexpr float kContrastColors[Contrast::kTypeCount][2][4] = {
    {{1, 1, 1, 0}, {1, 1, 1, 1}},      {{1, 1, 1, 1}, {1, 1, 1, 0}},      {{0, 0, 0, 0}, {0, 0, 0, 1}},
    {{0, 0, 0, 1}, {0, 0, 0, 0}},      {{0, 0, 0, 0}, {0, 0, 0, 0.5f}},   {{0, 0, 0, 0.5f}, {0, 0, 0, 0}},
    {{0, 0, 0, 0}, {0, 0, 0, 0.5f}},   {{0, 0, 0, 0.5f}, {0, 0, 0, 1}},   {{0, 0, 0, 0.5f}, {0, 0, 0, 0.8f}},
    {{0, 0, 0, 0.8f}, {0, 0, 0, 1}},   {{0, 0, 0, 0.5f}, {0, 0, 0, 0}},   {{0, 0, 0, 0.8f}, {0, 0, 0, 0}},
    {{0, 0, 0, 0}, {0, 0, 1, 0.3f}},   {{0, 0, 0, 0}, {1, 0, 0, 0.3f}},   {{0, 0, 0, 0}, {1, 0, 0, 0.3f}},
    {{1, 0, 0, 0.3f}, {0, 0, 0, 0}},   {{1, 1, 1, 1}, {0, 0, 0, 0.5f}},   {{0, 0, 0, 1}, {0, 0, 0, 0.5f}},
    {{0, 0, 0, 1}, {0, 0, 0, 0.8f}},   {{0, 0, 0, 0}, {0, 0, 0, 0.8f}},   {{0, 0, 0, 0.8f}, {0, 0, 0, 0}},
};

// The quad's corners in clip space; the fifth float of each vertex is
// never read.
constexpr float kContrastQuad[4][5] = {{-1, -1, 0, 1, 0}, {-1, 1, 0, 1, 0}, {1, -1, 0, 1, 0}, {1, 1, 0, 1, 0}};

constexpr std::uint32_t kContrastWait = 0x75000031u;
constexpr std::uint32_t kContrastWaitOther = 0x75000032u;
constexpr std::uint32_t kContrastStart = 0x75200001u;
constexpr std::uint32_t kContrastStop = 0x75200002u;
constexpr std::uint32_t kContrastWaitOnly = 0x75200003u;
constexpr std::uint32_t kContrastStartWait = 0x75200004u;
constexpr std::uint32_t kContrastSkipStart = 0x75F0000Du;
constexpr std::uint32_t kContrastCharaWord = 0x730000FBu;
constexpr std::uint32_t kContrastQueryId = 0x76000018u;
constexpr std::uint32_t kContrastQueryState = 0x7600001Cu;
constexpr std::uint32_t kContrastBlend = 0x554400u;
constexpr std::uint32_t kContrastTriangleStrip = 4;

bool contrastIsWait(std::uint32_t word) {
    return word == kContrastWait || word == kContrastWaitOnly || word == kContrastStartWait;
}

}  // namespace

Contrast::Contrast(std::uint32_t id) : id_(id) {
    // Without a graphics device (tools, tests) the fade runs without a quad.
    if (vexa::CGraphicsDevice* device = brisal::QVFramework::getDevice()) {
        const vexa::S_VERTEX_ELEMENT position{0, 0, 3, 0, 0, 0};
        declaration_ = device->GetVertexDeclaration(&position, 1);
        if (!declaration_) vexa::ReportSuperAssertion(__FILE__, __LINE__, "Contrast", "CreateVertexDeclaration\n");
        vertices_ = device->CreateVertexBuffer(kContrastQuad, sizeof kContrastQuad, false);
        if (!vertices_) vexa::ReportSuperAssertion(__FILE__, __LINE__, "Contrast", "CreateVertexStream\n");
    }
    shader_ = brisal::QVShaderCoordinator::getShader(kShaderRow);
    curve_.start(0.0f, 0.0f, 0, 0.0f, 0.0f);
}

Contrast::~Contrast() {
    if (vertices_) vertices_->Release();
    if (declaration_) declaration_->Release();
}

void Contrast::start(std::uint32_t type, float seconds) {
    if (type >= kTypeCount) return;
    type_ = std::int32_t(type);
    active_ = true;
    countdown_ = 1;
    curve_.start(0.0f, 1.0f, 0, seconds, 0.0f);
    rate_ = 0.0f;
    startColor_ = kContrastColors[type][0];
    endColor_ = kContrastColors[type][1];
    applyParameters();
}

void Contrast::update(float dt) {
    if (active_) {
        if (delay_ > 0) {
            --delay_;
        } else {
            delay_ = 0;
            curve_.update(dt);
        }
    }
    rate_ = curve_.value;
}

bool Contrast::isBusy() {
    if (curve_.isMoving() && active_) return true;
    if (countdown_ >= 1) {
        --countdown_;
        return true;
    }
    return false;
}

void Contrast::stop() {
    countdown_ = 0;
    active_ = false;
}

bool Contrast::isCovering() const {
    if (type_ == 1 || type_ == 3) return rate_ < 1.0f;
    if (type_ == 0 || type_ == 2) return rate_ > 0.0f;
    return false;
}

bool Contrast::isDrawn() const {
    if (!startColor_ || !active_) return false;
    return !(rate_ >= 1.0f && endColor_[3] <= 0.0f);
}

bool Contrast::getColor(float out[4]) const {
    if (!isDrawn()) return false;
    for (int i = 0; i < 4; ++i) out[i] = startColor_[i] + (endColor_[i] - startColor_[i]) * rate_;
    return true;
}

void Contrast::applyParameters() {
    if (!shader_ || !startColor_) return;
    const float rate[2] = {rate_, 0.0f};
    shader_->SetParameterByName("rate", vexa::CShader::kParamFloat2, 1, rate);
    shader_->SetParameterByName("sColor", vexa::CShader::kParamFloat4, 1, startColor_);
    shader_->SetParameterByName("eColor", vexa::CShader::kParamFloat4, 1, endColor_);
}

void Contrast::render() {
    if (!isDrawn()) return;
    vexa::CDisplayList* list = UI_getDrawList();
    if (!list || !shader_ || !vertices_) return;
    applyParameters();
    list->SetBlendEnable(0, true);
    list->SetBlendState(kContrastBlend);
    if (!shader_->Begin()) return;
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::uint32_t passes = shader_->GetProgram();
    for (std::uint32_t pass = 0; pass < passes; ++pass) {
        shader_->BeginPass(pass);
        shader_->CommitWorldMatrices(0, 1);
        shader_->SetWorldMatrix(0, kIdentity);
        shader_->CommitChanges();
        list->SetVertexDeclaration(declaration_);
        list->SetVertexBuffer(0, vertices_, kVertexStride, 0);
        list->Draw(kContrastTriangleStrip, 0, 4);
        shader_->EndPass();
    }
    shader_->EndPasses();
    shader_->End();
}

std::int32_t Contrast::addressedId(const EventCommand& command) {
    return command.size() > 1 ? std::int32_t(command[1]) : -1;
}

bool Contrast::isEventMacro(const EventCommand& command) {
    if (command.empty()) return false;
    switch (command[0]) {
        case kContrastWait:
        case kContrastStart:
        case kContrastStop:
        case kContrastWaitOnly:
        case kContrastStartWait:
        case kContrastSkipStart:
            return addressedId(command) == std::int32_t(id_);
        default:
            return false;
    }
}

bool Contrast::eventMacroExecNow(const EventCommand& command, bool& done) {
    (void)done;
    if (command.empty()) return false;
    const std::uint32_t word = command[0];
    if (word == kContrastCharaWord) return command.size() > 2 && command[2] == id_;
    if (word == kContrastWait || word == kContrastWaitOther) return addressedId(command) == std::int32_t(id_);
    return false;
}

bool Contrast::isEventQuery(const EventCommand& command, EventMacroResult& result) {
    (void)result;
    if (command.empty()) return false;
    if (command[0] == kContrastQueryState) return true;
    return command[0] == kContrastQueryId && addressedId(command) == std::int32_t(id_);
}

bool Contrast::eventQuery(const EventCommand& command, EventMacroResult& result) {
    if (command.empty()) return false;
    if (command[0] == kContrastQueryId) {
        result.answer = addressedId(command) == std::int32_t(id_);
        return true;
    }
    if (command[0] != kContrastQueryState) return false;
    // The fade's state: its colour type, and whether it still runs.
    result.answer = true;
    result.answer2 = isBusy();
    result.value = type_;
    result.value2 = type_;
    return true;
}

bool Contrast::eventMacroExecSet(const EventCommand& command) {
    if (command.empty()) return false;
    switch (command[0]) {
        case kContrastWait:
        case kContrastStart:
        case kContrastStartWait:
        case kContrastSkipStart: {
            // A start without its type word starts nothing.
            if (command.size() < 3) break;
            const float seconds = command.size() > 3 ? float(std::int32_t(command[3])) / 100.0f : 0.0f;
            start(command[2], seconds);
            break;
        }
        case kContrastStop:
            stop();
            break;
        default:
            break;
    }
    return true;
}

bool Contrast::waitFade() {
    if (curve_.isMoving() && active_) return false;
    if (countdown_ >= 1) {
        --countdown_;
        return false;
    }
    return true;
}

bool Contrast::eventMacroExecWait(float dt, const EventCommand& command) {
    (void)dt;
    if (command.empty() || !contrastIsWait(command[0])) return true;
    return waitFade();
}
