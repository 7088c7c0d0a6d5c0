#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/CodePage.h"
#include "platform/IniFile.h"
#include "platform/NativePath.h"

namespace fs = std::filesystem;
using platform::utf8ToUtf16;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/inifileXXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        native_ = root_ / "Setting.ini";
        file_ = utf8ToUtf16(platform::toProgramPath(native_.string()));
    }
    void TearDown() override { fs::remove_all(root_); }

    void writeText(const std::string& text) { std::ofstream(native_, std::ios::binary) << text; }
    std::string readText() const {
        std::ifstream in(native_, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    bool write(const char* section, const char* key, const char* value) {
        return platform::writePrivateProfileString(file_, utf8ToUtf16(section), utf8ToUtf16(key),
                                                   utf8ToUtf16(value));
    }

    fs::path root_;
    fs::path native_;
    std::u16string file_;
};

}  // namespace

TEST_F(IniFileTest, ReadsSectionNamesAndEntriesInFileOrder) {
    writeText(
        "; settings\r\n"
        "stray=before any section\r\n"
        "[Window]\r\n"
        "FullScreen=1\r\n"
        "\r\n"
        "[ Graphics ]\r\n"
        "  ScreenWidth = 1920 \r\n"
        "; a comment\r\n"
        "ScreenHeight=1080\r\n"
        "novalue\r\n"
        "Empty=\r\n"
        "Eq=a=b\r\n"
        "[Lang]");
    std::vector<std::u16string> names;
    ASSERT_TRUE(platform::getPrivateProfileSectionNames(file_, names));
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Window", u"Graphics", u"Lang"}));

    std::vector<std::u16string> entries;
    ASSERT_TRUE(platform::getPrivateProfileSection(file_, u"graphics", entries));
    EXPECT_EQ(entries, (std::vector<std::u16string>{u"ScreenWidth=1920", u"ScreenHeight=1080", u"novalue",
                                                    u"Empty=", u"Eq=a=b"}));
    ASSERT_TRUE(platform::getPrivateProfileSection(file_, u"Lang", entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(platform::getPrivateProfileSection(file_, u"Input", entries));
}

TEST_F(IniFileTest, MissingFileReadsAsNothing) {
    std::vector<std::u16string> names{u"x"};
    EXPECT_FALSE(platform::getPrivateProfileSectionNames(file_, names));
    EXPECT_TRUE(names.empty());
}

TEST_F(IniFileTest, WritesCreateTheFileSectionsAndKeys) {
    ASSERT_TRUE(write("Input", "IS_CIRCLE_DECIDE", "0"));
    ASSERT_TRUE(write("Graphics", "ScreenWidth", "1280"));
    ASSERT_TRUE(write("Input", "Other", "5"));
    ASSERT_TRUE(write("Input", "IS_CIRCLE_DECIDE", "1"));
    EXPECT_EQ(readText(),
              "[Input]\n"
              "IS_CIRCLE_DECIDE=1\n"
              "Other=5\n"
              "\n"
              "[Graphics]\n"
              "ScreenWidth=1280\n");
}

TEST_F(IniFileTest, WritesMatchSectionsAndKeysIgnoringCaseAndKeepTheRest) {
    writeText(
        "; keep me\r\n"
        "[Graphics]\r\n"
        "ScreenWidth=1920\r\n"
        "Unknown=7\r\n"
        "\r\n"
        "[Input]\r\n"
        "A=1");
    // The spelling already in the file stays; a new key goes behind the last
    // entry of its section, before the blank line.
    ASSERT_TRUE(write("graphics", "SCREENWIDTH", "1280"));
    ASSERT_TRUE(write("GRAPHICS", "ScreenHeight", "720"));
    ASSERT_TRUE(write("input", "B", "2"));
    EXPECT_EQ(readText(),
              "; keep me\r\n"
              "[Graphics]\r\n"
              "ScreenWidth=1280\r\n"
              "Unknown=7\r\n"
              "ScreenHeight=720\r\n"
              "\r\n"
              "[Input]\r\n"
              "A=1\r\n"
              "B=2\r\n");
}

TEST_F(IniFileTest, RefusesWritesThatWouldBreakTheFileFormat) {
    const char* bad[][3] = {
        {"", "k", "v"},         {"s", "", "v"},    {"s", "k", "v\nInjected=1"},
        {"s\r\n[x]", "k", "v"}, {"s]x", "k", "v"}, {"s", "k=x", "v"},
        {"s", "[k", "v"},
    };
    for (const auto& b : bad) EXPECT_FALSE(write(b[0], b[1], b[2])) << b[0] << "/" << b[1] << "/" << b[2];
    EXPECT_FALSE(fs::exists(native_));
}

TEST_F(IniFileTest, WriteFailsWithoutItsFolderAndKeepsAnUnreadableFile) {
    const std::u16string missing =
        utf8ToUtf16(platform::toProgramPath((root_ / "no" / "Setting.ini").string()));
    EXPECT_FALSE(platform::writePrivateProfileString(missing, u"s", u"k", u"v"));
    EXPECT_FALSE(fs::exists(root_ / "no"));

    writeText("[s]\nk=old\n");
    if (::geteuid() != 0) {  // root reads everything
        ::chmod(native_.c_str(), 0);
        EXPECT_FALSE(write("s", "k", "new"));
        ::chmod(native_.c_str(), 0600);
        EXPECT_EQ(readText(), "[s]\nk=old\n");
    }
}

TEST_F(IniFileTest, FindsTheFileIgnoringCaseOnDisk) {
    fs::create_directories(root_ / "Game Folder");
    std::ofstream(root_ / "Game Folder" / "Setting.INI") << "[A]\nb=c\n";
    const std::u16string file =
        utf8ToUtf16(platform::toProgramPath((root_ / "game folder" / "setting.ini").string()));
    std::vector<std::u16string> entries;
    ASSERT_TRUE(platform::getPrivateProfileSection(file, u"a", entries));
    EXPECT_EQ(entries, std::vector<std::u16string>{u"b=c"});
    ASSERT_TRUE(platform::writePrivateProfileString(file, u"A", u"d", u"\u3042"));
    EXPECT_EQ(fs::directory_iterator(root_ / "Game Folder")->path().filename(), "Setting.INI");
    std::ifstream in(root_ / "Game Folder" / "Setting.INI");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), "[A]\nb=c\nd=\xe3\x81\x82\n");
}

