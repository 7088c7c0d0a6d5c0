// The screen that puts the basket away into the container at home (game
// mode 24): an optional wipe-out notice, a question, a look at the basket,
// discarding as many items as the container lacks room for, and the put-away
// with its notice.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/app/mode/IGameMode.h"
#include "game/app/mode/UtilMode.h"

class Balloon;
class BalloonSelect;
class ItemInfo;
class IpuManager;
class ItemSelectWrapper;
struct GAMEMODE_CREATE_DATA;

class ThrowContainer : public GameModeBase {
public:
    static constexpr std::uint32_t kModeType = 24;
    static constexpr std::uint32_t kQuestion = 0x400046;
    static constexpr std::uint32_t kYes = 0x400047, kNo = 0x400048, kTitle = 0x40003E;
    static constexpr std::uint32_t kNothingToStore = 0x40004A;
    static constexpr std::uint32_t kDiscardRequest = 0x40004B;
    static constexpr std::uint32_t kPutAway = 0x40004C;
    static constexpr std::uint32_t kOverflowed = 0x40004D;
    static constexpr std::uint32_t kNoticeLost = 0x40004F, kNoticeWiped = 0x40004E;
    static constexpr float kOpenDelay = 0.5f;

    ThrowContainer(GameModeManager* manager, IGameMode* owner, bool mayLeave, bool eraseOnEnd);
    ~ThrowContainer() override;
    static IGameMode* create(GameModeManager* manager, const GAMEMODE_CREATE_DATA& data);

    bool handleInputs(float dt) override;
    bool update(float dt) override;
    bool render() override;
    void initialize() override;

    // Game-mode state for screens and tests.
    std::int32_t getMode() const { return modes_ ? modes_->getCurrentMode() : -1; }
    bool isFinished() const { return finished_; }
    bool hasLeft() const { return left_; }
    std::int32_t getEntriesToStore() const { return toStore_; }
    std::int32_t getMissingRoom() const { return missing_; }
    const std::string& getMessage() const { return message_; }
    ItemSelectWrapper* getList() const { return list_.get(); }
    ItemInfo* getInfo() const { return info_.get(); }
    Balloon* getBalloon() const { return balloon_.get(); }
    BalloonSelect* getChoice() const { return choice_.get(); }

private:
    void showMessage();
    void ask();
    // 0 waiting, 1 yes, 2 no.
    std::int32_t answer(float dt);
    bool balloonClosed() const;
    void setupPutAway();
    void makeList(bool open);

    void enterNotice();
    std::int32_t updateNotice(float dt);
    void enterDelay();
    std::int32_t updateDelay(float dt);
    void enterQuestion();
    std::int32_t updateQuestion(float dt);
    void enterLook();
    std::int32_t updateLook(float dt);
    void enterDiscard();
    std::int32_t updateDiscard(float dt);
    void enterPutAway();
    std::int32_t updatePutAway(float dt);
    void enterMessage() { showMessage(); }
    std::int32_t updateMessage(float dt);
    void enterAsk() { ask(); }
    std::int32_t updateAsk(float dt);

    IGameMode* owner_;
    std::unique_ptr<UtilMode<ThrowContainer>> modes_;
    std::unique_ptr<ItemSelectWrapper> list_;
    std::unique_ptr<ItemInfo> info_;
    std::unique_ptr<Balloon> balloon_;
    std::unique_ptr<BalloonSelect> choice_;
    std::unique_ptr<IpuManager> pictures_;

public:
    IpuManager* getPictures() const { return pictures_.get(); }
    // The first drawing steps of render and the background picture.
    bool renderBackground();

private:
    std::string message_;
    std::int32_t questionLine_ = 0;
    bool mayLeave_;
    bool finished_ = false;
    bool eraseOnEnd_;
    bool left_ = false;
    bool firstFrame_ = false;
    float delay_ = 0.0f;
    std::int32_t step_ = -1;
    std::int32_t toStore_ = 0;
    std::int32_t missing_ = 0;
};
