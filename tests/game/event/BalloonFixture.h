#pragma once
// Balloons over the repository's own balloon layouts: a temporary "ROOT:"
// with the sample frame and auto-mode layouts, a style set naming their
// pictures, a headless voice output whose voices sound until a test ends
// them, a sound service that records sound effects, scripted menu keys and
// a recorded message log. A game-mode manager with a probe of the balloon
// mode type is there for the tests that need auto mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/SystemFsFixture.h"
#include "game/app/ObjectRegistry.h"
#include "game/app/mode/GameModeManager.h"
#include "game/app/mode/IGameMode.h"
#include "game/app/mode/RecordingMode.h"
#include "game/event/Balloon.h"
#include "game/event/BalloonFrame.h"
#include "game/save/AutoModeFlag.h"
#include "game/save/SystemDataOption.h"
#include "game/sound/EventSoundService.h"
#include "game/sound/SoundVoice.h"
#include "game/ui/UIAnimCtrl.h"
#include "game/ui/UIDrawFixture.h"
#include "game/ui/UIUtil.h"
#include "support/SampleData.h"

namespace balloontest {

struct LogEntry {
    std::int32_t voice, name, chara;
    std::string text;
};

inline bool& decidePressed() {
    static bool pressed = false;
    return pressed;
}
inline bool& cancelPressed() {
    static bool pressed = false;
    return pressed;
}
inline std::vector<LogEntry>& logged() {
    static std::vector<LogEntry> entries;
    return entries;
}
inline bool& guideShown() {
    static bool shown = false;
    return shown;
}

class RecordingSound : public IEventSoundService {
public:
    std::vector<std::int32_t> effects;
    std::int32_t playSE(const SERequest& r) override {
        effects.push_back(r.id);
        return r.id;
    }
    void stopSE(std::int32_t) override {}
    void playBGM(const BGMRequest&) override {}
    void stopBGM(std::int32_t, float) override {}
    void fadeBGM(std::int32_t, float, float) override {}
    void playVoice(std::int32_t id, std::int32_t) override { voices.push_back(id); }
    std::vector<std::int32_t> voices;
};

// Stands for the balloon game mode where a test only needs it to exist.
class TalkModeProbe : public GameModeBase, public BalloonTalkTarget {
public:
    explicit TalkModeProbe(GameModeManager* m) : GameModeBase(m, 2) {}
    void addCoSpeaker(std::int32_t id) override { coSpeakers.push_back(id); }
    void setFaceOverride(std::int32_t face) override { faceOverride = face; }
    void setClearCoSpeakersAfterUse(bool on) override { clearAfterUse = on; }
    std::vector<std::int32_t> coSpeakers;
    std::int32_t faceOverride = -2;
    bool clearAfterUse = true;
};

inline BalloonData record(std::int32_t mode, std::int32_t chara, const std::string& text, std::int32_t kind = 2,
                          std::int32_t voice = -1) {
    BalloonData r;
    r.mode = mode;
    r.charaId = chara;
    r.frameKind = kind;
    r.voiceId = voice;
    r.textId = BalloonData::kFileTextId;
    r.text = text;
    return r;
}

class BalloonTest : public uidraw::UIDrawTest {
protected:
    static constexpr float kDt = 0.0625f;

    void SetUp() override {
        UIDrawTest::SetUp();
        fs_ = std::make_unique<fstest::SystemFs>();
        ASSERT_NE(fs_->fs(), nullptr);
        const std::filesystem::path ui = testsupport::sampleDataRoot() / "Saves/ui_CMN";
        const std::filesystem::path to = fs_->tmp.root / "Saves/ui_CMN";
        std::filesystem::create_directories(to);
        std::filesystem::copy(ui / "uia_common.xml", to / "uia_common.xml");
        for (const char* folder : {"q47_balloon_frame", "q47_event", "simple_menu", "scroll_bar", "buc_frame",
                                   "q47_message_log", "q47_notice_window", "q47_button_help", "q47_cabinet", "q47_item_info"})
            std::filesystem::copy(ui / folder, to / folder, std::filesystem::copy_options::recursive);
        addTexture("pic.g1t", 16, 16);
        loadBalloonStyles();
        AutoModeFlag::reset();
        SystemDataOption::record().balloonAutoAdvance = 10;
        Sound::setVoiceOutput(&voices);
        EventSound::setService(&sound);
        decidePressed() = cancelPressed() = guideShown() = false;
        logged().clear();
        services_.isMenuKeyPressed = [](std::int32_t key) {
            return key == 4 ? decidePressed() : key == 5 ? cancelPressed() : false;
        };
        services_.setButtonGuideVisible = [](bool on) { guideShown() = on; };
        services_.isLogRecording = [] { return true; };
        services_.addLogEntry = [](std::int32_t v, std::int32_t n, std::int32_t c, const char* t) {
            logged().push_back({v, n, c, t});
        };
        Balloon::setServices(&services_);
    }
    void TearDown() override {
        Balloon::setServices(nullptr);
        EventSound::setService(nullptr);
        Sound::setVoiceOutput(nullptr);
        modes_.reset();
        factory_.reset();
        registry_.reset();
        AutoModeFlag::reset();
        SystemDataOption::record().balloonAutoAdvance = 10;
        fs_.reset();
        UIDrawTest::TearDown();
    }

