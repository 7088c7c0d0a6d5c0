#pragma once
// The application: the framework object of the game. Its hooks create the
// game-wide singletons in order (and delete them in reverse), load the boot
// data on the loading thread while the boot sequence runs, switch from the
// boot sequence to the title sequence once data and graphics are ready, apply
// the game-time rules to the frame time and draw the screen overlays.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/QVFramework.h"
#include "framework/core/QVSingleton.h"

namespace brisal {
class QVSequenceManager;
}
class InstallUtil;
class KeyAssignManager;
class ObjectRegistry;
class AutoSaveManager;
class SaveLoadManager;
class ScreenCapture;
class UICommonStyleMgr;
class JFontManager;
class UIDataBaseMgr;
class UIDataBasePreloader;
class UIFileSearchMgr;
class ButtonHelp;
class UIMouseCursor;
class UIMouseMenu;
class UIScreenPointer;
namespace nspSQ {
class ScriptCore;
}

class HorlApp : public brisal::QVFramework, public brisal::QVSingleton<HorlApp> {
public:
    // The game-speed rules: only the frame-time limit is in use.
    struct GameSpeed {
        bool stop = false;
        uint32_t speed = 100;
        float maxFrameTime = kGameSpeedMaxFrameTime;
    };
    // 0.066666 s: bits 0x3D88882F.
    static constexpr float kGameSpeedMaxFrameTime = 0.066666f;

    HorlApp();
    ~HorlApp() override;

    // The program's one application, built on first use.
    static HorlApp& getInstance();
    // The registered application, or null when none exists.
    static HorlApp* get() { return brisal::QVSingleton<HorlApp>::getInstance(); }

    int appInitialize() override;
    int appLoad() override;
    int appTerminate() override;
    int appPreUpdate(float seconds) override;
    int appUpdate(float seconds) override;
    int appRender(vexa::CGraphicsDevice* device) override;
    void appPreRender() override;
    void buildDrawLists();
    void renderScreen();
    // Reloads the language-dependent resources after a language change.
    void changeLanguage(int32_t language);

    // The language pack mounted into slot 3 for a language type.
    static const char* getLanguagePackPath(int32_t langType);
    // The packs mounted by the load hook, slots 0..5.
    static std::vector<std::string> getPackList(int32_t langType);
    // Mounts the packs of `langType` in their slots. A pack that is absent is
    // skipped with a line; one that is present but cannot be read is also a
    // boot failure. Returns the number of those failures.
    static int mountPacks(int32_t langType);

    brisal::QVSequenceManager* sequenceManager() const { return sequenceManager_; }
    GameSpeed* gameSpeed() const { return gameSpeed_; }
    float unscaledFrameTime() const { return unscaledFrameTime_; }
    bool isBootReady() const { return bootReady_.load(); }
    bool isCommonUiLoaded() const { return commonUiLoaded_.load(); }
    bool isTitleSwitched() const { return titleSwitched_; }
    // Set by screens that freeze the game (the event-skip menu, the battle
    // tutorial).
    void setGameTimeStopped(bool stopped) { gameTimeStopped_ = stopped; }
    bool isGameTimeStopped() const { return gameTimeStopped_; }
    void setDrawListOption(bool option) { drawListOption_ = option; }
    // Steps of the start-up whose subsystem is not in the program yet, in the
    // order they were met.
    const std::vector<std::string>& missingSteps() const { return missing_; }

    // The game-time rules applied to one frame time.
    float applyGameTime(float seconds);

private:
    void noteMissing(const char* hook, const char* step);
    bool endRequest() const { return endRequested.load() != 0; }
    void switchToTitle();
    // Hands a new now-loading icon to the framework and shows it.
    void beginNowLoading();
    void loadFinish();
    // The common style set's start-up loads, also run after a language change.
    void loadCommonStyles();
    void loadCommonOverlays();
    void loadFonts();

    float unscaledFrameTime_ = 0;
    brisal::QVSequenceManager* sequenceManager_ = nullptr;
    ObjectRegistry* objectRegistry_ = nullptr;
    InstallUtil* installUtil_ = nullptr;
    ScreenCapture* screenCapture_ = nullptr;
    UIDataBaseMgr* uiDataBaseMgr_ = nullptr;
    UIDataBasePreloader* uiPreloader_ = nullptr;
    UICommonStyleMgr* uiCommonStyleMgr_ = nullptr;
    JFontManager* jFontManager_ = nullptr;
    UIFileSearchMgr* uiFileSearchMgr_ = nullptr;
    ButtonHelp* buttonHelp_ = nullptr;
    UIScreenPointer* screenPointer_ = nullptr;
    UIMouseCursor* mouseCursor_ = nullptr;
    UIMouseMenu* mouseMenu_ = nullptr;
    nspSQ::ScriptCore* scriptCore_ = nullptr;
    std::atomic<bool> bootReady_{false};
    bool drawListOption_ = false;
    GameSpeed* gameSpeed_ = nullptr;
    KeyAssignManager* keyAssignManager_ = nullptr;
    SaveLoadManager* saveLoadManager_ = nullptr;
    AutoSaveManager* autoSaveManager_ = nullptr;
    bool gameTimeStopped_ = false;
    std::atomic<bool> commonUiLoaded_{false};
    // Set by the game thread once the boot sequence has reached its ready
    // state (or is no longer on top); the loading thread waits for it.
    std::atomic<bool> bootSequenceDone_{false};
    bool titleSwitched_ = false;
    std::vector<std::string> missing_;
};
