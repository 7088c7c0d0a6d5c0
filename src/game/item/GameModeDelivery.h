// The delivery screen (game mode 18): the items a delivery request asks for
// are listed from the container and the key-item box, the player selects
// the asked number, confirms with a yes/no choice, and the request's
// follow-up event starts. Request 23 plants a seed in a garden plot.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/app/mode/IGameMode.h"
#include "game/app/mode/UtilMode.h"

class Balloon;
class BalloonSelect;
class ItemBoxUnit;
class CaptionGp;
class IpuManager;
class ItemInfo;
class ItemSelectWrapper;
struct GAMEMODE_CREATE_DATA;

class GameModeDelivery : public GameModeBase {
public:
    static constexpr std::uint32_t kModeType = 18;
    static constexpr std::uint32_t kSeedRequest = 23;
    static constexpr std::int32_t kNoEventFrom = 2079;
    static constexpr std::int32_t kMessageNothing = 6, kMessageNoSeed = 1055, kMessageConfirm = 1016;
    static constexpr std::uint32_t kYes = 0x400047, kNo = 0x400048, kTitle = 0x40003E;

    // What the delivery asks of the field and the garden; each may be unset.
    struct Services {
        // The registered field world starts an event; false without one.
        bool (*startFieldEvent)(std::int32_t eventNo) = nullptr;
        // Plants the seed item in a plot of the hideout garden.
        void (*plantSeed)(std::uint32_t plot, std::int32_t itemTag) = nullptr;
        // 0..2 for the confirmation message; 0 when unset.
        std::int32_t (*randomConfirm)() = nullptr;
    };
    static void setServices(const Services* services);

    struct Request {
        std::int32_t item = -1;
        std::int32_t category = -1;
        std::int32_t count = -1;
        std::int32_t qualityMin = 999999;
        std::int32_t qualityMax = -1;
        std::int32_t event = -1;
    };

    GameModeDelivery(GameModeManager* manager, IGameMode* owner, std::uint32_t requestIndex, std::uint32_t plot);
    ~GameModeDelivery() override;
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);

    bool handleInputs(float dt) override;
    bool update(float dt) override;
    bool render() override;
    void initialize() override;

    // The units the request accepts, from the key-item box and the container.
    void listupSiftItemBoxUnit(std::vector<ItemBoxUnit>& out) const;

    const Request& getRequest() const { return request_; }
    std::int32_t getMode() const { return modes_.getCurrentMode(); }
    bool isDelivered() const { return delivered_; }
    bool isFinished() const { return finished_; }
    std::int32_t getMessageShown() const { return messageShown_; }
    ItemSelectWrapper* getList() const { return list_.get(); }
    Balloon* getBalloon() const { return balloon_.get(); }
    BalloonSelect* getChoice() const { return choice_.get(); }
    CaptionGp* getCaption() const { return caption_.get(); }
    IpuManager* getPictures() const { return pictures_.get(); }
    static constexpr std::uint32_t kSeedCaption = 0x6200A0;
    static constexpr std::int32_t kPictureOrder = 34;

private:
    void showSystemMessage(std::int32_t n);
    void enterSelect();
    std::int32_t updateSelect(float dt);
    std::int32_t updateWait(float dt);
    void enterNothing();
    std::int32_t updateNothing(float dt);
    std::int32_t updateDelivered(float dt);
    void enterConfirm();
    std::int32_t updateConfirm(float dt);
    void enterExit();
    std::int32_t updateExit(float dt);

    UtilMode<GameModeDelivery> modes_;
    IGameMode* owner_;
    std::unique_ptr<ItemSelectWrapper> list_;
    std::unique_ptr<ItemInfo> info_;
    std::unique_ptr<Balloon> balloon_;
    std::unique_ptr<BalloonSelect> choice_;
    std::unique_ptr<CaptionGp> caption_;
    std::unique_ptr<IpuManager> pictures_;
    bool delivered_ = false;
    bool finished_ = false;
    bool popped_ = false;
    std::uint32_t requestIndex_;
    Request request_;
    std::uint32_t plot_;
    std::int32_t messageShown_ = -1;
};
