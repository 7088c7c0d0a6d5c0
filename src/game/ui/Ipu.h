#pragma once
// The picture layer: full-screen still pictures (event stills, help and
// memory pictures, logos, plain backgrounds, frozen copies of the screen).
// One picture lives in one `Ipu` layer seen through a camera of its own, so
// it can be panned, zoomed and shaken; an `IpuManager` keeps a stack of
// layers, cross-fades from one to the next and answers the picture commands
// of events (0x75300001..0x7530000C).
#include <cstdint>
#include <deque>
#include <memory>

#include "engine/math/Vector.h"
#include "framework/core/QVDisplayResolution.h"
#include "game/camera/UtilMove.h"
#include "game/event/EventExec.h"
#include "game/ui/UITexture.h"

namespace brisal {
class QVCamera;
}  // namespace brisal
namespace vexa {
class CShader;
class CTexture;
class CVertexBuffer;
}
class UIDataBase;

// One row of the picture table.
struct IpuRow {
    const char* tag;
    std::int32_t width, height;
    float texScaleX, texScaleY;
    float posX, posY;
    float zoomX, zoomY;
    const char* folder;  // null for none
    const char* file;    // with ".g1t"; null for none
};

class Ipu : public EventExec, public brisal::QVDisplayResolutionListener {
public:
    static constexpr std::int32_t kPictureCount = 277;
    static constexpr std::int32_t kCapture = 0;
    static constexpr std::int32_t kErase = 1;
    static constexpr std::uint32_t kShaderPlain = 33;
    static constexpr std::uint32_t kShaderRate = 34;

    // The row of picture `id`; null outside 0..276.
    static const IpuRow* row(std::int32_t id);

    explicit Ipu(std::uint32_t shaderKind);
    ~Ipu() override;

    virtual void update(float dt);
    virtual bool render();
    virtual void setPicture(std::int32_t id, bool force, std::uint32_t captureList);
    virtual void loadPictureTexture(const char* path);
    virtual void captureScreen(std::uint32_t captureList);
    virtual void buildQuad();
    virtual std::uint32_t isCaptureMade() const { return captureMade_; }
    virtual bool isFading() const { return alpha_.isMoving(); }
    virtual std::int32_t getPictureId() const { return pictureId_; }
    virtual vexa::CTexture* getDisplayTexture() const { return display_; }
    virtual void clear();
    virtual void fadeIn(float time);
    virtual void fadeOut(float time);
    virtual void setShakeOffset(float x, float y);
    virtual void startMove(const Vector4& from, const Vector4& to, std::int32_t curve, float time);
    virtual void startMoveDefault(const Vector4& from, const Vector4& to, float time);
    virtual void moveTo(const Vector4& to, float time);
    virtual void setPosition(const Vector4& to);
    virtual bool isMoving() const { return position_.isMoving(); }
    virtual void startZoom(const Vector4& from, const Vector4& to, std::int32_t curve, float time);
    virtual void setZoom(float x, float y);
    virtual void setPictureIdOnly(std::int32_t id) { pictureId_ = id; }

    void onResolutionChanged() override;

    // ---- state for owners and tests ----
    bool isShown() const { return shown_ != 0; }
    float getAlpha() const { return alpha_.value; }
    std::uint32_t getSource() const { return source_; }
    Vector3 getPositionValue() const { return position_.value; }
    float getZoomX() const { return zoomX_; }
    float getZoomY() const { return zoomY_; }
    float getShakeX() const { return shakeX_; }
    float getShakeY() const { return shakeY_; }
    // The quad (picture units) and its texture repeat from the last build.
    float getQuadWidth() const { return quadW_; }
    float getQuadHeight() const { return quadH_; }
    float getRepeatU() const { return repeatU_; }
    float getRepeatV() const { return repeatV_; }
    // Times a picture texture was requested.
    std::int32_t getLoadCount() const { return loads_; }
    const brisal::QVCamera& getCamera() const { return *camera_; }
    std::int32_t getScreenWidth() const { return screenWidth_; }
    std::int32_t getScreenHeight() const { return screenHeight_; }
    void setScreenSize(std::int32_t w, std::int32_t h) {
        screenWidth_ = w;
        screenHeight_ = h;
    }
    std::uint32_t getShaderKind() const { return shaderKind_; }
    // The shader values the layer keeps: "fAlphaRate", "widthRate", "heightRate".
    float getAlphaRate() const { return alphaRate_; }
    float getWidthRate() const { return widthRate_; }
    float getHeightRate() const { return heightRate_; }
    // The shader the layer draws with (entry 33 or 34 of the shader table);
    // null when the table has none.
    vexa::CShader* getShader() const;
    // The quad's four vertices (28 bytes each: position, colour, texture
    // coordinate); null when the device gave no buffer.
    vexa::CVertexBuffer* getVertexBuffer() const;

private:
    struct RenderRecord;

