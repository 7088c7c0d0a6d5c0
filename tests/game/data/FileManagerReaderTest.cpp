#include <gtest/gtest.h>

#include <string>

#include "framework/file/FileTestFixture.h"
#include "game/data/FileManagerReader.h"
#include "support/TableFixture.h"
#include "game/data/TextData.h"
#include "game/data/TextDataXml.h"
#include "game/data/XmlLoader.h"
#include "platform/DebugOutput.h"

namespace {

class FileManagerReaderTest : public filetest::FileManagerTest {
protected:
    FileIO::FileManagerReader reader;
    FileIO::IReader* previous = nullptr;
    platform::DebugCapture capture;

    void SetUp() override {
        filetest::FileManagerTest::SetUp();
        previous = FileIO::setReader(&reader);
    }
    void TearDown() override {
        XmlLoader::releaseAll();
        XmlLoader::clearRegistry();
        FileIO::setReader(previous);
        filetest::FileManagerTest::TearDown();
    }
};

TEST_F(FileManagerReaderTest, TextTableLoadsFromTheRootFolderOnDisk) {
    const auto encoded = tablefixture::encode(tablefixture::textTable({{0x50009, "Knight"}}));
    writeFile("Saves/Text_EN/strCombineAll.xml.e", encoded);
    writeFile("Saves/plain.xml", "<R/>");

    EXPECT_EQ(FileIO::getFileSize("ROOT:Saves/Text/strCombineAll.xml.e"), encoded.size());
    EXPECT_EQ(FileIO::getOpenError("ROOT:Saves/Text/strCombineAll.xml.e"), 0);
    EXPECT_LT(FileIO::getOpenError("ROOT:Saves/none.xml"), 0);
    EXPECT_EQ(FileIO::getFileSize("ROOT:Saves/none.xml"), 0u);
    std::vector<std::uint8_t> plain;
    EXPECT_TRUE(FileIO::readV("ROOT:Saves/plain.xml", plain));
    EXPECT_EQ(plain.size(), 4u);

    XmlLoader::setParseMode(XmlLoader::ParseMode::kInline);
    // Only the text table: the other owners' files are not here.
    TextDataXml::registerLoadStep();
    EXPECT_TRUE(XmlLoader::smartLoadXml(0));
    EXPECT_TRUE(XmlLoader::endParseQueue());
    EXPECT_STREQ(TextData::getStr(0x50009), "Knight");
}

}  // namespace
