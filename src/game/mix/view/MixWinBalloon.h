#pragma once
// The synthesis screens' message balloon: one message at a time, by text id,
// closed by the player's decide or by its owner. The skill tree screen and
// the synthesis lectures use it.
#include <cstdint>
#include <vector>

namespace Mix {

class WinBalloon {
public:
    void showMessage(std::uint32_t textId);
    // One balloon of several pages; decide turns the page, the last closes it.
    void showPages(const std::vector<std::uint32_t>& textIds);
    std::size_t getPageCount() const { return pages_.size(); }
    std::size_t getPage() const { return page_; }
    void handleInputs(float dt);
    // Decide (newly pressed) turns the page; on the last page it closes.
    void update(float dt);
    void render() {}
    // Holds the present message on screen whatever the player presses.
    void keepVisible() {
        open_ = true;
        visible_ = true;
    }
    void close();
    bool isBusy() const { return open_; }
    bool isVisible() const { return visible_; }
    std::uint32_t getTextId() const { return textId_; }
    std::uint32_t getShowCount() const { return shows_; }

private:
    std::uint32_t textId_ = 0;
    std::vector<std::uint32_t> pages_;
    std::size_t page_ = 0;
    std::uint32_t shows_ = 0;
    bool open_ = false;
    bool visible_ = false;
};

}  // namespace Mix
