// The item information panel's choices: which frame of its layout a panel
// uses, where it can be placed and which views describe an item kind.
#pragma once

#include <cstdint>
#include <vector>

class ItemUnit;

// What an item list asks of the information panel that follows its cursor.
class ItemInfoI {
public:
    virtual ~ItemInfoI() = default;
    // Shows the unit (with its item tag) and opens; atOnce skips the animation.
    virtual void Open(const ItemUnit* unit, bool atOnce) = 0;
    virtual void Close(bool atOnce) = 0;
    virtual void HandleInputs() {}
    virtual void Animate(float /*dt*/) {}
    virtual void SetInputFlag(bool /*on*/) {}
};

class ItemInfo {
public:
    static constexpr std::int32_t kFrameCount = 6;
    // The nine views, in the order the panel creates them.
    enum View : std::int32_t {
        kViewCommon,
        kViewEffect,
        kViewEvEffect,
        kViewPotential,
        kViewCategory,
        kViewStatus,
        kViewEquipChara,
        kViewBook,
        kViewEssence,
        kViewCount
    };

    // Display type of an item tag: 0 item, 1 arms, 2 book, 3 essence;
    // -1 without item data or for a kind outside the table (asserted).
    static std::int32_t getDispType(std::int32_t itemTag);
    // Frame index for a layout type (0 normal, 1 equip, 2 as 0) and a display
    // type; another layout type asserts and uses frame 0.
    static std::int32_t getFrameIndex(std::int32_t layoutType, std::int32_t dispType);
    static const char* getFrameName(std::int32_t frame);
    // Node under "top_pos_list" for a position type; null for -1 and others.
    static const char* getPositionNodeName(std::int32_t positionType);
    // Layout node of a view under the frame's "top".
    static const char* getViewNodeName(std::int32_t view);
    // Views that describe an item of the given kind, in fill order.
    static std::vector<std::int32_t> getViewsForKind(std::int32_t kind);
};