TEST_F(IniFileTest, WritesKeepEveryByteTheyDoNotChange) {
    struct Case {
        const char* before;
        const char* after;  // after writing s.k=v
    };
    const Case cases[] = {
        // A last line ending in a carriage return alone keeps it.
        {"[s]\nk=1\n[\r", "[s]\nk=v\n[\r"},
        {"[a]\n[\r", "[a]\n[\r\n\n[s]\nk=v\n"},
        // A byte-order mark and mixed line ends stay as they are.
        {"\xEF\xBB\xBF[s]\r\nx=1\nk=0\r\n", "\xEF\xBB\xBF[s]\r\nx=1\nk=v\r\n"},
        {"\xEF\xBB\xBF[s]\nx=1", "\xEF\xBB\xBF[s]\nx=1\nk=v\n"},
        // A file without a line end at its end keeps it so when the change is inside.
        {"[s]\nx=1\n\n[t]\ny=2", "[s]\nx=1\nk=v\n\n[t]\ny=2"},
        // A repeated section: the first one takes the key.
        {"[S]\n[s]\nk=1\n", "[S]\nk=v\n[s]\nk=1\n"},
    };
    for (const Case& c : cases) {
        writeText(c.before);
        ASSERT_TRUE(write("s", "k", "v")) << c.before;
        EXPECT_EQ(readText(), c.after) << c.before;
    }
}

