// A developer screen: one speech balloon with a chosen balloon mode, speaker
// name tag, frame type and string id, and four labels printing the choices.
// One button opens the balloon, another leaves the screen. Nothing in the
// game pushes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/app/Sequences.h"

class Balloon;
class UIDataBase;
class UIText;

class SequenceBalloonFrameTest : public SequenceGameMode {
public:
    enum State : std::uint32_t { kStateEditing = 0, kStateShown = 1 };
    enum Choice : int { kChoiceMode = 0, kChoiceName = 1, kChoiceFrame = 2, kChoiceString = 3, kChoiceCount = 4 };
    static constexpr int kShowButton = 17, kLeaveButton = 18, kQuitButton = 9;
    static constexpr int kModeCount = 11, kNameTagCount = 40, kFrameTypeCount = 8;
    static const char* const kLabelNames[kChoiceCount];
    static const char* const kModeNames[kModeCount];
    static const char* const kFrameTypeNames[kFrameTypeCount];
    // "NAME_" and the speaker key of a speaker id 0..39; empty outside.
    static std::string nameTag(std::uint32_t speaker);

    SequenceBalloonFrameTest();
    ~SequenceBalloonFrameTest() override;

    // The sequence hooks: input, update and draw.
    void earlyUpdate(float dt) override { handleInputs(dt); }
    void update(float dt) override { animate(dt); }
    void draw() override { render(); }

    void handleInputs(float dt = 0.0f);
    void animate(float dt);
    void render();

    // The label text of a choice as the screen prints it.
    std::string labelText(int choice) const;

    std::uint32_t getState() const { return state_; }
    bool isQuitRequested() const { return quitRequested_ != 0; }
    std::uint32_t getChoice(int choice) const { return choice_[choice]; }
    // The four values start as 0, 0, 0 and 0x10001; a developer changes
    // them here.
    void setChoice(int choice, std::uint32_t value) { choice_[choice] = value; }
    Balloon* getBalloon() const { return balloon_.get(); }
    UIDataBase* getDataBase() const { return database_.get(); }
    const std::vector<UIText*>& getLabels() const { return labels_; }

private:
    void showBalloon();

    std::unique_ptr<Balloon> balloon_;
    std::uint32_t state_ = kStateEditing;
    std::uint8_t quitRequested_ = 0;
    std::uint32_t choice_[kChoiceCount] = {0, 0, 0, 0x10001};
    std::unique_ptr<UIDataBase> database_;
    std::vector<UIText*> labels_;
};
