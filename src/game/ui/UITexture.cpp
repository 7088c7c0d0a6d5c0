#include "game/ui/UITexture.h"

#include "engine/core/DebugPrint.h"
#include "engine/graphics/CTexture.h"
#include "framework/resource/QVResourceCreator.h"
#include "framework/resource/QVResourceNode.h"
#include "framework/resource/QVTexture.h"
#include "game/ui/UICommon.h"

namespace {

// The resource manager's load flag for UI textures: no cache entry.
constexpr std::uint8_t kUITextureLoadFlag = 0;

}  // namespace

UITexture::UITexture(brisal::QVResourceNode* node, std::int32_t index) : node_(node), index_(index) {
    if (!node_) return;
    node_->addRef();
    if (brisal::QVTexture* table = getTexPtr()) {
        if (index_ < 0 || std::size_t(index_) >= table->getImages().size()) index_ = 0;
    }
}

UITexture::UITexture(const UITexture& other) : node_(other.node_), index_(other.index_), raw_(other.raw_) {
    if (node_) node_->addRef();
}

UITexture& UITexture::operator=(const UITexture& other) {
    if (this == &other) return *this;
    // The new reference first: `other` may hold the only other reference to
    // the same node.
    if (other.node_) other.node_->addRef();
    if (node_) node_->Release();
    node_ = other.node_;
    index_ = other.index_;
    raw_ = other.raw_;
    return *this;
}

UITexture::~UITexture() {
    if (node_) node_->Release();
    node_ = nullptr;
}

UITexture UITexture::load(const char* path, std::int32_t index) {
    brisal::QVResourceNode* node = brisal::QVResourceCreator::enqCreateTexture(path, kUITextureLoadFlag);
    if (!node) return UITexture();
    UITexture handle(node, index);
    node->Release();
    return handle;
}

brisal::QVTexture* UITexture::getTexPtr() const {
    if (!node_) return nullptr;
    if (auto* table = dynamic_cast<brisal::QVTexture*>(node_->getData())) return table;
    vexa::DebugPrint("wait..\n");
    node_->waitReady();
    if (auto* table = dynamic_cast<brisal::QVTexture*>(node_->getData())) return table;
    UI_warning(__FILE__, __LINE__, "UITexture::getTexPtr",
               "pTexContext=NULL in UITexture::getTexPtr() name=%s\n", node_->name.c_str());
    return nullptr;
}

vexa::CTexture* UITexture::getTexture() const {
    if (!node_) return raw_;
    brisal::QVTexture* table = getTexPtr();
    if (!table || index_ < 0 || std::size_t(index_) >= table->getImages().size()) return nullptr;
    return table->getImages()[std::size_t(index_)];
}

std::uint16_t UITexture::getWidth() const {
    const vexa::CTexture* t = getTexture();
    return t ? std::uint16_t(t->GetWidth()) : 0;
}

std::uint16_t UITexture::getHeight() const {
    const vexa::CTexture* t = getTexture();
    return t ? std::uint16_t(t->GetHeight()) : 0;
}

bool UITexture::isValid() const { return getTexture() != nullptr; }

const char* UITexture::getName() const { return node_ ? node_->name.c_str() : "none"; }
