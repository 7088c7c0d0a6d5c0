#pragma once
// A layout database over a recording display list: the shared 2D vertex
// blocks and recording 2D shaders of the primitive tests, a shader context,
// the UI draw list, a common style set and a texture loader that hands out
// render textures of the sizes a test names.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/graphics/CTexture.h"
#include "engine/shader/CShader.h"
#include "framework/effect/QVSharedRenderTargets.h"
#include "framework/prim/Prim2DFixture.h"
#include "game/data/GameDiag.h"
#include "game/ui/UICommonStyleMgr.h"
#include "game/ui/UIDataBase.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIImageLoad.h"
#include "game/ui/UINode.h"
#include "game/ui/UIRenderer.h"
#include "game/ui/UIStyle.h"
#include "support/TestAllocator.h"

namespace uidraw {

inline std::string& log() {
    static std::string text;
    return text;
}

class UIDrawTest : public prim2d::Prim2DTest {
protected:
    void SetUp() override {
        Prim2DTest::SetUp();
        log().clear();
        previousSink_ = gamediag::setSink([](const char* text) { log() += text; });
        context_ = vexa::CShaderContext::GetDefault(nullptr, &heap_);
        ASSERT_NE(context_, nullptr);
        UI_setDrawList(dl_.get());
        current() = this;
        UI_setTextureLoader(&UIDrawTest::loadTexture);
        db_ = std::make_unique<UIDataBase>();
    }
    void TearDown() override {
        if (dl_) dl_->Present();  // play while the primitives and textures still exist
        db_.reset();
        UI_setTextureLoader(nullptr);
        UI_setDrawList(nullptr);
        UI_setWarningEnabled(true);
        current() = nullptr;
        for (auto& [name, texture] : textures_) texture->Release();
        textures_.clear();
        brisal::QVSharedRenderTargets::release();
        context_->Release();
        gamediag::setSink(previousSink_);
        Prim2DTest::TearDown();
    }

    // Textures the loader knows, by the file name without its folder.
    void addTexture(const std::string& name, std::uint32_t width, std::uint32_t height,
                    std::uint32_t levels = 1) {
        textures_[name] = device_->CreateRenderTexture(width, height, levels, 1, 0, false);
    }
    void loadStyles(const std::string& xml, const char* name = "uis_test.xml") {
        ASSERT_TRUE(styles_.loadText(xml.data(), xml.size(), name));
    }
    bool loadLayout(const std::string& xml) {
        // The fixture's list is not the device's, so buffers of the layout
        // being replaced are freed at once: play what they drew first.
        if (db_->getRoot()) dl_->Present();
        return db_->loadText(xml.data(), xml.size(), "uil_test.xml");
    }
    UINode* find(const char* path) { return db_->getRoot() ? db_->getRoot()->findNode(path) : nullptr; }
    void makeSharedTargets() { ASSERT_TRUE(brisal::QVSharedRenderTargets::create(device_, 64, 36)); }

    static UIDrawTest*& current() {
        static UIDrawTest* test = nullptr;
        return test;
    }
    static UITexture loadTexture(const char* path, std::int32_t /*index*/) {
        UIDrawTest* t = current();
        ++t->loads_;
        auto it = t->textures_.find(UI_textureFileName(path));
        return it == t->textures_.end() ? UITexture() : UITexture(it->second);
    }

    testsupport::TestAllocator heap_;
    vexa::CShaderContext* context_ = nullptr;
    gamediag::Sink previousSink_ = nullptr;
    // Layouts register with the manager; the fixture's styles are the common set.
    std::unique_ptr<UIDataBaseMgr> mgr_ = std::make_unique<UIDataBaseMgr>();
    std::unique_ptr<UICommonStyleMgr> common_ = std::make_unique<UICommonStyleMgr>();
    UIStyleMgr& styles_ = *common_->getStyleMgr();
    std::map<std::string, vexa::CTexture*> textures_;
    int loads_ = 0;
    std::unique_ptr<UIDataBase> db_;
};

}  // namespace uidraw
