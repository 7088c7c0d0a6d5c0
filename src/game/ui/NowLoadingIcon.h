#pragma once
// The game's now-loading screen: a UI layout over a full-screen picture
// layer, updated and drawn by the framework's now-loading drawer thread
// while the loading thread works (the framework holds its graphics lock
// around both).
#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/core/QVNowLoading.h"

class Ipu;
class UIDataBase;

class NowLoadingIcon : public brisal::QVNowLoading {
public:
    static constexpr const char* kLayoutFile = "Saves/ui_CMN/q47_loading/uil_q47_loading.xml";
    static constexpr float kMaxAnimateStep = 0.033333335f;

    NowLoadingIcon();
    ~NowLoadingIcon() override;

    // The background picture of a destination map, set on the layout's two
    // scrolling images (each where the layout has it).
    void setBackground(std::uint32_t map);
    static std::int32_t backgroundForMap(std::uint32_t map);

    // While set the picture layer is not drawn; the hide notification clears it.
    void setPictureSuppressed(std::uint32_t on) { pictureSuppressed_.store(on); }
    std::uint32_t getPictureSuppressed() const { return pictureSuppressed_.load(); }

    int update(float seconds) override;
    int draw(vexa::CGraphicsDevice* device) override;
    void onDrawBegin() override;
    void onDrawEnd() override;

    UIDataBase* getLayout() const { return layout_.get(); }
    Ipu* getPictureLayer() const { return picture_.get(); }

private:
    std::unique_ptr<UIDataBase> layout_;
    std::unique_ptr<Ipu> picture_;
    std::atomic<std::uint32_t> pictureSuppressed_{0};
};
