// The help requests that party characters raise when a help reaction rule
// fires: one request per front-line position, the newest replacing the
// older one. Nothing acts on them yet; they wait in their slots.
#pragma once

#include <cstdint>
#include <memory>

class BtlChara;
class GameModeBattle;

class BtlHelpMgr {
public:
    struct Request {
        BtlChara* chara = nullptr;
        std::uint32_t helpKind = 0;
        std::uint32_t reactKind = 0;
        std::uint32_t reactId = 0;
        std::uint32_t actionArg = 0;
        std::uint32_t targetIndex = 0;
        BtlChara* found = nullptr;
        std::uint8_t done = 0;
    };
    static constexpr std::int32_t kSlotCount = 3;

    explicit BtlHelpMgr(GameModeBattle* battle) : battle_(battle) {}
    virtual ~BtlHelpMgr();
    BtlHelpMgr(const BtlHelpMgr&) = delete;
    BtlHelpMgr& operator=(const BtlHelpMgr&) = delete;

    // Stored in the slot of the character's front-line position (0..2); a
    // character elsewhere adds nothing.
    void addHelpRequest(BtlChara* chara, std::uint32_t helpKind, std::uint32_t reactKind, std::uint32_t reactId,
                        std::uint32_t actionArg, std::uint32_t targetIndex, BtlChara* found);
    const Request* getRequest(std::int32_t slot) const;

private:
    GameModeBattle* battle_;
    std::unique_ptr<Request> requests_[kSlotCount];
};
