// Texture handles over resources read by a stand-in texture reader: a file's
// text is "count width height", giving that many textures of that size;
// "NONE" gives no object.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/graphics/CTexture.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVResourceNode.h"
#include "framework/resource/QVTexture.h"
#include "framework/resource/ResourceTestSupport.h"
#include "game/ui/UICommon.h"
#include "game/ui/UITexture.h"
#include "platform/DebugOutput.h"

namespace {

vexa::CResource* readUiTexture(vexa::IInputStream* stream, const brisal::ResourceReadArgs&) {
    const std::string text = restest::readAll(stream);
    if (text.rfind("NONE", 0) == 0) return nullptr;
    int count = 0;
    unsigned w = 0, h = 0;
    std::sscanf(text.c_str(), "%d %u %u", &count, &w, &h);
    std::vector<vexa::CTexture*> images;
    for (int i = 0; i < count; ++i)
        images.push_back(
            new vexa::CTexture(nullptr, nullptr, nullptr, nullptr, w + i, h + i, 0, 1, false, false, 0));
    return brisal::QVTexture::create(std::move(images));
}

std::size_t countOccurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class UITextureTest : public restest::ResourceFixture {
protected:
    void SetUp() override {
        restest::ResourceFixture::SetUp();
        previous_ = brisal::getResourceReader(brisal::ResourceReaderKind::Texture);
        brisal::setResourceReader(brisal::ResourceReaderKind::Texture, &readUiTexture);
        writeRes("ui/three.g1t", "3 64 32");
        writeRes("ui/empty.g1t", "NONE");
    }
    void TearDown() override {
        brisal::setResourceReader(brisal::ResourceReaderKind::Texture, previous_);
        restest::ResourceFixture::TearDown();
    }
    brisal::ResourceReader previous_ = nullptr;
};

// The manager runs without workers, so the first use waits by serving the
// queue on this thread.
TEST_F(UITextureTest, HandleOfALoadingResourceWaitsOnceAndClampsTheIndex) {
    platform::DebugCapture capture;
    UITexture tex = UITexture::load("ui/three.g1t", 5);
    EXPECT_EQ(countOccurrences(capture.text(), "wait..\n"), 1u);
    EXPECT_EQ(tex.getIndex(), 0);
    ASSERT_TRUE(tex.isValid());
    EXPECT_EQ(tex.getWidth(), 64);
    EXPECT_EQ(tex.getHeight(), 32);
    EXPECT_STREQ(tex.getName(), "three.g1t");  // resources are named by file name

    UITexture second = UITexture::load("ui/three.g1t", 2);
    EXPECT_EQ(second.getIndex(), 2);
    EXPECT_EQ(second.getWidth(), 66);
    EXPECT_EQ(countOccurrences(capture.text(), "wait..\n"), 1u);
}

TEST_F(UITextureTest, ReferencesFollowCopiesAssignmentAndDestruction) {
    brisal::QVResourceNode* node = brisal::QVResourceCreator::enqCreateTexture("ui/three.g1t", 0);
    ASSERT_NE(node, nullptr);
    node->waitReady();
    const std::uint32_t base = node->refCount;
    auto copy = std::make_unique<UITexture>();
    {
        UITexture first(node, 1);
        EXPECT_EQ(node->refCount, base + 1);
        *copy = first;
        EXPECT_EQ(node->refCount, base + 2);
        UITexture again(first);
        EXPECT_EQ(node->refCount, base + 3);
        again = again;  // self-assignment keeps the count
        EXPECT_EQ(node->refCount, base + 3);
    }
    EXPECT_EQ(node->refCount, base + 1);
    EXPECT_TRUE(copy->isValid());
    EXPECT_EQ(copy->getWidth(), 65);
    *copy = UITexture();
    EXPECT_EQ(node->refCount, base);
    EXPECT_FALSE(copy->isValid());
    node->Release();
}

TEST_F(UITextureTest, RawAndEmptyHandles) {
    vexa::CTexture raw(nullptr, nullptr, nullptr, nullptr, 300, 200, 0, 1, false, false, 0);
    UITexture handle(&raw);
    EXPECT_TRUE(handle.isValid());
    EXPECT_EQ(handle.getTexture(), &raw);
    EXPECT_EQ(handle.getWidth(), 300);
    EXPECT_EQ(handle.getHeight(), 200);
    EXPECT_STREQ(handle.getName(), "none");
    EXPECT_EQ(handle.getTexPtr(), nullptr);

    const UITexture empty;
    EXPECT_FALSE(empty.isValid());
    EXPECT_EQ(empty.getWidth(), 0);
    EXPECT_STREQ(empty.getName(), "none");
}

// A resource that ends without a table warns (only while warnings are on)
// and answers empty.
TEST_F(UITextureTest, ResourceWithoutTableWarnsAndAnswersEmpty) {
    for (bool warnings : {true, false}) {
        UI_setWarningEnabled(warnings);
        brisal::QVResourceNode* node = brisal::QVResourceCreator::enqCreateTexture("ui/empty.g1t", 0);
        platform::DebugCapture capture;
        UITexture tex(node, 0);
        node->Release();
        EXPECT_FALSE(tex.isValid());
        EXPECT_EQ(tex.getWidth(), 0);
        EXPECT_EQ(capture.text().find("pTexContext=NULL in UITexture::getTexPtr() name=empty.g1t") !=
                      std::string::npos,
                  warnings);
    }
    UI_setWarningEnabled(true);
}

}  // namespace
