#pragma once
// The synthesis screens' message balloon: one message at a time, by text id,
// closed by the player's decide or by its owner. The skill tree screen and
// the synthesis lectures use it.
#include <cstdint>
#include <vector>

namespace Mix {

class WinBalloon {
public:
    // Balloon kinds: 3 a plain message (its advance arrow on), 8 a lecture
    // balloon (frame 4).
    static constexpr std::int32_t kKindMessage = 3, kKindLecture = 8;
    static constexpr std::int32_t kLectureFrame = 4;

    // One text id as a message of kind 3.
    void showMessage(std::uint32_t textId);
    // One balloon of several pages; decide turns the page, the last closes it.
    void showPages(const std::vector<std::uint32_t>& textIds, std::int32_t kind = kKindLecture);
    std::int32_t getKind() const { return kind_; }
    std::int32_t getFrame() const { return kind_ == kKindLecture ? kLectureFrame : 0; }
    // With the arrow on, the balloon shows it once its text is out.
    void setAdvanceArrow(bool on) { arrow_ = on; }
    bool isAdvanceArrow() const { return arrow_; }
    // Shows or hides the window without ending its message.
    void setVisible(bool on) { visible_ = on && open_; }
    // Runs the window's animations; input is read by update.
    void animate(float) {}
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
    std::int32_t kind_ = kKindMessage;
    bool arrow_ = false;
    bool open_ = false;
    bool visible_ = false;
};

}  // namespace Mix
