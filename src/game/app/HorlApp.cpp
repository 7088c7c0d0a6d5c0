#include "game/app/HorlApp.h"

#include "engine/core/DebugPrint.h"
#include "framework/core/ProcessEntry.h"
#include "framework/core/QVNowLoading.h"
#include "game/ui/GameModeTitleCards.h"
#include "game/ui/NowLoadingIcon.h"
#include "framework/core/QVSequence.h"
#include "framework/core/QVTask.h"
#include "framework/effect/QVSharedRenderTargets.h"
#include "framework/file/QVFileManager.h"
#include "framework/input/QVInputManager.h"
#include "framework/multilang/MLSetting.h"
#include "game/app/InstallUtil.h"
#include "game/app/ObjectRegistry.h"
#include "game/app/ProgramMacroGameModes.h"
#include "game/app/ScreenCapture.h"
#include "game/app/mode/GameModeSaveLoad.h"
#include "game/app/mode/SmallGameModes.h"
#include "game/app/mode/GameModeBattle.h"
#include "game/event/EventExecGameModeBase.h"
#include "game/event/BalloonBucMode.h"
#include "game/event/BalloonSelectMode.h"
#include "game/app/Sequences.h"
#include "game/data/FileManagerReader.h"
#include "game/data/XmlLoader.h"
#include "game/event/EventCheck.h"
#include "game/event/EventProcessData.h"
#include "game/event/EventPresentationLinks.h"
#include "game/input/KeyAssignManager.h"
#include "game/save/SaveDataBackend.h"
#include "game/save/AutoSaveManager.h"
#include "game/save/ClearSaveGameMode.h"
#include "game/save/SaveLoadManager.h"
#include "game/save/UserDataManager.h"
#include "game/script/ScriptCore.h"
#include "game/store/StoreClient.h"
#include "game/ui/JFontManager.h"
#include "game/ui/UICommonStyleMgr.h"
#include "game/ui/ButtonHelp.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIMouseCursor.h"
#include "game/ui/UIMouseMenu.h"
#include "game/ui/UIScreenPointer.h"
#include "game/ui/UIDataBasePreloader.h"
#include "game/ui/UIFileSearchMgr.h"
#include "game/ui/UIStyle.h"
#include "platform/DebugOutput.h"
#include "platform/Sleep.h"

namespace {

// The capture texture's size when the device gives none.
constexpr uint32_t kDefaultScreenWidth = 1920;
constexpr uint32_t kDefaultScreenHeight = 1080;

const char* const kBasePacks[3] = {"ROOT:/Data/PACK00_01.PAK", "ROOT:/Data/PACK00_02.PAK",
                                   "ROOT:/Data/PACK00_03.PAK"};
const char* const kTailPacks[2] = {"ROOT:/Data/PACK01.PAK", "ROOT:/Data/PACK02.PAK"};

}  // namespace

HorlApp::HorlApp() { registerStoreClient(); }

HorlApp::~HorlApp() = default;

HorlApp& HorlApp::getInstance() {
    static HorlApp app;
    return app;
}

const char* HorlApp::getLanguagePackPath(int32_t langType) {
    return brisal::QVFileManager::getLanguagePackPath(langType);
}

std::vector<std::string> HorlApp::getPackList(int32_t langType) {
    std::vector<std::string> packs(kBasePacks, kBasePacks + 3);
    packs.emplace_back(getLanguagePackPath(langType));
    packs.insert(packs.end(), kTailPacks, kTailPacks + 2);
    return packs;
}

int HorlApp::mountPacks(int32_t langType) {
    const std::vector<std::string> packs = getPackList(langType);
    int failures = 0;
    for (size_t slot = 0; slot < packs.size(); ++slot) {
        const char* path = packs[slot].c_str();
        if (brisal::QVFileManager::mountPackFile(int(slot), path) > 0) continue;
        vexa::DebugPrint("HorlApp::load: pack %s not mounted\n", path);
        // The sample data has no packs; only a pack that is there and cannot
        // be read means the boot went wrong.
        if (brisal::QVFileManager::isExistFile(path)) {
            brisal::noteBootFailure(("pack " + packs[slot]).c_str());
            ++failures;
        }
    }
    return failures;
}

void HorlApp::noteMissing(const char* hook, const char* step) {
    vexa::DebugPrint("HorlApp::%s: %s not available yet, skipped\n", hook, step);
    missing_.push_back(std::string(hook) + ": " + step);
}