    void releaseCapture();
    void setAlphaRate(float value);

    std::unique_ptr<RenderRecord> render_;
    std::unique_ptr<brisal::QVCamera> camera_;
    UITexture texture_;
    vexa::CTexture* capture_ = nullptr;
    vexa::CTexture* display_ = nullptr;
    std::uint8_t shown_ = 0;
    std::uint8_t zoomActive_ = 0;
    UtilMove<float> alpha_;
    std::uint32_t captureMade_ = 0;
    std::uint32_t captureList_ = 0;
    std::uint32_t source_ = 0;
    std::int32_t pictureId_ = -1;
    std::int32_t order_ = 0;

public:
    // The drawing order value the layer was made with.
    void setOrder(std::int32_t order) { order_ = order; }
    std::int32_t getOrder() const { return order_; }

private:
    float shakeX_ = 0.0f, shakeY_ = 0.0f;
    float zoomX_ = 1.0f, zoomY_ = 1.0f;
    UtilMove<Vector3> zoom_;
    UtilMove<Vector3> position_;
    std::int32_t screenWidth_ = 0, screenHeight_ = 0;
    std::uint8_t rateParams_ = 0;
    std::uint32_t shaderKind_ = kShaderPlain;
    float alphaRate_ = 0.0f, widthRate_ = 0.0f, heightRate_ = 0.0f;
    float quadW_ = 0.0f, quadH_ = 0.0f, repeatU_ = 1.0f, repeatV_ = 1.0f;
    std::int32_t loads_ = 0;
};

class IpuManager : public EventExec {
public:
    static constexpr std::uint32_t kCmdSet = 0x75300001u;
    static constexpr std::uint32_t kCmdCrossFade = 0x75300002u;
    static constexpr std::uint32_t kCmdWaitFade = 0x75300003u;
    static constexpr std::uint32_t kCmdShader = 0x75300004u;
    static constexpr std::uint32_t kCmdShake = 0x75300005u;
    static constexpr std::uint32_t kCmdWaitShake = 0x75300006u;
    static constexpr std::uint32_t kCmdMove = 0x75300007u;
    static constexpr std::uint32_t kCmdWaitMove = 0x75300008u;
    static constexpr std::uint32_t kCmdZoom = 0x75300009u;
    static constexpr std::uint32_t kCmdNothing = 0x7530000Au;
    static constexpr std::uint32_t kCmdSetOutsideField = 0x7530000Bu;
    static constexpr std::uint32_t kCmdSync = 0x7530000Cu;

    IpuManager();
    ~IpuManager() override;

    bool isEventMacroAccepted(const EventCommand& command) override;
    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecNow(const EventCommand& command, bool& done) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    bool eventMacroExecWait(float dt, const EventCommand& command) override;

    void update(float dt);
    void updateLayers(float dt);
    bool render();
    void setPicture(std::int32_t id, bool force, std::uint32_t captureList);
    void crossFadePicture(std::int32_t id, float time);
    void clearPicture();
    bool isPictureVisible() const;
    bool isAnyLayerShown() const;
    Ipu* getNewestLayer() const { return layers_.empty() ? nullptr : layers_.back(); }
    Ipu* getOldestLayer() const { return layers_.empty() ? nullptr : layers_.front(); }
    void setShake(float amplitude, float time);

    std::size_t getLayerCount() const { return layers_.size(); }
    std::uint32_t getShaderKind() const { return shaderKind_; }
    float getShakeAmplitude() const { return shake_ ? shake_->amplitude : 0.0f; }
    float getShakeTime() const { return shake_ ? shake_->time : 0.0f; }
    UIDataBase* getLayout() const { return layout_.get(); }
    // The order value new picture layers take.
    void setLayerOrder(std::int32_t order) { layerOrder_ = order; }
    std::int32_t getLayerOrder() const { return layerOrder_; }

private:
    std::int32_t layerOrder_ = 0;
    Ipu* makeLayer();
    struct Shake {
        float amplitude = 0.0f;
        float time = 0.0f;
    };
    void stepLayers(float dt, bool keepFading);

    std::deque<Ipu*> layers_;
    std::uint32_t shaderKind_ = Ipu::kShaderPlain;
    std::unique_ptr<Shake> shake_;
    std::unique_ptr<UIDataBase> layout_;
};
