#include "game/ui/Ipu.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Assert.h"
#include "engine/core/CResource.h"
#include "engine/core/DebugPrint.h"
#include "engine/core/Random.h"
#include "engine/graphics/CCamera.h"
#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/CVertexBuffer.h"
#include "engine/graphics/CVertexDeclaration.h"
#include "engine/shader/CShader.h"
#include "engine/shader/CShaderParameterSet.h"
#include "framework/core/QVFramework.h"
#include "framework/effect/ScreenSetting.h"
#include "framework/multilang/MLSetting.h"
#include "framework/prim/QVPrimBase2D.h"
#include "framework/resource/QVResourceNode.h"
#include "framework/shader/QVShaderCoordinator.h"
#include "game/app/ScreenCapture.h"
#include "game/camera/QVCamera.h"
#include "game/field/world/FMEntityAccess.h"
#include "game/save/UserDataContent.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIImageLoad.h"
#include "game/ui/UINode.h"
#include "game/ui/UINodeFactory.h"
#include "game/ui/UIRenderer.h"
#include "game/ui/UIStyle.h"

namespace {

#define IPU_ROW(tag, w, h, sx, sy, file) {#tag, w, h, sx, sy, 0.0f, 0.0f, 1.0f, 1.0f, file},
struct IpuRowSource {
    const char* tag;
    std::int32_t width, height;
    float texScaleX, texScaleY, posX, posY, zoomX, zoomY;
    const char* file;
};
constexpr IpuRowSource kIpuRowSources[] = {
#include "game/ui/IpuRows.inc"
};
#undef IPU_ROW
static_assert(sizeof(kIpuRowSources) / sizeof(kIpuRowSources[0]) == Ipu::kPictureCount);

struct IpuRowTable {
    IpuRow rows[Ipu::kPictureCount];
    std::string files[Ipu::kPictureCount];
    IpuRowTable() {
        for (std::int32_t i = 0; i < Ipu::kPictureCount; ++i) {
            const IpuRowSource& s = kIpuRowSources[i];
            if (s.file) files[i] = std::string(s.file) + ".g1t";
            rows[i] = {s.tag,    s.width, s.height, s.texScaleX, s.texScaleY,
                       s.posX,   s.posY,  s.zoomX,  s.zoomY,     s.file ? "Res_CMN/Ipu/" : nullptr,
                       s.file ? files[i].c_str() : nullptr};
        }
    }
};

const IpuRowTable& ipuRowTable() {
    static const IpuRowTable table;
    return table;
}

constexpr float kIpuFov = 3.14159265358979323846f / 4.0f;
constexpr float kIpuTanEighthPi = 0.41421356237309503f;  // tan(pi/8)

void ipuSetCamera(brisal::QVCamera& camera, float cx, float cy, float viewH, float aspect) {
    const Vector4 eye{cx, cy, -(viewH / 2.0f) / kIpuTanEighthPi, 1.0f};
    const Vector4 target{cx, cy, 0.0f, 1.0f};
    const Vector4 up{0.0f, -1.0f, 0.0f, 0.0f};
    camera.set(eye, target, up, 0.0f, kIpuFov, 0.0f, 10000.0f, aspect);
    camera.update();
}

void ipuMarkSeen(std::int32_t id) {
    if (id < 0 || id >= Ipu::kPictureCount) return;
    UserDataSystem::unlocks().illustration[id / 32] |= 1u << (id % 32);
}

// Argument n of a command record, or `absent` when the record is shorter.
std::int32_t ipuArg(const EventCommand& command, std::size_t n, std::int32_t absent) {
    return command.size() > n ? static_cast<std::int32_t>(command[n]) : absent;
}

// Three arguments from word i, divided by 100; zero unless all are present.
Vector4 ipuVectorArg(const EventCommand& command, std::size_t i) {
    if (command.size() <= i + 2) return Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    return Vector4{static_cast<float>(static_cast<std::int32_t>(command[i])) / 100.0f,
                   static_cast<float>(static_cast<std::int32_t>(command[i + 1])) / 100.0f,
                   static_cast<float>(static_cast<std::int32_t>(command[i + 2])) / 100.0f, 0.0f};
}

bool ipuIsDefaultPlace(const Vector3& p) { return p.x == 100.0f && p.y == 100.0f; }

// The layer's vertex: position (four floats), colour, texture coordinate.
struct IpuVertex {
    float x, y, z, w;
    std::uint32_t color;
    float u, v;
};
static_assert(sizeof(IpuVertex) == 28, "the picture vertex is 28 bytes");
constexpr std::uint32_t kIpuVertexBytes = 4 * sizeof(IpuVertex);
constexpr std::uint32_t kIpuPixelStage = 4, kIpuTextureSlot = 4;
constexpr const char* kIpuAlphaRate = "fAlphaRate";

// The handle of a parameter of the shader's sets: its index, with the
// accessory slot k + 1 in bits 14-15; -1 when no set has it.
std::int32_t ipuParameterHandle(vexa::CShader* shader, const char* name) {
    if (!shader) return -1;
    std::int32_t index = -1;
    vexa::CShaderParameterSet* set = shader->FindParameterSet(name, &index);
    if (!set || index < 0) return -1;
    std::int32_t handle = index;
    for (std::int32_t k = 0; k < 3; ++k)
        if (set == shader->accessorySets[k]) handle |= (k + 1) << 14;
    return handle;
}

void ipuCopyMatrix(float out[16], const Matrix4& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r * 4 + c] = m.m[r][c];
}

}  // namespace