int HorlApp::appInitialize() {
    brisal::beginBootPhase();
    objectRegistry_ = new ObjectRegistry;
    noteMissing("init", "carried-over item records, field data, character creator, model instances");
    UserDataManager::setupStorage();
    installUtil_ = new InstallUtil;
    jFontManager_ = new JFontManager;
    for (int lang = 1; lang < MLSetting::kLangCount; ++lang)
        JFontManager::setTableSet(lang, JFont_generatedTables(lang));
    uiDataBaseMgr_ = new UIDataBaseMgr;
    uiPreloader_ = new UIDataBasePreloader;
    uiCommonStyleMgr_ = new UICommonStyleMgr;
    uiFileSearchMgr_ = new UIFileSearchMgr;
    scriptCore_ = new nspSQ::ScriptCore;
    scriptCore_->initialize();
    installProgramMacroManagers();
    buttonHelp_ = new ButtonHelp;
    GameModeBattle::registerMode();
    EventGameModes::registerModes();
    BalloonSelectMode::registerMode();
    BalloonBucMode::registerMode();
    EventPresentationLinks::install();
    TitleCardModes::registerModes();
    SmallGameModes::registerModes();
    GameModeSaveLoad::registerMode();
    ClearSaveGameMode::registerMode();
    autoSaveManager_ = new AutoSaveManager;
    autoSaveManager_->Initialize();
    saveLoadManager_ = new SaveLoadManager;
    screenCapture_ = new ScreenCapture(kDefaultScreenWidth, kDefaultScreenHeight);
    // The UI's alpha masks and blurs draw into these; without them those
    // nodes draw plainly.
    if (!brisal::QVSharedRenderTargets::create(brisal::QVFramework::getDevice(), kDefaultScreenWidth,
                                               kDefaultScreenHeight))
        vexa::DebugPrint("HorlApp::init: shared UI render targets not made\n");
    gameSpeed_ = new GameSpeed;
    sequenceManager_ = new brisal::QVSequenceManager;
    sequenceManager_->pushSequence(new SequenceBoot);
    screenPointer_ = new UIScreenPointer;
    mouseCursor_ = new UIMouseCursor;
    mouseMenu_ = new UIMouseMenu;
    keyAssignManager_ = new KeyAssignManager;
    noteMissing("init", "item selection sort memory");
    startNowLoading(new brisal::QVNowLoading);
    return 0;
}

int HorlApp::appLoad() {
    platform::debugOutput("Loading Start\n");
    brisal::QVFileManager::initializeMountPoints();
    // Save entries live in the folder mounted as "SAVEDATA:" ("<entry>/data.dat").
    PlatformSteam::SaveData::setSaveFolder(brisal::QVFileManager::getMountPoint("SAVEDATA:"));
    noteMissing("load", "store language (language type 0 used)");
    const int32_t langType = 0;
    mountPacks(langType);
    noteMissing("load", "sound system");
    // The game thread reads the assignment only after loading has finished.
    if (keyAssignManager_) keyAssignManager_->loadKeyAssign();
    if (installUtil_) installUtil_->initializeFirst();
    if (endRequest()) return 0;
    if (installUtil_) installUtil_->initializeSecond();
    if (endRequest()) return 0;
    noteMissing("load", "clustered shading");
    if (endRequest()) return 0;
    noteMissing("load", "achievement count");
    static FileIO::FileManagerReader fileReader;
    FileIO::setReader(&fileReader);
    XmlLoader::registerGameSteps();
    if (!XmlLoader::smartLoadXml(1)) {
        vexa::DebugPrint("HorlApp::load: data tables (first phase) failed\n");
        brisal::noteBootFailure("data tables (first phase)");
    }
    if (endRequest()) return 0;
    loadFonts();
    if (endRequest()) return 0;
    loadCommonStyles();
    if (uiPreloader_ && !uiPreloader_->preload(UIDataBasePreloader::kFieldLayout))
        vexa::DebugPrint("HorlApp::load: %s not preloaded\n", UIDataBasePreloader::kFieldLayout);
    commonUiLoaded_.store(true);
    bootReady_.store(true);
    noteMissing("load", "effect pack list, post-effect pack, physics defaults");
    if (endRequest()) return 0;
    if (!XmlLoader::smartLoadXml(0)) {
        vexa::DebugPrint("HorlApp::load: data tables (second phase) failed\n");
        brisal::noteBootFailure("data tables (second phase)");
    }
    if (!XmlLoader::endParseQueue()) {
        vexa::DebugPrint("HorlApp::load: data-table parse jobs failed\n");
        brisal::noteBootFailure("data-table parse jobs");
    }
    // The blocks' new-game state needs the tables just loaded.
    UserDataManager::initialize(true);
    if (endRequest()) return 0;
    noteMissing("load", "pad sound effects, system-data defaults, common textures");
    if (!endRequest()) noteMissing("load", "NPC move data, motion sounds, character data");

    // The title switch needs the graphics; wait for the boot sequence. The
    // game thread reports it: the sequence stack is its own, and it deletes
    // the boot sequence at the title switch.
    while (!bootSequenceDone_.load()) {
        if (endRequest()) {
            loadFinish();
            return 0;
        }
        platform::sleepMs(1);
    }
    if (!endRequest()) noteMissing("load", "camera shake");
    if (!endRequest()) {
        // Missing tables leave empty ones: no event starts by itself and no
        // event carries process words.
        EventCheck::createTables();
        EventCheck::loadTables();
        EventProcessData::create();
        EventProcessData::load();
    }
    if (!endRequest() && scriptCore_) scriptCore_->bootScripts();
    if (!endRequest()) noteMissing("load", "party records, achievements, quest board");
    if (!endRequest()) noteMissing("load", "DLCBgm");
    loadFinish();
    return 0;
}

