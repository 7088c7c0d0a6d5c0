#include "game/ui/GaugeBar.h"

#include <algorithm>
#include <utility>

#include "game/data/GameDiag.h"
#include "game/ui/UIImage.h"
#include "game/ui/UINode.h"
#include "game/ui/UIStyle.h"

namespace {

// Stores the range, warning about an empty or reversed one and putting a
// reversed one the right way round.
void gaugeBarStoreRange(float& minimum, float& maximum, float newMinimum, float newMaximum) {
    minimum = newMinimum;
    maximum = newMaximum;
    if (!(maximum > minimum)) {
        gamediag::print("SUPER WARNING -> ");
        gamediag::print("!? WARNING: minValue greater than or equal to maxValue. Program was swap this 2 values. ?!\n");
    }
    if (minimum > maximum) std::swap(minimum, maximum);
}

}  // namespace

GaugeBar::GaugeBar(UIImage* image, float value, float minimum, float maximum) : maximum_(0.0f) {
    if (image) setImage(image);
    setValue(value, minimum, maximum);
}

void GaugeBar::setImage(UIImage* image) {
    image_ = image;
    if (!image) return;
    const UIImageProp& prop = image->getProperty();
    if (prop.style && prop.style->getPrimType(0) != 0) {
        gamediag::print("WARNING -> \n");
        gamediag::print("\n%s(%d): in %s()\n", __FILE__, __LINE__, "GaugeBar::setImage");
    }
    fullWidth_ = prop.width;
}

void GaugeBar::setValue(float value, float minimum, float maximum) {
    gaugeBarStoreRange(minimum_, maximum_, minimum, maximum);
    value_ = value;
    redraw();
}

void GaugeBar::setValue(std::int32_t value, std::int32_t minimum, std::int32_t maximum) {
    setValue(static_cast<float>(value), static_cast<float>(minimum), static_cast<float>(maximum));
}

void GaugeBar::setCurrentValue(std::int32_t value) { setCurrentValue(static_cast<float>(value)); }

void GaugeBar::setCurrentValue(float value) {
    value_ = value;
    redraw();
}

void GaugeBar::redraw() {
    if (!image_) return;
    const float w = fullWidth_;
    float x;
    if (maximum_ == minimum_) {
        // An empty range: empty below the bound, full at it.
        x = value_ >= maximum_ ? 0.0f : -w;
    } else {
        const float c = std::max(std::min(value_, maximum_), minimum_);
        x = -((maximum_ - c) * w / (maximum_ - minimum_));
    }
    x = std::clamp(x, std::min(-w, 0.0f), 0.0f);
    image_->setOffsetUVWH(0.0f, 0.0f, x, 0.0f);
}

GaugeBarScale::GaugeBarScale(UINode* node, float value, float minimum, float maximum) {
    setNode(node);
    setValue(value, minimum, maximum);
}

void GaugeBarScale::setNode(UINode* node) {
    node_ = node;
    if (node && fullScale_ != 0.0f) fullScale_ = node->getScale().x;
}

void GaugeBarScale::setValue(float value, float minimum, float maximum) {
    gaugeBarStoreRange(minimum_, maximum_, minimum, maximum);
    value_ = value;
    redraw();
}

void GaugeBarScale::setValue(std::int32_t value, std::int32_t minimum, std::int32_t maximum) {
    setValue(static_cast<float>(value), static_cast<float>(minimum), static_cast<float>(maximum));
}

void GaugeBarScale::setCurrentValue(std::int32_t value) { setCurrentValue(static_cast<float>(value)); }

void GaugeBarScale::setCurrentValue(float value) {
    value_ = value;
    redraw();
}

void GaugeBarScale::redraw() {
    if (!node_) return;
    UIVec4 scale = node_->getScale();
    float ratio;
    if (maximum_ == minimum_)
        ratio = value_ >= maximum_ ? 1.0f : 0.0f;  // an empty range: as the gauge bar
    else
        ratio = value_ / (maximum_ - minimum_);
    scale.x = std::clamp(ratio * fullScale_, 0.0f, 1.0f);
    node_->setScale(scale);
}
