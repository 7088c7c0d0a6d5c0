// The balloon frame developer screen over the repository's balloon layouts:
// its labels, the speaker name tags, showing the balloon with the four
// choices and going back to editing when it closes, leaving the screen, and
// what it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>
#include <string>

#include "engine/graphics/CDisplayList.h"
#include "engine/graphics/CTexture.h"
#include "engine/graphics/DisplayListOpcode.h"
#include "framework/core/QVSequence.h"
#include "framework/input/QVInputManager.h"
#include "game/chara/SpeakerNameTable.h"
#include "game/event/BalloonFixture.h"
#include "game/ui/JText.h"
#include "game/ui/JTextFixture.h"
#include "game/ui/SequenceBalloonFrameTest.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIText.h"

namespace {

using brisal::QVInputManager;
using Screen = SequenceBalloonFrameTest;

class BalloonFrameTestScreen : public balloontest::BalloonTest {
protected:
    void SetUp() override {
        BalloonTest::SetUp();
        QVInputManager::initialize();
        // With the circle deciding, logical 17 is button 2 and 18 button 1.
        QVInputManager::setCircleDecide(true);
    }
    void TearDown() override {
        QVInputManager::clearForceButtons();
        QVInputManager::terminate();
        BalloonTest::TearDown();
    }
    static void frame(Screen& s) {
        s.handleInputs(kDt);
        s.animate(kDt);
    }
    // One frame with a logical button pressed.
    static void pressButton(Screen& s, int logical) {
        QVInputManager::setForceButton(QVInputManager::convertDecideCancel(logical), true);
        frame(s);
        QVInputManager::clearForceButtons();
    }
    static std::string label(Screen& s, int i) { return s.getLabels()[std::size_t(i)]->getJText()->getText(); }

    jtext::FontScope fonts;
};

TEST_F(BalloonFrameTestScreen, LabelsPrintTheFourChoices) {
    Screen s;
    ASSERT_EQ(s.getLabels().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(label(s, i), "-");
        const UINode* holder = s.getLabels()[std::size_t(i)]->getParent();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->getPosition(), (UIVec4{100.0f, 100.0f + 70.0f * float(i), 0, 0}));
        EXPECT_FLOAT_EQ(s.getLabels()[std::size_t(i)]->getJText()->getFontSize(), 26.0f);
    }
    frame(s);
    EXPECT_EQ(label(s, 0), "BALLOONMODE : \n  BALLOON_MODE_CHARA");
    EXPECT_EQ(label(s, 1), "NAMETAG : \n  NAME_SYSTEM");
    EXPECT_EQ(label(s, 2), "FRAMETYPE : \n  BALLOON_FRAME_TYPE_NORMAL");
    // A string id without text: the label, the separator and nothing.
    EXPECT_EQ(label(s, 3), "STRID : \n  ");
    // Choices beyond their tables show an empty value.
    s.setChoice(Screen::kChoiceMode, 10);
    s.setChoice(Screen::kChoiceFrame, 8);
    s.setChoice(Screen::kChoiceName, 40);
    frame(s);
    EXPECT_EQ(label(s, 0), "BALLOONMODE : \n  BALLOON_MODE_CENTER");
    EXPECT_EQ(label(s, 1), "NAMETAG : \n  ");
    EXPECT_EQ(label(s, 2), "FRAMETYPE : \n  ");
}

TEST_F(BalloonFrameTestScreen, SpeakerNameTagsFollowTheSpeakerIds) {
    const struct {
        std::uint32_t speaker;
        const char* tag;
    } fixed[] = {{0, "NAME_SYSTEM"},     {1, "NAME_NAZO"},     {2, "NAME_MINNNA"},   {20, "NAME_EVENT_01"},
                 {26, "NAME_EVENT_07"}, {34, "NAME_EVENT_08"}, {39, "NAME_EVENT_13"}, {40, ""}};
    for (const auto& c : fixed) EXPECT_EQ(Screen::nameTag(c.speaker), c.tag) << c.speaker;
    // The 24 named characters: one tag each, none an event tag.
    std::set<std::string> characters;
    for (std::uint32_t id = 3; id < 34; ++id) {
        if (id >= 20 && id <= 26) continue;
        const std::string tag = Screen::nameTag(id);
        EXPECT_EQ(tag.rfind("NAME_", 0), 0u) << id;
        EXPECT_EQ(tag.find("EVENT"), std::string::npos) << id;
        characters.insert(tag);
    }
    EXPECT_EQ(characters.size(), 24u);
    // The keys live in the one speaker list; records beyond 39 have none.
    EXPECT_STREQ(SpeakerNameTable::get(0)->key, "SYSTEM");
    EXPECT_EQ(SpeakerNameTable::get(40)->key, nullptr);
    EXPECT_EQ(SpeakerNameTable::get(325)->key, nullptr);
}