// What a layer draws with: the device's vertex declaration and buffer for
// its quad, its shader and the camera and environment records the shader
// context reads while the layer draws.
struct Ipu::RenderRecord {
    vexa::CGraphicsDevice* device = nullptr;
    vexa::CVertexDeclaration* declaration = nullptr;
    vexa::CVertexBuffer* vertices = nullptr;
    void* locked = nullptr;
    vexa::CShader* shader = nullptr;
    std::int32_t alphaParam = -1;
    vexa::S_SHADER_CAMERA camera;
    vexa::S_SHADER_ENVIRONMENT environment;
};

const IpuRow* Ipu::row(std::int32_t id) {
    if (id < 0 || id >= kPictureCount) return nullptr;
    return &ipuRowTable().rows[id];
}

// ---------------------------------------------------------------- Ipu

Ipu::Ipu(std::uint32_t shaderKind)
    : render_(std::make_unique<RenderRecord>()),
      camera_(std::make_unique<brisal::QVCamera>()),
      shaderKind_(shaderKind) {
    const float sw = static_cast<float>(ScreenSetting::getScreenWidth());
    const float sh = static_cast<float>(ScreenSetting::getScreenHeight());
    screenWidth_ = static_cast<std::int32_t>(sw);
    screenHeight_ = static_cast<std::int32_t>(sh);
    ipuSetCamera(*camera_, sw / 2.0f, sh / 2.0f, sh, sh > 0.0f ? sw / sh : 1.0f);
    render_->environment.camera = &render_->camera;

    RenderRecord& r = *render_;
    r.device = brisal::QVFramework::getDevice();
    const vexa::S_VERTEX_ELEMENT elements[3] = {
        {0, 0, 3, 0, 0, 0},     // position, four floats
        {0, 16, 13, 0, 10, 0},  // colour, four normalised bytes
        {0, 20, 1, 0, 5, 0},    // texture coordinate 0, two floats
    };
    r.declaration = r.device ? r.device->GetVertexDeclaration(elements, 3) : nullptr;
    if (!r.declaration) vexa::ReportSuperAssertion("Src\\Ipu", 118, "Ipu::Ipu", "CreateVertexDeclaration\n");
    r.vertices = r.device ? r.device->CreateVertexBuffer(nullptr, kIpuVertexBytes, true) : nullptr;
    if (!r.vertices) vexa::ReportSuperAssertion("Src\\Ipu", 124, "Ipu::Ipu", "CreateVertexStream\n");

    r.shader = brisal::QVShaderCoordinator::getShaderByIndex(static_cast<std::int32_t>(shaderKind));
    if (shaderKind == kShaderRate) {
        widthRate_ = sw > 0.0f ? 1.0f / sw : 0.0f;
        heightRate_ = sh > 0.0f ? 1.0f / sh : 0.0f;
        rateParams_ = 1;
        if (r.shader) {
            const float one = 1.0f;
            r.shader->SetParameterByName("rate", vexa::CShader::kParamFloat1, 1, &one);
            r.shader->SetParameterByName("widthRate", vexa::CShader::kParamFloat1, 1, &widthRate_);
            r.shader->SetParameterByName("heightRate", vexa::CShader::kParamFloat1, 1, &heightRate_);
        }
    }
    r.alphaParam = r.shader && r.shader->parameterSet ? ipuParameterHandle(r.shader, kIpuAlphaRate) : -1;
    position_.start(Vector3{0, 0, 0}, Vector3{0, 0, 0}, 0, 0.0f, 0.0f);
    zoom_.start(Vector3{0, 0, 0}, Vector3{0, 0, 0}, 0, 0.0f, 0.0f);
    alpha_.start(0.0f, 0.0f, 0, 0.0f, 0.0f);
}

