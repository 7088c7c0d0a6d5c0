#include "platform/MessageBox.h"

#include <mutex>


namespace platform {
namespace {
std::mutex gLock;
std::vector<ShownMessageBox> gShown;
}  // namespace

void showErrorMessageBox(std::string_view title, std::string_view text) {
    std::lock_guard lock(gLock);
    gShown.push_back({std::string(title), std::string(text)});
}

std::vector<ShownMessageBox> takeShownMessageBoxes() {
    std::lock_guard lock(gLock);
    std::vector<ShownMessageBox> out;
    out.swap(gShown);
    return out;
}

}  // namespace platform
