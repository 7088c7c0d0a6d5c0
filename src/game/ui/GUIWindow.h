#pragma once
// A window's retained tree of GUI components: components with integer ids,
// nested to any depth, that pass through the initialise, load, enter,
// update, render and leave phases with their window and switch between an
// active and an inactive state as a subtree.
#include <cstdint>
#include <memory>
#include <vector>

namespace App::GUI {

class Window;

// Where a component sits: centred coordinates with y pointing up.
struct Placement {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::uint32_t reserved = 0;
    std::uint16_t width = 0, height = 0;

    Placement() = default;
    Placement(float px, float py, std::uint16_t w, std::uint16_t h) : x(px), y(py), width(w), height(h) {}
    Placement(float px, float py, float pz, std::uint16_t w, std::uint16_t h)
        : x(px), y(py), z(pz), width(w), height(h) {}
    // The three words copied as they are.
    static Placement fromWords(std::uint32_t wx, std::uint32_t wy, std::uint32_t wz, std::uint16_t w, std::uint16_t h);
    // The screen position: x + ScreenWidth / 2, ScreenHeight / 2 - y.
    float screenX() const;
    float screenY() const;
};

class Component {
public:
    Component(const Placement& placement, void* owner);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual std::int32_t Query() { return 0; }
    virtual void OnInitialize() {}
    virtual bool OnLoading() { return true; }
    virtual void OnEnter() {}
    virtual void OnLeave() {}
    virtual void OnUpdate(float dt) {}
    virtual void OnLateUpdate(float dt) {}
    virtual void OnRender() {}
    virtual void Activate() {}
    virtual void ActivateWithOption() { Activate(); }
    virtual void Deactivate() {}
    virtual void DeactivateWithOption() { Deactivate(); }
    virtual bool IsInactive() { return true; }
    virtual bool IsActive() { return false; }
    virtual bool IsBusy() { return false; }

    std::uint32_t GetId() const { return id_; }
    const Placement& GetPlacement() const { return placement_; }
    Window* GetWindow() const { return window_; }
    Component* GetParent() const { return parent_; }
    const std::vector<Component*>& GetChildren() const { return children_; }
    bool IsInitialized() const { return initialized_ != 0; }
    bool IsLoaded() const { return loaded_ != 0; }
    bool IsEntered() const { return entered_ != 0; }

    // ---- subtree phases ----
    void InitializeTree();
    bool LoadTree();
    void EnterTree();
    void UpdateTree(float dt);
    void LateUpdateTree(float dt);
    void RenderTree();
    void LeaveTree();
    void ActivateTree(bool option);
    void DeactivateTree(bool option);
    bool IsTreeInactive();
    bool IsTreeActive();
    bool IsTreeBusy();
    Component* Find(std::uint32_t id);

private:
    friend class Window;
    std::uint32_t id_ = 0;
    Placement placement_;
    Window* window_ = nullptr;
    Component* parent_ = nullptr;
    std::vector<Component*> children_;
    void* owner_ = nullptr;
    std::uint8_t initialized_ = 0, loaded_ = 0, entered_ = 0;
};

class WindowDelegate {
public:
    virtual ~WindowDelegate() = default;
    virtual std::int32_t Query() { return 0; }
    virtual void OnInitialize() {}
    virtual bool OnLoading() { return true; }
    virtual void OnEnter() {}
    virtual void OnLeave() {}
    virtual void OnUpdate(float dt) {}
    virtual void OnLateUpdate(float dt) {}
    virtual void OnRender() {}
    virtual void Activate() {}
    virtual void ActivateWithOption() { Activate(); }
    virtual void Deactivate() {}
    virtual void DeactivateWithOption() { Deactivate(); }
    virtual bool IsInactive() { return true; }
    virtual bool IsActive() { return true; }
    virtual bool IsBusy() { return false; }
};

class Window : public WindowDelegate {
public:
    explicit Window(std::uint32_t windowId);
    ~Window() override;

    Component* AddComponent(std::uint32_t id, Component* component);
    std::int32_t AddComponent(std::uint32_t parentId, std::uint32_t id, Component* component);
    void Initialize();
    // 0 once the window and every component finished loading, else -1.
    std::int32_t loading();
    bool LoadStep();
    void Enter();
    void Update(float dt);
    void Render();
    void Leave();
    void Activate(std::uint32_t id, bool option);
    void Deactivate(std::uint32_t id, bool option);
    Component* FindComponent(std::uint32_t id);
    void RemoveComponent(std::uint32_t id);
    std::uint32_t GetId() const;
    bool IsAnyBusy();
    bool IsAllInactive();
    bool IsAllActive();
    bool IsLoaded() const;
    bool IsEntered() const;

    using WindowDelegate::Activate;
    using WindowDelegate::Deactivate;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace App::GUI
