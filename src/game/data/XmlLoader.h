// The data-table loader: the parse queue with its "parse" thread, the boot
// list of load steps, the reload list and the release of every table owner.
//
// Plugging a table owner in (see XmlLoaderSteps.cpp, which the application's
// registration runs once before the boot):
//   XmlLoader::registerStep(XmlLoader::kStepTextData, &bootLoad, &reload);
//   XmlLoader::registerRelease(XmlLoader::kReleaseTextData, &destroy);
// A boot step gets the owner's single instance (creating it on first use)
// and runs its load routine. Owners marked "queued" in the list read their
// files inside the step and hand their parse to the parse thread:
//   return XmlLoader::queueParse(this);   // runs this->parse() later
// where parse() returns bool. Their reload entry parses synchronously.
#pragma once

#include <cstdint>

namespace vexa {
class CThread;
}
namespace brisal {
class QVResourceNode;
}

class XmlLoader {
public:
    struct parseArg {
        class base {
        public:
            virtual ~base() = default;
            virtual bool parse() = 0;
            // The table the job fills, so a later step can wait for it.
            virtual const void* owner() const { return nullptr; }
        };

        // A deferred parse of one table: runs owner->parse() on the parse
        // thread.
        template <class T>
        class inherit final : public base {
        public:
            explicit inherit(T* owner) : table(owner), target(this) {}
            bool parse() override { return table->parse(); }
            const void* owner() const override { return table; }

            T* table;
            base* target;
        };
    };

    // ---- parse queue
    enum class ParseMode {
        kThread,  // a "parse" thread runs the jobs while the loading thread reads on
        kInline,  // every job runs inside pushParseJob, in order (tests, tools)
    };
    static void setParseMode(ParseMode mode);
    static ParseMode getParseMode();

    static void startParseQueue();
    // Takes ownership of the job. Without a running queue the job runs at
    // once on the caller's thread.
    static void pushParseJob(parseArg::base* job);
    template <class T>
    static bool queueParse(T* owner) {
        pushParseJob(new parseArg::inherit<T>(owner));
        return true;
    }
    // Lets the thread run every queued job, then ends it. True when every job
    // queued since the start parsed; a failure is logged when it happens.
    static bool endParseQueue();
    // Returns once no job queued for `owner` is waiting or running, so a step
    // that reads a table another step queued reads it whole. At once when
    // nothing of the owner's is queued (inline mode, reloads) and when called
    // from a parse job itself.
    static void waitForParse(const void* owner);
    static bool isParseQueueRunning();
    static std::uint32_t parseThreadMain(vexa::CThread* thread, void* argument);

    // ---- boot list and reload list
    static constexpr int kBootStepCount = 55;
    enum BootStep : int {
        kStepShaderParam = 0,
        kStepFieldShadowParam,
        kStepUnderWaterParam,
        kStepChara,
        kStepCurveData,
        kStepItem,  // queued
        kStepSystemMessage,
        kStepDelivery,
        kStepShop,  // queued
        kStepFriend,
        kStepFieldNpc,  // queued
        kStepFieldEnemy,
        kStepQuest,  // queued
        kStepBonus,
        kStepAchievement,  // queued
        kStepSystemDataList,
        kStepMapControl,
        kStepMarquee,
        kStepMix,
        kStepSkyDefault,
        kStepSkyWeather,
        kStepFieldVisualEffect,
        kStepTextData,  // queued
        kStepBattle,
        kStepParty,
        kStepEnemy,  // queued
        kStepSkill,
        kStepTobsAction,
        kStepTobsSound,
        kStepTobsEffect,
        kStepQorn,  // queued
        kStepSummary,
        kStepEmpty32,
        kStepBattleVoice,
        kStepEventShadowParam,
        kStepFieldSound,
        kStepMapMarker,
        kStepWeaponForge,  // queued
        kStepRiver,
        kStepLensFlare,
        kStepFieldMapInfo,  // queued
        kStepRainParam,
        kStepFeeding,
        kStepPhotoModeChara,
        kStepRuin,     // queued
        kStepCollect,  // queued
        kStepAlchemyTree,
        kStepReward,
        kStepMoveNpc,
        kStepNotice,
        kStepHousing,
        kStepEnlivenNpc,
        kStepReasoningMemo,
        kStepGraphicsOption,
        kStepQuickMenu,
    };
    static_assert(kStepQuickMenu + 1 == kBootStepCount);