void HorlApp::loadFonts() {
    if (!jFontManager_) return;
    jFontManager_->createFonts();
    // The glyph tables of the language come with its generated font pages.
    if (JFontManager::findFontData(0))
        jFontManager_->reloadFonts();
    else
        noteMissing("load", "font tables");
}

// The screen pointer, mouse cursor, mouse menu and button help load their
// own small layouts once the load hook has put the common styles in.
void HorlApp::loadCommonOverlays() {
    if (screenPointer_) screenPointer_->initialize();
    if (mouseCursor_) mouseCursor_->initialize();
    if (mouseMenu_) mouseMenu_->initialize();
    if (buttonHelp_) buttonHelp_->reload();
    if (autoSaveManager_) autoSaveManager_->setIcon(AutoSaveManager::createLayoutIcon());
}

void HorlApp::loadCommonStyles() {
    if (uiCommonStyleMgr_) uiCommonStyleMgr_->loadAll();
}

// Always run at the end of the load hook, also when it leaves early.
void HorlApp::loadFinish() { noteMissing("load", "platform feature objects, fixed characters"); }

int HorlApp::appTerminate() {
    // The task manager's end has deleted the sequence manager and with it the
    // sequences and their game-mode managers.
    sequenceManager_ = nullptr;
    EventPresentationLinks::uninstall();
    delete screenCapture_;
    screenCapture_ = nullptr;
    brisal::QVSharedRenderTargets::release();
    delete gameSpeed_;
    gameSpeed_ = nullptr;
    delete keyAssignManager_;
    keyAssignManager_ = nullptr;
    delete saveLoadManager_;
    saveLoadManager_ = nullptr;
    delete autoSaveManager_;
    autoSaveManager_ = nullptr;
    delete scriptCore_;
    scriptCore_ = nullptr;
    delete mouseMenu_;
    mouseMenu_ = nullptr;
    delete mouseCursor_;
    mouseCursor_ = nullptr;
    delete screenPointer_;
    screenPointer_ = nullptr;
    delete buttonHelp_;
    buttonHelp_ = nullptr;
    delete uiFileSearchMgr_;
    uiFileSearchMgr_ = nullptr;
    delete uiCommonStyleMgr_;
    uiCommonStyleMgr_ = nullptr;
    delete uiPreloader_;
    uiPreloader_ = nullptr;
    delete uiDataBaseMgr_;
    uiDataBaseMgr_ = nullptr;
    delete jFontManager_;
    jFontManager_ = nullptr;
    for (int lang = 1; lang < MLSetting::kLangCount; ++lang) JFontManager::setTableSet(lang, nullptr);
    delete installUtil_;
    installUtil_ = nullptr;
    XmlLoader::releaseAll();
    EventCheck::destroyTables();
    EventProcessData::destroy();
    UserDataManager::releaseStorage();
    delete objectRegistry_;
    objectRegistry_ = nullptr;
    return 0;
}

int HorlApp::appPreUpdate(float) {
    // Prompt labels live for one frame: the screens file them again.
    brisal::QVInputManager::clearBtnStr();
    if (gameSpeed_ && !gameSpeed_->stop) {
        gameSpeed_->speed = 100;
        gameSpeed_->maxFrameTime = kGameSpeedMaxFrameTime;
    }
    return 0;
}

