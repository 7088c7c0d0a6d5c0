#pragma once
// A file-manager test whose root holds a copy of the sample data's Saves
// folder, read through the program's own file layer, with the game's boot
// steps registered. Derived fixtures name one file that the build makes
// (target sample_data), checked before the copy.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/file/FileTestFixture.h"
#include "framework/multilang/MLSetting.h"
#include "game/data/FileManagerReader.h"
#include "game/data/XmlLoader.h"
#include "platform/DebugOutput.h"
#include "support/SampleData.h"

class SampleBootFixture : public filetest::FileManagerTest {
protected:
    explicit SampleBootFixture(const char* builtFile) : builtFile_(builtFile) {}

    static std::filesystem::path sampleRoot() { return testsupport::sampleDataRoot(); }

    FileIO::FileManagerReader reader;
    FileIO::IReader* previous = nullptr;
    platform::DebugCapture capture;

    void SetUp() override {
        filetest::FileManagerTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(sampleRoot() / builtFile_))
            << "build the sample_data target first";
        std::filesystem::copy(sampleRoot() / "Saves", root / "Saves",
                              std::filesystem::copy_options::recursive);
        MLSetting::setLangType(2);
        previous = FileIO::setReader(&reader);
        XmlLoader::clearRegistry();
        XmlLoader::registerGameSteps();
    }
    void TearDown() override {
        XmlLoader::endParseQueue();
        XmlLoader::releaseAll();
        XmlLoader::clearRegistry();
        XmlLoader::setParseMode(XmlLoader::ParseMode::kThread);
        FileIO::setReader(previous);
        filetest::FileManagerTest::TearDown();
    }

private:
    const char* builtFile_;
};