TEST_F(BalloonFrameTestScreen, TheShowButtonOpensTheBalloonUntilItClosesItself) {
    Screen s;
    s.setChoice(Screen::kChoiceMode, 3);
    s.setChoice(Screen::kChoiceName, 5);
    s.setChoice(Screen::kChoiceFrame, 3);
    frame(s);
    pressButton(s, Screen::kShowButton);
    ASSERT_EQ(s.getState(), std::uint32_t(Screen::kStateShown));
    Balloon* b = s.getBalloon();
    ASSERT_EQ(b->getBalloonDataCount(), 1);
    const BalloonData* r = b->getBalloonData(0);
    EXPECT_EQ(r->mode, 3);
    EXPECT_EQ(r->charaId, 5);
    EXPECT_EQ(r->frameKind, 3);
    EXPECT_EQ(r->textId, 0x10001);
    EXPECT_EQ(r->voiceId, -1);
    EXPECT_EQ(r->nameId, -1);
    EXPECT_TRUE(r->text.empty());
    EXPECT_NE(b->getState(), std::uint32_t(Balloon::kStateIdle));

    // The labels keep their last text while the balloon is up; the show
    // button does nothing more; the leave button is ignored.
    frame(s);
    s.setChoice(Screen::kChoiceMode, 4);
    pressButton(s, Screen::kShowButton);
    EXPECT_EQ(b->getBalloonData(0)->mode, 3);
    EXPECT_EQ(label(s, 0), "BALLOONMODE : \n  BALLOON_MODE_SYSTEM");
    pressButton(s, Screen::kLeaveButton);
    EXPECT_FALSE(s.isQuitRequested());

    int frames = 0;
    while (!b->isWaitingInput() && frames++ < 200) frame(s);
    ASSERT_TRUE(b->isWaitingInput());
    balloontest::decidePressed() = true;
    frame(s);
    balloontest::decidePressed() = false;
    frames = 0;
    while (s.getState() != Screen::kStateEditing && frames++ < 200) frame(s);
    EXPECT_EQ(s.getState(), std::uint32_t(Screen::kStateEditing));
    EXPECT_EQ(b->getState(), std::uint32_t(Balloon::kStateIdle));
    frame(s);
    EXPECT_EQ(label(s, 0), "BALLOONMODE : \n  BALLOON_MODE_CHASYS");
}

TEST_F(BalloonFrameTestScreen, LeavingEndsTheSequenceOnTheNextFrame) {
    // The leave button while editing, through the sequence manager's hooks.
    brisal::QVSequenceManager manager;
    auto* screen = new Screen;
    manager.pushSequence(screen);
    QVInputManager::setForceButton(QVInputManager::convertDecideCancel(Screen::kLeaveButton), true);
    manager.update(nullptr, kDt);
    QVInputManager::clearForceButtons();
    ASSERT_EQ(manager.size(), 1u);
    EXPECT_TRUE(screen->isQuitRequested());
    EXPECT_EQ(screen->request, brisal::QVSequenceBase::kRequestPop);
    manager.update(nullptr, kDt);
    EXPECT_EQ(manager.size(), 0u);

    // Button 9 leaves in either state.
    Screen s;
    pressButton(s, Screen::kShowButton);
    ASSERT_EQ(s.getState(), std::uint32_t(Screen::kStateShown));
    pressButton(s, Screen::kQuitButton);
    EXPECT_TRUE(s.isQuitRequested());
}

TEST_F(BalloonFrameTestScreen, DrawsInsideItsOwnTargetLevelWithTheLabelsOnlyWhileEditing) {
    vexa::CTexture* screen = device_->CreateRenderTexture(64, 36, 1, 1, 0, false);
    vexa::CRenderSurface* color = screen->Surface(0);
    ASSERT_TRUE(dl_->PushColorTargets(&color, 1, true, 0, 0));
    Screen s;
    frame(s);
    using Op = vexa::DisplayListOpcode;
    auto labelsDrawn = [&] {
        std::vector<UIDataBase*> drawn;
        mgr_->getDrawnList(drawn);
        mgr_->clearDrawn();
        return std::find(drawn.begin(), drawn.end(), s.getDataBase()) != drawn.end();
    };
    mgr_->clearDrawn();
    const auto editing = recordedBy([&] { s.render(); });
    ASSERT_GE(editing.size(), 2u);
    EXPECT_EQ(editing.front().opcode, std::uint32_t(Op::PushRenderTargets));
    // One colour slot, the whole viewport, clear flags 48.
    EXPECT_EQ(editing.front().payload.at(0) & 0xFFFFFFu, 1u | 1u << 8 | 48u << 16);
    EXPECT_EQ(editing.back().opcode, std::uint32_t(Op::PopRenderTargets));
    EXPECT_TRUE(labelsDrawn());

    pressButton(s, Screen::kShowButton);
    s.render();
    EXPECT_FALSE(labelsDrawn());

    // Without a target level to keep, nothing is drawn.
    dl_->PopRenderTargets(0);
    EXPECT_TRUE(recordedBy([&] { s.render(); }).empty());
    dl_->Present();
    screen->Release();
}

}  // namespace