    // Release order of the owners at program end.
    static constexpr int kReleaseCount = 56;
    enum ReleaseSlot : int {
        kReleaseFieldShadowParam = 0,
        kReleaseUnderWaterParam,
        kReleaseChara,
        kReleaseCurveData,
        kReleaseItem,
        kReleaseSystemMessage,
        kReleaseDelivery,
        kReleaseShop,
        kReleaseMapControl,
        kReleaseMarquee,
        kReleaseFriend,
        kReleaseFieldNpc,
        kReleaseFieldEnemy,
        kReleaseBonus,
        kReleaseAchievement,
        kReleaseSystemDataList,
        kReleaseMix,
        kReleaseSkyDefault,
        kReleaseSkyWeather,
        kReleaseFieldVisualEffect,
        kReleaseCharaRegistry,
        kReleaseTextData,
        kReleaseBattle,
        kReleaseParty,
        kReleaseEnemy,
        kReleaseSkill,
        kReleaseTobsAction,
        kReleaseTobsSound,
        kReleaseTobsEffect,
        kReleaseQorn,
        kReleaseSummary,
        kReleaseBattleVoice,
        kReleaseEventShadowParam,
        kReleaseQuest,
        kReleaseFieldSound,
        kReleaseProgress,
        kReleaseMapMarker,
        kReleaseWeaponForge,
        kReleaseRiver,
        kReleaseLensFlare,
        kReleaseFieldMapInfo,
        kReleaseFeeding,
        kReleasePhotoModeChara,
        kReleaseFieldCharaUtility,
        kReleaseRainParam,
        kReleaseRuin,
        kReleaseCollect,
        kReleaseAlchemyTree,
        kReleaseReward,
        kReleaseMoveNpc,
        kReleaseNotice,
        kReleaseHousing,
        kReleaseEnlivenNpc,
        kReleaseReasoningMemo,
        kReleaseGraphicsOption,
        kReleaseQuickMenu,
    };
    static_assert(kReleaseQuickMenu + 1 == kReleaseCount);

    using StepFunc = bool (*)();
    using ReleaseFunc = void (*)();

    // Installs the owner of a step. `reload` is the step's entry in the
    // reload list; null means the boot load serves both (owners that never
    // queue). A later registration replaces an earlier one.
    static void registerStep(int step, StepFunc load, StepFunc reload = nullptr);
    // Installs the release of an owner; it runs only while the owner exists
    // and must leave it absent.
    static void registerRelease(int slot, ReleaseFunc release);
    // Removes every registration (the empty step 32 stays).
    static void clearRegistry();
    // Registers every table owner of the game (XmlLoaderSteps.cpp). Safe to
    // run more than once.
    static void registerGameSteps();

    // The owner named by a boot step or release slot ("TextDataXml").
    static const char* getStepName(int step);
    static const char* getReleaseName(int slot);
    static bool isQueuedStep(int step);
    static bool hasStep(int step);

    // Mode 1 runs step 0 only; any other mode runs steps 1 to 54. Starts the
    // parse queue (the caller ends it). Stops at the first failing step.
    static bool smartLoadXml(std::uint8_t mode);
    // Runs the reload list from range[0] up to range[1], exclusive.
    static bool reloadXmlRange(void* unused, const std::int32_t* range);
    static bool reloadAllXml();
    // Reloads steps 1-26 and 27-54 on two threads at once.
    static bool reloadAllXmlWithOutShader();
    // Deletes every owner in the release order. Always true.
    static bool releaseAll();

    // The framework's quit request by default; tests install their own.
    using QuitCheck = bool (*)();
    static void setQuitCheck(QuitCheck check);
    static bool isQuitRequested();

    // ---- step 0 (ShaderParamStep.cpp)
    static constexpr int kShaderTextureSlots = 16;
    // Builds the shaders and binds the character shading textures: the
    // parameter textures of "Saves/shader/chara_shader_param.xml" by name,
    // then the outline, ramp and hair highlight textures by sampler slot.
    // Runs once per program run; later calls return true at once.
    static bool loadShaderParam();
    // The texture node held in a slot of step 0, or null.
    static brisal::QVResourceNode* getShaderParamTexture(int slot);
    // Tests: forgets that step 0 ran and releases its texture slots.
    static void resetShaderParamForTest();
    // Releases the textures of boot step 0 (the step runs again on the next
    // boot); releaseAll does it first.
    static void releaseShaderParam();
};
