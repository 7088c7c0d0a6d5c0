#include "game/ui/SequenceBalloonFrameTest.h"

#include "engine/graphics/CDisplayList.h"
#include "framework/input/QVInputManager.h"
#include "game/chara/SpeakerNameTable.h"
#include "game/data/TextData.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonData.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UINode.h"
#include "game/ui/UIRenderer.h"
#include "game/ui/UIText.h"
#include "game/ui/UIUtil.h"

const char* const SequenceBalloonFrameTest::kLabelNames[kChoiceCount] = {"BALLOONMODE", "NAMETAG", "FRAMETYPE",
                                                                        "STRID"};
const char* const SequenceBalloonFrameTest::kModeNames[kModeCount] = {
    "BALLOON_MODE_CHARA",       "BALLOON_MODE_CHARA_COMPELLATION", "BALLOON_MODE_BUC",
    "BALLOON_MODE_SYSTEM",      "BALLOON_MODE_CHASYS",             "BALLOON_MODE_BUCSYS",
    "BALLOON_MODE_FUC",         "BALLOON_MODE_MOTION_ONLY",        "BALLOON_MODE_SBUC",
    "BALLOON_MODE_SHOP",        "BALLOON_MODE_CENTER"};
const char* const SequenceBalloonFrameTest::kFrameTypeNames[kFrameTypeCount] = {
    "BALLOON_FRAME_TYPE_NORMAL", "BALLOON_FRAME_TYPE_COMPELLATION", "BALLOON_FRAME_TYPE_BUC",
    "BALLOON_FRAME_TYPE_SYSTEM", "BALLOON_FRAME_TYPE_SBUC",         "BALLOON_FRAME_TYPE_SHOP",
    "BALLOON_FRAME_TYPE_SLEEP_TALKING", "BALLOON_FRAME_TYPE_MSG_WIN"};

namespace {

constexpr float kBalloonFrameTestLabelX = 100.0f, kBalloonFrameTestLabelY = 100.0f,
                kBalloonFrameTestLabelStep = 70.0f;

}  // namespace

std::string SequenceBalloonFrameTest::nameTag(std::uint32_t speaker) {
    if (speaker >= std::uint32_t(kNameTagCount)) return std::string();
    const SpeakerNameRecord* record = SpeakerNameTable::get(std::int32_t(speaker));
    return record && record->key ? std::string("NAME_") + record->key : std::string();
}

SequenceBalloonFrameTest::SequenceBalloonFrameTest()
    : balloon_(std::make_unique<Balloon>()), database_(std::make_unique<UIDataBase>()) {
    balloon_->initialize(false);
    database_->initialize(true);
    for (int i = 0; i < kChoiceCount; ++i) {
        UIText* label = nullptr;
        UI_attachDebugLabel(&label, database_->getRoot(), 0);
        if (!label) continue;
        label->setText("-");
        if (UINode* holder = label->getParent())
            holder->setPosition(
                UIVec4{kBalloonFrameTestLabelX, kBalloonFrameTestLabelY + kBalloonFrameTestLabelStep * float(i), 0, 0});
        labels_.push_back(label);
    }
}

SequenceBalloonFrameTest::~SequenceBalloonFrameTest() {
    balloon_.reset();
    labels_.clear();
    if (database_) database_->unload();
    database_.reset();
}

void SequenceBalloonFrameTest::handleInputs(float dt) {
    const std::uint32_t balloonState = balloon_->getState();
    balloon_->handleInputs(dt);
    using brisal::QVInputManager;
    auto pressed = [](int button) { return QVInputManager::isButton(button, 1, nullptr, true, true, false, -1); };
    if (state_ == kStateEditing) {
        if (pressed(kShowButton)) {
            state_ = kStateShown;
            showBalloon();
        } else if (pressed(kLeaveButton)) {
            quitRequested_ = 1;
        }
    } else if (state_ == kStateShown && balloonState == Balloon::kStateIdle) {
        state_ = kStateEditing;
    }
    if (pressed(kQuitButton)) quitRequested_ = 1;
}

void SequenceBalloonFrameTest::showBalloon() {
    BalloonData record;
    record.mode = std::int32_t(choice_[kChoiceMode]);
    record.charaId = std::int32_t(choice_[kChoiceName]);
    record.frameKind = std::int32_t(choice_[kChoiceFrame]);
    record.textId = std::int32_t(choice_[kChoiceString]);
    record.flag = 0;
    record.text.clear();
    balloon_->setBalloonData(record, true);
    balloon_->setBalloonDataIndex(0, true);
}

std::string SequenceBalloonFrameTest::labelText(int choice) const {
    if (choice < 0 || choice >= kChoiceCount) return std::string();
    const std::uint32_t v = choice_[choice];
    std::string value;
    switch (choice) {
        case kChoiceMode:
            if (v < std::uint32_t(kModeCount)) value = kModeNames[v];
            break;
        case kChoiceName:
            value = nameTag(v);
            break;
        case kChoiceFrame:
            if (v < std::uint32_t(kFrameTypeCount)) value = kFrameTypeNames[v];
            break;
        default:
            value = TextData::getStr(v);
            break;
    }
    return std::string(kLabelNames[choice]) + " : \n  " + value;
}

void SequenceBalloonFrameTest::animate(float dt) {
    balloon_->animate(dt);
    database_->animate(dt);
    if (state_ == kStateEditing)
        for (std::size_t i = 0; i < labels_.size(); ++i) labels_[i]->setText(labelText(int(i)).c_str());
    if (quitRequested_) {
        // The sequence manager removes (and destroys) this sequence at the
        // start of the next frame.
        request = kRequestPop;
        next = nullptr;
    }
}

void SequenceBalloonFrameTest::render() {
    vexa::CDisplayList* list = UI_getDrawList();
    if (!list || !list->PushRenderTargets(nullptr, nullptr, 1, true, 48, 0, 1.0f, 0)) return;
    balloon_->render();
    if (state_ == kStateEditing) database_->render(false, false);
    list->PopRenderTargets(0x40000001u);
}
