#include "game/ui/UIDataBase.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>

#include "engine/graphics/CCamera.h"
#include "framework/xml/QVXMLDocument.h"
#include "game/data/GameDiag.h"
#include "engine/core/Assert.h"
#include "game/ui/UIAnimData.h"
#include "game/ui/UICommon.h"
#include "game/ui/UIDataBaseMgr.h"
#include "game/ui/UIDataBasePreloader.h"
#include "game/ui/UINode.h"
#include "game/ui/UINodeFactory.h"
#include "game/ui/UIRenderer.h"
#include "game/ui/UISelector.h"
#include "game/ui/UIStyle.h"
#include "game/ui/UITraversers.h"
#include "game/ui/UIXmlAttr.h"

namespace {

constexpr float kUiDegToRad = 0.017453292f;

#define UI_MSG_READ_FAILED "xml\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD(%s)"

class FlagTraverser : public UITraverser {
public:
    FlagTraverser(UIDataBase* db, std::uint32_t flag) : db_(db), flag_(flag) {}
    std::uint32_t visit(UINode* node) override {
        if (!db_ || node->getDataBase() == db_) node->setFlag(flag_, true);
        return 0;
    }

private:
    UIDataBase* db_;
    std::uint32_t flag_;
};

class TrvAnimate : public UITraverser {
public:
    TrvAnimate(UIDataBase* db, float dt, bool input) : db_(db), dt_(dt), input_(input) {}
    std::uint32_t visit(UINode* node) override {
        if (!node->isShown() || node->getDataBase() != db_) return 1;
        if (!input_) {
            node->animate(dt_);
        } else {
            if (!node->isInputEnabled()) return 1;
            node->handleInputs(dt_);
        }
        return 0;
    }

private:
    UIDataBase* db_;
    float dt_;
    bool input_;
};

// Pre-order clone: each source node gets a node of its type, linked under
// the clone of its parent; initClone runs once its children are done.
class TrvCloneTree : public UITraverser {
public:
    TrvCloneTree(UIDataBase* db, UINode* parent) : db_(db), parent_(parent) {}
    std::uint32_t visit(UINode* node) override {
        UINode* clone = UI_createNode(db_, node->getType());
        if (!clone) {
            stack_.push_back(nullptr);
            return 1;
        }
        clone->copy(node);
        UINode* under = stack_.empty() ? parent_ : stack_.back();
        if (under) clone->setParent(under, true);
        if (!first_) first_ = clone;
        stack_.push_back(clone);
        return 0;
    }
    std::uint32_t leave(UINode* node) override {
        UINode* clone = stack_.back();
        stack_.pop_back();
        if (clone) clone->initClone(node);
        return 0;
    }
    UINode* result() const { return first_; }

private:
    UIDataBase* db_;
    UINode* parent_;
    UINode* first_ = nullptr;
    std::vector<UINode*> stack_;
};

bool inSubtree(const UINode* node, const UINode* top) {
    for (; node; node = node->getParent())
        if (node == top) return true;
    return false;
}

}  // namespace

UIDataBase::UIDataBase(Unregistered)
    : camera_(std::make_unique<vexa::CCamera>()),
      styles_(std::make_unique<UIStyleMgr>()),
      anims_(std::make_unique<UIAnimDataMgr>()) {}

UIDataBase::UIDataBase() : UIDataBase(Unregistered{}) {
    if (UIDataBaseMgr* mgr = UIDataBaseMgr::getInstance())
        mgr->addDataBase(this);
    else
        vexa::ReportSuperAssertion(__FILE__, __LINE__, "UIDataBase::UIDataBase", "UIDataBaseMgr::getInstance()");
}

UIDataBase::~UIDataBase() {
    deleteAllNodes();
    anims_->clear();
    styles_->clear();
    if (UIDataBaseMgr* mgr = UIDataBaseMgr::getInstance()) mgr->removeDataBase(this);
}

void UIDataBase::setCamera(float fov, float nearClip, float farClip, bool ortho) {
    fov_ = fov, near_ = nearClip, far_ = farClip, ortho_ = ortho;
    const Vector4 eye{640.0f, 360.0f, -(360.0f / std::tan(fov / 2.0f)), 1.0f};
    const Vector4 at{640.0f, 360.0f, 0.0f, 1.0f};
    const Vector4 up{0.0f, -1.0f, 0.0f, 0.0f};
    camera_->Set(eye, at, up, 0.0f, fov, nearClip, farClip, 1.7777778f, 1.0f);
    camera_->SetOrthographic(ortho);
    camera_->Update(true, true);
}

