#include "game/save/LoadUserDataFront.h"

#include <string>

#include "engine/core/Assert.h"
#include "framework/input/QVInputManager.h"
#include "game/chara/Squad.h"
#include "game/data/InputStrID.h"
#include "game/data/system/SystemMessageXml.h"
#include "game/event/BalloonSelect.h"
#include "game/save/SaveLoadDialog.h"
#include "game/save/SaveLoadManager.h"
#include "game/save/SaveLoadMisc.h"
#include "game/save/UserDataBinder.h"
#include "game/save/UserDataManager.h"
#include "game/ui/Ipu.h"
#include "game/ui/NoticeWindow.h"

namespace {
constexpr std::uint32_t kLoadFrontNoticeLabel = 0x3E0032;
constexpr std::int32_t kLoadFrontPictureEnd = 1;
constexpr std::int32_t kLoadFrontPictureStart = 2;
constexpr std::int32_t kLoadFrontVersionRefused = -5;
constexpr std::int32_t kLoadFrontDamaged = -3;
}  // namespace

LoadUserDataFront::LoadUserDataFront(GameModeManager* manager)
    : manager_(manager),
      binder_(std::make_unique<UserDataBinder>()),
      dialog_(std::make_unique<SaveLoadDialog>()),
      pictures_(std::make_unique<IpuManager>()),
      choice_(std::make_unique<BalloonSelect>(1)),
      message_(std::make_unique<SystemMessageData>()),
      notice_(std::make_unique<NoticeWindow>()) {
    pictures_->setPicture(kLoadFrontPictureStart, false, 1);
    choice_->initialize();
    message_->initializeBalloon(false);
}

LoadUserDataFront::~LoadUserDataFront() {
    notice_.reset();
    message_.reset();
    choice_.reset();
    pictures_.reset();
    dialog_.reset();
    binder_.reset();
}

bool LoadUserDataFront::update(float dt) {
    pictures_->update(dt);
    choice_->animate(dt);
    message_->update(dt);
    notice_->update(dt);
    dialog_->handleInputs(dt);
    dialog_->animate(dt);
    switch (step_) {
        case kStart:
            timer_ += dt;
            if (timer_ > kStartDelay) {
                binder_->prepareUserLoad();
                dialog_->Boot(SaveLoadDialog::kUserLoad, &binder_->userImage(), nullptr);
                timer_ = 0.0f;
                step_ = kLoading;
            }
            break;
        case kLoading:
            procLoading();
            break;
        case kMessage:
            message_->handleInputs(dt);
            if (message_->getState() == SystemMessageData::kFinished) toEnd();
            break;
        case kNotice:
            if (notice_->isPlaying()) break;
            if (notice_->isOpen()) {
                if (InputStrID::isButton(2, 1, kLoadFrontNoticeLabel, 1) ||
                    InputStrID::isButton(1, 1, kLoadFrontNoticeLabel, 1))
                    notice_->close();
                break;
            }
            toEnd();
            break;
        case kEnd:
            procLoadEnd();
            break;
        default:
            break;
    }
    return finished_;
}

void LoadUserDataFront::toEnd() {
    pictures_->setPicture(kLoadFrontPictureEnd, false, 1);
    step_ = kEnd;
}

void LoadUserDataFront::procLoading() {
    if (!binder_ || !dialog_) {
        vexa::ReportAssertion(__FILE__, __LINE__, "LoadUserDataFront::procLoading");
        return;
    }
    if (!dialog_->isIdle()) return;
    const std::int32_t status = SaveLoadDialog::GetManager() ? SaveLoadDialog::GetManager()->getStatus() : 0;
    if (status == SaveLoadManager::kLoaded || status == 13) {
        message_->initializeBalloon(false);
        const std::int32_t result = binder_->loadAfterUser();
        if (result == kLoadFrontVersionRefused) {
            std::string text;
            SaveLoadMisc::GetVersionMismatchMessage(text);
            notice_->SetWindowInfo(0, text.c_str(), 0xFFFFFFFFu);
            notice_->open();
            step_ = kNotice;
        } else if (result == kLoadFrontDamaged) {
            UserDataManager::initialize(true);
            Squad::join(0);
            message_->openMessage(kDamagedMessage);
            step_ = kMessage;
        } else {
            changeScene_ = true;
            toEnd();
        }
        return;
    }
    // Backing out, and every other final status (a failed read, an entry
    // that vanished), returns to the title without touching the game.
    if (!SaveLoadDialog::IsRunningStatus(status)) toEnd();
}

void LoadUserDataFront::procLoadEnd() {
    if (!dialog_) {
        vexa::ReportAssertion(__FILE__, __LINE__, "LoadUserDataFront::procLoadEnd");
        return;
    }
    if (!dialog_->isIdle()) return;
    if (changeScene_) SaveLoadMisc::ChangeScene(manager_);
    finished_ = true;
}

bool LoadUserDataFront::render() {
    pictures_->render();
    message_->render();
    notice_->render();
    choice_->render();
    return dialog_->render();
}
