#pragma once
// A value within a range shown as the drawn width of an image node
// (`GaugeBar`) or as the x scale of a node (`GaugeBarScale`).
#include <cstdint>

class UIImage;
class UINode;

class GaugeBar {
public:
    GaugeBar() = default;
    GaugeBar(UIImage* image, float value, float minimum, float maximum);

    void setImage(UIImage* image);
    void setValue(float value, float minimum, float maximum);
    void setValue(std::int32_t value, std::int32_t minimum, std::int32_t maximum);
    void setCurrentValue(std::int32_t value);
    void setCurrentValue(float value);

    UIImage* getImage() const { return image_; }
    float getFullWidth() const { return fullWidth_; }
    float getValue() const { return value_; }
    float getMinimum() const { return minimum_; }
    float getMaximum() const { return maximum_; }

private:
    void redraw();

    UIImage* image_ = nullptr;
    float fullWidth_ = 0.0f;
    float value_ = 0.0f;
    float minimum_ = 0.0f;
    float maximum_ = 100.0f;
};

class GaugeBarScale {
public:
    GaugeBarScale() = default;
    GaugeBarScale(UINode* node, float value, float minimum, float maximum);

    void setNode(UINode* node);
    void setValue(float value, float minimum, float maximum);
    void setValue(std::int32_t value, std::int32_t minimum, std::int32_t maximum);
    void setCurrentValue(std::int32_t value);
    void setCurrentValue(float value);

    float getFullScale() const { return fullScale_; }
    float getMinimum() const { return minimum_; }
    float getMaximum() const { return maximum_; }

private:
    void redraw();

    UINode* node_ = nullptr;
    float fullScale_ = 0.0f;
    float value_ = 0.0f;
    float minimum_ = 0.0f;
    float maximum_ = 0.0f;
};
