// The stage of the running battle: one of the 23 battle fields, loaded as a
// framework field object with its sky (time of day and weather), its
// environment set, the sky's ambient effects, the ambient sound and the
// placement of the field's placement file; the whole stage can be tinted.
// BtlFieldCreator builds a field for a field index and reads its placement
// file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Vector.h"
#include "framework/model/QVCurve.h"

class GameModeBattle;
class EffectManager;
struct FMSkyDefaultData;
namespace brisal {
class QVField;
class QVSceneManager;
}  // namespace brisal

class BtlField {
public:
    static constexpr std::int32_t kFieldCount = 23;
    static constexpr std::int32_t kGridCells = 9;
    // The sky index sheltered fields always use.
    static constexpr std::int32_t kShelteredSky = 6;
    static constexpr std::int32_t kRainSe = 1050;
    static constexpr std::int32_t kStormSe = 1051;

    BtlField(GameModeBattle* battle, brisal::QVSceneManager* scene, std::int32_t fieldIndex,
             std::int32_t skyIndex, std::int32_t flag, bool deferred);
    virtual ~BtlField();
    BtlField(const BtlField&) = delete;
    BtlField& operator=(const BtlField&) = delete;

    // The field's tag and field map (-1 outside 0..22).
    static const char* getFieldTag(std::int32_t fieldIndex);
    static std::int32_t getFieldMapIndex(std::int32_t fieldIndex);
    // The battle's footstep sound (the field's "foot_se") and the current
    // weather (-1 while no field is up).
    static std::int32_t getFootSe();
    static std::int32_t getCurrentWeather();

    // Creates and loads the field object (the immediate path).
    void load();
    // Polled while a deferred creation is pending: finishes the field once
    // both packs are in. Answers `loaded`.
    bool isLoadDone();
    // Lights, sky, ambient sound and placement onto the loaded field.
    void syncField();
    void setSkyIndex(std::int32_t sky);
    // Keeps the time of day.
    void setWeather(std::int32_t weather);
    // False while not loaded or not enabled.
    bool update(float dt);

    void setColor(const Vector4& c);
    void startColorFade(const Vector4& target, float seconds, std::int32_t easing);
    void stopColorFade();
    bool waitColorFade() const;
    // Fades to (0.3, 0.3, 0.3, 1) and back to (1, 1, 1, 1); 0 s at once.
    void darken(float seconds);
    void restore(float seconds);
    void setSkySkip(bool flag);
    void setHideFlag(bool flag);
    void killSkyEffects();

    std::int32_t getWeatherIndex() const;
    bool isRainWeather() const;
    std::int32_t getAmbientSe() const;

    // The placement read from the placement file (offset in centimetres).
    void setPlacement(const Vector4& offset, float rotY);

    bool isLoaded() const { return loaded_ != 0; }
    bool isSheltered() const { return sheltered_; }
    const std::string& getName() const { return name_; }
    std::int32_t getFieldIndex() const { return fieldIndex_; }
    std::int32_t getFieldMap() const { return fieldMap_; }
    std::int32_t getSkyIndex() const { return skyIndex_; }
    std::int32_t getWeather() const { return weather_; }
    std::int32_t getTime() const { return time_; }
    const Vector4& getColor() const { return color_; }
    const Vector4& getTerrainOffset() const { return terrainOffset_; }
    float getTerrainRotY() const { return terrainRotY_; }
    bool getHideFlag() const { return hideFlag_ != 0; }
    void setUpdateEnabled(bool on) { updateEnabled_ = on ? 1 : 0; }
    std::int32_t getSkyEffect(std::int32_t cell) const;
    std::int32_t getSubSkyEffect(std::int32_t cell) const;
    brisal::QVField* getField() const { return field_.get(); }
    brisal::QVSceneManager* getScene() const { return scene_; }

private:
    void applySky();
    void createSkyEffects(const FMSkyDefaultData* record);
    EffectManager* effects() const;

    GameModeBattle* battle_;
    brisal::QVSceneManager* scene_;
    std::int32_t packNode_ = -1;
    std::int32_t objPackNode_ = -1;
    std::unique_ptr<brisal::QVField> field_;
    std::uint8_t loaded_ = 1;
    std::string name_;
    std::uint8_t updateEnabled_ = 1;
    std::uint8_t hideFlag_ = 0;
    std::int32_t skyIndex_;
    std::int32_t skyEffects_[kGridCells];
    std::int32_t subSkyEffects_[kGridCells];
    std::int32_t weather_ = -1;
    std::int32_t time_ = -1;
    brisal::QVCurve<Vector4> colorMove_;
    bool colorMoving_ = false;
    Vector4 color_ = {1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t fieldIndex_;
    Vector4 terrainOffset_ = {0.0f, 0.0f, 0.0f, 0.0f};
    float terrainRotY_ = 0.0f;
    float lightColors_[3][3] = {};
    // The scene's light colours as the sky left them; the tint scales these.
    Vector4 baseLightData_[2] = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    std::int32_t fieldMap_ = -1;
    bool sheltered_ = false;
    bool inRoom_ = false;
};

namespace BtlFieldCreator {

// Null (and an assertion) above 22. Unless deferred, the field is complete
// on return.
BtlField* createBtlField(GameModeBattle* battle, brisal::QVSceneManager* scene, std::int32_t fieldIndex,
                         std::int32_t skyIndex, std::int32_t flag, bool deferred);
// The field's placement file: "Saves/FieldMap/cameraParam/<name>.xml".
void loadDataForXml(BtlField* field);
// The placement of a placement file: its "terrain" element's "offset"
// (metres, given back in centimetres) and "rotateY" (degrees, given back in
// radians), 0 when missing. False when the bytes do not parse.
bool parsePlacement(const std::uint8_t* data, std::size_t size, Vector4& offset, float& rotY);

}  // namespace BtlFieldCreator
