// Turns the whole persistent state into the two save images and back: the
// user image (one play-through: 35 blocks) and the system image (what
// outlives a play-through: system data and options). Block objects hold no
// game data, so any number of binders may exist at once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/core/PushBackArray.h"
#include "game/save/UserDataBase.h"

class UserDataBinder {
public:
    static constexpr std::uint32_t kUserCapacity = 819200;
    static constexpr std::uint32_t kSystemCapacity = 30720;

    // Parse results.
    static constexpr std::int32_t kLoaded = 0;
    static constexpr std::int32_t kEmpty = -1;
    static constexpr std::int32_t kBadHeader = -3;
    static constexpr std::int32_t kRefused = -5;

    using BlockList = std::vector<std::unique_ptr<UserDataBase>>;

    // Registers the game's blocks in their fixed order.
    UserDataBinder();
    // A binder over the given blocks (tests, tools).
    UserDataBinder(BlockList user, BlockList system);
    ~UserDataBinder();
    UserDataBinder(const UserDataBinder&) = delete;
    UserDataBinder& operator=(const UserDataBinder&) = delete;

    void registerChunks();
    void reserveBuffers();

    // Builds one image: the header, then each block's chunk in order. False
    // when the image would outgrow its capacity (nothing is written past it).
    bool collectData(bool isSystem);
    bool collectUserData();
    bool collectSystemData();
    // The game save's preparation: the user image, and with withSystem the
    // play-through merged into the system data and the system image.
    bool saveBeforeUser(bool withSystem);
    bool saveBeforeSystem();

    // Zero-filled images of full capacity for the file reader.
    void prepareUserLoad();
    void prepareSystemLoad();

    // Restores every block of one image, whatever the order of its chunks.
    // 0 loaded, -1 empty image, -3 not a save header, -5 a block refused its
    // chunk; on -1, -3 and -5 no block was changed.
    std::int32_t parseData(bool isSystem);
    std::int32_t parseUserData();
    std::int32_t parseSystemData();
    // The parse plus the post-load steps.
    // After a successful parse: the achievement notices cleared, the
    // knowledge brought to its present version, the tools' effects
    // recomputed and the main menu's to-do memo reset.
    std::int32_t loadAfterUser();
    // What resets the to-do memo's stored value (the main menu's; none by
    // default).
    static void setMemoReset(void (*reset)());
    std::int32_t loadAfterSystem();

    PushBackArray& userImage() { return m_userImage; }
    PushBackArray& systemImage() { return m_systemImage; }
    const BlockList& userBlocks() const { return m_user; }
    const BlockList& systemBlocks() const { return m_system; }

    // The game's user blocks, in registration order (the order of the chunks
    // in a written image).
    static BlockList createUserBlocks();
    static BlockList createSystemBlocks();

private:
    PushBackArray m_userImage;
    PushBackArray m_systemImage;
    BlockList m_user;
    BlockList m_system;
    SaveStream m_stream;
};
