#pragma once
// Modal message boxes. The program runs headless here: a box records its title
// and text and returns at once as if the player had closed it, so a worker
// thread that reports an error never waits on a window.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ShownMessageBox {
    std::string title;
    std::string text;
};

// Any thread may call this.
void showErrorMessageBox(std::string_view title, std::string_view text);

// Test control: the boxes shown since the last call, oldest first.
std::vector<ShownMessageBox> takeShownMessageBoxes();

}  // namespace platform
