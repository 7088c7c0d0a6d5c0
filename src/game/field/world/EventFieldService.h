#pragma once
// What event commands ask of the field: the sky and the environment, the
// environment sounds, the player character and the field characters' places,
// the field map and the state machine. The field installs its service while
// it runs; without one these commands do nothing and their waits end.
#include <cstdint>

#include "engine/math/Vector.h"

class IEventFieldService {
public:
    virtual ~IEventFieldService() = default;

    // The sky keeps the part not given; with immediate the change shows
    // at once instead of blending in.
    virtual void setSkyWeather(int32_t weather, bool immediate) {}
    virtual void setSkyTime(int32_t time) {}
    virtual void setSkyFlag() {}
    // Switch 0 or 1 of the field's environment object.
    virtual void setEnvSwitch(int32_t which, bool on) {}
    // The environment renderer takes the present environment data with the
    // value behind it.
    virtual void setEnvRenderValue(float value) {}
    // The present environment's colour block, each part already scaled.
    virtual void setEnvColor(float r, float g, float b) {}
    virtual void reapplyEnvBase() {}
    virtual void startEnvSound() {}
    virtual void stopEnvSound() {}
    virtual void fadeOutEnvSound(float fade) {}

    // Character id of the steered character, -1 without a player.
    virtual int32_t getPlayerChara() const { return -1; }
    // The field steers the character from now on: placed, turned to the yaw
    // (radians), its exploration gear and weapon attached, the camera on it.
    virtual void changePlayer(int32_t chara, const Vector4& position, float yaw) {}
    virtual bool hasCharacter(int32_t chara) const { return false; }
    // False when the field holds no such character (-1: the player).
    virtual bool getCharaTransform(int32_t chara, Vector4& position, Vector4& rotation) const {
        return false;
    }
    virtual void setCharaTransform(int32_t chara, const Vector4& position, const Vector4& rotation) {}

    // Whether the field's game mode is registered.
    virtual bool isFieldModeRegistered() const { return false; }
    virtual int32_t getFieldMap() const { return -1; }
    virtual void changeFieldMap(int32_t map) {}
    // The field scene is in place (a map change has finished loading).
    virtual bool isSceneReady() const { return true; }
    // The field state machine leaves for the title.
    virtual void returnToTitle() {}
};

namespace EventField {
// Returns the previous service.
IEventFieldService* setService(IEventFieldService* service);
IEventFieldService* getService();
}  // namespace EventField