Ipu::~Ipu() {
    RenderRecord& r = *render_;
    if (r.vertices && r.locked) r.vertices->Unlock();
    releaseCapture();
    texture_ = UITexture();
    display_ = nullptr;
    if (r.vertices) r.vertices->Release();
    if (r.declaration) vexa::CResource::LockedRelease(r.declaration);
}

vexa::CShader* Ipu::getShader() const { return render_->shader; }

vexa::CVertexBuffer* Ipu::getVertexBuffer() const { return render_->vertices; }

void Ipu::setAlphaRate(float value) {
    alphaRate_ = value;
    RenderRecord& r = *render_;
    if (r.shader && r.alphaParam >= 0)
        r.shader->SetParameter(static_cast<std::uint32_t>(r.alphaParam), vexa::CShader::kParamFloat1, 1, &value,
                               kIpuAlphaRate);
}

void Ipu::releaseCapture() {
    if (!capture_) return;
    if (ScreenCapture* sc = ScreenCapture::getInstance()) {
        sc->removeTexture(capture_, 0);
        sc->removeTexture(capture_, 1);
    }
    if (display_ == capture_) display_ = nullptr;
    capture_->Release();
    capture_ = nullptr;
}

void Ipu::setPicture(std::int32_t id, bool force, std::uint32_t captureList) {
    ipuMarkSeen(id);
    if (id == pictureId_ && !force) {
        buildQuad();
        return;
    }
    const IpuRow* r = row(id);
    std::int32_t newId = id;
    if (r && r->folder && r->file) {
        const std::string path = std::string(r->folder) + r->file;
        loadPictureTexture(MLSetting::convertPathIfExist(path.c_str(), "RES:").c_str());
    } else if (id != kCapture) {
        shown_ = 0;
        newId = -1;
    } else {
        captureScreen(captureList);
    }
    alpha_.start(1.0f, 1.0f, 0, 0.0f, 0.0f);
    pictureId_ = newId;
    buildQuad();
}

void Ipu::loadPictureTexture(const char* path) {
    shown_ = 1;
    ++loads_;
    texture_ = UITexture();
    // A texture that cannot be loaded leaves nothing to draw: the previous
    // one has been released by now.
    display_ = nullptr;
    texture_ = UI_loadTexture(path, 0);
    // Waits for the resource: its first image is the one drawn.
    display_ = texture_.isValid() ? texture_.getTexture() : nullptr;
    if (brisal::QVResourceNode* node = texture_.getNode())
        vexa::DebugPrint("m_pDev->pRNTexture_state=%d\n", static_cast<int>(node->getState()));
    source_ = 1;
}

