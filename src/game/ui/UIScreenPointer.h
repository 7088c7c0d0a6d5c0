// An on-screen pointer that glides to the node a screen names as its target
// each frame (the last feed node drawn that asks for it), with a short
// settling delay before a new target is taken and objects attached to it
// that are told when it starts, moves, arrives, changes visibility, updates
// and draws.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/core/QVSingleton.h"
#include "game/ui/UINode.h"

class UIAnimCtrl;
class UIDataBase;
class UIScreenPointer;

class UIScreenPointerAttachedObject {
public:
    virtual ~UIScreenPointerAttachedObject() = default;
    virtual void update(UIScreenPointer* /*pointer*/, float /*dt*/) {}
    virtual void render(UIScreenPointer* /*pointer*/) {}
    virtual void onMoveStart(UIScreenPointer* /*pointer*/) {}
    virtual void onArrive(UIScreenPointer* /*pointer*/) {}
    virtual void onVisibilityChanged(UIScreenPointer* /*pointer*/, bool /*now*/, bool /*before*/) {}
    virtual void onMove(UIScreenPointer* /*pointer*/, const UIVec4& /*now*/, const UIVec4& /*before*/) {}
};

// The trail behind the pointer. Its effect player belongs to the effects
// front-end; until that exists the object keeps the trail and draws nothing.
class AttachedTrackEffectObject : public UIScreenPointerAttachedObject {
public:
    // A pointer that keeps moving within the emit distance never emits, so
    // the points between the oldest and the newest are thinned past this.
    static constexpr std::size_t kMaxTrailPoints = 256;

    AttachedTrackEffectObject();
    void setEffectManager(void* manager) { manager_ = manager; }
    void clearEffectManager() { manager_ = nullptr; }
    void update(UIScreenPointer* pointer, float dt) override;
    void onVisibilityChanged(UIScreenPointer* pointer, bool now, bool before) override;
    void onMove(UIScreenPointer* pointer, const UIVec4& now, const UIVec4& before) override;
    const std::vector<UIVec4>& getTrail() const { return trail_; }
    std::uint32_t getEmitCount() const { return emits_; }

private:
    void* manager_ = nullptr;
    std::vector<UIVec4> trail_;
    float nextEmit_;
    std::uint32_t emits_ = 0;
};

class UIScreenPointer : public brisal::QVSingleton<UIScreenPointer> {
public:
    static constexpr const char* kLayout = "Saves/ui_CMN/screen_pointer/uil_screen_pointer.xml";
    static constexpr UIVec4 kDefaultPosition{-50.0f, -50.0f, 0.0f, 0.0f};
    static constexpr float kChangeDelay = 0.05f;

    UIScreenPointer();
    ~UIScreenPointer() override;

    void initialize();
    void setTarget(UINode* node);
    void requestDraw();
    void update(float dt);
    void render();
    void setVisible(bool on);
    bool isVisible() const;
    UIVec4 getPosition() const;
    static bool isOnScreen(const UIVec4& p) { return p.x >= 0 && p.x <= 1280 && p.y >= 0 && p.y <= 720; }

    void addAttachedObject(UIScreenPointerAttachedObject* object);
    void removeAttachedObject(UIScreenPointerAttachedObject* object);
    void clearAttachedObjects();
    AttachedTrackEffectObject* getTrackEffect() const { return track_.get(); }

    UINode* getCurrentTarget() const { return current_; }
    UINode* getPendingTarget() const { return pending_; }
    bool isMoving() const { return moving_ != 0; }
    UINode* getPointerNode() const { return node_; }

private:
    template <class F>
    void tell(F f);

    std::unique_ptr<UIDataBase> db_;
    UINode* node_ = nullptr;
    UIAnimCtrl* animIn_ = nullptr;
    std::uint8_t drawRequested_ = 1;
    std::uint8_t moving_ = 0;
    UINode* current_ = nullptr;
    UIVec4 currentPos_ = kDefaultPosition;
    UINode* pending_ = nullptr;
    UIVec4 pendingPos_ = kDefaultPosition;
    float timer_ = 0;
    std::unique_ptr<AttachedTrackEffectObject> track_;
    std::vector<UIScreenPointerAttachedObject*> attached_;
    std::recursive_mutex lock_;
};
