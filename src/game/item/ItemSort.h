// Sort orders of the item lists: the numbered sort modes of the selection
// lists and the two-key sort of (item tag, count) pairs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ItemBoxUnit;
class ItemUnit;

namespace ItemSelector {

using SortMode = std::int32_t;
constexpr SortMode kSortModeCount = 29;  // modes 0..28; -1 is "no key"

struct SortInputs {
    // Item tag whose forge weights drive modes 20..23, -1 = none.
    std::int32_t referenceItem = -1;
    // Feeding gains 0..2 of a unit (modes 24..26); unset leaves the sort values.
    std::function<std::array<std::int32_t, 3>(const ItemUnit&)> feedingGains;
};

// Sorts `list` stably by `mode`. With `group` (forced on for modes 20..26)
// entries of the greater sort value come first.
void SortItemList(std::vector<ItemBoxUnit>& list, SortMode mode, bool group, const SortInputs& inputs = {});

// Text id naming a sort mode in the sort menu, -1 for modes without one.
std::int32_t GetSortModeTextId(SortMode mode);

}  // namespace ItemSelector

class BalloonSelect;

// The container's two-line sort menu (by tag, by count) and its pair sort.
// The line decided last is remembered for the whole program.
class ContainerSort {
public:
    static constexpr std::uint32_t kLineTexts[2] = {0x66001B, 0x660019};
    static constexpr std::uint32_t kTitleText = 0x40003E;

    // Kind 0: first ascending. Kind 1: second descending, then first
    // ascending. Other kinds assert and leave the pairs as they are.
    static void Sort(std::int32_t kind, std::vector<std::pair<std::int32_t, std::int32_t>>& pairs);

    // Hidden and disabled, with the cursor on the line remembered last.
    ContainerSort();
    // Remembers the decided value for the next menu.
    ~ContainerSort();
    ContainerSort(const ContainerSort&) = delete;
    ContainerSort& operator=(const ContainerSort&) = delete;

    // The balloon's input step; a decided line becomes the decided value
    // and the menu takes input again. False while the menu takes no input.
    bool handleInputs(float dt);
    std::int32_t getDecided() const { return decided_; }
    std::int32_t getResult() const { return result_; }
    BalloonSelect& getBalloon() { return *balloon_; }

    static std::int32_t getRemembered();
    static void setRemembered(std::int32_t value);

private:
    std::unique_ptr<BalloonSelect> balloon_;
    std::int32_t decided_ = 0;
    std::int32_t result_ = -1;
};