void Ipu::captureScreen(std::uint32_t captureList) {
    shown_ = 1;
    captureMade_ = 1;
    if (!capture_ && screenWidth_ > 0 && screenHeight_ > 0) {
        if (vexa::CGraphicsDevice* device = brisal::QVFramework::getDevice())
            capture_ = device->CreateRenderTexture(static_cast<std::uint32_t>(screenWidth_),
                                                   static_cast<std::uint32_t>(screenHeight_), 1, 1, 0, false);
    }
    if (capture_) {
        capture_->body.sampling = static_cast<std::uint16_t>((capture_->body.sampling & 0x3FFu) | 0x1400u);
        if (ScreenCapture* sc = ScreenCapture::getInstance()) sc->addTexture(capture_, captureList);
    }
    captureList_ = captureList;
    display_ = capture_;
    source_ = 2;
}

void Ipu::buildQuad() {
    const IpuRow* r = row(pictureId_);
    quadW_ = r ? static_cast<float>(r->width) * r->texScaleX : static_cast<float>(screenWidth_);
    quadH_ = r ? static_cast<float>(r->height) * r->texScaleY : static_cast<float>(screenHeight_);
    repeatU_ = repeatV_ = 1.0f;
    if (source_ == 1 && display_ && texture_.getWidth() > 0 && texture_.getHeight() > 0) {
        repeatU_ = quadW_ / static_cast<float>(texture_.getWidth());
        repeatV_ = quadH_ / static_cast<float>(texture_.getHeight());
    }
    RenderRecord& rr = *render_;
    if (!rr.vertices) return;
    if (!rr.locked) rr.vertices->Lock(&rr.locked, 2);
    if (!rr.locked) return;  // still in flight: the next build writes it
    const float W = quadW_, H = quadH_, u = repeatU_, v = repeatV_;
    const IpuVertex quad[4] = {{0, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
                               {0, H, 0, 1, 0xFFFFFFFFu, 0, v},
                               {W, 0, 0, 1, 0xFFFFFFFFu, u, 0},
                               {W, H, 0, 1, 0xFFFFFFFFu, u, v}};
    std::memcpy(rr.locked, quad, sizeof quad);
    rr.vertices->Unlock();
    rr.locked = nullptr;
}

void Ipu::clear() {
    shown_ = 0;
    pictureId_ = -1;
}

void Ipu::fadeIn(float time) {
    alpha_.start(0.0f, 1.0f, 0, time, 0.0f);
    setAlphaRate(time > 0.0f ? 0.0f : 1.0f);
}

void Ipu::fadeOut(float time) {
    alpha_.start(1.0f, 0.0f, 0, time, 0.0f);
    setAlphaRate(time > 0.0f ? 1.0f : 0.0f);
}

void Ipu::setShakeOffset(float x, float y) {
    if (!camera_) return;
    shakeX_ = x;
    shakeY_ = y;
}

void Ipu::startMove(const Vector4& from, const Vector4& to, std::int32_t curve, float time) {
    position_.start(Vector3{from.x, from.y, from.z}, Vector3{to.x, to.y, to.z}, curve, time, 0.0f);
}

void Ipu::startMoveDefault(const Vector4& from, const Vector4& to, float time) { startMove(from, to, 0, time); }

void Ipu::moveTo(const Vector4& to, float time) {
    const Vector3 p = position_.value;
    startMove(Vector4{p.x, p.y, p.z, 0.0f}, to, 0, time);
}

void Ipu::setPosition(const Vector4& to) { moveTo(to, 0.0f); }

void Ipu::startZoom(const Vector4& from, const Vector4& to, std::int32_t curve, float time) {
    zoom_.start(Vector3{from.x, from.y, from.z}, Vector3{to.x, to.y, to.z}, curve, time, 0.0f);
    zoomActive_ = 1;
}

void Ipu::setZoom(float x, float y) {
    zoomX_ = x;
    zoomY_ = y;
}

void Ipu::update(float dt) {
    position_.update(dt);
    alpha_.update(dt);
    if (!shown_ || alpha_.value == 0.0f) return;
    const float sw = static_cast<float>(ScreenSetting::getScreenWidth());
    const float sh = static_cast<float>(ScreenSetting::getScreenHeight());
    const IpuRow* r = row(pictureId_);
    const Vector3 p = position_.value;
    const bool atDefault = ipuIsDefaultPlace(p);
    if (atDefault && r) setZoom(r->zoomX, r->zoomY);
    if (zoomActive_) {
        zoom_.update(dt);
        setZoom(zoom_.value.x, zoom_.value.y);
    }
    // A zoom of 0 would ask for an endless view: keep the last usable one.
    const float zx = zoomX_ != 0.0f ? zoomX_ : 1.0f;
    const float zy = zoomY_ != 0.0f ? zoomY_ : 1.0f;
    const float w = r ? static_cast<float>(r->width) / zx : sw;
    const float h = r ? static_cast<float>(r->height) / zy : sh;
    float px = p.x * w, py = p.y * h;
    if (atDefault && r) {
        px = r->posX * w;
        py = r->posY * h;
    }
    ipuSetCamera(*camera_, w / 2.0f - px + shakeX_, h / 2.0f - py + shakeY_, h, h != 0.0f ? w / h : 1.0f);
}

bool Ipu::render() {
    if (!shown_ || alpha_.value == 0.0f) return false;
    setAlphaRate(alpha_.value);
    RenderRecord& r = *render_;
    vexa::CDisplayList* list = UI_getDrawList();
    // Nothing to draw without a texture (a picture that failed to load),
    // a shader or the quad's buffer.
    if (!list || !display_ || !r.shader || !r.vertices || !r.declaration) return true;

    // The shader context reads the layer's own camera while it draws.
    const vexa::CCamera& cam = camera_->camera();
    vexa::S_SHADER_CAMERA& c = r.camera;
    std::memcpy(c.eye, &cam.eye, 16);
    std::memcpy(c.target, &cam.at, 16);
    std::memcpy(c.up, &cam.up, 16);
    ipuCopyMatrix(c.view, cam.view);
    ipuCopyMatrix(c.viewCopy, cam.view);
    ipuCopyMatrix(c.projection, cam.projection);
    ipuCopyMatrix(c.viewProjection, cam.viewProjection);
    c.nearZ = cam.nearClip, c.farZ = cam.farClip, c.fovY = cam.fovY, c.aspect = cam.aspect;
    // The layer's records live only as long as the layer: the context gets
    // its former environment back after the draw.
    vexa::CShaderContext* context = r.shader->context ? r.shader->context : vexa::CShaderContext::Default();
    vexa::S_SHADER_ENVIRONMENT* formerEnvironment = context ? context->environment : nullptr;
    if (context) context->SetEnvironment(&r.environment);

    const auto saved = list->fixedStates();
    list->SetDepthEnable(false);
    list->SetDepthWrite(false);
    if (r.shader->Begin()) {
        // A picture repeating across a quad larger than itself wraps.
        if (repeatU_ != 1.0f || repeatV_ != 1.0f)
            display_->body.sampling = static_cast<std::uint16_t>(display_->body.sampling & ~0xFu);
        const std::uint32_t passes = r.shader->GetProgram();
        for (std::uint32_t pass = 0; pass < passes; ++pass) {
            r.shader->BeginPass(pass);
            const Matrix4 identity = Matrix4::identity();
            r.shader->SetWorldMatrix(0, &identity.m[0][0]);
            r.shader->CommitWorldMatrices(0, 1);
            r.shader->CommitChanges();
            list->SetTextureWithSampler(kIpuPixelStage, kIpuTextureSlot, &display_->body);
            list->SetVertexDeclaration(r.declaration);
            list->SetVertexBuffer(0, r.vertices, sizeof(IpuVertex), 0);
            list->Draw(brisal::QVPrimBase2D::kTriangleStrip, 0, 4);
            r.shader->EndPass();
        }
        r.shader->EndPasses();
        r.shader->End();
    }
    list->SetDepthEnable(saved.depthEnable);
    list->SetDepthWrite(saved.depthWrite);
    if (context) context->SetEnvironment(formerEnvironment);
    return true;
}

void Ipu::onResolutionChanged() {
    if (!rateParams_) return;
    const float sw = static_cast<float>(ScreenSetting::getScreenWidth());
    const float sh = static_cast<float>(ScreenSetting::getScreenHeight());
    if (sw > 0.0f) widthRate_ = 1.0f / sw;
    if (sh > 0.0f) heightRate_ = 1.0f / sh;
    if (vexa::CShader* shader = render_->shader) {
        shader->SetParameterByName("widthRate", vexa::CShader::kParamFloat1, 1, &widthRate_);
        shader->SetParameterByName("heightRate", vexa::CShader::kParamFloat1, 1, &heightRate_);
    }
}

// ---------------------------------------------------------------- IpuManager

IpuManager::IpuManager() : layout_(std::make_unique<UIDataBase>()) {
    layout_->initialize(true);
    if (UINode* node = UI_createNode(layout_.get(), UI_IMAGE)) {
        if (UIImage* image = node->asImage()) {
            UIImageProp prop = image->getProperty();
            prop.width = 1.0f;
            prop.height = 1.0f;
            prop.style = UI_findImageStyle(layout_.get(), "common_black_image");
            image->setProperty(prop);
        }
        node->setPosition(UIVec4{-10.0f, -10.0f, 0.0f, 0.0f});
        node->setParent(layout_->getRoot(), true);
    }
}

IpuManager::~IpuManager() {
    while (!layers_.empty()) {
        delete layers_.front();
        layers_.pop_front();
    }
}

bool IpuManager::isEventMacroAccepted(const EventCommand& command) {
    return !command.empty() && command[0] >= kCmdSet && command[0] <= kCmdSync;
}

bool IpuManager::isEventMacro(const EventCommand& command) {
    return !command.empty() && command[0] >= kCmdSet && command[0] <= kCmdSetOutsideField;
}

// The synchronisation command: finished once the queue is idle.
bool IpuManager::eventMacroExecNow(const EventCommand& command, bool& /*done*/) {
    return !command.empty() && command[0] == kCmdSync;
}

bool IpuManager::eventMacroExecSet(const EventCommand& command) {
    if (command.empty()) return false;
    switch (command[0]) {
        case kCmdSet:
            setPicture(ipuArg(command, 1, -1), false, 1);
            return true;
        case kCmdCrossFade:
            crossFadePicture(ipuArg(command, 1, -1), static_cast<float>(ipuArg(command, 2, 0)) / 100.0f);
            return true;
        case kCmdShader:
            shaderKind_ = ipuArg(command, 1, 0) != 0 ? Ipu::kShaderRate : Ipu::kShaderPlain;
            return true;
        case kCmdShake:
            setShake(static_cast<float>(ipuArg(command, 1, 0)) / 100.0f,
                     static_cast<float>(ipuArg(command, 2, 0)) / 100.0f);
            return true;
        case kCmdMove:
        case kCmdZoom: {
            Ipu* layer = getNewestLayer();
            if (!layer) return true;
            const Vector4 from = ipuVectorArg(command, 1), to = ipuVectorArg(command, 4);
            const float time = static_cast<float>(ipuArg(command, 7, 0)) / 100.0f;
            const std::int32_t curve = ipuArg(command, 8, 0);
            if (command[0] == kCmdMove)
                layer->startMove(from, to, curve, time);
            else
                layer->startZoom(from, to, curve, time);
            return true;
        }
        case kCmdSetOutsideField:
            setPicture(FMEntityAccess::getCore() ? -1 : 5, false, 1);
            return true;
        case kCmdWaitFade:
        case kCmdWaitShake:
        case kCmdWaitMove:
        case kCmdNothing:
            return true;
        default:
            return false;
    }
}

bool IpuManager::eventMacroExecWait(float /*dt*/, const EventCommand& command) {
    if (command.empty()) return true;
    switch (command[0]) {
        case kCmdWaitFade:
            return !isPictureVisible();
        case kCmdWaitShake:
            return !shake_ || shake_->time == 0.0f || shake_->time <= -1.0f;
        case kCmdWaitMove: {
            Ipu* layer = getNewestLayer();
            return !layer || !layer->isMoving();
        }
        default:
            return true;
    }
}

Ipu* IpuManager::makeLayer() {
    Ipu* layer = new Ipu(shaderKind_);
    layer->setOrder(layerOrder_);
    return layer;
}

void IpuManager::setPicture(std::int32_t id, bool force, std::uint32_t captureList) {
    if (layers_.empty()) layers_.push_back(makeLayer());
    Ipu* newest = layers_.back();
    newest->setPicture(id, force, captureList);
    if (newest->getPictureId() == -1) {
        delete newest;
        layers_.pop_back();
    }
}

void IpuManager::crossFadePicture(std::int32_t id, float time) {
    while (layers_.size() > 1) {
        delete layers_.front();
        layers_.pop_front();
    }
    Ipu* layer = makeLayer();
    layer->setPicture(id, false, 1);
    layers_.push_back(layer);
    if (layers_.front() != layers_.back()) layers_.front()->fadeIn(0.0f);
    layers_.back()->fadeIn(time);
}

void IpuManager::clearPicture() {
    if (Ipu* oldest = getOldestLayer()) oldest->clear();
}

bool IpuManager::isPictureVisible() const {
    for (const Ipu* layer : layers_)
        if (layer->isFading()) return true;
    return false;
}

bool IpuManager::isAnyLayerShown() const {
    for (const Ipu* layer : layers_)
        if (layer->isShown()) return true;
    return false;
}

void IpuManager::setShake(float amplitude, float time) {
    if (!shake_) shake_ = std::make_unique<Shake>();
    shake_->amplitude = amplitude;
    shake_->time = time;
}

void IpuManager::update(float dt) {
    layout_->animate(dt);
    stepLayers(dt, false);
}

void IpuManager::updateLayers(float dt) { stepLayers(dt, true); }

void IpuManager::stepLayers(float dt, bool keepFading) {
    float x = 0.0f, y = 0.0f;
    if (shake_) {
        if (shake_->time > -1.0f && shake_->time != 0.0f) {
            shake_->time -= dt;
            if (shake_->time < 0.0f) shake_->time = 0.0f;
        }
        if (shake_->time != 0.0f) {
            const std::int32_t k = std::abs(static_cast<std::int32_t>(shake_->amplitude * 100.0f));
            x = static_cast<float>(randRange(-k, k)) / 100.0f;
            y = static_cast<float>(randRange(-k, k)) / 100.0f;
        }
    }
    for (Ipu* layer : layers_) {
        layer->setShakeOffset(x, y);
        layer->update(dt);
    }
    if (layers_.size() == 1) {
        Ipu* only = layers_.front();
        if (only->getPictureId() == -1 && !(keepFading && only->isFading())) {
            delete only;
            layers_.pop_front();
        }
    } else if (layers_.size() >= 2 && !layers_.back()->isFading()) {
        delete layers_.front();
        layers_.pop_front();
    }
}

bool IpuManager::render() {
    layout_->render(false, false);
    bool drew = false;
    for (Ipu* layer : layers_)
        if (layer->render()) drew = true;
    return drew;
}
