// The chapter message of the slot information and the version text of the
// mismatch notice.
#include <gtest/gtest.h>

#include <string>

#include "game/save/SaveLoadMisc.h"
#include "game/save/UserDataEvent.h"

namespace {

TEST(SaveLoadMisc, ChapterMessageOnlyForProgressThree) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 0xFFFFFFFFu}, {2, 0xFFFFFFFFu}, {3, 0x440029u}, {4, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (auto [progress, id] : cases) {
        UserDataEvent::setEventFlag(1, progress);
        EXPECT_EQ(SaveLoadMisc::GetChapterMessageStrID(), id) << progress;
    }
    UserDataEvent::clear();
}

TEST(SaveLoadMisc, VersionTextFillsOnlyIntegerConversions) {
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"Ver.%d.%02d", "Ver.1.05"},
        {"%d%%", "1%"},
        {"%s %n %d", "%s %n 1"},         // other conversions stay text and read nothing
        {"%d %d %d", "1 5 %d"},          // only two numbers exist
        {"%999999999d", "%999999999d"},  // no width that could run away
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string out;
        SaveLoadMisc::formatVersionText(c.format, 1, 5, out);
        EXPECT_EQ(out, c.text) << c.format;
    }
}

}  // namespace