void UIDataBase::initialize(bool createRoot) {
    root_ = nullptr;
    deleteAllNodes();
    styles_->clear();
    anims_->clear();
    setCamera(kDefaultFovDegrees * kUiDegToRad, kDefaultNear, kDefaultFar, false);
    if (createRoot) {
        root_ = UINode::create(this);
        root_->setName("root");
    }
}

bool UIDataBase::beginLoad(const char* path) {
    initialize(false);
    fileName_ = path ? path : "";
    anims_->load(kCommonAnimFile);
    UIDataBasePreloader* preloader = UIDataBasePreloader::getInstance();
    UIDataBase* source = preloader ? preloader->find(fileName_.c_str()) : nullptr;
    if (!source || source == this || !source->getRoot()) return false;
    // Nothing of the file applies: the clone keeps the template's style
    // references, so the template must outlive it.
    root_ = cloneTree(source->getRoot(), nullptr);
    if (root_) root_->setName("root");
    gamediag::print("clone-load OK [%s]\n", fileName_.c_str());
    return true;
}

bool UIDataBase::load(const char* path) {
    brisal::QVXMLDocument doc;
    const std::string file = path ? path : "";
    const int error = doc.loadFile(file.c_str());
    if (beginLoad(file.c_str())) return true;
    return loadDocument(doc, error, fileName_.c_str());
}

bool UIDataBase::loadText(const char* text, std::size_t size, const char* path) {
    brisal::QVXMLDocument doc;
    const int error = doc.parseBuffer(text, size);
    if (beginLoad(path)) return true;
    return loadDocument(doc, error, fileName_.c_str());
}

bool UIDataBase::loadDocument(tinyxml2::XMLDocument& doc, int error, const char* path) {
    if (error != 0) {
        UI_warning(__FILE__, __LINE__, __func__, UI_MSG_READ_FAILED, path);
        return false;
    }
    const tinyxml2::XMLElement* rootElement = doc.RootElement();
    if (!rootElement) {
        UI_warning(__FILE__, __LINE__, __func__,
                   "xml\x82\xC9<root>\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1(%s)", path);
        return false;
    }
    if (std::string_view(rootElement->Name()) != "root") {
        UI_warning(__FILE__, __LINE__, __func__,
                   "xml\x82\xCC\x83\x8B\x81\x5B\x83\x67\x83\x6D\x81\x5B\x83\x68\x82\xCD<root>\x82\xC9\x82\xB5\x82\xC4"
                   "\x82\xAD\x82\xBE\x82\xB3\x82\xA2(%s)",
                   path);
        return false;
    }
    const float nearClip = rootElement->FloatAttribute("proj_to_near", kDefaultNear);
    const float farClip = rootElement->FloatAttribute("proj_to_far", kDefaultFar);
    float fovDeg = rootElement->FloatAttribute("camera_fov", kDefaultFovDegrees);
    // Not-a-number is taken as the smallest field of view too.
    if (!(fovDeg >= 1.0f)) fovDeg = 1.0f;
    const char* ortho = rootElement->Attribute("ortho");
    setCamera(fovDeg * kUiDegToRad, nearClip, farClip, ortho && UI_parseBool(ortho));
    if (const char* culling = rootElement->Attribute("enable_culling")) setEnableUICulling(UI_parseBool(culling));

    root_ = UINode::create(this);
    root_->setName("root");
    loading_.push_back(path);
    root_->parse(this, rootElement);
    loading_.clear();
    gamediag::print("load OK [%s]\n", path);
    return true;
}

bool UIDataBase::load(const char* path, UINode* node) {
    const std::string file = path ? path : "";
    if (std::find(loading_.begin(), loading_.end(), file) != loading_.end() || !node) return false;
    brisal::QVXMLDocument doc;
    if (doc.loadFile(file.c_str()) != 0) {
        UI_warning(__FILE__, __LINE__, __func__, UI_MSG_READ_FAILED, file.c_str());
        return false;
    }
    const tinyxml2::XMLElement* rootElement = uixml::rootElement(doc);
    if (!rootElement) return false;
    loading_.push_back(file);
    node->UINode::parse(this, rootElement);
    loading_.pop_back();
    return true;
}

void UIDataBase::unload() {
    deleteAllNodes();
    styles_->clear();
    anims_->clear();
}

void UIDataBase::addNode(UINode* node) {
    std::lock_guard<std::mutex> guard(lock_);
    nodes_.push_back(node);
}