    // The pictures and menu styles the balloon layouts name.
    void loadBalloonStyles() {
        loadStyles(
            "<root><image name=\"common_window\" texture=\"ui/pic.g1t\" uvwh=\"0,0,16,16\"/>"
            "<image name=\"default_image\" texture=\"ui/pic.g1t\" uvwh=\"0,0,8,8\"/>"
            "<menu name=\"default_menu\" item_height=\"36\" size_w=\"400\" disp_lines=\"8\"/>"
            "<menu name=\"common_menu_balloon_select\" "
            "template_xml=\"Saves/ui_CMN/simple_menu/uil_simple_menu_balloon.xml\" item_height=\"36\" "
            "size_w=\"240\" min_size_w=\"160\" disp_lines=\"1\" template_disp_lines=\"1\"/>"
            "<menu name=\"common_menu_balloon_select_translucency\" "
            "template_xml=\"Saves/ui_CMN/simple_menu/uil_simple_menu_balloon.xml\" item_height=\"36\" "
            "size_w=\"240\" min_size_w=\"160\" disp_lines=\"1\" template_disp_lines=\"1\"/>"
            "<menu name=\"common_menu_balloon_select_translucency_no_blur\" "
            "template_xml=\"Saves/ui_CMN/simple_menu/uil_simple_menu_balloon.xml\" item_height=\"36\" "
            "size_w=\"240\" min_size_w=\"160\" disp_lines=\"1\" template_disp_lines=\"1\"/>"
            "<scroll_bar name=\"default_scroll_bar\" template_xml=\"Saves/ui_CMN/scroll_bar/uil_scroll_bar.xml\"/>"
            "</root>");
    }

    // A running balloon game mode, so that auto mode follows the global flag.
    TalkModeProbe* startTalkMode() {
        registry_ = std::make_unique<ObjectRegistry>();
        factory_ = std::make_unique<RecordingFactoryScope>(std::vector<uint32_t>{16, 24});
        modes_ = std::make_unique<GameModeManager>();
        auto* probe = new TalkModeProbe(modes_.get());
        modes_->stackCondPush(0, probe);
        return probe;
    }

    // One frame as the balloon mode runs it: input, then the update.
    static void step(Balloon& b, float dt = kDt) {
        b.handleInputs(dt);
        b.animate(dt);
        b.updateEventMacro(dt);
    }
    static void press(Balloon& b) {
        decidePressed() = true;
        step(b);
        decidePressed() = false;
    }
    // Frames until the balloon waits for input (or the limit).
    static int stepUntilWaiting(Balloon& b, int limit = 200) {
        int n = 0;
        while (!b.isWaitingInput() && n < limit) {
            step(b);
            ++n;
        }
        return n;
    }
    static bool animPlaying(Balloon& b, const char* name) {
        BalloonFrame* f = b.getFrame();
        UIAnimCtrl* a = f && f->getRoot() ? UI_findAnimCtrl(f->getRoot(), name) : nullptr;
        return a && a->isPlaying();
    }

    Sound::HeadlessVoiceOutput voices;
    RecordingSound sound;

    // The temporary "ROOT:" folder, for tests that add files of their own.
    const std::filesystem::path& rootFolder() const { return fs_->tmp.root; }

private:
    std::unique_ptr<fstest::SystemFs> fs_;
    Balloon::Services services_;
    std::unique_ptr<ObjectRegistry> registry_;
    std::unique_ptr<RecordingFactoryScope> factory_;
    std::unique_ptr<GameModeManager> modes_;
};

}  // namespace balloontest
