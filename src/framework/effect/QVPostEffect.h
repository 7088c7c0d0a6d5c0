#pragma once
// Effect front-end calls the framework makes: the effect system's state table,
// post effects, the reduced-resolution effect buffer and the effect manager,
// with their screen-size resources.
namespace brisal {

class QVPostEffect {
public:
    static void clearEffectStateTable();
    static void initialize();
    static void end();
    static void startUpEffectBuffer();
    static void endEffectManager();
    static void releaseScreenResources();
    static void createScreenResources();
    static void createDependentTargets();
    static void releaseEffectScreenBuffers();
    static void createEffectScreenBuffers();
    static bool isInitialized();
};

// A light's unit direction from its horizontal and vertical angles in
// degrees (w = 0), pointing from the light towards the origin.
void calcLightDirection(float out[4], float horizontal, float vertical);

}  // namespace brisal
