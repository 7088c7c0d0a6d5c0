#include "game/ui/Ipu.h"

#include <cmath>
#include <string>

#include "engine/core/Random.h"
#include "engine/graphics/CCamera.h"
#include "engine/graphics/CGraphicsDevice.h"
#include "engine/graphics/CTexture.h"
#include "framework/core/QVFramework.h"
#include "framework/effect/ScreenSetting.h"
#include "framework/multilang/MLSetting.h"
#include "framework/prim/QVPrimBase2D.h"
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

}  // namespace

const IpuRow* Ipu::row(std::int32_t id) {
    if (id < 0 || id >= kPictureCount) return nullptr;
    return &ipuRowTable().rows[id];
}

// ---------------------------------------------------------------- Ipu

Ipu::Ipu(std::uint32_t shaderKind)
    : camera_(std::make_unique<brisal::QVCamera>()), shaderKind_(shaderKind) {
    const float sw = static_cast<float>(ScreenSetting::getScreenWidth());
    const float sh = static_cast<float>(ScreenSetting::getScreenHeight());
    screenWidth_ = static_cast<std::int32_t>(sw);
    screenHeight_ = static_cast<std::int32_t>(sh);
    ipuSetCamera(*camera_, sw / 2.0f, sh / 2.0f, sh, sh > 0.0f ? sw / sh : 1.0f);
    if (shaderKind == kShaderRate) {
        widthRate_ = sw > 0.0f ? 1.0f / sw : 0.0f;
        heightRate_ = sh > 0.0f ? 1.0f / sh : 0.0f;
        rateParams_ = 1;
    }
    position_.start(Vector3{0, 0, 0}, Vector3{0, 0, 0}, 0, 0.0f, 0.0f);
    zoom_.start(Vector3{0, 0, 0}, Vector3{0, 0, 0}, 0, 0.0f, 0.0f);
    alpha_.start(0.0f, 0.0f, 0, 0.0f, 0.0f);
}

Ipu::~Ipu() { releaseCapture(); }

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
    display_ = texture_.isValid() ? texture_.getTexture() : nullptr;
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
}

void Ipu::clear() {
    shown_ = 0;
    pictureId_ = -1;
}

void Ipu::fadeIn(float time) {
    alpha_.start(0.0f, 1.0f, 0, time, 0.0f);
    alphaRate_ = time > 0.0f ? 0.0f : 1.0f;
}

void Ipu::fadeOut(float time) {
    alpha_.start(1.0f, 0.0f, 0, time, 0.0f);
    alphaRate_ = time > 0.0f ? 1.0f : 0.0f;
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
    alphaRate_ = alpha_.value;
    vexa::CDisplayList* list = UI_getDrawList();
    // Nothing to draw without a texture (a picture that failed to load).
    if (!list || !display_) return true;
    // The quad (0, 0)-(W, H) in picture units as the layer's camera shows
    // it, mapped onto the 1280 x 720 UI screen.
    const vexa::CCamera& cam = camera_->camera();
    const float viewH = -cam.eye.z * 2.0f * kIpuTanEighthPi;
    const float viewW = viewH * (cam.aspect != 0.0f ? cam.aspect : 1.0f);
    if (viewW <= 0.0f || viewH <= 0.0f) return true;
    const float left = cam.eye.x - viewW / 2.0f, top = cam.eye.y - viewH / 2.0f;
    const float kx = 1280.0f / viewW, ky = 720.0f / viewH;
    if (!sprite_ || sprite_->capacity() == 0) sprite_ = std::make_unique<brisal::QVPrimSprite2D>();
    const float position[3] = {-left * kx, -top * ky, 0.0f};
    const float size[2] = {quadW_ * kx, quadH_ * ky};
    const float uv0[2] = {0.0f, 0.0f}, uv1[2] = {repeatU_, repeatV_};
    sprite_->setRect(position, size);
    sprite_->setUV(uv0, uv1);
    sprite_->setTexture(display_);
    sprite_->addressU = sprite_->addressV = (repeatU_ != 1.0f || repeatV_ != 1.0f) ? 0u : 1u;
    float a = alpha_.value * 255.0f + 0.5f;
    sprite_->setAlpha(static_cast<std::uint8_t>(a < 0.0f ? 0.0f : (a > 255.0f ? 255.0f : a)));
    sprite_->draw(list);
    return true;
}

void Ipu::onResolutionChanged() {
    if (!rateParams_) return;
    const float sw = static_cast<float>(ScreenSetting::getScreenWidth());
    const float sh = static_cast<float>(ScreenSetting::getScreenHeight());
    if (sw > 0.0f) widthRate_ = 1.0f / sw;
    if (sh > 0.0f) heightRate_ = 1.0f / sh;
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

void IpuManager::setPicture(std::int32_t id, bool force, std::uint32_t captureList) {
    if (layers_.empty()) layers_.push_back(new Ipu(shaderKind_));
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
    Ipu* layer = new Ipu(shaderKind_);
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
