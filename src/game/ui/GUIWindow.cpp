#include "game/ui/GUIWindow.h"

#include <algorithm>
#include <cstring>

#include "framework/effect/ScreenSetting.h"
#include "game/data/GameDiag.h"

namespace App::GUI {

namespace {

constexpr const char* kGuiWindowSource = "Application/GUI/Window/GUIWindow";

void guiWindowReport(const char* kind, int line, const char* function) {
    gamediag::print("%s", kind);
    gamediag::print("\n%s(%d): in %s()\n", kGuiWindowSource, line, function);
}

void guiWindowDuplicate(int line, std::uint32_t id) {
    guiWindowReport("SUPER ASSERTION -> ", line, "App::GUI::Window::AddComponent");
    gamediag::print("already added same id. id->[%d]\n", static_cast<int>(id));
}

}  // namespace

Placement Placement::fromWords(std::uint32_t wx, std::uint32_t wy, std::uint32_t wz, std::uint16_t w,
                               std::uint16_t h) {
    Placement p;
    std::memcpy(&p.x, &wx, 4);
    std::memcpy(&p.y, &wy, 4);
    std::memcpy(&p.z, &wz, 4);
    p.width = w;
    p.height = h;
    return p;
}

float Placement::screenX() const { return x + static_cast<float>(ScreenSetting::getScreenWidth()) / 2.0f; }
float Placement::screenY() const { return static_cast<float>(ScreenSetting::getScreenHeight()) / 2.0f - y; }

// ---------------------------------------------------------------- Component

Component::Component(const Placement& placement, void* owner) : placement_(placement), owner_(owner) {}

Component::~Component() {
    for (Component* c : children_) delete c;
}

void Component::InitializeTree() {
    if (initialized_) return;
    OnInitialize();
    for (Component* c : children_) c->InitializeTree();
    initialized_ = 1;
}

bool Component::LoadTree() {
    if (!initialized_ || !OnLoading()) return false;
    for (Component* c : children_)
        if (!c->LoadTree()) return false;
    loaded_ = 1;
    return true;
}

void Component::EnterTree() {
    if (!loaded_ || entered_) return;
    OnEnter();
    for (Component* c : children_) c->EnterTree();
    entered_ = 1;
}

void Component::UpdateTree(float dt) {
    if (!loaded_) return;
    OnUpdate(dt);
    for (Component* c : children_) c->UpdateTree(dt);
}

void Component::LateUpdateTree(float dt) {
    if (!loaded_) return;
    OnLateUpdate(dt);
    for (Component* c : children_) c->LateUpdateTree(dt);
}

void Component::RenderTree() {
    if (!loaded_) return;
    OnRender();
    for (Component* c : children_) c->RenderTree();
}

void Component::LeaveTree() {
    for (Component* c : children_) c->LeaveTree();
    OnLeave();
}

bool Component::IsTreeInactive() {
    if (!IsInactive()) return false;
    for (Component* c : children_)
        if (!c->IsTreeInactive()) return false;
    return true;
}

bool Component::IsTreeActive() {
    if (!IsActive()) return false;
    for (Component* c : children_)
        if (!c->IsTreeActive()) return false;
    return true;
}

bool Component::IsTreeBusy() {
    if (IsBusy()) return true;
    for (Component* c : children_)
        if (c->IsTreeBusy()) return true;
    return false;
}

void Component::ActivateTree(bool option) {
    // Only a subtree that is inactive throughout is switched on.
    if (!IsTreeInactive()) return;
    if (option)
        ActivateWithOption();
    else
        Activate();
    for (Component* c : children_) c->ActivateTree(option);
}

void Component::DeactivateTree(bool option) {
    if (IsTreeInactive()) return;
    if (option)
        DeactivateWithOption();
    else
        Deactivate();
    for (Component* c : children_) c->DeactivateTree(option);
}

Component* Component::Find(std::uint32_t id) {
    if (id_ == id) return this;
    for (Component* c : children_)
        if (Component* f = c->Find(id)) return f;
    return nullptr;
}

// ---------------------------------------------------------------- Window

struct Window::Impl {
    std::uint32_t id = 0;
    std::uint8_t initialized = 0, loaded = 0, entered = 0;
    std::vector<Component*> components;
    ~Impl() {
        for (Component* c : components) delete c;
    }
};

Window::Window(std::uint32_t windowId) : impl_(std::make_unique<Impl>()) { impl_->id = windowId; }

Window::~Window() = default;

Component* Window::FindComponent(std::uint32_t id) {
    if (!impl_) return nullptr;
    for (Component* c : impl_->components)
        if (Component* f = c->Find(id)) return f;
    return nullptr;
}

Component* Window::AddComponent(std::uint32_t id, Component* component) {
    if (!component || !impl_) return nullptr;
    if (FindComponent(id)) {
        guiWindowDuplicate(119, id);
        return nullptr;
    }
    component->id_ = id;
    component->window_ = this;
    component->owner_ = this;
    impl_->components.push_back(component);
    return component;
}

std::int32_t Window::AddComponent(std::uint32_t parentId, std::uint32_t id, Component* component) {
    if (!component) return 0;
    if (FindComponent(id)) {
        guiWindowDuplicate(173, id);
        return 0;
    }
    Component* parent = FindComponent(parentId);
    if (!parent) return 0;
    const bool exists = parent->window_ ? parent->window_->FindComponent(id) != nullptr : parent->Find(id) != nullptr;
    if (exists) return 0;
    component->id_ = id;
    component->parent_ = parent;
    component->window_ = parent->window_;
    component->owner_ = parent->owner_;
    parent->children_.push_back(component);
    return 0;
}

void Window::Initialize() {
    if (!impl_) return;
    OnInitialize();
    for (Component* c : impl_->components) c->InitializeTree();
    impl_->initialized = 1;
}

std::int32_t Window::loading() {
    if (!impl_) return -1;
    if (!impl_->initialized) guiWindowReport("ASSERTION -> ", 502, "App::GUI::Window::loading");
    if (!OnLoading()) return -1;
    for (Component* c : impl_->components)
        if (!c->LoadTree()) return -1;
    impl_->loaded = 1;
    return 0;
}

bool Window::LoadStep() {
    loading();
    return IsLoaded();
}

void Window::Enter() {
    if (!impl_) return;
    if (!impl_->loaded) guiWindowReport("ASSERTION -> ", 265, "App::GUI::Window::Enter");
    OnEnter();
    for (Component* c : impl_->components) c->EnterTree();
    impl_->entered = 1;
}

void Window::Update(float dt) {
    if (!impl_) return;
    if (!impl_->entered) {
        guiWindowReport("ASSERTION -> ", 427, "App::GUI::Window::Update");
        return;
    }
    OnUpdate(dt);
    for (Component* c : impl_->components) c->UpdateTree(dt);
    OnLateUpdate(dt);
    for (Component* c : impl_->components) c->LateUpdateTree(dt);
}

void Window::Render() {
    if (!impl_) return;
    if (!impl_->entered) {
        guiWindowReport("ASSERTION -> ", 450, "App::GUI::Window::Render");
        return;
    }
    OnRender();
    for (Component* c : impl_->components) c->RenderTree();
}

void Window::Leave() {
    if (!impl_) return;
    for (Component* c : impl_->components) c->LeaveTree();
    OnLeave();
}

void Window::Activate(std::uint32_t id, bool option) {
    if (!impl_) return;
    if (id == impl_->id) {
        if (option)
            ActivateWithOption();
        else
            WindowDelegate::Activate();
        for (Component* c : impl_->components) c->ActivateTree(option);
    } else if (Component* c = FindComponent(id)) {
        c->ActivateTree(option);
    }
}

void Window::Deactivate(std::uint32_t id, bool option) {
    if (!impl_) return;
    if (id == impl_->id) {
        if (option)
            DeactivateWithOption();
        else
            WindowDelegate::Deactivate();
        for (Component* c : impl_->components) c->DeactivateTree(option);
    } else if (Component* c = FindComponent(id)) {
        c->DeactivateTree(option);
    }
}

void Window::RemoveComponent(std::uint32_t id) {
    Component* c = FindComponent(id);
    if (!c) return;
    std::vector<Component*>& list = c->parent_ ? c->parent_->children_ : impl_->components;
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
    delete c;
}

std::uint32_t Window::GetId() const { return impl_ ? impl_->id : 0; }
bool Window::IsLoaded() const { return impl_ && impl_->loaded; }
bool Window::IsEntered() const { return impl_ && impl_->entered; }

bool Window::IsAnyBusy() {
    if (IsBusy()) return true;
    if (!impl_) return false;
    for (Component* c : impl_->components)
        if (c->IsTreeBusy()) return true;
    return false;
}

bool Window::IsAllInactive() {
    if (!IsInactive()) return false;
    if (!impl_) return true;
    for (Component* c : impl_->components)
        if (!c->IsTreeInactive()) return false;
    return true;
}

bool Window::IsAllActive() {
    if (!IsActive()) return false;
    if (!impl_) return true;
    for (Component* c : impl_->components)
        if (!c->IsTreeActive()) return false;
    return true;
}

}  // namespace App::GUI
