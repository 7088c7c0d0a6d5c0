#include "game/save/AutoSaveManager.h"

#include "engine/core/Assert.h"
#include "game/save/SaveLoadDialog.h"
#include "game/save/SaveLoadManager.h"
#include "game/save/SystemData.h"
#include "game/save/SystemDataOption.h"
#include "game/save/UserDataBinder.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"

namespace {
constexpr const char* kFile = "AutoSaveManager";
constexpr std::uint32_t kAutoSaveKind = 2;
}  // namespace

namespace {

class AutoSaveLayoutIcon : public AutoSaveManager::Icon {
public:
    explicit AutoSaveLayoutIcon(const char* path) : m_layout(std::make_unique<UIDataBase>()) {
        m_layout->initialize(true);
        if (!m_layout->load(path)) {
            m_layout.reset();
            return;
        }
        if (UINode* root = m_layout->getRoot()) {
            m_top = root->findNode("top");
            m_anim = m_layout->findAnimCtrl("anim_loading_FIFO");
        }
    }
    void show(bool visible) override {
        if (m_top) m_top->setVisible(visible);
    }
    void play(bool forwards) override {
        if (!m_anim) return;
        m_anim->setReverse(!forwards);
        m_anim->rewind();
        m_anim->play(false);
    }
    bool isPlaying() const override { return m_anim && m_anim->isPlaying(); }
    void animate(float dt) override {
        if (m_layout) m_layout->animate(dt);
    }
    void render() override {
        if (!m_layout) return;
        m_layout->updateTransforms(false);
        m_layout->render(false, false);
    }

private:
    std::unique_ptr<UIDataBase> m_layout;
    UINode* m_top = nullptr;
    UIAnimCtrl* m_anim = nullptr;
};

}  // namespace

std::unique_ptr<AutoSaveManager::Icon> AutoSaveManager::createLayoutIcon(const char* path) {
    return std::make_unique<AutoSaveLayoutIcon>(path);
}

AutoSaveManager::AutoSaveManager() = default;
AutoSaveManager::~AutoSaveManager() = default;

void AutoSaveManager::Initialize(std::unique_ptr<Icon> icon) {
    m_icon = std::move(icon);
    if (m_icon) m_icon->show(false);
    m_binder = std::make_unique<UserDataBinder>();
    m_binder->reserveBuffers();
}

void AutoSaveManager::setIcon(std::unique_ptr<Icon> icon) {
    m_icon = std::move(icon);
    if (m_icon) m_icon->show(m_active && m_state != kIdle);
}

SaveLoadManager* AutoSaveManager::manager() const {
    return m_manager ? m_manager : static_cast<SaveLoadManager*>(SaveLoadManager::getInstance());
}

void AutoSaveManager::RequestSave() {
    if (!SystemDataOption::record().autoSave || m_active || !m_binder) return;
    m_active = true;
    m_settled = false;
    if (m_hooks.storePosition) m_hooks.storePosition();
    if (m_hooks.storeGimmicks) m_hooks.storeGimmicks();
    m_withSystem = SystemData::updateExtraUserData();
    if (m_withSystem) {
        m_binder->saveBeforeSystem();
        m_systemInfo.SetupSystemData();
    }
    m_binder->saveBeforeUser(false);
    m_userInfo.SetupUserData(true);
    m_userInfo.SetName("AutoSave");
    m_userInfo.kind = kAutoSaveKind;
}

void AutoSaveManager::requestUserSave() {
    m_state = kWritingUser;
    if (SaveLoadManager* m = manager()) m->Save("AutoSave", &m_binder->userImage(), &m_userInfo);
}

void AutoSaveManager::Animate(float dt) {
    if (m_icon) m_icon->animate(dt);
    SaveLoadManager* m = manager();
    const std::int32_t status = m ? m->getStatus() : SaveLoadManager::kSaveFailed;
    switch (m_state) {
        case kIdle:
            if (!m_active) return;
            m_state = kStarting;
            m_timer = 0.0f;
            if (m_icon) {
                m_icon->show(true);
                m_icon->play(true);
            }
            return;
        case kStarting:
            if (m_icon && m_icon->isPlaying()) return;
            // The manager keeps one status for everybody: a write starts only
            // while no request and no dialog run could read it.
            if ((m && m->isRunning()) || SaveLoadDialog::IsAnyRunActive()) return;
            if (m_withSystem) {
                m_state = kWritingSystem;
                if (m) m->Save("SystemData", &m_binder->systemImage(), &m_systemInfo);
            } else {
                requestUserSave();
            }
            return;
        case kWritingSystem:
            m_timer += dt;
            if (status == SaveLoadManager::kSaveFailed)
                vexa::ReportAssertion(kFile, __LINE__, "AutoSaveManager::updateSystemSave");
            if (status == SaveLoadManager::kSaved || status == SaveLoadManager::kSaveFailed) requestUserSave();
            return;
        case kWritingUser:
            m_timer += dt;
            if (status == SaveLoadManager::kSaveFailed)
                vexa::ReportAssertion(kFile, __LINE__, "AutoSaveManager::updateUserSave");
            if (status == SaveLoadManager::kSaved || status == SaveLoadManager::kSaveFailed) {
                m_settled = true;
                m_state = kClosing;
            }
            return;
        case kClosing:
            m_timer += dt;
            if (m_timer < kIconSeconds) return;
            if (m_icon) m_icon->play(false);
            m_active = false;
            m_settled = true;
            m_state = kIdle;
            return;
    }
    vexa::ReportAssertion(kFile, __LINE__, "AutoSaveManager::Animate");
    m_active = false;
    m_settled = true;
    m_state = kIdle;
}

void AutoSaveManager::Render() {
    if (m_icon) m_icon->render();
}