float HorlApp::applyGameTime(float seconds) {
    if (gameTimeStopped_) {
        unscaledFrameTime_ = seconds;
        seconds = 0;
    }
    if (gameSpeed_ && !gameSpeed_->stop) {
        if (gameSpeed_->maxFrameTime >= 0 && seconds > gameSpeed_->maxFrameTime)
            seconds = gameSpeed_->maxFrameTime;
        if (gameSpeed_->speed != 100) seconds = seconds * float(gameSpeed_->speed) / 100.0f;
    }
    if (!gameTimeStopped_) unscaledFrameTime_ = seconds;
    return seconds;
}

void HorlApp::switchToTitle() {
    if (titleSwitched_ || !sequenceManager_) return;
    auto* boot = dynamic_cast<SequenceBoot*>(sequenceManager_->top());
    const bool bootDone = !boot || boot->getBootState() == SequenceBoot::kReady;
    if (bootDone) bootSequenceDone_.store(true);
    if (!boot || !bootDone || !bootReady_.load()) return;
    titleSwitched_ = true;
    brisal::endBootPhase();
    sequenceManager_->popSequence();
    beginNowLoading();
    while (!loaded.load()) {
        if (endRequest()) return;
        platform::sleepMs(1);
    }
    // Their layouts are registered with the database manager, whose frame
    // passes run on this thread: they are loaded here, not on the loader.
    loadCommonOverlays();
    sequenceManager_->pushSequence(new SequenceTitle);
    vexa::DebugPrint("HorlApp: title sequence active\n");
}

int HorlApp::appUpdate(float seconds) {
    seconds = applyGameTime(seconds);
    switchToTitle();
    if (mouseCursor_) mouseCursor_->update(seconds);
    if (!endRequest()) brisal::QVTaskManager::runUpdatePhase(seconds);
    if (mouseMenu_) mouseMenu_->update(seconds);
    if (screenPointer_) screenPointer_->update(seconds);
    // The guide line reads the labels the screens asked for this frame; it
    // keeps animating while the game is paused.
    if (buttonHelp_) buttonHelp_->update(gameTimeStopped_ ? unscaledFrameTime_ : seconds);
    if (uiDataBaseMgr_) {
        uiDataBaseMgr_->updateTransformsAll(false);
        uiDataBaseMgr_->update();
    }
    return 0;
}

void HorlApp::buildDrawLists() {}

void HorlApp::renderScreen() {
    // The layouts drawn in the last frame stay listed until this frame's draw
    // begins: the mouse cursor looks for the layouts on screen in between.
    if (uiDataBaseMgr_) uiDataBaseMgr_->clearDrawn();
    if (screenCapture_) screenCapture_->render();
    if (buttonHelp_) buttonHelp_->clearDrawn();
    brisal::QVTaskManager::runDrawPhase();
    if (buttonHelp_) buttonHelp_->render();
    // The overlay: pointer and mouse menu over the screens, the cursor last.
    if (screenPointer_) {
        screenPointer_->render();
        screenPointer_->requestDraw();
    }
    if (mouseMenu_) mouseMenu_->render();
    if (mouseCursor_) mouseCursor_->render();
}

int HorlApp::appRender(vexa::CGraphicsDevice*) {
    renderScreen();
    return 0;
}

void HorlApp::appPreRender() { buildDrawLists(); }

void HorlApp::changeLanguage(int32_t) {
    loadFonts();
    if (uiCommonStyleMgr_) {
        uiCommonStyleMgr_->getStyleMgr()->clear();
        loadCommonStyles();
    }
    // The saving icon is loaded again for the new language's layout.
    if (autoSaveManager_ && !autoSaveManager_->IsActive()) {
        delete autoSaveManager_;
        autoSaveManager_ = new AutoSaveManager;
        autoSaveManager_->Initialize(AutoSaveManager::createLayoutIcon());
    }
    // The pointer is made again for the new language's layout.
    delete screenPointer_;
    screenPointer_ = new UIScreenPointer;
    screenPointer_->initialize();
    if (buttonHelp_) buttonHelp_->reload();
    beginNowLoading();
}

void HorlApp::beginNowLoading() {
    // A fresh icon for every loading phase; its first showing draws the
    // layout alone over black.
    auto* icon = new NowLoadingIcon;
    icon->setPictureSuppressed(1);
    startNowLoading(icon);
}