void UIDataBase::removeMarked() {
    std::lock_guard<std::mutex> guard(lock_);
    // Selectors that stay hold plain pointers to their options.
    for (UINode* n : nodes_)
        if (UISelector* selector = n->asSelector(); selector && !n->hasFlag(UI_NODE_FLAG_DELETE))
            selector->forgetDeletedNodes();
    for (UINode* n : nodes_) {
        if (!n->hasFlag(UI_NODE_FLAG_DELETE)) continue;
        // Children of another database are not deleted with the subtree;
        // they are detached so that none keeps a link to a freed node.
        while (UINode* child = n->getFirstChild()) child->removeFromParent();
        n->removeFromParent();
    }
    if (root_ && root_->hasFlag(UI_NODE_FLAG_DELETE)) root_ = nullptr;
    std::vector<UINode*> kept;
    kept.reserve(nodes_.size());
    for (UINode* n : nodes_) {
        if (n->hasFlag(UI_NODE_FLAG_DELETE))
            delete n;
        else
            kept.push_back(n);
    }
    nodes_.swap(kept);
}

void UIDataBase::deleteNode(UINode* node) {
    if (!node) return;
    FlagTraverser mark(this, UI_NODE_FLAG_DELETE);
    node->traverse(mark);
    removeMarked();
}

void UIDataBase::deleteNodes(const std::vector<UINode*>& nodes) {
    FlagTraverser mark(this, UI_NODE_FLAG_DELETE);
    for (UINode* n : nodes)
        if (n) n->traverse(mark);
    removeMarked();
}

void UIDataBase::deleteAllNodes() {
    std::lock_guard<std::mutex> guard(lock_);
    for (UINode* n : nodes_) delete n;
    nodes_.clear();
    root_ = nullptr;
}

UINode* UIDataBase::cloneTree(UINode* source, UINode* parent) {
    if (!source) return nullptr;
    if (inSubtree(parent, source)) {
        UI_warning(__FILE__, __LINE__, __func__,
                   "UIDataBase::cloneTree\x82\xC5\x8F\x84\x89\xF1\x8E\x51\x8F\xC6\x82\xB5\x82\xC4\x82\xA2\x82\xDC"
                   "\x82\xB7(node orgNode=%s, cloneParentNode=%s)",
                   source->getName().c_str(), parent->getName().c_str());
        return nullptr;
    }
    TrvCloneTree clone(this, parent);
    source->traverse(clone);
    return clone.result();
}

void UIDataBase::cloneChildTree(UINode* source, UINode* parent) {
    if (!source) return;
    std::vector<UINode*> children;
    for (UINode* c = source->getFirstChild(); c; c = c->getNextBrother()) children.push_back(c);
    for (UINode* c : children) cloneTree(c, parent);
}

void UIDataBase::animate(float dt) {
    if (dt > 0.16666667f) dt = 0.016666668f;
    if (!root_) return;
    TrvAnimate walk(this, dt, false);
    root_->traverse(walk);
}

void UIDataBase::handleInputs(float dt) {
    if (!root_) return;
    TrvAnimate walk(this, dt, true);
    root_->traverse(walk);
}

void UIDataBase::updateTransforms(bool force) {
    if (!force && transformsUpdated_) return;
    if (root_) {
        root_->updateWorldMatrix(false);
        root_->updateColor();
        root_->updateCull();
    }
    transformsUpdated_ = true;
}

void UIDataBase::setEnableUICulling(bool on) {
    if (on) {
        switches_ |= kSwitchCulling;
        return;
    }
    if (root_) {
        FlagTraverser inView(nullptr, UI_NODE_FLAG_IN_VIEW);
        root_->traverse(inView);
    }
    switches_ &= ~kSwitchCulling;
}

void UIDataBase::freeRenderMemory() {
    if (!root_) return;
    UIFreeRenderMemTraverser walk;
    root_->traverse(walk);
}

void UIDataBase::updateDirtyPrims() {
    if (!root_) return;
    UIUpdateDirtyPrimTraverser walk(this);
    root_->traverse(walk);
}

void UIDataBase::collectVertexInfo(std::vector<std::pair<UINode*, std::int32_t>>& out) {
    if (!root_) return;
    UIVerticesInfoTraverser walk(this, &out);
    root_->traverse(walk);
}

UIAnimCtrl* UIDataBase::findAnimCtrl(const char* path) {
    UINode* node = root_ ? root_->findNode(path) : nullptr;
    return node ? node->asAnimCtrl() : nullptr;
}

bool UI_hasNodeNamed(const std::vector<UINode*>& nodes, const std::string& name) {
    for (const UINode* n : nodes)
        if (n->getName() == name) return true;
    return false;
}
