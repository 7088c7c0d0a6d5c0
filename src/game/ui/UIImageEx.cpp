#include "game/ui/UIImageEx.h"

#include <string>

#include "engine/graphics/CTexture.h"
#include "framework/file/QVFileManager.h"
#include "framework/multilang/MLSetting.h"
#include "framework/resource/QVResourceNode.h"
#include "framework/sound/QVMoviePlayer.h"
#include "game/data/GameDiag.h"
#include "game/save/SystemDataOption.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIStyle.h"

namespace {

constexpr float kImageExLayoutScale = 720.0f / 1080.0f;
// The movie player's configuration of this build.
constexpr std::uint32_t kImageExPlayerConfig0 = 0, kImageExPlayerConfig1 = 0;
constexpr std::int32_t kImageExMovieVolumeCategory = 4;

void imageExFatal(const char* what, int line, const char* function) {
    gamediag::print("SUPER ASSERTION -> ");
    gamediag::print("\n%s(%d): in %s()\n", "Src\\UI\\UIImageEx", line, function);
    gamediag::print("%s\n", what);
}

}  // namespace

const UIImageMovie::MovieEntry UIImageMovie::kMovies[kMovieCount] = {
    {"opening.pam", 1280, 720, 20, 1, 100.0f},
    {"ending.pam", 1280, 720, 20, 1, 100.0f},
    {"trailer.pam", 1280, 720, 20, 1, 100.0f},
};

UIImageEx::UIImageEx(UIImage* image) : image_(image), style_(std::make_unique<UIStyleImage>()) {
    if (!image) {
        imageExFatal("!!! FATAL_ERROR : ArgumentException !!!", 112, "UIImageEx::UIImageEx");
        return;
    }
    savedStyle_ = image->getProperty().style;
}

UIImageEx::~UIImageEx() { UIImageEx::detach(); }

bool UIImageEx::isAttached() const { return image_ && image_->hasExternalTexture(); }

bool UIImageEx::attachTexture(const UITexture& texture, bool resize, bool force) {
    if (!image_) return false;
    bool replaced = false;
    const vexa::CTexture* held = image_->getTexture().getTexture();
    if (force || !image_->hasExternalTexture() || held != texture.getTexture()) {
        image_->setExternalTexture(&texture);
        style_->uvwh[0] = style_->uvwh[1] = 0.0f;
        style_->uvwh[2] = static_cast<float>(texture.getWidth()) * kImageExLayoutScale;
        style_->uvwh[3] = static_cast<float>(texture.getHeight()) * kImageExLayoutScale;
        replaced = true;
    }
    UIImageProp prop = image_->getProperty();
    prop.style = style_.get();
    image_->setProperty(prop);
    image_->animate(0.0f);
    if (resize || pendingResize_) resizeToTexture();
    return replaced;
}

bool UIImageEx::attachResource(brisal::QVResourceNode* resource, bool resize) {
    if (resource) {
        const UITexture handle(resource, 0);
        return attachTexture(UITexture(handle.getTexture()), resize, true);
    }
    detach();
    if (resize) resizeToTexture();
    return false;
}

void UIImageEx::resizeToTexture() {
    if (!image_) return;
    const UITexture& t = image_->getTexture();
    const bool has = image_->hasExternalTexture() && t.isValid();
    UIImageProp prop = image_->getProperty();
    prop.width = has ? static_cast<float>(t.getWidth()) * kImageExLayoutScale : 0.0f;
    prop.height = has ? static_cast<float>(t.getHeight()) * kImageExLayoutScale : 0.0f;
    image_->setProperty(prop);
    pendingResize_ = 0;
    image_->animate(0.0f);
}

bool UIImageEx::detach() {
    if (!image_ || !image_->hasExternalTexture()) return false;
    image_->setExternalTexture(nullptr);
    image_->setProperty(image_->getProperty());
    UIImageProp prop = image_->getProperty();
    prop.style = savedStyle_;
    image_->setProperty(prop);
    image_->animate(0.0f);
    return true;
}

void UIImageEx::update() {
    if (pendingResize_) resizeToTexture();
}

UIImageMovie::UIImageMovie(UIImage* image)
    : UIImageEx(image),
      player_(std::make_unique<brisal::QVMoviePlayer>(kImageExPlayerConfig0, kImageExPlayerConfig1)) {}

UIImageMovie::~UIImageMovie() {
    detach();
    player_.reset();
}

bool UIImageMovie::play(const char* name, bool loop) {
    if (!name) return false;
    const std::string file = std::string(name) + ".wmv";
    for (const char* folder : {MLSetting::getResFolder(), MLSetting::getCommonResFolder()}) {
        const std::string path = std::string("DISC:") + folder + "Movie/" + file;
        if (brisal::QVFileManager::isExistFile(path.c_str())) {
            player_->open(path.c_str(), loop);
            return true;
        }
    }
    return false;
}

void UIImageMovie::playIndex(std::int32_t index, bool loop) {
    if (index < 0 || index >= kMovieCount) return;
    const MovieEntry& e = kMovies[index];
    play(e.name, loop && e.loopAllowed != 0);
    const float v = SystemDataOption::getVolumeRate(kImageExMovieVolumeCategory,
                                                    SystemDataOption::record().musicVolume) *
                    e.volume / 100.0f;
    player_->setVolume(v, v);
}

void UIImageMovie::stop() {
    player_->stop();
    setResizePending();
}

void UIImageMovie::update() {
    player_->update();
    if (vexa::CTexture* frame = player_->getCurrentTexture()) {
        attachTexture(UITexture(frame), false, false);
    } else {
        detach();
        setResizePending();
    }
}
