// Telops: caption pictures over an event scene, either a character name
// plate or one to three caption lines, built from a table of 34 records and
// moved, faded and animated on event commands. Game mode 7 owns one telop
// and draws it above the scene.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "game/app/mode/IGameMode.h"
#include "game/event/EventExec.h"

class UIDataBase;
class UINode;

struct EventTelopRecord {
    char imageSet[64];
    std::int32_t imageNo;
    std::uint32_t namePlate;
    // Line images for the languages 3, 1, 2, 4, 5, 6, in this order.
    std::uint32_t lines[6];
};

namespace EventTelopData {
constexpr std::int32_t kCount = 34;
// The record of an id; all zero outside 0..33.
const EventTelopRecord& get(std::int32_t id);
// Line images of a record in a language (1..6); 0 for another language.
std::uint32_t getLines(const EventTelopRecord& record, std::int32_t language);
// The first image number of a telop in a language other than 3: the images
// of every language are one sequence based on language 3's.
std::int32_t getImageNo(std::int32_t id, std::int32_t language);
}  // namespace EventTelopData

// A move of up to three values over time, linear.
struct EventTelopMove {
    float start[3] = {0, 0, 0};
    float target[3] = {0, 0, 0};
    float value[3] = {0, 0, 0};
    float total = 0;
    float left = 0;
    void set(const float from[3], const float to[3], float time);
    void advance(float dt);
};

// The telop's effects: its own effect manager and the event effect player
// belong to the effects front-end, which installs them; without them a
// telop shows no sparkle.
class IEventTelopEffects {
public:
    virtual ~IEventTelopEffects() = default;
    // Plays a group of the event effect player at a layout point (scale
    // 1.0, white).
    virtual void playGroup(std::int32_t group, const float position[3]) = 0;
    // Kills every effect of a number in the telop's effect manager.
    virtual void killByNumber(std::int32_t number) = 0;
    virtual void update(float dt) {}
    virtual void render() {}
};

class EventTelop : public EventExec {
public:
    static constexpr const char* kLayoutPath = "Saves/ui_CMN/q47_telop/uil_q47_telop.xml";
    // The name plate's sparkle: its effect number and its player group.
    static constexpr std::int32_t kSparkleEffect = 3391;
    static constexpr std::int32_t kNamePlateGroup = 0;
    // Returns the previous effects.
    static IEventTelopEffects* setEffects(IEventTelopEffects* effects);
    EventTelop();
    ~EventTelop() override;

    bool isEventMacro(const EventCommand& command) override;
    bool eventMacroExecNow(const EventCommand& command, bool& done) override;
    bool eventMacroExecSet(const EventCommand& command) override;
    bool eventMacroExecWait(float dt, const EventCommand& command) override;

    void setTelop(std::int32_t id);
    void update(float dt);
    void render();
    void clear();
    void setDrawFlag(bool on) { draw_ = on; }
    bool getDrawFlag() const { return draw_; }
    void setAlphaNow(float alpha);
    void movePosition(const float from[3], const float to[3], float time);
    UINode* getTelopNode() const { return telopNode_; }
    UIDataBase* getLayout() const { return layout_.get(); }
    float getAlpha() const { return alpha_.value[0]; }
    const float* getPosition() const { return position_.value; }

private:
    void playChildren(const char* anim);
    void killSparkles();
    void setLineImage(UINode* parent, const char* path, const EventTelopRecord& record, std::int32_t number);
    bool childFadePlaying() const;

    std::unique_ptr<UIDataBase> layout_;
    UINode* templateRoot_ = nullptr;
    UINode* telopNode_ = nullptr;
    bool draw_ = true;
    EventTelopMove position_;
    EventTelopMove alpha_;
    bool positionChanged_ = true;
    bool alphaChanged_ = true;
};

class EventTelopGameMode : public GameModeBase {
public:
    static constexpr uint32_t kModeType = 7;
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);
    // The application's registry keeps the live telop modes in this list.
    static constexpr std::size_t kRegistryList = 7;
    explicit EventTelopGameMode(GameModeManager* manager);
    ~EventTelopGameMode() override;

    bool update(float dt) override;
    bool render() override;
    int32_t getRenderPriority() override { return 1000; }
    bool pushEventMacro(const EventCommand& command) override { return telop_.pushEventMacro(command); }
    bool eventMacroExecSet(float dt, const EventCommand& command) override {
        return telop_.execEventMacro(dt, command);
    }
    bool isEventMacroTarget(const EventCommand& command) override {
        return telop_.isEventMacroAccepted(command);
    }
    void updateEventMacro(float dt) override { telop_.updateEventMacro(dt); }
    // Reports false so the manager keeps offering the command to the others.
    bool eventMacroExecWait(const EventCommand& command, bool* finished) override;
    bool eventMacroQuery(const EventCommand& command, EventMacroResult* result) override;

    EventTelop& getTelop() { return telop_; }

private:
    EventTelop telop_;
};