TEST_F(IniFileTest, BatchWritesEqualOneWriteAtATime) {
    const std::vector<platform::ProfileWrite> writes = {
        {"Graphics", "ScreenWidth", "1280"},
        {"New", "a", "1"},
        {"GRAPHICS", "Added", "2"},
        {"new", "B", "3"},
        {"Other", "x", "4"},
        {"graphics", "screenwidth", "5"},
        {"New", "A", "6"},
        {"bad]", "k", "refused"},
        {"Input", "k", "7"},
    };
    const std::string start = "; head\r\n[Graphics]\r\nScreenWidth=1920\r\n\r\n[Input]\r\nk=0";
    writeText(start);
    for (const auto& w : writes) write(w.section.c_str(), w.key.c_str(), w.value.c_str());
    const std::string oneByOne = readText();

    writeText(start);
    EXPECT_FALSE(platform::writePrivateProfileStrings(file_, writes));  // one write was refused
    EXPECT_EQ(readText(), oneByOne);
    EXPECT_EQ(oneByOne,
              "; head\r\n[Graphics]\r\nScreenWidth=5\r\nAdded=2\r\n\r\n[Input]\r\nk=7\r\n"
              "\r\n[New]\r\na=6\r\nB=3\r\n\r\n[Other]\r\nx=4\r\n");

    std::vector<platform::ProfileSection> sections;
    ASSERT_TRUE(platform::readPrivateProfile(file_, sections));
    ASSERT_EQ(sections.size(), 4u);
    EXPECT_EQ(sections[2].name, "New");
    EXPECT_EQ(sections[2].entries, (std::vector<std::string>{"a=6", "B=3"}));
}

TEST_F(IniFileTest, LargeFilesLoadAndSaveInLinearTime) {
    // One read and one write of `sections` sections of 8 keys each plus one
    // long line; the result is checked and the time of the pair returned.
    const auto loadAndSave = [&](int sectionCount, std::size_t longBytes) {
        std::string text;
        std::vector<platform::ProfileWrite> writes;
        for (int s = 0; s < sectionCount; ++s) {
            text += "[Section" + std::to_string(s) + "]\n";
            for (int k = 0; k < 8; ++k) {
                text += "Key" + std::to_string(k) + "=" + std::to_string(s * k) + "\n";
                writes.push_back({"Section" + std::to_string(s), "Key" + std::to_string(k), "x"});
            }
        }
        const std::string longValue(longBytes, 'v');
        text += "[Long]\nvalue=" + longValue + "\n";
        writeText(text);
        writes.push_back({"Fresh", "key", "1"});

        const auto begin = std::chrono::steady_clock::now();
        std::vector<platform::ProfileSection> sections;
        EXPECT_TRUE(platform::readPrivateProfile(file_, sections));
        EXPECT_TRUE(platform::writePrivateProfileStrings(file_, writes));
        const auto took = std::chrono::steady_clock::now() - begin;

        const int last = sectionCount - 1;
        EXPECT_EQ(sections.size(), std::size_t(sectionCount + 1));
        if (sections.size() == std::size_t(sectionCount + 1)) {
            EXPECT_EQ(sections[last].entries[7], "Key7=" + std::to_string(last * 7));
            EXPECT_EQ(sections[sectionCount].entries[0].size(), longValue.size() + 6);
        }
        const std::string after = readText();
        EXPECT_NE(after.find("[Section" + std::to_string(last) + "]\nKey0=x\n"), std::string::npos);
        EXPECT_NE(after.find("value=" + longValue + "\n\n[Fresh]\nkey=1\n"), std::string::npos);
        return took;
    };

    // 5,000 sections and a 3 MB line against an eighth of each: linear work
    // takes about 8 times as long, a pass per key or per byte 64 times. The
    // bound is a ratio so that it holds in slow (sanitizer) builds too; the
    // smaller run is timed twice and the longer time kept, so that a pause
    // in it cannot make the larger look slow.
    const auto small = std::max(loadAndSave(625, 3 << 17), loadAndSave(625, 3 << 17));
    const auto large = loadAndSave(5000, 3 << 20);
    const auto floor = std::chrono::milliseconds(20);
    EXPECT_LT(large, 24 * std::max<std::chrono::steady_clock::duration>(small, floor))
        << "small " << std::chrono::duration<double>(small).count() << " s, large "
        << std::chrono::duration<double>(large).count() << " s";
}
